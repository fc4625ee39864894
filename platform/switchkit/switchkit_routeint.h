// Inside the switch-chip model: the IPv4 unicast tables its data path
// routes by. Next hops are published under a sequence lock per next hop;
// each prefix is one 64-bit word of an open-addressed table, so a frame
// sees a prefix and a next hop as they were before a kit call or after it,
// never half written. Only the kit calls write (one at a time, under the
// kit's IPv4 lock).
#pragma once

#include <array>
#include <cstdint>

#include "switchkit_pathint.h"

constexpr uint32_t SK_NEXT_HOP_SLOTS = 8192;
constexpr uint32_t SK_ECMP_WIDTH = 8;
// What a prefix leads to when its next hop was deleted: the CPU, until the
// prefix is bound again.
constexpr uint16_t SK_NEXT_HOP_TRAP = 0;

// A route entry as the data path uses it.
struct skRouteEntryT {
    uint32_t command;  // SWITCHKIT_ROUTE_CMD_*
    uint32_t outLif;
    uint32_t mtu;
    std::array<uint8_t, 6> mac;
    bool ttlDecrement;
    uint32_t counterSet;
};

struct skNextHopViewT {
    uint32_t count;  // 0: no such next hop
    std::array<skRouteEntryT, SK_ECMP_WIDTH> entries;
};

// Publishes a next hop's route entries (count 0 removes it).
void skNextHopPublish(uint32_t id, const skNextHopViewT &view);
// A consistent view of a next hop; false when there is none.
bool skNextHopRead(uint32_t id, skNextHopViewT *view);
// The data path marks a next hop it routed by; the read takes the mark.
void skNextHopHit(uint32_t id);
bool skNextHopHitTake(uint32_t id);
// The hardware words of a next hop's first route entry (six words).
std::array<uint32_t, 6> skNextHopWords(uint32_t id);

// Writes (or re-binds) a prefix of virtual router 0 to a next hop;
// false when the table is full.
bool skPrefixWrite(uint32_t address, uint32_t length, uint16_t nextHop);
void skPrefixRemove(uint32_t address, uint32_t length);
// The longest prefix holding an address; false when none.
bool skPrefixLookup(uint32_t address, uint16_t *nextHop);

// The addresses of the router's IP interfaces (frames to them trap).
void skRouterAddressSet(uint32_t address, bool present);
bool skRouterAddress(uint32_t address);

// Which input LIFs route IPv4: a device port's LIF bound to virtual
// router 0, and whether that router is on.
void skPortRoutingSet(uint8_t device, uint8_t port, bool routing);
bool skPortRouting(uint8_t device, uint8_t port);
void skRouterEnable(bool enable);

// The router's own MAC address, as its routed MAC entries name it: the
// source of the copies the multicast routes send. False while none was set.
void skRouterMacSet(const skMacT &mac);
bool skRouterMac(uint8_t *mac);

// Forgets every table (a new board).
void skRouteTablesClear();

// The routing step of the pipeline: an IPv4 frame to a router MAC from a
// routing port. Routes it, traps it or drops it.
void skRouteFrame(skDeviceT &device, const skFrameT &frame);
