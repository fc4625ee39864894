// The I2C controller's registers, as far as the board services use them:
// every register keeps what was written; status also reports the bus busy
// while a transfer left it held, until a STOP (master mode turned off
// while the module is on) releases it.
#include <array>
#include <mutex>

#include "board_model_int.h"

// Byte registers, one every four bytes: address, frequency, control,
// status, data, digital filter.
constexpr uint32_t BOARD_I2C_REGISTERS = 6;
constexpr uint32_t BOARD_I2C_STRIDE = 4;
constexpr uint32_t BOARD_I2C_CONTROL_INDEX = (BOARD_I2C_CONTROL - BOARD_I2C_BASE) / 4;
constexpr uint32_t BOARD_I2C_STATUS_INDEX = (BOARD_I2C_STATUS - BOARD_I2C_BASE) / 4;
constexpr uint8_t BOARD_I2C_CONTROL_MODULE_ON = 0x80;
constexpr uint8_t BOARD_I2C_CONTROL_MASTER = 0x20;

struct boardI2cT {
    std::mutex lock;
    std::array<uint8_t, BOARD_I2C_REGISTERS> registers;
    bool busBusy;
};

static boardI2cT boardI2c_s;

// The register a byte access at offset reaches; BOARD_I2C_REGISTERS for
// none (another width, or between the registers).
static uint32_t boardI2cIndexOf_f(uint32_t offset, uint32_t width)
{
    if (width != 1 || offset % BOARD_I2C_STRIDE != 0)
        return BOARD_I2C_REGISTERS;
    return offset / BOARD_I2C_STRIDE;
}

static uint32_t boardI2cRead_f(void *, uint32_t offset, uint32_t width)
{
    const uint32_t index = boardI2cIndexOf_f(offset, width);
    if (index >= BOARD_I2C_REGISTERS)
        return 0;
    std::lock_guard guard(boardI2c_s.lock);
    uint32_t value = boardI2c_s.registers[index];
    if (index == BOARD_I2C_STATUS_INDEX && boardI2c_s.busBusy)
        value |= BOARD_I2C_STATUS_BUS_BUSY;
    return value;
}

static void boardI2cWrite_f(void *, uint32_t offset, uint32_t width, uint32_t value)
{
    const uint32_t index = boardI2cIndexOf_f(offset, width);
    if (index >= BOARD_I2C_REGISTERS)
        return;
    const auto byte = static_cast<uint8_t>(value);
    std::lock_guard guard(boardI2c_s.lock);
    if (index == BOARD_I2C_CONTROL_INDEX) {
        const bool wasMaster =
            (boardI2c_s.registers[index] & BOARD_I2C_CONTROL_MASTER) != 0;
        const bool stop = wasMaster && (byte & BOARD_I2C_CONTROL_MASTER) == 0 &&
                          (byte & BOARD_I2C_CONTROL_MODULE_ON) != 0;
        if (stop)
            boardI2c_s.busBusy = false;
    }
    boardI2c_s.registers[index] = byte;
}

void BoardModelI2cBusBusySet(BOOL busy)
{
    std::lock_guard guard(boardI2c_s.lock);
    boardI2c_s.busBusy = busy != FALSE;
}

BOOL boardModelI2cMap()
{
    const boardModelDeviceT device {"i2c", BOARD_I2C_BASE,
                                    BOARD_I2C_BASE + BOARD_I2C_REGISTERS * BOARD_I2C_STRIDE - 1,
                                    boardI2cRead_f, boardI2cWrite_f, nullptr};
    return BoardBusDeviceAdd(&device);
}
