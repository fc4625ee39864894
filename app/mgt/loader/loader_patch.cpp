// SHOW PATCH and DELETE PATCH: the patch files of the file system and of
// the loader's NVS directory, listed with the release their image header
// names, and deleted by name.
#include <cstring>
#include <strings.h>

#include "file_interface.h"
#include "loader_cmd.h"
#include "loader_text.h"
#include "shim_file.h"
#include "shim_nvs.h"
#include "utlsprint.h"

namespace {

constexpr const char *PATTERNS_f[] = {"*:*.pat", "*:*.paz"};
constexpr const char *EXTENSIONS_f[] = {".pat", ".paz"};
constexpr char NVS_DEVICE[] = "NVS";
constexpr uint32_t RULE = 44;
constexpr uint32_t NAME_FIELD = 14;
constexpr uint32_t DEVICE_FIELD = 9;
constexpr int32_t SIZE_FIELD = -8;
constexpr uint32_t DEVICE_TEXT = 16;
// DELETE PATCH's longest name: an 8.3 name with "flash:" in front, or an
// NVS directory name of 15 characters with "nvs:" in front.
constexpr uint32_t DELETE_NAME_MAX = 24;

struct listingT {
    utlPrintHandleT handle;
    uint32_t count;
};

void entry_f(listingT *listing, const char *name, const char *device, bool read, uint32_t size,
             const uint8_t *bytes)
{
    if (listing->count++ == 0)
        utlPrint(listing->handle, "\r\nPatch files\r\nName            Device     Size      Version\r\n%r\r\n", '-',
                 RULE);
    if (!read) {
        utlPrint(listing->handle, "%w  %w  0         ?.?-?\r\n", name, NAME_FIELD, device, DEVICE_FIELD);
        return;
    }
    loaderImageHeaderT header{};
    loaderImageHeaderDecode(bytes, &header);
    utlPrint(listing->handle, "%w  %w  %U  %u.%u.%u-%u\r\n", name, NAME_FIELD, device, DEVICE_FIELD, size,
             SIZE_FIELD, header.releaseMajor, header.releaseMinor, header.releaseThird, header.version);
}

bool headerRead_f(const char *path, uint8_t *bytes, uint32_t *size)
{
    fileDescT *file = nullptr;
    if (fileOpen(path, FILE_OPEN_READ | FILE_OPEN_BINARY, &file, LOADER_MODULE_ID) != 0)
        return false;
    uint32_t count = 0;
    const bool read = fileRead(bytes, LOADER_IMAGE_HEADER_SIZE, &count, file) == 0 &&
                      count == LOADER_IMAGE_HEADER_SIZE;
    *size = fileSizeGet(file);
    fileClose(file);
    return read;
}

void filesList_f(listingT *listing, const char *pattern)
{
    fileDirWalkT walk{};
    std::strncpy(walk.pattern, pattern, sizeof walk.pattern - 1);
    while (fileDirReadNext(&walk) == 0) {
        char device[DEVICE_TEXT] = "";
        uint32_t error = 0;
        FileIfaceDeviceNameGet(walk.device, device, sizeof device, &error);
        char path[FILE_NAME_MAX + 1];
        utlSnprint(path, sizeof path, "%s:%s", device, walk.entryName);
        uint8_t bytes[LOADER_IMAGE_HEADER_SIZE] = {};
        uint32_t size = walk.size;
        const bool read = headerRead_f(path, bytes, &size);
        entry_f(listing, walk.entryName, device, read, size, bytes);
    }
}

// The NVS block of a release image the directory names.
nvsBlockT image_f(uint32_t index)
{
    nvsBlockT block{};
    block.blockId = LOADER_NVS_BLOCK_ID;
    block.creatorCode = LOADER_NVS_CREATOR;
    block.index = index;
    return block;
}

bool endsWith_f(const char *name, const char *extension)
{
    const size_t length = std::strlen(name);
    const size_t count = std::strlen(extension);
    return length >= count && strcasecmp(name + length - count, extension) == 0;
}

void nvsList_f(listingT *listing, const char *extension)
{
    if (!nvsIsPresent())
        return;
    uint32_t cursor = 0;
    char name[LOADER_NVS_DIR_NAME_SIZE];
    uint32_t index = 0;
    while (loaderNvsDirNext(&cursor, name, &index) == 0) {
        name[sizeof name - 1] = '\0';
        if (!endsWith_f(name, extension))
            continue;
        nvsBlockT block = image_f(index);
        uint8_t bytes[LOADER_IMAGE_HEADER_SIZE] = {};
        const bool read = nvsBlockOpen(&block) == 0 && nvsBlockRead(&block, bytes, sizeof bytes) == 0;
        entry_f(listing, name, NVS_DEVICE, read, block.size, bytes);
    }
}

// A name DELETE PATCH may take: a patch type, "nvs:" and an NVS
// directory name, or a file of the file system.
bool isPatch_f(const char *name) { return endsWith_f(name, EXTENSIONS_f[0]) || endsWith_f(name, EXTENSIONS_f[1]); }

const char *nvsName_f(const char *name)
{
    return strncasecmp(name, "nvs:", 4) == 0 ? name + 4 : nullptr;
}

}  // namespace

void loaderPatchList(utlPrintHandleT handle, const char *pattern)
{
    listingT listing{handle, 0};
    if (pattern[0] != '\0') {
        filesList_f(&listing, pattern);
    } else {
        for (uint32_t i = 0; i < sizeof PATTERNS_f / sizeof PATTERNS_f[0]; ++i) {
            filesList_f(&listing, PATTERNS_f[i]);
            nvsList_f(&listing, EXTENSIONS_f[i]);
        }
    }
    if (listing.count == 0) {
        loaderMsgPrint(handle, UTL_MSG_SEVERITY_WARNING, LOADER_MSG_NO_PATCHES);
        return;
    }
    utlPrint(handle, "%r\r\n", '-', RULE);
}

int32_t loaderCmdShowPatch(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    if (utlCmdEndCheck(context, 1) == 0)
        return 0;
    loaderPatchList(context->handle, "");
    return 1;
}

int32_t loaderCmdDeletePatch(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *item)
{
    context->module = LOADER_MODULE_ID;
    if (item->value.length == 0) {
        loaderMsgPrint(context->handle, UTL_MSG_SEVERITY_ERROR, LOADER_COMMON_VALUE_REQUIRED,
                       reinterpret_cast<uintptr_t>("PATCH"));
        return 0;
    }
    if (item->value.length > DELETE_NAME_MAX) {
        loaderMsgPrint(context->handle, UTL_MSG_SEVERITY_ERROR, LOADER_COMMON_TOO_LONG,
                       reinterpret_cast<uintptr_t>("PATCH"), DELETE_NAME_MAX);
        return 0;
    }
    char name[DELETE_NAME_MAX + 1];
    std::memcpy(name, item->value.strPt, item->value.length);
    name[item->value.length] = '\0';
    if (utlCmdEndCheck(context, 1) == 0)
        return 0;
    const char *nvsName = nvsName_f(name);
    if (isPatch_f(name) && nvsName != nullptr && nvsIsPresent()) {
        const uint32_t index = loaderNvsDirExists(nvsName);
        if (index != 0) {
            const nvsBlockT block = image_f(index);
            nvsBlockDelete(&block);
            loaderNvsDirRemove(nvsName);
            loaderMsgPrint(context->handle, UTL_MSG_SEVERITY_INFO, LOADER_COMMON_SUCCESS);
            return 1;
        }
    }
    if (!isPatch_f(name) || fileNameCheck(name) != 0 || !fileExists(name))
        return loaderCmdRefuse(context, LOADER_MSG_PATCH_NOT_FOUND, reinterpret_cast<uintptr_t>(name));
    const int32_t status = fileDelete(name);
    if (status != 0)
        return loaderCmdRefuse(context, loaderFileStatusMessage(status), reinterpret_cast<uintptr_t>(name));
    loaderMsgPrint(context->handle, UTL_MSG_SEVERITY_INFO, LOADER_COMMON_SUCCESS);
    return 1;
}
