// The directory walk: one entry of a listing per call, in the caller's
// record.
#include "shim_file_int.h"
#include "utl_string.h"

namespace {

constexpr uint32_t YEARS_PER_CENTURY = 100;

// The entry's fields in the walk record. The device is the one of the
// entry's full name, so that a pattern over every device gives each entry
// its own.
void entryTake_f(const fileDirEntryT *entry, fileDirWalkT *walk)
{
    UtlStringCopyBounded(walk->entryName, entry->name, FILE_ENTRY_NAME_MAX);
    fileTimeToDateTime(&entry->time, &walk->dateTime);
    char device[FILE_DEVICE_MAX + 1] = "";
    FileIfaceNameDeviceGet(entry->fullName != nullptr ? entry->fullName : walk->pattern, device,
                           sizeof device - 1, nullptr);
    walk->device = FileIfaceDeviceIndexGet(device, nullptr);
    walk->size = static_cast<uint32_t>(entry->size);
    walk->extra = 0;
}

}  // namespace

void fileTimeToDateTime(const fileTimeT *time, utlDateTimeT *record)
{
    *record = {};
    record->year = static_cast<uint8_t>(static_cast<uint32_t>(time->year) % YEARS_PER_CENTURY);
    record->month = static_cast<uint8_t>(time->month);
    record->day = static_cast<uint8_t>(time->day);
    record->hour = static_cast<uint8_t>(time->hour);
    record->minute = static_cast<uint8_t>(time->minute);
    record->second = static_cast<uint8_t>(time->second);
    record->kind = UTL_DATE_TIME_KIND_DATE_TIME;
}

int32_t fileDirReadNext(fileDirWalkT *walk)
{
    if (walk == nullptr)
        return FILE_FAILED;
    if (walk->state != FILE_DIR_OPEN) {
        uint32_t error = 0;
        if (FileIfaceDirOpen(walk->pattern, &walk->listing, &error) == FALSE)
            return error != 0 ? fileStatusConvert(error) : FILE_FAILED;
        walk->state = FILE_DIR_OPEN;
    }
    const fileDirEntryT *entry = FileIfaceDirRead(&walk->listing, nullptr);
    if (entry == nullptr) {
        FileIfaceDirClose(&walk->listing, nullptr);
        walk->state = 0;
        return FILE_DIR_END;
    }
    entryTake_f(entry, walk);
    return FILE_OK;
}
