// BGP's process scheduler: a fixed table of named processes in priority
// order, run slice after slice within the main loop's row budget, paced so
// that the next run waits the metric times the last one's duration (at
// most 0.1 s).
#include <algorithm>
#include <cstring>

#include "bgpint.h"
#include "mono.h"
#include "mono_app_main.h"
#include "sys.h"
#include "utlprint.h"

uint32_t bgpProcessRunnable_g = 0;
bgpSchedulerT bgpScheduler_g{};

namespace {

constexpr uint32_t DEFAULT_METRIC_f = 3;
constexpr uint32_t MAXIMUM_WAIT_f = 100000;
constexpr uint32_t MICROSECONDS_f = 1000000;
constexpr uint32_t METRIC_MAX_f = 10;
constexpr uint32_t NUMBER_WIDTH_f = 10;
constexpr const char *ASSERT_FILE_f = "bgpprocess";
constexpr uint32_t ASSERT_LINE_f = 445;

// The request whose walk is under way: each request's walk starts afresh
// (runAgain 0) and goes on with runAgain 1 until it is done.
const bgpDeleteAllReqT *deleteAllInProgress_f = nullptr;

uint32_t deleteAllFromPeer_f(uint32_t)
{
    if (bgpDeleteAllQueue_g.next == &bgpDeleteAllQueue_g)
        return 0;
    auto *request = reinterpret_cast<bgpDeleteAllReqT *>(bgpDeleteAllQueue_g.next);
    const uint32_t again = request == deleteAllInProgress_f ? 1 : 0;
    deleteAllInProgress_f = request;
    if (bgpRibDeleteAllRoutes(request->peerIndex, again) == 0) {
        deleteAllInProgress_f = nullptr;
        utlQueueRemove(&request->link);
        utlFreeListPut(&bgpDeleteAllFree_g, request);
    }
    bgpProcessSchedule(BGP_PROC_ROUTE_SELECTION);
    return 1;
}

uint32_t updateMessage_f(uint32_t)
{
    if (bgpUpdateQueue_g.next == &bgpUpdateQueue_g)
        return 0;
    utlQueueT *first = bgpUpdateQueue_g.next;
    utlQueueRemove(first);
    bgpUpdateMsgProcess(reinterpret_cast<bgpRxMsgT *>(first));
    return bgpUpdateQueue_g.next != &bgpUpdateQueue_g ? 1 : 0;
}

}  // namespace

bgpProcessT bgpProcessTable_g[BGP_PROCESS_COUNT + 1] = {
    {0, "DELETE_ALL_FROM_PEER", deleteAllFromPeer_f, BGP_PROC_DELETE_ALL_FROM_PEER, 1},
    {0, "IMPORTS_RECHECK", bgpImportListRecheck, BGP_PROC_IMPORTS_RECHECK, 0},
    {0, "IMPORT_RECHECK_FLAGALL", bgpImportRecheckFlagAll, BGP_PROC_IMPORT_RECHECK_FLAGALL, 0},
    {0, "NEXT_HOPS_RECHECK", bgpRibNextHopListRecheck, BGP_PROC_NEXT_HOPS_RECHECK, 0},
    {0, "ROUTE_SELECTION", bgpRibRouteSelect, BGP_PROC_ROUTE_SELECTION, 2},
    {0, "RIB_IN_WITHDRAWN", bgpUpdtWithdraw, BGP_PROC_RIB_IN_WITHDRAWN, 3},
    {0, "RIB_IN_REACHABLES", bgpUpdtAddNewPrefix, BGP_PROC_RIB_IN_REACHABLES, 4},
    {0, "UDPATE_MESSAGE", updateMessage_f, BGP_PROC_UPDATE_MESSAGE, 0},
    {0, "UDPATE_IPG_TABLES", bgpRibAddNextToIpg, BGP_PROC_UPDATE_IPG_TABLES, 0},
    {0, "SEND_WITHDRAWN", bgpRibWithdrawnSendAll, BGP_PROC_SEND_WITHDRAWN, 0},
    {0, "FLAG_REACHABLES", bgpRibUpdateFlagAll, BGP_PROC_FLAG_REACHABLES, 0},
    {0, "FLAG_UNSYNCED_PEERS", bgpRibUpdateFlagUnsynced, BGP_PROC_FLAG_UNSYNCED_PEERS, 0},
    {0, "SEND_REACHABLES", bgpRibUpdateSendToPeers, BGP_PROC_SEND_REACHABLES, 0},
    {0, nullptr, nullptr, 0, 0},
};

namespace {

bgpProcessStatsT stats_f[BGP_PROCESS_COUNT]{};

void workClear_f(uint32_t bit) { bgpWork_g = bgpWork_g & ~bit; }

int32_t rowByKey_f(uint32_t key)
{
    for (int32_t row = 0; bgpProcessTable_g[row].bit != 0; ++row) {
        if (bgpProcessTable_g[row].continuationKey == key)
            return row;
    }
    return -1;
}

int32_t rowByFlags_f(uint32_t flags)
{
    for (int32_t row = 0; bgpProcessTable_g[row].bit != 0; ++row) {
        if ((flags & (1u << bgpProcessTable_g[row].bit)) != 0)
            return row;
    }
    return -1;
}

void run_f(int32_t row)
{
    bgpProcessT &process = bgpProcessTable_g[row];
    process.lastResult = process.function(process.lastResult);
    if (process.lastResult != 0) {
        bgpScheduler_g.currentKey = process.continuationKey;
        return;
    }
    bgpScheduler_g.currentKey = 0;
    bgpProcessDone(process.bit);
}

void impossible_f()
{
    utlPrint(UTL_PRINT_HANDLE_CONSOLE, "idleFlag %x runFlag %x", static_cast<uint32_t>(bgpWork_g), 8u,
             bgpProcessRunnable_g, 8u);
    monoAppAssertFail(MONO_APP_ASSERT_FATAL, ASSERT_FILE_f, ASSERT_LINE_f);
}

// One slice: the process holding the continuation key, else the first
// flagged one in table order.
void runNext_f()
{
    int32_t row = -1;
    if (bgpScheduler_g.currentKey != 0) {
        row = rowByKey_f(bgpScheduler_g.currentKey);
        if (row >= 0)
            ++stats_f[row].continues;
    } else {
        if (bgpProcessRunnable_g == 0) {
            workClear_f(BGP_WORK_PROCESS);
            bgpScheduler_g.lastRow = -1;
            return;
        }
        row = rowByFlags_f(bgpProcessRunnable_g);
        if (row >= 0)
            ++stats_f[row].starts;
    }
    if (row < 0) {
        impossible_f();
        return;
    }
    run_f(row);
    bgpScheduler_g.lastRow = row;
}

void timeAdd_f(uint32_t microseconds)
{
    if (bgpScheduler_g.lastRow < 0)
        return;
    bgpProcessStatsT &row = stats_f[bgpScheduler_g.lastRow];
    const uint64_t total = static_cast<uint64_t>(row.microseconds) + microseconds;
    row.seconds += static_cast<uint32_t>(total / MICROSECONDS_f);
    row.microseconds = static_cast<uint32_t>(total % MICROSECONDS_f);
}

// The row of the process with the bit, or -1.
int32_t rowOfBit_f(uint32_t bit)
{
    for (int32_t row = 0; bgpProcessTable_g[row].bit != 0; ++row) {
        if (bgpProcessTable_g[row].bit == bit)
            return row;
    }
    return -1;
}

const char *rowName_f(int32_t row) { return row >= 0 ? bgpProcessTable_g[row].name : nullptr; }

// At least one slice, then more while a process has work and the pass's
// row budget lasts; with `timed` each slice's time goes to its row. A
// back-off that starts in a slice (the pool ran short) stops the run there.
void runSlices_f(uint32_t passStartUs, bool timed)
{
    do {
        const uint32_t start = timed ? sysMicrosecondsGet() : 0;
        runNext_f();
        if (timed)
            timeAdd_f(sysMicrosecondsGet() - start);
    } while (bgpProcessRunnable_g != 0 && bgpGlobal_g.backOffState != BGP_BACKOFF_BACKED_OFF &&
             !monoAppRowBudgetSpent(passStartUs));
}

}  // namespace

void bgpProcessInit()
{
    deleteAllInProgress_f = nullptr;
    bgpScheduler_g.sliceWait = 0;
    bgpScheduler_g.lastSliceEnd = sysMicrosecondsGet();
    bgpScheduler_g.metric = DEFAULT_METRIC_f;
    bgpScheduler_g.maximumWait = MAXIMUM_WAIT_f;
    bgpScheduler_g.skippedCalls = 0;
    bgpProcessRunnable_g = 0;
    bgpScheduler_g.currentKey = 0;
    bgpScheduler_g.lastRow = -1;
    uint32_t longest = 0;
    for (bgpProcessT *process = bgpProcessTable_g; process->bit != 0; ++process) {
        process->lastResult = 0;
        longest = std::max(longest, static_cast<uint32_t>(std::strlen(process->name)));
    }
    bgpScheduler_g.nameWidth = longest + 2;
    std::memset(stats_f, 0, sizeof stats_f);
    bgpProcessBackOffInit();
}

uint32_t bgpProcessSchedule(uint32_t process)
{
    // A bit of no process would leave a run flag that no slice can serve:
    // the scheduler would find it impossible and stop the unit.
    if (rowOfBit_f(process) < 0)
        return 0;
    bgpProcessRunnable_g |= 1u << process;
    bgpWork_g = bgpWork_g | BGP_WORK_PROCESS;
    return 1;
}

void bgpProcessDone(uint32_t process)
{
    if (rowOfBit_f(process) < 0)
        return;
    bgpProcessRunnable_g &= ~(1u << process);
    if (bgpProcessRunnable_g == 0)
        workClear_f(BGP_WORK_PROCESS);
}

void bgpProcessService(uint32_t passStartUs)
{
    // Backed off, BGP takes no more of the pool than the messages it holds:
    // no slice runs until the back-off ends.
    if (bgpGlobal_g.backOffState == BGP_BACKOFF_BACKED_OFF)
        return;
    if (bgpScheduler_g.metric == 0) {
        runSlices_f(passStartUs, false);
        return;
    }
    ++bgpScheduler_g.skippedCalls;
    const uint32_t now = sysMicrosecondsGet();
    if (now - bgpScheduler_g.lastSliceEnd < bgpScheduler_g.sliceWait)
        return;
    runSlices_f(passStartUs, true);
    const uint32_t end = sysMicrosecondsGet();
    const uint32_t took = end - now;
    const uint64_t wait = static_cast<uint64_t>(bgpScheduler_g.metric) * took;
    bgpScheduler_g.sliceWait = static_cast<uint32_t>(std::min<uint64_t>(wait, bgpScheduler_g.maximumWait));
    bgpScheduler_g.lastSliceEnd = end;
    bgpScheduler_g.skippedCalls = 0;
}

void bgpProcessMetricSet(uint32_t metric) { bgpScheduler_g.metric = metric; }

uint32_t bgpProcessesSet(uint32_t factor)
{
    if (factor > METRIC_MAX_f)
        return 0;
    bgpProcessMetricSet(factor);
    return 1;
}

void bgpProcessConfigWrite(utlPrintHandleT out)
{
    if (bgpScheduler_g.metric != DEFAULT_METRIC_f)
        utlPrint(out, "set bgp proc=%u\r\n", bgpScheduler_g.metric);
}

uint32_t bgpProcessStartsGet(uint32_t process)
{
    const bgpProcessStatsT *stats = bgpProcessStatsGet(process);
    return stats != nullptr ? stats->starts : 0;
}

const bgpProcessStatsT *bgpProcessStatsGet(uint32_t process)
{
    const int32_t row = rowOfBit_f(process);
    return row >= 0 ? &stats_f[row] : nullptr;
}

void bgpProcessShow(utlPrintHandleT out)
{
    const char *last = rowName_f(bgpScheduler_g.lastRow);
    utlPrint(out, "Last run process: ");
    utlPrint(out, last != nullptr ? "%s\r\n" : "N/A\r\n", last);
    const char *current = bgpScheduler_g.currentKey != 0 ? rowName_f(rowByKey_f(bgpScheduler_g.currentKey)) : nullptr;
    utlPrint(out, "Current running process: ");
    utlPrint(out, current != nullptr ? "%s\r\n" : "none\r\n", current);
    utlPrint(out, "Current waiting processes:\r\n");
    for (const bgpProcessT *process = bgpProcessTable_g; process->bit != 0; ++process) {
        if ((bgpProcessRunnable_g & (1u << process->bit)) != 0)
            utlPrint(out, "       %s\r\n", process->name);
    }
    utlPrint(out, "\r\nProcess back-off metric: %u\r\n", bgpScheduler_g.metric);
    const uint32_t width = bgpScheduler_g.nameWidth;
    utlPrint(out, "\r\nProcess Stats:\r\n");
    utlPrint(out, " Process%r     Start   Continue       Time\r\n", ' ', width - 7);
    utlPrint(out, "%r----------------------------------\r\n", '-', width);
    for (int32_t row = 0; bgpProcessTable_g[row].bit != 0; ++row) {
        const char *name = bgpProcessTable_g[row].name;
        utlPrint(out, "%s%r %U %U %U\r\n", name, ' ', width - static_cast<uint32_t>(std::strlen(name)),
                 stats_f[row].starts, NUMBER_WIDTH_f, stats_f[row].continues, NUMBER_WIDTH_f, stats_f[row].seconds,
                 NUMBER_WIDTH_f);
    }
}
