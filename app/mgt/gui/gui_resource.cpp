// The GUI resource file as far as the install commands use it: whether the
// GUI is enabled, the name of the file it serves, the check of a file before
// an install names it (existence, header, format and checksum), its load
// and unload, and the GUI module's messages.
#include <algorithm>
#include <array>
#include <cstring>

#include "gui.h"
#include "shim_file.h"
#include "shim_thread.h"
#include "utl_wire.h"

namespace {

// The header at the start of every resource file, and the fields read here.
constexpr uint32_t HEADER_SIZE = 116;
constexpr uint32_t HEADER_FILE_SIZE = 0x07;
constexpr uint32_t HEADER_FORMAT = 0x44;
constexpr uint8_t FORMAT_SUPPORTED = 1;
// The checksum closes the file.
constexpr uint32_t CHECKSUM_SIZE = 4;
// The checksum is computed over pieces of at most this many bytes (a
// multiple of 4, so that every piece but the last holds whole words); the
// thread yields after every fifth piece so that a large file does not
// stall the main loop.
constexpr uint32_t CHECKSUM_PIECE = 2000;
constexpr uint32_t PIECES_PER_YIELD = 5;
static_assert(CHECKSUM_PIECE % 4 == 0);

bool enabled_f = false;
std::array<char, GUI_RESOURCE_NAME_MAX + 1> name_f{};
uint32_t status_f = GUI_RESOURCE_NO_NAME;
bool loaded_f = false;

// The header of an open file; false when it cannot be read whole.
bool headerRead_f(fileDescT *file, std::array<uint8_t, HEADER_SIZE> *header)
{
    uint32_t got = 0;
    return fileSeek(0, file) == FILE_OK && fileRead(header->data(), HEADER_SIZE, &got, file) == FILE_OK &&
           got == HEADER_SIZE;
}

// The XOR of the big-endian words of the bytes, the last partial word
// padded with zero bytes on the right.
uint32_t wordsXor_f(const uint8_t *bytes, uint32_t length)
{
    uint32_t sum = 0;
    for (uint32_t at = 0; at < length; at += 4) {
        std::array<uint8_t, 4> word{};
        std::copy(bytes + at, bytes + std::min(at + 4, length), word.begin());
        sum ^= UtlWireGetU32(word.data());
    }
    return sum;
}

// True when the checksum stored at the end of the file (whose size the
// header gives) matches its contents.
bool checksumMatches_f(fileDescT *file, uint32_t fileSize)
{
    const uint32_t dataSize = fileSize - CHECKSUM_SIZE;
    std::array<uint8_t, CHECKSUM_SIZE> stored{};
    uint32_t got = 0;
    if (fileSeek(dataSize, file) != FILE_OK || fileRead(stored.data(), CHECKSUM_SIZE, &got, file) != FILE_OK ||
        got != CHECKSUM_SIZE)
        return false;
    if (fileSeek(0, file) != FILE_OK)
        return false;
    std::array<uint8_t, CHECKSUM_PIECE> piece{};
    uint32_t sum = 0;
    uint32_t pieces = 0;
    for (uint32_t at = 0; at < dataSize; at += got) {
        const uint32_t wanted = std::min(CHECKSUM_PIECE, dataSize - at);
        if (fileRead(piece.data(), wanted, &got, file) != FILE_OK || got != wanted)
            return false;
        sum ^= wordsXor_f(piece.data(), got);
        if (++pieces % PIECES_PER_YIELD == 0)
            threadYieldCurrent();
    }
    return ~sum == UtlWireGetU32(stored.data());
}

// The checks of an open file, in order; the first failure decides.
uint32_t openFileCheck_f(fileDescT *file)
{
    std::array<uint8_t, HEADER_SIZE> header{};
    if (!headerRead_f(file, &header))
        return GUI_RESOURCE_READ_ERROR;
    if (header[HEADER_FORMAT] != FORMAT_SUPPORTED)
        return GUI_RESOURCE_RELEASE;
    // A size that cannot hold the header and the checksum, or that runs
    // past the file, leaves the checksum unreadable.
    const uint32_t fileSize = UtlWireGetU32(header.data() + HEADER_FILE_SIZE);
    if (fileSize < HEADER_SIZE + CHECKSUM_SIZE || fileSize > fileSizeGet(file))
        return GUI_RESOURCE_READ_ERROR;
    return checksumMatches_f(file, fileSize) ? GUI_RESOURCE_OK : GUI_RESOURCE_CHECKSUM;
}

// The least load: the file opens and its header reads.
uint32_t headerLoad_f(const char *name)
{
    fileDescT *file = nullptr;
    if (fileOpen(name, FILE_OPEN_READ, &file, 0) != FILE_OK)
        return GUI_RESOURCE_READ_ERROR;
    std::array<uint8_t, HEADER_SIZE> header{};
    const bool read = headerRead_f(file, &header);
    fileClose(file);
    return read ? GUI_RESOURCE_OK : GUI_RESOURCE_READ_ERROR;
}

}  // namespace

bool guiIsEnabled() { return enabled_f; }

void guiEnabledSet(bool enabled) { enabled_f = enabled; }

const char *guiResourceFileNameGet() { return name_f.data(); }

void guiResourceFileNameSet(const char *name)
{
    const size_t length = name != nullptr ? strnlen(name, GUI_RESOURCE_NAME_MAX) : 0;
    std::copy(name, name + length, name_f.begin());
    name_f[length] = '\0';
}

uint32_t guiResourceFileCheck(const char *name)
{
    if (name == nullptr || name[0] == '\0')
        return GUI_RESOURCE_NO_NAME;
    if (!fileExists(name))
        return GUI_RESOURCE_NOT_FOUND;
    fileDescT *file = nullptr;
    if (fileOpen(name, FILE_OPEN_READ, &file, 0) != FILE_OK)
        return GUI_RESOURCE_READ_ERROR;
    const uint32_t status = openFileCheck_f(file);
    fileClose(file);
    return status;
}

uint32_t guiResourceFileApply(uint32_t check)
{
    loaded_f = false;
    if (name_f[0] == '\0') {
        status_f = GUI_RESOURCE_NO_NAME;
        return GUI_RESOURCE_OK;
    }
    status_f = GUI_RESOURCE_LOADING;
    uint32_t status = check != 0 ? guiResourceFileCheck(name_f.data()) : GUI_RESOURCE_OK;
    if (status != GUI_RESOURCE_OK) {
        // A file that failed its check is not tried again.
        name_f[0] = '\0';
    } else {
        status = headerLoad_f(name_f.data());
    }
    status_f = status;
    loaded_f = status == GUI_RESOURCE_OK;
    return status;
}

uint32_t guiResourceStatusGet() { return status_f; }

bool guiResourceLoaded() { return loaded_f; }
