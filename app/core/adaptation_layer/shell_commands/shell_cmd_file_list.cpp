// The file listing: every file matching a pattern, on one device or all.
#include <array>

#include "file_interface.h"
#include "shell_cmd_file.h"
#include "shim_file.h"
#include "utl_string.h"
#include "utldate.h"
#include "utlprint.h"

namespace {

constexpr char TITLE[] = "Filename                          Device  Size       Created\r\n";
constexpr char NO_FILES[] = "No files found\r\n";
constexpr uint32_t RULE_LENGTH = 79;
constexpr int32_t NAME_WIDTH = 32;
constexpr int32_t DEVICE_WIDTH = 6;
constexpr int32_t SIZE_FIELD = -10;  // left-aligned
constexpr uint32_t NO_SIZE_FIELD = 10;
constexpr char READ_ONLY_MARK[] = "  r";
constexpr char WRITABLE_MARK[] = "   ";
// The device part of a pattern over every device.
constexpr char EVERY_DEVICE[] = "*";

// Kind names by entry kind: file, directory, volume label.
constexpr std::array<const char *, 4> kindNames_f = {"???", "FIL", "DIR", "LAB"};
constexpr char KIND_UNKNOWN[] = "???";

const char *kindName_f(uint32_t kind)
{
    return kind < kindNames_f.size() ? kindNames_f[kind] : KIND_UNKNOWN;
}

// The full pattern to list: the pattern's own device when it names one,
// else "*" for every device or the name of the device given. False when it
// cannot be composed.
bool patternCompose_f(const char *pattern, uint32_t device, char *full, uint32_t size)
{
    fileNameT parts{};
    if (pattern != nullptr && pattern[0] != '\0' && FileIfaceNameParse(pattern, &parts, nullptr) == FALSE)
        return false;
    if (parts.device[0] == '\0') {
        if (device == FILE_LIST_ALL_DEVICES)
            UtlStringCopy(parts.device, EVERY_DEVICE);
        else if (FileIfaceDeviceNameGet(device, parts.device, sizeof parts.device - 1, nullptr) ==
                     nullptr ||
                 parts.device[0] == '\0')
            return false;
    }
    uint32_t error = 0;
    FileIfaceNameCompose(&parts, full, size, &error);
    return error == 0;
}

void entryShow_f(uint32_t handle, const fileDirEntryT *entry)
{
    char device[FILE_DEVICE_MAX + 1] = "";
    if (entry->fullName != nullptr)
        FileIfaceNameDeviceGet(entry->fullName, device, sizeof device - 1, nullptr);
    utlDateTimeT created{};
    fileTimeToDateTime(&entry->time, &created);
    utlPrint(handle, "%w  %w", entry->name, NAME_WIDTH, device, DEVICE_WIDTH);
    if (entry->kind == FILE_ENTRY_FILE)
        utlPrint(handle, "  %U", static_cast<uint32_t>(entry->size), SIZE_FIELD);
    else
        utlPrint(handle, "  %r", ' ', NO_SIZE_FIELD);
    utlPrint(handle, " %D %T", &created, &created);
    if (entry->kind == FILE_ENTRY_FILE)
        utlPrint(handle, "   %s", entry->readOnly != 0 ? READ_ONLY_MARK : WRITABLE_MARK);
    else
        utlPrint(handle, "   %s", kindName_f(entry->kind));
    utlPrint(handle, "\r\n");
}

}  // namespace

bool fileListShow(uint32_t handle, const char *pattern, uint32_t device)
{
    std::array<char, FILE_NAME_MAX + 1> full{};
    fileDirListT listing{};
    const bool opened = patternCompose_f(pattern, device, full.data(), full.size()) &&
                        FileIfaceDirOpen(full.data(), &listing, nullptr) != FALSE;
    utlPrint(handle, "\r\n");
    utlPrintString(handle, TITLE);
    utlPrint(handle, "%r\r\n", '-', RULE_LENGTH);
    uint32_t shown = 0;
    if (opened) {
        for (const fileDirEntryT *entry = FileIfaceDirRead(&listing, nullptr); entry != nullptr;
             entry = FileIfaceDirRead(&listing, nullptr)) {
            if (entry->kind == FILE_ENTRY_DIRECTORY)
                continue;
            entryShow_f(handle, entry);
            ++shown;
        }
        FileIfaceDirClose(&listing, nullptr);
    }
    if (shown == 0)
        utlPrintString(handle, NO_FILES);
    utlPrint(handle, "%r\r\n", '-', RULE_LENGTH);
    return opened;
}
