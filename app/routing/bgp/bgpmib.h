// The BGP4-MIB under 1.3.6.1.2.1.15 as the SNMP agent asks for it: the
// scalars, bgpPeerTable (index: the peer's address) with its six writable
// columns, bgp4PathAttrTable (index: prefix, prefix length, peer address),
// and the registration of their descriptors.
#pragma once

#include <cstdint>

#include "bgp.h"
#include "snmp_mib.h"

inline constexpr uint32_t BGP_MIB_OID[] = {1, 3, 6, 1, 2, 1, 15};
inline constexpr uint32_t BGP_MIB_OID_LENGTH = 7;

// bgpPeerTable's columns.
inline constexpr uint32_t BGP_MIB_PEER_IDENTIFIER = 1;
inline constexpr uint32_t BGP_MIB_PEER_STATE = 2;
inline constexpr uint32_t BGP_MIB_PEER_ADMIN_STATUS = 3;
inline constexpr uint32_t BGP_MIB_PEER_NEGOTIATED_VERSION = 4;
inline constexpr uint32_t BGP_MIB_PEER_LOCAL_ADDR = 5;
inline constexpr uint32_t BGP_MIB_PEER_LOCAL_PORT = 6;
inline constexpr uint32_t BGP_MIB_PEER_REMOTE_ADDR = 7;
inline constexpr uint32_t BGP_MIB_PEER_REMOTE_PORT = 8;
inline constexpr uint32_t BGP_MIB_PEER_REMOTE_AS = 9;
inline constexpr uint32_t BGP_MIB_PEER_IN_UPDATES = 10;
inline constexpr uint32_t BGP_MIB_PEER_OUT_UPDATES = 11;
inline constexpr uint32_t BGP_MIB_PEER_IN_TOTAL = 12;
inline constexpr uint32_t BGP_MIB_PEER_OUT_TOTAL = 13;
inline constexpr uint32_t BGP_MIB_PEER_LAST_ERROR = 14;
inline constexpr uint32_t BGP_MIB_PEER_TRANSITIONS = 15;
inline constexpr uint32_t BGP_MIB_PEER_ESTABLISHED_TIME = 16;
inline constexpr uint32_t BGP_MIB_PEER_CONNECT_RETRY = 17;
inline constexpr uint32_t BGP_MIB_PEER_HOLD_TIME = 18;
inline constexpr uint32_t BGP_MIB_PEER_KEEPALIVE = 19;
inline constexpr uint32_t BGP_MIB_PEER_HOLD_CONFIGURED = 20;
inline constexpr uint32_t BGP_MIB_PEER_KEEPALIVE_CONFIGURED = 21;
inline constexpr uint32_t BGP_MIB_PEER_MIN_AS_ORIGINATION = 22;
inline constexpr uint32_t BGP_MIB_PEER_MIN_ROUTE_ADVERT = 23;
inline constexpr uint32_t BGP_MIB_PEER_IN_UPDATE_ELAPSED = 24;

// The write scratch slots of a peer, in the peer record's order.
inline constexpr uint32_t BGP_MIB_SCRATCH_ADMIN = 0;
inline constexpr uint32_t BGP_MIB_SCRATCH_HOLD = 1;
inline constexpr uint32_t BGP_MIB_SCRATCH_KEEPALIVE = 2;
inline constexpr uint32_t BGP_MIB_SCRATCH_CONNECT_RETRY = 3;
inline constexpr uint32_t BGP_MIB_SCRATCH_MIN_AS = 4;
inline constexpr uint32_t BGP_MIB_SCRATCH_MIN_ROUTE = 5;

// The SNMPv2 error status of a set that contradicts the rest of its request.
inline constexpr uint32_t BGP_MIB_ERR_INCONSISTENT_VALUE = 12;

// Registers the objects with the agent (SNMP_REGISTER_OK, or
// SNMP_REGISTER_FAILED when the tree had no place for one); a second call
// changes nothing.
uint32_t bgpMibRegister();

// The handlers of the agent's contract (SNMP_HANDLER_* results).
uint32_t bgpMibScalarGet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType,
                         uint32_t mode, snmpValueT *value);
uint32_t bgpMibPeerGet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType, uint32_t mode,
                       snmpValueT *value);
uint32_t bgpMibPathAttrGet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType,
                           uint32_t mode, snmpValueT *value);
// One phase of a set of a writable bgpPeerTable column; SNMP_ERR_* or
// BGP_MIB_ERR_INCONSISTENT_VALUE.
uint32_t bgpMibPeerSet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, const snmpValueT *value,
                       uint32_t phase);

// The peer with exactly the address (next 0), or the peer with the smallest
// address above it (next 1); null when none.
bgpPeerT *bgpMibPeerFind(uint32_t address, uint32_t next);
// Clears the peer's write scratch: every slot (all 1) or the given flags only.
void bgpMibPeerScratchClear(bgpPeerT *peer, uint32_t all);

// Column readers: each 0 unless the peer is in the state the column needs
// (Established; OpenConfirm or Established for the negotiated times).
uint32_t bgpMibPeerIdentifierGet(const bgpPeerT *peer);
uint32_t bgpMibPeerLocalAddrGet(const bgpPeerT *peer);
uint32_t bgpMibPeerLocalPortGet(const bgpPeerT *peer);
uint32_t bgpMibPeerRemoteAddrGet(const bgpPeerT *peer);
uint32_t bgpMibPeerRemotePortGet(const bgpPeerT *peer);
uint32_t bgpMibPeerHoldTimeGet(const bgpPeerT *peer);
uint32_t bgpMibPeerKeepAliveGet(const bgpPeerT *peer);

// Shared by the table handlers: the result for a row not found, by request.
uint32_t bgpMibMissing(uint32_t pduType);
// Writes an IPv4 address as the value's IpAddress.
void bgpMibAddressValue(snmpValueT *value, uint32_t address);
// Appends the address's four octets to the OID as index sub-identifiers.
void bgpMibAddressAppend(snmpOidT *oid, uint32_t address);
