// The software manager's early start-up in the kernel: the boot record into
// the system scratch area, whose work area is the download area.
#include "board_boot.h"
#include "board_scratch.h"
#include "sms_interface.h"
#include "sms_server.h"

namespace {

uintptr_t downloadAreaBase_f = 0;
uint32_t downloadAreaSize_f = 0;

}  // namespace

uint32_t SmsEarlyInitialise()
{
    bootRecordT record{};
    BootInfoBootRecordGet(&record);  // the default record when the block is invalid
    uintptr_t start = 0;
    uintptr_t last = 0;
    if (!SystemScratchAreaInitialise(&record, &start, &last) || start == 0 || last < start) {
        downloadAreaBase_f = 0;
        downloadAreaSize_f = 0;
        return SMS_STATUS_NOT_AVAILABLE;
    }
    downloadAreaBase_f = start;
    downloadAreaSize_f = static_cast<uint32_t>(last + 1 - start);
    return SMS_STATUS_SUCCESS;
}

uintptr_t SmsDownloadAreaBaseGet() { return downloadAreaBase_f; }

uint32_t SmsDownloadAreaSizeGet() { return downloadAreaSize_f; }
