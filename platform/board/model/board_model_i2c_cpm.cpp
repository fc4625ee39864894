// The communication processor's I2C controller: mode, address, baud-rate
// generator, command, event and event-mask byte registers. Its parameter
// area, buffer descriptors and buffers are in the dual-port RAM, reached
// over the bus like the processor reaches them. A start command (with the
// controller enabled) runs the ready transmit buffer as one frame before
// the write returns: START, the buffer's first byte as the address byte,
// then its other bytes written (an address for writing) or as many bytes
// read into the receive buffer (an address for reading; the master
// acknowledges all but the last), and a STOP. A frame sets the transmit
// buffer's event, a read also the receive buffer's; an unacknowledged byte
// sets the transmit error, a bus held by another master the busy event.
// While an unmasked event is set the controller requests its interrupt.
#include <array>
#include <mutex>

#include "board_model_i2c_bus.h"
#include "board_model_int.h"

namespace {

constexpr uint32_t REGISTER_BASE = BOARD_CCSR_BASE + 0x91860;
constexpr uint32_t REGISTER_SIZE = 0x18;
constexpr uint32_t MODE = 0x00;
constexpr uint32_t COMMAND = 0x0C;
constexpr uint32_t EVENT = 0x10;
constexpr uint32_t MASK = 0x14;
constexpr uint8_t MODE_ENABLE = 0x01;
constexpr uint8_t COMMAND_START = 0x80;
constexpr uint8_t EVENT_TRANSMIT_ERROR = 0x10;
constexpr uint8_t EVENT_BUSY = 0x04;
constexpr uint8_t EVENT_TRANSMIT_DONE = 0x02;
constexpr uint8_t EVENT_RECEIVE_DONE = 0x01;

constexpr uint32_t DPRAM_BASE = BOARD_CCSR_BASE + 0x80000;
constexpr uint32_t PARAMETER_POINTER = BOARD_CCSR_BASE + 0x88AFC;
constexpr uint32_t PARAMETER_RECEIVE_BASE = 0;
constexpr uint32_t PARAMETER_TRANSMIT_BASE = 2;
constexpr uint32_t PARAMETER_RECEIVE_MAX = 6;
// Buffer descriptor: flags, length (16 bits each), buffer address.
constexpr uint32_t DESCRIPTOR_LENGTH = 2;
constexpr uint32_t DESCRIPTOR_BUFFER = 4;
constexpr uint16_t DESCRIPTOR_READY = 0x8000;  // transmit: ready; receive: empty
constexpr uint16_t DESCRIPTOR_LAST = 0x0800;

constexpr uint32_t NO_VECTOR = BOARD_PIC_VECTOR_COUNT;

struct boardI2cCpmT {
    std::mutex lock;
    std::array<uint8_t, REGISTER_SIZE> registers{};
    uint32_t bus = 1;
    uint32_t vector = NO_VECTOR;
};

boardI2cCpmT &cpm_s = *new boardI2cCpmT;

void lineUpdate()
{
    if (cpm_s.vector == NO_VECTOR)
        return;
    const bool asserted = (cpm_s.registers[MODE] & MODE_ENABLE) != 0 &&
                          (cpm_s.registers[EVENT] & cpm_s.registers[MASK]) != 0;
    BoardInterruptLineSet(cpm_s.vector, asserted ? TRUE : FALSE);
}

struct descriptorT {
    uint32_t address;
    uint16_t flags;
    uint16_t length;
    uint32_t buffer;
};

descriptorT descriptorAt(uint32_t parameters, uint32_t baseField)
{
    descriptorT descriptor{};
    descriptor.address = DPRAM_BASE + BoardBusRead16(parameters + baseField);
    descriptor.flags = BoardBusRead16(descriptor.address);
    descriptor.length = BoardBusRead16(descriptor.address + DESCRIPTOR_LENGTH);
    descriptor.buffer = BoardBusRead32(descriptor.address + DESCRIPTOR_BUFFER);
    return descriptor;
}

// Reads `count` bytes into the receive buffer (the last one without the
// master's acknowledge); the events of the frame.
uint8_t frameRead(uint32_t parameters, uint32_t count)
{
    const descriptorT receive = descriptorAt(parameters, PARAMETER_RECEIVE_BASE);
    const uint32_t most = BoardBusRead16(parameters + PARAMETER_RECEIVE_MAX);
    if ((receive.flags & DESCRIPTOR_READY) == 0 || count > most)
        return EVENT_BUSY;
    for (uint32_t index = 0; index < count; ++index) {
        const BOOL acknowledge = index + 1 < count ? TRUE : FALSE;
        BoardBusWrite8(receive.buffer + index, BoardModelI2cBusRead(cpm_s.bus, acknowledge));
    }
    BoardBusWrite16(receive.address + DESCRIPTOR_LENGTH, static_cast<uint16_t>(count));
    BoardBusWrite16(receive.address,
                    static_cast<uint16_t>((receive.flags & ~DESCRIPTOR_READY) | DESCRIPTOR_LAST));
    return EVENT_TRANSMIT_DONE | EVENT_RECEIVE_DONE;
}

// One frame from the ready transmit buffer; the events it ends with.
uint8_t frameRun()
{
    const uint32_t parameters = DPRAM_BASE + BoardBusRead16(PARAMETER_POINTER);
    const descriptorT transmit = descriptorAt(parameters, PARAMETER_TRANSMIT_BASE);
    if ((transmit.flags & DESCRIPTOR_READY) == 0)
        return 0;
    BoardBusWrite16(transmit.address, static_cast<uint16_t>(transmit.flags & ~DESCRIPTOR_READY));
    if (transmit.length == 0)
        return EVENT_TRANSMIT_ERROR;
    if (BoardModelI2cBusForeignBusy())
        return EVENT_BUSY;
    BoardModelI2cBusStart(cpm_s.bus, FALSE);
    const uint8_t addressByte = BoardBusRead8(transmit.buffer);
    uint8_t events = EVENT_TRANSMIT_ERROR;
    if (BoardModelI2cBusAddress(cpm_s.bus, addressByte)) {
        if ((addressByte & 1) != 0) {
            events = frameRead(parameters, transmit.length - 1U);
        } else {
            events = EVENT_TRANSMIT_DONE;
            for (uint32_t index = 1; index < transmit.length; ++index)
                if (!BoardModelI2cBusWrite(cpm_s.bus, BoardBusRead8(transmit.buffer + index))) {
                    events = EVENT_TRANSMIT_ERROR;
                    break;
                }
        }
    }
    BoardModelI2cBusStop(cpm_s.bus);
    return events;
}

uint32_t registerRead(void *, uint32_t offset, uint32_t width)
{
    if (width != 1)
        return 0;
    std::lock_guard guard(cpm_s.lock);
    return cpm_s.registers[offset];
}

// Event bits written as 1 are cleared; a start command runs a frame.
void registerWrite(void *, uint32_t offset, uint32_t width, uint32_t value)
{
    if (width != 1)
        return;
    const auto byte = static_cast<uint8_t>(value);
    std::lock_guard guard(cpm_s.lock);
    if (offset == EVENT) {
        cpm_s.registers[EVENT] = static_cast<uint8_t>(cpm_s.registers[EVENT] & ~byte);
    } else if (offset == COMMAND) {
        cpm_s.registers[COMMAND] = static_cast<uint8_t>(byte & ~COMMAND_START);
        if ((byte & COMMAND_START) != 0 && (cpm_s.registers[MODE] & MODE_ENABLE) != 0)
            cpm_s.registers[EVENT] |= frameRun();
    } else {
        cpm_s.registers[offset] = byte;
    }
    lineUpdate();
}

}  // namespace

void boardModelI2cCpmWire(uint32_t bus, uint32_t vector)
{
    std::lock_guard guard(cpm_s.lock);
    cpm_s.bus = bus;
    cpm_s.vector = vector < BOARD_PIC_VECTOR_COUNT ? vector : NO_VECTOR;
}

BOOL boardModelI2cCpmMap()
{
    const boardModelDeviceT device{"cpm-i2c", REGISTER_BASE, REGISTER_BASE + REGISTER_SIZE - 1,
                                   registerRead, registerWrite, nullptr};
    return BoardBusDeviceAdd(&device);
}
