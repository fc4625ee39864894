// The type-2 engine: the communication processor's I2C controller, driven
// by one transmit and one receive buffer descriptor per frame. The
// controller reaches memory through its dual-port RAM, so each frame is
// staged in a transmit buffer there and a read collected from a receive
// buffer there.
#include <algorithm>
#include <cstdlib>

#include "board_model.h"
#include "board_services.h"
#include "i2c_engine_int.h"

namespace {

constexpr uint32_t REGISTERS = BOARD_CCSR_BASE + 0x91860;
constexpr uint32_t MODE = REGISTERS + 0x00;
constexpr uint32_t ADDRESS = REGISTERS + 0x04;
constexpr uint32_t BAUD_RATE = REGISTERS + 0x08;
constexpr uint32_t COMMAND = REGISTERS + 0x0C;
constexpr uint32_t EVENT = REGISTERS + 0x10;
constexpr uint32_t EVENT_MASK = REGISTERS + 0x14;

constexpr uint8_t MODE_ENABLE = 0x01;
constexpr uint8_t MODE_MASTER_SETTINGS = 0x0E;
constexpr uint8_t COMMAND_START = 0x80;
constexpr uint8_t COMMAND_MASTER = 0x01;
constexpr uint8_t EVENT_TRANSMIT_ERROR = 0x10;
constexpr uint8_t EVENT_BUSY = 0x04;
constexpr uint8_t EVENT_TRANSMIT_DONE = 0x02;
constexpr uint8_t EVENT_RECEIVE_DONE = 0x01;
constexpr uint8_t EVENT_ALL = 0x17;

// The decoded events, as the interrupt handles them.
constexpr uint32_t EVENTS_ERROR = 1;
constexpr uint32_t EVENTS_BUSY = 2;
constexpr uint32_t EVENTS_TRANSMITTED = 3;
constexpr uint32_t EVENTS_RECEIVED = 4;

// The dual-port RAM: the parameter pointer and area, the two descriptors
// and the two staging buffers (each holds the longest frame).
constexpr uint32_t DPRAM = BOARD_CCSR_BASE + 0x80000;
constexpr uint32_t PARAMETER_POINTER = BOARD_CCSR_BASE + 0x88AFC;
constexpr uint16_t PARAMETER_OFFSET = 0x9800;
constexpr uint32_t PARAMETERS = DPRAM + PARAMETER_OFFSET;
constexpr uint16_t RECEIVE_DESCRIPTOR_OFFSET = 0x9838;
constexpr uint16_t TRANSMIT_DESCRIPTOR_OFFSET = 0x9840;
constexpr uint32_t RECEIVE_DESCRIPTOR = DPRAM + RECEIVE_DESCRIPTOR_OFFSET;
constexpr uint32_t TRANSMIT_DESCRIPTOR = DPRAM + TRANSMIT_DESCRIPTOR_OFFSET;
constexpr uint32_t TRANSMIT_BUFFER = DPRAM + 0xA000;
constexpr uint32_t RECEIVE_BUFFER = DPRAM + 0xC200;
constexpr uint32_t PARAMETER_RECEIVE_BASE = 0;
constexpr uint32_t PARAMETER_TRANSMIT_BASE = 2;
constexpr uint32_t PARAMETER_RECEIVE_CODE = 4;
constexpr uint32_t PARAMETER_TRANSMIT_CODE = 5;
constexpr uint32_t PARAMETER_RECEIVE_MAX = 6;
constexpr uint8_t FUNCTION_CODE = 0x34;
constexpr uint16_t RECEIVE_MAX = 0x200;

constexpr uint32_t DESCRIPTOR_LENGTH = 2;
constexpr uint32_t DESCRIPTOR_BUFFER = 4;
constexpr uint32_t DESCRIPTOR_SIZE = 8;
constexpr uint16_t DESCRIPTOR_WRAP = 0x2000;
constexpr uint16_t DESCRIPTOR_INTERRUPT = 0x1000;
constexpr uint16_t WRITE_TRANSMIT_FLAGS = 0x9800;  // ready, interrupt, last
constexpr uint16_t READ_RECEIVE_FLAGS = 0xB000;    // empty, wrap, interrupt
constexpr uint16_t READ_TRANSMIT_FLAGS = 0x8800;   // ready, last

// The port pins of the I2C lines: set in the assignment, special-option
// and open-drain registers, cleared in the direction register.
constexpr uint32_t PORT_DIRECTION = BOARD_CCSR_BASE + 0x90D60;
constexpr uint32_t PORT_SET[] = {BOARD_CCSR_BASE + 0x90D64, BOARD_CCSR_BASE + 0x90D68,
                                 BOARD_CCSR_BASE + 0x90D6C};
constexpr uint32_t PORT_I2C_PINS = 0x30000;
// The processor's command that initialises the channel's receive and
// transmit parameters.
constexpr uint32_t CP_COMMAND = BOARD_CCSR_BASE + 0x919C0;
constexpr uint32_t CP_INIT_RX_TX = 0x29610000;

void descriptorSet(uint32_t descriptor, uint16_t flags, uint32_t length, uint32_t buffer)
{
    BoardBusWrite16(descriptor + DESCRIPTOR_LENGTH, static_cast<uint16_t>(length));
    BoardBusWrite32(descriptor + DESCRIPTOR_BUFFER, buffer);
    BoardBusWrite16(descriptor, flags);
}

void stage(uint32_t buffer, const uint8_t *bytes, uint32_t length)
{
    for (uint32_t index = 0; index < length; ++index)
        BoardBusWrite8(buffer + index, bytes[index]);
}

// ---------------------------------------------------------------- operations

void writeFrameStart(i2cControllerT *, const uint8_t *data, uint32_t length)
{
    stage(TRANSMIT_BUFFER, data, length);
    descriptorSet(RECEIVE_DESCRIPTOR, DESCRIPTOR_INTERRUPT, 0, 0);
    descriptorSet(TRANSMIT_DESCRIPTOR, WRITE_TRANSMIT_FLAGS, length, TRANSMIT_BUFFER);
    BoardBusWrite8(COMMAND, BoardBusRead8(COMMAND) | COMMAND_START | COMMAND_MASTER);
}

void readFrameStart(i2cControllerT *, const uint8_t *frame, uint8_t *, uint32_t length)
{
    stage(TRANSMIT_BUFFER, frame, length + 1);
    descriptorSet(RECEIVE_DESCRIPTOR, READ_RECEIVE_FLAGS, length, RECEIVE_BUFFER);
    descriptorSet(TRANSMIT_DESCRIPTOR, READ_TRANSMIT_FLAGS, length + 1, TRANSMIT_BUFFER);
    BoardBusWrite8(COMMAND, BoardBusRead8(COMMAND) | COMMAND_START);
}

uint32_t eventsRead(i2cControllerT *)
{
    const uint8_t events = BoardBusRead8(EVENT);
    uint32_t decoded = 0;
    if ((events & EVENT_TRANSMIT_ERROR) != 0)
        decoded = EVENTS_ERROR;
    if ((events & EVENT_BUSY) != 0)
        decoded = EVENTS_BUSY;
    if ((events & EVENT_TRANSMIT_DONE) != 0)
        decoded = EVENTS_TRANSMITTED;
    if ((events & EVENT_RECEIVE_DONE) != 0)
        decoded = EVENTS_RECEIVED;
    BoardBusWrite8(EVENT, EVENT_ALL);
    return decoded;
}

void portPinsSet()
{
    for (const uint32_t port : PORT_SET)
        BoardBusWrite32(port, BoardBusRead32(port) | PORT_I2C_PINS);
    BoardBusWrite32(PORT_DIRECTION, BoardBusRead32(PORT_DIRECTION) & ~PORT_I2C_PINS);
}

// The bytes the receive buffer got, into the transaction's read buffer.
void receivedCollect(i2cHwTransactionT *transaction)
{
    const uint32_t count = std::min<uint32_t>(BoardBusRead16(RECEIVE_DESCRIPTOR + DESCRIPTOR_LENGTH),
                                              transaction->readLength);
    for (uint32_t index = 0; index < count && transaction->readBuffer != nullptr; ++index)
        transaction->readBuffer[index] = BoardBusRead8(RECEIVE_BUFFER + index);
    transaction->readIndex = count;
}

// The head's completion, when it is on the bus; then the next head starts.
void headComplete(i2cControllerT *controller)
{
    BoardInterruptsDisable();
    i2cHwTransactionT *head =
        controller->hardwareQueue.empty() ? nullptr : controller->hardwareQueue.front();
    if (head == nullptr)
        controller->counters.completionsWithoutTransaction++;
    if (head == nullptr || head->state != I2C_HW_ON_BUS) {
        BoardInterruptsEnable();
        return;
    }
    controller->hardwareQueue.pop_front();
    controller->hardwareState = I2C_HW_IDLE;
    controller->busy = FALSE;
    controller->current = nullptr;
    head->state = I2C_HW_FINISHED;
    BoardInterruptsEnable();

    std::free(head->readFrame);
    head->readFrame = nullptr;
    if (head->completion != nullptr) {
        const BOOL read = head->readLength > 0 ? TRUE : FALSE;
        uint8_t *readBuffer = read ? head->readBuffer : nullptr;
        head->readBuffer = nullptr;
        head->completion(head->status, readBuffer, read ? head->readLength : 0, head->context,
                         head->secondContext);
    }
    I2cHwTransactionFree(head);
    I2cType2StartNext(controller);
}

}  // namespace

const i2cHwOperationsT i2cType2Operations_g = {
    .eventsRead = eventsRead,
    .writeFrameStart = writeFrameStart,
    .readFrameStart = readFrameStart,
};

BOOL I2cType2Start(i2cControllerT *controller)
{
    BoardBusWrite8(MODE, static_cast<uint8_t>(BoardBusRead8(MODE) & ~MODE_ENABLE));
    BoardBusWrite16(PARAMETER_POINTER, PARAMETER_OFFSET);
    BoardBusWrite16(PARAMETERS + PARAMETER_RECEIVE_BASE, RECEIVE_DESCRIPTOR_OFFSET);
    BoardBusWrite16(PARAMETERS + PARAMETER_TRANSMIT_BASE, TRANSMIT_DESCRIPTOR_OFFSET);
    BoardBusWrite8(PARAMETERS + PARAMETER_RECEIVE_CODE, FUNCTION_CODE);
    BoardBusWrite8(PARAMETERS + PARAMETER_TRANSMIT_CODE, FUNCTION_CODE);
    BoardBusWrite16(PARAMETERS + PARAMETER_RECEIVE_MAX, RECEIVE_MAX);
    for (const uint32_t descriptor : {RECEIVE_DESCRIPTOR, TRANSMIT_DESCRIPTOR}) {
        for (uint32_t offset = 0; offset < DESCRIPTOR_SIZE; offset += 4)
            BoardBusWrite32(descriptor + offset, 0);
        BoardBusWrite16(descriptor, DESCRIPTOR_WRAP);
    }
    BoardBusWrite8(ADDRESS, 0);
    BoardBusWrite8(COMMAND, COMMAND_MASTER);
    BoardBusWrite8(EVENT_MASK, 0);
    BoardBusWrite8(EVENT, 0);
    BoardBusWrite8(MODE, MODE_MASTER_SETTINGS);
    BoardBusWrite8(BAUD_RATE, static_cast<uint8_t>(controller->clockDivider));
    portPinsSet();
    BoardBusRead32(CP_COMMAND);
    BoardBusWrite32(CP_COMMAND, CP_INIT_RX_TX);
    BoardBusWrite8(EVENT_MASK, EVENT_ALL);
    BoardBusWrite8(MODE, BoardBusRead8(MODE) | MODE_ENABLE);
    return TRUE;
}

void I2cType2StartNext(i2cControllerT *controller)
{
    BoardInterruptsDisable();
    i2cHwTransactionT *head =
        controller->hardwareQueue.empty() ? nullptr : controller->hardwareQueue.front();
    if (head == nullptr || head->state != I2C_HW_QUEUED || controller->busy) {
        BoardInterruptsEnable();
        return;
    }
    controller->busy = TRUE;
    controller->current = head;
    head->state = I2C_HW_ON_BUS;
    controller->hardwareState = I2C_HW_WRITING;
    controller->counters.transactionsStarted++;
    controller->operations.writeFrameStart(controller, head->writeData, head->writeLength);
    BoardInterruptsEnable();
}

void I2cType2Interrupt(void *argument)
{
    auto *controller = static_cast<i2cControllerT *>(argument);
    const i2cHwOperationsT &ops = controller->operations;
    const uint32_t events = ops.eventsRead(controller);
    if (controller->hardwareQueue.empty()) {
        controller->counters.interruptsWithoutTransaction++;
        return;
    }
    i2cHwTransactionT *head = controller->hardwareQueue.front();
    if (events == EVENTS_TRANSMITTED) {
        if (controller->hardwareState != I2C_HW_WRITING)
            return;
        head->status = I2C_HW_SUCCESS;
        if (head->readLength > 0) {
            controller->hardwareState = I2C_HW_READING;
            ops.readFrameStart(controller, head->readFrame, head->readBuffer, head->readLength);
            return;
        }
    } else if (events == EVENTS_RECEIVED) {
        receivedCollect(head);
        // A read that ended short has nothing trustworthy in its tail.
        head->status = controller->hardwareState == I2C_HW_READING &&
                               head->readIndex == head->readLength
                           ? I2C_HW_SUCCESS
                           : I2C_HW_FAILED;
    } else {
        head->status = I2C_HW_FAILED;
    }
    controller->hardwareState = I2C_HW_DONE;
    BoardI2cDeviceEventRaise(controller->index);
}

void I2cType2Completion(svrHandleT, uint32_t, uintptr_t userData)
{
    headComplete(reinterpret_cast<i2cControllerT *>(userData));
    for (i2cControllerT &other : i2cControllers_g) {
        BoardInterruptsDisable();
        const BOOL done = other.type == 2 && other.hardwareState == I2C_HW_DONE ? TRUE : FALSE;
        BoardInterruptsEnable();
        if (done)
            headComplete(&other);
    }
}
