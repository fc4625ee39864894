// The controller engines' common side: a controller's start (type
// start-up, transaction timer, device channel, interrupt handler) and the
// start of a hardware transaction.
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "board_model.h"
#include "board_services.h"
#include "i2c_engine_int.h"

namespace {

constexpr uint32_t TIMEOUT_MS = 500;
constexpr uint32_t CHANNEL_PRIORITY = 127;
constexpr uint32_t CHANNEL_SLOTS = 1;
constexpr uint32_t VECTOR_PRIORITY = 5;
constexpr char DEVICE_NAME_PREFIX[] = "i2cIODevice_";

// The controller's device channel: its index recorded in the device, the
// completion of its type on the device event.
BOOL channelOpen(i2cControllerT *controller)
{
    const std::string name = DEVICE_NAME_PREFIX + std::to_string(controller->index);
    svrHandleT channel = 0;
    const svrDeviceApiT *api = nullptr;
    if (SvrDeviceChannelOpen(name.c_str(), CHANNEL_PRIORITY, CHANNEL_SLOTS,
                             reinterpret_cast<uintptr_t>(controller), &channel,
                             &api) != SVR_STATUS_SUCCESS)
        return FALSE;
    const svrDeviceCallbackT completion =
        controller->type == 1 ? I2cType1CompletionLoop : I2cType2Completion;
    return api->DeviceChannelRegisterWrite(channel, 0, controller->index) == SVR_STATUS_SUCCESS &&
                   api->DeviceChannelCallbackRegister(channel, BOARD_I2C_DEVICE_EVENT,
                                                      completion) == SVR_STATUS_SUCCESS
               ? TRUE
               : FALSE;
}

BOOL interruptInstall(i2cControllerT *controller)
{
    const boardInterruptHandlerT handler =
        controller->type == 1 ? I2cType1Interrupt : I2cType2Interrupt;
    if (!BoardInterruptConnect(controller->vector, handler, controller))
        return FALSE;
    BoardBusWrite32(BoardPicVectorRegister(controller->vector),
                    VECTOR_PRIORITY << 16 & BOARD_PIC_PRIORITY_MASK);
    return TRUE;
}

// The type-2 frames carry the address byte in front of the bytes: the
// write data becomes address byte and caller's bytes (the caller's buffer
// is freed), a read gets its frame of the read address and zero bytes.
BOOL type2FramesMake(i2cHwTransactionT *transaction, uint8_t *callerData)
{
    const uint32_t length = transaction->writeLength;
    auto *frame = static_cast<uint8_t *>(std::malloc(length + 1U));
    if (frame == nullptr)
        return FALSE;
    frame[0] = transaction->addressByte;
    if (length > 0 && callerData != nullptr)
        std::memcpy(frame + 1, callerData, length);
    std::free(callerData);
    transaction->writeData = frame;
    transaction->writeLength = static_cast<uint16_t>(length + 1U);
    if (transaction->readLength == 0)
        return TRUE;
    transaction->readFrame = static_cast<uint8_t *>(std::calloc(transaction->readLength + 1U, 1));
    if (transaction->readFrame == nullptr)
        return FALSE;
    transaction->readFrame[0] = static_cast<uint8_t>(transaction->addressByte | 1U);
    return TRUE;
}

}  // namespace

void I2cHwTransactionFree(i2cHwTransactionT *transaction)
{
    std::free(transaction->readBuffer);
    std::free(transaction->writeData);
    std::free(transaction->readFrame);
    delete transaction;
}

BOOL I2cControllerStart(i2cControllerT *controller)
{
    if (controller == nullptr)
        return FALSE;
    if (controller->type == 1) {
        controller->typeStart = I2cType1Start;
        controller->operations = i2cType1Operations_g;
    } else if (controller->type == 2) {
        controller->typeStart = I2cType2Start;
        controller->operations = i2cType2Operations_g;
    } else {
        return FALSE;
    }
    if (!controller->typeStart(controller))
        return FALSE;
    if (controller->type == 1 &&
        TimerCreate(TIMEOUT_MS, FALSE, I2cType1Timeout, reinterpret_cast<uintptr_t>(controller),
                    &controller->timer) != SVR_STATUS_SUCCESS)
        return FALSE;
    return channelOpen(controller) && interruptInstall(controller) ? TRUE : FALSE;
}

uint32_t I2cHwTransactionStart(uint32_t address, i2cControllerT *controller, uint32_t readLength,
                               uint32_t writeLength, uintptr_t context, uint8_t *readBuffer,
                               uint8_t *writeData, i2cHwCompletionT completion,
                               uintptr_t secondContext)
{
    auto *transaction = new (std::nothrow) i2cHwTransactionT;
    if (transaction == nullptr || controller == nullptr || readLength > UINT16_MAX ||
        writeLength >= UINT16_MAX) {
        delete transaction;
        std::free(readBuffer);
        std::free(writeData);
        return 1;
    }
    transaction->context = context;
    transaction->addressByte = static_cast<uint8_t>(address << 1);
    transaction->writeLength = static_cast<uint16_t>(writeLength);
    transaction->readLength = static_cast<uint16_t>(readLength);
    transaction->readBuffer = readBuffer;
    transaction->writeData = writeData;
    transaction->completion = completion;
    transaction->secondContext = secondContext;
    if (controller->type == 2 && !type2FramesMake(transaction, writeData)) {
        I2cHwTransactionFree(transaction);
        return 1;
    }

    if (!controller->busy && controller->hardwareState != I2C_HW_IDLE) {
        if (controller->operations.busIdle != nullptr && controller->operations.busIdle(controller)) {
            controller->hardwareState = I2C_HW_IDLE;
        } else {
            transaction->status = I2C_HW_BUS_BUSY;
            transaction->state = I2C_HW_ON_BUS;
            controller->current = transaction;
            I2cHwComplete(controller, TRUE);
            return I2C_HW_BUS_BUSY;
        }
    }

    BOOL queued = TRUE;
    BoardInterruptsDisable();
    try {
        controller->hardwareQueue.push_back(transaction);
    } catch (const std::bad_alloc &) {
        queued = FALSE;
    }
    BoardInterruptsEnable();
    if (!queued) {
        I2cHwTransactionFree(transaction);
        return 1;
    }
    controller->counters.transactionsQueued++;
    if (controller->hardwareState == I2C_HW_IDLE) {
        if (controller->type == 1)
            I2cType1StartNext(controller);
        else
            I2cType2StartNext(controller);
    }
    return 0;
}
