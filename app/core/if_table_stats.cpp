// The traffic statistics: every 4 seconds each live record's rates over the
// last 4 seconds, their peaks, smoothed averages and, for switch ports, the
// utilisation of the line.
#include <algorithm>
#include <array>
#include <limits>

#include "if_table.h"
#include "if_table_int.h"
#include "switch.h"
#include "utltimer.h"

namespace {

// 40 ticks of 100 ms.
constexpr uint32_t STATS_PERIOD_TICKS = 40;
constexpr uint32_t STATS_PERIOD_SECONDS = 4;
constexpr uint32_t BITS_PER_OCTET = 8;
constexpr uint32_t PERCENT = 100;
// switchPortGetDuplex's full duplex.
constexpr uint32_t DUPLEX_FULL = 2;

utlTimerT statsTimer_f{};

uint64_t hcValue_f(const ifCounter64T &counter)
{
    return uint64_t{counter.high} << 32 | counter.low;
}

// The owner keeps a 64-bit counter when any of its words is set.
bool hcKept_f(const ifCounter64T &counter)
{
    return counter.high != 0 || counter.low != 0;
}

// The samples of the four quantities: octets in and out, packets in and
// out, each from the 64-bit counters where the owner keeps them (wide) and
// from the 32-bit counters otherwise.
struct samplesT {
    uint64_t value[IF_RATE_COUNT];
    bool wide[IF_RATE_COUNT];
};

samplesT samplesTake_f(const ifRecordT *record)
{
    samplesT samples{};
    samples.wide[IF_RATE_IN_BITS] = hcKept_f(record->ifHCInOctets);
    samples.value[IF_RATE_IN_BITS] = samples.wide[IF_RATE_IN_BITS]
        ? hcValue_f(record->ifHCInOctets)
        : record->ifInOctets;
    samples.wide[IF_RATE_OUT_BITS] = hcKept_f(record->ifHCOutOctets);
    samples.value[IF_RATE_OUT_BITS] = samples.wide[IF_RATE_OUT_BITS]
        ? hcValue_f(record->ifHCOutOctets)
        : record->ifOutOctets;
    samples.wide[IF_RATE_IN_PACKETS] = hcKept_f(record->ifHCInUcastPkts) ||
        hcKept_f(record->ifHCInMulticastPkts) || hcKept_f(record->ifHCInBroadcastPkts);
    samples.value[IF_RATE_IN_PACKETS] = samples.wide[IF_RATE_IN_PACKETS]
        ? hcValue_f(record->ifHCInUcastPkts) + hcValue_f(record->ifHCInMulticastPkts) +
            hcValue_f(record->ifHCInBroadcastPkts)
        : uint32_t{record->ifInUcastPkts + record->ifInNUcastPkts};
    samples.wide[IF_RATE_OUT_PACKETS] = hcKept_f(record->ifHCOutUcastPkts) ||
        hcKept_f(record->ifHCOutMulticastPkts) || hcKept_f(record->ifHCOutBroadcastPkts);
    samples.value[IF_RATE_OUT_PACKETS] = samples.wide[IF_RATE_OUT_PACKETS]
        ? hcValue_f(record->ifHCOutUcastPkts) + hcValue_f(record->ifHCOutMulticastPkts) +
            hcValue_f(record->ifHCOutBroadcastPkts)
        : uint32_t{record->ifOutUcastPkts + record->ifOutNUcastPkts};
    return samples;
}

// The traffic since the last sample: a 32-bit counter's difference is taken
// modulo 2^32 (it wraps); a 64-bit counter does not wrap, so one that went
// back was cleared by its owner and counts nothing this time. The result is
// capped so that the bit arithmetic below stays within 64 bits.
uint64_t difference_f(uint64_t sample, bool wide, uint64_t last)
{
    constexpr uint64_t DIFFERENCE_MAX = uint64_t{1} << 56;
    if (!wide)
        return static_cast<uint32_t>(sample - last);
    return sample >= last ? std::min(sample - last, DIFFERENCE_MAX) : 0;
}

uint32_t saturate_f(uint64_t value)
{
    return static_cast<uint32_t>(std::min<uint64_t>(value, std::numeric_limits<uint32_t>::max()));
}

// A bit average follows its rate with gain 1/128: the 1/16 step works on
// rates shifted right by 3. The remainder carries what the shifts drop.
void bitAverage_f(uint32_t current, uint32_t *average, int32_t *remainder)
{
    const int64_t d = int64_t{current >> 3} - int64_t{*average >> 3} + (*remainder >> 3);
    *average = static_cast<uint32_t>(static_cast<int64_t>(*average) + ((d + 8) >> 4));
    const int64_t r = d % 16;
    int64_t next = r * 8 + ((current - *average) & 7u);
    if (r >= 8)
        next -= 16;
    if (r < -8)
        next += 16;
    *remainder = static_cast<int32_t>(next);
}

// A packet average follows its rate with gain 1/128, carrying a remainder.
void packetAverage_f(uint32_t current, uint32_t *average, int32_t *remainder)
{
    const int64_t d = int64_t{current} - int64_t{*average} + *remainder;
    *average = static_cast<uint32_t>(static_cast<int64_t>(*average) + ((d + 64) >> 7));
    int64_t r = d % 128;
    if (r >= 64)
        r -= 128;
    if (r < -64)
        r += 128;
    *remainder = static_cast<int32_t>(r);
}

void recordUpdate_f(ifRecordT *record)
{
    const samplesT samples = samplesTake_f(record);
    uint64_t differences[IF_RATE_COUNT];
    for (uint32_t i = 0; i < IF_RATE_COUNT; ++i) {
        differences[i] = difference_f(samples.value[i], samples.wide[i], record->lastSamples[i]);
        record->lastSamples[i] = samples.value[i];
    }
    // Octet differences become bits after the subtraction, in 64 bits.
    record->currentRates[IF_RATE_IN_BITS] = saturate_f(
        (differences[IF_RATE_IN_BITS] * BITS_PER_OCTET + 2) / STATS_PERIOD_SECONDS);
    record->currentRates[IF_RATE_OUT_BITS] = saturate_f(
        (differences[IF_RATE_OUT_BITS] * BITS_PER_OCTET + 2) / STATS_PERIOD_SECONDS);
    record->currentRates[IF_RATE_IN_PACKETS] =
        saturate_f((differences[IF_RATE_IN_PACKETS] + 2) / STATS_PERIOD_SECONDS);
    record->currentRates[IF_RATE_OUT_PACKETS] =
        saturate_f((differences[IF_RATE_OUT_PACKETS] + 2) / STATS_PERIOD_SECONDS);

    // A switch port's line rate is the speed the switch layer keeps in ifSpeed.
    absPortNumT port = 0;
    if (record->ifType == IF_TYPE_ISO88023 && switchPortFindByIfIndex(record->ifIndex, &port) != 0) {
        record->utilisation =
            ifUtilisationCompute(differences[IF_RATE_IN_BITS], differences[IF_RATE_OUT_BITS],
                                 ifLineRateOf(record), switchPortGetDuplex(port) == DUPLEX_FULL);
    }
    for (uint32_t i = 0; i < IF_RATE_COUNT; ++i)
        record->peakRates[i] = std::max(record->peakRates[i], record->currentRates[i]);
    record->peakUtilisation = std::max(record->peakUtilisation, record->utilisation);

    bitAverage_f(record->currentRates[IF_RATE_IN_BITS], &record->averageRates[IF_RATE_IN_BITS],
                 &record->remainders[IF_RATE_IN_BITS]);
    bitAverage_f(record->currentRates[IF_RATE_OUT_BITS], &record->averageRates[IF_RATE_OUT_BITS],
                 &record->remainders[IF_RATE_OUT_BITS]);
    packetAverage_f(record->currentRates[IF_RATE_IN_PACKETS],
                    &record->averageRates[IF_RATE_IN_PACKETS],
                    &record->remainders[IF_RATE_IN_PACKETS]);
    packetAverage_f(record->currentRates[IF_RATE_OUT_PACKETS],
                    &record->averageRates[IF_RATE_OUT_PACKETS],
                    &record->remainders[IF_RATE_OUT_PACKETS]);
}

// The eleven counters a reset takes a baseline of, in baseline order.
constexpr std::array<uint32_t ifRecordT::*, IF_BASELINE_COUNT> BASELINE_COUNTERS = {
    &ifRecordT::ifInOctets,    &ifRecordT::ifInUcastPkts,  &ifRecordT::ifInNUcastPkts,
    &ifRecordT::ifInDiscards,  &ifRecordT::ifInErrors,     &ifRecordT::ifInUnknownProtos,
    &ifRecordT::ifOutOctets,   &ifRecordT::ifOutUcastPkts, &ifRecordT::ifOutNUcastPkts,
    &ifRecordT::ifOutDiscards, &ifRecordT::ifOutErrors,
};

void statsTimerExpired_f(uintptr_t)
{
    ifStatsUpdate();
    utlTimerStart(&statsTimer_f);
}

}  // namespace

uint32_t ifUtilisationCompute(uint64_t inOctets, uint64_t outOctets, uint64_t lineRate,
                              bool fullDuplex)
{
    const uint64_t onePercent = lineRate / BITS_PER_OCTET / PERCENT;
    if (onePercent == 0)
        return 0;
    const uint64_t bytesPerSecond = (inOctets + outOctets + 2) / STATS_PERIOD_SECONDS;
    uint64_t utilisation = bytesPerSecond / onePercent;
    if (fullDuplex)
        utilisation = (utilisation + 1) / 2;
    return saturate_f(utilisation);
}

void ifStatsUpdate()
{
    for (uint32_t ifIndex = 1; ifIndex <= IF_INDEX_MAX; ++ifIndex) {
        if (ifTable[ifIndex] != nullptr)
            recordUpdate_f(ifTable[ifIndex]);
    }
}

void ifStatsTimerStart()
{
    // A second start (the table initialised again) restarts the running timer.
    if (statsTimer_f.tag == UTL_TIMER_TAG && utlTimerIsRunning(&statsTimer_f))
        utlTimerStop(&statsTimer_f);
    utlTimerInit(&statsTimer_f, UTL_TIMER_TICK_100MS, statsTimerExpired_f, 0);
    utlTimerTimeoutSet(&statsTimer_f, STATS_PERIOD_TICKS);
    utlTimerStart(&statsTimer_f);
}

void ifCountersReset(ifRecordT *record)
{
    for (uint32_t i = 0; i < IF_BASELINE_COUNT; ++i)
        record->baselines[i] = record->*BASELINE_COUNTERS[i];
    std::fill(std::begin(record->currentRates), std::end(record->currentRates), 0u);
    // The next rates start from the counters as they are now, so that the
    // reset leaves no spike of the whole running total behind.
    const samplesT samples = samplesTake_f(record);
    std::copy(std::begin(samples.value), std::end(samples.value), record->lastSamples);
    std::fill(std::begin(record->peakRates), std::end(record->peakRates), 0u);
    record->utilisation = 0;
    record->peakUtilisation = 0;
}

uint32_t ifCounterShown(const ifRecordT *record, uint32_t counter)
{
    if (counter >= IF_BASELINE_COUNT)
        return 0;
    return record->*BASELINE_COUNTERS[counter] - record->baselines[counter];
}
