// The drop profile sets and each port's drop mode and set. The
// configuration writes them while the devices' data paths read them: each
// bandwidth class of a profile is one word, so a frame never sees half of
// a class's curve.
#include <array>
#include <atomic>

#include "switchkit_egress.h"
#include "switchkit_log.h"
#include "switchkit_path.h"
#include "switchkit_pathint.h"
#include "switchkit_red.h"
#include "switchkit_redint.h"

namespace {

constexpr uint32_t BANDWIDTH_CLASSES = 3;

using classWordsT = std::array<std::atomic<uint64_t>, BANDWIDTH_CLASSES>;
std::array<std::array<classWordsT, SWITCHKIT_EGRESS_QUEUES>, SWITCHKIT_DROP_PROFILE_SETS> profiles_f{};

// A port's mode in the low byte, its set in the next.
constexpr uint32_t MODE_SHIFT = 0;
constexpr uint32_t SET_SHIFT = 8;
std::array<std::array<std::atomic<uint16_t>, SWITCHKIT_MAX_PORTS>, SWITCHKIT_MAX_DEVICES> ports_f{};

constexpr uint16_t TAIL_DROP_ON_SET_0 = SWITCHKIT_DROP_MODE_TAIL << MODE_SHIFT | 0 << SET_SHIFT;

uint64_t classWord(const skRedCurveT &curve)
{
    return uint64_t{curve.startThreshold} | uint64_t{curve.stopThreshold} << 16 |
           uint64_t{curve.dropProbabilityFactor} << 32 | uint64_t{curve.averagingFactor} << 40;
}

skRedCurveT curveOf(uint64_t word)
{
    return {uint16_t(word), uint16_t(word >> 16), uint8_t(word >> 32), uint8_t(word >> 40)};
}

// The port's mode and set word; null for a port word the model has no port for.
std::atomic<uint16_t> *portSlot(uint32_t portWord)
{
    uint8_t port = 0;
    skDeviceT *device = skPortWord(portWord, &port);
    if (device == nullptr) {
        return nullptr;
    }
    return &ports_f[device->number][port];
}

// A kit call that changes the mode or the set of a port (the byte at
// shift): GT_BAD_PARAM for a port the model has not or a value not `valid`.
GT_STATUS portFieldCall(const char *name, uint32_t portWord, uint32_t value, bool valid, uint32_t shift)
{
    switchKitCallScope call(name, {portWord, value});
    if (call.faulted()) {
        return call.faultStatus();
    }
    std::atomic<uint16_t> *slot = portSlot(portWord);
    if (slot == nullptr || !valid) {
        return call.answer(GT_BAD_PARAM);
    }
    const uint16_t mask = uint16_t(0xFF << shift);
    uint16_t old = slot->load();
    while (!slot->compare_exchange_weak(old, uint16_t((old & ~mask) | value << shift))) {
    }
    return call.answer(GT_OK);
}

}  // namespace

GT_STATUS gtTxPortConfigTrafficClassDropProfileSet(uint32_t set, uint8_t queue, const kitDropProfileT &profile)
{
    switchKitCallScope call("gtTxPortConfigTrafficClassDropProfileSet", {set, queue},
                            SwitchKitRecordBytes(profile));
    if (call.faulted()) {
        return call.faultStatus();
    }
    if (set >= SWITCHKIT_DROP_PROFILE_SETS || queue >= SWITCHKIT_EGRESS_QUEUES) {
        return call.answer(GT_BAD_PARAM);
    }
    for (uint32_t c = 0; c < BANDWIDTH_CLASSES; c++) {
        profiles_f[set][queue][c].store(classWord({profile.startThreshold[c], profile.stopThreshold[c],
                                                   profile.dropProbabilityFactor[c], profile.averagingFactor}));
    }
    return call.answer(GT_OK);
}

GT_STATUS gtTxPortDropMode(uint32_t port, uint32_t mode)
{
    return portFieldCall("gtTxPortDropMode", port, mode,
                         mode == SWITCHKIT_DROP_MODE_RED || mode == SWITCHKIT_DROP_MODE_TAIL, MODE_SHIFT);
}

GT_STATUS gtTxPortBindPortToDropProfileSet(uint32_t port, uint32_t set)
{
    return portFieldCall("gtTxPortBindPortToDropProfileSet", port, set, set < SWITCHKIT_DROP_PROFILE_SETS, SET_SHIFT);
}

bool skRedPortCurve(uint8_t device, uint8_t port, uint8_t queue, uint8_t bandwidthClass, skRedCurveT *curve)
{
    if (device >= SWITCHKIT_MAX_DEVICES || port >= SWITCHKIT_MAX_PORTS || queue >= SWITCHKIT_EGRESS_QUEUES ||
        bandwidthClass < 1 || bandwidthClass > BANDWIDTH_CLASSES) {
        return false;
    }
    const uint16_t word = ports_f[device][port].load(std::memory_order_relaxed);
    if ((word >> MODE_SHIFT & 0xFF) != SWITCHKIT_DROP_MODE_RED) {
        return false;
    }
    *curve = curveOf(profiles_f[word >> SET_SHIFT & 0xFF][queue][bandwidthClass - 1].load(std::memory_order_relaxed));
    return true;
}

void skRedReset()
{
    for (auto &set : profiles_f) {
        for (auto &queue : set) {
            for (auto &word : queue) {
                word.store(0);
            }
        }
    }
    for (auto &device : ports_f) {
        for (auto &port : device) {
            port.store(TAIL_DROP_ON_SET_0);
        }
    }
    skRedAveragesReset();
}

GT_STATUS SwitchKitTestDropProfileGet(uint32_t set, uint8_t queue, kitDropProfileT *profile)
{
    if (set >= SWITCHKIT_DROP_PROFILE_SETS || queue >= SWITCHKIT_EGRESS_QUEUES || profile == nullptr) {
        return GT_BAD_PARAM;
    }
    for (uint32_t c = 0; c < BANDWIDTH_CLASSES; c++) {
        const skRedCurveT curve = curveOf(profiles_f[set][queue][c].load());
        profile->startThreshold[c] = curve.startThreshold;
        profile->stopThreshold[c] = curve.stopThreshold;
        profile->dropProbabilityFactor[c] = curve.dropProbabilityFactor;
        profile->averagingFactor = curve.averagingFactor;
    }
    return GT_OK;
}

GT_STATUS SwitchKitTestPortDropGet(uint32_t port, uint32_t *mode, uint32_t *set)
{
    const std::atomic<uint16_t> *slot = portSlot(port);
    if (slot == nullptr || mode == nullptr || set == nullptr) {
        return GT_BAD_PARAM;
    }
    const uint16_t word = slot->load();
    *mode = word >> MODE_SHIFT & 0xFF;
    *set = word >> SET_SHIFT & 0xFF;
    return GT_OK;
}

namespace {

// Ports start in tail drop before the first reset, too.
const bool started_f = (skRedReset(), true);

}  // namespace
