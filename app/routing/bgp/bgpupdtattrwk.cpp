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

constexpr uint16_t ORIGIN_LEN_f = 1;
constexpr uint16_t ADDRESS_LEN_f = 4;
constexpr uint16_t VALUE_LEN_f = 4;
constexpr uint16_t AGGREGATOR_LEN_f = 6;
constexpr uint8_t ORIGIN_MAX_f = 2;  // INCOMPLETE

// Well-known: transitive, neither optional nor partial nor of extended length.
constexpr uint8_t WELL_KNOWN_SET_f = BGP_ATTR_TRANSITIVE;
constexpr uint8_t WELL_KNOWN_CLEAR_f = BGP_ATTR_OPTIONAL | BGP_ATTR_PARTIAL | BGP_ATTR_EXTENDED;

bool lengthWrong_f(bgpPeerT *peer, uint32_t bgpUpdtCountersT::*counter)
{
    ++(bgpUpdtCounters_g.*counter);
    return bgpUpdtAttribError(peer, BGP_SUB_ATTR_LENGTH);
}

bool flagsWrong_f(bgpPeerT *peer, uint32_t bgpUpdtCountersT::*counter)
{
    ++(bgpUpdtCounters_g.*counter);
    return bgpUpdtAttribError(peer, BGP_SUB_ATTR_FLAGS);
}

}  // namespace

bool bgpUpdtProcessAttribOrigin(bgpPeerT *peer, bgpPathAttribT *attrib, utlDtmsgReaderT *reader, uint16_t length,
                                uint8_t flags)
{
    if (length != ORIGIN_LEN_f) {
        bgpUpdtErrorTrace(peer,
                          "bgpUpdtProcessAttribOrigin: (%u) attribLen (%u) != BGP_ATTRIB_TYPE_ORIGIN_LEN (%u)\r\n",
                          CHECK_LENGTH_f, uint32_t{length}, uint32_t{ORIGIN_LEN_f});
        return lengthWrong_f(peer, &bgpUpdtCountersT::originLengthWrong);
    }
    if (!bgpUpdtAttribFlagsValid(flags, WELL_KNOWN_SET_f, WELL_KNOWN_CLEAR_f)) {
        bgpUpdtErrorTrace(peer, "bgpUpdtProcessAttribOrigin: (%u) attribFlags (%u) wrong for this message type\r\n",
                          CHECK_FLAGS_f, uint32_t{flags});
        return flagsWrong_f(peer, &bgpUpdtCountersT::originFlagsWrong);
    }
    const uint8_t origin = utlDtmsgByteGet(reader);
    if (origin > ORIGIN_MAX_f) {
        bgpUpdtErrorTrace(peer, "bgpUpdtProcessAttribOrigin: (%u) origin (%u) unknown type\r\n", CHECK_VALUE_f,
                          uint32_t{origin});
        ++bgpUpdtCounters_g.unknownOrigin;
        return bgpUpdtAttribError(peer, BGP_SUB_INVALID_ORIGIN);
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
        return lengthWrong_f(peer, &bgpUpdtCountersT::nextHopLengthWrong);
    }
    if (!bgpUpdtAttribFlagsValid(flags, WELL_KNOWN_SET_f, WELL_KNOWN_CLEAR_f)) {
        bgpUpdtErrorTrace(peer, "bgpUpdtProcessAttribNextHop: (%u) attribFlags (%u) wrong for this message type\r\n",
                          CHECK_FLAGS_f, uint32_t{flags});
        return flagsWrong_f(peer, &bgpUpdtCountersT::nextHopFlagsWrong);
    }
    const uint32_t nextHop = utlDtmsgLongGet(reader);
    if (nextHop == 0) {
        bgpUpdtErrorTrace(peer, "bgpUpdtProcessAttribNextHop: (%u) Next Hop value is zero \r\n", CHECK_VALUE_f);
        ++bgpUpdtCounters_g.nextHopAddressZero;
        return bgpUpdtAttribError(peer, BGP_SUB_INVALID_NEXT_HOP);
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
        return lengthWrong_f(peer, &bgpUpdtCountersT::medLengthWrong);
    }
    if (!bgpUpdtAttribFlagsValid(flags, BGP_ATTR_OPTIONAL,
                                 BGP_ATTR_TRANSITIVE | BGP_ATTR_PARTIAL | BGP_ATTR_EXTENDED)) {
        bgpUpdtErrorTrace(peer, "bgpUpdtProcessAttribMed: (%u) attribFlags (%u) wrong for this message type\r\n",
                          CHECK_FLAGS_f, uint32_t{flags});
        return flagsWrong_f(peer, &bgpUpdtCountersT::medFlagsWrong);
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
        return lengthWrong_f(peer, &bgpUpdtCountersT::localPrefLengthWrong);
    }
    if (!bgpUpdtAttribFlagsValid(flags, WELL_KNOWN_SET_f, WELL_KNOWN_CLEAR_f)) {
        bgpUpdtErrorTrace(peer, "bgpUpdtProcessAttribLocalPref: (%u) attribFlags (%u) wrong for this message type\r\n",
                          CHECK_FLAGS_f, uint32_t{flags});
        return flagsWrong_f(peer, &bgpUpdtCountersT::localPrefFlagsWrong);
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

bool bgpUpdtProcessAttribAtomicAggregate(bgpPeerT *peer, bgpPathAttribT *attrib, utlDtmsgReaderT *, uint16_t length,
                                         uint8_t flags)
{
    if (length != 0) {
        bgpUpdtErrorTrace(peer, "bgpUpdtProcessAttribAtomicAggregate: (%u) attribute Length wrong %u\r\n",
                          CHECK_LENGTH_f, uint32_t{length});
        return lengthWrong_f(peer, &bgpUpdtCountersT::atomicAggregateLengthWrong);
    }
    if (!bgpUpdtAttribFlagsValid(flags, WELL_KNOWN_SET_f, WELL_KNOWN_CLEAR_f)) {
        bgpUpdtErrorTrace(peer,
                          "bgpUpdtProcessAttribAtomicAggregate: (%u) attribFlags (%u) wrong for this message type\r\n",
                          CHECK_FLAGS_f, uint32_t{flags});
        return flagsWrong_f(peer, &bgpUpdtCountersT::atomicAggregateFlagsWrong);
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
        return lengthWrong_f(peer, &bgpUpdtCountersT::aggregatorLengthWrong);
    }
    if (!bgpUpdtAttribFlagsValid(flags, BGP_ATTR_OPTIONAL | BGP_ATTR_TRANSITIVE, BGP_ATTR_EXTENDED)) {
        bgpUpdtErrorTrace(peer, "bgpUpdtProcessAttribAggregator: (%u) attribFlags (%u) wrong for this message type\r\n",
                          CHECK_FLAGS_f, uint32_t{flags});
        return flagsWrong_f(peer, &bgpUpdtCountersT::aggregatorFlagsWrong);
    }
    attrib->aggregatorAs = utlDtmsgShortGet(reader);
    attrib->aggregatorAddr = utlDtmsgLongGet(reader);
    return true;
}
