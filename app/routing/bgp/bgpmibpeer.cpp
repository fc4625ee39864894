// bgpPeerTable: one row per peer, ordered by the peer's address, and the
// column readers whose values hold only in some peer states.
#include "bgpint.h"
#include "bgpmib.h"
#include "sys.h"
#include "tcp.h"

namespace {

constexpr uint32_t INDEX_LENGTH_f = 4;
constexpr uint32_t OCTET_MAX_f = 255;
constexpr uint64_t ADDRESS_END_f = uint64_t{1} << 32;
constexpr uint32_t BGP_VERSION_f = 4;
constexpr uint32_t ADMIN_STOP_f = 1;
constexpr uint32_t ADMIN_START_f = 2;

// The peer with the smallest address at or above the bound; null when none.
bgpPeerT *lowerBound_f(uint64_t bound)
{
    bgpPeerT *best = nullptr;
    for (bgpPeerT *peer : bgpPeerTable_g) {
        if (peer == nullptr || peer->config.address < bound)
            continue;
        if (best == nullptr || peer->config.address < best->config.address)
            best = peer;
    }
    return best;
}

// Seconds from the record to now, 0 when the clock went back.
// Seconds of uptime since the stamp (the unsigned difference holds across
// a wrap).
uint32_t secondsSince_f(uint32_t fromSecond) { return sysUptimeSecondsGet() - fromSecond; }

uint32_t totalOf_f(const bgpPeerT *peer, uint32_t first)
{
    return peer->sessionCounters[first + BGP_IN_OPEN] + peer->sessionCounters[first + BGP_IN_NOTIFICATION] +
           peer->sessionCounters[first + BGP_IN_UPDATE] + peer->sessionCounters[first + BGP_IN_KEEPALIVE];
}

const tcpTcbT *establishedTcb_f(const bgpPeerT *peer)
{
    if (peer->state != BGP_STATE_ESTABLISHED || peer->connInUse == nullptr)
        return nullptr;
    return peer->connInUse->tcb;
}

bool negotiated_f(const bgpPeerT *peer)
{
    return peer->state == BGP_STATE_OPEN_CONFIRM || peer->state == BGP_STATE_ESTABLISHED;
}

void integer_f(snmpValueT *value, uint32_t n)
{
    value->u.integer = static_cast<int32_t>(n);
}

void columnValue_f(const bgpPeerT *peer, uint32_t column, snmpVarBindT *binding, snmpValueT *value)
{
    const bgpPeerPolicyT *policy = peer->config.policy;
    switch (column) {
    case BGP_MIB_PEER_IDENTIFIER:
        bgpMibAddressValue(value, bgpMibPeerIdentifierGet(peer));
        break;
    case BGP_MIB_PEER_STATE:
        integer_f(value, peer->state + 1);
        break;
    case BGP_MIB_PEER_ADMIN_STATUS:
        integer_f(value, peer->config.enabled != 0 ? ADMIN_START_f : ADMIN_STOP_f);
        break;
    case BGP_MIB_PEER_NEGOTIATED_VERSION:
        integer_f(value, BGP_VERSION_f);
        break;
    case BGP_MIB_PEER_LOCAL_ADDR:
        bgpMibAddressValue(value, bgpMibPeerLocalAddrGet(peer));
        break;
    case BGP_MIB_PEER_LOCAL_PORT:
        integer_f(value, bgpMibPeerLocalPortGet(peer));
        break;
    case BGP_MIB_PEER_REMOTE_ADDR:
        bgpMibAddressValue(value, bgpMibPeerRemoteAddrGet(peer));
        break;
    case BGP_MIB_PEER_REMOTE_PORT:
        integer_f(value, bgpMibPeerRemotePortGet(peer));
        break;
    case BGP_MIB_PEER_REMOTE_AS:
        integer_f(value, peer->config.remoteAs);
        break;
    case BGP_MIB_PEER_IN_UPDATES:
        value->u.unsigned32 = peer->sessionCounters[BGP_IN_UPDATE];
        break;
    case BGP_MIB_PEER_OUT_UPDATES:
        value->u.unsigned32 = peer->sessionCounters[BGP_OUT_UPDATE];
        break;
    case BGP_MIB_PEER_IN_TOTAL:
        value->u.unsigned32 = totalOf_f(peer, 0);
        break;
    case BGP_MIB_PEER_OUT_TOTAL:
        value->u.unsigned32 = totalOf_f(peer, BGP_OUT_OPEN - BGP_IN_OPEN);
        break;
    case BGP_MIB_PEER_LAST_ERROR:
        // The code and subcode only, never the NOTIFICATION's data.
        binding->octets[0] = peer->errorCode;
        binding->octets[1] = peer->errorSubcode;
        value->u.string = {binding->octets, 2};
        break;
    case BGP_MIB_PEER_TRANSITIONS:
        value->u.unsigned32 = peer->establishedTransitions;
        break;
    case BGP_MIB_PEER_ESTABLISHED_TIME:
        value->u.unsigned32 = peer->establishedTransitions != 0 ? secondsSince_f(peer->establishedSecond) : 0;
        break;
    case BGP_MIB_PEER_CONNECT_RETRY:
        integer_f(value, policy->connectRetry);
        break;
    case BGP_MIB_PEER_HOLD_TIME:
        integer_f(value, bgpMibPeerHoldTimeGet(peer));
        break;
    case BGP_MIB_PEER_KEEPALIVE:
        integer_f(value, bgpMibPeerKeepAliveGet(peer));
        break;
    case BGP_MIB_PEER_HOLD_CONFIGURED:
        integer_f(value, policy->holdTime);
        break;
    case BGP_MIB_PEER_KEEPALIVE_CONFIGURED:
        integer_f(value, policy->keepAlive);
        break;
    case BGP_MIB_PEER_MIN_AS_ORIGINATION:
        integer_f(value, policy->minAsOriginated);
        break;
    case BGP_MIB_PEER_MIN_ROUTE_ADVERT:
        integer_f(value, policy->minRouteAdvert);
        break;
    default:
        value->u.unsigned32 = peer->lastUpdateValid != 0 ? secondsSince_f(peer->lastUpdateSecond) : 0;
        break;
    }
}

}  // namespace

bgpPeerT *bgpMibPeerFind(uint32_t address, uint32_t next)
{
    if (next == 0)
        return bgpPeerFind(address);
    return lowerBound_f(uint64_t{address} + 1);
}

uint32_t bgpMibPeerIdentifierGet(const bgpPeerT *peer)
{
    return peer->state == BGP_STATE_ESTABLISHED ? peer->remoteBgpId : 0;
}

uint32_t bgpMibPeerLocalAddrGet(const bgpPeerT *peer)
{
    const tcpTcbT *tcb = establishedTcb_f(peer);
    return tcb != nullptr ? tcb->tcpConnLocalAddress : 0;
}

uint32_t bgpMibPeerLocalPortGet(const bgpPeerT *peer)
{
    const tcpTcbT *tcb = establishedTcb_f(peer);
    return tcb != nullptr ? tcb->tcpConnLocalPort : 0;
}

uint32_t bgpMibPeerRemoteAddrGet(const bgpPeerT *peer)
{
    const tcpTcbT *tcb = establishedTcb_f(peer);
    return tcb != nullptr ? tcb->tcpConnRemAddress : 0;
}

uint32_t bgpMibPeerRemotePortGet(const bgpPeerT *peer)
{
    const tcpTcbT *tcb = establishedTcb_f(peer);
    return tcb != nullptr ? tcb->tcpConnRemPort : 0;
}

uint32_t bgpMibPeerHoldTimeGet(const bgpPeerT *peer)
{
    return negotiated_f(peer) ? peer->negotiatedHoldTime : 0;
}

uint32_t bgpMibPeerKeepAliveGet(const bgpPeerT *peer)
{
    return negotiated_f(peer) ? peer->negotiatedKeepAlive : 0;
}

uint32_t bgpMibPeerGet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType, uint32_t mode,
                       snmpValueT *value)
{
    const uint32_t prefix = descriptor->oidLength;
    const uint32_t given = binding->name.count > prefix ? binding->name.count - prefix : 0;
    const uint32_t *index = binding->name.subIds + prefix;
    bgpPeerT *peer = nullptr;
    if (mode == SNMP_MODE_EXACT) {
        if (given != INDEX_LENGTH_f)
            return SNMP_HANDLER_BAD_INDEX;
        const uint64_t bound = snmpOidAddressIndexNext(index, INDEX_LENGTH_f) - 1;
        if (bound < ADDRESS_END_f && index[0] <= OCTET_MAX_f && index[1] <= OCTET_MAX_f &&
            index[2] <= OCTET_MAX_f && index[3] <= OCTET_MAX_f)
            peer = bgpPeerFind(static_cast<uint32_t>(bound));
    } else {
        const uint64_t bound = mode == SNMP_MODE_FIRST ? 0 : snmpOidAddressIndexNext(index, given);
        if (bound < ADDRESS_END_f)
            peer = lowerBound_f(bound);
    }
    if (peer == nullptr)
        return bgpMibMissing(pduType);
    if (pduType == SNMP_PDU_SET)
        return descriptor->access == SNMP_ACCESS_READ_WRITE ? SNMP_HANDLER_OK : SNMP_HANDLER_NOT_WRITABLE;
    if (mode != SNMP_MODE_EXACT) {
        snmpOidSet(&binding->name, descriptor->oid, prefix);
        bgpMibAddressAppend(&binding->name, peer->config.address);
    }
    value->type = descriptor->type;
    columnValue_f(peer, descriptor->tag, binding, value);
    return SNMP_HANDLER_OK;
}
