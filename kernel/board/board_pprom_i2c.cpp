// A module's personality image in its 256-byte I2C EEPROM, read and
// written 8 bytes at a time through the I2C driver.
#include "board_pprom.h"
#include "board_services.h"
#include "char_session.h"
#include "i2c_interface.h"
#include "utl_wire.h"

namespace {

constexpr uint32_t PAGE_WRITE_SETTLE_US = 10 * 1000;
constexpr uint32_t CHECKSUM_AT = 252;

// Reads 8 bytes at offset: write the offset, read them back.
bool chunkRead_f(uint32_t device, uint32_t offset, uint8_t *bytes)
{
    const uint8_t address = static_cast<uint8_t>(offset);
    uint32_t count = 0;
    return I2cIfaceTransfer(device, &address, 1, PPROM_I2C_PAGE_SIZE, bytes, &count) ==
               I2C_STATUS_SUCCESS &&
           count == PPROM_I2C_PAGE_SIZE;
}

}  // namespace

uint32_t PpromI2cPersonalityRead(uint32_t device, boardPersonalityRecordT *personality)
{
    uint8_t image[BOARD_PERSONALITY_IMAGE_SIZE]{};
    bool read = true;
    for (uint32_t offset = 0; read && offset < BOARD_PERSONALITY_IMAGE_SIZE;
         offset += PPROM_I2C_PAGE_SIZE)
        read = chunkRead_f(device, offset, image + offset);
    if (read && PpromImageToPersonality(image, personality))
        return 0;
    *personality = {};
    personality->source = BOARD_PERSONALITY_FROM_IMAGE;
    return 1;
}

BOOL PpromI2cPageWrite(uint32_t device, uint32_t offset, const uint8_t data[PPROM_I2C_PAGE_SIZE])
{
    uint8_t transfer[1 + PPROM_I2C_PAGE_SIZE];
    transfer[0] = static_cast<uint8_t>(offset);
    for (uint32_t index = 0; index < PPROM_I2C_PAGE_SIZE; index++)
        transfer[1 + index] = data[index];
    const BOOL written =
        I2cIfaceTransfer(device, transfer, sizeof transfer, 0, nullptr, nullptr) ==
                I2C_STATUS_SUCCESS
            ? TRUE
            : FALSE;
    if (!written)
        CharSessionPrintfDefault("PpromI2c: page %u write FAILED!\r\n",
                                 offset / PPROM_I2C_PAGE_SIZE);
    // The EEPROM's own write cycle.
    BoardDelayMicroseconds(PAGE_WRITE_SETTLE_US);
    return written;
}

BOOL PpromI2cImageWrite(uint32_t device, uint8_t image[BOARD_PERSONALITY_IMAGE_SIZE])
{
    UtlWirePutU16(image + CHECKSUM_AT, BoardPersonalityChecksum(image));
    BOOL written = TRUE;
    for (uint32_t offset = 0; offset < BOARD_PERSONALITY_IMAGE_SIZE; offset += PPROM_I2C_PAGE_SIZE) {
        if (!PpromI2cPageWrite(device, offset, image + offset))
            written = FALSE;
    }
    return written;
}
