// Names as the FAT layer takes them: a file name translated into the kit
// path of its device's drive ("C:\dir\name.ext"), what a path is on its
// volume, and the dates of its entries.
#include <algorithm>

#include "apiinit.h"
#include "file_server_int.h"
#include "utl_string.h"

namespace {

constexpr char fileKitSeparator_f = '\\';

// FAT date and time fields and their ranges.
constexpr uint32_t fileKitYearBase_f = 1980;
constexpr int32_t fileKitMonthLast_f = 12;
constexpr int32_t fileKitDayLast_f = 31;
constexpr int32_t fileKitHourLast_f = 23;
constexpr int32_t fileKitMinuteLast_f = 59;
constexpr int32_t fileKitSecondLast_f = 59;

// Appends text to the path; FALSE when it does not fit.
BOOL pathPut(fileKitNameT *kit, uint32_t *length, const char *text)
{
    for (const char *at = text; *at != '\0'; ++at) {
        if (*length + 1 >= FILE_KIT_PATH_SIZE)
            return FALSE;
        kit->path[(*length)++] = *at == '/' ? fileKitSeparator_f : *at;
    }
    kit->path[*length] = '\0';
    return TRUE;
}

}  // namespace

int32_t FileKitDrive(uint32_t device)
{
    const fileDeviceT *entry = FileDeviceGet(device);
    return entry != nullptr ? fsDeviceDriveNumber(entry->name) : -1;
}

BOOL FileDevicePresent(uint32_t device)
{
    const fileDeviceT *entry = FileDeviceGet(device);
    return entry != nullptr && fsDeviceIsPresent(entry->name) ? TRUE : FALSE;
}

BOOL FileKitNameParts(const fileNameT *parts, fileKitNameT *kit, fileStatusT *status)
{
    if (!FileNameIsLocal(parts)) {
        FileStatusSet(status, FILE_CODE_PLACE_CHANGED);
        return FALSE;
    }
    if (FileNameIsReserved(parts->base)) {
        FileStatusSet(status, FILE_CODE_RESERVED_NAME);
        return FALSE;
    }
    if (FileNameHasWildcard(parts->base) || FileNameHasWildcard(parts->extension)) {
        FileStatusSet(status, FILE_CODE_NAME_INVALID);
        return FALSE;
    }
    const char *device = parts->device[0] != '\0' ? parts->device : FILE_DEFAULT_DEVICE;
    char drive[3] = {};
    kit->device = FileDeviceFind(device);
    if (kit->device == 0 || !fsDeviceDriveName(device, drive)) {
        FileStatusSet(status, FILE_CODE_DEVICE_UNKNOWN);
        return FALSE;
    }
    kit->drive = fsDeviceDriveNumber(device);
    uint32_t length = 0;
    const char separator[] = {fileKitSeparator_f, '\0'};
    BOOL fits = pathPut(kit, &length, drive);
    if (parts->path[0] != '/' && parts->path[0] != '\\')
        fits = fits && pathPut(kit, &length, separator);
    fits = fits && pathPut(kit, &length, parts->path) && pathPut(kit, &length, parts->base);
    if (parts->extension[0] != '\0')
        fits = fits && pathPut(kit, &length, ".") && pathPut(kit, &length, parts->extension);
    // A directory's own name goes to the kit without its final separator.
    if (fits && length > 3 && kit->path[length - 1] == fileKitSeparator_f)
        kit->path[--length] = '\0';
    if (!fits)
        FileStatusSet(status, FILE_CODE_TRUNCATED);
    return fits;
}

BOOL FileKitName(const char *name, fileKitNameT *kit, fileStatusT *status)
{
    fileNameT parts{};
    return FileNameParseInto(name, &parts, status) && FileKitNameParts(&parts, kit, status);
}

uint32_t FileKitKind(const fileKitNameT *kit, fatStatT *facts, fileStatusT *status)
{
    if (!fatStat(kit->path, facts)) {
        if (fatErrorGet() != FAT_ERR_NOT_FOUND)
            FileKitErrorSet(status);
        return FILE_KIT_NONE;
    }
    return (facts->attributes & FAT_ATTR_DIRECTORY) != 0 ? FILE_KIT_DIRECTORY : FILE_KIT_FILE;
}

BOOL FileKitIsKind(const fileKitNameT *kit, uint32_t dir, fatStatT *facts, fileStatusT *status)
{
    const uint32_t wanted = dir == FILE_DIR_DIRECTORY ? FILE_KIT_DIRECTORY : FILE_KIT_FILE;
    if (FileKitKind(kit, facts, status) == wanted)
        return TRUE;
    FileFsErrorSet(status, FAT_ERR_NOT_FOUND);
    return FALSE;
}

void FileKitTimeGet(fatDateTimeT stamp, fileTimeT *time)
{
    time->year = static_cast<int32_t>(fileKitYearBase_f + (stamp.date >> 9));
    time->month = std::clamp<int32_t>((stamp.date >> 5) & 0x0F, 1, fileKitMonthLast_f);
    time->day = std::clamp<int32_t>(stamp.date & 0x1F, 1, fileKitDayLast_f);
    time->hour = std::min<int32_t>(stamp.time >> 11, fileKitHourLast_f);
    time->minute = std::min<int32_t>((stamp.time >> 5) & 0x3F, fileKitMinuteLast_f);
    time->second = std::min<int32_t>((stamp.time & 0x1F) * 2, fileKitSecondLast_f);
}
