// The board glue of the UART driver. The driver announces its events from
// interrupt level through a hook that must not block; each device has a
// relay thread that the hook wakes, which reads the pending event codes
// and raises each as the device's interrupt identifier, so the service's
// device channel calls its callback for that event on the service thread.
#include <array>
#include <cstdio>
#include <cstring>
#include <atomic>
#include <pthread.h>
#include <semaphore.h>

#include "board_model.h"
#include "os.h"
#include "svr_config.h"
#include "uart_bsp.h"
#include "utl_trap.h"

static constexpr char utlSourceName_f[] = "uart_bsp";

namespace {

struct uartBspDeviceT {
    uint32_t channel;
    osObjectT device;
    std::atomic<uartDrvPortT *> port;
    sem_t eventsPending;  // posted by the event hook, taken by the relay
};

std::array<uartBspDeviceT, UART_DRV_CHANNELS> devices_f{{{0, 0, nullptr, {}}, {1, 0, nullptr, {}}}};
std::atomic<bool> registered_f{false};

constexpr std::array<const char *, UART_DRV_CHANNELS> deviceNames_f = {UART_BSP_DEVICE_NAME_0,
                                                                         UART_BSP_DEVICE_NAME_1};

// A driver status as the operating system's error of a device call.
osErrorT osResult_f(uartDrvStatusT status)
{
    return status == UART_DRV_STATUS_SUCCESS ? Success : static_cast<osErrorT>(status);
}

uartDrvPortT *portOf_f(void *model)
{
    return static_cast<uartBspDeviceT *>(model)->port.load();
}

osErrorT statusRead_f(void *model, uint32_t kind, uint32_t *value)
{
    uartDrvPortT *port = portOf_f(model);
    if (port == nullptr)
        return ResourceNotAvailable;
    return osResult_f(UartDrvStatusRead(port, kind, value));
}

osErrorT statusWrite_f(void *model, uint32_t kind, uint32_t value)
{
    uartDrvPortT *port = portOf_f(model);
    if (port == nullptr)
        return ResourceNotAvailable;
    return osResult_f(UartDrvStatusWrite(port, kind, value));
}

// The driver's count word leads the bytes read.
osErrorT bufferRead_f(void *model, uint32_t option, void *buffer, uint32_t length,
                      uint32_t *transferred)
{
    *transferred = 0;
    uartDrvPortT *port = portOf_f(model);
    if (port == nullptr)
        return ResourceNotAvailable;
    auto *bytes = static_cast<uint8_t *>(buffer);
    const uartDrvStatusT status = UartDrvBufferRead(port, option, bytes, length);
    if (status == UART_DRV_STATUS_SUCCESS) {
        uint32_t count = 0;
        std::memcpy(&count, bytes, sizeof count);
        *transferred = static_cast<uint32_t>(sizeof count) + count;
    }
    return osResult_f(status);
}

osErrorT bufferWrite_f(void *model, uint32_t, const void *buffer, uint32_t length,
                       uint32_t *transferred)
{
    *transferred = 0;
    uartDrvPortT *port = portOf_f(model);
    if (port == nullptr)
        return ResourceNotAvailable;
    const uartDrvStatusT status =
        UartDrvBufferWrite(port, static_cast<const uint8_t *>(buffer), length);
    if (status == UART_DRV_STATUS_SUCCESS)
        *transferred = length;
    return osResult_f(status);
}

constexpr osDeviceModelT deviceOps_f = {statusRead_f, statusWrite_f, bufferRead_f, bufferWrite_f};

// At interrupt level: only wakes the relay.
void eventRaise_f(void *argument)
{
    sem_post(&static_cast<uartBspDeviceT *>(argument)->eventsPending);
}

void *eventRelay_f(void *argument)
{
    auto *device = static_cast<uartBspDeviceT *>(argument);
    char name[16];
    std::snprintf(name, sizeof name, "uart%uEvents", device->channel);
    pthread_setname_np(pthread_self(), name);
    std::array<uint32_t, UART_DRV_EVENT_FIFO_SIZE> codes{};
    for (;;) {
        while (sem_wait(&device->eventsPending) != 0) {
        }
        uint32_t moved = 0;
        UartDrvEventRead(device->port.load(), UART_DRV_EVENT_READ_CODES, codes.data(),
                         sizeof codes, &moved);
        for (uint32_t index = 0; index < moved; ++index)
            OsIoDeviceInterruptRaise(device->device, codes[index]);
    }
    return nullptr;
}

// Both channels share the dual UART's request line.
void interruptService_f(void *) { UartDrvInterrupt(); }

BOOL interruptInstall_f(uint32_t vector)
{
    if (BoardInterruptConnect(vector, interruptService_f, nullptr) == FALSE)
        return FALSE;
    BoardBusWrite32(BoardPicVectorRegister(vector),
                    UART_BSP_VECTOR_PRIORITY << 16 & BOARD_PIC_PRIORITY_MASK);
    return TRUE;
}

}  // namespace

svrStatusT UartBspDevicesRegister()
{
    if (registered_f.exchange(true))
        return SVR_STATUS_FUNCTION_CAN_ONLY_BE_CALLED_ONCE;
    for (uartBspDeviceT &device : devices_f) {
        osErrorT error = OsIoDeviceModelCreate(&deviceOps_f, &device, &device.device);
        if (error == Success)
            error = OsResourceRegister(deviceNames_f[device.channel], device.device,
                                       SvrResourcePasswordGet());
        if (error != Success) {
            UtlAssertOsStatus("OsResourceRegister( name, device, password )", error,
                              utlSourceName_f, __LINE__);
            return SVR_STATUS_OS_ERROR;
        }
    }
    return SVR_STATUS_SUCCESS;
}

uartDrvStatusT UartBspPortCreate(const uartDrvPortDescriptionT *description)
{
    if (description == nullptr || description->channel >= UART_DRV_CHANNELS ||
        devices_f[description->channel].port.load() != nullptr)
        return UART_DRV_STATUS_BAD_PORT;
    uartBspDeviceT &device = devices_f[description->channel];
    uartDrvPortT *port = nullptr;
    const uartDrvStatusT status = UartDrvPortCreate(description, &port);
    if (status != UART_DRV_STATUS_SUCCESS)
        return status;
    sem_init(&device.eventsPending, 0, 0);
    device.port.store(port);
    pthread_t relay;
    if (pthread_create(&relay, nullptr, eventRelay_f, &device) != 0)
        return UART_DRV_STATUS_BAD_PORT;
    pthread_detach(relay);
    UartDrvEventHookSet(port, eventRaise_f, &device);
    if (description->channel == 0 && interruptInstall_f(description->vector) == FALSE)
        return UART_DRV_STATUS_BAD_PORT;
    return UART_DRV_STATUS_SUCCESS;
}
