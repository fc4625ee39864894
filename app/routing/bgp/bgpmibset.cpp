// Writes of bgpPeerTable's six writable columns. The agent runs the check
// phase for every binding of the request, then the consistency phase, then
// the commit, then the clean-up: the peer's write scratch gathers what the
// request gives so that the later phases see all of it.
#include "bgpint.h"
#include "bgpmib.h"

namespace {

constexpr uint32_t INDEX_LENGTH_f = 4;
constexpr uint32_t OCTET_MAX_f = 255;
constexpr uint32_t SLOT_NONE_f = 0xFFFFFFFF;
constexpr uint32_t SET_CONSISTENCY_f = 1;
constexpr int32_t ADMIN_STOP_f = 1;
constexpr int32_t ADMIN_START_f = 2;
constexpr int32_t HOLD_MIN_f = 3;
constexpr int32_t WORD_MAX_f = 65535;
constexpr int32_t KEEPALIVE_MAX_f = 21845;  // a third of the longest hold time
constexpr int32_t INTERVAL_MAX_f = 3600;

uint32_t slotOf_f(uint32_t column)
{
    switch (column) {
    case BGP_MIB_PEER_ADMIN_STATUS:
        return BGP_MIB_SCRATCH_ADMIN;
    case BGP_MIB_PEER_HOLD_CONFIGURED:
        return BGP_MIB_SCRATCH_HOLD;
    case BGP_MIB_PEER_KEEPALIVE_CONFIGURED:
        return BGP_MIB_SCRATCH_KEEPALIVE;
    case BGP_MIB_PEER_CONNECT_RETRY:
        return BGP_MIB_SCRATCH_CONNECT_RETRY;
    case BGP_MIB_PEER_MIN_AS_ORIGINATION:
        return BGP_MIB_SCRATCH_MIN_AS;
    case BGP_MIB_PEER_MIN_ROUTE_ADVERT:
        return BGP_MIB_SCRATCH_MIN_ROUTE;
    default:
        return SLOT_NONE_f;
    }
}

bool inRange_f(uint32_t slot, int32_t v)
{
    switch (slot) {
    case BGP_MIB_SCRATCH_ADMIN:
        return v == ADMIN_STOP_f || v == ADMIN_START_f;
    case BGP_MIB_SCRATCH_HOLD:
        return v == 0 || (v >= HOLD_MIN_f && v <= WORD_MAX_f);
    case BGP_MIB_SCRATCH_KEEPALIVE:
        return v >= 1 && v <= KEEPALIVE_MAX_f;
    case BGP_MIB_SCRATCH_CONNECT_RETRY:
        // Kept in a 16-bit word: a larger value would be cut, so it is refused.
        return v >= 0 && v <= WORD_MAX_f;
    default:
        return v >= 0 && v <= INTERVAL_MAX_f;
    }
}

// The peer the binding's 4-octet index names; null when none.
bgpPeerT *peerOf_f(const snmpMibObjectT *descriptor, const snmpVarBindT *binding)
{
    const uint32_t prefix = descriptor->oidLength;
    if (binding->name.count != prefix + INDEX_LENGTH_f)
        return nullptr;
    uint32_t address = 0;
    for (uint32_t i = 0; i < INDEX_LENGTH_f; ++i) {
        const uint32_t octet = binding->name.subIds[prefix + i];
        if (octet > OCTET_MAX_f)
            return nullptr;
        address = address << 8 | octet;
    }
    return bgpPeerFind(address);
}

uint32_t check_f(bgpPeerT *peer, uint32_t slot, const snmpMibObjectT *descriptor, const snmpValueT *value)
{
    if (value->type != descriptor->type)
        return SNMP_ERR_WRONG_TYPE;
    if (slot == SLOT_NONE_f)
        return SNMP_ERR_GEN;
    const int32_t v = value->u.integer;
    if (!inRange_f(slot, v))
        return SNMP_ERR_WRONG_VALUE;
    bgpMibScratchT &scratch = peer->mibScratch[slot];
    if (scratch.given != 0 && scratch.value != static_cast<uint16_t>(v))
        return BGP_MIB_ERR_INCONSISTENT_VALUE;
    scratch = {1, static_cast<uint16_t>(v)};
    return SNMP_ERR_NONE;
}

uint32_t consistency_f(bgpPeerT *peer)
{
    bgpMibScratchT *s = peer->mibScratch;
    // An enabled peer's settings change only while the same request stops it.
    if (peer->config.enabled != 0 &&
        (s[BGP_MIB_SCRATCH_ADMIN].given == 0 || s[BGP_MIB_SCRATCH_ADMIN].value != ADMIN_STOP_f))
        return BGP_MIB_ERR_INCONSISTENT_VALUE;
    bgpMibScratchT &keepAlive = s[BGP_MIB_SCRATCH_KEEPALIVE];
    if (keepAlive.given == 0 || keepAlive.value == 0)
        return SNMP_ERR_NONE;
    const bgpMibScratchT &hold = s[BGP_MIB_SCRATCH_HOLD];
    if (hold.given != 0) {
        // No hold timer: no keepalives either.
        if (hold.value == 0)
            keepAlive.value = 0;
        return SNMP_ERR_NONE;
    }
    return peer->config.policy->holdTime == 0 ? BGP_MIB_ERR_INCONSISTENT_VALUE : SNMP_ERR_NONE;
}

// Writes the column's gathered value; the policy may be a template's, so
// every member of it takes the change.
void commit_f(bgpPeerT *peer, uint32_t slot)
{
    const bgpMibScratchT &scratch = peer->mibScratch[slot];
    if (scratch.given == 0)
        return;
    bgpPeerPolicyT *policy = peer->config.policy;
    switch (slot) {
    case BGP_MIB_SCRATCH_ADMIN:
        if (scratch.value == ADMIN_STOP_f)
            bgpPeerDisable(peer);
        else
            bgpPeerEnable(peer);
        break;
    case BGP_MIB_SCRATCH_HOLD:
        policy->holdTime = scratch.value;
        if (scratch.value == 0)
            policy->keepAlive = 0;
        break;
    case BGP_MIB_SCRATCH_KEEPALIVE:
        policy->keepAlive = scratch.value;
        break;
    case BGP_MIB_SCRATCH_CONNECT_RETRY:
        policy->connectRetry = scratch.value;
        break;
    case BGP_MIB_SCRATCH_MIN_AS:
        policy->minAsOriginated = scratch.value;
        break;
    default:
        policy->minRouteAdvert = scratch.value;
        break;
    }
}

}  // namespace

void bgpMibPeerScratchClear(bgpPeerT *peer, uint32_t all)
{
    for (bgpMibScratchT &scratch : peer->mibScratch) {
        scratch.given = 0;
        if (all != 0)
            scratch.value = 0;
    }
}

uint32_t bgpMibPeerSet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, const snmpValueT *value,
                       uint32_t phase)
{
    bgpPeerT *peer = peerOf_f(descriptor, binding);
    if (phase == SNMP_SET_FINISH) {
        if (peer != nullptr)
            bgpMibPeerScratchClear(peer, 1);
        return SNMP_ERR_NONE;
    }
    if (peer == nullptr)
        return SNMP_ERR_NO_CREATION;
    const uint32_t slot = slotOf_f(descriptor->tag);
    switch (phase) {
    case SNMP_SET_CHECK:
        return check_f(peer, slot, descriptor, value);
    case SET_CONSISTENCY_f:
        return consistency_f(peer);
    case SNMP_SET_COMMIT:
        if (slot != SLOT_NONE_f)
            commit_f(peer, slot);
        return SNMP_ERR_NONE;
    default:
        return SNMP_ERR_NONE;
    }
}
