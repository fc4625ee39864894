// RED's decision at enqueue: each queue's average length and each
// device's random source, both touched only by the device's data path
// (its thread, or the test's step).
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>

#include "switchkit_egress.h"
#include "switchkit_path.h"
#include "switchkit_pathint.h"
#include "switchkit_red.h"
#include "switchkit_redint.h"

namespace {

constexpr uint64_t DEFAULT_SEED = 0x5EED0F4ED;
constexpr double THRESHOLD_UNIT_BYTES = 256.0;
constexpr uint32_t MAX_PERCENT = 100;
constexpr uint64_t NS_PER_SAMPLE = 1000;

struct queueAverageT {
    double bytes = 0.0;
    uint64_t sampledAt = 0;  // samples (microseconds) of the device's clock
};

// A device's averages and random source on cache lines of their own.
struct alignas(64) deviceRedT {
    std::array<std::array<queueAverageT, SWITCHKIT_EGRESS_QUEUES>, SWITCHKIT_MAX_PORTS> queues{};
    uint64_t random = 0;
    uint32_t seededFor = 0;  // the seed generation it took its state from
};

std::array<deviceRedT, SWITCHKIT_MAX_DEVICES> devices_f{};
std::atomic<uint64_t> seed_f{DEFAULT_SEED};
// Moved on by every new seed; a device reseeds when it sees it move.
std::atomic<uint32_t> seedGeneration_f{1};

// ln(1 - 2^-factor): what one sample keeps of the old average.
const std::array<double, 256> logKeep_f = [] {
    std::array<double, 256> table{};
    for (size_t factor = 1; factor < table.size(); factor++) {
        table[factor] = std::log1p(-std::ldexp(1.0, -int(factor)));
    }
    return table;
}();

uint64_t splitMix(uint64_t *state)
{
    uint64_t z = (*state += 0x9E3779B97F4A7C15);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EB;
    return z ^ (z >> 31);
}

// A draw in [0, 1) from the device's generator.
double draw(deviceRedT &device, uint8_t number)
{
    const uint32_t generation = seedGeneration_f.load(std::memory_order_acquire);
    if (device.seededFor != generation) {
        uint64_t mix = seed_f.load(std::memory_order_relaxed) ^ (uint64_t{number} << 56);
        device.random = splitMix(&mix);
        device.seededFor = generation;
    }
    return double(splitMix(&device.random) >> 11) * 0x1.0p-53;
}

// The queue's average moved on to now, the queue holding `bytes`.
double averaged(queueAverageT &average, uint8_t factor, uint32_t bytes, uint64_t now)
{
    if (factor == 0) {
        average.bytes = bytes;
    } else if (now > average.sampledAt) {
        const double keep = std::exp(double(now - average.sampledAt) * logKeep_f[factor]);
        average.bytes = bytes + (average.bytes - bytes) * keep;
    }
    average.sampledAt = now;
    return average.bytes;
}

bool redDrops(deviceRedT &device, uint8_t number, const skRedCurveT &curve, double average)
{
    const double start = curve.startThreshold * THRESHOLD_UNIT_BYTES;
    const double stop = curve.stopThreshold * THRESHOLD_UNIT_BYTES;
    if (average < start) {
        return false;
    }
    if (stop <= start || average >= stop) {
        return true;
    }
    const double highest = std::min<uint32_t>(curve.dropProbabilityFactor, MAX_PERCENT) / double(MAX_PERCENT);
    const double probability = highest * (average - start) / (stop - start);
    return probability > 0.0 && draw(device, number) < probability;
}

}  // namespace

bool skRedAdmit(uint8_t device, uint8_t port, uint8_t queue, uint8_t bandwidthClass, uint32_t queueBytes)
{
    skRedCurveT curve{};
    if (!skRedPortCurve(device, port, queue, bandwidthClass, &curve)) {
        return true;
    }
    deviceRedT &red = devices_f[device];
    const double average =
        averaged(red.queues[port][queue], curve.averagingFactor, queueBytes, skClockNowNs() / NS_PER_SAMPLE);
    return !redDrops(red, device, curve, average);
}

void skRedAveragesReset()
{
    for (deviceRedT &device : devices_f) {
        for (auto &port : device.queues) {
            port.fill({});
        }
    }
    SwitchKitTestRedSeed(DEFAULT_SEED);
}

void SwitchKitTestRedSeed(uint64_t seed)
{
    seed_f.store(seed, std::memory_order_relaxed);
    seedGeneration_f.fetch_add(1, std::memory_order_release);
}
