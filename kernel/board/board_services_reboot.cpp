// The reboot: let pending output drain, flush the data cache, release an
// I2C bus that a transfer still holds, then stop serving the watchdog so
// that it resets the board.
#include "board_model.h"
#include "board_services.h"

namespace {

// The wait before the reboot starts, letting pending output drain.
constexpr uint32_t rebootSettleMicroseconds_f = 10000;
constexpr uint32_t idleSeconds_f = 1;

// The cache-flush sweep: one read of each line of a window the size of the
// data cache, so every dirty line of it is written back.
constexpr uint32_t flushFirst_f = 0x7C0000;
constexpr uint32_t flushLines_f = 0x2000;
constexpr uint32_t cacheLineBytes_f = 32;

// The I2C control register's bits; every register access of the bus
// release is followed by this wait.
constexpr uint8_t i2cModuleOn_f = 0x80;
constexpr uint8_t i2cMaster_f = 0x20;
constexpr uint8_t i2cControlLow5_f = 0x1F;
constexpr uint8_t i2cControlLow3_f = 0x07;
constexpr uint32_t i2cSettleMicroseconds_f = 1000;

void cacheFlush_f()
{
    for (uint32_t line = 0; line < flushLines_f; ++line)
        BoardBusRead8(flushFirst_f + line * cacheLineBytes_f);
    for (uint32_t line = 0; line < flushLines_f; ++line)
        BoardModelCacheLineFlush(flushFirst_f + line * cacheLineBytes_f);
}

uint8_t i2cRead_f(uint32_t address)
{
    const uint8_t value = BoardBusRead8(address);
    BoardDelayMicroseconds(i2cSettleMicroseconds_f);
    return value;
}

void i2cControlWrite_f(uint8_t value)
{
    BoardBusWrite8(BOARD_I2C_CONTROL, value);
    BoardDelayMicroseconds(i2cSettleMicroseconds_f);
}

bool i2cBusBusy_f(uint8_t status)
{
    return (status & BOARD_I2C_STATUS_BUS_BUSY) != 0;
}

// Turns the controller off and on; if the bus is still busy, takes it as
// master (a START), reads two bytes and lets it go (a STOP); then turns
// the controller off again.
void i2cBusRelease_f()
{
    const uint8_t control = i2cRead_f(BOARD_I2C_CONTROL);
    uint8_t last = control & i2cControlLow5_f;
    i2cControlWrite_f(last);
    last = (control & i2cControlLow5_f) | i2cModuleOn_f;
    i2cControlWrite_f(last);
    if (i2cBusBusy_f(i2cRead_f(BOARD_I2C_STATUS))) {
        i2cControlWrite_f((control & i2cControlLow3_f) | i2cMaster_f);
        i2cControlWrite_f((control & i2cControlLow3_f) | i2cModuleOn_f | i2cMaster_f);
        i2cRead_f(BOARD_I2C_DATA);
        i2cRead_f(BOARD_I2C_DATA);
        last = (control & i2cControlLow3_f) | i2cModuleOn_f;
        i2cControlWrite_f(last);
    }
    i2cControlWrite_f(last & i2cControlLow5_f);
}

}  // namespace

uint32_t BoardRebootPrepare()
{
    BoardDelayMicroseconds(rebootSettleMicroseconds_f);
    cacheFlush_f();
    uint32_t releases = 0;
    while (releases < BOARD_REBOOT_RELEASES_MAX && i2cBusBusy_f(BoardBusRead8(BOARD_I2C_STATUS))) {
        BoardWatchdogTickle();
        i2cBusRelease_f();
        ++releases;
    }
    BoardWatchdogResetNow();
    return releases;
}

void BoardReboot()
{
    BoardRebootPrepare();
    for (;;)
        OsSleepSeconds(idleSeconds_f);
}
