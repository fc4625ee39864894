// The attributes of fixed length: ORIGIN, NEXT_HOP, MULTI_EXIT_DISC,
// LOCAL_PREF, ATOMIC_AGGREGATE and AGGREGATOR. Each checks its length, then
// its flags, then its value.
#include "bgpupdt.h"
#include "bgpupdtattr.h"
#include "ipgip.h"

namespace {

constexpr uint32_t CHECK_LENGTH_f = 20;
constexpr uint32_t CHECK_FLAGS_f = 21;
constexpr uint32_t CHECK_VALUE_f = 22;
constexpr uint32_t CHECK_OWN_f = 23;
constexpr uint32_t CHECK_SUBNET_f = 24;
constexpr uint32_t CHECK_HOST_f = 25;

constexpr uint16_t ORIGIN_LEN_f = 1;
constexpr uint16_t ADDRESS_LEN_f = 4;
constexpr uint16_t VALUE_LEN_f = 4;
constexpr uint16_t AGGREGATOR_LEN_f = 6;
constexpr uint8_t ORIGIN_MAX_f = 2;  // INCOMPLETE

// Well-known: transitive, neither optional nor partial nor of extended length.
constexpr uint8_t WELL_KNOWN_SET_f = BGP_ATTR_TRANSITIVE;
constexpr uint8_t WELL_KNOWN_CLEAR_f = BGP_ATTR_OPTIONAL | BGP_ATTR_PARTIAL | BGP_ATTR_EXTENDED;

// Length and flags are checked before the value is read: the attribute
// as the NOTIFICATION's data starts at the reader.
bool lengthWrong_f(bgpPeerT *peer, uint32_t bgpUpdtCountersT::*counter, utlDtmsgReaderT *reader, uint8_t type,
                   uint8_t flags, uint16_t length)
{
    ++(bgpUpdtCounters_g.*counter);
    return bgpUpdtAttribErrorData(peer, BGP_SUB_ATTR_LENGTH, reader, 0, type, flags, length);
}

bool flagsWrong_f(bgpPeerT *peer, uint32_t bgpUpdtCountersT::*counter, utlDtmsgReaderT *reader, uint8_t type,
                  uint8_t flags, uint16_t length)
{
    ++(bgpUpdtCounters_g.*counter);
    return bgpUpdtAttribErrorData(peer, BGP_SUB_ATTR_FLAGS, reader, 0, type, flags, length);
}

// Whether the address can be a host's on a network: not of "this" network
// (0/8), not loopback (127/8), not class D multicast nor class E (240/4,
// the limited broadcast with it).
bool hostAddress_f(uint32_t address)
{
    const uint32_t first = address >> 24;
    return first != 0 && first != 127 && first < 224;
}

}  // namespace

bool bgpUpdtProcessAttribOrigin(bgpPeerT *peer, bgpPathAttribT *attrib, utlDtmsgReaderT *reader, uint16_t length,
                                uint8_t flags)
{
    if (length != ORIGIN_LEN_f) {
        bgpUpdtErrorTrace(peer,
                          "bgpUpdtProcessAttribOrigin: (%u) attribLen (%u) != BGP_ATTRIB_TYPE_ORIGIN_LEN (%u)\r\n",
                          CHECK_LENGTH_f, uint32_t{length}, uint32_t{ORIGIN_LEN_f});
        return lengthWrong_f(peer, &bgpUpdtCountersT::originLengthWrong, reader, BGP_ATTR_ORIGIN, flags, length);
    }
    if (!bgpUpdtAttribFlagsValid(flags, WELL_KNOWN_SET_f, WELL_KNOWN_CLEAR_f)) {
        bgpUpdtErrorTrace(peer, "bgpUpdtProcessAttribOrigin: (%u) attribFlags (%u) wrong for this message type\r\n",
                          CHECK_FLAGS_f, uint32_t{flags});
        return flagsWrong_f(peer, &bgpUpdtCountersT::originFlagsWrong, reader, BGP_ATTR_ORIGIN, flags, length);
    }
    const uint8_t origin = utlDtmsgByteGet(reader);
    if (origin > ORIGIN_MAX_f) {
        bgpUpdtErrorTrace(peer, "bgpUpdtProcessAttribOrigin: (%u) origin (%u) unknown type\r\n", CHECK_VALUE_f,
                          uint32_t{origin});
        ++bgpUpdtCounters_g.unknownOrigin;
        return bgpUpdtAttribErrorData(peer, BGP_SUB_INVALID_ORIGIN, reader, ORIGIN_LEN_f, BGP_ATTR_ORIGIN, flags,
                                      length);
    }
    attrib->origin = origin;
    return true;
}

bool bgpUpdtProcessAttribNextHop(bgpPeerT *peer, bgpPathAttribT *attrib, utlDtmsgReaderT *reader, uint16_t length,
                                 uint8_t flags)
{
    if (length != ADDRESS_LEN_f) {
        bgpUpdtErrorTrace(peer, "bgpUpdtProcessAttribNextHop: (%u) attribute Length wrong %u\r\n", CHECK_LENGTH_f,
                          uint32_t{length});
        return lengthWrong_f(peer, &bgpUpdtCountersT::nextHopLengthWrong, reader, BGP_ATTR_NEXT_HOP, flags, length);
    }
    if (!bgpUpdtAttribFlagsValid(flags, WELL_KNOWN_SET_f, WELL_KNOWN_CLEAR_f)) {
        bgpUpdtErrorTrace(peer, "bgpUpdtProcessAttribNextHop: (%u) attribFlags (%u) wrong for this message type\r\n",
                          CHECK_FLAGS_f, uint32_t{flags});
        return flagsWrong_f(peer, &bgpUpdtCountersT::nextHopFlagsWrong, reader, BGP_ATTR_NEXT_HOP, flags, length);
    }
    // No host address at all is a malformed NEXT_HOP, refused with the
    // attribute as data. A host address the router cannot use (its own,
    // off an external peer's subnet) is refused without data: that costs
    // only the route, the session stays.
    const uint32_t nextHop = utlDtmsgLongGet(reader);
    if (nextHop == 0) {
        bgpUpdtErrorTrace(peer, "bgpUpdtProcessAttribNextHop: (%u) Next Hop value is zero \r\n", CHECK_VALUE_f);
        ++bgpUpdtCounters_g.nextHopAddressZero;
        return bgpUpdtAttribErrorData(peer, BGP_SUB_INVALID_NEXT_HOP, reader, ADDRESS_LEN_f, BGP_ATTR_NEXT_HOP, flags,
                                      length);
    }
    if (!hostAddress_f(nextHop)) {
        bgpUpdtErrorTrace(peer, "bgpUpdtProcessAttribNextHop: (%u) Next Hop %I is not a host address \r\n",
                          CHECK_HOST_f, nextHop, 0u);
        ++bgpUpdtCounters_g.nextHopAddressZero;
        return bgpUpdtAttribErrorData(peer, BGP_SUB_INVALID_NEXT_HOP, reader, ADDRESS_LEN_f, BGP_ATTR_NEXT_HOP, flags,
                                      length);
    }
    if (ipLogIntFindByAddress(nextHop, 0) != nullptr) {
        bgpUpdtErrorTrace(peer,
                          "bgpUpdtProcessAttribNextHop: (%u) Next Hop %I value belongs to one of my interfaces \r\n",
                          CHECK_OWN_f, nextHop, 0u);
        ++bgpUpdtCounters_g.nextHopInterfaceFound;
        return bgpUpdtAttribError(peer, BGP_SUB_INVALID_NEXT_HOP);
    }
    const ipLogIntT *local = ipLogIntFindByAddress(peer->localAddress, 0);
    if (local == nullptr)
        return bgpUpdtAttribNoResource(peer);
    // An external peer's next hop is its own address or one on the shared subnet.
    if (peer->peerType == BGP_PEER_TYPE_EXTERNAL && nextHop != peer->config.address &&
        (nextHop & local->mask) != (local->address & local->mask)) {
        bgpUpdtErrorTrace(peer, "bgpUpdtProcessAttribNextHop: (%u) Next Hop %I value is not same subnet\r\n",
                          CHECK_SUBNET_f, nextHop, 0u);
        ++bgpUpdtCounters_g.nextHopInterfaceFound;
        return bgpUpdtAttribError(peer, BGP_SUB_INVALID_NEXT_HOP);
    }
    attrib->nextHop = nextHop;
    return true;
}

bool bgpUpdtProcessAttribMed(bgpPeerT *peer, bgpPathAttribT *attrib, utlDtmsgReaderT *reader, uint16_t length,
                             uint8_t flags)
{
    if (length != VALUE_LEN_f) {
        bgpUpdtErrorTrace(peer, "bgpUpdtProcessAttribMed: (%u) attribute Length wrong %u\r\n", CHECK_LENGTH_f,
                          uint32_t{length});
        return lengthWrong_f(peer, &bgpUpdtCountersT::medLengthWrong, reader, BGP_ATTR_MED, flags, length);
    }
    if (!bgpUpdtAttribFlagsValid(flags, BGP_ATTR_OPTIONAL,
                                 BGP_ATTR_TRANSITIVE | BGP_ATTR_PARTIAL | BGP_ATTR_EXTENDED)) {
        bgpUpdtErrorTrace(peer, "bgpUpdtProcessAttribMed: (%u) attribFlags (%u) wrong for this message type\r\n",
                          CHECK_FLAGS_f, uint32_t{flags});
        return flagsWrong_f(peer, &bgpUpdtCountersT::medFlagsWrong, reader, BGP_ATTR_MED, flags, length);
    }
    attrib->med = utlDtmsgLongGet(reader);
    attrib->flags |= BGP_ATTR_FLAG_MED;
    return true;
}

bool bgpUpdtProcessAttribLocalPref(bgpPeerT *peer, bgpPathAttribT *attrib, utlDtmsgReaderT *reader, uint16_t length,
                                   uint8_t flags)
{
    if (length != VALUE_LEN_f) {
        bgpUpdtErrorTrace(peer, "bgpUpdtProcessAttribLocalPref: (%u) attribute Length wrong %u\r\n", CHECK_LENGTH_f,
                          uint32_t{length});
        return lengthWrong_f(peer, &bgpUpdtCountersT::localPrefLengthWrong, reader, BGP_ATTR_LOCAL_PREF, flags, length);
    }
    if (!bgpUpdtAttribFlagsValid(flags, WELL_KNOWN_SET_f, WELL_KNOWN_CLEAR_f)) {
        bgpUpdtErrorTrace(peer, "bgpUpdtProcessAttribLocalPref: (%u) attribFlags (%u) wrong for this message type\r\n",
                          CHECK_FLAGS_f, uint32_t{flags});
        return flagsWrong_f(peer, &bgpUpdtCountersT::localPrefFlagsWrong, reader, BGP_ATTR_LOCAL_PREF, flags, length);
    }
    const uint32_t localPref = utlDtmsgLongGet(reader);
    // An external peer has no say in the local preference.
    if (peer->peerType == BGP_PEER_TYPE_EXTERNAL) {
        ++bgpUpdtCounters_g.localPrefExternalPeer;
        return true;
    }
    attrib->localPref = localPref;
    return true;
}

bool bgpUpdtProcessAttribAtomicAggregate(bgpPeerT *peer, bgpPathAttribT *attrib, utlDtmsgReaderT *reader,
                                         uint16_t length,
                                         uint8_t flags)
{
    if (length != 0) {
        bgpUpdtErrorTrace(peer, "bgpUpdtProcessAttribAtomicAggregate: (%u) attribute Length wrong %u\r\n",
                          CHECK_LENGTH_f, uint32_t{length});
        return lengthWrong_f(peer, &bgpUpdtCountersT::atomicAggregateLengthWrong,
                             reader, BGP_ATTR_ATOMIC_AGGREGATE, flags, length);
    }
    if (!bgpUpdtAttribFlagsValid(flags, WELL_KNOWN_SET_f, WELL_KNOWN_CLEAR_f)) {
        bgpUpdtErrorTrace(peer,
                          "bgpUpdtProcessAttribAtomicAggregate: (%u) attribFlags (%u) wrong for this message type\r\n",
                          CHECK_FLAGS_f, uint32_t{flags});
        return flagsWrong_f(peer, &bgpUpdtCountersT::atomicAggregateFlagsWrong,
                            reader, BGP_ATTR_ATOMIC_AGGREGATE, flags, length);
    }
    attrib->atomicAggregate = 1;
    return true;
}

bool bgpUpdtProcessAttribAggregator(bgpPeerT *peer, bgpPathAttribT *attrib, utlDtmsgReaderT *reader, uint16_t length,
                                    uint8_t flags)
{
    if (length != AGGREGATOR_LEN_f) {
        bgpUpdtErrorTrace(peer, "bgpUpdtProcessAttribAggregator: (%u) attribute Length wrong %u\r\n", CHECK_LENGTH_f,
                          uint32_t{length});
        return lengthWrong_f(peer, &bgpUpdtCountersT::aggregatorLengthWrong,
                             reader, BGP_ATTR_AGGREGATOR, flags, length);
    }
    if (!bgpUpdtAttribFlagsValid(flags, BGP_ATTR_OPTIONAL | BGP_ATTR_TRANSITIVE, BGP_ATTR_EXTENDED)) {
        bgpUpdtErrorTrace(peer, "bgpUpdtProcessAttribAggregator: (%u) attribFlags (%u) wrong for this message type\r\n",
                          CHECK_FLAGS_f, uint32_t{flags});
        return flagsWrong_f(peer, &bgpUpdtCountersT::aggregatorFlagsWrong, reader, BGP_ATTR_AGGREGATOR, flags, length);
    }
    attrib->aggregatorAs = utlDtmsgShortGet(reader);
    attrib->aggregatorAddr = utlDtmsgLongGet(reader);
    return true;
}
