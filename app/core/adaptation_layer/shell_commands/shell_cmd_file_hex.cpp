// The hexadecimal display of a file: rows of 32 bytes, each row led by its
// offset, with a space after every fourth byte.
#include <array>

#include "shell_cmd_file.h"
#include "shim_file.h"
#include "utlmsg.h"

namespace {

constexpr uint32_t ROW_BYTES = 32;
constexpr uint32_t GROUP_BYTES = 4;
constexpr int32_t BYTE_DIGITS = 2;
constexpr int32_t OFFSET_DIGITS = 4;
// Offsets past what four digits hold are shown whole rather than cut.
constexpr uint32_t OFFSET_DIGITS_LIMIT = 0xFFFF;
constexpr int32_t WIDE_OFFSET_DIGITS = 8;
// Bytes read per request: whole rows, so a row is rarely split.
constexpr uint32_t CHUNK_BYTES = 16 * ROW_BYTES;

// One byte of the display; `position` is its offset in the file.
void bytePrint_f(uint32_t handle, uint32_t position, uint8_t value)
{
    if (position % ROW_BYTES == 0)
        utlPrint(handle, "%x: ", position,
                 position > OFFSET_DIGITS_LIMIT ? WIDE_OFFSET_DIGITS : OFFSET_DIGITS);
    utlPrint(handle, "%x", static_cast<uint32_t>(value), BYTE_DIGITS);
    if (position % GROUP_BYTES == GROUP_BYTES - 1)
        utlPrint(handle, " ");
    if (position % ROW_BYTES == ROW_BYTES - 1)
        utlPrint(handle, "\r\n");
}

}  // namespace

bool fileHexShow(uint32_t handle, const char *name)
{
    if (name == nullptr || !fileExists(name)) {
        fileMsgPrint(handle, UTL_MSG_SEVERITY_ERROR, FILE_MSG_NOT_FOUND);
        return false;
    }
    fileDescT *file = nullptr;
    if (fileOpen(name, FILE_OPEN_BINARY | FILE_OPEN_READ, &file, 0) != FILE_OK) {
        fileMsgPrint(handle, UTL_MSG_SEVERITY_ERROR, FILE_MSG_NOT_OPENED);
        return false;
    }
    utlPrint(handle, "\r\nFile : %s\r\n\r\n", name);
    std::array<uint8_t, CHUNK_BYTES> chunk{};
    uint32_t position = 0;
    uint32_t count = 0;
    while (fileRead(chunk.data(), chunk.size(), &count, file) == FILE_OK && count != 0) {
        for (uint32_t i = 0; i < count && i < chunk.size(); ++i)
            bytePrint_f(handle, position++, chunk[i]);
    }
    if (position == 0)
        utlPrint(handle, "  <empty>\r\n");
    else if (position % ROW_BYTES != 0)
        utlPrint(handle, "\r\n");
    utlPrint(handle, "\r\n");
    fileClose(file);
    return true;
}
