// The BGP4-MIB's descriptors and scalars, their registration with the
// agent, and the two notifications the state machine raises.
#include <initializer_list>
#include <iterator>

#include "bgpint.h"
#include "bgpmib.h"
#include "ipg.h"
#include "snmp_trap.h"

namespace {

constexpr uint32_t SCALAR_VERSION_f = 1;
constexpr uint32_t SCALAR_LOCAL_AS_f = 2;
constexpr uint32_t SCALAR_IDENTIFIER_f = 4;
// bgpVersion: a bit string whose first bit stands for version 1, so 0x10
// says version 4 only.
constexpr uint8_t VERSIONS_f = 0x10;
constexpr uint32_t PEER_ENTRY_f[] = {1, 3, 6, 1, 2, 1, 15, 3, 1};
constexpr uint32_t TRAPS_f[] = {1, 3, 6, 1, 2, 1, 15, 7};
constexpr uint32_t TRAP_BINDINGS_f = 2;

constexpr uint8_t INT_f = SNMP_TYPE_INTEGER;
constexpr uint8_t ADDR_f = SNMP_TYPE_IP_ADDRESS;
constexpr uint8_t COUNTER_f = SNMP_TYPE_COUNTER32;
constexpr uint8_t GAUGE_f = SNMP_TYPE_GAUGE32;
constexpr uint8_t OCTETS_f = SNMP_TYPE_OCTET_STRING;
constexpr uint8_t RO_f = SNMP_ACCESS_READ;
constexpr uint8_t RW_f = SNMP_ACCESS_READ_WRITE;

constexpr snmpMibObjectT node_f(std::initializer_list<uint32_t> tail)
{
    return snmpMibObjectMake(BGP_MIB_OID, BGP_MIB_OID_LENGTH, tail, 0, SNMP_ACCESS_NONE, 0, 0, nullptr, nullptr);
}

constexpr snmpMibObjectT scalar_f(uint32_t sub, uint8_t type)
{
    return snmpMibObjectMake(BGP_MIB_OID, BGP_MIB_OID_LENGTH, {sub, 0}, type, RO_f, 0, sub, bgpMibScalarGet,
                             nullptr);
}

constexpr snmpMibObjectT peerColumn_f(uint32_t column, uint8_t type, uint8_t access = RO_f)
{
    return snmpMibObjectMake(BGP_MIB_OID, BGP_MIB_OID_LENGTH, {3, 1, column}, type, access,
                             static_cast<uint8_t>(column), column, bgpMibPeerGet,
                             access == RW_f ? bgpMibPeerSet : nullptr);
}

constexpr snmpMibObjectT pathColumn_f(uint32_t column, uint8_t type)
{
    return snmpMibObjectMake(BGP_MIB_OID, BGP_MIB_OID_LENGTH, {6, 1, column}, type, RO_f,
                             static_cast<uint8_t>(column), column, bgpMibPathAttrGet, nullptr);
}

const snmpMibObjectT objects_f[] = {
    node_f({}),
    node_f({1}),
    scalar_f(SCALAR_VERSION_f, OCTETS_f),
    node_f({2}),
    scalar_f(SCALAR_LOCAL_AS_f, INT_f),
    node_f({3}),
    node_f({3, 1}),
    peerColumn_f(BGP_MIB_PEER_IDENTIFIER, ADDR_f),
    peerColumn_f(BGP_MIB_PEER_STATE, INT_f),
    peerColumn_f(BGP_MIB_PEER_ADMIN_STATUS, INT_f, RW_f),
    peerColumn_f(BGP_MIB_PEER_NEGOTIATED_VERSION, INT_f),
    peerColumn_f(BGP_MIB_PEER_LOCAL_ADDR, ADDR_f),
    peerColumn_f(BGP_MIB_PEER_LOCAL_PORT, INT_f),
    peerColumn_f(BGP_MIB_PEER_REMOTE_ADDR, ADDR_f),
    peerColumn_f(BGP_MIB_PEER_REMOTE_PORT, INT_f),
    peerColumn_f(BGP_MIB_PEER_REMOTE_AS, INT_f),
    peerColumn_f(BGP_MIB_PEER_IN_UPDATES, COUNTER_f),
    peerColumn_f(BGP_MIB_PEER_OUT_UPDATES, COUNTER_f),
    peerColumn_f(BGP_MIB_PEER_IN_TOTAL, COUNTER_f),
    peerColumn_f(BGP_MIB_PEER_OUT_TOTAL, COUNTER_f),
    peerColumn_f(BGP_MIB_PEER_LAST_ERROR, OCTETS_f),
    peerColumn_f(BGP_MIB_PEER_TRANSITIONS, COUNTER_f),
    peerColumn_f(BGP_MIB_PEER_ESTABLISHED_TIME, GAUGE_f),
    peerColumn_f(BGP_MIB_PEER_CONNECT_RETRY, INT_f, RW_f),
    peerColumn_f(BGP_MIB_PEER_HOLD_TIME, INT_f),
    peerColumn_f(BGP_MIB_PEER_KEEPALIVE, INT_f),
    peerColumn_f(BGP_MIB_PEER_HOLD_CONFIGURED, INT_f, RW_f),
    peerColumn_f(BGP_MIB_PEER_KEEPALIVE_CONFIGURED, INT_f, RW_f),
    peerColumn_f(BGP_MIB_PEER_MIN_AS_ORIGINATION, INT_f, RW_f),
    peerColumn_f(BGP_MIB_PEER_MIN_ROUTE_ADVERT, INT_f, RW_f),
    peerColumn_f(BGP_MIB_PEER_IN_UPDATE_ELAPSED, GAUGE_f),
    node_f({4}),
    scalar_f(SCALAR_IDENTIFIER_f, ADDR_f),
    node_f({6}),
    node_f({6, 1}),
    pathColumn_f(1, ADDR_f),
    pathColumn_f(2, INT_f),
    pathColumn_f(3, ADDR_f),
    pathColumn_f(4, INT_f),
    pathColumn_f(5, OCTETS_f),
    pathColumn_f(6, ADDR_f),
    pathColumn_f(7, INT_f),
    pathColumn_f(8, INT_f),
    pathColumn_f(9, INT_f),
    pathColumn_f(10, INT_f),
    pathColumn_f(11, ADDR_f),
    pathColumn_f(12, INT_f),
    pathColumn_f(13, INT_f),
    pathColumn_f(14, OCTETS_f),
    {},
};

// A binding of bgpPeerEntry's column for the peer.
void peerBinding_f(snmpNotifyBindT *binding, uint32_t column, const bgpPeerT *peer)
{
    snmpOidSet(&binding->name, PEER_ENTRY_f, std::size(PEER_ENTRY_f));
    snmpOidAppend(&binding->name, &column, 1);
    bgpMibAddressAppend(&binding->name, peer->config.address);
}

}  // namespace

uint32_t bgpMibRegister()
{
    return snmpMibObjectsRegister(objects_f);
}

uint32_t bgpMibMissing(uint32_t pduType)
{
    if (pduType == SNMP_PDU_GETNEXT)
        return SNMP_HANDLER_END;
    return pduType == SNMP_PDU_SET ? SNMP_HANDLER_NO_CREATION : SNMP_HANDLER_NO_INSTANCE;
}

void bgpMibAddressValue(snmpValueT *value, uint32_t address)
{
    for (uint32_t i = 0; i < 4; ++i)
        value->u.address[i] = static_cast<uint8_t>(address >> (24 - 8 * i));
}

void bgpMibAddressAppend(snmpOidT *oid, uint32_t address)
{
    for (uint32_t i = 0; i < 4; ++i) {
        const uint32_t octet = address >> (24 - 8 * i) & 0xFF;
        snmpOidAppend(oid, &octet, 1);
    }
}

uint32_t bgpMibScalarGet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType, uint32_t,
                         snmpValueT *value)
{
    if (pduType == SNMP_PDU_SET)
        return SNMP_HANDLER_NOT_WRITABLE;
    value->type = descriptor->type;
    switch (descriptor->tag) {
    case SCALAR_VERSION_f:
        binding->octets[0] = VERSIONS_f;
        value->u.string = {binding->octets, 1};
        break;
    case SCALAR_LOCAL_AS_f:
        value->u.integer = static_cast<int32_t>(ipGlobal_g.autonomousSystem);
        break;
    default:
        bgpMibAddressValue(value, bgpMainRouterIdGet());
        break;
    }
    return SNMP_HANDLER_OK;
}

void bgpMibTrapSend(bgpPeerT *peer, uint32_t trap)
{
    if (peer == nullptr || (trap != BGP_TRAP_ESTABLISHED && trap != BGP_TRAP_BACKWARD_TRANSITION))
        return;
    snmpVarBindListT list{};
    if (snmpVarBindListAlloc(&list, TRAP_BINDINGS_f) == 0)
        return;
    // The octets live here until the trap is sent: the agent encodes or
    // copies them before snmpTrapSend returns.
    const uint8_t lastError[2] = {peer->errorCode, peer->errorSubcode};
    peerBinding_f(list.bindings[0], BGP_MIB_PEER_LAST_ERROR, peer);
    list.bindings[0]->value.type = SNMP_TYPE_OCTET_STRING;
    list.bindings[0]->value.u.string = {lastError, 2};
    peerBinding_f(list.bindings[1], BGP_MIB_PEER_STATE, peer);
    list.bindings[1]->value.type = SNMP_TYPE_INTEGER;
    list.bindings[1]->value.u.integer = static_cast<int32_t>(peer->state + 1);
    snmpOidT enterprise{};
    snmpOidSet(&enterprise, TRAPS_f, std::size(TRAPS_f));
    snmpTrapSend(&enterprise, trap, &list);
    snmpVarBindListFree(&list);
}
