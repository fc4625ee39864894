// The check of a resource file before it is used: it exists and reads,
// has the one supported format, a good checksum and a model code that fits
// this unit.
#include <algorithm>
#include <array>
#include <cctype>

#include "gui.h"
#include "guimain.h"
#include "guirezint.h"
#include "shim_file.h"
#include "utl_wire.h"

namespace {

// The checksum is computed over pieces of at most this many bytes (a
// multiple of 4, so that every piece but the last holds whole words); the
// loader yields after every fifth piece so that a large file does not
// stall the main loop.
constexpr uint32_t CHECKSUM_PIECE = 2000;
constexpr uint32_t PIECES_PER_YIELD = 5;
static_assert(CHECKSUM_PIECE % 4 == 0);

bool headerRead_f(fileDescT *file, std::array<uint8_t, GUI_REZ_HEADER_SIZE> *header)
{
    uint32_t got = 0;
    return fileSeek(0, file) == FILE_OK && fileRead(header->data(), GUI_REZ_HEADER_SIZE, &got, file) == FILE_OK &&
           got == GUI_REZ_HEADER_SIZE;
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
    const uint32_t dataSize = fileSize - GUI_REZ_CHECKSUM_SIZE;
    std::array<uint8_t, GUI_REZ_CHECKSUM_SIZE> stored{};
    uint32_t got = 0;
    if (fileSeek(dataSize, file) != FILE_OK || fileRead(stored.data(), stored.size(), &got, file) != FILE_OK ||
        got != stored.size())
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
            guiYieldCheck();
    }
    return ~sum == UtlWireGetU32(stored.data());
}

// The checks of an open file, in order; the first failure decides.
uint32_t openFileCheck_f(fileDescT *file, std::array<uint8_t, GUI_REZ_HEADER_SIZE> *header)
{
    if (!headerRead_f(file, header))
        return GUI_RESOURCE_READ_ERROR;
    if ((*header)[GUI_REZ_H_FORMAT] != GUI_REZ_FORMAT)
        return GUI_RESOURCE_RELEASE;
    // A size that cannot hold the header and the checksum, or that runs
    // past the file, leaves the checksum unreadable.
    const uint32_t fileSize = UtlWireGetU32(header->data() + GUI_REZ_H_FILE_SIZE);
    if (fileSize < GUI_REZ_HEADER_SIZE + GUI_REZ_CHECKSUM_SIZE || fileSize > fileSizeGet(file))
        return GUI_RESOURCE_READ_ERROR;
    return checksumMatches_f(file, fileSize) ? GUI_RESOURCE_OK : GUI_RESOURCE_CHECKSUM;
}

// A file fits the unit when its model code is empty or is the unit's in
// any letter case.
bool modelFits_f(const uint8_t *code)
{
    if (code[0] == 0)
        return true;
    const char *unit = guiMain_g.modelCode;
    for (uint32_t at = 0; at < GUI_MODEL_CODE_WIDTH; ++at) {
        const int fileChar = std::tolower(code[at]);
        const int unitChar = std::tolower(static_cast<unsigned char>(unit[at]));
        if (fileChar != unitChar)
            return false;
        if (fileChar == 0)
            break;
    }
    return true;
}

}  // namespace

uint32_t guiResourceFileCheck(const char *name)
{
    if (name == nullptr || name[0] == '\0')
        return GUI_RESOURCE_NO_NAME;
    if (!fileExists(name))
        return GUI_RESOURCE_NOT_FOUND;
    fileDescT *file = nullptr;
    if (fileOpen(name, FILE_OPEN_READ, &file, 0) != FILE_OK)
        return GUI_RESOURCE_READ_ERROR;
    std::array<uint8_t, GUI_REZ_HEADER_SIZE> header{};
    const uint32_t status = openFileCheck_f(file, &header);
    fileClose(file);
    if (status != GUI_RESOURCE_OK)
        return status;
    return modelFits_f(header.data() + GUI_REZ_H_MODEL_CODE) ? GUI_RESOURCE_OK : GUI_RESOURCE_MODEL;
}
