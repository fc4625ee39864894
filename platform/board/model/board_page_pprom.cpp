// The identity memories' files. A 1-Wire PPROM file holds the ROM identity
// in the order it travels on the wire (family code, the 48-bit serial least
// significant byte first, the CRC-8 of those seven bytes), then the 128
// bytes of add-only memory, erased bytes 0xFF. A fresh memory carries one
// personality page at address 0.
#include "board_page_pprom.h"

#include <array>

#include "board_page_file.h"

namespace {

constexpr size_t SERIAL_DIGITS_MAX = 14;

using ppromFileT = std::array<uint8_t, BOARD_PPROM_FILE_SIZE>;

bool serialParse_f(const std::string &serial, uint64_t *number)
{
    if (serial.empty() || serial.size() > SERIAL_DIGITS_MAX)
        return false;
    uint64_t value = 0;
    for (char digit : serial) {
        if (digit < '0' || digit > '9')
            return false;
        value = value * 10 + static_cast<uint64_t>(digit - '0');
    }
    *number = value;
    return true;
}

void put16_f(uint8_t *at, uint32_t value)
{
    at[0] = static_cast<uint8_t>(value >> 8);
    at[1] = static_cast<uint8_t>(value);
}

void romFill_f(uint64_t serial, uint8_t rom[BOARD_PPROM_ROM_SIZE])
{
    rom[0] = BOARD_PPROM_FAMILY;
    for (size_t index = 0; index < 6; index++)
        rom[1 + index] = static_cast<uint8_t>(serial >> (8 * index));
    rom[7] = BoardPpromCrc8(rom, 7);
}

// The page of a board at revision 1 (revision code 0), nothing else known:
// manufacture unknown, MAC addresses zero, modification level 0.
void pageFill_f(uint32_t boardType, uint8_t page[BOARD_PPROM_PAGE_SIZE])
{
    put16_f(page + 0, BOARD_PPROM_MAGIC >> 16);
    put16_f(page + 2, BOARD_PPROM_MAGIC & 0xFFFF);
    put16_f(page + 4, 0);   // OEM code
    page[6] = 0;            // manufacturer
    page[7] = 0;            // manufacture date unknown
    put16_f(page + 8, boardType);
    put16_f(page + 10, 0);  // revision code: revision 1
    for (size_t index = 12; index < 24; index++)
        page[index] = 0;    // MAC addresses
    put16_f(page + 24, 0xFFFF);
    put16_f(page + 26, 0xFFFF);
    put16_f(page + 30, 0xFFFF);  // modification level 0
    put16_f(page + BOARD_PPROM_CHECK_AT, BoardPpromPageCheck(page));
}

}  // namespace

uint8_t BoardPpromCrc8(const uint8_t *bytes, uint32_t count, uint8_t crc)
{
    for (uint32_t index = 0; index < count; index++) {
        uint8_t byte = bytes[index];
        for (int bit = 0; bit < 8; bit++) {
            const bool mix = ((crc ^ byte) & 1) != 0;
            crc >>= 1;
            if (mix)
                crc ^= 0x8C;
            byte >>= 1;
        }
    }
    return crc;
}

uint32_t BoardPpromPageCheck(const uint8_t *page)
{
    uint32_t check = 0xFFFF;
    for (uint32_t offset = 0; offset < BOARD_PPROM_CHECK_AT; offset += 2)
        check ^= (static_cast<uint32_t>(page[offset]) << 8) | page[offset + 1];
    return check;
}

std::string BoardPpromPath(const std::string &boardDirectory, const char *name)
{
    return boardDirectory + "/" + BOARD_PPROM_DIRECTORY + "/" + name + ".bin";
}

bool BoardPpromOneWireFileWrite(const std::string &path, uint32_t boardType,
                                const std::string &serial, std::string *error)
{
    std::string ignored;
    std::string &reason = error != nullptr ? *error : ignored;
    uint64_t number = 0;
    if (!serialParse_f(serial, &number)) {
        reason = "serial \"" + serial + "\" is not a number of at most 14 digits";
        return false;
    }
    if (boardType > 0xFFFF) {
        reason = "board type " + std::to_string(boardType) + " does not fit 16 bits";
        return false;
    }
    ppromFileT contents;
    contents.fill(0xFF);
    romFill_f(number, contents.data());
    pageFill_f(boardType, contents.data() + BOARD_PPROM_ROM_SIZE);
    return BoardFileReplace(path, contents.data(), contents.size(), &reason);
}
