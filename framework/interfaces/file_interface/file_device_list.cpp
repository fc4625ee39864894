// The list of the unit's present, non-RAM devices, the default device first,
// built from the device primitives and walked locally.
#include "file_interface_int.h"
#include "utl_memory.h"
#include "utl_string.h"

namespace {

constexpr uint32_t deviceNameSize_f = FILE_DEVICE_MAX + 1;
// Device numbers asked for; the table's are 1..6.
constexpr uint32_t deviceNumberLast_f = 6;

// Asks for device number's name and keeps it when the device is present and
// not a RAM device. An unknown number is skipped and leaves the status 0.
void deviceAdd(utlContainerT *list, uint32_t number, const char *defaultDevice)
{
    auto *name = static_cast<char *>(UtlMallocNoTrap(deviceNameSize_f));
    if (name == nullptr) {
        fileIfaceLastStatus_g = {FILE_STATUS_NO_MEMORY, 0};
        return;
    }
    FileIfaceDeviceNameGet(number, name, FILE_DEVICE_MAX, nullptr);
    if (fileIfaceLastStatus_g.code == FILE_STATUS_DEVICE_UNKNOWN) {
        fileIfaceLastStatus_g = {0, 0};
        UtlFree(name);
        return;
    }
    if (fileIfaceLastStatus_g.code != FILE_STATUS_SUCCESS ||
        !FileIfaceDevicePresent(name, nullptr) || FileIfaceDeviceIsRam(name, nullptr)) {
        UtlFree(name);
        return;
    }
    if (UtlStringCaseEqual(name, defaultDevice))
        UtlContainerListAddHead(list, name);
    else
        UtlContainerListAddTail(list, name);
}

}  // namespace

BOOL FileIfaceListRecordCheck(utlContainerT *const *list, uint32_t *errorWord)
{
    FileIfaceStatusReset();
    if (list == nullptr)
        return FileIfaceRefuse(FILE_STATUS_NULL_POINTER, errorWord);
    if (*list == nullptr)
        return FileIfaceRefuse(FILE_STATUS_INVALID_ARGUMENTS, errorWord);
    return TRUE;
}

void FileIfaceListIteratorRestart(utlContainerIteratorT *iterator, utlContainerT *list)
{
    UtlContainerListIteratorRelease(iterator);
    UtlContainerListIteratorCreate(iterator, list, UTL_ITERATOR_FORWARD);
}

BOOL FileIfaceDeviceListOpen(fileDeviceListT *record, uint32_t *errorWord)
{
    if (!FileIfaceStart(errorWord))
        return FALSE;
    if (record == nullptr)
        return FileIfaceRefuse(FILE_STATUS_NULL_POINTER, errorWord);
    *record = {};
    record->list = UtlContainerListCreate();
    char defaultDevice[deviceNameSize_f];
    FileIfaceDefaultDeviceGet(defaultDevice, FILE_DEVICE_MAX, nullptr);
    for (uint32_t number = 0;
         number <= deviceNumberLast_f && fileIfaceLastStatus_g.code == FILE_STATUS_SUCCESS;
         ++number)
        deviceAdd(record->list, number, defaultDevice);
    UtlContainerListIteratorCreate(&record->iterator, record->list, UTL_ITERATOR_FORWARD);
    record->count = UtlContainerListCount(record->list);
    return FileIfaceFinish(errorWord);
}

const char *FileIfaceDeviceListNext(fileDeviceListT *record, uint32_t *errorWord)
{
    if (!FileIfaceListRecordCheck(record == nullptr ? nullptr : &record->list, errorWord))
        return nullptr;
    FileIfaceFinish(errorWord);
    return static_cast<const char *>(UtlContainerListIteratorNext(&record->iterator));
}

BOOL FileIfaceDeviceListRewind(fileDeviceListT *record, uint32_t *errorWord)
{
    if (!FileIfaceListRecordCheck(record == nullptr ? nullptr : &record->list, errorWord))
        return FALSE;
    FileIfaceListIteratorRestart(&record->iterator, record->list);
    return FileIfaceFinish(errorWord);
}

BOOL FileIfaceDeviceListClose(fileDeviceListT *record, uint32_t *errorWord)
{
    if (!FileIfaceListRecordCheck(record == nullptr ? nullptr : &record->list, errorWord))
        return FALSE;
    UtlContainerListIteratorRelease(&record->iterator);
    while (void *name = UtlContainerListRemoveHead(record->list))
        UtlFree(name);
    UtlContainerListDestroy(record->list);
    *record = {};
    return FileIfaceFinish(errorWord);
}
