// The 1-Wire line's bit level: the descriptor's outputs and sample, reset
// and presence, the write and read slots, the programming pulse and the
// CRC-8. Each bit-timed sequence runs with interrupts off; the waits
// between slots run with them on.
#include "board_onewire.h"

#include "board_model.h"
#include "board_model_pld.h"
#include "board_onewire_int.h"
#include "board_services.h"

oneWireTimingT oneWireTiming_g{};

void OneWireTimingDefaultsSet()
{
    oneWireTiming_g = {
        .resetLow = 700,
        .resetSample = 55,
        .resetRecovery = 500,
        .writeLow = 1,
        .writeSlot = 90,
        .writeZeroRecovery = 5,
        .readSample = 5,
        .readRecovery = 50,
        .programPulse = 1000,
        .programWait = 36,
    };
}

oneWireLineT *OneWireMainLine()
{
    static oneWireLineT line{
        .sampleAddress = BOARD_PLD_ONEWIRE_SAMPLE,
        .reserved = 0x80,
        .sampleBit = 7,
        .invertSample = 0,
        .driveAddress = BOARD_PLD_ONEWIRE_DRIVE,
        .driveShadow = 0,
        .driveMask = 0x01,
        .drivePolarity = 1,
        .programAddress = BOARD_PLD_ONEWIRE_PROGRAM,
        .programShadow = 0,
        .programMask = 0x01,
        .programPolarity = 0,
        .pageBuffer = {},
        .lock = {},
    };
    return &line;
}

namespace {

// Sets or clears an output's mask bits in its shadow and writes the shadow.
void outputSet_f(uint32_t address, uint8_t *shadow, uint8_t mask, bool set)
{
    *shadow = set ? static_cast<uint8_t>(*shadow | mask) : static_cast<uint8_t>(*shadow & ~mask);
    BoardBusWrite8(address, *shadow);
}

void lineLow_f(oneWireLineT *line)
{
    outputSet_f(line->driveAddress, &line->driveShadow, line->driveMask, line->drivePolarity != 0);
}

void lineRelease_f(oneWireLineT *line)
{
    outputSet_f(line->driveAddress, &line->driveShadow, line->driveMask, line->drivePolarity == 0);
}

void programmingVoltage_f(oneWireLineT *line, bool on)
{
    outputSet_f(line->programAddress, &line->programShadow, line->programMask,
                on == (line->programPolarity == 0));
}

// The line's level: 1 high, 0 low.
uint8_t lineSample_f(const oneWireLineT *line)
{
    const uint8_t bit = (BoardBusRead8(line->sampleAddress) >> line->sampleBit) & 1;
    return line->invertSample != 0 ? static_cast<uint8_t>(bit ^ 1) : bit;
}

void bitWrite_f(oneWireLineT *line, uint32_t bit)
{
    const oneWireTimingT &timing = oneWireTiming_g;
    BoardInterruptsDisable();
    lineLow_f(line);
    BoardDelayMicroseconds(timing.writeLow);
    if (bit != 0)
        lineRelease_f(line);
    BoardDelayMicroseconds(timing.writeSlot);
    if (bit == 0) {
        lineRelease_f(line);
        BoardDelayMicroseconds(timing.writeZeroRecovery);
    }
    BoardInterruptsEnable();
}

uint8_t bitRead_f(oneWireLineT *line)
{
    const oneWireTimingT &timing = oneWireTiming_g;
    BoardInterruptsDisable();
    lineLow_f(line);
    BoardDelayMicroseconds(timing.writeLow);
    lineRelease_f(line);
    BoardDelayMicroseconds(timing.readSample);
    const uint8_t bit = lineSample_f(line);
    BoardInterruptsEnable();
    BoardDelayMicroseconds(timing.readRecovery);
    return bit;
}

}  // namespace

BOOL OneWireReset(oneWireLineT *line)
{
    const oneWireTimingT &timing = oneWireTiming_g;
    BoardDelayMicroseconds(timing.resetLow);
    BoardInterruptsDisable();
    lineLow_f(line);
    BoardDelayMicroseconds(timing.resetLow);
    lineRelease_f(line);
    BoardDelayMicroseconds(timing.resetSample);
    const uint8_t level = lineSample_f(line);
    BoardInterruptsEnable();
    if (level != 0)
        return FALSE;
    BoardDelayMicroseconds(timing.resetRecovery);
    return TRUE;
}

void OneWireWriteBits(oneWireLineT *line, uint32_t count, uint32_t value)
{
    for (uint32_t bit = 0; bit < count && bit < 8; bit++)
        bitWrite_f(line, (value >> bit) & 1);
}

void OneWireReadBits(oneWireLineT *line, uint32_t count, uint8_t *value)
{
    uint8_t bits = 0;
    const uint32_t width = count < 8 ? count : 8;
    for (uint32_t bit = 0; bit < width; bit++)
        bits |= static_cast<uint8_t>(bitRead_f(line) << bit);
    *value = bits;
}

void OneWireProgramPulse(oneWireLineT *line)
{
    const oneWireTimingT &timing = oneWireTiming_g;
    BoardInterruptsDisable();
    programmingVoltage_f(line, true);
    BoardDelayMicroseconds(timing.programPulse);
    programmingVoltage_f(line, false);
    BoardInterruptsEnable();
    BoardDelayMicroseconds(timing.programWait);
}

uint8_t OneWireCrc8(const uint8_t *bytes, uint32_t count, uint8_t crc)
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
