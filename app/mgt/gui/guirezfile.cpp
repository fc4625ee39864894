// The one open handle to the loaded resource file, the configured name,
// and the bounded reads every reader of the file goes through.
#include <algorithm>
#include <cstring>

#include "gui.h"
#include "guimain.h"
#include "guirezint.h"
#include "shim_file.h"
#include "utl_wire.h"
#include "utldtmsg.h"

namespace {

fileDescT *handle_f = nullptr;
uint32_t handleSize_f = 0;  // the open file's size, taken once at open
char configured_f[GUI_RESOURCE_NAME_MAX + 1] = {};

}  // namespace

const char *guiRezConfiguredName() { return configured_f; }

void guiRezConfiguredNameSet(const char *name)
{
    const size_t length = name != nullptr ? strnlen(name, GUI_RESOURCE_NAME_MAX) : 0;
    std::copy(name, name + length, configured_f);
    configured_f[length] = '\0';
}

const char *guiResourceFileNameGet() { return configured_f; }

void guiResourceFileNameSet(const char *name) { guiRezConfiguredNameSet(name); }

uint32_t guiRezDataEnd(uint32_t headerSize, uint32_t actualSize)
{
    const uint32_t size = std::min(headerSize, actualSize);
    return size >= GUI_REZ_HEADER_SIZE + GUI_REZ_CHECKSUM_SIZE ? size - GUI_REZ_CHECKSUM_SIZE : GUI_REZ_HEADER_SIZE;
}

bool guiRezRangeValid(uint32_t dataEnd, uint32_t offset, uint64_t length)
{
    return length == 0 || (offset >= GUI_REZ_HEADER_SIZE && offset <= dataEnd && length <= dataEnd - offset);
}

bool guiRezTableStart(guiRezReaderT *reader, uint32_t offset, uint32_t count, uint32_t recordSize)
{
    if (count == 0)
        return true;
    if (!guiRezRangeValid(reader->dataEnd, offset, static_cast<uint64_t>(count) * recordSize))
        return false;
    reader->at = offset;
    return true;
}

bool guiRezRecordRead(guiRezReaderT *reader, void *buffer, uint32_t length)
{
    if (length == 0)
        return true;
    // The reader seeks each time: a yield between two records may let
    // another reader of the same handle move it.
    uint32_t got = 0;
    if (!guiRezRangeValid(reader->dataEnd, reader->at, length) || fileSeek(reader->at, reader->file) != FILE_OK ||
        fileRead(buffer, length, &got, reader->file) != FILE_OK || got != length)
        return false;
    reader->at += length;
    return true;
}

uint32_t guiRezU32(const uint8_t *at) { return UtlWireGetU32(at); }

uint16_t guiRezU16(const uint8_t *at) { return UtlWireGetU16(at); }

void guiRezText(char *to, const uint8_t *from, uint32_t width)
{
    const auto *text = reinterpret_cast<const char *>(from);
    const size_t length = strnlen(text, width);
    std::memcpy(to, text, length);
    to[length] = '\0';
}

uint32_t guiRezOpenDataEnd()
{
    return handle_f != nullptr ? guiRezDataEnd(guiMain_g.fileSize, handleSize_f) : 0;
}

uint32_t guiResourceFileOpen(fileDescT **handle)
{
    if (handle_f != nullptr)
        fileClose(handle_f);
    handle_f = nullptr;
    if (fileOpen(guiMain_g.resourceFileName, FILE_OPEN_READ, &handle_f, 0) != FILE_OK) {
        handle_f = nullptr;
        return 0;
    }
    handleSize_f = fileSizeGet(handle_f);
    *handle = handle_f;
    return 1;
}

uint32_t guiResourceFileClose()
{
    if (handle_f == nullptr)
        return 1;
    const int32_t closed = fileClose(handle_f);
    handle_f = nullptr;
    if (guiMain_g.settings != nullptr) {
        while (uintptr_t pair = utlListRemoveFirst(guiMain_g.settings))
            delete reinterpret_cast<guiSettingT *>(pair);
    }
    return closed == FILE_OK ? 1 : 0;
}

uint32_t guiResourceBytesRead(uint32_t offset, uint32_t length, void *buffer)
{
    guiRezReaderT reader = {handle_f, guiRezOpenDataEnd(), offset};
    return handle_f != nullptr && guiRezRecordRead(&reader, buffer, length) ? 1 : 0;
}

uint32_t guiResourceMessageRead(uint32_t offset, uint32_t length, utlDtmsgT *message)
{
    if (handle_f == nullptr || message == nullptr || !guiRezRangeValid(guiRezOpenDataEnd(), offset, length))
        return 0;
    const uint32_t before = utlDtmsgLengthGet(message);
    utlDtmsgFileRead(message, handle_f, offset, length);
    return utlDtmsgLengthGet(message) - before == length ? 1 : 0;
}
