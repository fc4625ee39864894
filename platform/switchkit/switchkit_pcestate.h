// Inside the policy engine's control side: the state its calls keep
// (profiles, PCLs with their PCEs in each device's search memory, the
// bindings of logical interfaces, actions, the default PCE action), the
// one lock that guards it, and the helpers its files share. Every call
// takes the lock, changes the state and publishes the view of each device
// the change touches (switchkit_pceint.h) before it lets go.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

#include "switchkit_log.h"
#include "switchkit_pce.h"

inline constexpr uint32_t SK_PCE_NONE = 0xFFFFFFFF;
// The model's devices the engine serves (the data path's devices).
inline constexpr uint32_t SK_PCE_DEVICES = 32;

// One row of a profile: its packet type and the kit fields it selects.
struct skPceProfileRowT {
    uint32_t pktType;  // KIT_PCL_PROFILE_*
    std::bitset<KIT_PCL_FIELD_IDS> fields;
};

struct skPceProfileT {
    std::vector<skPceProfileRowT> rows;
    std::array<uint32_t, 4> defaultAction;  // by KIT_PCL_PROFILE_*; SK_PCE_NONE unset
    std::set<uint16_t> lifs;                // logical interfaces bound to the profile
};

struct skPceEntryStateT {
    uint32_t pktType;
    uint32_t pktTypeSet;
    std::vector<pceFilterFieldT> fields;
    uint32_t actionId;
};

struct skPcePclStateT {
    uint8_t device;
    uint32_t profileId;
    uint32_t size;
    uint32_t firstPce;  // its place in the device's search memory
    std::vector<std::optional<skPceEntryStateT>> pces;
    std::set<uint16_t> lifs;  // logical interfaces bound to the PCL
};

struct skPceActionStateT {
    kitActionRequestT request;
    uint32_t trafficCondBound;
    uint8_t trafficCondDevice;
    uint32_t trafficCondId;
    uint32_t redirectCmd;
    uint32_t outLifIndex;
};

struct skPceStateT {
    std::mutex lock;
    std::map<uint32_t, skPceProfileT> profiles;
    std::map<uint32_t, skPcePclStateT> pcls;
    std::map<uint16_t, uint32_t> lifPcl;  // logical interface -> PCL id
    std::map<uint32_t, skPceActionStateT> actions;
    uint32_t defaultActionId = SK_PCE_NONE;
};

skPceStateT &skPceState();

// Runs a call's `body` (state, PCL) on its PCL under the engine's lock and
// answers its status; GT_NOT_FOUND when the kit has no such PCL.
template <typename F>
GT_STATUS skPceOnPcl(switchKitCallScope &call, uint32_t pclId, F body)
{
    skPceStateT &state = skPceState();
    std::lock_guard guard(state.lock);
    auto found = state.pcls.find(pclId);
    if (found == state.pcls.end())
        return call.answer(GT_NOT_FOUND);
    return call.answer(body(state, found->second));
}

// Forgets every profile, PCL, binding and action (a new board).
void skPceControlClear();

// The device of a logical interface when it names a port of a created
// device with that device's flag; false otherwise.
bool skPceLifDevice(uint16_t logicalIf, uint8_t *device, uint8_t *port);
// The search memory of a created device of the engine; null otherwise.
const kitPclMemoryConfigT *skPceMemoryOf(uint8_t device);
// The device's PCL ids by search-memory place, lowest first.
std::vector<uint32_t> skPcePclsByPlace(const skPceStateT &state, uint8_t device);
// The first place of a free run of `size` PCEs (first fit); SK_PCE_NONE
// when no run is long enough.
uint32_t skPceFreeRunFind(const skPceStateT &state, uint8_t device, uint32_t size);
// The sum of every created device's maximum number of PCLs: the kit's
// PCL ids lie below it.
uint32_t skPceMaxPcls();

// Publishes the view of one device, or of every created device (actions,
// profiles and the default action are the system's).
void skPcePublishDevice(const skPceStateT &state, uint8_t device);
void skPcePublishAll(const skPceStateT &state);

// Action words in the two layouts of the device tables (words 0 and 1),
// and the output logical interface an outLif index stands for there.
std::array<uint32_t, 2> skPceActionLayoutA(const skPceActionStateT &action);
std::array<uint32_t, 2> skPceActionLayoutB(const skPceActionStateT &action);
uint32_t skPceHwOutLif(uint32_t outLifIndex);

// The bytes a kit field takes in a PCE's key (the user-defined fields as
// defined, 1 for a field of no width).
uint32_t skPceFieldWidth(uint32_t fieldType);

// Reads a word of a device's policy tables at an address (switchkit_reg.cpp
// asks before its own store); false for an address outside them.
bool SwitchKitPceTableRead(uint8_t device, uint32_t address, uint32_t *word);
