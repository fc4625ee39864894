// Inside the switch-chip model: what the policy engine's calls
// (switchkit_pce.h, under the engine's lock) hand to its data path after
// every change, and what the data path answers a frame. The data path
// compiles each PCL of a published device into a lookup structure that
// does not test the PCEs one by one, and swaps the device's whole view in
// at once; a frame in flight keeps the view it started with.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "switchkit_pathint.h"
#include "switchkit_pce.h"

// An action as the data path applies it, its bindings resolved.
inline constexpr uint32_t SK_PCE_FORWARD = 0;
inline constexpr uint32_t SK_PCE_DROP = 1;
inline constexpr uint32_t SK_PCE_TRAP = 2;
struct skPceActionT {
    uint32_t command = SK_PCE_FORWARD;  // SK_PCE_*
    bool copyToAnalyzer = false;
    bool copyToCpu = false;
    uint32_t markCmd = KIT_ACTION_MARK_FROM_ACTION;  // KIT_ACTION_MARK_*: the flags below serve FROM_ACTION
    bool markUserPriority = false;
    bool markTrafficClass = false;
    bool markDscp = false;
    bool markDropPrecedence = false;
    uint8_t userPriority = 0;
    uint8_t trafficClass = 0;
    uint8_t dscp = 0;
    uint8_t dropPrecedence = 0;
    bool redirect = false;  // to outLif
    uint32_t outLif = 0;
    bool conditioned = false;  // handed to a device's traffic conditioner
    uint8_t trafficCondDevice = 0;
    uint32_t trafficCondId = 0;
};

// One valid PCE of a PCL, fields in ascending kit field id order.
struct skPceEntryT {
    uint32_t index;  // in the PCL
    uint32_t pktType;     // KIT_PCE_PKT_*
    uint32_t pktTypeSet;  // KIT_PCE_SUB_* for KIT_PCE_PKT_MULTI
    std::vector<pceFilterFieldT> fields;
    uint32_t actionId;
};

// A PCL as published: its valid PCEs in index order and its profile's
// default action per profile packet type (KIT_MAX_ACTIONS: none, the frame
// goes on as if no PCL matched it).
inline constexpr uint32_t SK_PCE_NO_ACTION = KIT_MAX_ACTIONS;
struct skPcePclT {
    uint32_t pclId;
    std::vector<skPceEntryT> entries;
    std::array<uint32_t, 4> defaultActionByType;  // by KIT_PCL_PROFILE_* (2 unused)
};

// A device's whole view: its PCLs, the PCL of each port's logical
// interface (an index into pcls, SK_PCE_NO_PCL for none: the port takes
// the default PCE action), the default PCE action, and every action by id.
inline constexpr uint32_t SK_PCE_NO_PCL = 0xFFFFFFFF;
struct skPceDeviceViewT {
    uint8_t device;
    std::vector<skPcePclT> pcls;
    std::array<uint32_t, SWITCHKIT_MAX_PORTS> portPcl;
    uint32_t defaultActionId;  // SK_PCE_NO_ACTION: none set
    std::vector<skPceActionT> actions;  // by action id, KIT_MAX_ACTIONS of them
    std::vector<bool> actionExists;
};

// Compiles and publishes the view of a device (called with the engine's
// lock held; the data path never takes it).
void skPcePublish(const skPceDeviceViewT &view);

// The action the policy engine gives a frame on a device: the PCL of its
// ingress port under the profile row of its packet type, the first PCE
// that matches, else the row's default action; a port bound to no PCL
// takes the default PCE action. False when no action applies. `frame` is
// the frame as received (with its tags).
bool skPceMatch(const skDeviceT &device, const uint8_t *frame, uint32_t length, const skFrameT &f,
                skPceActionT *action);

// Forgets every published view (a new board).
void skPceDataPathClear();
