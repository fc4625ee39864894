// AS_PATH: its segments read into a temporary segment list, each count
// checked against the bytes left before the AS numbers are read, with the
// confederation rules and the loop test on the local AS.
#include "bgpupdt.h"
#include "bgpupdtattr.h"
#include "ipg.h"

namespace {

constexpr uint32_t CHECK_FLAGS_f = 30;
constexpr uint32_t CHECK_MEMORY_f = 31;
constexpr uint32_t CHECK_CONFLICT_f = 32;
constexpr uint32_t CHECK_TYPE_f = 33;
constexpr uint32_t CHECK_CONFED_PEER_f = 34;
constexpr uint32_t CHECK_SEG_LENGTH_f = 35;
constexpr uint32_t CHECK_CONFED_ORDER_f = 36;
constexpr uint32_t CHECK_ADD_f = 37;
constexpr uint32_t CHECK_LOOP_f = 38;
constexpr uint32_t CHECK_SEGMENTS_f = 39;

constexpr uint32_t SEGMENT_HEADER_f = 2;
constexpr uint32_t SEGMENTS_MAX_f = 255;

bool confed_f(uint8_t type) { return type == BGP_AS_CONFED_SEQUENCE || type == BGP_AS_CONFED_SET; }

// Malformed AS_PATH: the counter is raised, the list built so far freed, 3/11 stored.
bool malformed_f(bgpPeerT *peer, bgpAsPathSegListT *list, uint32_t bgpUpdtCountersT::*counter)
{
    ++(bgpUpdtCounters_g.*counter);
    bgpDbAsSegListPut(list);
    return bgpUpdtAttribError(peer, BGP_SUB_MALFORMED_AS_PATH);
}

bool ownAs_f(uint16_t as)
{
    return as == ipGlobal_g.autonomousSystem || (bgpGlobal_g.confedId != 0 && as == bgpGlobal_g.confedId);
}

}  // namespace

bool bgpUpdtProcessAttribAsPath(bgpPeerT *peer, bgpPathAttribT *attrib, utlDtmsgReaderT *reader, uint16_t length,
                                uint8_t flags, uint32_t *drop)
{
    *drop = 0;
    if (!bgpUpdtAttribFlagsValid(flags, BGP_ATTR_TRANSITIVE, BGP_ATTR_OPTIONAL | BGP_ATTR_PARTIAL)) {
        bgpUpdtErrorTrace(peer, "bgpUpdtProcessAttribAsPath: (%u) attribFlags (%u) wrong for this message type\r\n",
                          CHECK_FLAGS_f, uint32_t{flags});
        ++bgpUpdtCounters_g.asPathFlagsWrong;
        return bgpUpdtAttribErrorData(peer, BGP_SUB_ATTR_FLAGS, reader, 0, BGP_ATTR_AS_PATH, flags, length);
    }
    bgpAsPathSegListT *list = bgpDbAsSegListGet();
    if (list == nullptr) {
        bgpUpdtErrorTrace(peer, "bgpUpdtProcessAttribAsPath: (%u) failed to get memory for asPathSegList structure\r\n",
                          CHECK_MEMORY_f);
        ++bgpUpdtCounters_g.asPathListGetFailed;
        return bgpUpdtAttribNoResource(peer);
    }
    uint32_t left = length;
    uint32_t segments = 0;
    bool plainSeen = false;
    while (left != 0) {
        if (left < SEGMENT_HEADER_f) {
            bgpUpdtErrorTrace(peer, "bgpUpdtProcessAttribAsPath: (%u) attribute Length / data conflict \r\n",
                              CHECK_CONFLICT_f);
            return malformed_f(peer, list, &bgpUpdtCountersT::asPathDataTooLong);
        }
        const uint8_t type = utlDtmsgByteGet(reader);
        const uint8_t count = utlDtmsgByteGet(reader);
        left -= SEGMENT_HEADER_f;
        if (type < BGP_AS_SET || type > BGP_AS_CONFED_SET) {
            bgpUpdtErrorTrace(peer, "bgpUpdtProcessAttribAsPath: (%u) pathSegType (%u) unknown segment type\r\n",
                              CHECK_TYPE_f, uint32_t{type});
            return malformed_f(peer, list, &bgpUpdtCountersT::asPathUnknownSegType);
        }
        if (confed_f(type) && peer->peerType == BGP_PEER_TYPE_EXTERNAL) {
            bgpUpdtErrorTrace(peer,
                              "bgpUpdtProcessAttribAsPath: (%u) received confederation segment from "
                              "non-confederation peer %I\r\n",
                              CHECK_CONFED_PEER_f, peer->config.address, 0u);
            return malformed_f(peer, list, &bgpUpdtCountersT::asPathNonConfedPeer);
        }
        if (count == 0)
            continue;
        if (uint32_t{count} * 2 > left) {
            bgpUpdtErrorTrace(peer,
                              "bgpUpdtProcessAttribAsPath: (%u) pathSegLen (%u) AS segment with invalid Length\r\n",
                              CHECK_SEG_LENGTH_f, uint32_t{count});
            return malformed_f(peer, list, &bgpUpdtCountersT::asPathDataTooShort);
        }
        if (confed_f(type) && plainSeen) {
            bgpUpdtErrorTrace(peer, "bgpUpdtProcessAttribAsPath: (%u) AS Confed segment after non-confed\r\n",
                              CHECK_CONFED_ORDER_f);
            return malformed_f(peer, list, &bgpUpdtCountersT::asPathConfedSegOrder);
        }
        if (++segments > SEGMENTS_MAX_f) {
            bgpUpdtErrorTrace(peer, "bgpUpdtProcessAttribAsPath: (%u) more than %u segments\r\n", CHECK_SEGMENTS_f,
                              SEGMENTS_MAX_f);
            return malformed_f(peer, list, &bgpUpdtCountersT::asPathDataTooLong);
        }
        plainSeen = plainSeen || !confed_f(type);
        bgpAsPathSegT *segment = bgpDbAsSegGet(count);
        if (segment == nullptr) {
            ++bgpUpdtCounters_g.asPathListGetFailed;
            bgpDbAsSegListPut(list);
            return bgpUpdtAttribNoResource(peer);
        }
        segment->segType = type;
        for (uint32_t i = 0; i < count; ++i) {
            const uint16_t as = utlDtmsgShortGet(reader);
            bgpUpdtDetailTrace(peer, "bgpUpdtProcessAttribAsPath: (%u) adding AS %u to AS-Path\r\n", CHECK_ADD_f,
                               uint32_t{as});
            if (ownAs_f(as)) {
                bgpUpdtErrorTrace(peer, "bgpUpdtProcessAttribAsPath: (%u) own AS found in AS-Path, dropping route\r\n",
                                  CHECK_LOOP_f);
                bgpDbAsSegPut(segment);
                bgpDbAsSegListPut(list);
                *drop = 1;
                ++bgpUpdtCounters_g.asPathLoop;
                return false;
            }
            bgpDbAsSegAsAdd(segment, as);
        }
        left -= uint32_t{count} * 2;
        utlListAddTail(list->segments, reinterpret_cast<uintptr_t>(segment));
    }
    // A repeated AS_PATH was refused as seen twice, so the set has none yet.
    attrib->asPathList = list;
    if (const uint32_t handle = bgpUpdtErrorTraceHandle(peer); handle != 0)
        bgpUpdtAsPathTrace(handle, list);
    return true;
}
