// The transfer requests of a controller: the checks before a request is
// queued, the queue in arrival order and the scheduler that takes the
// queue's head through its route switch and its transfer on the bus.
//
// Scheduler (state, event -> action):
//   idle         work          plan the head's route, run its first step
//   idle         other         abort
//   routing      work, done    nothing (the head is busy)
//   routing      step done     run the next route step
//   routing      complete      put the head on the bus
//   routing      other         abort
//   transferring work          nothing
//   transferring done          idle, then work (the next request)
//   transferring other         abort
// An event that an action raises in turn (a route exhausted at once, the
// work after an abort) runs in the same loop, not in a nested call, so a
// run of failing requests cannot nest the scheduler ever deeper.
#include <array>
#include <cstring>

#include "i2c_server_int.h"
#include "uis_interface.h"
#include "utl_memory.h"
#include "utl_trap.h"

static constexpr char utlSourceName_f[] = "i2c_server_queue";

namespace {

// Nested runs of a controller's scheduler; the fifth is a fault.
constexpr uint32_t nestingLimit_f = 5;
std::array<uint32_t, I2C_CONTROLLERS_MAX> nesting_f{};

constexpr uint32_t noEvent_f = 0xFFFFFFFF;

// Takes the head request off the queue and answers it.
void headComplete(i2cControllerT *controller, uint32_t status, const uint8_t *data,
                  uint32_t length)
{
    if (controller->requests.empty()) {
        ++controller->requestCounters.takenEmpty;
        return;
    }
    const i2cRequestT request = std::move(controller->requests.front());
    controller->requests.pop_front();
    ++controller->requestCounters.taken;
    I2cTransferDone(status, data, length, request.device, request.transaction);
}

// Fails the head request. After a failure during the route switch no
// route counts as switched on, and the leading steps of the route whose
// step failed (the old route while it was being switched off, else the new
// one) are still on: they become the stale steps the next switch turns off.
void routeFailed(i2cControllerT *controller)
{
    if (controller->planPosition > 0) {
        const i2cPlannedStepT &failed = controller->plan[controller->planPosition - 1];
        controller->staleRouteDevice =
            failed.stepsOnIfFailed != 0 ? failed.routeDevice : I2C_NO_DEVICE;
        controller->staleRouteSteps = failed.stepsOnIfFailed;
    } else if (controller->activeRouteDevice != I2C_NO_DEVICE) {
        const i2cDeviceT *active = I2cDeviceFind(controller->activeRouteDevice);
        controller->staleRouteDevice = controller->activeRouteDevice;
        controller->staleRouteSteps =
            active == nullptr ? 0 : static_cast<uint32_t>(active->route.size());
    }
    controller->activeRouteDevice = I2C_NO_DEVICE;
}

uint32_t abortHead(i2cControllerT *controller)
{
    if (controller->schedulerState == I2C_SCHED_ROUTING)
        routeFailed(controller);
    controller->schedulerState = I2C_SCHED_IDLE;
    controller->plan.clear();
    controller->planPosition = 0;
    headComplete(controller, I2C_REPLY_FAILED, nullptr, 0);
    return I2C_EVENT_WORK;
}

uint32_t stepOutcome(i2cControllerT *controller, i2cStepResultT result)
{
    switch (result) {
    case i2cStepResultT::started:
        return noEvent_f;
    case i2cStepResultT::exhausted:
        return I2C_EVENT_ROUTE_COMPLETE;
    case i2cStepResultT::failed:
        break;
    }
    return abortHead(controller);
}

void I2cRequestDone(uint32_t status, uint8_t *readBuffer, uint32_t readCount, uintptr_t context,
                 uintptr_t)
{
    auto *controller = reinterpret_cast<i2cControllerT *>(context);
    headComplete(controller, status, readBuffer, readCount);
    UtlFree(readBuffer);
    I2cSchedule(controller, I2C_EVENT_TRANSFER_COMPLETE);
}

// The head's route is switched on: it becomes the active route (when it was
// switched now) and the head goes on the bus.
uint32_t headTransferStart(i2cControllerT *controller)
{
    const i2cRequestT &head = controller->requests.front();
    if (!controller->plan.empty())
        controller->activeRouteDevice = head.device;
    controller->staleRouteDevice = I2C_NO_DEVICE;
    controller->plan.clear();
    controller->planPosition = 0;
    controller->schedulerState = I2C_SCHED_TRANSFERRING;
    const uint32_t writeLength = static_cast<uint32_t>(head.writeData.size());
    uint8_t *readBuffer = nullptr;
    if (head.readLength != 0) {
        readBuffer = static_cast<uint8_t *>(UtlMalloc(head.readLength));
        memset(readBuffer, 0, head.readLength);
    }
    uint8_t *writeData = nullptr;
    if (writeLength != 0) {
        writeData = static_cast<uint8_t *>(UtlMalloc(writeLength));
        memcpy(writeData, head.writeData.data(), writeLength);
    }
    if (I2cHwTransactionStart(head.address, controller, head.readLength, writeLength,
                              reinterpret_cast<uintptr_t>(controller), readBuffer, writeData,
                              I2cRequestDone, 0) != 0)
        return abortHead(controller);
    return noEvent_f;
}

// One event in the controller's current state; the event it raises in
// turn, or noEvent_f.
uint32_t scheduleStep(i2cControllerT *controller, uint32_t event)
{
    switch (controller->schedulerState) {
    case I2C_SCHED_IDLE:
        if (event != I2C_EVENT_WORK)
            return abortHead(controller);
        if (controller->requests.empty())
            return noEvent_f;
        controller->schedulerState = I2C_SCHED_ROUTING;
        I2cRoutePlan(controller, controller->requests.front());
        return stepOutcome(controller, I2cRouteStepRun(controller));
    case I2C_SCHED_ROUTING:
        switch (event) {
        case I2C_EVENT_WORK:
        case I2C_EVENT_TRANSFER_COMPLETE:
            return noEvent_f;
        case I2C_EVENT_STEP_DONE:
            return stepOutcome(controller, I2cRouteStepRun(controller));
        case I2C_EVENT_ROUTE_COMPLETE:
            return headTransferStart(controller);
        default:
            return abortHead(controller);
        }
    case I2C_SCHED_TRANSFERRING:
        if (event == I2C_EVENT_WORK)
            return noEvent_f;
        if (event == I2C_EVENT_TRANSFER_COMPLETE) {
            controller->schedulerState = I2C_SCHED_IDLE;
            return I2C_EVENT_WORK;
        }
        return abortHead(controller);
    default:
        return abortHead(controller);
    }
}

}  // namespace

void I2cSchedule(i2cControllerT *controller, uint32_t event)
{
    uint32_t &nesting = nesting_f[controller->index];
    ++nesting;
    UTL_ASSERT_MESSAGE(nesting < nestingLimit_f, "I2C scheduler nested too deeply");
    for (uint32_t next = event; next != noEvent_f;)
        next = scheduleStep(controller, next);
    --nesting;
}

void I2cTransfer(svrHandleT transaction, uint32_t deviceIndex, std::vector<uint8_t> writeData,
                 uint32_t writeLength, uint32_t readLength)
{
    I2cTraceRequest(deviceIndex, writeLength, readLength);
    const i2cDeviceT *device = I2cDeviceFind(deviceIndex);
    if (device == nullptr) {
        I2cTransferDone(UisComptIndexValid(I2C_CLASS_DEVICE, deviceIndex) ? I2C_REPLY_NOT_LOADED
                                                                          : I2C_REPLY_FAILED,
                        nullptr, 0, deviceIndex, transaction);
        return;
    }
    i2cControllerT *controller = I2cControllerFind(device->controller);
    if (controller == nullptr) {
        I2cTransferDone(UisComptIndexValid(I2C_CLASS_CONTROLLER, device->controller)
                            ? I2C_REPLY_NOT_LOADED
                            : I2C_REPLY_FAILED,
                        nullptr, 0, deviceIndex, transaction);
        return;
    }
    if (writeLength > I2C_SERVICE_TRANSFER_MAX || readLength > I2C_SERVICE_TRANSFER_MAX) {
        I2cTransferDone(I2C_REPLY_FAILED, nullptr, 0, deviceIndex, transaction);
        return;
    }
    i2cRequestT request;
    request.device = deviceIndex;
    request.address = device->address;
    request.writeData = std::move(writeData);
    request.readLength = readLength;
    request.transaction = transaction;
    controller->requests.push_back(std::move(request));
    ++controller->requestCounters.queued;
    I2cSchedule(controller, I2C_EVENT_WORK);
}
