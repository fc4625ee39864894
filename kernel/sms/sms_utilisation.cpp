// CPU and memory use: every 10 seconds the debug agent's task listing
// becomes the snapshot and its utilisation a sample of the history;
// primitives 17 to 19 answer from them. Everything runs on the
// Software_Manager thread.
#include "board_boot.h"
#include "os.h"
#include "os_debug_agent.h"
#include "sms_server_int.h"
#include "sms_table.h"
#include "sms_utilisation_int.h"
#include "svr_config.h"
#include "utl_string.h"

static constexpr uint64_t SMS_SAMPLE_PERIOD_MS = 10000;
// How long a sample waits for each answer of the agent; a sample whose
// answer does not come is skipped.
static constexpr uint32_t SMS_AGENT_WAIT_MS = 1000;
static constexpr uint32_t SMS_BYTES_PER_KB = 1024;
// The largest memory in megabytes whose byte count the unit record holds.
static constexpr uint32_t SMS_MEMORY_MB_MAX = 4095;

// The debug-agent connection and the buffer its answers come back in.
struct smsAgentT {
    osObjectT connection;
    char *buffer;
    size_t size;
};

static smsAgentT smsAgent_f;
static smsMonitorT smsMonitor_f;
static BOOL smsMonitorStarted_f = FALSE;

BOOL SmsUtilisationAddressSpaceFind(const char *read, char *name, uint32_t size)
{
    const smsAddressSpaceEntryT *entry = SmsAddressSpaceFind(read);
    if (entry == nullptr)
        return FALSE;
    UtlStringCopyBounded(name, entry->name, size - 1);
    return TRUE;
}

// One command on the agent connection, its answer in the buffer.
static BOOL smsAgentCommand_f(const char *command, size_t *length)
{
    return OsDebugAgentCommand(smsAgent_f.connection, command, smsAgent_f.buffer, smsAgent_f.size,
                               SMS_AGENT_WAIT_MS, length) == Success;
}

// The timer's routine: the listing, then the agent's counters start again.
// A listing that does not come leaves the snapshot and the history as they
// were.
static void smsSample_f(svrHandleT timer, uintptr_t argument)
{
    size_t length = 0;
    if (!smsAgentCommand_f(OS_DEBUG_AGENT_LIST_TASKS, &length))
        return;
    SmsMonitorListingTake(&smsMonitor_f, smsAgent_f.buffer, length);
    size_t cleared = 0;
    smsAgentCommand_f(OS_DEBUG_AGENT_CLEAR_TIMES, &cleared);
}

svrStatusT SmsProcessTableInitialise()
{
    if (smsMonitorStarted_f)
        return SVR_STATUS_FUNCTION_CAN_ONLY_BE_CALLED_ONCE;
    if (OsResourceRequest(OS_DEBUG_AGENT_NAME, SvrResourcePasswordGet(), &smsAgent_f.connection) !=
        Success)
        return SVR_STATUS_OS_ERROR;
    void *buffer = nullptr;
    if (OsMemoryRegionCreate(OS_DEBUG_AGENT_REPLY_MAX, &buffer) != Success)
        return SVR_STATUS_OS_ERROR;
    smsAgent_f.buffer = static_cast<char *>(buffer);
    smsAgent_f.size = OS_DEBUG_AGENT_REPLY_MAX;
    svrHandleT timer = 0;
    svrStatusT status =
        smsSvrApiPt_g->timers.TimerCreate(SMS_SAMPLE_PERIOD_MS, TRUE, smsSample_f, 0, &timer);
    if (status == SVR_STATUS_SUCCESS)
        status = smsSvrApiPt_g->timers.TimerStart(timer);
    if (status != SVR_STATUS_SUCCESS)
        return status;
    // The timer fires on this thread, so not before the history is clear.
    SmsMonitorClear(&smsMonitor_f);
    smsMonitorStarted_f = TRUE;
    return SVR_STATUS_SUCCESS;
}

void SmsCpuUtilisationGetHandle(svrHandleT transaction, svrHandleT request)
{
    smsSvrApiPt_g->messages.MsgClose(request);
    const svrHandleT reply = SmsReplyCreate();
    smsCpuUtilisationT record{};
    if (SmsHistoryUtilisationGet(&smsMonitor_f.history, &record)) {
        uint8_t image[SMS_CPU_RECORD_SIZE];
        SmsCpuUtilisationEncode(&record, image);
        smsSvrApiPt_g->messages.MsgAddBoolean(reply, TRUE);
        smsSvrApiPt_g->messages.MsgAddStructure(reply, image, sizeof image);
    } else {
        smsSvrApiPt_g->messages.MsgAddBoolean(reply, FALSE);
    }
    SmsReplySend(transaction, reply);
}

void SmsCpuUtilisationResetHandle(svrHandleT transaction, svrHandleT request)
{
    SmsRequestEnd(transaction, request);
    SmsHistoryReset(&smsMonitor_f.history);
}

// The unit's memory in KB as the unit record holds it: the boot
// information's megabytes in bytes, 0 when that does not fit a word.
static uint32_t smsInstalledMemoryKbGet_f()
{
    uint32_t megabytes = 0;
    BootInfoUdsValueAGet(&megabytes);
    return megabytes <= SMS_MEMORY_MB_MAX ? (megabytes << 20) / SMS_BYTES_PER_KB : 0;
}

void SmsMemoryInfoGetHandle(svrHandleT transaction, svrHandleT request)
{
    smsSvrApiPt_g->messages.MsgClose(request);
    const svrHandleT reply = SmsReplyCreate();
    if (!smsMonitor_f.snapshotTaken) {
        smsSvrApiPt_g->messages.MsgAddBoolean(reply, FALSE);
        SmsReplySend(transaction, reply);
        return;
    }
    smsMemoryInfoT record{smsInstalledMemoryKbGet_f(), 0, 0};
    uint32_t first = 0;
    uint32_t second = 0;
    SmsListingMemorySum(smsMonitor_f.snapshot, smsMonitor_f.snapshotLength,
                        SmsUtilisationAddressSpaceFind, &first, &second);
    record.partitionsInUse = second;
    record.partitionsSize = first;
    uint8_t image[SMS_MEMORY_RECORD_SIZE];
    SmsMemoryInfoEncode(&record, image);
    smsSvrApiPt_g->messages.MsgAddBoolean(reply, TRUE);
    smsSvrApiPt_g->messages.MsgAddStructure(reply, image, sizeof image);
    SmsReplySend(transaction, reply);
}

const smsMonitorT *SmsMonitorGet() { return &smsMonitor_f; }
