// Internals of the I2C service shared by its files. Everything here runs on
// the service's thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "i2c_controller.h"
#include "i2c_server.h"

extern const svrApiV2T *i2cSvrApiPt_g;

// The unit information classes the service loads.
inline constexpr uint32_t I2C_CLASS_CONTROLLER = 8;
inline constexpr uint32_t I2C_CLASS_DEVICE = 11;

// Reply statuses of a transfer (primitives 3 and 4).
inline constexpr uint32_t I2C_REPLY_SUCCESS = 0;
inline constexpr uint32_t I2C_REPLY_MALFORMED = 2;
inline constexpr uint32_t I2C_REPLY_FAILED = 3;
inline constexpr uint32_t I2C_REPLY_NOT_LOADED = 4;  // known to the unit, not loaded here

// Scheduler states of a controller.
inline constexpr uint32_t I2C_SCHED_IDLE = 0;
inline constexpr uint32_t I2C_SCHED_ROUTING = 1;
inline constexpr uint32_t I2C_SCHED_TRANSFERRING = 2;

// Scheduler events.
inline constexpr uint32_t I2C_EVENT_WORK = 0;
inline constexpr uint32_t I2C_EVENT_STEP_DONE = 1;
inline constexpr uint32_t I2C_EVENT_STEP_FAILED = 2;
inline constexpr uint32_t I2C_EVENT_ROUTE_COMPLETE = 3;
inline constexpr uint32_t I2C_EVENT_TRANSFER_COMPLETE = 4;

// ---------------------------------------------------------------- controllers and devices

// A device's bus route: the multiplexer and switch settings that connect
// its bus segment, in the order they are switched on.
using BusRoutingSpec = std::vector<i2cRouteStepT>;

// An I2C device of the board (a record of class 11).
struct i2cDeviceT {
    uint32_t index = 0;  // logical index: the record's instance
    std::string name;
    uint32_t address = 0;  // 7-bit
    uint32_t controller = 0;
    BusRoutingSpec route;
};

// Loads the controllers (class 8) whose records are added but not loaded;
// the record's place in the walk is the controller's index. A notification
// function of the unit information client.
void I2cControllersDiscovered(uint32_t componentClass, uint32_t kind, void *context);
// The controller of an index; null when none was discovered and started.
i2cControllerT *I2cControllerFind(uint32_t index);

// Loads the devices (class 11) whose records are added but not loaded.
void I2cDevicesDiscovered(uint32_t componentClass, uint32_t kind, void *context);
// Adds the device of a class-11 record of `length` bytes: FALSE when the
// record is too short for its fields or the device exists already.
BOOL I2cDeviceCreate(uint32_t index, const uint8_t *record, uint32_t length);
// The device of a logical index, or null.
const i2cDeviceT *I2cDeviceFind(uint32_t index);

// ---------------------------------------------------------------- transfers

// A client's transfer: checks the device, its controller and the lengths,
// then queues it on the controller. writeData holds the bytes to write
// (empty when writeLength is above I2C_SERVICE_TRANSFER_MAX).
void I2cTransfer(svrHandleT transaction, uint32_t device, std::vector<uint8_t> writeData,
                 uint32_t writeLength, uint32_t readLength);
// Answers the client's transaction: a status other than 0 and 4 is answered
// as 3; the count and the bytes only when bytes were read.
void I2cTransferDone(uint32_t status, const uint8_t *data, uint32_t length, uint32_t device,
                     svrHandleT transaction);

// Runs the controller's scheduler with an event.
void I2cSchedule(i2cControllerT *controller, uint32_t event);

// Plans the route switch for the request into controller->plan: the steps
// of the active route device's route to switch off and those of the
// request's device to switch on.
void I2cRoutePlan(i2cControllerT *controller, const i2cRequestT &request);

// Outcome of running the next route step.
enum class i2cStepResultT { started, exhausted, failed };
// Writes the planned steps until one needs an I2C frame, which is then put
// on the bus (its completion runs the scheduler with event 1 or 2).
i2cStepResultT I2cRouteStepRun(i2cControllerT *controller);

// ---------------------------------------------------------------- the trace

// 0 switches the trace off; any other level clears the trace buffer
// (creating it the first time) and switches it on.
void I2cTraceLevelSet(uint32_t level);
void I2cTraceRequest(uint32_t device, uint32_t writeLength, uint32_t readLength);
void I2cTraceCompletion(uint32_t device, uint32_t status, uint32_t readCount);
void I2cTraceRouteWrite(uint32_t registerIndex, uint32_t value);
// Prints "\r\n" and the trace buffer to a character session; FALSE, with
// the "not enabled" text, while there is no trace buffer (the trace was
// never switched on).
BOOL I2cTraceDump(uint32_t session);
