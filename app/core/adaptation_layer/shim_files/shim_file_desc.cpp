// Open-file descriptors: opening, closing (with the deletion of a file
// written empty), discarding, the size and the position.
#include <new>

#include "shim_file_int.h"
#include "utl_string.h"

namespace {

// The file interface's open mode of the shim's open flags: append wins over
// write, and writing without reading creates the file.
uint32_t modeOf_f(uint32_t flags)
{
    uint32_t mode = 0;
    if ((flags & FILE_OPEN_READ) != 0)
        mode |= FILE_MODE_READ;
    if ((flags & FILE_OPEN_APPEND) != 0)
        mode |= FILE_MODE_APPEND;
    else if ((flags & FILE_OPEN_WRITE) != 0)
        mode |= FILE_MODE_WRITE;
    if ((flags & (FILE_OPEN_WRITE | FILE_OPEN_APPEND)) != 0 && (flags & FILE_OPEN_READ) == 0)
        mode |= FILE_MODE_CREATE;
    return mode;
}

// Whether an empty file is deleted at close: only one this open created or
// emptied, and only when the caller did not ask to keep it.
bool dropsEmpty_f(const fileDescT *descriptor)
{
    return (descriptor->flags & (FILE_OPEN_WRITE | FILE_OPEN_APPEND)) != 0 &&
           (descriptor->flags & FILE_OPEN_KEEP_EMPTY) == 0 && !descriptor->open->existed;
}

void release_f(fileDescT *descriptor)
{
    delete descriptor->open;
    delete descriptor;
}

}  // namespace

fileOpenT *fileUsableGet(fileDescT *descriptor)
{
    if (descriptor == nullptr || descriptor->open == nullptr ||
        descriptor->open->state != FILE_STATE_USABLE)
        return nullptr;
    return descriptor->open;
}

int32_t fileOpen(const char *name, uint32_t flags, fileDescT **descriptor, uint32_t owner)
{
    if (name == nullptr || descriptor == nullptr)
        return FILE_FAILED;
    if (UtlStringLength(name) > FILE_NAME_MAX)
        return FILE_BAD_NAME;
    auto *open = new (std::nothrow) fileOpenT{};
    if (open == nullptr)
        return FILE_FAILED;
    // An append to a file already there keeps it at close even when nothing
    // was added.
    open->existed = (flags & FILE_OPEN_APPEND) != 0 && FileIfaceExists(name, nullptr) != FALSE;
    uint32_t error = 0;
    open->handle = FileIfaceOpen(name, modeOf_f(flags), &error);
    if (FileIfaceHandleIsInvalid(open->handle) != FALSE) {
        delete open;
        return error != 0 ? fileStatusConvert(error) : FILE_FAILED;
    }
    auto *created = new (std::nothrow) fileDescT{};
    if (created == nullptr) {
        FileIfaceClose(open->handle, nullptr);
        delete open;
        return FILE_FAILED;
    }
    UtlStringCopyBounded(open->name, name, FILE_NAME_MAX);
    created->tag = FILE_DESC_TAG;
    UtlStringCopyBounded(created->name, name, sizeof created->name - 1);
    created->flags = flags;
    created->reserved2[1] = 1;
    created->open = open;
    created->owner = owner;
    *descriptor = created;
    return FILE_OK;
}

int32_t fileClose(fileDescT *descriptor)
{
    if (descriptor == nullptr || descriptor->open == nullptr)
        return FILE_UNUSABLE;
    fileOpenT *open = descriptor->open;
    // The gathered lines go to the volume before the close.
    const int32_t written = fileBehindFlush(open);
    uint32_t error = 0;
    const BOOL closed = FileIfaceClose(open->handle, &error);
    // A file written or appended to that holds nothing is not kept.
    if (closed != FALSE && dropsEmpty_f(descriptor)) {
        uint32_t sizeError = 0;
        const uint64_t size = FileIfaceSizeGet(open->name, &sizeError);
        if (sizeError == 0 && size == 0)
            FileIfaceDelete(open->name, nullptr);
    }
    release_f(descriptor);
    return written != FILE_OK ? written : fileStatusConvert(error);
}

void fileDiscard(fileDescT *descriptor)
{
    if (descriptor == nullptr)
        return;
    if (descriptor->open != nullptr) {
        FileIfaceClose(descriptor->open->handle, nullptr);
        FileIfaceDelete(descriptor->open->name, nullptr);
    }
    release_f(descriptor);
}

int32_t fileDiscardChecked(fileDescT *descriptor)
{
    if (descriptor == nullptr || descriptor->open == nullptr)
        return FILE_UNUSABLE;
    fileOpenT *open = descriptor->open;
    // The file goes: gathered lines are not sent.
    open->behindLength = 0;
    if (!open->closed)
        open->closed = FileIfaceClose(open->handle, nullptr) != FALSE;
    uint32_t error = 0;
    FileIfaceDelete(open->name, &error);
    const int32_t status = fileStatusConvert(error);
    if (status == FILE_OK)
        release_f(descriptor);
    return status;
}

uint32_t fileSizeGet(fileDescT *descriptor)
{
    if (descriptor == nullptr || descriptor->open == nullptr)
        return 0;
    // The size counts the gathered lines; a failure to send them is kept
    // for the next operation that can report it.
    fileOpenT *open = descriptor->open;
    if (const int32_t written = fileBehindFlush(open); written != FILE_OK) {
        open->behindStatus = written;
        return 0;
    }
    uint32_t error = 0;
    const uint64_t size = FileIfaceSizeGet(open->name, &error);
    return error == 0 ? static_cast<uint32_t>(size) : 0;
}

int32_t fileSeek(uint32_t offset, fileDescT *descriptor)
{
    fileOpenT *open = fileUsableGet(descriptor);
    if (open == nullptr)
        return FILE_UNUSABLE;
    if (const int32_t written = fileBehindFlush(open); written != FILE_OK)
        return written;
    // A move from the start needs no moving back of what was read ahead.
    fileAheadForget(open);
    uint32_t error = 0;
    FileIfaceSeek(open->handle, offset, FILE_SEEK_START, &error);
    return fileStatusConvert(error);
}
