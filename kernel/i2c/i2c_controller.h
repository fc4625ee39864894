// An I2C controller of the I2C service: the request side (queue, scheduler,
// bus route) that i2c_server_*.cpp runs, and the hardware side (engine of
// its type, hardware queue, current transaction) that i2c_engine_*.cpp
// runs. Both sides work on the "I2C_Driver" thread; the engines' byte steps
// run in the controller's interrupt handler and touch only the current
// transaction and the hardware state.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "svr_api.h"
#include "utl_types.h"

inline constexpr uint32_t I2C_CONTROLLERS_MAX = 2;
inline constexpr uint32_t I2C_NO_DEVICE = 0xFFFFFFFF;
// The longest write or read of one transfer.
inline constexpr uint32_t I2C_SERVICE_TRANSFER_MAX = 8192;

// ---------------------------------------------------------------- hardware transactions

// Status of a hardware transaction.
inline constexpr uint32_t I2C_HW_SUCCESS = 0;
inline constexpr uint32_t I2C_HW_FAILED = 1;     // no acknowledge, arbitration lost, bus error
inline constexpr uint32_t I2C_HW_BUS_BUSY = 2;   // the bus was busy at the start
inline constexpr uint32_t I2C_HW_TIMED_OUT = 3;

// States of a hardware transaction.
inline constexpr uint32_t I2C_HW_FINISHED = 20;
inline constexpr uint32_t I2C_HW_QUEUED = 21;
inline constexpr uint32_t I2C_HW_ON_BUS = 22;

// Hardware states of a controller.
inline constexpr uint32_t I2C_HW_IDLE = 10;
inline constexpr uint32_t I2C_HW_ADDRESS_SENT = 11;
inline constexpr uint32_t I2C_HW_READ_RESTARTED = 12;
inline constexpr uint32_t I2C_HW_WRITING = 13;
inline constexpr uint32_t I2C_HW_READING = 14;
inline constexpr uint32_t I2C_HW_DONE = 15;

// Called once a transaction completes, on the service thread: the status,
// the read buffer (owned by the callee from here on; null when nothing was
// read), the bytes read and the caller's two context words.
using i2cHwCompletionT = void (*)(uint32_t status, uint8_t *readBuffer, uint32_t readCount,
                                  uintptr_t context, uintptr_t secondContext);

struct i2cHwTransactionT {
    uintptr_t context = 0;
    uint8_t addressByte = 0;  // 7-bit address x 2
    uint16_t writeLength = 0;
    uint16_t readLength = 0;
    uint8_t *readBuffer = nullptr;  // malloc'd, readLength bytes, or null
    uint8_t *writeData = nullptr;   // malloc'd, or null
    uint8_t *readFrame = nullptr;   // type 2 only
    uint32_t readIndex = 0;
    uint32_t writeIndex = 0;
    uint32_t status = I2C_HW_FAILED;
    uint32_t state = I2C_HW_QUEUED;
    uintptr_t secondContext = 0;
    i2cHwCompletionT completion = nullptr;
};

struct i2cControllerT;

// The hardware operations of a controller, its type's fixed table set once
// when the controller starts; an empty slot is skipped (an empty bus-idle
// counts as a busy bus).
struct i2cHwOperationsT {
    void (*writeByte)(i2cControllerT *controller, uint8_t byte) = nullptr;
    uint8_t (*readByte)(i2cControllerT *controller) = nullptr;
    void (*start)(i2cControllerT *controller, uint8_t addressByte, BOOL write,
                  BOOL repeated) = nullptr;
    void (*stop)(i2cControllerT *controller) = nullptr;
    BOOL (*acknowledged)(i2cControllerT *controller) = nullptr;
    void (*modeSet)(i2cControllerT *controller, BOOL acknowledge, BOOL transmit) = nullptr;
    BOOL (*busIdle)(i2cControllerT *controller) = nullptr;
    void (*interruptClear)(i2cControllerT *controller) = nullptr;
    BOOL (*arbitrationLost)(i2cControllerT *controller) = nullptr;
    uint32_t (*eventsRead)(i2cControllerT *controller) = nullptr;
    void (*writeFrameStart)(i2cControllerT *controller, const uint8_t *data,
                            uint32_t length) = nullptr;
    void (*readFrameStart)(i2cControllerT *controller, const uint8_t *frame, uint8_t *buffer,
                           uint32_t length) = nullptr;
};

// The engine's counters, for inspection in a debugger or a test; nothing
// prints them.
struct i2cHwCountersT {
    uint32_t transactionsQueued = 0;
    uint32_t transactionsStarted = 0;
    uint32_t startsOnEmptyQueue = 0;
    uint32_t interruptsWithoutTransaction = 0;
    uint32_t bytesSent = 0;
    uint32_t acknowledges = 0;
    uint32_t missingAcknowledges = 0;
    uint32_t timeouts = 0;
    uint32_t arbitrationLosses = 0;
    uint32_t completionsWithoutTransaction = 0;
    uint32_t forcedCompletions = 0;
};

// ---------------------------------------------------------------- requests

// One step of a bus route (a multiplexer or switch setting).
struct i2cRouteStepT {
    uint32_t switchId = 0;
    uint32_t registerIndex = 0;  // the register driver's logical index
    std::string name;
    uint32_t on = 0;
    uint32_t off = 0;
};

// A planned write of a route step: the register, the value to write, the
// device whose route the step belongs to and how many of that route's
// leading steps are left switched on when this write fails (it changes
// nothing then).
struct i2cPlannedStepT {
    uint32_t registerIndex = 0;
    uint32_t value = 0;
    uint32_t routeDevice = I2C_NO_DEVICE;
    uint32_t stepsOnIfFailed = 0;
};

struct i2cRequestT {
    uint32_t device = I2C_NO_DEVICE;  // logical index
    uint32_t address = 0;             // 7-bit
    std::vector<uint8_t> writeData;
    uint32_t readLength = 0;
    svrHandleT transaction = 0;  // the client's transaction, answered on completion
};

struct i2cRequestCountersT {
    uint32_t queued = 0;
    uint32_t taken = 0;
    uint32_t takenEmpty = 0;
};

// ---------------------------------------------------------------- the controller

struct i2cControllerT {
    uint32_t index = 0;
    std::string name;
    uint32_t type = 0;  // 1 on-chip, 2 communication processor, 0 none
    uint32_t clockDivider = 0;
    uint32_t vector = 0;

    // Request side.
    std::deque<i2cRequestT> requests;
    uint32_t schedulerState = 0;  // 0 idle, 1 switching route, 2 transferring
    uint32_t activeRouteDevice = I2C_NO_DEVICE;
    // After a failed route switch: the device whose route's leading
    // staleRouteSteps steps may still be switched on; the next switch turns
    // them off first.
    uint32_t staleRouteDevice = I2C_NO_DEVICE;
    uint32_t staleRouteSteps = 0;
    std::vector<i2cPlannedStepT> plan;
    uint32_t planPosition = 0;
    i2cRequestCountersT requestCounters;

    // Hardware side.
    BOOL (*typeStart)(i2cControllerT *controller) = nullptr;
    i2cHwOperationsT operations;
    std::deque<i2cHwTransactionT *> hardwareQueue;
    i2cHwTransactionT *current = nullptr;
    uint32_t hardwareState = I2C_HW_IDLE;
    BOOL busy = FALSE;
    svrHandleT timer = 0;  // type 1: the 500 ms transaction timer
    i2cHwCountersT counters;
};

// The service's controllers by index (slots of controllers not discovered
// have type 0).
extern std::array<i2cControllerT, I2C_CONTROLLERS_MAX> i2cControllers_g;

// ---------------------------------------------------------------- engine interface

// Starts a controller whose type, clock divider and vector are set: runs the
// type's start-up (FALSE when it fails or the type is unknown), creates the
// type-1 timer, opens "i2cIODevice_<index>" as a device channel whose event
// 3 runs the type's completion, and installs the interrupt handler
// "i2cIODevice_<index>_handler" on the vector.
BOOL I2cControllerStart(i2cControllerT *controller);

// Queues a hardware transaction (takes the buffers: read buffer of readLength
// bytes or null, write data of writeLength bytes or null, both malloc'd) and
// starts it when the controller is idle. 0 queued; 1 not queued (buffers
// freed); 2 the bus is busy and the controller not idle: nothing reached the
// bus, no completion is called, the buffers are freed and the controller is
// re-initialised.
uint32_t I2cHwTransactionStart(uint32_t address, i2cControllerT *controller, uint32_t readLength,
                               uint32_t writeLength, uintptr_t context, uint8_t *readBuffer,
                               uint8_t *writeData, i2cHwCompletionT completion,
                               uintptr_t secondContext);
