// The optional attributes: COMMUNITIES, ORIGINATOR_ID and CLUSTER_LIST with
// their loop tests, and the unrecognised ones, carried on when transitive.
#include "bgpupdt.h"
#include "bgpupdtattr.h"
#include "utlprint.h"

namespace {

constexpr uint32_t CHECK_FLAGS_f = 40;
constexpr uint32_t CHECK_ZERO_f = 41;
constexpr uint32_t CHECK_MULTIPLE_f = 42;
constexpr uint32_t CHECK_LENGTH_f = 43;
constexpr uint32_t CHECK_ILLEGAL_f = 44;
constexpr uint32_t CHECK_CLUSTER_f = 45;
constexpr uint32_t CHECK_ROUTER_f = 46;
constexpr uint32_t CHECK_OPTIONAL_f = 47;

constexpr uint16_t VALUE_LEN_f = 4;
constexpr uint32_t COMMUNITIES_PER_LINE_f = 8;

constexpr uint32_t NO_EXPORT_f = 0xFFFFFF01;
constexpr uint32_t NO_ADVERTISE_f = 0xFFFFFF02;
constexpr uint32_t NO_EXPORT_SUBCONFED_f = 0xFFFFFF03;

// Flags and length are checked before the value is read: the attribute
// as the NOTIFICATION's data starts at the reader.
bool flagsWrong_f(bgpPeerT *peer, uint32_t bgpUpdtCountersT::*counter, utlDtmsgReaderT *reader, uint8_t type,
                  uint8_t flags, uint16_t length)
{
    ++(bgpUpdtCounters_g.*counter);
    return bgpUpdtAttribErrorData(peer, BGP_SUB_ATTR_FLAGS, reader, 0, type, flags, length);
}

bool lengthWrong_f(bgpPeerT *peer, uint32_t bgpUpdtCountersT::*counter, utlDtmsgReaderT *reader, uint8_t type,
                   uint8_t flags, uint16_t length)
{
    ++(bgpUpdtCounters_g.*counter);
    return bgpUpdtAttribErrorData(peer, BGP_SUB_ATTR_LENGTH, reader, 0, type, flags, length);
}

uint32_t wellKnownFlag_f(uint32_t value)
{
    switch (value) {
    case NO_EXPORT_f:
        return BGP_ATTR_FLAG_NO_EXPORT;
    case NO_ADVERTISE_f:
        return BGP_ATTR_FLAG_NO_ADVERTISE;
    case NO_EXPORT_SUBCONFED_f:
        return BGP_ATTR_FLAG_NO_EXPORT_SUBCONFED;
    default:
        return 0;
    }
}

void communitiesTrace_f(uint32_t handle, utlListT communities)
{
    utlPrint(handle, "bgpUpdtProcessAttribCommunity: Communities\r\n");
    uint32_t onLine = 0;
    utlListIterT iterator;
    utlListIterInit(&iterator, communities);
    while (utlListIterValid(&iterator)) {
        const auto value = static_cast<uint32_t>(utlListIterGet(&iterator));
        if (value == NO_EXPORT_f)
            utlPrint(handle, "noexport ");
        else if (value == NO_ADVERTISE_f)
            utlPrint(handle, "noadvertise ");
        else if (value == NO_EXPORT_SUBCONFED_f)
            utlPrint(handle, "noexportsubconfed ");
        else
            utlPrint(handle, "%u:%u ", value >> 16, value & 0xFFFF);
        if (++onLine == COMMUNITIES_PER_LINE_f) {
            utlPrint(handle, "\r\n");
            onLine = 0;
        }
    }
    if (onLine != 0)
        utlPrint(handle, "\r\n");
}

}  // namespace

bool bgpUpdtProcessAttribCommunity(bgpPeerT *peer, bgpPathAttribT *attrib, utlDtmsgReaderT *reader, uint16_t length,
                                   uint8_t flags)
{
    if (!bgpUpdtAttribFlagsValid(flags, BGP_ATTR_OPTIONAL | BGP_ATTR_TRANSITIVE, 0)) {
        bgpUpdtErrorTrace(peer, "bgpUpdtProcessAttribCommunity: (%u) attribFlags (%u) wrong for this message type\r\n",
                          CHECK_FLAGS_f, uint32_t{flags});
        return flagsWrong_f(peer, &bgpUpdtCountersT::communityFlagsWrong, reader, BGP_ATTR_COMMUNITIES, flags, length);
    }
    if (length == 0) {
        bgpUpdtErrorTrace(peer,
                          "bgpUpdtProcessAttribCommunity: (%u) attribLen (%u) cannot be zero for this message type\r\n",
                          CHECK_ZERO_f, uint32_t{length});
        return lengthWrong_f(peer, &bgpUpdtCountersT::communityLengthWrong,
                             reader, BGP_ATTR_COMMUNITIES, flags, length);
    }
    if (length % VALUE_LEN_f != 0) {
        bgpUpdtErrorTrace(peer, "bgpUpdtProcessAttribCommunity: (%u) attribLen (%u) not multiple of four\r\n",
                          CHECK_MULTIPLE_f, uint32_t{length});
        return lengthWrong_f(peer, &bgpUpdtCountersT::communityLengthWrong,
                             reader, BGP_ATTR_COMMUNITIES, flags, length);
    }
    bgpCommunityListT *list = bgpDbCommunityListGet();
    if (list == nullptr)
        return bgpUpdtAttribNoResource(peer);
    for (uint32_t i = 0; i < length / VALUE_LEN_f; ++i) {
        const uint32_t value = utlDtmsgLongGet(reader);
        if (value == 0)
            continue;
        bgpDbCommunityAdd(list, value);
        attrib->flags |= wellKnownFlag_f(value);
    }
    // Only zeros: no communities to keep, and none to send on as an empty attribute.
    if (utlListStateGet(list->communities) != UTL_LIST_STATE_ITEMS) {
        bgpDbCommunityListPut(list);
        return true;
    }
    attrib->communityList = list;
    if (const uint32_t handle = bgpUpdtErrorTraceHandle(peer); handle != 0)
        communitiesTrace_f(handle, list->communities);
    return true;
}

bool bgpUpdtProcessAttribOriginator(bgpPeerT *peer, bgpPathAttribT *attrib, utlDtmsgReaderT *reader, uint16_t length,
                                    uint8_t flags, uint32_t *drop)
{
    if (length != VALUE_LEN_f) {
        bgpUpdtErrorTrace(
            peer, "bgpUpdtProcessAttribOriginator: (%u) attribLen (%u) != BGP_ATTRIB_TYPE_ORIGINATOR_LEN (%u)\r\n",
            CHECK_LENGTH_f, uint32_t{length}, uint32_t{VALUE_LEN_f});
        return lengthWrong_f(peer, &bgpUpdtCountersT::originatorLengthWrong,
                             reader, BGP_ATTR_ORIGINATOR_ID, flags, length);
    }
    if (!bgpUpdtAttribFlagsValid(flags, BGP_ATTR_OPTIONAL,
                                 BGP_ATTR_TRANSITIVE | BGP_ATTR_PARTIAL | BGP_ATTR_EXTENDED)) {
        bgpUpdtErrorTrace(peer, "bgpUpdtProcessAttribOriginator: (%u) attribFlags (%x) wrong for this message type\r\n",
                          CHECK_FLAGS_f, uint32_t{flags}, 2u);
        return flagsWrong_f(peer, &bgpUpdtCountersT::originatorFlagsWrong,
                            reader, BGP_ATTR_ORIGINATOR_ID, flags, length);
    }
    if (peer->peerType == BGP_PEER_TYPE_EXTERNAL) {
        bgpUpdtErrorTrace(peer, "bgpUpdtProcessAttribOriginator - received from external peer\r\n");
        ++bgpUpdtCounters_g.originatorFromEbgpPeer;
        return bgpUpdtAttribError(peer, BGP_SUB_MALFORMED_ATTR_LIST);
    }
    attrib->originatorId = utlDtmsgLongGet(reader);
    attrib->originatorPresent = 1;
    if (attrib->originatorId == bgpMainRouterIdGet()) {
        bgpUpdtErrorTrace(peer, "bgpUpdtProcessAttribOriginator - routing loop!\r\n");
        *drop = 1;
        ++bgpUpdtCounters_g.originatorLoops;
        return false;
    }
    return true;
}

bool bgpUpdtProcessAttribClusterList(bgpPeerT *peer, bgpPathAttribT *attrib, utlDtmsgReaderT *reader, uint16_t length,
                                     uint8_t flags, uint32_t *drop)
{
    if (!bgpUpdtAttribFlagsValid(flags, BGP_ATTR_OPTIONAL, BGP_ATTR_TRANSITIVE | BGP_ATTR_PARTIAL)) {
        bgpUpdtErrorTrace(peer,
                          "bgpUpdtProcessAttribClusterList: (%u) attribFlags (%u) wrong for this message type\r\n",
                          CHECK_FLAGS_f, uint32_t{flags});
        return flagsWrong_f(peer, &bgpUpdtCountersT::asPathFlagsWrong, reader, BGP_ATTR_CLUSTER_LIST, flags, length);
    }
    if (peer->peerType == BGP_PEER_TYPE_EXTERNAL) {
        bgpUpdtErrorTrace(peer, "bgpUpdtProcessAttribClusterList - received from external peer\r\n");
        ++bgpUpdtCounters_g.clusterListFromEbgpPeer;
        return bgpUpdtAttribError(peer, BGP_SUB_MALFORMED_ATTR_LIST);
    }
    // Cluster ids are four bytes each: a remainder is a malformed length.
    if (length % VALUE_LEN_f != 0) {
        bgpUpdtErrorTrace(peer, "bgpUpdtProcessAttribClusterList: (%u) attribLen (%u) not multiple of four\r\n",
                          CHECK_LENGTH_f, uint32_t{length});
        return bgpUpdtAttribErrorData(peer, BGP_SUB_ATTR_LENGTH, reader, 0, BGP_ATTR_CLUSTER_LIST, flags, length);
    }
    utlListT ids = utlListCreate(UTL_LIST_FRONT, nullptr, nullptr);
    if (ids == nullptr)
        return bgpUpdtAttribNoResource(peer);
    attrib->clusterList = ids;
    const uint32_t localCluster = bgpGlobal_g.clusterId;
    const uint32_t routerId = bgpMainRouterIdGet();
    *drop = 0;
    for (uint32_t i = 0; i < length / VALUE_LEN_f; ++i) {
        const uint32_t id = utlDtmsgLongGet(reader);
        if (id == 0) {
            bgpUpdtErrorTrace(peer, "bgpUpdtProcessAttribClusterList: (%u) Cluster ID %I is illegal\r\n",
                              CHECK_ILLEGAL_f, id, 0u);
            *drop = 1;
        } else if (localCluster != 0 && id == localCluster) {
            bgpUpdtErrorTrace(peer, "bgpUpdtProcessAttribClusterList: (%u) Cluster ID %I is our local Cluster ID\r\n",
                              CHECK_CLUSTER_f, id, 0u);
            *drop = 1;
        } else if (localCluster == 0 && id == routerId) {
            bgpUpdtErrorTrace(peer, "bgpUpdtProcessAttribClusterList: (%u) Cluster ID %I is our local Router ID\r\n",
                              CHECK_ROUTER_f, id, 0u);
            *drop = 1;
        }
        if (*drop == 0)
            utlListAddTail(ids, id);
    }
    if (*drop != 0) {
        ++bgpUpdtCounters_g.clusterListLoops;
        return false;
    }
    return true;
}

bool bgpUpdtProcessAttribUnknown(bgpPeerT *peer, bgpPathAttribT *attrib, utlDtmsgReaderT *reader, uint16_t length,
                                 uint8_t flags, uint8_t type)
{
    if ((flags & BGP_ATTR_OPTIONAL) == 0) {
        bgpUpdtErrorTrace(peer,
                          "bgpUpdtProcessAttribUnknown: (%u) attribute (%u), without optional bit set, attribFlags "
                          "(%u)\r\n",
                          CHECK_OPTIONAL_f, uint32_t{type}, uint32_t{flags});
        ++bgpUpdtCounters_g.unknownFlagWrong;
        return bgpUpdtAttribErrorData(peer, BGP_SUB_ATTR_FLAGS, reader, 0, type, flags, length);
    }
    if ((flags & BGP_ATTR_TRANSITIVE) == 0) {
        bgpUpdtErrorTrace(peer, "bgpUpdtProcessAttribUnknown: attribute: %u, length:%u non-transitive dropped.\r\n",
                          uint32_t{type}, uint32_t{length});
        ++bgpUpdtCounters_g.unknownNonTransitive;
        return true;
    }
    // Carried on with Partial set; what the store cannot hold is skipped.
    bgpUnknownAttribT *unknown = bgpDbUnknownAttribGet(length);
    if (unknown != nullptr && attrib->unknownList == nullptr)
        attrib->unknownList = bgpDbUnknownAttribListGet();
    if (unknown == nullptr || attrib->unknownList == nullptr) {
        bgpDbUnknownAttribPut(unknown);
        ++bgpUpdtCounters_g.unknownTransitive;
        return true;
    }
    unknown->attrType = type;
    unknown->attrFlags = flags | BGP_ATTR_PARTIAL;
    unknown->attrLength = length;
    utlDtmsgBytesGet(reader, length, unknown->attrData);
    if (bgpDbUnknownAttribAdd(attrib->unknownList, unknown) != 0)
        bgpDbUnknownAttribPut(unknown);
    return true;
}
