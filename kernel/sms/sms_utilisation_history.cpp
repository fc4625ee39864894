// The history of CPU samples: a ring of the last 30 with the totals since
// the last reset, and the listing the last sample came from.
#include <cstring>

#include "sms_utilisation_int.h"

void SmsHistoryReset(smsHistoryT *history)
{
    *history = {};
    for (uint32_t &slot : history->ring)
        slot = SMS_SAMPLE_SLOT_EMPTY;
}

void SmsHistorySampleRecord(smsHistoryT *history, uint32_t sample)
{
    if (history->count < UINT32_MAX && history->sum <= UINT32_MAX - sample) {
        ++history->count;
        history->sum += sample;
    } else {
        // The totals would overflow: they start again from the ring.
        uint32_t sum = sample;
        for (uint32_t slot : history->ring)
            sum += slot != SMS_SAMPLE_SLOT_EMPTY ? slot : 0;
        history->sum = sum;
        history->count = SMS_SAMPLES_KEPT + 1;
    }
    if (sample > history->maximum)
        history->maximum = sample;
    history->ring[history->index] = sample;
    history->index = (history->index + 1) % SMS_SAMPLES_KEPT;
}

// Average and maximum of the last n samples: backwards from the slot before
// the index, up to an empty slot, n slots, or the index again.
static void smsRecentGet_f(const smsHistoryT *history, uint32_t n, uint32_t *average,
                           uint32_t *maximum)
{
    uint32_t sum = 0;
    uint32_t read = 0;
    *maximum = 0;
    uint32_t slot = history->index;
    while (read < n) {
        slot = (slot + SMS_SAMPLES_KEPT - 1) % SMS_SAMPLES_KEPT;
        const uint32_t sample = history->ring[slot];
        if (sample == SMS_SAMPLE_SLOT_EMPTY)
            break;
        sum += sample;
        if (sample > *maximum)
            *maximum = sample;
        ++read;
        if (slot == history->index)
            break;
    }
    *average = read != 0 ? sum / read : 0;
}

BOOL SmsHistoryUtilisationGet(const smsHistoryT *history, smsCpuUtilisationT *record)
{
    if (history->count == 0)
        return FALSE;
    uint32_t unused = 0;
    record->maximumSinceStart = history->maximum;
    record->averageSinceStart = history->sum / history->count;
    smsRecentGet_f(history, SMS_SAMPLES_KEPT, &record->averageLast5Minutes,
                   &record->maximumLast5Minutes);
    smsRecentGet_f(history, SMS_SAMPLES_MINUTE, &record->averageLastMinute, &unused);
    smsRecentGet_f(history, SMS_SAMPLES_LAST, &record->averageLast10Seconds, &unused);
    return TRUE;
}

void SmsMonitorClear(smsMonitorT *monitor)
{
    monitor->firstSample = TRUE;
    monitor->snapshotTaken = FALSE;
    monitor->snapshotLength = 0;
    monitor->snapshot[0] = '\0';
    SmsHistoryReset(&monitor->history);
}

void SmsMonitorListingTake(smsMonitorT *monitor, const char *text, size_t length)
{
    if (length >= sizeof monitor->snapshot)
        length = sizeof monitor->snapshot - 1;
    std::memcpy(monitor->snapshot, text, length);
    monitor->snapshot[length] = '\0';
    monitor->snapshotLength = length;
    monitor->snapshotTaken = TRUE;
    if (monitor->firstSample) {
        monitor->firstSample = FALSE;
        return;
    }
    SmsHistorySampleRecord(&monitor->history, SmsListingUtilisation(text, length));
}
