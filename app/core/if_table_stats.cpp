// The traffic statistics: every 4 seconds each live record's rates over the
// last 4 seconds, their peaks, smoothed averages and, for switch ports, the
// utilisation of the line.
#include <algorithm>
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
// out. The 64-bit counters are taken where the owner keeps them; only their
// low words are sampled, since a 4-second difference is taken modulo 2^32
// either way.
void samplesTake_f(const ifRecordT *record, uint32_t samples[IF_RATE_COUNT])
{
    samples[IF_RATE_IN_BITS] = hcKept_f(record->ifHCInOctets)
        ? static_cast<uint32_t>(hcValue_f(record->ifHCInOctets))
        : record->ifInOctets;
    samples[IF_RATE_OUT_BITS] = hcKept_f(record->ifHCOutOctets)
        ? static_cast<uint32_t>(hcValue_f(record->ifHCOutOctets))
        : record->ifOutOctets;
    const bool hcIn = hcKept_f(record->ifHCInUcastPkts) || hcKept_f(record->ifHCInMulticastPkts) ||
        hcKept_f(record->ifHCInBroadcastPkts);
    const bool hcOut = hcKept_f(record->ifHCOutUcastPkts) ||
        hcKept_f(record->ifHCOutMulticastPkts) || hcKept_f(record->ifHCOutBroadcastPkts);
    samples[IF_RATE_IN_PACKETS] = hcIn
        ? static_cast<uint32_t>(hcValue_f(record->ifHCInUcastPkts) +
                                hcValue_f(record->ifHCInMulticastPkts) +
                                hcValue_f(record->ifHCInBroadcastPkts))
        : record->ifInUcastPkts + record->ifInNUcastPkts;
    samples[IF_RATE_OUT_PACKETS] = hcOut
        ? static_cast<uint32_t>(hcValue_f(record->ifHCOutUcastPkts) +
                                hcValue_f(record->ifHCOutMulticastPkts) +
                                hcValue_f(record->ifHCOutBroadcastPkts))
        : record->ifOutUcastPkts + record->ifOutNUcastPkts;
}

uint32_t saturate_f(uint64_t value)
{
    return static_cast<uint32_t>(std::min<uint64_t>(value, std::numeric_limits<uint32_t>::max()));
}

// A bit average follows its rate with gain 1/16, carrying a remainder.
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
    uint32_t samples[IF_RATE_COUNT];
    samplesTake_f(record, samples);
    uint32_t differences[IF_RATE_COUNT];
    for (uint32_t i = 0; i < IF_RATE_COUNT; ++i) {
        differences[i] = samples[i] - record->lastSamples[i];
        record->lastSamples[i] = samples[i];
    }
    // Octet differences become bits after the subtraction, in 64 bits.
    record->currentRates[IF_RATE_IN_BITS] = saturate_f(
        (uint64_t{differences[IF_RATE_IN_BITS]} * BITS_PER_OCTET + 2) / STATS_PERIOD_SECONDS);
    record->currentRates[IF_RATE_OUT_BITS] = saturate_f(
        (uint64_t{differences[IF_RATE_OUT_BITS]} * BITS_PER_OCTET + 2) / STATS_PERIOD_SECONDS);
    record->currentRates[IF_RATE_IN_PACKETS] = static_cast<uint32_t>(
        (uint64_t{differences[IF_RATE_IN_PACKETS]} + 2) / STATS_PERIOD_SECONDS);
    record->currentRates[IF_RATE_OUT_PACKETS] = static_cast<uint32_t>(
        (uint64_t{differences[IF_RATE_OUT_PACKETS]} + 2) / STATS_PERIOD_SECONDS);

    // No duplex query exists in the switch layer yet: a port counts as half duplex.
    if (record->ifType == IF_TYPE_ISO88023 && switchPortFindByIfIndex(record->ifIndex)) {
        record->utilisation = ifUtilisationCompute(
            differences[IF_RATE_IN_BITS], differences[IF_RATE_OUT_BITS], record->ifSpeed, false);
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
void countersRead_f(const ifRecordT *record, uint32_t counters[IF_BASELINE_COUNT])
{
    const uint32_t values[IF_BASELINE_COUNT] = {
        record->ifInOctets,    record->ifInUcastPkts,  record->ifInNUcastPkts,
        record->ifInDiscards,  record->ifInErrors,     record->ifInUnknownProtos,
        record->ifOutOctets,   record->ifOutUcastPkts, record->ifOutNUcastPkts,
        record->ifOutDiscards, record->ifOutErrors,
    };
    std::copy(std::begin(values), std::end(values), counters);
}

void statsTimerExpired_f(uintptr_t)
{
    ifStatsUpdate();
    utlTimerStart(&statsTimer_f);
}

}  // namespace

uint32_t ifUtilisationCompute(uint64_t inOctets, uint64_t outOctets, uint32_t ifSpeed,
                              bool fullDuplex)
{
    const uint64_t onePercent = ifSpeed / BITS_PER_OCTET / PERCENT;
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
    uint32_t counters[IF_BASELINE_COUNT];
    countersRead_f(record, counters);
    std::copy(std::begin(counters), std::end(counters), record->baselines);
    std::fill(std::begin(record->currentRates), std::end(record->currentRates), 0u);
    // The next rates start from the counters as they are now, so that the
    // reset leaves no spike of the whole running total behind.
    samplesTake_f(record, record->lastSamples);
    std::fill(std::begin(record->peakRates), std::end(record->peakRates), 0u);
    record->utilisation = 0;
    record->peakUtilisation = 0;
}

uint32_t ifCounterShown(const ifRecordT *record, uint32_t counter)
{
    uint32_t values[IF_BASELINE_COUNT];
    countersRead_f(record, values);
    return counter < IF_BASELINE_COUNT ? values[counter] - record->baselines[counter] : 0;
}
