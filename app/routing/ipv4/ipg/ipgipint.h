// The IP interface module's own state: the interface table, the lists, the
// subnet index and the broadcast table, shared by the interface files.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "ipgip.h"

inline constexpr uint32_t IP_BCAST_BUCKETS = 256;

struct ipgIpStateT {
    std::array<ipIntT *, IP_INT_TABLE_SIZE> table{};
    uint32_t count = 0;
    ipIntT *intFirst = nullptr;   // IP interface list
    ipIntT *intLast = nullptr;
    ipLogIntT *logFirst = nullptr;  // logical interface list (local 0 excluded)
    ipLogIntT *logLast = nullptr;
    // Subnet index: per prefix length, the logical interfaces of each
    // network in order of entry.
    std::array<std::map<uint32_t, std::vector<ipLogIntT *>>, 33> subnets;
    std::array<std::vector<ipLogIntT *>, IP_BCAST_BUCKETS> broadcast;
    uint32_t hwInterfaces = 0;   // routing interfaces in the switch
    uint32_t filterUsers = 0;    // logical interfaces with an IP filter
    ipLogIntT localZero{};       // the router's own logical interface 0
};
extern ipgIpStateT ipgIp_g;

// Address index upkeep of one logical interface.
void ipLogIntAddressTablesEnter(ipLogIntT *logInt);
void ipLogIntAddressTablesLeave(ipLogIntT *logInt);
void ipLogIntBroadcastRecompute(ipLogIntT *logInt);

// Lists.
void ipgIntListAppend(ipIntT *ipInt);
void ipgIntListUnlink(ipIntT *ipInt);
void ipgLogListAppend(ipLogIntT *logInt);
void ipgLogListUnlink(ipLogIntT *logInt);

// The steps of remote address assignment (ipgate.cpp) that the DHCP
// hand-over shares. Allowed: 1 when the unnumbered logical interface may
// take the address (no other interface holds it), else 0 after the log
// line. Apply: the address and mask set and marked remote-assigned, the
// accepted line logged and the default route through the gateway (none for
// 0) put in. TakeOff: the static default route through the gateway
// deleted, the address taken off, the reset line logged.
uint32_t ipRemoteAddressAllowed(const ipLogIntT *logInt, uint32_t address);
void ipRemoteAddressApply(ipLogIntT *logInt, uint32_t address, uint32_t mask, uint32_t gateway);
void ipRemoteAddressTakeOff(ipLogIntT *logInt, uint32_t gateway);
// The refusal lines of a request for a missing or unsuitable logical
// interface and of a reset of one whose address was not assigned remotely.
void ipRemoteAddressIllegalLog(interfaceIdT ifId, uint32_t address);
void ipRemoteNotRenumberedLog(interfaceIdT ifId);
// A logical interface becomes one whose address DHCP gives, its client
// started: 1, or 0 when the client cannot start (the interface then stays
// as it is, not a DHCP one). Stop ends the client of such an interface,
// deletes the lease's default routes and leaves its address to the caller.
uint32_t ipIntDhcpClientStart(ipLogIntT *logInt);
void ipIntDhcpClientStop(ipLogIntT *logInt);
