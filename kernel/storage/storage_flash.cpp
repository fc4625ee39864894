// The storage servers' flash areas as files of the board directory, read
// and written with POSIX file calls; the CRC-32 of their on-flash records.
#include "storage_flash.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "os.h"
#include "utl_wire.h"

namespace {

constexpr uint32_t FILL_PIECE_SIZE = 4096;
constexpr uint32_t WORD_SIZE = 4;
constexpr char REPLACEMENT_SUFFIX[] = ".new";

BOOL RangeInside(const storageFlashAreaT *area, uint32_t offset, uint32_t length)
{
    return static_cast<uint64_t>(offset) + length <= area->size ? TRUE : FALSE;
}

// The path of the area's file; FALSE when the board directory is unknown.
BOOL PathMake(const storageFlashAreaT *area, std::string *path)
{
    const char *directory = nullptr;
    if (OsBoardDirectoryGet(&directory) != Success)
        return FALSE;
    *path = std::string(directory) + "/" + area->fileName;
    return TRUE;
}

// Reads from at until length bytes or the file's end; *got is what was read.
BOOL ReadFully(int descriptor, uint8_t *buffer, uint32_t length, off_t at, uint32_t *got)
{
    *got = 0;
    while (*got < length) {
        const ssize_t count = pread(descriptor, buffer + *got, length - *got, at + *got);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return FALSE;
        if (count == 0)
            break;
        *got += static_cast<uint32_t>(count);
    }
    return TRUE;
}

BOOL WriteFully(int descriptor, const uint8_t *data, uint32_t length, off_t at)
{
    uint32_t done = 0;
    while (done < length) {
        const ssize_t count = pwrite(descriptor, data + done, length - done, at + done);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return FALSE;
        done += static_cast<uint32_t>(count);
    }
    return TRUE;
}

// Extends the file with erased bytes up to offset.
BOOL ErasedFill(int descriptor, uint32_t offset)
{
    struct stat status{};
    if (fstat(descriptor, &status) != 0)
        return FALSE;
    std::array<uint8_t, FILL_PIECE_SIZE> erased;
    erased.fill(STORAGE_FLASH_ERASED_BYTE);
    for (off_t at = status.st_size; at < static_cast<off_t>(offset);) {
        const uint32_t piece = static_cast<uint32_t>(
            std::min<off_t>(FILL_PIECE_SIZE, static_cast<off_t>(offset) - at));
        if (!WriteFully(descriptor, erased.data(), piece, at))
            return FALSE;
        at += piece;
    }
    return TRUE;
}

}  // namespace

BOOL StorageFlashRead(const storageFlashAreaT *area, uint32_t offset, void *buffer, uint32_t length)
{
    std::string path;
    if (!RangeInside(area, offset, length) || !PathMake(area, &path))
        return FALSE;
    auto *bytes = static_cast<uint8_t *>(buffer);
    uint32_t got = 0;
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0 && errno != ENOENT)
        return FALSE;
    if (descriptor >= 0) {
        const BOOL read = ReadFully(descriptor, bytes, length, offset, &got);
        close(descriptor);
        if (!read)
            return FALSE;
    }
    std::fill(bytes + got, bytes + length, STORAGE_FLASH_ERASED_BYTE);
    return TRUE;
}

BOOL StorageFlashWrite(const storageFlashAreaT *area, uint32_t offset, const void *data,
                       uint32_t length)
{
    std::string path;
    if (!RangeInside(area, offset, length) || !PathMake(area, &path))
        return FALSE;
    const int descriptor = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (descriptor < 0)
        return FALSE;
    BOOL written = ErasedFill(descriptor, offset);
    if (written)
        written = WriteFully(descriptor, static_cast<const uint8_t *>(data), length, offset);
    if (close(descriptor) != 0)
        written = FALSE;
    return written;
}

BOOL StorageFlashWordRead(const storageFlashAreaT *area, uint32_t offset, uint32_t *value)
{
    uint8_t image[WORD_SIZE];
    if (!StorageFlashRead(area, offset, image, sizeof image))
        return FALSE;
    *value = UtlWireGetU32(image);
    return TRUE;
}

BOOL StorageFlashWordWrite(const storageFlashAreaT *area, uint32_t offset, uint32_t value)
{
    uint8_t image[WORD_SIZE];
    UtlWirePutU32(image, value);
    return StorageFlashWrite(area, offset, image, sizeof image);
}

BOOL StorageFlashEraseFrom(const storageFlashAreaT *area, uint32_t offset)
{
    std::string path;
    if (offset > area->size || !PathMake(area, &path))
        return FALSE;
    const int descriptor = open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (descriptor < 0)
        return errno == ENOENT ? TRUE : FALSE;
    struct stat status{};
    BOOL erased = fstat(descriptor, &status) == 0 ? TRUE : FALSE;
    if (erased && status.st_size > static_cast<off_t>(offset))
        erased = ftruncate(descriptor, offset) == 0 ? TRUE : FALSE;
    if (close(descriptor) != 0)
        erased = FALSE;
    return erased;
}

BOOL StorageFlashReplace(const storageFlashAreaT *area, const uint8_t *image, uint32_t length)
{
    std::string path;
    if (length > area->size || !PathMake(area, &path))
        return FALSE;
    const std::string replacement = path + REPLACEMENT_SUFFIX;
    const int descriptor =
        open(replacement.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (descriptor < 0)
        return FALSE;
    BOOL written = WriteFully(descriptor, image, length, 0);
    if (written && fsync(descriptor) != 0)
        written = FALSE;
    if (close(descriptor) != 0)
        written = FALSE;
    if (written && rename(replacement.c_str(), path.c_str()) != 0)
        written = FALSE;
    if (!written)
        unlink(replacement.c_str());
    return written;
}
