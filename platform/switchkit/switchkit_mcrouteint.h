// Inside the switch-chip model: virtual router 0's (source, group) routes
// as the data path reads them, each slot under its sequence lock, with its
// RPF check and its downstream interfaces resolved to a VID and a VIDX.
#pragma once

#include <array>
#include <cstdint>

#include "switchkit_pathint.h"

constexpr uint32_t SK_MC_ROUTES = 1024;
constexpr uint32_t SK_MC_DOWNSTREAM = 16;

// The unregistered-multicast command (2 bits): what a miss does.
constexpr uint32_t SK_UNREG_MC_FLOOD = 0;
constexpr uint32_t SK_UNREG_MC_CPU = 1;
constexpr uint32_t SK_UNREG_MC_DROP = 2;
constexpr uint32_t SK_UNREG_MC_FLOOD_CPU = 3;

struct skMcDownstreamT {
    uint16_t vid;
    uint16_t vidx;
    uint8_t ttlThreshold;
    bool excludeSourceVlan;
};

struct skMcRouteT {
    uint32_t group;
    uint32_t source;
    bool rpfCheck;
    uint16_t rpfVid;
    uint32_t count;
    std::array<skMcDownstreamT, SK_MC_DOWNSTREAM> downstream;
};

// Publishes a route (replacing the one with its key), or removes it.
void skMcRoutePublish(const skMcRouteT &route);
void skMcRouteRemove(uint32_t group, uint32_t source);
void skMcRoutesClear();
// The route of (source, group); false when none.
bool skMcRouteFind(uint32_t group, uint32_t source, skMcRouteT *route);

// The multicast routing switch of the data path's ports and the
// unregistered-multicast command of its devices.
void skMcRoutingPortSet(uint8_t device, uint8_t port, bool routing);
bool skMcRoutingPort(uint8_t device, uint8_t port);
void skUnregMcCommandSet(uint8_t device, uint32_t command);
uint32_t skUnregMcCommand(uint8_t device);

// The steps of the pipeline for an IPv4 multicast frame from a port that
// routes multicast. The route step comes before the bridge's address
// lookup: a frame whose (source, group) has a route goes where the route
// says (true: routed, dropped or trapped), whatever layer-2 group entry
// its MAC address has; false when there is no route. The miss step, for a
// frame of no route whose MAC address has no layer-2 entry, follows the
// unregistered-multicast command: true when it dropped or trapped the
// frame, false when it is to be bridged as any group address (the CPU
// copy already sent when the command says so).
bool skMcRouteFrame(skDeviceT &device, const skFrameT &frame);
bool skMcMissFrame(skDeviceT &device, const skFrameT &frame);
