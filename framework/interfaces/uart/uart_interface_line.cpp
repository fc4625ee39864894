// The UART client's line control: operations addressed by port number.
#include <cstring>

#include "uart_interface_int.h"

uartStatusT UartIfaceInputStop(uint32_t port) { return UartPortCommand(UART_PRIM_INPUT_STOP, port); }

uartStatusT UartIfaceInputResume(uint32_t port)
{
    return UartPortCommand(UART_PRIM_INPUT_RESUME, port);
}

uartStatusT UartIfaceLineHangUp(uint32_t port)
{
    return UartPortCommand(UART_PRIM_LINE_HANG_UP, port);
}

// The length with its NUL of the name stored in room bytes; a name without
// one within them is ended at the last byte and gives room + 1.
static uint32_t uartNameEnd_f(char *name, uint32_t room)
{
    const void *end = std::memchr(name, '\0', room);
    if (end == nullptr) {
        name[room - 1] = '\0';
        return room + 1;
    }
    return static_cast<uint32_t>(static_cast<const char *>(end) - name) + 1;
}

// The name never passes the caller's room: a longer one is cut to room - 1
// characters and a NUL, and answers UART_STATUS_FAILURE.
uartStatusT UartIfaceNameGet(uint32_t port, char *name, uint32_t *length)
{
    if (length == nullptr || (*length != 0 && name == nullptr))
        return UART_STATUS_FAILURE;
    const uint32_t room = *length;
    svrCallT call;
    UartCallStart(&call);
    SvrCallAddValue(&call, port);
    SvrCallRun(&call, UART_PRIM_NAME_GET);
    uint32_t received = 0;
    SvrCallTakeValue(&call, SVR_CALL_CAP_NONE, &received);
    if (call.reading && received != 0) {
        const svrStatusT status =
            room == 0 ? SVR_STATUS_PARAMETER_SIZE_TOO_SMALL
                      : uartIfaceApiPt_g->messages.MsgRemoveStringBounded(call.message, name, room);
        if (status == SVR_STATUS_SUCCESS || status == SVR_STATUS_PARAMETER_SIZE_TOO_SMALL) {
            received = room == 0 ? 0 : uartNameEnd_f(name, room);
            if (status != SVR_STATUS_SUCCESS || received == room + 1) {
                received = room;
                call.status = UART_STATUS_FAILURE;
            }
        } else {
            call.reading = FALSE;
        }
    }
    if (call.reading)
        *length = received;
    return SvrCallFinish(&call);
}

uartStatusT UartIfaceNameSet(uint32_t port, const char *name, uint32_t length)
{
    svrCallT call;
    UartCallStart(&call);
    SvrCallAddValue(&call, port);
    SvrCallAddValue(&call, length);
    if (length != 0)
        SvrCallAddString(&call, name);
    SvrCallRun(&call, UART_PRIM_NAME_SET);
    return SvrCallFinish(&call);
}

uartStatusT UartIfacePortStatusGet(uint32_t port, uint32_t *status)
{
    return UartPortValueGet(UART_PRIM_PORT_STATUS_GET, port, UART_CAP_PORT_STATUS, status);
}

uartStatusT UartIfacePortStatusSet(uint32_t port, uint32_t status)
{
    return UartPortValueSet(UART_PRIM_PORT_STATUS_SET, port, status);
}

uartStatusT UartIfaceCountersGet(uint32_t port, uint32_t *bytesReceived, uint32_t *bytesSent,
                                 uint32_t *overrunErrors, uint32_t *parityErrors,
                                 uint32_t *framingErrors)
{
    svrCallT call;
    UartCallStart(&call);
    SvrCallAddValue(&call, port);
    SvrCallRun(&call, UART_PRIM_COUNTERS_GET);
    // The service answers the framing errors before the parity errors.
    uint32_t *const counters[] = {bytesReceived, bytesSent, overrunErrors, framingErrors,
                                  parityErrors};
    for (uint32_t *counter : counters)
        SvrCallTakeValue(&call, SVR_CALL_CAP_NONE, counter);
    return SvrCallFinish(&call);
}

uartStatusT UartIfaceCountersClear(uint32_t port, uint8_t byte)
{
    svrCallT call;
    UartCallStart(&call);
    SvrCallAddValue(&call, port);
    SvrCallAddByte(&call, byte);
    SvrCallRun(&call, UART_PRIM_COUNTERS_CLEAR);
    return SvrCallFinish(&call);
}

uartStatusT UartIfaceSpeedGet(uint32_t port, uint32_t *speed)
{
    return UartPortValueGet(UART_PRIM_SPEED_GET, port, UART_CAP_SPEED, speed);
}

uartStatusT UartIfaceAutobaudStateGet(uint32_t port, uint32_t *state)
{
    return UartPortValueGet(UART_PRIM_AUTOBAUD_STATE_GET, port, UART_CAP_AUTOBAUD_STATE, state);
}

uartStatusT UartIfaceSpeedConfigure(uint32_t port, uint32_t speed)
{
    return UartPortValueSet(UART_PRIM_SPEED_CONFIGURE, port, speed);
}

uartStatusT UartIfaceSpeedSet(uint32_t port, uint32_t speed)
{
    return UartPortValueSet(UART_PRIM_SPEED_SET, port, speed);
}

uartStatusT UartIfaceBreakSend(uint32_t port) { return UartPortCommand(UART_PRIM_BREAK_SEND, port); }

uartStatusT UartIfaceRtsModeGet(uint32_t port, uint32_t *mode)
{
    return UartPortValueGet(UART_PRIM_RTS_MODE_GET, port, UART_CAP_RTS_MODE, mode);
}

uartStatusT UartIfaceRtsModeSet(uint32_t port, uint32_t mode)
{
    return UartPortValueSet(UART_PRIM_RTS_MODE_SET, port, mode);
}

uartStatusT UartIfaceDataBitsGet(uint32_t port, uint32_t *code)
{
    return UartPortValueGet(UART_PRIM_DATA_BITS_GET, port, UART_CAP_DATA_BITS, code);
}

uartStatusT UartIfaceDataBitsSet(uint32_t port, uint32_t code)
{
    return UartPortValueSet(UART_PRIM_DATA_BITS_SET, port, code);
}

uartStatusT UartIfaceDtrModeGet(uint32_t port, uint32_t *mode)
{
    return UartPortValueGet(UART_PRIM_DTR_MODE_GET, port, UART_CAP_DTR_MODE, mode);
}

uartStatusT UartIfaceDtrModeSet(uint32_t port, uint32_t mode)
{
    return UartPortValueSet(UART_PRIM_DTR_MODE_SET, port, mode);
}

uartStatusT UartIfaceLineModeGet(uint32_t port, uint32_t *mode)
{
    return UartPortValueGet(UART_PRIM_LINE_MODE_GET, port, UART_CAP_LINE_MODE, mode);
}

uartStatusT UartIfaceLineModeSet(uint32_t port, uint32_t mode)
{
    return UartPortValueSet(UART_PRIM_LINE_MODE_SET, port, mode);
}

uartStatusT UartIfaceInFlowModeGet(uint32_t port, uint32_t *mode)
{
    return UartPortValueGet(UART_PRIM_IN_FLOW_MODE_GET, port, UART_CAP_FLOW_MODE, mode);
}

uartStatusT UartIfaceInFlowModeSet(uint32_t port, uint32_t mode)
{
    return UartPortValueSet(UART_PRIM_IN_FLOW_MODE_SET, port, mode);
}

uartStatusT UartIfaceOutFlowModeGet(uint32_t port, uint32_t *mode)
{
    return UartPortValueGet(UART_PRIM_OUT_FLOW_MODE_GET, port, UART_CAP_FLOW_MODE, mode);
}

uartStatusT UartIfaceOutFlowModeSet(uint32_t port, uint32_t mode)
{
    return UartPortValueSet(UART_PRIM_OUT_FLOW_MODE_SET, port, mode);
}

uartStatusT UartIfaceFlowStateGet(uint32_t port, uint32_t *input, uint32_t *output)
{
    svrCallT call;
    UartCallStart(&call);
    SvrCallAddValue(&call, port);
    SvrCallRun(&call, UART_PRIM_FLOW_STATE_GET);
    SvrCallTakeValue(&call, UART_CAP_FLOW_STATE, input);
    SvrCallTakeValue(&call, UART_CAP_FLOW_STATE, output);
    return SvrCallFinish(&call);
}

uartStatusT UartIfaceParityGet(uint32_t port, uint32_t *code)
{
    return UartPortValueGet(UART_PRIM_PARITY_GET, port, UART_CAP_PARITY, code);
}

uartStatusT UartIfaceParitySet(uint32_t port, uint32_t code)
{
    return UartPortValueSet(UART_PRIM_PARITY_SET, port, code);
}

uartStatusT UartIfaceSignalGet(uint32_t port, uint32_t index, uint32_t *state)
{
    svrCallT call;
    UartCallStart(&call);
    SvrCallAddValue(&call, port);
    SvrCallAddValue(&call, index);
    SvrCallRun(&call, UART_PRIM_SIGNAL_GET);
    SvrCallTakeValue(&call, SVR_CALL_CAP_NONE, state);
    return SvrCallFinish(&call);
}

uartStatusT UartIfaceSignalSet(uint32_t port, uint32_t which, uint32_t state)
{
    svrCallT call;
    UartCallStart(&call);
    SvrCallAddValue(&call, port);
    SvrCallAddValue(&call, which);
    SvrCallAddValue(&call, state);
    SvrCallRun(&call, UART_PRIM_SIGNAL_SET);
    return SvrCallFinish(&call);
}

uartStatusT UartIfaceStopBitsGet(uint32_t port, uint32_t *code)
{
    return UartPortValueGet(UART_PRIM_STOP_BITS_GET, port, UART_CAP_STOP_BITS, code);
}

uartStatusT UartIfaceStopBitsSet(uint32_t port, uint32_t code)
{
    return UartPortValueSet(UART_PRIM_STOP_BITS_SET, port, code);
}

uartStatusT UartIfaceLineApply(uint32_t port) { return UartPortCommand(UART_PRIM_LINE_APPLY, port); }

uartStatusT UartIfaceDsrModeSet(uint32_t port, uint32_t mode)
{
    return UartPortValueSet(UART_PRIM_DSR_MODE_SET, port, mode);
}
