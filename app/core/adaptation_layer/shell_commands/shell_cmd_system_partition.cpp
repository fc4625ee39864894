// SHOW SYSTEM PROCESSPARTITION [THREAD]: the process partitions the software
// manager reports, their memory use and, on request, their threads.
#include <cstring>

#include "cmd.h"
#include "shell_cmd_help.h"
#include "shell_cmd_system_exception.h"
#include "shell_cmd_system_exception_int.h"
#include "shell_cmd_system_int.h"
#include "shell_cmd_system_show.h"
#include "shim_rtc.h"
#include "sms_interface.h"
#include "utlmsg.h"
#include "utlprint.h"

namespace {

constexpr uint8_t EXACT = 1;
constexpr uint32_t KB = 1024;
constexpr uint32_t PERCENT = 100;

constexpr uint32_t PARTITION_NAME_WIDTH = 26;
constexpr uint32_t PARTITION_GAP = 16;
constexpr uint32_t NUMBER_WIDTH = 8;
constexpr uint32_t THREAD_NAME_WIDTH = 25;
constexpr uint32_t STATUS_WIDTH = 9;
constexpr uint32_t SHORT_WIDTH = 3;
constexpr int32_t THREAD_ID_WIDTH = -10;  // left-aligned

// The thread the software manager lists in every partition for its start-up.
constexpr char INITIAL_THREAD[] = "Initial";

const utlCmdParamT params_f[] = {
    {"\003PROCESSPARTITION", EXACT, 0, SYS_TYPE_STRING, SYS_PARAM_PROCESSPARTITION,
     UTL_CMD_PARAM_MIN | UTL_CMD_PARAM_MAX, 0, 1, SYS_PARTITION_NAME_MAX,
     "Display the process partitions, or the one named", nullptr},
    {"\003THREAD", EXACT, 0, SYS_TYPE_UNUSED, SYS_PARAM_PARTITION_THREAD, UTL_CMD_PARAM_NO_VALUE, 0,
     0, 0, "Display the threads of each partition as well", nullptr},
    {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr},
};

// part * 100 / whole in kB, 0 when the whole is below 1 kB.
uint32_t percentOf_f(uint32_t partBytes, uint32_t wholeBytes)
{
    const uint64_t whole = wholeBytes / KB;
    return whole == 0 ? 0 : static_cast<uint32_t>(uint64_t{partBytes / KB} * PERCENT / whole);
}

void headingShow_f(uint32_t handle, bool threads)
{
    utlPrint(handle, "\r\n");
    utlPrint(handle, "Process Partition%rMem Size%rMem Usd\r\n", ' ', 28, ' ', 2);
    if (threads)
        utlPrint(handle, " Thread Name%rStatus%rCpu%rStk Size%rStk Max%rPri%rThread Id\r\n", ' ',
                 15, ' ', 5, ' ', 4, ' ', 2, ' ', 2, ' ', 2);
    utlPrint(handle, "%r\r\n", '-', SYS_RULE_WIDTH);
}

void partitionRowShow_f(uint32_t handle, const smsPartitionInfoT &partition)
{
    utlPrint(handle, "%w%r%U kB%U%%\r\n", partition.name, PARTITION_NAME_WIDTH, ' ', PARTITION_GAP,
             partition.memorySize / KB, NUMBER_WIDTH,
             percentOf_f(partition.memoryInUse, partition.memorySize), NUMBER_WIDTH);
}

// The threads of one partition in the list's order.
void sysThreadRowsShow(uint32_t handle, utlContainerT *threads)
{
    if (threads == nullptr)
        return;
    utlContainerIteratorT iterator;
    UtlContainerSortedIteratorCreate(&iterator, threads, UTL_ITERATOR_FORWARD);
    while (const auto *record =
               static_cast<const smsThreadRecordT *>(UtlContainerSortedIteratorNext(&iterator))) {
        smsThreadInfoT thread{};
        SmsThreadInfoDecode(record->image, &thread);
        if (std::strcmp(thread.name, INITIAL_THREAD) == 0)
            continue;
        utlPrint(handle, " %w %w %U%% %U kB%U%%  %U  %U\r\n", sysThreadNameFull(thread.name),
                 THREAD_NAME_WIDTH, sysThreadStatusText(thread.state), STATUS_WIDTH,
                 thread.cpuPercent, SHORT_WIDTH, thread.stackSize / KB, NUMBER_WIDTH,
                 percentOf_f(thread.stackHighWater, thread.stackSize), NUMBER_WIDTH,
                 thread.priority, SHORT_WIDTH, thread.threadId, THREAD_ID_WIDTH);
    }
    UtlContainerSortedIteratorRelease(&iterator);
}

int32_t sysPartitionShow(cmdContextT *context, const utlCmdRecordT *)
{
    const uint32_t handle = context->handle;
    const sysCmdParamsT *state = sysCmdParamsGet(context);
    const char *name = state->partitionName[0] != '\0' ? state->partitionName : nullptr;
    utlContainerT *list = nullptr;
    const smsStatusT status = SmsPartitionListGet(name, &list);
    if (status != SMS_STATUS_SUCCESS) {
        SmsPartitionListFree(&list);
        if (status == SMS_STATUS_PARTITION_LIST_EMPTY)
            sysMsgPrint(handle, UTL_MSG_SEVERITY_ERROR, HELP_MSG_READ_ERROR,
                        "the process partition information");
        else if (status == SMS_STATUS_NO_SNAPSHOT)
            sysMsgPrint(handle, UTL_MSG_SEVERITY_INFO, SYS_MSG_NO_DATA, "process partition");
        else
            sysMsgPrint(handle, UTL_MSG_SEVERITY_ERROR, SYS_MSG_INTERNAL);
        return 0;
    }
    sysPartitionListShow(handle, list, sysCmdParamSeen(context, SYS_PARAM_PARTITION_THREAD));
    SmsPartitionListFree(&list);
    return 1;
}

}  // namespace

void sysPartitionListShow(uint32_t handle, utlContainerT *list, bool threads)
{
    headingShow_f(handle, threads);
    utlContainerIteratorT iterator;
    UtlContainerSortedIteratorCreate(&iterator, list, UTL_ITERATOR_FORWARD);
    bool first = true;
    while (const auto *record = static_cast<const smsPartitionRecordT *>(
               UtlContainerSortedIteratorNext(&iterator))) {
        if (threads && !first)
            utlPrint(handle, "\r\n");
        first = false;
        smsPartitionInfoT partition{};
        SmsPartitionInfoDecode(record->image, &partition);
        partitionRowShow_f(handle, partition);
        if (threads)
            sysThreadRowsShow(handle, record->threads);
    }
    UtlContainerSortedIteratorRelease(&iterator);
    utlPrint(handle, "%r\r\n", '-', SYS_RULE_WIDTH);
}

const utlCmdRecordT sysPartitionShowRecord_g{
    "SHOW SYSTEM PROCESSPARTITION", params_f, sysCmdParamsInit, sysCmdParamStore,
    sysPartitionShow, nullptr};
