// What the IP module asks of the layers around it that are wired in from
// outside: the switch instance layer's IPv4 operations and ARP. Each table
// is installed by its owner at start-up; an empty slot (or no table) means
// the neighbour does not take part, and the IP module behaves as if the
// operation succeeded with nothing to program.
#pragma once

#include <cstdint>

struct ipRouteT;
struct ipLogIntT;

// One hardware route as the switch layer takes it.
struct ipgSwitchRouteT {
    uint32_t destination;
    uint32_t nextHop;
    uint8_t mac[6];
    uint32_t prefixLength;
    uint32_t hwInterface;
    int32_t port;           // -1: none
    uint32_t pending;       // 1: traffic goes to the CPU until ARP resolves
    uint32_t always1;
    ipRouteT *route;
};

struct ipgSwitchOpsT {
    // Creates the routing interface; stores the switch's handle. 0 success.
    uint32_t (*intfAdd)(const uint8_t *mac, uint32_t vid, uint32_t address, uint32_t mask, uint32_t *hwHandle);
    uint32_t (*intfDelete)(uint32_t hwHandle, uint32_t address, uint32_t mask);
    // Moves the routing interface to a logical interface's new address; the
    // IP interface's index gives its VLAN when it had no address. 0 success.
    uint32_t (*intfAddressChange)(uint32_t hwHandle, uint32_t oldAddress, uint32_t oldMask, uint32_t address,
                                  uint32_t mask, uint32_t ipIntIndex);
    // The most routing interfaces the switch holds.
    uint32_t (*intfMaxGet)();
    // Network routes: 0 success.
    uint32_t (*defRouteAdd)(const ipgSwitchRouteT *route);
    uint32_t (*defRouteDelete)(uint32_t destination, uint32_t mask, uint32_t nextHop);
    void (*prefixNotify)(uint32_t destination, uint32_t prefixLength);
    void (*routeDeleteAllDynamic)();
    void (*icmpRedirectSet)(uint32_t on);
};
void ipgSwitchOpsSet(const ipgSwitchOpsT *ops);
const ipgSwitchOpsT *ipgSwitchOps();

// The ARP entry of a next hop as the route hardware needs it.
struct ipgArpHopT {
    uint8_t mac[6];
    int32_t port;
};
struct ipgArpOpsT {
    // The resolved entry of an address: 1 and the hop, or 0.
    uint32_t (*find)(uint32_t address, ipgArpHopT *hop);
    // Starts resolution; sends a request when a new incomplete entry was made.
    void (*resolve)(ipRouteT *route, uint32_t vid, uint32_t ipIntIndex, uint32_t number, uint32_t address);
    // The broadcast entry of a started logical interface.
    void (*broadcastAdd)(uint32_t address, uint32_t ipIntIndex, uint32_t number);
    void (*deleteDynamicByLogInt)(uint32_t ipIntIndex, uint32_t number);
    void (*deleteByLogIntKind)(uint32_t ipIntIndex, uint32_t number, uint32_t kind);
    void (*staticHardwareSet)(uint32_t ipIntIndex, uint32_t number, uint32_t on);
    void (*refresh)();
    void (*requestQueueFlush)();
    void (*reset)();
    void (*init)();
    // ARP's configuration lines, after the interfaces'.
    void (*configWrite)(uint32_t handle);
};
void ipgArpOpsSet(const ipgArpOpsT *ops);
const ipgArpOpsT *ipgArpOps();
