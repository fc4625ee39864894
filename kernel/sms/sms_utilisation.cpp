// CPU and memory use: the processors' load sampled every 10 seconds into a
// ring of 30 samples, and the memory of the unit and its partitions.
#include "sms_server_int.h"

static constexpr uint64_t SMS_SAMPLE_PERIOD_MS = 10000;
static constexpr uint32_t SMS_SAMPLES_KEPT = 30;
static constexpr uint32_t SMS_SLOT_EMPTY = 0xFFFFFFFF;

struct smsHistoryT {
    uint32_t ring[SMS_SAMPLES_KEPT];
    uint32_t index;  // the next slot
    uint32_t count;  // samples since the last reset
    uint32_t sum;
    uint32_t maximum;
};

static smsHistoryT smsHistory_f;
static uint64_t smsLastBusy_f = 0;
static uint64_t smsLastTotal_f = 0;

static void smsHistoryReset_f()
{
    smsHistory_f = {};
    for (uint32_t &slot : smsHistory_f.ring)
        slot = SMS_SLOT_EMPTY;
}

static void smsSampleRecord_f(uint32_t sample)
{
    smsHistoryT &h = smsHistory_f;
    if (h.count < UINT32_MAX && h.sum <= UINT32_MAX - sample) {
        ++h.count;
        h.sum += sample;
    } else {
        // The totals would overflow: start them again from the ring.
        uint32_t sum = sample;
        for (uint32_t slot : h.ring)
            sum += slot != SMS_SLOT_EMPTY ? slot : 0;
        h.sum = sum;
        h.count = SMS_SAMPLES_KEPT + 1;
    }
    if (sample > h.maximum)
        h.maximum = sample;
    h.ring[h.index] = sample;
    h.index = (h.index + 1) % SMS_SAMPLES_KEPT;
}

// Average and maximum of the last n samples of the ring.
static void smsRecentGet_f(uint32_t n, uint32_t *average, uint32_t *maximum)
{
    const smsHistoryT &h = smsHistory_f;
    uint32_t sum = 0;
    uint32_t read = 0;
    *maximum = 0;
    uint32_t slot = h.index;
    while (read < n) {
        slot = (slot + SMS_SAMPLES_KEPT - 1) % SMS_SAMPLES_KEPT;
        if (h.ring[slot] == SMS_SLOT_EMPTY)
            break;
        sum += h.ring[slot];
        if (h.ring[slot] > *maximum)
            *maximum = h.ring[slot];
        ++read;
        if (slot == h.index)
            break;
    }
    *average = read != 0 ? sum / read : 0;
}

static void smsSample_f(svrHandleT timer, uintptr_t argument)
{
    uint64_t busy = 0;
    uint64_t total = 0;
    uint32_t processors = 0;
    if (!SmsHostCpuTimesRead(&busy, &total, &processors))
        return;
    const uint64_t busyDelta = busy - smsLastBusy_f;
    const uint64_t totalDelta = total - smsLastTotal_f;
    smsLastBusy_f = busy;
    smsLastTotal_f = total;
    smsSampleRecord_f(totalDelta != 0 ? static_cast<uint32_t>(busyDelta * 100 / totalDelta) : 0);
}

svrStatusT SmsUtilisationStart()
{
    smsHistoryReset_f();
    uint32_t processors = 0;
    SmsHostCpuTimesRead(&smsLastBusy_f, &smsLastTotal_f, &processors);
    svrHandleT timer = 0;
    svrStatusT status =
        smsSvrApiPt_g->timers.TimerCreate(SMS_SAMPLE_PERIOD_MS, TRUE, smsSample_f, 0, &timer);
    if (status == SVR_STATUS_SUCCESS)
        status = smsSvrApiPt_g->timers.TimerStart(timer);
    return status;
}

void SmsCpuUtilisationGetHandle(svrHandleT transaction, svrHandleT request)
{
    smsSvrApiPt_g->messages.MsgClose(request);
    const svrHandleT reply = SmsReplyCreate();
    const smsHistoryT &h = smsHistory_f;
    if (h.count == 0) {
        smsSvrApiPt_g->messages.MsgAddBoolean(reply, FALSE);
    } else {
        smsCpuUtilisationT record{};
        uint32_t unused = 0;
        record.maximumSinceStart = h.maximum;
        record.averageSinceStart = h.sum / h.count;
        smsRecentGet_f(SMS_SAMPLES_KEPT, &record.averageLast5Minutes, &record.maximumLast5Minutes);
        smsRecentGet_f(6, &record.averageLastMinute, &unused);
        smsRecentGet_f(1, &record.averageLast10Seconds, &unused);
        uint8_t image[SMS_CPU_RECORD_SIZE];
        SmsCpuUtilisationEncode(&record, image);
        smsSvrApiPt_g->messages.MsgAddBoolean(reply, TRUE);
        smsSvrApiPt_g->messages.MsgAddStructure(reply, image, sizeof image);
    }
    SmsReplySend(transaction, reply);
}

void SmsCpuUtilisationResetHandle(svrHandleT transaction, svrHandleT request)
{
    SmsRequestEnd(transaction, request);
    smsHistoryReset_f();
}

static uint32_t smsSaturate_f(uint64_t value)
{
    return value > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(value);
}

void SmsMemoryInfoGetHandle(svrHandleT transaction, svrHandleT request)
{
    smsSvrApiPt_g->messages.MsgClose(request);
    smsMemoryInfoT record{SmsHostMemoryTotalKbRead(), 0, 0};
    uint64_t inUse = 0;
    uint64_t size = 0;
    for (uint32_t i = 0; i < smsPartitionCount_g; ++i) {
        uint64_t partitionSize = 0;
        uint64_t partitionInUse = 0;
        if (SmsHostProcessMemoryRead(smsPartitions_g[i].addressSpaceId, &partitionSize,
                                     &partitionInUse)) {
            size += partitionSize;
            inUse += partitionInUse;
        }
    }
    record.partitionsInUse = smsSaturate_f(inUse);
    record.partitionsSize = smsSaturate_f(size);
    uint8_t image[SMS_MEMORY_RECORD_SIZE];
    SmsMemoryInfoEncode(&record, image);
    const svrHandleT reply = SmsReplyCreate();
    smsSvrApiPt_g->messages.MsgAddBoolean(reply, TRUE);
    smsSvrApiPt_g->messages.MsgAddStructure(reply, image, sizeof image);
    SmsReplySend(transaction, reply);
}
