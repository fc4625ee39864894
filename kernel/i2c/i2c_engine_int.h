// Shared by the controller engines' files: the two types' start-ups,
// starts, interrupt handlers and completions, and the transaction's end.
#pragma once

#include "i2c_controller.h"

// The types' hardware operations, set once when a controller starts.
extern const i2cHwOperationsT i2cType1Operations_g;
extern const i2cHwOperationsT i2cType2Operations_g;

// Programs and enables the controller (its registers only); also the
// re-initialisation of every forced completion, which runs it with the
// interrupt handler held off. FALSE when it failed.
BOOL I2cType1Start(i2cControllerT *controller);
BOOL I2cType2Start(i2cControllerT *controller);

// Puts the hardware queue's head on the bus when it is queued and the
// controller is not busy.
void I2cType1StartNext(i2cControllerT *controller);
void I2cType2StartNext(i2cControllerT *controller);

// The interrupt handlers (argument: the controller): one byte step (type
// 1) or the decoding of the events (type 2); a finished transaction raises
// the controller's device event.
void I2cType1Interrupt(void *argument);
void I2cType2Interrupt(void *argument);

// Completes the current type-1 transaction: only one on the bus, and only
// once the bus is idle unless force is set (force re-initialises the
// controller and turns the status into timed out). 1 when a transaction
// was completed, else 0.
uint32_t I2cHwComplete(i2cControllerT *controller, BOOL force);

// The device event's handlers on the service thread (user data: the
// controller): the type-1 completion loop and the type-2 completion.
void I2cType1CompletionLoop(svrHandleT channel, uint32_t identifier, uintptr_t userData);
void I2cType2Completion(svrHandleT channel, uint32_t identifier, uintptr_t userData);

// The type-1 transaction timer's expiry (argument: the controller).
void I2cType1Timeout(svrHandleT timer, uintptr_t argument);

// Frees a transaction with its read buffer, write data and read frame.
void I2cHwTransactionFree(i2cHwTransactionT *transaction);
