// The UART client's data operations: ports opened for data by handle, their
// output and input queues.
#include "uart_interface_int.h"

uartStatusT UartIfaceServiceWait()
{
    uartCallT call;
    UartCallStart(&call);
    UartCallRun(&call, UART_PRIM_SERVICE_WAIT);
    return UartCallFinish(&call);
}

uartStatusT UartIfacePortOpen(uint32_t port, uint32_t mode, uartPortHandleT *handle)
{
    uartCallT call;
    UartCallStart(&call);
    UartAddValue(&call, port);
    UartAddValue(&call, mode);
    UartCallRun(&call, UART_PRIM_PORT_OPEN);
    UartTakeHandle(&call, handle);
    return UartCallFinish(&call);
}

uartStatusT UartIfacePortClose(const uartPortHandleT *handle)
{
    return UartHandleCommand(UART_PRIM_PORT_CLOSE, handle);
}

uartStatusT UartIfaceDataWrite(const uartPortHandleT *handle, const void *data, uint32_t length)
{
    uartCallT call;
    UartCallStart(&call);
    UartAddHandle(&call, handle);
    UartAddCountedBytes(&call, data, length);
    UartCallRun(&call, UART_PRIM_DATA_WRITE);
    return UartCallFinish(&call);
}

// The bytes read never pass the caller's maximum: a reply that holds more
// keeps the first maximum bytes, drops the rest and answers
// UART_STATUS_FAILURE, so that the cut cannot pass for a whole read.
uartStatusT UartIfaceDataRead(const uartPortHandleT *handle, uint32_t maximum, void *data,
                              uint32_t *length, uint32_t *more)
{
    if (maximum != 0 && data == nullptr)
        return UART_STATUS_FAILURE;
    uartCallT call;
    UartCallStart(&call);
    UartAddHandle(&call, handle);
    UartAddValue(&call, maximum);
    UartCallRun(&call, UART_PRIM_DATA_READ);
    uint32_t received = 0;
    UartTakeValue(&call, UART_CAP_NONE, &received);
    if (call.reading && received != 0) {
        const uint32_t room = received < maximum ? received : maximum;
        const svrStatusT status =
            room == 0 ? SVR_STATUS_PARAMETER_SIZE_TOO_SMALL
                      : uartIfaceApiPt_g->messages.MsgRemoveStructure(call.message, data, room);
        if (status == SVR_STATUS_PARAMETER_SIZE_TOO_SMALL || room < received) {
            received = room;
            call.status = UART_STATUS_FAILURE;
        } else if (status != SVR_STATUS_SUCCESS) {
            call.reading = FALSE;
        }
    }
    if (call.reading && length != nullptr)
        *length = received;
    UartTakeValue(&call, UART_CAP_NONE, more);
    return UartCallFinish(&call);
}

uartStatusT UartIfaceOutputDrainWait(const uartPortHandleT *handle)
{
    return UartHandleCommand(UART_PRIM_OUTPUT_DRAIN_WAIT, handle);
}

uartStatusT UartIfaceEchoSet(const uartPortHandleT *handle, BOOL on)
{
    uartCallT call;
    UartCallStart(&call);
    UartAddHandle(&call, handle);
    UartAddBoolean(&call, on);
    UartCallRun(&call, UART_PRIM_ECHO_SET);
    return UartCallFinish(&call);
}

uartStatusT UartIfaceOutputQueueGet(const uartPortHandleT *handle, uint32_t *count)
{
    uartCallT call;
    UartCallStart(&call);
    UartAddHandle(&call, handle);
    UartCallRun(&call, UART_PRIM_OUTPUT_QUEUE_GET);
    UartTakeValue(&call, UART_CAP_NONE, count);
    return UartCallFinish(&call);
}

uartStatusT UartIfaceOutputLimitSet(const uartPortHandleT *handle, uint32_t units)
{
    return UartHandleValueSet(UART_PRIM_OUTPUT_LIMIT_SET, handle, units);
}

uartStatusT UartIfaceOutputFlush(const uartPortHandleT *handle)
{
    return UartHandleCommand(UART_PRIM_OUTPUT_FLUSH, handle);
}

uartStatusT UartIfaceMatchStringSet(const uartPortHandleT *handle, const void *bytes,
                                    uint32_t length)
{
    uartCallT call;
    UartCallStart(&call);
    UartAddHandle(&call, handle);
    UartAddCountedBytes(&call, bytes, length);
    UartCallRun(&call, UART_PRIM_MATCH_STRING_SET);
    return UartCallFinish(&call);
}

uartStatusT UartIfaceRxThresholdSet(const uartPortHandleT *handle, uint32_t buffers)
{
    return UartHandleValueSet(UART_PRIM_RX_THRESHOLD_SET, handle, buffers);
}

uartStatusT UartIfaceInputFlush(const uartPortHandleT *handle)
{
    return UartHandleCommand(UART_PRIM_INPUT_FLUSH, handle);
}
