// The software loader's flat files on the flash device: 8.3 names from a
// base name and an extension, whole-file reads and writes, and open files
// with a completion callback for the loader's state machine.
#include <new>

#include "shim_file_int.h"
#include "utl_string.h"

namespace {

constexpr char LOADER_DEVICE[] = "flash";
constexpr uint32_t MODE_WRITE = FILE_MODE_WRITE | FILE_MODE_CREATE;
constexpr uint32_t MODE_READ = FILE_MODE_READ;
constexpr uint32_t WHENCE_MAX = FILE_SEEK_END;

// The loader's view of a general code: every failure is one, and a missing
// file is told apart.
uint32_t loaderStatus_f(uint32_t generalCode)
{
    constexpr uint32_t NOT_FOUND = 12;
    if (generalCode == 0)
        return FILE_LOADER_OK;
    return generalCode == NOT_FOUND ? FILE_LOADER_NOT_FOUND : FILE_LOADER_FAILED;
}

uint32_t report_f(uint32_t status, uint32_t event, fileLoaderDoneT done, void *context)
{
    if (done != nullptr)
        done(event, context, status);
    return status;
}

// The file's name on the flash device; false for a missing or too long part.
bool compose_f(const char *base, const char *extension, char *name)
{
    if (base == nullptr || extension == nullptr ||
        UtlStringLength(base) > FILE_LOADER_BASE_MAX ||
        UtlStringLength(extension) > FILE_LOADER_EXTENSION_MAX)
        return false;
    fileNameT parts{};
    UtlStringCopy(parts.device, LOADER_DEVICE);
    UtlStringCopy(parts.base, base);
    UtlStringCopy(parts.extension, extension);
    uint32_t error = 0;
    FileIfaceNameCompose(&parts, name, FILE_NAME_MAX + 1, &error);
    return error == 0;
}

// Opens the named file; the handle through the out-argument on success.
uint32_t open_f(const char *base, const char *extension, uint32_t mode, fileHandleT *handle)
{
    char name[FILE_NAME_MAX + 1] = "";
    if (!compose_f(base, extension, name))
        return FILE_LOADER_FAILED;
    uint32_t error = 0;
    *handle = FileIfaceOpen(name, mode, &error);
    if (FileIfaceHandleIsInvalid(*handle) != FALSE)
        return error != 0 ? loaderStatus_f(error) : FILE_LOADER_FAILED;
    return FILE_LOADER_OK;
}

uint32_t openRecord_f(const char *base, const char *extension, uint32_t mode,
                      fileLoaderFileT **file)
{
    if (file == nullptr)
        return FILE_LOADER_FAILED;
    fileHandleT handle = FILE_HANDLE_INVALID;
    const uint32_t status = open_f(base, extension, mode, &handle);
    if (status != FILE_LOADER_OK)
        return status;
    auto *record = new (std::nothrow) fileLoaderFileT{};
    if (record == nullptr) {
        FileIfaceClose(handle, nullptr);
        return FILE_LOADER_FAILED;
    }
    record->handle = handle;
    *file = record;
    return FILE_LOADER_OK;
}

// Closes a handle whose transfer gave status; the first failure wins.
uint32_t closeAfter_f(fileHandleT handle, uint32_t status)
{
    uint32_t error = 0;
    FileIfaceClose(handle, &error);
    return status != FILE_LOADER_OK ? status : loaderStatus_f(error);
}

}  // namespace

uint32_t fileLoaderOpenWrite(const char *base, const char *extension, fileLoaderFileT **file,
                             fileLoaderDoneT done, void *context)
{
    return report_f(openRecord_f(base, extension, MODE_WRITE, file), FILE_LOADER_EVENT_OPEN_WRITE,
                    done, context);
}

uint32_t fileLoaderOpenRead(const char *base, const char *extension, fileLoaderFileT **file,
                            fileLoaderDoneT done, void *context)
{
    return report_f(openRecord_f(base, extension, MODE_READ, file), FILE_LOADER_EVENT_OPEN_READ,
                    done, context);
}

uint32_t fileLoaderDelete(const char *base, const char *extension, fileLoaderDoneT done,
                          void *context)
{
    char name[FILE_NAME_MAX + 1] = "";
    uint32_t status = FILE_LOADER_FAILED;
    if (compose_f(base, extension, name)) {
        uint32_t error = 0;
        FileIfaceDelete(name, &error);
        status = loaderStatus_f(error);
    }
    return report_f(status, FILE_LOADER_EVENT_DELETE, done, context);
}

uint32_t fileLoaderWriteAll(const char *base, const char *extension, const void *buffer,
                            uint32_t length, fileLoaderDoneT done, void *context)
{
    fileHandleT handle = FILE_HANDLE_INVALID;
    uint32_t status = buffer != nullptr ? open_f(base, extension, MODE_WRITE, &handle)
                                        : FILE_LOADER_FAILED;
    if (status == FILE_LOADER_OK) {
        uint32_t error = 0;
        const uint32_t written = FileIfaceWrite(handle, buffer, length, &error);
        status = written == length ? loaderStatus_f(error) : FILE_LOADER_FAILED;
        status = closeAfter_f(handle, status);
    }
    return report_f(status, FILE_LOADER_EVENT_WRITE_ALL, done, context);
}

uint32_t fileLoaderReadAll(const char *base, const char *extension, void *buffer,
                           uint32_t *length)
{
    if (buffer == nullptr || length == nullptr)
        return FILE_LOADER_FAILED;
    fileHandleT handle = FILE_HANDLE_INVALID;
    uint32_t status = open_f(base, extension, MODE_READ, &handle);
    if (status != FILE_LOADER_OK) {
        *length = 0;
        return status;
    }
    uint32_t error = 0;
    *length = FileIfaceRead(handle, buffer, *length, &error);
    return closeAfter_f(handle, loaderStatus_f(error));
}

uint32_t fileLoaderWrite(fileLoaderFileT *file, const void *buffer, const uint32_t *length)
{
    if (file == nullptr || buffer == nullptr || length == nullptr)
        return 0;
    return FileIfaceWrite(file->handle, buffer, *length, nullptr);
}

uint32_t fileLoaderReadNext(fileLoaderFileT *file, void *buffer, uint32_t *length)
{
    if (file == nullptr || buffer == nullptr || length == nullptr)
        return FILE_LOADER_FAILED;
    uint32_t error = 0;
    *length = FileIfaceRead(file->handle, buffer, *length, &error);
    return loaderStatus_f(error);
}

uint32_t fileLoaderSeek(fileLoaderFileT *file, int32_t offset, uint32_t whence)
{
    if (file == nullptr || whence > WHENCE_MAX)
        return FILE_LOADER_FAILED;
    uint32_t error = 0;
    FileIfaceSeek(file->handle, offset, whence, &error);
    return loaderStatus_f(error);
}

uint32_t fileLoaderClose(fileLoaderFileT *file)
{
    if (file == nullptr)
        return FILE_LOADER_FAILED;
    uint32_t error = 0;
    FileIfaceClose(file->handle, &error);
    const uint32_t status = loaderStatus_f(error);
    if (status == FILE_LOADER_OK)
        delete file;
    return status;
}

bool fileLoaderHandleOp(fileLoaderFileT *file)
{
    return file != nullptr && FileIfaceAtEnd(file->handle, nullptr) != FALSE;
}
