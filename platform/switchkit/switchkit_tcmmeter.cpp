// The meter of a frame in the data path: the conditioner's two token
// buckets refilled for the time since its last frame, the frame's colour
// (single-rate with committed and excess bucket, or two-rate with
// committed and peak bucket; colour-blind or taking the frame's drop
// precedence as its colour), its count, and what becomes of it.
//
// Tokens are counted per clock tick and scaled by the data unit: a bucket
// gains one data unit per interval × tick multiplier clock ticks, so it
// gains `du` tokens a tick, a byte costs interval × tick multiplier tokens
// and a bucket holds limit × tick multiplier × du of them.
//
// A frame conforms to a bucket that holds tokens and takes its bytes from
// it, leaving it at most one frame in debt: a flow faster than the rate
// then passes at the rate, whatever the frame's size against the bucket's
// (a bucket of one frame loses no tokens at its limit), and a bucket of
// no tokens passes nothing.
#include <algorithm>

#include "switchkit_device.h"
#include "switchkit_tcmint.h"
#include "switchkit_tcmstate.h"

namespace {

constexpr uint32_t GREEN = 0;
constexpr uint32_t YELLOW = 1;
constexpr uint32_t RED = 2;

struct bucketsT {
    uint64_t du;
    uint64_t tick;
    std::array<int64_t, 2> capacity;
    std::array<int64_t, 2> interval;
};

bucketsT bucketsOf(const skTcFieldsT &f)
{
    bucketsT b{};
    b.du = f.duMode ? 64 : 1;
    b.tick = f.tickMode ? 8 : 1;
    b.capacity = {int64_t{f.limit0} * int64_t(b.tick * b.du), int64_t{f.limit1} * int64_t(b.tick * b.du)};
    b.interval = {f.interval0, f.twoRate ? f.interval1 : f.interval0};
    return b;
}

// Adds what the time since the last frame brought; a single-rate meter's
// committed bucket spills into its excess bucket.
void refill(skTcEntryT &entry, const skTcFieldsT &f, const bucketsT &b, uint64_t tick)
{
    if (!entry.started) {
        entry.started = true;
        entry.tokens = b.capacity;
        entry.lastTick = tick;
        return;
    }
    const uint64_t elapsed = tick > entry.lastTick ? tick - entry.lastTick : 0;
    entry.lastTick = std::max(entry.lastTick, tick);
    // Enough to fill both buckets from their deepest debt (a frame of at
    // most 64 KB) caps the gain, so no product overflows.
    const int64_t most = 2 * (std::max(b.capacity[0], b.capacity[1]) + int64_t{65536} * b.interval[0] * int64_t(b.tick) +
                              int64_t{65536} * b.interval[1] * int64_t(b.tick));
    const int64_t gain = elapsed >= uint64_t(most) ? most : int64_t(elapsed * b.du);
    if (f.twoRate) {
        for (size_t i = 0; i < 2; i++)
            entry.tokens[i] = std::min(b.capacity[i], entry.tokens[i] + gain);
        return;
    }
    const int64_t room = std::max<int64_t>(0, b.capacity[0] - entry.tokens[0]);
    const int64_t spill = gain > room ? gain - room : 0;
    entry.tokens[0] = std::min(b.capacity[0], entry.tokens[0] + gain);
    entry.tokens[1] = std::min(b.capacity[1], entry.tokens[1] + spill);
}

uint32_t colourOf(skTcEntryT &entry, const skTcFieldsT &f, const bucketsT &b, uint32_t bytes, uint32_t incoming)
{
    const int64_t cost0 = int64_t{bytes} * b.interval[0] * int64_t(b.tick);
    const int64_t cost1 = int64_t{bytes} * b.interval[1] * int64_t(b.tick);
    const uint32_t in = f.colorAware ? std::min(incoming, RED) : GREEN;
    if (f.twoRate) {
        if (in == RED || entry.tokens[1] <= 0)
            return RED;
        entry.tokens[1] -= cost1;
        if (in == YELLOW || entry.tokens[0] <= 0)
            return YELLOW;
        entry.tokens[0] -= cost0;
        return GREEN;
    }
    if (in == GREEN && entry.tokens[0] > 0) {
        entry.tokens[0] -= cost0;
        return GREEN;
    }
    if (in != RED && entry.tokens[1] > 0) {
        entry.tokens[1] -= cost1;
        return YELLOW;
    }
    return RED;
}

void flowCount(skTcEntryT &entry, uint8_t device, uint32_t bytes)
{
    const uint32_t unit = skTcCountUnit(device, entry.conf);
    entry.flowUnits += bytes / unit;
    entry.flowPackets = (entry.flowPackets + 1) & 0x0FFFFFFF;
}

}  // namespace

bool skTcMeterFrame(uint8_t device, uint32_t trafficCondId, uint32_t bytes, const skCosT &cos, uint64_t nowNs,
                    skTcVerdictT *verdict)
{
    skTcTableT *table = skTcTable(device);
    const switchKitDeviceT *record = SwitchKitDeviceGet(device);
    if (table == nullptr || record == nullptr || verdict == nullptr)
        return false;
    const uint64_t clock = record->coreClock != 0 ? record->coreClock : SK_TC_CLOCK_MHZ;
    bool alarm = false;
    {
        std::lock_guard guard(table->lock);
        skTcEntryT *entry = skTcEntry(*table, trafficCondId);
        if (!table->policing || entry == nullptr || !entry->inUse)
            return false;
        const skTcFieldsT f = skTcFieldsDecode(entry->conf);
        *verdict = {1, false, false, false, false};
        if (f.doCounting)
            flowCount(*entry, device, bytes);
        if (f.doMetering) {
            const bucketsT b = bucketsOf(f);
            refill(*entry, f, b, nowNs * clock / 1000);
            const uint32_t colour = colourOf(*entry, f, b, bytes, cos.dropPrecedence);
            alarm = skTcCount(device, *table, trafficCondId, colour, bytes);
            *verdict = {static_cast<uint8_t>(colour + 1), colour == RED && f.dropRed, f.remark[0], f.remark[1],
                        f.remark[2]};
        }
    }
    if (alarm)
        skTcMeterCauseRaise(device);
    return true;
}
