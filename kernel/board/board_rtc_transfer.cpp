// The three-wire transfer with the clock chip, bit by bit on the port
// pins: commands and data least significant bit first, data written
// before each rising clock edge and read before it.
#include "board_model.h"
#include "board_rtc_int.h"
#include "board_services.h"

namespace {

// The burst command's offset from a command base (address 31).
constexpr uint8_t burstCommand_f = 62;
constexpr uint8_t readCommand_f = 0x01;

void delay(const boardRtcPinsT *pins) { BoardDelayMicroseconds(pins->delayCount); }

// Sets or clears one pin's bit; with write-only ports on a zero
// background, else read, changed and written back.
void pinSet(const boardRtcPinsT *pins, uint32_t address, uint8_t mask, bool high)
{
    if (pins->writeOnly != 0) {
        BoardBusWrite8(address, high ? mask : 0);
        return;
    }
    const uint8_t value = BoardBusRead8(address);
    BoardBusWrite8(address, high ? value | mask : value & ~mask);
}

// Chip enable goes through the shadow byte, so the port is never read.
void chipEnable(boardRtcPinsT *pins, bool asserted)
{
    const bool high = asserted == (pins->chipEnableActiveHigh != 0);
    pins->chipEnableShadow = high ? pins->chipEnableShadow | pins->chipEnableMask
                                  : pins->chipEnableShadow & ~pins->chipEnableMask;
    BoardBusWrite8(pins->chipEnableAddress, pins->chipEnableShadow);
}

void clockSet(const boardRtcPinsT *pins, bool high)
{
    pinSet(pins, pins->clockAddress, pins->clockMask, high);
}

void dataSet(const boardRtcPinsT *pins, bool high)
{
    pinSet(pins, pins->dataAddress, pins->dataMask, high);
}

void dataDrive(const boardRtcPinsT *pins, bool drive)
{
    if (pins->writeOnly != 0) {
        BoardBusWrite8(pins->directionAddress, drive ? pins->directionMask : 0);
        return;
    }
    pinSet(pins, pins->directionAddress, pins->directionMask, drive);
}

bool dataSample(const boardRtcPinsT *pins)
{
    return (BoardBusRead8(pins->dataAddress) & pins->dataMask) != 0;
}

void commandSend(const boardRtcPinsT *pins, uint8_t command, bool read)
{
    for (uint32_t bit = 0; bit < 8; ++bit) {
        dataSet(pins, (command >> bit & 1) != 0);
        delay(pins);
        clockSet(pins, true);
        delay(pins);
        if (read && bit == 7)
            dataSet(pins, true);
        clockSet(pins, false);
    }
    delay(pins);
}

void bytesRead(const boardRtcPinsT *pins, uint8_t *bytes, uint32_t count)
{
    dataDrive(pins, false);
    for (uint32_t index = 0; index < count; ++index) {
        uint8_t value = 0;
        for (uint32_t bit = 0; bit < 8; ++bit) {
            if (dataSample(pins))
                value |= static_cast<uint8_t>(1u << bit);
            clockSet(pins, true);
            delay(pins);
            clockSet(pins, false);
            delay(pins);
        }
        bytes[index] = value;
    }
}

void bytesWrite(const boardRtcPinsT *pins, const uint8_t *bytes, uint32_t count)
{
    for (uint32_t index = 0; index < count; ++index) {
        for (uint32_t bit = 0; bit < 8; ++bit) {
            dataSet(pins, (bytes[index] >> bit & 1) != 0);
            delay(pins);
            clockSet(pins, true);
            delay(pins);
            clockSet(pins, false);
        }
    }
}

}  // namespace

void BoardRtcTransfer(boardRtcPinsT *pins, uint8_t *buffer, uint8_t base, uint32_t count,
                      bool read, uint32_t address)
{
    clockSet(pins, false);
    delay(pins);
    uint32_t moved = 0;
    while (moved < count) {
        const bool burst = count > 1 && address == 0;
        const uint32_t bytes = burst ? count - moved : 1;
        uint8_t command = static_cast<uint8_t>(burst ? base + burstCommand_f : base + 2 * address);
        if (read)
            command |= readCommand_f;
        chipEnable(pins, true);
        dataDrive(pins, true);
        commandSend(pins, command, read);
        if (read)
            bytesRead(pins, buffer + moved, bytes);
        else
            bytesWrite(pins, buffer + moved, bytes);
        delay(pins);
        chipEnable(pins, false);
        moved += bytes;
        address += bytes;
    }
}
