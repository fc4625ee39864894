// Applying a planned route switch, one step at a time. Each step writes its
// value into its logical register through the register driver. A register
// of the board logic is written at once; an I2C expander output gives a
// frame that this service sends itself to the expander, on the same
// controller (a step whose expander sits on another controller's bus
// fails), ahead of any queued request; the scheduler goes on when that
// frame completes.
#include "i2c_server_int.h"
#include "register_server.h"
#include "utl_memory.h"

namespace {

void stepDone(uint32_t status, uint8_t *readBuffer, uint32_t, uintptr_t context, uintptr_t)
{
    UtlFree(readBuffer);
    I2cSchedule(reinterpret_cast<i2cControllerT *>(context),
                status == I2C_HW_SUCCESS ? I2C_EVENT_STEP_DONE : I2C_EVENT_STEP_FAILED);
}

// Puts the frame on the bus as a write-only transaction to the expander;
// the frame is the transaction's (or freed here). FALSE when it cannot be
// started, the expander sitting on another controller's bus included.
BOOL frameStart(i2cControllerT *controller, uint32_t expander, uint8_t *frame, uint32_t length)
{
    const i2cDeviceT *device = I2cDeviceFind(expander);
    if (device == nullptr || device->controller != controller->index || length == 0 ||
        length > I2C_SERVICE_TRANSFER_MAX) {
        UtlFree(frame);
        return FALSE;
    }
    return I2cHwTransactionStart(device->address, controller, 0, length,
                                 reinterpret_cast<uintptr_t>(controller), nullptr, frame,
                                 stepDone, 0) == 0
               ? TRUE
               : FALSE;
}

}  // namespace

i2cStepResultT I2cRouteStepRun(i2cControllerT *controller)
{
    while (controller->planPosition < controller->plan.size()) {
        const i2cPlannedStepT step = controller->plan[controller->planPosition++];
        I2cTraceRouteWrite(step.registerIndex, step.value);
        uint32_t prepared = 0;
        uint32_t expander = 0;
        uint32_t length = 0;
        uint8_t *frame = nullptr;
        if (RegisterWritePrepared(step.registerIndex, step.value, &prepared, &expander, &length,
                                  &frame) != REGISTER_STATUS_SUCCESS)
            return i2cStepResultT::failed;
        if (prepared == 0)
            continue;
        return frameStart(controller, expander, frame, length) ? i2cStepResultT::started
                                                               : i2cStepResultT::failed;
    }
    return i2cStepResultT::exhausted;
}
