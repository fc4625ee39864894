// The GUI resource file as far as the install commands use it: whether the
// GUI is enabled, the name of the file it serves, the check of a file before
// an install names it (existence, header, format and checksum), its load
// and unload, and the GUI module's messages.
#include <algorithm>
#include <array>
#include <cstring>

#include "gui.h"
#include "guitext.h"
#include "shim_file.h"
#include "shim_thread.h"
#include "utl_wire.h"
#include "utlmsg.h"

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

constexpr uint32_t MESSAGE_COUNT = GUI_MSG_LAST - UTL_MSG_MODULE_BASE + 1;
constexpr std::array<const char *, MESSAGE_COUNT> messages_f = {
    /* 0x100 */ "",
    /* 0x101 */ "Resource File Error",
    /* 0x102 */ "Page '%s' has no variables",
    /* 0x103 */ "Page '%s' not found",
    /* 0x104 */ "No pages found",
    /* 0x105 */ "Value '%s' too long for variable '%s'. Max. length %u",
    /* 0x106 */ "Variable '%s' not found",
    /* 0x107 */ "Variable '%s' is a LIST or FILE type",
    /* 0x108 */ "No global variables found",
    /* 0x109 */ "No files found",
    /* 0x10A */ "No elements found",
    /* 0x10B */ "Model checking enabled",
    /* 0x10C */ "Model checking disabled",
    /* 0x10D */ "No resource file in flash",
    /* 0x10E */ "Error reading config.gui file",
    /* 0x10F */ "Mismatched variables between config.gui file and GUI",
    /* 0x110 */ "Specified resource file not found",
    /* 0x111 */ "Resource file read error",
    /* 0x112 */ "Resource file checksum is invalid",
    /* 0x113 */ "Resource file header info does not match file name",
    /* 0x114 */ "Resource file is incompatible with this model",
    /* 0x115 */ "Resource file is incompatible with this software release",
    /* 0x116 */ "No MAIN page found in the resource file",
    /* 0x117 */ "Invalid resource file name",
    /* 0x118 */ "No action taken as the GUI module is currently disabled",
    /* 0x119 */ "No resource file specified",
    /* 0x11A */ "Error storing resource file information in %s",
    /* 0x11B */ "The available memory on the device is low.",
};

// The message of each resource status 1 to 9.
constexpr std::array<uint32_t, 10> statusMessages_f = {0,     0x110, 0x111, 0x113, 0x112,
                                                       0x114, 0x115, 0x116, 0x118, 0x119};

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

void guiModuleInit()
{
    guiTokenInit();
    utlMsgModuleTableSet(GUI_MODULE_ID, utlMsgTableT(messages_f.data(), messages_f.size()));
}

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

uint32_t guiErrorMessageNumber(uint32_t code)
{
    return code >= GUI_RESOURCE_NOT_FOUND && code <= GUI_RESOURCE_NO_NAME ? statusMessages_f[code] : 0;
}
