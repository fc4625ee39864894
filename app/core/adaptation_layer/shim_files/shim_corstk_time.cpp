// Time synchronisation across the stack: every unit publishes its clock in
// a short-lived record; once every unit's record is present and the times
// differ by a second or more, every unit sets its clock from the time
// source's record. A clock set from outside the stack is published with
// externalTimeSet and adopted by every unit at once.
#include "shim_corstk_int.h"
#include "shim_rtc.h"
#include "stkint.h"
#include "sys.h"
#include "sysmod.h"
#include "utlsprint.h"

corStkStateT corStk_g{};

namespace {

constexpr uint32_t LOG_TEXT_MAX_f = 150;


uintptr_t arg_f(const void *pointer)
{
    return reinterpret_cast<uintptr_t>(pointer);
}

// The normal (second id 0) time-sync record of a host, decoded and checked:
// its data names the host that originated it and carries a valid time.
bool timeSyncOf_f(uint32_t host, corStkTimeSyncT *sync)
{
    const stkSdrT *record = stkApiSdrFind(COR_STK_TIME_SYNC_TYPE, host, 0, host);
    if (record == nullptr || record->header.age >= STK_SDR_MAX_AGE)
        return false;
    corStkTimeSyncT decoded{};
    if (corStkTimeSyncDecode({record->data, record->dataLength}, &decoded) != corStkDecodeT::OK ||
        decoded.hostId != host)
        return false;
    *sync = decoded;
    return true;
}

bool timeUsable_f(const corStkTimeSyncT &sync)
{
    return sync.time.kind != UTL_DATE_TIME_KIND_NONE;
}

// Lowest and highest time in seconds over the valid hosts' records; FALSE
// when a record has no valid time.
bool timeRange_f(uint32_t *low, uint32_t *high)
{
    bool any = false;
    for (uint32_t host = 1; host <= STK_HOST_MAX; ++host) {
        corStkTimeSyncT sync{};
        if (!stkApiIsHostValid(host) || !timeSyncOf_f(host, &sync))
            continue;
        if (!timeUsable_f(sync)) {
            stkUtilTrace(__func__, "thisTimeSyncSdrPt TIME_SOURCE_INVALID");
            return false;
        }
        const uint32_t seconds = utlDateTimeToSeconds(&sync.time);
        if (!any || seconds < *low)
            *low = seconds;
        if (!any || seconds > *high)
            *high = seconds;
        any = true;
    }
    return any;
}

void timeSyncLog_f(uint32_t low, uint32_t high)
{
    if (stkTraceFlags_g == 0)
        return;
    constexpr uint32_t EPOCH_1989_f = 599616000;  // seconds from 1970 to 1989
    utlDateTimeT lowTime{};
    utlDateTimeT highTime{};
    if (utlDateTimeFromEpoch(low + EPOCH_1989_f, &lowTime) == 0 ||
        utlDateTimeFromEpoch(high + EPOCH_1989_f, &highTime) == 0) {
        stkUtilError(__func__, "unixtimeToTimestore failed");
        return;
    }
    char text[LOG_TEXT_MAX_f + 1];
    utlSnprint(text, sizeof text, "Stacking time sync: lowTime: %T, highTime: %T", &lowTime, &highTime);
    stkUtilSubmitLogMessage(2, text);
}

bool isTimeSyncRequired_f()
{
    if (stkApiGetHostCount() <= 1) {
        stkUtilTrace(__func__, "synchronisation aborted - only one stack member");
        return false;
    }
    uint32_t low = 0;
    uint32_t high = 0;
    if (!timeRange_f(&low, &high)) {
        stkUtilTrace(__func__, "corStkGetLowestTime failed");
        return true;
    }
    if (low == high) {
        stkUtilTrace(__func__, "lowUnixTime == highUnixTime");
        return false;
    }
    stkUtilTrace(__func__, "time discrepancy seconds: %u", high - low);
    timeSyncLog_f(low, high);
    return high - low >= COR_STK_MAX_TIME_DISCREPANCY;
}

// The first usable record of a valid host other than `except`.
bool firstValidTimeSync_f(uint32_t except, corStkTimeSyncT *sync)
{
    for (uint32_t host = 1; host <= STK_HOST_MAX; ++host)
        if (host != except && stkApiIsHostValid(host) && timeSyncOf_f(host, sync) && timeUsable_f(*sync))
            return true;
    return false;
}

bool validTimeSource_f(corStkTimeSyncT *sync)
{
    const uint32_t source = corStkGetTimeSourceHost();
    if (source == 0) {
        stkUtilTrace(__func__, "TimeSyncSource not found");
        return firstValidTimeSync_f(0, sync);
    }
    if (timeSyncOf_f(source, sync) && timeUsable_f(*sync))
        return true;
    stkUtilTrace(__func__, "timeSyncSdrPt of time source host not found");
    return firstValidTimeSync_f(source, sync);
}

void clockSet_f(const utlDateTimeT &time)
{
    rtcDateTimeSetFromStack(&time, TRUE, TRUE);
}

// Every valid host has published: synchronise when the times differ.
void synchronise_f()
{
    stkUtilTrace(__func__, "All time sync SDRs seen");
    if (!isTimeSyncRequired_f()) {
        stkUtilTrace(__func__, "no time discrepancy found");
        return;
    }
    stkUtilTrace(__func__, "time discrepancy found");
    corStkTimeSyncT sync{};
    if (!validTimeSource_f(&sync)) {
        stkUtilError(__func__, "timeSourceHost not found - no time set");
        return;
    }
    stkUtilTrace(__func__, "setting stack time to %D %T from host %u", arg_f(&sync.time), arg_f(&sync.time), sync.hostId);
    clockSet_f(sync.time);
    stkUtilCounterIncrement(STK_CNT_TIME_SYNCS);
}

uint32_t hostsPublished_f()
{
    uint32_t count = 0;
    for (uint32_t host = 1; host <= STK_HOST_MAX; ++host) {
        corStkTimeSyncT sync{};
        if (stkApiIsHostValid(host) && timeSyncOf_f(host, &sync))
            ++count;
    }
    return count;
}

}  // namespace

bool corStkAddThisHostTimeSync(bool externalTimeSet)
{
    corStkTimeSyncT sync{};
    rtcDateTimeGet(&sync.time);
    sync.hostId = stkApiOwnHostId();
    sync.externalTimeSet = externalTimeSet ? 1 : 0;
    stkUtilTrace(__func__, "adding timeSyncSdr for host: %u time: %D %T", sync.hostId, arg_f(&sync.time),
            arg_f(&sync.time));
    uint32_t id1 = 0;
    if (!externalTimeSet) {
        corStkTimeSyncT existing{};
        if (timeSyncOf_f(sync.hostId, &existing)) {
            stkUtilTrace(__func__, "Timesync from host:%u already being processed", sync.hostId);
            return true;
        }
    } else {
        id1 = corStk_g.externalSetCounter;
    }
    uint8_t data[COR_STK_TIME_SYNC_SIZE];
    corStkTimeSyncEncode(sync, data);
    if (stkApiSdrAdd(COR_STK_TIME_SYNC_TYPE, sync.hostId, id1, nullptr, data, sizeof data, true) == nullptr) {
        stkUtilError(__func__, "timeSyncSdr add failed");
        return false;
    }
    if (externalTimeSet)
        ++corStk_g.externalSetCounter;
    return true;
}

void corStkAddTimeSync(stkSdrT *record)
{
    if (record == nullptr || record->magic != STK_MAGIC_SDR) {
        stkUtilError(__func__, "Ptr [%y] magic number is invalid", arg_f(record));
        return;
    }
    const uint32_t host = record->header.host;
    stkUtilTrace(__func__, "from host: %u", host);
    corStkTimeSyncT sync{};
    // A record that fails its checks, or whose data names another host than
    // the one that sent it, changes nothing.
    if (corStkTimeSyncDecode({record->data, record->dataLength}, &sync) != corStkDecodeT::OK ||
        sync.hostId != host || record->header.id0 != host) {
        stkUtilError(__func__, "Ptr [%y] magic number is invalid", arg_f(record));
        return;
    }
    if (sync.externalTimeSet != 0) {
        if (!timeUsable_f(sync)) {
            stkUtilError(__func__, "Ptr [%y] magic number is invalid", arg_f(record));
            return;
        }
        stkUtilTrace(__func__, "externalTimeSet - setting time from host:%u to %D %T", host, arg_f(&sync.time),
                arg_f(&sync.time));
        clockSet_f(sync.time);
        return;
    }
    corStkTimeSyncT mine{};
    if (!timeSyncOf_f(stkApiOwnHostId(), &mine) && !corStkAddThisHostTimeSync(false))
        stkUtilTrace(__func__, "corStkAddThisHostTimeSync failed");
    if (hostsPublished_f() != stkApiGetHostCount())
        return;
    synchronise_f();
}

void corStkTimeSet(uint32_t source)
{
    if (source != COR_STK_CLOCK_SET_FROM_OTHER_SOURCE) {
        stkUtilTrace(__func__, "COR_STK_CLOCK_SET_FROM_STACKING - no action");
        return;
    }
    if (!stkApiIsEnabled())
        return;
    stkUtilTrace(__func__, "COR_STK_CLOCK_SET_FROM_OTHER_SOURCE - set stack time");
    if (!corStkAddThisHostTimeSync(true))
        stkUtilTrace(__func__, "corStkAddThisHostTimeSync failed");
}
