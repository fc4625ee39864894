// SHOW PING POLL: the summary of every poll, or the details of one poll or
// of every poll, each optionally narrowed to one state.
#include "cmd.h"
#include "pingpollint.h"
#include "utllayout.h"
#include "utlprint.h"

namespace {

constexpr int32_t DETAIL_RULE_f = 80;
constexpr int32_t SUMMARY_RULE_f = 75;
constexpr uint32_t COUNTER_INDENT_f = 1;

bool passes_f(const pingPollT *record, uint32_t filter)
{
    const bool upClean = record->state == PING_POLL_UP && record->failCountCurrent == 0;
    const bool downClean = record->state == PING_POLL_DOWN && record->upCountCurrent == 0;
    switch (filter) {
    case PING_POLL_FILTER_UP:
        return upClean;
    case PING_POLL_FILTER_DOWN:
        return downClean;
    case PING_POLL_FILTER_CRITICAL:
        return record->state != PING_POLL_DISABLED && !upClean && !downClean;
    default:
        return true;
    }
}

void countersShow_f(uint32_t handle, const pingPollT *record)
{
    utlPrint(handle, " Counters:");
    printCounterCol1(handle, COUNTER_INDENT_f, nullptr, "upStateEntered", record->upStateEntered);
    printCounterCol2(handle, COUNTER_INDENT_f, nullptr, "downStateEntered", record->downStateEntered);
    printCounterCol1(handle, COUNTER_INDENT_f, nullptr, "pingsSent", record->pingsSent);
    printCounterCol2(handle, COUNTER_INDENT_f, nullptr, "pingsFailedUpstate", record->pingsFailedUpstate);
    printCounterCol1(handle, COUNTER_INDENT_f, nullptr, "pingsFailedDownstate", record->pingsFailedDownstate);
    printCounterCol1(handle, COUNTER_INDENT_f, nullptr, "upCountCurrent", record->upCountCurrent);
    printCounterCol2(handle, COUNTER_INDENT_f, nullptr, "failCountCurrent", record->failCountCurrent);
    utlPrint(handle, "\r\n");
}

void showOne_f(uint32_t handle, const pingPollT *record, uint32_t counters)
{
    const pingPollSettingsT &s = record->settings;
    char source[PING_POLL_ADDRESS_TEXT];
    pingPollSourceText(source, &s);
    utlPrint(handle, "Poll %u:\r\n", record->poll);
    utlPrint(handle, "  Destination IP address .............. ");
    pingPollAddressPrint(handle, &s);
    utlPrint(handle, "\r\n");
    utlPrint(handle, "  Description ......................... %s\r\n", s.description);
    utlPrint(handle, "  State ............................... %s\r\n", pingPollStateText(record));
    utlPrint(handle, "  Poll enabled ........................ %s\r\n",
             record->state != PING_POLL_DISABLED ? "Yes" : "No");
    utlPrint(handle, "  Normal interval (seconds) ........... %u\r\n", s.normalInterval);
    utlPrint(handle, "  Critical interval (seconds) ......... %u\r\n", s.criticalInterval);
    utlPrint(handle, "  Samplesize .......................... %u\r\n", s.sampleSize);
    utlPrint(handle, "  Failcount ........................... %u\r\n", s.failCount);
    utlPrint(handle, "  Upcount ............................. %u\r\n", s.upCount);
    utlPrint(handle, "  Timeout (seconds) ................... %u\r\n", s.timeout);
    utlPrint(handle, "  Source IP address ................... %s\r\n", source);
    utlPrint(handle, "  Length (bytes) ...................... %u\r\n", s.length);
    utlPrint(handle, "\r\n");
    if (counters != 0)
        countersShow_f(handle, record);
}

void detailShow_f(uint32_t handle, uint32_t poll, uint32_t counters, uint32_t filter)
{
    utlPrint(handle, "\r\nPing Polling Information\r\n%r\r\n", '-', DETAIL_RULE_f);
    if (poll != 0) {
        showOne_f(handle, pingPollGet(poll), counters);
    } else {
        for (uint32_t n = 1; n <= PING_POLL_MAX; ++n) {
            const pingPollT *record = pingPollGet(n);
            if (record == nullptr || !passes_f(record, filter))
                continue;
            if (cmdOutputPace(handle) == 0)
                return;
            showOne_f(handle, record, counters);
        }
    }
    utlPrint(handle, "%r\r\n", '-', DETAIL_RULE_f);
}

void summaryShow_f(uint32_t handle, uint32_t filter)
{
    utlPrint(handle,
             "\r\nPing Status\r\n%r\r\nID   State                    Destination\r\n"
             "      upCountCurrent   Upcount   failCountCurrent   Failcount/Sample Size\r\n%r\r\n",
             '-', SUMMARY_RULE_f, '-', SUMMARY_RULE_f);
    for (uint32_t n = 1; n <= PING_POLL_MAX; ++n) {
        const pingPollT *record = pingPollGet(n);
        if (record == nullptr || !passes_f(record, filter))
            continue;
        if (cmdOutputPace(handle) == 0)
            return;
        utlPrint(handle, "%U  %w            ", n, -3, pingPollStateText(record), 13);
        pingPollAddressPrint(handle, &record->settings);
        utlPrint(handle, "\r\n      %U       %U       %U         %u/%u\r\n", record->upCountCurrent, -10,
                 record->settings.upCount, -3, record->failCountCurrent, -10, record->settings.failCount,
                 record->settings.sampleSize);
    }
    utlPrint(handle, "%r\r\n", '-', SUMMARY_RULE_f);
}

}  // namespace

const char *pingPollStateText(const pingPollT *record)
{
    switch (record->state) {
    case PING_POLL_UP:
        return record->failCountCurrent == 0 ? "Up" : "Critical Up";
    case PING_POLL_DOWN:
        return record->upCountCurrent == 0 ? "Down" : "Critical Down";
    default:
        return "-";
    }
}

void pingPollShow(uint32_t handle, uint32_t poll, uint32_t full, uint32_t counters, uint32_t stateFilter)
{
    if (poll != 0 || full != 0)
        detailShow_f(handle, poll, counters, stateFilter);
    else
        summaryShow_f(handle, stateFilter);
}
