// The bays' change interrupt: every change of a bay's lines raises the
// bays' vector; its handler acknowledges the change at the bay logic and
// signals the device "psbIODevice", whose event runs the bay poll on the
// service's thread.
#include "board_model.h"
#include "board_model_pld.h"
#include "board_services.h"
#include "envmon_server_int.h"
#include "svr_device.h"

namespace {

constexpr char deviceName_f[] = "psbIODevice";
constexpr uint32_t channelPriority_f = 127;
constexpr uint32_t channelSlots_f = 1;
constexpr uint32_t bayChangeEvent_f = 1;
// The device connects its handler to the vector written to it.
constexpr uint32_t handlerRegister_f = 0;
constexpr uint32_t vectorPriority_f = 1;
constexpr uint32_t vectorDestination_f = 0;
constexpr uint32_t priorityShift_f = 16;
constexpr uint8_t acknowledge_f = 0;

void bayChanged(svrHandleT, uint32_t, uintptr_t) { EnvmonBayPoll(); }

}  // namespace

BOOL EnvmonBayInterruptSetUp()
{
    BoardBusWrite8(BOARD_PLD_BAY_IRQ, acknowledge_f);
    svrHandleT channel = 0;
    const svrDeviceApiT *api = nullptr;
    if (SvrDeviceChannelOpen(deviceName_f, channelPriority_f, channelSlots_f, 0, &channel, &api) !=
            SVR_STATUS_SUCCESS ||
        api->DeviceChannelCallbackRegister(channel, bayChangeEvent_f, bayChanged) !=
            SVR_STATUS_SUCCESS)
        return FALSE;
    const uint32_t vectorRegister = BoardPicVectorRegister(BOARD_VECTOR_PSB);
    const uint32_t priority = vectorPriority_f << priorityShift_f & BOARD_PIC_PRIORITY_MASK;
    BoardBusWrite32(vectorRegister, BOARD_PIC_MASK | priority);
    BoardBusWrite32(vectorRegister + BOARD_PIC_DESTINATION_OFFSET, vectorDestination_f);
    if (api->DeviceChannelRegisterWrite(channel, handlerRegister_f, BOARD_VECTOR_PSB) !=
        SVR_STATUS_SUCCESS)
        return FALSE;
    BoardBusWrite32(vectorRegister, priority);  // enabled
    return TRUE;
}
