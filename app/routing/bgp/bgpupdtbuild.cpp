// The start of an update bucket's UPDATE: the path attributes as the peer
// is sent them, written once per message in front of its NLRI. Each
// attribute is checked against the room left before it is written, so the
// message always keeps room for one prefix and never passes the buffer.
#include <cstring>

#include "bgpdb.h"
#include "bgpribadv.h"
#include "bgpupdtattr.h"
#include "ipg.h"
#include "ipgip.h"
#include "ipgroute.h"
#include "ipgroutemap.h"
#include "utllist.h"
#include "utlpkt.h"

namespace {

// The path attribute bytes a bucket may hold: the rest of the message
// after its fixed part and one prefix.
constexpr uint32_t ATTR_ROOM_f = BGP_RIB_MSG_ROOM - BGP_UPDATE_FIXED - BGP_RIB_PREFIX_MAX_BYTES;

const char *const ORIGIN_NAMES_f[] = {"IGP       ", "EGP       ", "INCOMPLETE"};

// An attribute being written: where the next one goes and how many bytes
// are left for it.
struct writerT {
    uint8_t *at;
    uint32_t used;
    bool full;  // an attribute that must be sent did not fit
};

void put32_f(uint8_t *at, uint32_t value)
{
    at[0] = static_cast<uint8_t>(value >> 24);
    at[1] = static_cast<uint8_t>(value >> 16);
    at[2] = static_cast<uint8_t>(value >> 8);
    at[3] = static_cast<uint8_t>(value);
}

// The header of an attribute of value bytes, Extended Length from 256
// bytes on; null when it does not fit (nothing written).
uint8_t *header_f(writerT *writer, uint8_t flags, uint8_t type, uint32_t value)
{
    const bool extended = value > 255;
    const uint32_t header = extended ? 4 : 3;
    if (writer->used + header + value > ATTR_ROOM_f)
        return nullptr;
    uint8_t *at = writer->at + writer->used;
    at[0] = static_cast<uint8_t>(extended ? (flags | BGP_ATTR_EXTENDED) : (flags & ~BGP_ATTR_EXTENDED));
    at[1] = type;
    if (extended) {
        at[2] = static_cast<uint8_t>(value >> 8);
        at[3] = static_cast<uint8_t>(value);
    } else {
        at[2] = static_cast<uint8_t>(value);
    }
    writer->used += header + value;
    return at + header;
}

// A four-byte attribute that must be sent.
void put32Attr_f(writerT *writer, uint8_t flags, uint8_t type, uint32_t value)
{
    uint8_t *at = header_f(writer, flags, type, 4);
    if (at == nullptr) {
        writer->full = true;
        return;
    }
    put32_f(at, value);
}

uint32_t listCount_f(utlListT list)
{
    return list != nullptr && utlListStateGet(list) == UTL_LIST_STATE_ITEMS ? utlListCountGet(list) : 0;
}

bool insideAs_f(const bgpPeerT *peer)
{
    return peer->peerType == BGP_PEER_TYPE_INTERNAL || peer->peerType == BGP_PEER_TYPE_CONFED;
}

void communityDebug_f(const bgpPeerT *peer, uint32_t value)
{
    if (value == IP_COMMUNITY_NOEXPORT)
        bgpUpdtErrorTrace(peer, "No Export ");
    else if (value == IP_COMMUNITY_NOADVERTISE)
        bgpUpdtErrorTrace(peer, "No Advertise ");
    else if (value == IP_COMMUNITY_NOEXPORTSUBCONFED)
        bgpUpdtErrorTrace(peer, "No Export Sub-Confed ");
    else
        bgpUpdtErrorTrace(peer, "%u:%u ", value >> 16, value & 0xFFFF);
}

void communities_f(writerT *writer, const bgpPeerT *peer, const bgpPathAttribT *attributes)
{
    const bgpCommunityListT *list = attributes->communityList;
    const uint32_t count = list != nullptr ? listCount_f(list->communities) : 0;
    if (peer->config.policy->sendCommunity == 0 || count == 0)
        return;
    uint8_t *at = header_f(writer, BGP_ATTR_OPTIONAL | BGP_ATTR_TRANSITIVE, BGP_ATTR_COMMUNITIES, count * 4);
    if (at == nullptr) {
        writer->full = true;
        return;
    }
    bgpUpdtErrorTrace(peer, "    Community: \r\n");
    utlListIterT iterator;
    utlListIterInit(&iterator, list->communities);
    for (uintptr_t item = utlListIterNext(&iterator); item != 0; item = utlListIterNext(&iterator)) {
        const auto value = static_cast<uint32_t>(item);
        put32_f(at, value);
        at += 4;
        communityDebug_f(peer, value);
    }
    bgpUpdtErrorTrace(peer, "\r\n");
}

// ORIGINATOR_ID and CLUSTER_LIST, to peers inside the AS only.
void reflection_f(writerT *writer, const bgpPeerT *peer, const bgpPathAttribT *attributes, uint32_t reflect)
{
    if (!insideAs_f(peer))
        return;
    if (attributes->originatorId != 0 || reflect != 0) {
        const uint32_t originator = attributes->originatorId;
        put32Attr_f(writer, BGP_ATTR_OPTIONAL, BGP_ATTR_ORIGINATOR_ID, originator);
        bgpUpdtErrorTrace(peer, "    Originator: %I\r\n", originator, 0u);
    }
    const uint32_t stored = listCount_f(attributes->clusterList);
    if (stored == 0 && reflect == 0)
        return;
    const uint32_t count = stored + (reflect != 0 ? 1 : 0);
    uint8_t *at = header_f(writer, BGP_ATTR_OPTIONAL, BGP_ATTR_CLUSTER_LIST, count * 4);
    if (at == nullptr) {
        writer->full = true;
        return;
    }
    if (reflect != 0) {
        put32_f(at, bgpGlobal_g.clusterId != 0 ? bgpGlobal_g.clusterId : bgpMainRouterIdGet());
        at += 4;
    }
    if (stored == 0)
        return;
    utlListIterT iterator;
    utlListIterInit(&iterator, attributes->clusterList);
    for (uintptr_t item = utlListIterNext(&iterator); item != 0; item = utlListIterNext(&iterator)) {
        put32_f(at, static_cast<uint32_t>(item));
        at += 4;
    }
}

// Unrecognised attributes, each left out when the attributes would reach
// the bucket's full mark with it.
void unknowns_f(writerT *writer, const bgpPeerT *peer, const bgpPathAttribT *attributes)
{
    const bgpUnknownAttribListT *list = attributes->unknownList;
    if (list == nullptr || listCount_f(list->attribs) == 0)
        return;
    utlListIterT iterator;
    utlListIterInit(&iterator, list->attribs);
    for (uintptr_t item = utlListIterNext(&iterator); item != 0; item = utlListIterNext(&iterator)) {
        const auto *unknown = reinterpret_cast<const bgpUnknownAttribT *>(item);
        const uint32_t size = (unknown->attrLength > 255 ? 4u : 3u) + unknown->attrLength;
        if (writer->used + size >= BGP_RIB_BUCKET_FULL)
            continue;
        const uint32_t start = writer->used;
        uint8_t *at = header_f(writer, unknown->attrFlags, unknown->attrType, unknown->attrLength);
        if (at == nullptr)
            continue;
        std::memcpy(at, unknown->attrData, unknown->attrLength);
        bgpUpdtErrorTrace(peer, "    Unknown Attribute: %u Flags: %x Length: %u\r\n",
                          uint32_t{unknown->attrType}, uint32_t{writer->at[start]}, 2u, uint32_t{unknown->attrLength});
    }
}

}  // namespace

uint32_t bgpRibMedGet(const bgpPeerT *peer, const bgpPathAttribT *attributes, uint32_t medSet, uint32_t *med)
{
    *med = 0;
    if (insideAs_f(peer)) {
        if ((attributes->flags & BGP_ATTR_FLAG_MED) == 0)
            return 0;
        *med = attributes->med;
        return 1;
    }
    if (medSet != 0) {
        *med = attributes->med;
        return 1;
    }
    if (bgpGlobal_g.med != BGP_MED_NONE) {
        *med = bgpGlobal_g.med;
        return 1;
    }
    return 0;
}

uint32_t bgpRibNextHopGet(const bgpPeerT *peer, const bgpPathAttribT *attributes)
{
    const bgpPeerPolicyT *policy = peer->config.policy;
    if (attributes->nextHop != 0 && policy->nextHopSelf == 0 && insideAs_f(peer))
        return attributes->nextHop;
    if (policy->localInterface >= 0) {
        const uint32_t address = ipLocalIntGetAddress(static_cast<uint32_t>(policy->localInterface));
        if (address != 0 && address != IP_ADDRESS_NONE)
            return address;
    }
    if (const ipRouteT *route = ipRouteLookup(peer->config.address, IP_TOS_ANY, 0); route != nullptr) {
        const uint32_t address = ipLogIntGetAddress(route->ipIntIndex, route->logIntNumber);
        if (address != 0 && address != IP_ADDRESS_NONE)
            return address;
    }
    return peer->localAddress;
}

uint32_t bgpRibMsgBucketStart(bgpRibBucketT *bucket, bgpPeerT *peer, bgpPathAttribT *attributes, uint32_t medSet,
                              uint32_t reflect)
{
    bgpTracePrint("bgpRibMsgBucketStart: peer %I bucketPt %x attribPt %x, routeMapOutChangedMed %s\r\n",
                  peer->config.address, 0u, bgpTracePointer(bucket), 8u, bgpTracePointer(attributes), 8u,
                  medSet != 0 ? "TRUE" : "FALSE");
    const bgpTraceDepthT depth;
    auto *buffer = static_cast<switchPktT *>(monoAppBufferGet());
    if (buffer == nullptr) {
        ++bgpRibAdvErrors_g.noBuffer;
        return 1;
    }
    std::memset(buffer, 0, sizeof *buffer);
    bucket->buffer = buffer;
    bucket->message = reinterpret_cast<uint8_t *>(buffer) + BGP_MSG_OFFSET;
    bucket->attributes = attributes;
    bucket->length = 0;
    bgpPeerMsgHeaderInit(bucket->message, BGP_MSG_UPDATE);
    if (attributes == nullptr) {
        bgpUpdtErrorTrace(peer, "Starting withdrawn bucket to Peer %I\r\n", peer->config.address, 0u);
        return 0;
    }
    bgpUpdtErrorTrace(peer, "Starting update bucket to Peer %I\r\n", peer->config.address, 0u);

    writerT writer{bucket->message + BGP_UPDATE_FIXED, 0, false};
    if (uint8_t *at = header_f(&writer, BGP_ATTR_TRANSITIVE, BGP_ATTR_ORIGIN, 1); at != nullptr)
        *at = attributes->origin;
    bgpUpdtErrorTrace(peer, "    Origin: %s\r\n", ORIGIN_NAMES_f[attributes->origin < 3 ? attributes->origin : 2]);
    uint32_t pathBytes = 0;
    if (bgpRibAsPathBuild(peer, attributes, writer.at + writer.used, ATTR_ROOM_f - writer.used, &pathBytes) != 0)
        writer.full = true;
    writer.used += pathBytes;
    const uint32_t nextHop = bgpRibNextHopGet(peer, attributes);
    put32Attr_f(&writer, BGP_ATTR_TRANSITIVE, BGP_ATTR_NEXT_HOP, nextHop);
    bgpUpdtErrorTrace(peer, "    NextHop: %I\r\n", nextHop, 0u);
    uint32_t med = 0;
    if (bgpRibMedGet(peer, attributes, medSet, &med) != 0) {
        put32Attr_f(&writer, BGP_ATTR_OPTIONAL, BGP_ATTR_MED, med);
        bgpUpdtErrorTrace(peer, "    MED: %u\r\n", med);
    }
    if (insideAs_f(peer)) {
        put32Attr_f(&writer, BGP_ATTR_TRANSITIVE, BGP_ATTR_LOCAL_PREF, attributes->localPref);
        bgpUpdtErrorTrace(peer, "    LocalPref: %u\r\n", attributes->localPref);
    }
    if (attributes->atomicAggregate != 0) {
        if (header_f(&writer, BGP_ATTR_TRANSITIVE, BGP_ATTR_ATOMIC_AGGREGATE, 0) == nullptr)
            writer.full = true;
        bgpUpdtErrorTrace(peer, "    Atomic Aggregate:\r\n");
    }
    if (attributes->aggregatorAs != 0) {
        uint8_t *at = header_f(&writer, BGP_ATTR_OPTIONAL | BGP_ATTR_TRANSITIVE, BGP_ATTR_AGGREGATOR, 6);
        if (at == nullptr) {
            writer.full = true;
        } else {
            at[0] = static_cast<uint8_t>(attributes->aggregatorAs >> 8);
            at[1] = static_cast<uint8_t>(attributes->aggregatorAs);
            put32_f(at + 2, attributes->aggregatorAddr);
        }
        bgpUpdtErrorTrace(peer, "    Aggregator As: %u Aggregator IP: %I\r\n", uint32_t{attributes->aggregatorAs},
                          attributes->aggregatorAddr, 0u);
    }
    communities_f(&writer, peer, attributes);
    reflection_f(&writer, peer, attributes, reflect);
    unknowns_f(&writer, peer, attributes);
    if (writer.full) {
        // The set cannot go to this peer in one message: nothing is built.
        ++bgpRibAdvErrors_g.attributesTooLong;
        monoAppBufferFree(buffer);
        bucket->buffer = nullptr;
        bucket->message = nullptr;
        return 1;
    }
    uint8_t *message = bucket->message;
    message[19] = 0;
    message[20] = 0;
    message[21] = static_cast<uint8_t>(writer.used >> 8);
    message[22] = static_cast<uint8_t>(writer.used);
    bucket->length = static_cast<uint16_t>(writer.used);
    return 0;
}
