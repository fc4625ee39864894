// The command queue and CLI_Shell, the thread that runs one queued command
// line each time the main loop resumes it.
#include "curcomm.h"
#include "mono.h"
#include "shim_thread.h"
#include "svr_context.h"
#include "svr_event.h"
#include "tty.h"
#include "utlprint.h"

volatile uint32_t cmdPending_g = 0;
threadRecordT *cmdThreadRecord_g = nullptr;
uint32_t cmdEnqueuePrivilege_g = 0;

namespace {

utlQueueT cmdQueue_f{nullptr, nullptr};

// CLI_Shell's framework registration: no watchdog, a receive queue of 10
// events and an overflow limit of 10.
constexpr uint32_t SHELL_WATCHDOG_SECONDS = 0;
constexpr uint32_t SHELL_RX_QUEUE_LENGTH = 10;
constexpr uint32_t SHELL_OVERFLOW_LIMIT = 10;

bool queueEmpty_f()
{
    return cmdQueue_f.next == &cmdQueue_f;
}

// The oldest queued record, unlinked; nullptr when none is queued.
cmdQueuedCommandT *queueTake_f()
{
    if (queueEmpty_f())
        return nullptr;
    auto *record = reinterpret_cast<cmdQueuedCommandT *>(cmdQueue_f.next);
    utlQueueRemove(&record->links);
    return record;
}

// One queued line: the TTY is busy while it runs; unless the handler has
// taken the session over (cleared the mark), its output is delivered and an
// interactive session gets its prompt back; the session learns that one of
// its lines ran. A TTY without a session (the
// GUI's, a script's) has no mark: its output is always delivered.
void commandRun_f(cmdQueuedCommandT *record)
{
    const uint32_t tty = record->tty;
    const bool session = ttySessionExists(tty);
    ttyCommandBusySet(tty, 1);
    cmdProccessor(tty, record, record->nonInteractive, record->flags);
    if (!session || ttyCommandBusyGet(tty) != 0) {
        utlPrintFlush();
        ttyCommandBusySet(tty, 0);
        if (session && record->nonInteractive == 0)
            ttyPromptPrint(tty);
    }
    ttyCommandDone(tty);
    monoAppBufferFree(record);
}

bool listed_f(uint32_t tty, const uint32_t *ttys, size_t count)
{
    for (size_t index = 0; index < count; ++index) {
        if (ttys[index] == tty)
            return true;
    }
    return false;
}

void shellBody_f(uintptr_t argument)
{
    auto *self = reinterpret_cast<threadRecordT *>(argument);
    // Outside a running framework (a test playing Main) the thread works
    // without framework events.
    const bool registered = SvrNonFrameworkThreadRegister(SHELL_WATCHDOG_SECONDS, SHELL_RX_QUEUE_LENGTH,
                                                          SHELL_OVERFLOW_LIMIT, nullptr) == SVR_STATUS_SUCCESS;
    if (registered)
        SvrNonFrameworkThreadInitialised();
    threadStartWait(self);
    while (cmdThreadRecord_g == self) {
        if (registered)
            SvrNonFrameworkThreadPoll(nullptr);
        cmdQueuedCommandT *record = queueTake_f();
        if (record == nullptr) {
            cmdPending_g = 0;
            threadYield(self);
            continue;
        }
        commandRun_f(record);
        // One command per resume: the main loop runs between two of them.
        if (!queueEmpty_f())
            threadYield(self);
    }
}

}  // namespace

cmdQueuedCommandT *curcommQueuedOther(const uint32_t *waiting, size_t count)
{
    for (utlQueueT *link = cmdQueue_f.next; link != nullptr && link != &cmdQueue_f; link = link->next) {
        auto *record = reinterpret_cast<cmdQueuedCommandT *>(link);
        if (!listed_f(record->tty, waiting, count))
            return record;
    }
    return nullptr;
}

void curcommQueuedRun(cmdQueuedCommandT *record)
{
    utlQueueRemove(&record->links);
    commandRun_f(record);
}

void cmdInitialise()
{
    cmdThreadRecord_g = nullptr;
    cmdPending_g = 0;
    utlQueueInit(&cmdQueue_f);
    utlCmdAssignOperator_g = UTL_CMD_ASSIGN_EQUAL;
    threadCreate(THREAD_MODULE_CLI, shellBody_f, THREAD_STACK_CLI, &cmdThreadRecord_g);
}

void cmdCommandEnqueue(uint32_t tty, cmdQueuedCommandT *record, uint32_t nonInteractive)
{
    const uint32_t privilege = cmdEnqueuePrivilege_g;
    cmdEnqueuePrivilege_g = 0;
    if (record == nullptr)
        return;
    if (cmdThreadRecord_g == nullptr) {
        cmdProccessor(tty, record, nonInteractive, privilege);
        monoAppBufferFree(record);
        return;
    }
    record->tty = tty;
    record->nonInteractive = nonInteractive;
    record->flags = privilege;
    utlQueueAppend(&cmdQueue_f, &record->links);
    cmdPending_g = 1;
    ttyCommandQueued(tty);
}
