// The UART service's ports: the table, their discovery from the unit
// information service's serial-port records, and their creation on the
// driver's devices.
#include <cstdio>
#include <new>

#include "uart_bsp.h"
#include "uart_server_int.h"
#include "uis_interface.h"
#include "utl_memory.h"
#include "utl_trap.h"
#include "utl_wire.h"

static constexpr char utlSourceName_f[] = "uart_server_setup";

std::array<uartPortT *, UART_PORTS_MAX> uartPorts_g{};
uint32_t uartPortCount_g = 0;

namespace {

// The fields of a serial-port record (big-endian) that the service and the
// driver take.
constexpr uint32_t recordChannelType_f = 68;
constexpr uint32_t recordChannel_f = 72;
constexpr uint32_t recordRegisterBase_f = 76;
constexpr uint32_t recordReserved_f = 80;
constexpr uint32_t recordVector_f = 84;
constexpr uint32_t recordAutoFlow_f = 88;
constexpr uint32_t recordBoardFlags_f = 92;
constexpr uint32_t recordModemInterrupts_f = 96;
constexpr uint32_t recordSpeedTable_f = 100;
constexpr uint32_t speedEntrySize_f = 16;

std::vector<svrHandleT> readyWaiters_f;

void descriptionDecode_f(const uint8_t *record, uartDrvPortDescriptionT *description)
{
    description->channelType = UtlWireGetU32(record + recordChannelType_f);
    description->channel = UtlWireGetU32(record + recordChannel_f);
    description->registerBase = UtlWireGetU32(record + recordRegisterBase_f);
    description->reserved = UtlWireGetU32(record + recordReserved_f);
    description->vector = UtlWireGetU32(record + recordVector_f);
    description->autoFlow = UtlWireGetU32(record + recordAutoFlow_f);
    for (uint32_t entry = 0; entry < UART_DRV_SPEED_ENTRIES; ++entry) {
        const uint8_t *at = record + recordSpeedTable_f + entry * speedEntrySize_f;
        uartDrvSpeedEntryT &speed = description->speeds[entry];
        speed.unused = UtlWireGetU32(at);
        speed.speed = UtlWireGetU32(at + 4);
        speed.signature = at[8];
        speed.valid = UtlWireGetU32(at + 12);
    }
}

void signalPollExpiry_f(svrHandleT, uintptr_t argument)
{
    uint32_t carrier = 0;
    UartDeviceRead(reinterpret_cast<uartPortT *>(argument), UART_DRV_READ_CARRIER_POLL, &carrier);
}

// The record's initial values, the queues empty.
void recordInitialise_f(uartPortT *port, uint32_t index, const uint8_t *record)
{
    port->logicalIndex = index;
    std::snprintf(port->name, sizeof port->name, "uart%u", index);
    port->handle = {{UART_CHANNEL_ID_NONE, 1}};
    port->dtrMode = UART_DTR_MODE_ON;
    port->dtrState = UART_SIGNAL_ON;
    port->rtsState = UART_SIGNAL_ON;
    port->notifyThreshold = UART_NOTIFY_THRESHOLD;
    port->boardFlags = UtlWireGetU32(record + recordBoardFlags_f);
    port->modemInterrupts = UtlWireGetU32(record + recordModemInterrupts_f);
}

void deviceEventsRegister_f(uartPortT *port)
{
    for (uint32_t event = UART_DRV_EVENT_RECEIVED; event <= UART_DRV_EVENT_RECEIVE_FULL; ++event)
        if (port->deviceApi->DeviceChannelCallbackRegister(port->deviceHandle, event,
                                                           UartPortDeviceEvent) !=
            SVR_STATUS_SUCCESS)
            return;
}

void timersCreate_f(uartPortT *port)
{
    const svrTimerBlockT &timers = uartSvrApiPt_g->timers;
    const uintptr_t argument = reinterpret_cast<uintptr_t>(port);
    timers.TimerCreate(UartPacingInterval(port), FALSE, UartPacingExpiry, argument,
                       &port->pacingTimer);
    timers.TimerCreate(UartPacingInterval(port), FALSE, UartReceivePacingExpiry, argument,
                       &port->receivePacingTimer);
    if (port->modemInterrupts == 0 && (port->boardFlags & UART_BOARD_FLAG_MODEM_LINES) != 0)
        timers.TimerCreate(UART_SIGNAL_POLL_MS, TRUE, signalPollExpiry_f, argument,
                           &port->signalPollTimer);
}

// Creates the port of a record: the driver's port, the device channel, the
// timers, data mode and the line settings; port 0 also takes the console
// over from the boot loader.
void UartPortCreate(uartPortT *port, uint32_t index)
{
    uint8_t record[UART_UIS_RECORD_SIZE] = {};
    if (UisComptGetConfig(UART_UIS_CLASS, index, record, sizeof record) == UIS_STATUS_SUCCESS) {
        uartDrvPortDescriptionT description{};
        descriptionDecode_f(record, &description);
        UartBspPortCreate(&description);
    }
    recordInitialise_f(port, index, record);
    if (SvrDeviceChannelOpen(port->name, UART_DEVICE_PRIORITY, UART_DEVICE_SLOTS,
                             reinterpret_cast<uintptr_t>(port), &port->deviceHandle,
                             &port->deviceApi) == SVR_STATUS_SUCCESS)
        deviceEventsRegister_f(port);
    timersCreate_f(port);
    UartPortModeSet(port, UART_MODE_DATA);
    if (index == UART_CONSOLE_PORT)
        UartBootloaderHoldTake();
    UartLineApply(port);
    UartDeviceWrite(port, UART_DRV_WRITE_TRANSMIT_FLOW, port->transmitFlowMode);
    if (index == UART_CONSOLE_PORT)
        UartBootloaderHandOver();
}

}  // namespace

uartPortT *UartPortByIndex(uint32_t index)
{
    return index < UART_PORTS_MAX ? uartPorts_g[index] : nullptr;
}

uartPortT *UartPortFindByHandle(uint32_t id)
{
    for (uartPortT *port : uartPorts_g)
        if (port != nullptr && port->handle.word[0] == id)
            return port;
    return nullptr;
}

svrStatusT UartDeviceRead(uartPortT *port, uint32_t kind, uint32_t *value)
{
    if (port->deviceApi == nullptr)
        return SVR_STATUS_INVALID_HANDLE;
    return port->deviceApi->DeviceChannelRegisterRead(port->deviceHandle, kind, value);
}

svrStatusT UartDeviceWrite(uartPortT *port, uint32_t kind, uint32_t value)
{
    if (port->deviceApi == nullptr)
        return SVR_STATUS_INVALID_HANDLE;
    return port->deviceApi->DeviceChannelRegisterWrite(port->deviceHandle, kind, value);
}

void UartReadyWaiterAdd(svrHandleT transaction) { readyWaiters_f.push_back(transaction); }

void UartPortsDiscovered(uint32_t componentClass, uint32_t event, void *)
{
    if (componentClass != UART_UIS_CLASS || event != UIS_NOTIFY_ADDED)
        return;
    uint32_t index = UIS_INSTANCE_NONE;
    while (UisInfoLengthGet(UART_UIS_CLASS, index, &index) == UIS_STATUS_SUCCESS) {
        if (!UisComptValueIs(UART_UIS_CLASS, index, UART_UIS_STATE_FOUND))
            continue;
        if (index >= UART_PORTS_MAX || uartPorts_g[index] != nullptr)
            continue;  // a record the port table has no room for
        auto *port = new (UtlMalloc(sizeof(uartPortT))) uartPortT{};
        uartPorts_g[index] = port;
        UartPortCreate(port, index);
        uartPortCount_g += 1;
        const BOOL marked =
            UisOp38(UART_UIS_CLASS, index, UART_UIS_STATE_CREATED) == UIS_STATUS_SUCCESS;
        for (svrHandleT waiter : readyWaiters_f)
            UartReplyValues(waiter, UART_STATUS_SUCCESS);
        readyWaiters_f.clear();
        if (!marked)
            return;
    }
}
