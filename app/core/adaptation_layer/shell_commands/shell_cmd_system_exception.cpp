// SHOW SYSTEM EXCEPTION: the thread monitor's exception list, newest first.
#include <cstring>

#include "cmd.h"
#include "shell_cmd_system.h"
#include "shell_cmd_system_exception.h"
#include "shell_cmd_system_exception_int.h"
#include "shell_cmd_system_show.h"
#include "utldate.h"
#include "utlprint.h"
#include "utlsprint.h"

namespace {

constexpr uint32_t INDENT = 4;
constexpr uint32_t LABEL_WIDTH = 18;
constexpr uint32_t VALUE_WIDTH = 28;
constexpr uint32_t SECOND_LABEL_WIDTH = 6;
constexpr uint32_t CLASS_WIDTH = 20;
constexpr uint32_t TYPE_DIGITS = 8;
// "dd-Mmm-yyyy hh:mm:ss" and more: room for any date and time the print
// conversions produce.
constexpr uint32_t WHEN_SIZE = 64;

constexpr const char *CLASS_TEXTS[] = {
    "SW TRAP",   "RECOVERABLE SW TRAP", "MEMORY ACCESS",
    "CPU ERROR", "OS API ERROR",        "HW WATCHDOG TIMEOUT",
};

}  // namespace

const char *sysExceptionClassText(uint32_t exceptionClass)
{
    return exceptionClass < std::size(CLASS_TEXTS) ? CLASS_TEXTS[exceptionClass] : "Unknown";
}

void sysExceptionShow(uint32_t handle, const tmsExceptionRecordT *record)
{
    // A record whose time could not be read holds zeros: the date and time
    // conversions then print their placeholder.
    utlDateTimeT when{};
    const bool dated = record->localTime.month != 0;
    if (dated)
        utlDateTimeFromClock(&record->localTime, &when);
    char text[WHEN_SIZE];
    utlSnprint(text, sizeof text, "%D %T", dated ? &when : nullptr, dated ? &when : nullptr);
    utlPrint(handle, " %s\r\n", text);
    utlPrint(handle, "%r%w: %w%w: %w\r\n", ' ', INDENT, "Process Partition", LABEL_WIDTH,
             record->partitionName, VALUE_WIDTH, "Class", SECOND_LABEL_WIDTH,
             sysExceptionClassText(record->kind), CLASS_WIDTH);
    utlPrint(handle, "%r%w: %w%w: 0x%X\r\n", ' ', INDENT, "Thread", LABEL_WIDTH, record->threadName,
             VALUE_WIDTH, "Type", SECOND_LABEL_WIDTH, record->code, TYPE_DIGITS);
    utlPrint(handle, "%r%w: %w\r\n", ' ', INDENT, "Core file", LABEL_WIDTH, record->coreFileName,
             VALUE_WIDTH);
}

void sysExceptionListShow(cmdContextT *context)
{
    const uint32_t handle = context->handle;
    utlContainerT *list = nullptr;
    if (TmsExceptionListGet(&list) != TMS_STATUS_SUCCESS) {
        TmsExceptionListFree(&list);
        utlPrint(handle, "An error occurred while trying to read exception information\r\n");
        return;
    }
    if (list == nullptr || UtlContainerSortedCount(list) == 0) {
        TmsExceptionListFree(&list);
        utlPrint(handle, "\r\nSwitch exception list is empty\r\n");
        return;
    }
    utlPrint(handle, "\r\nSwitch exception list\r\n%r\r\n", '-', SYS_RULE_WIDTH);
    utlContainerIteratorT iterator;
    UtlContainerSortedIteratorCreate(&iterator, list, UTL_ITERATOR_BACKWARD);
    while (const auto *record = static_cast<const tmsExceptionRecordT *>(
               UtlContainerSortedIteratorNext(&iterator))) {
        utlPrint(handle, "\r\n");
        sysExceptionShow(handle, record);
    }
    UtlContainerSortedIteratorRelease(&iterator);
    utlPrint(handle, "%r\r\n", '-', SYS_RULE_WIDTH);
    TmsExceptionListFree(&list);
}

int32_t sysExceptionShowCmd(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    sysExceptionListShow(context);
    return 1;
}
