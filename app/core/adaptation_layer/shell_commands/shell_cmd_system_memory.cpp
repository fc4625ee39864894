// SHOW SYSTEM MEMORY: the unit's DRAM, the share the process partitions
// and the buffer pool take of it, and the pool's free and total buffers.
// Every value starts in column 28: a run of dots follows each label.
#include "cmd.h"
#include "mono.h"
#include "shell_cmd_system.h"
#include "shell_cmd_system_ctl_int.h"
#include "shell_cmd_system_int.h"
#include "shim_rtc.h"
#include "sysmod.h"
#include "utlmsg.h"
#include "utlprint.h"

namespace {

constexpr char TEXT_MEMORY[] = "memory";

constexpr char DOT = '.';
constexpr uint32_t BYTES_PER_KB = 1024;
constexpr uint64_t PERCENT = 100;

// The labels with their leading spaces, and the lines' formats: label,
// a space, the dots, a space, the value.
constexpr char LABEL_DRAM[] = "  Memory ( DRAM )";
constexpr char LABEL_PARTITIONS[] = "  Process Partitions";
constexpr char LABEL_POOL[] = "  Buffer Pool";
constexpr char LABEL_FREE[] = "    Free buffers";
constexpr char LABEL_TOTAL[] = "    Total buffers";
constexpr uint32_t VALUE_COLUMN = 27;  // characters before the value

constexpr uint32_t dotsFor(const char *label)
{
    uint32_t length = 0;
    while (label[length] != '\0')
        ++length;
    return VALUE_COLUMN - 2 - length;
}

sysMemoryQueryT query_f = SmsMemoryInfoGet;

uint32_t percentOf_f(uint64_t kilobytes, uint32_t dramKb)
{
    return dramKb != 0 ? static_cast<uint32_t>(kilobytes * PERCENT / dramKb) : 0;
}

}  // namespace

void sysMemoryShow(cmdContextT *context)
{
    const uint32_t handle = context->handle;
    smsMemoryInfoT record{};
    if (query_f(&record) == FALSE) {
        sysMsgPrint(handle, UTL_MSG_SEVERITY_INFO, SYS_MSG_NO_DATA, TEXT_MEMORY);
        return;
    }
    const uint32_t partitionsKb = record.partitionsInUse / BYTES_PER_KB;
    const uint64_t poolKb = monoAppBufferPool_g.regionSize / BYTES_PER_KB;
    utlPrint(handle, "\r\n%s %r %u kB\r\n", LABEL_DRAM, DOT, dotsFor(LABEL_DRAM), record.totalKb);
    utlPrint(handle, "%s %r %u%%\r\n", LABEL_PARTITIONS, DOT, dotsFor(LABEL_PARTITIONS),
             percentOf_f(partitionsKb, record.totalKb));
    utlPrint(handle, "%s %r %u%%\r\n", LABEL_POOL, DOT, dotsFor(LABEL_POOL),
             percentOf_f(poolKb, record.totalKb));
    utlPrint(handle, "%s %r %u\r\n", LABEL_FREE, DOT, dotsFor(LABEL_FREE),
             monoAppBufferFreeCountGet());
    utlPrint(handle, "%s %r %u\r\n", LABEL_TOTAL, DOT, dotsFor(LABEL_TOTAL),
             monoAppBufferPool_g.totalCount);
}

int32_t sysMemoryShowCmd(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    sysMemoryShow(context);
    return 1;
}

void sysMemoryQuerySet(sysMemoryQueryT query)
{
    query_f = query != nullptr ? query : SmsMemoryInfoGet;
}
