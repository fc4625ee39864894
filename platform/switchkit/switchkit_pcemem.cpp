// The policy engine's state and each device's PCE search memory: the
// memory configuration of the board's device options, the first fit over
// the free runs, the status records and the defragmentation that moves a
// device's PCLs together.
#include <algorithm>

#include "switchkit_int.h"
#include "switchkit_log.h"
#include "switchkit_pcestate.h"

namespace {

constexpr uint32_t LIF_FLAG_BIT = 15;
constexpr uint32_t LIF_DEVICE_SHIFT = 8;
constexpr uint32_t LIF_DEVICE_MASK = 0x7F;
constexpr uint32_t LIF_PORT_MASK = 0xFF;

// The free runs of a device's search memory in place order: {first, length}.
std::vector<std::pair<uint32_t, uint32_t>> freeRuns(const skPceStateT &state, uint8_t device)
{
    std::vector<std::pair<uint32_t, uint32_t>> runs;
    const kitPclMemoryConfigT *memory = skPceMemoryOf(device);
    if (memory == nullptr)
        return runs;
    uint32_t next = 0;
    for (uint32_t id : skPcePclsByPlace(state, device)) {
        const skPcePclStateT &pcl = state.pcls.at(id);
        if (pcl.firstPce > next)
            runs.emplace_back(next, pcl.firstPce - next);
        next = pcl.firstPce + pcl.size;
    }
    const uint32_t total = memory->numBlocks * memory->blockSize;
    if (total > next)
        runs.emplace_back(next, total - next);
    return runs;
}

}  // namespace

skPceStateT &skPceState()
{
    static skPceStateT state;
    return state;
}

void skPceControlClear()
{
    skPceStateT &state = skPceState();
    std::lock_guard guard(state.lock);
    state.profiles.clear();
    state.pcls.clear();
    state.lifPcl.clear();
    state.actions.clear();
    state.defaultActionId = SK_PCE_NONE;
}

// A device given an empty policy memory has none.
const kitPclMemoryConfigT *skPceMemoryOf(uint8_t device)
{
    const kitDevStateT *record = device < SK_PCE_DEVICES ? kitDevState(device) : nullptr;
    if (record == nullptr)
        return nullptr;
    const kitPclMemoryConfigT &memory = record->options.pclMemory;
    return memory.numBlocks != 0 && memory.blockSize != 0 && memory.maxPcls != 0 ? &memory : nullptr;
}

const kitPclMemoryConfigT *SwitchKitPclMemoryConfig(uint8_t device)
{
    return skPceMemoryOf(device);
}

// The model keeps the flag 0 on every device.
bool SwitchKitPclDeviceFlag(uint8_t device, uint32_t *flag)
{
    if (flag == nullptr || skPceMemoryOf(device) == nullptr)
        return false;
    *flag = 0;
    return true;
}

bool skPceLifDevice(uint16_t logicalIf, uint8_t *device, uint8_t *port)
{
    const uint8_t number = uint8_t((logicalIf >> LIF_DEVICE_SHIFT) & LIF_DEVICE_MASK);
    const uint8_t portNumber = uint8_t(logicalIf & LIF_PORT_MASK);
    uint32_t flag = 0;
    const switchKitDeviceT *record = SwitchKitDeviceGet(number);
    if (!SwitchKitPclDeviceFlag(number, &flag) || record == nullptr || portNumber >= record->portCount ||
        ((logicalIf >> LIF_FLAG_BIT) & 1) != flag)
        return false;
    *device = number;
    *port = portNumber;
    return true;
}

std::vector<uint32_t> skPcePclsByPlace(const skPceStateT &state, uint8_t device)
{
    std::vector<uint32_t> ids;
    for (const auto &[id, pcl] : state.pcls)
        if (pcl.device == device)
            ids.push_back(id);
    std::sort(ids.begin(), ids.end(),
              [&](uint32_t a, uint32_t b) { return state.pcls.at(a).firstPce < state.pcls.at(b).firstPce; });
    return ids;
}

uint32_t skPceFreeRunFind(const skPceStateT &state, uint8_t device, uint32_t size)
{
    for (const auto &[first, length] : freeRuns(state, device))
        if (length >= size)
            return first;
    return SK_PCE_NONE;
}

uint32_t skPceMaxPcls()
{
    uint32_t total = 0;
    for (uint8_t device = 0; device < SK_PCE_DEVICES; device++)
        if (const kitPclMemoryConfigT *memory = skPceMemoryOf(device))
            total += memory->maxPcls;
    return total;
}

GT_STATUS gtPclGetGlobalStatus(kitPclGlobalStatusT *status)
{
    switchKitCallScope call("gtPclGetGlobalStatus", {});
    if (call.faulted())
        return call.faultStatus();
    if (status == nullptr)
        return call.answer(GT_BAD_PARAM);
    skPceStateT &state = skPceState();
    std::lock_guard guard(state.lock);
    uint32_t maxPces = 0;
    for (uint8_t device = 0; device < SK_PCE_DEVICES; device++)
        if (const kitPclMemoryConfigT *memory = skPceMemoryOf(device))
            maxPces += memory->numBlocks * memory->blockSize;
    uint32_t validPces = 0;
    for (const auto &[id, pcl] : state.pcls)
        validPces += uint32_t(std::count_if(pcl.pces.begin(), pcl.pces.end(), [](const auto &pce) { return pce.has_value(); }));
    status->words = {KIT_PCL_MAX_PROFILES,
                     maxPces,
                     skPceMaxPcls(),
                     uint32_t(state.pcls.size()),
                     validPces,
                     uint32_t(state.profiles.size())};
    return call.answer(GT_OK);
}

GT_STATUS gtPclGetSearchMemoryStatus(uint8_t device, kitPclSearchMemStatusT *status)
{
    switchKitCallScope call("gtPclGetSearchMemoryStatus", {device});
    if (call.faulted())
        return call.faultStatus();
    const kitPclMemoryConfigT *memory = skPceMemoryOf(device);
    if (status == nullptr || memory == nullptr)
        return call.answer(GT_BAD_PARAM);
    skPceStateT &state = skPceState();
    std::lock_guard guard(state.lock);
    uint32_t free = 0;
    uint32_t largest = 0;
    for (const auto &[first, length] : freeRuns(state, device)) {
        free += length;
        largest = std::max(largest, length);
    }
    const uint32_t total = memory->numBlocks * memory->blockSize;
    const uint32_t pcls = uint32_t(skPcePclsByPlace(state, device).size());
    status->words = {free, total - free, largest, free > largest ? 1u : 0u, pcls, 0};
    return call.answer(GT_OK);
}

GT_STATUS gtPclDefragDeviceSearchMemory(uint8_t device, uint32_t reserved1, uint32_t reserved2)
{
    switchKitCallScope call("gtPclDefragDeviceSearchMemory", {device, reserved1, reserved2});
    if (call.faulted())
        return call.faultStatus();
    if (skPceMemoryOf(device) == nullptr)
        return call.answer(GT_BAD_PARAM);
    skPceStateT &state = skPceState();
    std::lock_guard guard(state.lock);
    uint32_t next = 0;
    for (uint32_t id : skPcePclsByPlace(state, device)) {
        skPcePclStateT &pcl = state.pcls.at(id);
        pcl.firstPce = next;
        next += pcl.size;
    }
    skPcePublishDevice(state, device);
    return call.answer(GT_OK);
}
