// The installer's FLASH destination, through the loader's flash writer:
// the file created under its 8.3 name with the writer's completion
// callback, written at the installer's positions, closed when whole.
#include <cstring>

#include "loader_textint.h"

namespace {

// The name split at its first '.' into the writer's base and extension;
// false when either part is longer than the writer keeps, so that no
// shortened name meets another file.
bool nameSplit_f(const char *name, char *base, char *extension)
{
    const char *dot = std::strchr(name, '.');
    const size_t baseLength = dot != nullptr ? static_cast<size_t>(dot - name) : std::strlen(name);
    const char *rest = dot != nullptr ? dot + 1 : "";
    if (baseLength == 0 || baseLength > FILE_LOADER_BASE_MAX ||
        std::strlen(rest) > FILE_LOADER_EXTENSION_MAX)
        return false;
    std::memcpy(base, name, baseLength);
    base[baseLength] = '\0';
    std::strcpy(extension, rest);
    return true;
}

uint32_t create_f(loaderTextT *text)
{
    char base[FILE_LOADER_BASE_MAX + 1];
    char extension[FILE_LOADER_EXTENSION_MAX + 1];
    if (!nameSplit_f(text->fileName, base, extension))
        return loaderDestBadName(text);
    char path[FILE_NAME_MAX + 1];
    if (fileNameDeviceCompose(path, text->fileName, FILE_DEVICE_FLASH) != 0)
        return loaderDestBadName(text);
    if (fileExists(path))
        return LOADER_MSG_FILE_EXISTS;
    text->flashBusy = 1;
    text->flashMessage = 0;
    const uint32_t status =
        fileLoaderOpenWrite(base, extension, &text->flashFile, loaderFlashWriteDone, text);
    if (status != FILE_LOADER_OK && text->flashMessage == 0) {
        // A writer that failed without its callback.
        text->flashBusy = 0;
        return LOADER_MSG_WRITE_FAILED;
    }
    return text->flashMessage;
}

uint32_t seek_f(loaderTextT *text, uint32_t position)
{
    return fileLoaderSeek(text->flashFile, static_cast<int32_t>(position), 0) == FILE_LOADER_OK
               ? 0
               : LOADER_MSG_WRITE_FAILED;
}

uint32_t write_f(loaderTextT *text, const uint8_t *data, uint32_t length)
{
    text->flashBusy = 1;
    text->flashWriteLength = length;
    const uint32_t written = fileLoaderWrite(text->flashFile, data, &text->flashWriteLength);
    text->flashBusy = 0;
    return written == length ? 0 : LOADER_MSG_WRITE_FAILED;
}

uint32_t finish_f(loaderTextT *text)
{
    if (fileLoaderClose(text->flashFile) != FILE_LOADER_OK)
        return LOADER_MSG_WRITE_FAILED;
    text->flashFile = nullptr;
    return 0;
}

void remove_f(loaderTextT *text)
{
    if (text->flashFile != nullptr && fileLoaderClose(text->flashFile) == FILE_LOADER_OK)
        text->flashFile = nullptr;
    char base[FILE_LOADER_BASE_MAX + 1];
    char extension[FILE_LOADER_EXTENSION_MAX + 1];
    if (nameSplit_f(text->fileName, base, extension))
        fileLoaderDelete(base, extension, nullptr, nullptr);
}

}  // namespace

const loaderDestOpsT loaderDestFlashOps_g = {create_f, seek_f, write_f, finish_f, remove_f};

void loaderFlashWriteDone(uint32_t event, void *context, uint32_t status)
{
    (void)event;
    auto *text = context != nullptr ? static_cast<loaderTextT *>(context) : &loaderText_g;
    constexpr uint32_t NO_SPACE = 13;
    constexpr uint32_t DEVICE_FULL = 36;
    constexpr uint32_t EXISTS = 14;
    text->flashBusy = 0;
    if (status == FILE_LOADER_OK)
        text->flashMessage = 0;
    else if (status == NO_SPACE || status == DEVICE_FULL)
        text->flashMessage = LOADER_MSG_NO_MEMORY;
    else if (status == EXISTS)
        text->flashMessage = LOADER_MSG_FILE_EXISTS;
    else
        text->flashMessage = LOADER_MSG_WRITE_FAILED;
}
