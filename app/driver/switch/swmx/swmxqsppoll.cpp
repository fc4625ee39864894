// Storm protection polling: once a window the conditioner's byte count is
// read, its growth since the last poll becomes a sample, the recent samples
// are averaged over about a second and the average, in bits, is compared
// with the bits the rate allows in a window; above it the action is applied
// to every port sharing the record's QoS settings and polling stops until
// the action ends. Counts, samples and the average are 64-bit, so a fast
// port over a long window neither wraps nor loses bytes.
#include "swmxqosint.h"
#include "swmxqspint.h"
#include "swmxtrfc.h"

namespace {

constexpr uint32_t POLLS_PER_SLOT = 100;  // windows in 100 s that one sample slot stands for
constexpr uint64_t BITS_PER_BYTE = 8;

// The slots in use: one for windows of 991 ms and more (100 or fewer
// windows in 100 s), else one per started second's worth of windows.
uint32_t slotsInUse_f(const swmxQspConfigT *record)
{
    if (record->pollsPer100s <= POLLS_PER_SLOT)
        return 1;
    const uint32_t slots = (record->pollsPer100s + POLLS_PER_SLOT - 1) / POLLS_PER_SLOT;
    return slots < SWMX_QSP_SAMPLES ? slots : SWMX_QSP_SAMPLES;
}

void sampleStore_f(swmxQspConfigT *record, uint64_t delta)
{
    if (slotsInUse_f(record) == 1) {
        record->samples[0] = delta;
        return;
    }
    record->samples[record->sampleIndex] = delta;
    if (++record->sampleIndex >= slotsInUse_f(record))
        record->sampleIndex = 0;
}

// A counter below the last reading was cleared (the counters reset): it
// starts a new baseline rather than count the whole 64-bit range as data.
bool baselineTaken_f(swmxQspConfigT *record, uint64_t count)
{
    if (record->lastCount != 0 && count >= record->lastCount)
        return false;
    if (record->lastCount != 0)
        swmxQspTrace(SWMX_QSP_TAG_POLL_DATA, "QSP: counter went back from %s to %s, new baseline\r\n",
                     swmxQspCountText(record->lastCount).text(), swmxQspCountText(count).text());
    record->lastCount = count;
    utlTimerStart(&record->pollTimer);
    return true;
}

void limitExceeded_f(swmxQspConfigT *record, uint64_t average)
{
    swmxQspTrace(SWMX_QSP_TAG_LIMIT, "QSP: Rate exeeded, %s > %s\r\n", swmxQspCountText(average).text(),
                 swmxQspCountText(record->rateLimit).text());
    if (swmxQspActionHandler(record) < 0) {
        swmxQosError(1, "swmxQspStormProtectionPoll: (%u)\r\n  Failed to handle action\r\n", __LINE__);
        return;
    }
    if (swmxQspRestoreConfigured(record))
        utlTimerStart(&record->disabledPortTimer);
}

}  // namespace

void swmxQspStormProtectionPoll(uintptr_t argument)
{
    auto *record = reinterpret_cast<swmxQspConfigT *>(argument);
    if (record == nullptr) {
        swmxQosError(1, "swmxQspStormProtectionPoll: (%u)\r\n  Invalid storm protection info\r\n", __LINE__);
        return;
    }
    swmxQspTrace(SWMX_QSP_TAG_POLL, "QSP: Polling time=%TC, trafCond=%u, port=%P\r\n", record->trafCondId,
                 switchPortGetDisplayNum(record->port));
    swmxTrfCondCountersT counters{1, 0, 0, 0, 0, 0};
    if (const int32_t result = swmxTrfCondCountersGet(record->mxDynPt, record->trafCondId, &counters); result < 0) {
        swmxQosError(static_cast<uint32_t>(-result),
                     "swmxQspStormProtectionPoll: (%u)\r\n  Failed to get counters for traffic conditioner %u\r\n",
                     __LINE__, record->trafCondId);
        return;
    }
    const uint64_t count = counters.aggregate;
    if (baselineTaken_f(record, count))
        return;
    const uint64_t delta = count - record->lastCount;
    swmxQspTrace(SWMX_QSP_TAG_POLL_DATA, "QSP: counted data=%sB\r\n", swmxQspCountText(delta).text());
    record->lastCount = count;
    sampleStore_f(record, delta);
    const uint64_t average = swmxQspAverageGet(record);
    if (average <= record->rateLimit) {
        utlTimerStart(&record->pollTimer);
        return;
    }
    limitExceeded_f(record, average);
}

// The mean of the slots in use, whole bytes, in bits.
uint64_t swmxQspAverageGet(const swmxQspConfigT *record)
{
    const uint32_t slots = slotsInUse_f(record);
    uint64_t sum = 0;
    for (uint32_t slot = 0; slot < slots; ++slot)
        sum += record->samples[slot];
    return sum / slots * BITS_PER_BYTE;
}

void swmxQspSamplesClear(swmxQspConfigT *record)
{
    record->lastCount = 0;
    record->sampleIndex = 0;
    record->samples.fill(0);
}

void swmxQspPollRestart(swmxQspConfigT *record)
{
    swmxQspSamplesClear(record);
    utlTimerStart(&record->pollTimer);
}

int32_t swmxQspActionHandler(swmxQspConfigT *record)
{
    utlTimerStop(&record->pollTimer);
    switchPortMapT ports{};
    uint32_t shared = 0;
    if (const int32_t result = swmxQspSharedPortsGet(record->port, &ports, &shared); result < 0) {
        swmxQosError(static_cast<uint32_t>(-result),
                     "swmxQspActionHandler: (%u)\r\n  Failed to get aggregate for port %P\r\n", __LINE__,
                     switchPortGetDisplayNum(record->port));
        return SWMX_QOS_CONFLICT;
    }
    switchPortMapSubtract(&record->releasedPortMap, &ports);
    bool failed = false;
    for (absPortNumT port = SWITCH_PORT_START; switchPortMapGetNextPort(&ports, &port) == 0;) {
        if (const int32_t result = swmxQspActionSet(record, port); result < 0) {
            swmxQosError(static_cast<uint32_t>(-result),
                         "swmxQspActionHandler: (%u)\r\n  Failed to apply action to port %P\r\n", __LINE__,
                         switchPortGetDisplayNum(port));
            failed = true;
        }
    }
    return failed ? SWMX_QOS_CONFLICT : SWMX_QOS_DONE;
}
