// The ports' data path on the service thread: the host side of each port
// is watched by a host thread, which only says when a port can be read or
// written; every read and write of the host lines is made here, on the
// service thread, from one server-specific event on the watch's semaphore.
#include <algorithm>

#include "uart_server_int.h"
#include "utl_format.h"

uartPortT uartPorts_g[UART_PORT_COUNT];
uint32_t uartOutputLimit_g = UART_OUTPUT_LIMIT_UNITS_MAX * UART_OUTPUT_UNIT_BYTES;

namespace {

svrHandleT ioEvent_f = 0;
uint32_t outputQueued_f = 0;  // bytes queued for output on all ports

constexpr uartLineT defaultLine_f = {
    UART_SPEED_9600, UART_DATA_BITS_8, UART_PARITY_NONE, UART_STOP_BITS_1,
    UART_FLOW_NONE,  UART_FLOW_NONE,   UART_DTR_MODE_ON, UART_RTS_MODE_IGNORE,
    UART_LINE_MODE_CHARACTER, UART_SIGNAL_ON, UART_SIGNAL_ON,
};

void portInitialise(uartPortT *port, uint32_t number)
{
    *port = uartPortT{};
    port->number = number;
    port->rxThreshold = UART_RX_THRESHOLD_MAX;
    port->portStatus = UART_PORT_STATUS_RUNNING;
    port->line = defaultLine_f;
}

// A port that could not be made is named on the console.
void portMissingReport(uint32_t number, const char *reason)
{
    char text[160];
    const uint32_t length =
        UtlStringPrintf(text, sizeof text, "UART: port %u not available: %s\r\n", number, reason);
    UartOutputQueue(&uartPorts_g[UART_CONSOLE_PORT], reinterpret_cast<const uint8_t *>(text),
                    length);
}

// ---------------------------------------------------------------- input

// With XON/XOFF output flow control the peer's XOFF holds the port's output
// and its XON releases it; both are taken out of the input.
void flowBytesTake(uartPortT *port, std::vector<uint8_t> *block)
{
    if (port->line.outFlow != UART_FLOW_XON_XOFF)
        return;
    std::erase_if(*block, [port](uint8_t byte) {
        if (byte != UART_XON && byte != UART_XOFF)
            return false;
        UartOutputHoldSet(port, byte == UART_XOFF ? TRUE : FALSE);
        return true;
    });
}

void blockQueue(uartPortT *port, std::vector<uint8_t> &&block)
{
    if (block.empty())
        return;
    if (port->input.size() >= UART_INPUT_BLOCKS_MAX) {
        port->counters[UART_COUNTER_OVERRUN] += 1;
        return;
    }
    port->input.push_back(std::move(block));
    UartRxNotify(port);
}

void byteQueue(uartPortT *port, uint8_t byte)
{
    if (!port->input.empty() && port->input.back().size() < UART_INPUT_BLOCK_SIZE) {
        port->input.back().push_back(byte);
        return;
    }
    if (port->input.size() >= UART_INPUT_BLOCKS_MAX) {
        port->counters[UART_COUNTER_OVERRUN] += 1;
        return;
    }
    port->input.push_back({byte});
}

// A match string of more than one byte matches when its bytes arrive in a
// row; they stay queued.
BOOL matchCompleted(uartPortT *port, uint8_t byte)
{
    if (port->matchLength < 2)
        return FALSE;
    if (byte == port->match[port->matchProgress])
        port->matchProgress += 1;
    else
        port->matchProgress = byte == port->match[0] ? 1 : 0;
    if (port->matchProgress < port->matchLength)
        return FALSE;
    port->matchProgress = 0;
    return TRUE;
}

// The byte-by-byte path: the framing of line mode 1 first (the escape is
// dropped and the next byte queued exclusive-or 0x20; escape and flag
// abort the frame and discard the queued input), then the threshold and
// the match string.
void byteReceive(uartPortT *port, uint8_t byte)
{
    BOOL escaped = FALSE;
    if (port->line.lineMode == UART_LINE_MODE_FRAMED) {
        if (port->escapePending) {
            port->escapePending = FALSE;
            if (byte == UART_FRAME_FLAG) {
                UartInputDiscard(port);
                return;
            }
            byte ^= UART_FRAME_XOR;
            escaped = TRUE;
        } else if (byte == UART_FRAME_ESCAPE) {
            port->escapePending = TRUE;
            return;
        }
    }
    if (port->input.size() >= port->rxThreshold)
        UartRxNotify(port);
    if (!escaped && port->matchLength == 1 && byte == port->match[0]) {
        UartRxNotify(port);
        return;
    }
    byteQueue(port, byte);
    if (!escaped && matchCompleted(port, byte))
        UartRxNotify(port);
}

void inputReceived(uartPortT *port, const uint8_t *data, uint32_t length)
{
    port->counters[UART_COUNTER_RECEIVED] += length;
    if (port->autobaud == UART_AUTOBAUD_SEARCHING)
        port->autobaud = UART_AUTOBAUD_FOUND;
    if (port->echo)
        UartOutputQueue(port, data, length);
    std::vector<uint8_t> block(data, data + length);
    flowBytesTake(port, &block);
    if (port->line.lineMode == UART_LINE_MODE_CHARACTER && port->matchLength == 0) {
        blockQueue(port, std::move(block));
        return;
    }
    for (uint8_t byte : block)
        byteReceive(port, byte);
}

void inputRead(uartPortT *port)
{
    uint8_t block[UART_INPUT_BLOCK_SIZE];
    const int32_t count = UartHostRead(port->number, block, sizeof block);
    if (count == 0)
        port->inputEnded = TRUE;
    else if (count > 0)
        inputReceived(port, block, static_cast<uint32_t>(count));
}

void drainWaitersAnswer(uartPortT *port)
{
    for (svrHandleT transaction : port->drainWaiters)
        UartReplyValues(transaction, UART_STATUS_SUCCESS);
    port->drainWaiters.clear();
}

// The watch's semaphore was released: serve what it saw, then wait again.
void ioReady(svrHandleT, void *)
{
    for (uartPortT &port : uartPorts_g) {
        if (!port.exists)
            continue;
        const uint32_t ready = UartHostReadyTake(port.number);
        if ((ready & UART_HOST_INPUT) != 0)
            inputRead(&port);
        if ((ready & UART_HOST_OUTPUT) != 0)
            UartOutputPump(&port);
        UartWatchUpdate(&port);
    }
    uartSvrApiPt_g->ServerSpecificEventActivate(ioEvent_f);
}

}  // namespace

BOOL UartPortsCreate()
{
    osObjectT ready = 0;
    if (OsSemaphoreCreateCounting(0, &ready) != Success)
        return FALSE;
    if (uartSvrApiPt_g->ServerSpecificEventCreate(ready, UART_THREAD_PRIORITY, ioReady, nullptr,
                                                  &ioEvent_f) != SVR_STATUS_SUCCESS)
        return FALSE;
    for (uint32_t number = 0; number < UART_PORT_COUNT; ++number)
        portInitialise(&uartPorts_g[number], number);
    for (uartPortT &port : uartPorts_g) {
        char reason[96] = "";
        port.exists = UartHostPortOpen(port.number, reason, sizeof reason);
        if (port.exists)
            UartHostLineApply(port.number, &port.line);
        else
            portMissingReport(port.number, reason);
    }
    if (!UartHostWatchStart(ready))
        return FALSE;
    return uartSvrApiPt_g->ServerSpecificEventActivate(ioEvent_f) == SVR_STATUS_SUCCESS ? TRUE
                                                                                        : FALSE;
}

// ---------------------------------------------------------------- output

BOOL UartOutputAllowed(const uartPortT *port)
{
    return !port->outputStopped && port->portStatus != UART_PORT_STATUS_STOPPED_DTR_OFF &&
           port->portStatus != UART_PORT_STATUS_STOPPED;
}

// A write into an empty queue is always taken, so that the smallest limit
// still lets output through one write at a time.
BOOL UartOutputQueue(uartPortT *port, const uint8_t *data, uint32_t length)
{
    if (!port->exists)
        return FALSE;
    if (!port->output.empty() && outputQueued_f + length > uartOutputLimit_g)
        return FALSE;
    for (uint32_t offset = 0; offset < length; offset += UART_OUTPUT_UNIT_BYTES) {
        const uint32_t size = std::min(UART_OUTPUT_UNIT_BYTES, length - offset);
        port->output.emplace_back(data + offset, data + offset + size);
    }
    outputQueued_f += length;
    UartOutputPump(port);
    return TRUE;
}

void UartOutputPump(uartPortT *port)
{
    while (!port->output.empty() && UartOutputAllowed(port)) {
        const std::vector<uint8_t> &block = port->output.front();
        const uint32_t left = static_cast<uint32_t>(block.size()) - port->outputOffset;
        const int32_t written = UartHostWrite(port->number, block.data() + port->outputOffset, left);
        if (written == 0)
            break;  // the watch says when the host takes more
        // Output the host line refused is lost, as on a line that failed.
        const uint32_t gone = written < 0 ? left : static_cast<uint32_t>(written);
        if (written > 0)
            port->counters[UART_COUNTER_SENT] += gone;
        port->outputOffset += gone;
        outputQueued_f -= gone;
        if (port->outputOffset == block.size()) {
            port->output.pop_front();
            port->outputOffset = 0;
        }
    }
    if (port->output.empty())
        drainWaitersAnswer(port);
    UartWatchUpdate(port);
}

void UartOutputDiscard(uartPortT *port)
{
    for (const std::vector<uint8_t> &block : port->output)
        outputQueued_f -= static_cast<uint32_t>(block.size());
    outputQueued_f += port->outputOffset;
    port->output.clear();
    port->outputOffset = 0;
    drainWaitersAnswer(port);
    UartWatchUpdate(port);
}

void UartOutputHoldSet(uartPortT *port, BOOL stopped)
{
    if (port->outputStopped == stopped)
        return;
    port->outputStopped = stopped;
    UartFlowNotify(port, stopped ? 1 : 0);
    UartOutputPump(port);
}

void UartInputDiscard(uartPortT *port)
{
    port->input.clear();
    port->escapePending = FALSE;
    port->matchProgress = 0;
}

void UartWatchUpdate(uartPortT *port)
{
    uint32_t events = 0;
    const BOOL inputHeld = port->inputStopped && port->line.inFlow == UART_FLOW_HARDWARE;
    if (port->openCount != 0 && !port->inputEnded && !inputHeld)
        events |= UART_HOST_INPUT;
    if (!port->output.empty() && UartOutputAllowed(port) &&
        !UartHostOutputImmediate(port->number))
        events |= UART_HOST_OUTPUT;
    UartHostWatchSet(port->number, events);
}
