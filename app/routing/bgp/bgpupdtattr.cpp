// The path attribute field of a received UPDATE: each attribute's header is
// read and its length checked against the bytes left before anything of it
// is read, duplicates are refused, each attribute goes to its handler, and
// the three well-known mandatory attributes must all be there.
#include "bgpupdt.h"
#include "bgpupdtattr.h"

namespace {

// Numbers that tell the checks apart in the trace lines.
constexpr uint32_t CHECK_FIELD_f = 1;
constexpr uint32_t CHECK_HEADER_f = 2;
constexpr uint32_t CHECK_LONGER_f = 3;
constexpr uint32_t CHECK_TWICE_f = 4;
constexpr uint32_t CHECK_HANDLER_f = 5;
constexpr uint32_t CHECK_MANDATORY_f = 6;

// The tally of the mandatory attributes: ORIGIN 1, AS_PATH 2, NEXT_HOP 3.
constexpr uint32_t TALLY_COMPLETE_f = 6;

struct attribKindT {
    const char *name;                     // in the handler's failure line
    uint32_t bgpUpdtCountersT::*counter;  // its group counter
    uint32_t share;                       // its share of the mandatory tally
};

// By type code; row 0 for every unrecognised type.
constexpr attribKindT KINDS_f[] = {
    {"Unknown", &bgpUpdtCountersT::unknownAttributes, 0},
    {"Origin", &bgpUpdtCountersT::origin, 1},
    {"AS Path", &bgpUpdtCountersT::asPath, 2},
    {"Next Hop", &bgpUpdtCountersT::nextHop, 3},
    {"MED", &bgpUpdtCountersT::med, 0},
    {"Local Pref", &bgpUpdtCountersT::localPref, 0},
    {"Atomic Aggregate", &bgpUpdtCountersT::atomicAggregate, 0},
    {"Aggregator", &bgpUpdtCountersT::aggregator, 0},
    {"Community", &bgpUpdtCountersT::community, 0},
    {"Originator", &bgpUpdtCountersT::originator, 0},
    {"Cluster List", &bgpUpdtCountersT::clusterList, 0},
};

const attribKindT &kindOf_f(uint8_t type)
{
    return type < sizeof KINDS_f / sizeof KINDS_f[0] ? KINDS_f[type] : KINDS_f[0];
}

bool handle_f(bgpPeerT *peer, bgpPathAttribT *attrib, utlDtmsgReaderT *reader, uint8_t type, uint16_t length,
              uint8_t flags, uint32_t *drop)
{
    switch (type) {
    case BGP_ATTR_ORIGIN:
        return bgpUpdtProcessAttribOrigin(peer, attrib, reader, length, flags);
    case BGP_ATTR_AS_PATH:
        return bgpUpdtProcessAttribAsPath(peer, attrib, reader, length, flags, drop);
    case BGP_ATTR_NEXT_HOP:
        return bgpUpdtProcessAttribNextHop(peer, attrib, reader, length, flags);
    case BGP_ATTR_MED:
        return bgpUpdtProcessAttribMed(peer, attrib, reader, length, flags);
    case BGP_ATTR_LOCAL_PREF:
        return bgpUpdtProcessAttribLocalPref(peer, attrib, reader, length, flags);
    case BGP_ATTR_ATOMIC_AGGREGATE:
        return bgpUpdtProcessAttribAtomicAggregate(peer, attrib, reader, length, flags);
    case BGP_ATTR_AGGREGATOR:
        return bgpUpdtProcessAttribAggregator(peer, attrib, reader, length, flags);
    case BGP_ATTR_COMMUNITIES:
        return bgpUpdtProcessAttribCommunity(peer, attrib, reader, length, flags);
    case BGP_ATTR_ORIGINATOR_ID:
        return bgpUpdtProcessAttribOriginator(peer, attrib, reader, length, flags, drop);
    case BGP_ATTR_CLUSTER_LIST:
        return bgpUpdtProcessAttribClusterList(peer, attrib, reader, length, flags, drop);
    default:
        return bgpUpdtProcessAttribUnknown(peer, attrib, reader, length, flags, type);
    }
}

// A malformed attribute list: the counter is raised, 3/1 stored; false.
bool malformed_f(bgpPeerT *peer, uint32_t bgpUpdtCountersT::*counter)
{
    ++(bgpUpdtCounters_g.*counter);
    return bgpUpdtAttribError(peer, BGP_SUB_MALFORMED_ATTR_LIST);
}

// Reads one attribute and hands it to its handler; false on a failure.
// *position counts the field's bytes read so far.
bool attribute_f(bgpPeerT *peer, bgpPathAttribT *attrib, utlDtmsgReaderT *reader, uint32_t fieldLength,
                 uint32_t *position, uint32_t *drop, uint8_t *typesSeen, uint32_t *tally)
{
    const uint32_t left = fieldLength - *position;
    // The header itself must lie in the field: flags, type and one or two length octets.
    if (left < 3) {
        bgpUpdtErrorTrace(peer, "bgpUpdtProcessPathAttributes: (%u) attribute header longer than space left %u\r\n",
                          CHECK_HEADER_f, left);
        return malformed_f(peer, &bgpUpdtCountersT::attribDataShorter);
    }
    const uint8_t flags = utlDtmsgByteGet(reader);
    const uint8_t type = utlDtmsgByteGet(reader);
    const uint32_t headerBytes = (flags & BGP_ATTR_EXTENDED) != 0 ? 4 : 3;
    if (left < headerBytes) {
        bgpUpdtErrorTrace(peer, "bgpUpdtProcessPathAttributes: (%u) attribute header longer than space left %u\r\n",
                          CHECK_HEADER_f, left);
        return malformed_f(peer, &bgpUpdtCountersT::attribDataShorter);
    }
    const uint16_t length = headerBytes == 4 ? utlDtmsgShortGet(reader) : utlDtmsgByteGet(reader);
    *position += headerBytes;
    const uint32_t space = fieldLength - *position;
    if (length > space) {
        bgpUpdtErrorTrace(peer,
                          "bgpUpdtProcessPathAttributes: (%u) attribute %u longer %u than space left in this packet "
                          "%u\r\n",
                          CHECK_LONGER_f, uint32_t{type}, uint32_t{length}, space);
        return malformed_f(peer, &bgpUpdtCountersT::attribDataShorter);
    }
    if (bgpUpdtBitTest(typesSeen, type) != 0) {
        bgpUpdtErrorTrace(peer, "bgpUpdtProcessPathAttributes: (%u) attribute %u seen twice\r\n", CHECK_TWICE_f,
                          uint32_t{type});
        return malformed_f(peer, &bgpUpdtCountersT::attribSeenTwice);
    }
    bgpUpdtBitSet(typesSeen, type);
    const attribKindT &kind = kindOf_f(type);
    const uint32_t before = reader->place.messageLeft;
    if (!handle_f(peer, attrib, reader, type, length, flags, drop)) {
        bgpUpdtErrorTrace(peer, "bgpUpdtProcessPathAttributes: (%u) processing %s Attribute failed\r\n",
                          CHECK_HANDLER_f, kind.name);
        ++(bgpUpdtCounters_g.*kind.counter);
        return false;
    }
    // A handler that accepts without reading the whole value (one that skips
    // it) leaves the reader at the next attribute all the same.
    const uint32_t consumed = before - reader->place.messageLeft;
    if (consumed < length)
        utlDtmsgSkip(reader, length - consumed);
    *position += length;
    *tally += kind.share;
    return true;
}

}  // namespace

bgpPathAttribT *bgpUpdtProcessPathAttributes(bgpPeerT *peer, utlDtmsgReaderT *reader, uint32_t length, uint32_t *drop,
                                             uint8_t *typesSeen)
{
    *drop = 0;
    bgpUpdtBitsClear(typesSeen, BGP_ATTR_TYPES_BYTES);
    // The field must lie in what the reader still holds.
    if (reader == nullptr || length > reader->place.messageLeft) {
        bgpUpdtErrorTrace(peer, "bgpUpdtProcessPathAttributes: (%u) attribute field %u longer than the message\r\n",
                          CHECK_FIELD_f, length);
        malformed_f(peer, &bgpUpdtCountersT::attribDataShorter);
        return nullptr;
    }
    bgpPathAttribT *attrib = bgpDbPathAttribGet();
    if (attrib == nullptr) {
        bgpUpdtAttribNoResource(peer);
        return nullptr;
    }
    uint32_t tally = 0;
    uint32_t position = 0;
    while (position < length) {
        if (!attribute_f(peer, attrib, reader, length, &position, drop, typesSeen, &tally)) {
            bgpDbPathAttribPut(attrib);
            return nullptr;
        }
    }
    if (tally != TALLY_COMPLETE_f) {
        const auto missing = [typesSeen](uint8_t type, const char *name) {
            return bgpUpdtBitTest(typesSeen, type) != 0 ? "" : name;
        };
        bgpUpdtErrorTrace(peer, "bgpUpdtProcessPathAttributes: (%u) failed to see mandatory attribute %s%s%s\r\n",
                          CHECK_MANDATORY_f, missing(BGP_ATTR_ORIGIN, "Origin "), missing(BGP_ATTR_AS_PATH, "AS Path "),
                          missing(BGP_ATTR_NEXT_HOP, "Next Hop "));
        ++bgpUpdtCounters_g.missingMandatory;
        // Missing Well-known Attribute, its data the type code of the first one missing.
        bgpUpdtAttribError(peer, BGP_SUB_MISSING_WELL_KNOWN);
        for (const uint8_t type : {BGP_ATTR_ORIGIN, BGP_ATTR_AS_PATH, BGP_ATTR_NEXT_HOP}) {
            if (bgpUpdtBitTest(typesSeen, type) == 0) {
                peer->notificationData[0] = type;
                peer->notificationDataLength = 1;
                break;
            }
        }
        bgpDbPathAttribPut(attrib);
        return nullptr;
    }
    return attrib;
}
