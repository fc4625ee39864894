// NVS blocks: one file per block under "nvs:/blocks", named from the block
// id, the index and the creator's directory, moved at the block's offset.
#include <cstdio>

#include "file_interface.h"
#include "shim_file.h"
#include "shim_nvs.h"

namespace {

constexpr char NVS_DEVICE[] = "nvs";
constexpr char NVS_BLOCKS_DIR[] = "nvs:/blocks";
// The room a block file takes on the volume beyond its bytes.
constexpr uint32_t NVS_CREATE_MARGIN = 28;
constexpr uint32_t NVS_FIRST_INDEX = 1;
// A creator's directory: "nvs:/blocks/" and at most ten characters.
constexpr uint32_t NVS_DIR_SIZE = 32;

struct creatorDirT {
    uint32_t code;
    const char *directory;
};
constexpr creatorDirT CREATOR_DIRS[] = {
    {NVS_CREATOR_SYSTEM, "system"}, {NVS_CREATOR_IP, "ip"},
    {NVS_CREATOR_NTP, "ntp"},       {NVS_CREATOR_USER, "user"},
    {NVS_CREATOR_LOAD, "load"},     {NVS_CREATOR_INSTALL, "install"},
    {NVS_CREATOR_TRIGGER, "trigger"}, {NVS_CREATOR_LOG, "log"},
    {NVS_CREATOR_FILE, "file"},     {NVS_CREATOR_TELNET, "telnet"},
};

// The creator's directory ("nvs:/blocks/<dir>").
void creatorDirCompose_f(uint32_t creatorCode, char (&directory)[NVS_DIR_SIZE])
{
    for (const creatorDirT &entry : CREATOR_DIRS) {
        if (entry.code == creatorCode) {
            std::snprintf(directory, sizeof directory, "%s/%s", NVS_BLOCKS_DIR, entry.directory);
            return;
        }
    }
    std::snprintf(directory, sizeof directory, "%s/%u", NVS_BLOCKS_DIR, creatorCode);
}

bool isPkgBlock_f(uint32_t blockId)
{
    return blockId == NVS_BLOCK_ID_PKG1 || blockId == NVS_BLOCK_ID_PKG2;
}

// The names a replacement is made under before it takes the block's name
// ("new"), and the old block keeps while it does ("old").
void tempNameCompose_f(const nvsBlockT *block, const char *suffix, char *name)
{
    char directory[NVS_DIR_SIZE];
    creatorDirCompose_f(block->creatorCode, directory);
    std::snprintf(name, NVS_NAME_MAX + 1, "%s/%u.%s", directory, block->index, suffix);
}

bool dirEnsure_f(const char *directory)
{
    if (FileIfaceDirExists(directory, nullptr) != FALSE)
        return true;
    return FileIfaceDirCreate(directory, nullptr) != FALSE;
}

// Makes the file empty (creating or truncating it).
bool emptyFileMake_f(const char *name)
{
    const fileHandleT handle = FileIfaceOpen(name, FILE_MODE_WRITE | FILE_MODE_CREATE, nullptr);
    if (FileIfaceHandleIsInvalid(handle) != FALSE)
        return false;
    return FileIfaceClose(handle, nullptr) != FALSE;
}

// Mode 1: the new file is made under a temporary name and only then takes
// the place of the old one, which steps aside meanwhile and comes back when
// the new one cannot take its name: a failure at any step leaves the old
// block.
uint32_t replaceCreate_f(const nvsBlockT *block, const char *name)
{
    char fresh[NVS_NAME_MAX + 1];
    char aside[NVS_NAME_MAX + 1];
    tempNameCompose_f(block, "new", fresh);
    tempNameCompose_f(block, "old", aside);
    if (!emptyFileMake_f(fresh)) {
        fileDelete(fresh);
        return NVS_ERROR;
    }
    const bool existed = fileExists(name);
    if (existed && ((fileExists(aside) && fileDelete(aside) != FILE_OK) || fileRename(name, aside) != FILE_OK)) {
        fileDelete(fresh);
        return NVS_ERROR;
    }
    if (fileRename(fresh, name) != FILE_OK) {
        if (existed)
            fileRename(aside, name);
        fileDelete(fresh);
        return NVS_ERROR;
    }
    if (existed)
        fileDelete(aside);
    return NVS_OK;
}

void timeFieldsSet_f(const fileTimeT *time, utlDateTimeT *dateTime)
{
    utlDateTimeT stamp{};
    fileTimeToDateTime(time, &stamp);
    dateTime->hour = stamp.hour;
    dateTime->minute = stamp.minute;
    dateTime->second = stamp.second;
    dateTime->month = stamp.month;
    dateTime->day = stamp.day;
    dateTime->year = stamp.year;
}

// The block's file, opened with the interface mode: 0, 1 absent, 2.
uint32_t blockFileOpen_f(const nvsBlockT *block, uint32_t mode, fileHandleT *handle)
{
    char name[NVS_NAME_MAX + 1];
    nvsBlockNameCompose(block, name, nullptr);
    if (!fileExists(name))
        return NVS_NOT_FOUND;
    *handle = FileIfaceOpen(name, mode, nullptr);
    return FileIfaceHandleIsInvalid(*handle) != FALSE ? NVS_ERROR : NVS_OK;
}

}  // namespace

void nvsBlockNameCompose(const nvsBlockT *block, char *name, char *directory)
{
    char dir[NVS_DIR_SIZE];
    creatorDirCompose_f(block->creatorCode, dir);
    if (isPkgBlock_f(block->blockId))
        std::snprintf(name, NVS_NAME_MAX + 1, "%s/%u.pkg", dir, block->index);
    else
        std::snprintf(name, NVS_NAME_MAX + 1, "%s/%u.%u", dir, block->index, block->blockId);
    if (directory != nullptr)
        std::snprintf(directory, NVS_NAME_MAX + 1, "%s", dir);
}

uint32_t nvsFreeSpaceGet()
{
    uint32_t error = 0;
    const uint64_t free = FileIfaceDeviceFreeSpaceGet(NVS_DEVICE, &error);
    return error != 0 ? 0 : static_cast<uint32_t>(free);
}

uint32_t nvsBlockCreate(nvsBlockT *block, uint32_t mode)
{
    if (block == nullptr || mode > NVS_CREATE_NEXT)
        return NVS_ERROR;
    if (static_cast<uint64_t>(nvsFreeSpaceGet()) <
        static_cast<uint64_t>(block->size) + NVS_CREATE_MARGIN)
        return NVS_NO_SPACE;
    char name[NVS_NAME_MAX + 1];
    char directory[NVS_NAME_MAX + 1];
    nvsBlockNameCompose(block, name, directory);
    if (mode == NVS_CREATE_NEW && fileExists(name))
        return NVS_EXISTS;
    // The index found in mode 2 is the caller's only once its file is made.
    nvsBlockT candidate = *block;
    if (mode == NVS_CREATE_NEXT) {
        for (candidate.index = NVS_FIRST_INDEX;; candidate.index++) {
            nvsBlockNameCompose(&candidate, name, nullptr);
            if (!fileExists(name))
                break;
        }
    }
    if (!dirEnsure_f(NVS_BLOCKS_DIR) || !dirEnsure_f(directory))
        return NVS_ERROR;
    if (mode == NVS_CREATE_REPLACE)
        return replaceCreate_f(block, name);
    if (!emptyFileMake_f(name))
        return NVS_ERROR;
    block->index = candidate.index;
    return NVS_OK;
}

uint32_t nvsBlockOpen(nvsBlockT *block)
{
    if (block == nullptr)
        return NVS_ERROR;
    char name[NVS_NAME_MAX + 1];
    nvsBlockNameCompose(block, name, nullptr);
    if (!fileExists(name))
        return NVS_NOT_FOUND;
    uint32_t error = 0;
    const uint64_t size = FileIfaceSizeGet(name, &error);
    fileTimeT time{};
    if (error != 0 || FileIfaceTimeGet(name, &time, nullptr) == FALSE)
        return NVS_ERROR;
    block->size = static_cast<uint32_t>(size);
    timeFieldsSet_f(&time, &block->modificationTime);
    return NVS_OK;
}

uint32_t nvsBlockRead(nvsBlockT *block, void *buffer, uint32_t length)
{
    if (block == nullptr || buffer == nullptr)
        return NVS_ERROR;
    fileHandleT handle{};
    const uint32_t status = blockFileOpen_f(block, FILE_MODE_READ, &handle);
    if (status != NVS_OK)
        return status;
    const uint32_t got = FileIfaceReadAt(handle, block->offset, buffer, length, nullptr);
    FileIfaceClose(handle, nullptr);
    block->offset += got;
    return got == length ? NVS_OK : NVS_SHORT;
}

uint32_t nvsBlockWrite(nvsBlockT *block, const void *buffer, uint32_t length)
{
    if (block == nullptr || buffer == nullptr)
        return NVS_ERROR;
    fileHandleT handle{};
    const uint32_t status = blockFileOpen_f(block, FILE_MODE_WRITE, &handle);
    if (status != NVS_OK)
        return status;
    const uint32_t put = FileIfaceWriteAt(handle, block->offset, buffer, length, nullptr);
    const bool closed = FileIfaceClose(handle, nullptr) != FALSE;
    block->offset += put;
    // A write past the end grows the block, and the table seeks see it.
    if (block->offset > block->size)
        block->size = block->offset;
    return put == length && closed ? NVS_OK : NVS_ERROR;
}

uint32_t nvsBlockDelete(const nvsBlockT *block)
{
    if (block == nullptr)
        return NVS_ERROR;
    char name[NVS_NAME_MAX + 1];
    nvsBlockNameCompose(block, name, nullptr);
    if (!fileExists(name))
        return NVS_OK;
    return fileDelete(name) == FILE_OK ? NVS_OK : NVS_ERROR;
}

bool nvsIsPresent()
{
    return FileIfaceDevicePresent(NVS_DEVICE, nullptr) != FALSE;
}

bool nvsBlockTimeGet(const char *name, utlDateTimeT *dateTime)
{
    fileTimeT time{};
    if (name == nullptr || dateTime == nullptr || FileIfaceTimeGet(name, &time, nullptr) == FALSE)
        return false;
    timeFieldsSet_f(&time, dateTime);
    return true;
}
