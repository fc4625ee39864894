// The type-1 engine: the processor's on-chip I2C controller, driven one
// byte step per interrupt; its start-up with the bus recovery, the start of
// the next transaction, the completion on the service thread with its
// retries, and the 500 ms transaction timer.
#include <cstdlib>

#include "board_model.h"
#include "board_services.h"
#include "i2c_engine_int.h"

namespace {

constexpr uint32_t FREQUENCY = BOARD_I2C_BASE + 0x04;
constexpr uint32_t CONTROL = BOARD_I2C_CONTROL;
constexpr uint32_t STATUS = BOARD_I2C_STATUS;
constexpr uint32_t DATA = BOARD_I2C_DATA;

constexpr uint8_t CONTROL_ENABLE = 0x80;
constexpr uint8_t CONTROL_INTERRUPT_ENABLE = 0x40;
constexpr uint8_t CONTROL_MASTER = 0x20;
constexpr uint8_t CONTROL_TRANSMIT = 0x10;
constexpr uint8_t CONTROL_NO_ACKNOWLEDGE = 0x08;
constexpr uint8_t CONTROL_REPEATED_START = 0x04;
// What a start keeps of the control register, and what it sets.
constexpr uint8_t CONTROL_START_KEEP = 0x03;
constexpr uint8_t CONTROL_START = CONTROL_ENABLE | CONTROL_INTERRUPT_ENABLE | CONTROL_MASTER |
                                  CONTROL_TRANSMIT;
// What the start-up keeps of the control register.
constexpr uint8_t CONTROL_STARTUP_KEEP = 0x1B;
constexpr uint8_t CONTROL_RECOVERY_KEEP = 0x07;
constexpr uint8_t CONTROL_STOP_CLEAR = CONTROL_INTERRUPT_ENABLE | CONTROL_MASTER |
                                       CONTROL_REPEATED_START;
constexpr uint8_t FREQUENCY_KEEP = 0xC0;
constexpr uint8_t FREQUENCY_DIVIDER = 0x3F;

constexpr uint8_t STATUS_BUS_BUSY = BOARD_I2C_STATUS_BUS_BUSY;
constexpr uint8_t STATUS_ARBITRATION_LOST = 0x10;
constexpr uint8_t STATUS_INTERRUPT = 0x02;
constexpr uint8_t STATUS_NO_ACKNOWLEDGE = 0x01;

constexpr uint32_t SETTLE_US = 1000;
constexpr uint32_t COMPLETION_PAUSE_US = 5;
constexpr uint32_t COMPLETION_ATTEMPTS = 10;

void controlClear(uint8_t bits)
{
    BoardBusWrite8(CONTROL, static_cast<uint8_t>(BoardBusRead8(CONTROL) & ~bits));
}

// ---------------------------------------------------------------- operations

void writeByte(i2cControllerT *, uint8_t byte)
{
    BoardBusWrite8(DATA, byte);
}

uint8_t readByte(i2cControllerT *)
{
    return BoardBusRead8(DATA);
}

void start(i2cControllerT *, uint8_t addressByte, BOOL write, BOOL repeated)
{
    const uint8_t control = BoardBusRead8(CONTROL);
    BoardBusRead8(DATA);
    BoardBusWrite8(STATUS, static_cast<uint8_t>(BoardBusRead8(STATUS) & ~STATUS_INTERRUPT));
    const uint8_t set = repeated ? CONTROL_START | CONTROL_REPEATED_START : CONTROL_START;
    BoardBusWrite8(CONTROL, static_cast<uint8_t>((control & CONTROL_START_KEEP) | set));
    BoardBusWrite8(DATA, static_cast<uint8_t>(addressByte | (write ? 0 : 1)));
}

void stop(i2cControllerT *)
{
    controlClear(CONTROL_STOP_CLEAR);
}

BOOL acknowledged(i2cControllerT *)
{
    return (BoardBusRead8(STATUS) & STATUS_NO_ACKNOWLEDGE) == 0 ? TRUE : FALSE;
}

void modeSet(i2cControllerT *, BOOL acknowledge, BOOL transmit)
{
    auto control = static_cast<uint8_t>(BoardBusRead8(CONTROL) & ~CONTROL_REPEATED_START);
    if (transmit) {
        control |= CONTROL_TRANSMIT;
    } else {
        control = static_cast<uint8_t>(control & ~(CONTROL_TRANSMIT | CONTROL_NO_ACKNOWLEDGE));
        if (!acknowledge)
            control |= CONTROL_NO_ACKNOWLEDGE;
    }
    BoardBusWrite8(CONTROL, control);
}

BOOL busIdle(i2cControllerT *)
{
    return (BoardBusRead8(STATUS) & STATUS_BUS_BUSY) == 0 ? TRUE : FALSE;
}

void interruptClear(i2cControllerT *)
{
    BoardBusWrite8(STATUS, static_cast<uint8_t>(BoardBusRead8(STATUS) & ~STATUS_INTERRUPT));
}

BOOL arbitrationLost(i2cControllerT *)
{
    const uint8_t status = BoardBusRead8(STATUS);
    if ((status & STATUS_ARBITRATION_LOST) == 0)
        return FALSE;
    BoardBusWrite8(STATUS, static_cast<uint8_t>(status & ~STATUS_ARBITRATION_LOST));
    return TRUE;
}

// A bus left busy is freed by one START, a dummy read and a STOP.
void busRecover()
{
    BoardBusWrite8(CONTROL, static_cast<uint8_t>((BoardBusRead8(CONTROL) & CONTROL_RECOVERY_KEEP) |
                                                 CONTROL_MASTER));
    BoardDelayMicroseconds(SETTLE_US);
    BoardBusWrite8(CONTROL, static_cast<uint8_t>((BoardBusRead8(CONTROL) & ~CONTROL_ENABLE) |
                                                 CONTROL_ENABLE));
    BoardDelayMicroseconds(SETTLE_US);
    BoardBusRead8(DATA);
    BoardDelayMicroseconds(SETTLE_US);
    controlClear(CONTROL_MASTER);
}

// ---------------------------------------------------------------- byte steps

void finish(i2cControllerT *controller, uint32_t status)
{
    controller->current->status = status;
    controller->hardwareState = I2C_HW_DONE;
    controller->operations.stop(controller);
}

// Receive mode for a read that starts: the last byte goes unacknowledged.
void readBegin(i2cControllerT *controller)
{
    const i2cHwOperationsT &ops = controller->operations;
    ops.modeSet(controller, controller->current->readLength != 1 ? TRUE : FALSE, FALSE);
    ops.readByte(controller);
    controller->hardwareState = I2C_HW_READING;
}

BOOL addressSent(i2cControllerT *controller)
{
    i2cHwTransactionT *transaction = controller->current;
    if (transaction->writeLength > 0) {
        controller->operations.writeByte(controller, transaction->writeData[0]);
        controller->counters.bytesSent++;
        transaction->writeIndex = 1;
        controller->hardwareState = I2C_HW_WRITING;
        return FALSE;
    }
    if (transaction->readLength > 0) {
        readBegin(controller);
        return FALSE;
    }
    finish(controller, I2C_HW_SUCCESS);
    return TRUE;
}

BOOL writing(i2cControllerT *controller)
{
    i2cHwTransactionT *transaction = controller->current;
    if (transaction->writeIndex < transaction->writeLength) {
        controller->operations.writeByte(controller,
                                         transaction->writeData[transaction->writeIndex++]);
        controller->counters.bytesSent++;
        return FALSE;
    }
    if (transaction->readLength > 0) {
        controller->operations.start(controller, transaction->addressByte, FALSE, TRUE);
        controller->hardwareState = I2C_HW_READ_RESTARTED;
        return FALSE;
    }
    finish(controller, I2C_HW_SUCCESS);
    return TRUE;
}

// The byte in the data register is the one at the index before the
// advance; on the last byte it is read after the STOP.
BOOL reading(i2cControllerT *controller)
{
    i2cHwTransactionT *transaction = controller->current;
    const uint32_t index = transaction->readIndex++;
    BOOL finished = FALSE;
    if (transaction->readIndex == transaction->readLength) {
        finish(controller, I2C_HW_SUCCESS);
        finished = TRUE;
    } else {
        const BOOL acknowledge = transaction->readLength - transaction->readIndex != 1 ? TRUE : FALSE;
        controller->operations.modeSet(controller, acknowledge, FALSE);
    }
    const uint8_t byte = controller->operations.readByte(controller);
    if (transaction->readBuffer != nullptr && index < transaction->readLength)
        transaction->readBuffer[index] = byte;
    return finished;
}

// One byte step; TRUE when the transaction finished.
BOOL byteStep(i2cControllerT *controller)
{
    const i2cHwOperationsT &ops = controller->operations;
    if (controller->current == nullptr)
        controller->counters.interruptsWithoutTransaction++;
    ops.interruptClear(controller);
    if (ops.arbitrationLost(controller)) {
        controller->counters.arbitrationLosses++;
        controller->hardwareState = I2C_HW_DONE;
        if (controller->current != nullptr)
            controller->current->status = I2C_HW_FAILED;
        return TRUE;
    }
    if (controller->current == nullptr)
        return FALSE;
    const uint32_t state = controller->hardwareState;
    if (state == I2C_HW_READING)
        return reading(controller);
    if (state != I2C_HW_ADDRESS_SENT && state != I2C_HW_READ_RESTARTED && state != I2C_HW_WRITING)
        return FALSE;
    if (!ops.acknowledged(controller)) {
        controller->counters.missingAcknowledges++;
        finish(controller, I2C_HW_FAILED);
        return TRUE;
    }
    controller->counters.acknowledges++;
    if (state == I2C_HW_ADDRESS_SENT)
        return addressSent(controller);
    if (state == I2C_HW_READ_RESTARTED) {
        readBegin(controller);
        return FALSE;
    }
    return writing(controller);
}

// The handler's verdict, read under the interrupt lock.
BOOL hardwareDone(const i2cControllerT *controller)
{
    BoardInterruptsDisable();
    const BOOL done = controller->hardwareState == I2C_HW_DONE ? TRUE : FALSE;
    BoardInterruptsEnable();
    return done;
}

}  // namespace

const i2cHwOperationsT i2cType1Operations_g = {
    .writeByte = writeByte,
    .readByte = readByte,
    .start = start,
    .stop = stop,
    .acknowledged = acknowledged,
    .modeSet = modeSet,
    .busIdle = busIdle,
    .interruptClear = interruptClear,
    .arbitrationLost = arbitrationLost,
};

BOOL I2cType1Start(i2cControllerT *controller)
{
    controlClear(CONTROL_ENABLE);
    BoardBusWrite8(FREQUENCY, static_cast<uint8_t>((BoardBusRead8(FREQUENCY) & FREQUENCY_KEEP) |
                                                   (controller->clockDivider & FREQUENCY_DIVIDER)));
    BoardBusWrite8(CONTROL, static_cast<uint8_t>((BoardBusRead8(CONTROL) & CONTROL_STARTUP_KEEP) |
                                                 CONTROL_ENABLE));
    BoardDelayMicroseconds(SETTLE_US);
    if ((BoardBusRead8(STATUS) & STATUS_BUS_BUSY) != 0)
        busRecover();
    // A lost arbitration or an interrupt left from before (the recovery's
    // own START may lose to another master) must not fail the next
    // transaction.
    BoardBusWrite8(STATUS, static_cast<uint8_t>(BoardBusRead8(STATUS) &
                                                ~(STATUS_ARBITRATION_LOST | STATUS_INTERRUPT)));
    return TRUE;
}

void I2cType1StartNext(i2cControllerT *controller)
{
    BoardInterruptsDisable();
    if (controller->hardwareQueue.empty()) {
        controller->counters.startsOnEmptyQueue++;
        BoardInterruptsEnable();
        return;
    }
    i2cHwTransactionT *head = controller->hardwareQueue.front();
    if (head->state != I2C_HW_QUEUED || controller->busy) {
        BoardInterruptsEnable();
        return;
    }
    controller->busy = TRUE;
    controller->hardwareQueue.pop_front();
    controller->counters.transactionsStarted++;
    controller->current = head;
    head->state = I2C_HW_ON_BUS;
    controller->hardwareState = I2C_HW_ADDRESS_SENT;
    head->readIndex = 0;
    head->writeIndex = 0;
    controller->operations.start(controller, head->addressByte, head->writeLength != 0, FALSE);
    controller->counters.bytesSent++;
    if (controller->timer != 0) {
        TimerStop(controller->timer);
        TimerStart(controller->timer);
    }
    BoardInterruptsEnable();
}

void I2cType1Interrupt(void *argument)
{
    auto *controller = static_cast<i2cControllerT *>(argument);
    if (byteStep(controller))
        BoardI2cDeviceEventRaise(controller->index);
}

uint32_t I2cHwComplete(i2cControllerT *controller, BOOL force)
{
    // The re-initialisation reprograms the controller while its interrupt
    // handler is held off.
    BoardInterruptsDisable();
    if (force) {
        controller->counters.forcedCompletions++;
        if (controller->typeStart != nullptr)
            controller->typeStart(controller);
    }
    if (controller->current == nullptr)
        controller->counters.completionsWithoutTransaction++;
    i2cHwTransactionT *transaction = controller->current;
    const i2cHwOperationsT &ops = controller->operations;
    const BOOL idle = ops.busIdle != nullptr && ops.busIdle(controller);
    if (transaction == nullptr || transaction->state != I2C_HW_ON_BUS || (!force && !idle)) {
        BoardInterruptsEnable();
        return 0;
    }
    controller->current = nullptr;
    if (controller->timer != 0)
        TimerStop(controller->timer);
    if (!force)
        controller->hardwareState = I2C_HW_IDLE;
    controller->busy = FALSE;
    transaction->state = I2C_HW_FINISHED;
    if (force && transaction->status != I2C_HW_BUS_BUSY)
        transaction->status = I2C_HW_TIMED_OUT;
    BoardInterruptsEnable();

    BoardDelayMicroseconds(COMPLETION_PAUSE_US);
    if (transaction->completion != nullptr && transaction->status != I2C_HW_BUS_BUSY) {
        uint8_t *readBuffer = transaction->readBuffer;
        if (transaction->readIndex == 0) {
            std::free(readBuffer);
            readBuffer = nullptr;
        }
        transaction->readBuffer = nullptr;
        transaction->completion(transaction->status, readBuffer, transaction->readIndex,
                                transaction->context, transaction->secondContext);
    }
    I2cHwTransactionFree(transaction);
    return 1;
}

void I2cType1CompletionLoop(svrHandleT, uint32_t, uintptr_t userData)
{
    auto *controller = reinterpret_cast<i2cControllerT *>(userData);
    uint32_t attempt = 1;
    while (hardwareDone(controller) && attempt <= COMPLETION_ATTEMPTS) {
        const BOOL forced = attempt == COMPLETION_ATTEMPTS ? TRUE : FALSE;
        const uint32_t completed = I2cHwComplete(controller, forced);
        I2cType1StartNext(controller);
        attempt = completed != 0 && !forced ? 1 : attempt + 1;
        BoardDelayMicroseconds(COMPLETION_PAUSE_US);
    }
}

void I2cType1Timeout(svrHandleT, uintptr_t argument)
{
    auto *controller = reinterpret_cast<i2cControllerT *>(argument);
    controller->counters.timeouts++;
    I2cHwComplete(controller, TRUE);
}
