// The on-chip I2C controller: byte registers for address, frequency
// divider, control, status, data and digital filter, which keep what was
// written. As master it drives its bus one byte step at a time: a START
// (master turned on with the module on) and the address byte written to
// the data register, each data byte written in transmit mode, each read of
// the data register in receive mode (which gives the byte received and
// clocks in the next one, acknowledged unless the no-acknowledge bit is
// set) end with the interrupt flag and, when enabled, the interrupt. The
// bus stays busy from a START until a STOP (master turned off with the
// module on); a START while another master holds the bus loses the
// arbitration.
#include <array>
#include <mutex>

#include "board_model_i2c_bus.h"
#include "board_model_int.h"

namespace {

// Byte registers, one every four bytes: address, frequency, control,
// status, data, digital filter.
constexpr uint32_t REGISTERS = 6;
constexpr uint32_t STRIDE = 4;
constexpr uint32_t CONTROL = (BOARD_I2C_CONTROL - BOARD_I2C_BASE) / STRIDE;
constexpr uint32_t STATUS = (BOARD_I2C_STATUS - BOARD_I2C_BASE) / STRIDE;
constexpr uint32_t DATA = (BOARD_I2C_DATA - BOARD_I2C_BASE) / STRIDE;

constexpr uint8_t CONTROL_MODULE_ON = 0x80;
constexpr uint8_t CONTROL_INTERRUPT_ENABLE = 0x40;
constexpr uint8_t CONTROL_MASTER = 0x20;
constexpr uint8_t CONTROL_TRANSMIT = 0x10;
constexpr uint8_t CONTROL_NO_ACKNOWLEDGE = 0x08;
constexpr uint8_t CONTROL_REPEATED_START = 0x04;
constexpr uint8_t STATUS_ARBITRATION_LOST = 0x10;
constexpr uint8_t STATUS_INTERRUPT = 0x02;
constexpr uint8_t STATUS_NO_ACKNOWLEDGE = 0x01;
// Status bits software clears by writing 0.
constexpr uint8_t STATUS_CLEARABLE = STATUS_ARBITRATION_LOST | STATUS_INTERRUPT;

constexpr uint32_t NO_VECTOR = BOARD_PIC_VECTOR_COUNT;

struct boardI2cT {
    std::mutex lock;
    std::array<uint8_t, REGISTERS> registers{};
    bool busHeld = false;      // a START of ours (or a transfer left over) holds the bus
    bool addressNext = false;  // the next data write is an address byte
    uint32_t swallow = 0;      // byte steps whose interrupt is lost
    uint32_t bus = 0;
    uint32_t vector = NO_VECTOR;
};

boardI2cT &boardI2c_s = *new boardI2cT;

bool moduleOn(uint8_t control)
{
    return (control & CONTROL_MODULE_ON) != 0;
}

bool master(uint8_t control)
{
    return moduleOn(control) && (control & CONTROL_MASTER) != 0;
}

// The request line follows the interrupt flag while interrupts are enabled.
void lineUpdate()
{
    if (boardI2c_s.vector == NO_VECTOR)
        return;
    const uint8_t control = boardI2c_s.registers[CONTROL];
    const bool asserted = moduleOn(control) && (control & CONTROL_INTERRUPT_ENABLE) != 0 &&
                          (boardI2c_s.registers[STATUS] & STATUS_INTERRUPT) != 0;
    BoardInterruptLineSet(boardI2c_s.vector, asserted ? TRUE : FALSE);
}

// A byte step ended: the acknowledge seen, the interrupt flag raised
// (unless a test has the interrupt lost).
void stepEnd(bool acknowledged)
{
    uint8_t &status = boardI2c_s.registers[STATUS];
    status = static_cast<uint8_t>(acknowledged ? status & ~STATUS_NO_ACKNOWLEDGE
                                               : status | STATUS_NO_ACKNOWLEDGE);
    if (boardI2c_s.swallow > 0) {
        boardI2c_s.swallow--;
        return;
    }
    status |= STATUS_INTERRUPT;
}

void controlWrite(uint8_t value)
{
    uint8_t &control = boardI2c_s.registers[CONTROL];
    const uint8_t before = control;
    control = value;
    if (master(before) && !master(value) && moduleOn(value)) {
        boardI2c_s.busHeld = false;
        boardI2c_s.addressNext = false;
        BoardModelI2cBusStop(boardI2c_s.bus);
    } else if (!master(before) && master(value)) {
        if (BoardModelI2cBusForeignBusy()) {
            control = static_cast<uint8_t>(control & ~CONTROL_MASTER);
            boardI2c_s.registers[STATUS] |= STATUS_ARBITRATION_LOST | STATUS_INTERRUPT;
        } else {
            boardI2c_s.busHeld = true;
            boardI2c_s.addressNext = true;
            BoardModelI2cBusStart(boardI2c_s.bus, FALSE);
        }
    } else if (master(before) && (value & CONTROL_REPEATED_START) != 0) {
        boardI2c_s.addressNext = true;
        BoardModelI2cBusStart(boardI2c_s.bus, TRUE);
    }
}

void dataWrite(uint8_t value)
{
    boardI2c_s.registers[DATA] = value;
    const uint8_t control = boardI2c_s.registers[CONTROL];
    if (!master(control))
        return;
    if (boardI2c_s.addressNext) {
        boardI2c_s.addressNext = false;
        stepEnd(BoardModelI2cBusAddress(boardI2c_s.bus, value) != FALSE);
    } else if ((control & CONTROL_TRANSMIT) != 0) {
        stepEnd(BoardModelI2cBusWrite(boardI2c_s.bus, value) != FALSE);
    }
}

// A read in receive mode as master clocks in the next byte.
uint8_t dataRead()
{
    const uint8_t value = boardI2c_s.registers[DATA];
    const uint8_t control = boardI2c_s.registers[CONTROL];
    if (master(control) && (control & CONTROL_TRANSMIT) == 0) {
        boardI2c_s.addressNext = false;
        const BOOL acknowledge = (control & CONTROL_NO_ACKNOWLEDGE) == 0 ? TRUE : FALSE;
        boardI2c_s.registers[DATA] = BoardModelI2cBusRead(boardI2c_s.bus, acknowledge);
        stepEnd(true);
    }
    return value;
}

// The register a byte access at offset reaches; REGISTERS for none
// (another width, or between the registers).
uint32_t indexOf(uint32_t offset, uint32_t width)
{
    if (width != 1 || offset % STRIDE != 0)
        return REGISTERS;
    return offset / STRIDE;
}

uint32_t registerRead(void *, uint32_t offset, uint32_t width)
{
    const uint32_t index = indexOf(offset, width);
    if (index >= REGISTERS)
        return 0;
    std::lock_guard guard(boardI2c_s.lock);
    if (index == DATA) {
        const uint8_t value = dataRead();
        lineUpdate();
        return value;
    }
    uint32_t value = boardI2c_s.registers[index];
    if (index == STATUS && (boardI2c_s.busHeld || BoardModelI2cBusForeignBusy()))
        value |= BOARD_I2C_STATUS_BUS_BUSY;
    return value;
}

void registerWrite(void *, uint32_t offset, uint32_t width, uint32_t value)
{
    const uint32_t index = indexOf(offset, width);
    if (index >= REGISTERS)
        return;
    const auto byte = static_cast<uint8_t>(value);
    std::lock_guard guard(boardI2c_s.lock);
    if (index == CONTROL) {
        controlWrite(byte);
    } else if (index == DATA) {
        dataWrite(byte);
    } else if (index == STATUS) {
        uint8_t &status = boardI2c_s.registers[STATUS];
        status = static_cast<uint8_t>(status & (byte | ~STATUS_CLEARABLE));
    } else {
        boardI2c_s.registers[index] = byte;
    }
    lineUpdate();
}

}  // namespace

void BoardModelI2cBusBusySet(BOOL busy)
{
    std::lock_guard guard(boardI2c_s.lock);
    boardI2c_s.busHeld = busy != FALSE;
}

void BoardModelI2cInterruptsSwallow(uint32_t count)
{
    std::lock_guard guard(boardI2c_s.lock);
    boardI2c_s.swallow = count;
}

void boardModelI2cOnChipWire(uint32_t bus, uint32_t vector)
{
    std::lock_guard guard(boardI2c_s.lock);
    boardI2c_s.bus = bus;
    boardI2c_s.vector = vector < BOARD_PIC_VECTOR_COUNT ? vector : NO_VECTOR;
}

BOOL boardModelI2cMap()
{
    const boardModelDeviceT device{"i2c", BOARD_I2C_BASE, BOARD_I2C_BASE + REGISTERS * STRIDE - 1,
                                   registerRead, registerWrite, nullptr};
    if (!BoardBusDeviceAdd(&device) || !boardModelI2cCpmMap())
        return FALSE;
    const boardLayoutT *layout = BoardLayoutMainGet(BoardModelMainBoardTypeGet());
    return layout == nullptr || BoardModelI2cBusPlace(layout, BoardLayoutModuleGet);
}
