// The decision on each exception of the unit: a recoverable framework trap
// lets its process partition continue; every other exception reboots the
// unit. Either way the faulting threads are dumped into the core-dump
// region, which survives the reboot, and logged with a core file once the
// file system can be used (before the reboot when it can, else by the
// start-up report of the next boot).
#include "board_scratch.h"
#include "kernel_syscall.h"
#include "tms_exception_int.h"
#include "tms_server_int.h"
#include "utl_trap.h"

static constexpr char utlSourceName_f[] = "tms_exception_handle";

namespace {

constexpr char partitionRecoverable_f[] =
    "\r\n ERROR: Process partition %s generated a recoverable exception\r\n";
constexpr char partitionContinuing_f[] = " Info:  Continuing process partition %s\r\n";
constexpr char partitionFatal_f[] = "\r\n ERROR: Process partition %s generated an EXCEPTION\r\n";
constexpr char systemFatal_f[] = "\r\n ERROR: System exception - rebooting the switch\r\n";
constexpr char systemRecoverable_f[] = "\r\n ERROR: System recoverable exception - Continuing\r\n";
constexpr char notRecorded_f[] = " Info:  Exception information could not be recorded\r\n";
constexpr char rebootedSystemException_f[] =
    "\r\n Unit was rebooted because of system exception\r\n";
constexpr char rebootedWatchdog_f[] =
    "\r\n Unit was rebooted because of hardware watchdog timeout\r\n";

constexpr uint32_t fullThreadMode_f = 2;
constexpr uint32_t rebootWaitMicroseconds_f = 1000 * 1000;

// One exception as the handler works on it.
struct exceptionT {
    const osExceptionReportT *report;
    uint32_t exceptionClass;
    uint32_t type;
    BOOL recoverable;
    tmsAddressSpaceViewT addressSpace;
    char threadName[TMS_COMPONENT_NAME_SIZE];
};

tmsExceptionStateT &state() { return *TmsExceptionStateGet(); }

void exceptionDescribe(const osExceptionReportT *report, exceptionT *exception)
{
    exception->report = report;
    TmsExceptionClassify(report->code, &exception->exceptionClass, &exception->type);
    exception->recoverable = exception->exceptionClass == TMS_CLASS_RECOVERABLE_TRAP;
    tmsAddressSpaceViewT &view = exception->addressSpace;
    if (!TmsServerAddressSpaceView(report->addressSpaceId, &view)) {
        TmsServerTextCopy(view.name, report->addressSpaceName);
        view.inSystemImage = FALSE;
        view.rangeStart = view.rangeEnd = 0;
    }
    // A process that ended is reported on its main thread: it stands for
    // the registered threads, and the log names the first of them.
    const tmsDumpThreadT *named = nullptr;
    for (const tmsDumpThreadT &thread : view.threads)
        if (thread.taskUniqueId == report->taskUniqueId)
            named = &thread;
    if (named == nullptr && report->reportKind == OS_EXCEPTION_REPORT_ENDED &&
        !view.threads.empty())
        named = &view.threads.front();
    TmsServerTextCopy(exception->threadName,
                      named != nullptr && named->name[0] != '\0' ? named->name : report->taskName);
}

// Before the start-up report the region may still hold the previous boot's
// exception (or the watchdog restart), which a recoverable one must not
// overwrite.
BOOL regionMayBeWritten(const exceptionT &exception)
{
    if (state().reportRun || !exception.recoverable)
        return TRUE;
    tmsRegionHeaderT header{};
    TmsRegionHeaderGet(&header);
    const uint32_t cause = TmsRestartCauseGet();
    return (cause == TMS_CAUSE_SYSTEM_EXCEPTION && header.dumpSize != 0) ||
                   cause == TMS_CAUSE_HW_WATCHDOG
               ? FALSE
               : TRUE;
}

void dumpWrite(const exceptionT &exception)
{
    const std::span<uint8_t> region = TmsRegionGet();
    if (region.size() < TMS_REGION_HEADER_SIZE)
        return;
    const tmsAddressSpaceViewT &view = exception.addressSpace;
    tmsDumpRequestT request{exception.report, exception.exceptionClass, exception.type, {}, 0, 0};
    if (state().threadMode == fullThreadMode_f)
        request.otherThreads = view.threads;
    if (state().memoryMode == TMS_DUMP_MEMORY_RANGE) {
        request.rangeStart = view.rangeStart;
        request.rangeEnd = view.rangeEnd;
    }
    tmsRegionHeaderT header{};
    header.dumpSize = TmsCoreDumpBuild(&request, region.subspan(TMS_REGION_HEADER_SIZE));
    header.exceptionClass = exception.exceptionClass;
    header.type = exception.type;
    TmsServerTextCopy(header.threadName, exception.threadName);
    TmsServerTextCopy(header.addressSpaceName, view.name);
    SystemScratchAreaRebootReasonSet(TMS_REASON_EXCEPTION_DUMPED);
    TmsRegionHeaderSet(&header);
}

void sessionOpen(charSessionT *session)
{
    if (state().reportRun)
        CharSessionOpenConsole(session);
    else
        CharSessionOpenStartup(session);
}

// Asks the kernel for the reboot; TRUE when it took the request (the
// unit is going down), FALSE when it refused it.
BOOL rebootRequest(charSessionT *session)
{
    CharSessionFlush(session);
    osErrorT status = Success;
    return OsSystemCall(SYSTEM_CALL_REBOOT, &status, nullptr, 0, nullptr) == Success &&
                   status == Success
               ? TRUE
               : FALSE;
}

}  // namespace

BOOL TmsSystemImageHaltThreads()
{
    BOOL halted = TRUE;
    for (const tmsThreadRefT &thread :
         TmsServerSystemImageThreadsGet(OsAddressSpaceUniqueIdGet()))
        if (OsTaskHalt(thread.addressSpaceId, thread.taskUniqueId) != Success)
            halted = FALSE;
    return halted;
}

namespace {

// The handling itself; *rebooting when the kernel took the reboot request.
BOOL exceptionDecide(const osExceptionReportT *report, BOOL *rebooting)
{
    const std::lock_guard<std::recursive_mutex> guard(state().lock);
    exceptionT exception{};
    exceptionDescribe(report, &exception);
    const BOOL recoverable = exception.recoverable;
    const BOOL systemImage = exception.addressSpace.inSystemImage;
    const BOOL writable = regionMayBeWritten(exception);

    // The monitor holds the scratch area lock from its start until the
    // start-up report; an exception in between uses that hold.
    BOOL lockTaken = state().startupLockHeld;
    BOOL lockTakenHere = FALSE;
    BOOL halted = FALSE;
    if (systemImage && !recoverable) {
        // A thread that could not be halted does not hold the dump back:
        // the unit reboots either way.
        TmsSystemImageHaltThreads();
        halted = TRUE;
    } else if (!systemImage && !lockTaken) {
        lockTaken = lockTakenHere = SystemScratchAreaLockGet();
    }
    // A recoverable exception of the system image never waits for the lock:
    // its holder may be the very thread that is parked.

    BOOL dumped = FALSE;
    if (writable && (lockTaken || halted)) {
        dumpWrite(exception);
        dumped = TRUE;
        if (!state().reportRun)
            state().exceptionWaiting = TRUE;
    }

    charSessionT session{};
    sessionOpen(&session);
    const char *name = exception.addressSpace.name;
    if (!systemImage && recoverable) {
        CharSessionPrintfDirect(&session, partitionRecoverable_f, name);
        CharSessionPrintfDirect(&session, partitionContinuing_f, name);
    } else if (!systemImage) {
        CharSessionPrintfDirect(&session, partitionFatal_f, name);
    } else if (!recoverable) {
        // The system image's threads are halted, the UART service among
        // them, and another thread may hold the print buffer while it waits
        // for that service: the message goes straight to the boot loader's
        // console device.
        charSessionT report{};
        CharSessionOpenReport(&report);
        CharSessionWrite(&report, FALSE, systemFatal_f);
        *rebooting = rebootRequest(&report);
        CharSessionClose(&report);
        if (*rebooting) {
            CharSessionClose(&session);
            return FALSE;
        }
    } else {
        CharSessionPrintfDirect(&session, systemRecoverable_f);
        if (!dumped)
            CharSessionPrintfDirect(&session, notRecorded_f);
    }

    BOOL logged = FALSE;
    if (lockTaken) {
        if (dumped && state().reportRun) {
            TmsExceptionRecord(&session);
            logged = TRUE;
        }
        if (recoverable) {
            SystemScratchAreaRebootReasonSet(TMS_REASON_NONE);
        } else if (logged) {
            SystemScratchAreaRebootReasonSet(TMS_REASON_EXCEPTION_LOGGED);
            TmsRegionClear();
        }
        if (lockTakenHere)
            SystemScratchAreaLockPut();
    }
    if (!recoverable && !systemImage)
        *rebooting = rebootRequest(&session);
    // A refused reboot leaves the unit running: a logged exception must not
    // be reported as the cause of some later restart.
    if (!recoverable && logged && !*rebooting)
        SystemScratchAreaRebootReasonSet(TMS_REASON_NONE);
    CharSessionClose(&session);
    return recoverable;
}

}  // namespace

BOOL TmsExceptionHandle(const osExceptionReportT *report)
{
    BOOL rebooting = FALSE;
    const BOOL continues = exceptionDecide(report, &rebooting);
    // The kernel's reboot request does not come back on the board; here it
    // returns at once and the unit goes down behind it. The thread stays
    // stopped meanwhile and nothing further is reported for it.
    while (rebooting)
        OsSleepMicroseconds(rebootWaitMicroseconds_f);
    return continues;
}


void TmsStartupExceptionReport()
{
    const std::lock_guard<std::recursive_mutex> guard(state().lock);
    UTL_ASSERT_TRUE(state().areaInitialised);
    UTL_ASSERT_TRUE(!state().reportRun);
    charSessionT session{};
    CharSessionOpenStartup(&session);
    TmsExceptionLogLastRead(&state().lastException);
    state().reportRun = TRUE;

    tmsRegionHeaderT header{};
    TmsRegionHeaderGet(&header);
    const uint32_t cause = TmsRestartCauseGet();
    if (state().exceptionWaiting) {
        TmsExceptionRecord(&session);
        TmsRegionClear();
    } else if (cause == TMS_CAUSE_SYSTEM_EXCEPTION && header.dumpSize != 0) {
        CharSessionPrintfDirect(&session, rebootedSystemException_f);
        TmsExceptionRecord(&session);
        TmsRegionClear();
    } else if (cause == TMS_CAUSE_HW_WATCHDOG) {
        CharSessionPrintfDirect(&session, rebootedWatchdog_f);
        tmsRegionHeaderT watchdog{0, TMS_CLASS_HW_WATCHDOG, 0, {}, {}};
        TmsServerTextCopy(watchdog.threadName, TMS_FILE_NONE);
        TmsServerTextCopy(watchdog.addressSpaceName, TMS_FILE_NONE);
        TmsRegionHeaderSet(&watchdog);
        TmsExceptionRecord(&session);
        TmsRegionClear();
    }
    state().exceptionWaiting = FALSE;
    if (state().startupLockHeld) {
        state().startupLockHeld = FALSE;
        UTL_ASSERT_TRUE(SystemScratchAreaLockPut());
    }
    CharSessionClose(&session);
}
