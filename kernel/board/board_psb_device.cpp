// The power-supply bays' I/O device "psbIODevice". The environment monitor
// opens it as a device channel and writes the bays' change vector to it
// (any register): the device then connects its handler
// "psbIODevice_handler" to that vector. The handler acknowledges the
// change at the bay logic, which drops the request line, and signals the
// device with event 1, on which the monitor runs its bay poll. Every other
// method of the device succeeds without doing anything.
#include "board_devices.h"
#include "board_model.h"
#include "board_model_pld.h"
#include "board_services.h"
#include "svr_config.h"

namespace {

constexpr char deviceName_f[] = "psbIODevice";
constexpr uint32_t bayChangeEvent_f = 1;
constexpr uint8_t acknowledge_f = 0;

struct psbDeviceT {
    osObjectT device = 0;
    BOOL registered = FALSE;
    BOOL connected = FALSE;  // the handler sits on BOARD_VECTOR_PSB
};

psbDeviceT psb_f;

// psbIODevice_handler: runs on the vector's service thread.
void psbIoDeviceHandler_f(void *argument)
{
    auto *psb = static_cast<psbDeviceT *>(argument);
    BoardBusWrite8(BOARD_PLD_BAY_IRQ, acknowledge_f);
    OsIoDeviceInterruptRaise(psb->device, bayChangeEvent_f);
}

osErrorT registerRead_f(void *, uint32_t, uint32_t *value)
{
    *value = 0;
    return Success;
}

// Only the bays' change vector is accepted. It stays connected once
// connected: a second request for it is answered as done.
osErrorT handlerInstall_f(void *model, uint32_t, uint32_t vector)
{
    auto *psb = static_cast<psbDeviceT *>(model);
    if (vector != BOARD_VECTOR_PSB)
        return IllegalParameter;
    if (psb->connected)
        return Success;
    if (!BoardInterruptConnect(vector, psbIoDeviceHandler_f, psb))
        return Failure;
    psb->connected = TRUE;
    return Success;
}

osErrorT bufferRead_f(void *, uint32_t, void *, uint32_t, uint32_t *transferred)
{
    *transferred = 0;
    return Success;
}

osErrorT bufferWrite_f(void *, uint32_t, const void *, uint32_t length, uint32_t *transferred)
{
    *transferred = length;
    return Success;
}

const osDeviceModelT deviceOps_f = {registerRead_f, handlerInstall_f, bufferRead_f,
                                    bufferWrite_f};

}  // namespace

BOOL EnvmonIoDeviceRegister()
{
    if (psb_f.registered)
        return TRUE;
    if (OsIoDeviceModelCreate(&deviceOps_f, &psb_f, &psb_f.device) != Success)
        return FALSE;
    if (OsResourceRegister(deviceName_f, psb_f.device, SvrResourcePasswordGet()) != Success) {
        OsObjectClose(psb_f.device);
        return FALSE;
    }
    psb_f.registered = TRUE;
    return TRUE;
}
