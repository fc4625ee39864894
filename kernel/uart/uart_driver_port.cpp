// The port records: their creation with the initial settings, the table of
// the dual UART's channel operations, and the stored line settings that
// the table reads and sets.
#include <new>

#include "uart_driver_int.h"
#include "utl_memory.h"

namespace {

// Written once per channel at creation, read by the interrupt service.
std::array<std::atomic<uartDrvPortT *>, UART_DRV_CHANNELS> ports_f{};

constexpr uint32_t initialSpeed_f = 9600;

uint32_t speedGet_f(uartDrvPortT *port) { return port->speed; }
uint32_t dataBitsGet_f(uartDrvPortT *port) { return port->dataBits; }
uint32_t stopBitsGet_f(uartDrvPortT *port) { return port->stopBits; }
uint32_t parityGet_f(uartDrvPortT *port) { return port->parity; }

uartDrvStatusT speedSet_f(uartDrvPortT *port, uint32_t speed)
{
    port->speed = speed;
    return UART_DRV_STATUS_SUCCESS;
}

uartDrvStatusT stopBitsSet_f(uartDrvPortT *port, uint32_t code)
{
    port->stopBits = code;
    return UART_DRV_STATUS_SUCCESS;
}

uartDrvStatusT paritySet_f(uartDrvPortT *port, uint32_t code)
{
    port->parity = code;
    return UART_DRV_STATUS_SUCCESS;
}

uartDrvStatusT dataBitsSet_f(uartDrvPortT *port, uint32_t code)
{
    port->dataBits = code;
    return UART_DRV_STATUS_SUCCESS;
}

// The record as a new port starts: idle, sending allowed, receiving
// normally, no flow control, DCD ignored, 9600 baud 8N1.
void initialValuesSet_f(uartDrvPortT *port, const uartDrvPortDescriptionT *description)
{
    port->operations = &uartDrvChannelOperations_g;
    port->transmitState = UART_DRV_TX_IDLE;
    port->flowPermit = 1;
    port->receiveState = UART_DRV_RX_NORMAL;
    port->receiveFlowMode = 0;
    port->transmitFlowMode = UART_DRV_FLOW_NONE;
    port->dcdMode = UART_DRV_DCD_IGNORED;
    port->eventsSignalled = 0;
    port->eventOverflows = 0;
    port->clock = UartDrvClockRead();
    port->autoFlow = description->autoFlow;
    port->lastCarrier = UART_DRV_SIGNAL_ON;
    port->lastDsr = UART_DRV_SIGNAL_ON;
    port->dsrMode = UART_DRV_DSR_REPORTS_LINE;
    port->modemChanges = 0;
    port->dataBits = UART_DRV_DATA_BITS_8;
    port->parity = UART_DRV_PARITY_NONE;
    port->stopBits = UART_DRV_STOP_BITS_1;
    port->speed = initialSpeed_f;
    port->speeds = description->speeds;
    port->channel = description->channel;
}

}  // namespace

const uartDrvOperationsT uartDrvChannelOperations_g = {
    UartDrvChannelCreate,
    UartDrvChannelService,
    UartDrvTransmitStart,
    UartDrvCtsChangedRead,
    UartDrvDsrChangedRead,
    UartDrvCtsRead,
    UartDrvDsrRead,
    UartDrvRingRead,
    speedGet_f,
    dataBitsGet_f,
    stopBitsGet_f,
    UartDrvCarrierRead,
    parityGet_f,
    UartDrvDtrSet,
    UartDrvRtsSet,
    speedSet_f,
    stopBitsSet_f,
    paritySet_f,
    dataBitsSet_f,
    UartDrvChipProgram,
    UartDrvBreakSet,
    UartDrvTransmitterSet,
};

// Channel type 0's create: the register cell. The interrupt handler of
// both channels is installed by the board glue with channel 0.
uartDrvStatusT UartDrvChannelCreate(uartDrvPortT *port, const uartDrvPortDescriptionT *description)
{
    auto *cell = static_cast<uint32_t *>(UtlMalloc(sizeof(uint32_t)));
    *cell = description->registerBase;
    port->registers = cell;
    return UART_DRV_STATUS_SUCCESS;
}

uartDrvStatusT UartDrvPortCreate(const uartDrvPortDescriptionT *description, uartDrvPortT **port)
{
    if (description == nullptr || port == nullptr || description->channelType != 0 ||
        description->channel >= UART_DRV_CHANNELS)
        return UART_DRV_STATUS_BAD_PORT;
    auto *created = new (UtlMalloc(sizeof(uartDrvPortT))) uartDrvPortT{};
    initialValuesSet_f(created, description);
    UartFifoInitialise(&created->transmitFifo, created->transmitStorage.data(),
                       UART_DRV_FIFO_SIZE);
    UartFifoInitialise(&created->receiveFifo, created->receiveStorage.data(), UART_DRV_FIFO_SIZE);
    UartFifoInitialise(&created->eventFifo, created->eventStorage.data(),
                       UART_DRV_EVENT_FIFO_SIZE);
    const uartDrvStatusT status = created->operations->create(created, description);
    if (status != UART_DRV_STATUS_SUCCESS)
        return status;
    ports_f[description->channel].store(created);
    *port = created;
    return UART_DRV_STATUS_SUCCESS;
}

uartDrvPortT *UartDrvPortGet(uint32_t channel)
{
    return channel < UART_DRV_CHANNELS ? ports_f[channel].load() : nullptr;
}

uartDrvStatusT UartDrvEventHookSet(uartDrvPortT *port, uartDrvEventRaiseT raise, void *argument)
{
    const uartDrvInterruptsOffT off;
    port->eventRaise = raise;
    port->eventArgument = argument;
    return UART_DRV_STATUS_SUCCESS;
}

uartDrvStatusT UartDrvOpen(uartDrvPortT *) { return UART_DRV_STATUS_SUCCESS; }
