// The UART client's interface state, the course of one request and the
// request shapes most operations share.
#include "uart_interface_int.h"
#include "svr_interface.h"
#include "utl_wire.h"

svrHandleT uartIfaceHandle_g = 0;
const svrClientApiV2T *uartIfaceApiPt_g = nullptr;

uartStatusT UartStatusFromSvr(svrStatusT status)
{
    switch (status) {
    case SVR_STATUS_SUCCESS:
        return UART_STATUS_SUCCESS;
    case SVR_STATUS_RESOURCE_EXHAUSTED:
        return UART_STATUS_RESOURCE_EXHAUSTED;
    case SVR_STATUS_COMMUNICATION_CHANNEL_LOST:
        return UART_STATUS_CHANNEL_LOST;
    default:
        return UART_STATUS_FAILURE;
    }
}

uartStatusT UartApiAuxInitialise()
{
    if (uartIfaceApiPt_g != nullptr)
        return UART_STATUS_SUCCESS;
    const svrStatusT status = SvrIfaceRegisterServerInterfaceV2(
        UART_INTERFACE_NAME, UART_INTERFACE_VERSION, &uartIfaceHandle_g, &uartIfaceApiPt_g);
    if (status == SVR_STATUS_RESOURCE_EXHAUSTED)
        return UART_STATUS_RESOURCE_EXHAUSTED;
    return status == SVR_STATUS_SUCCESS ? UART_STATUS_SUCCESS : UART_STATUS_FAILURE;
}

// ---------------------------------------------------------------- one request

// Keeps the first framework failure; the request goes no further.
static void uartCallFail_f(uartCallT *call, svrStatusT status)
{
    if (call->failed || status == SVR_STATUS_SUCCESS)
        return;
    call->failed = TRUE;
    call->reading = FALSE;
    call->status = UartStatusFromSvr(status);
}

void UartCallStart(uartCallT *call)
{
    *call = {0, UART_STATUS_SUCCESS, FALSE, FALSE};
    if (uartIfaceApiPt_g == nullptr) {
        uartCallFail_f(call, SVR_STATUS_FRAMEWORK_INTERFACE_COMPONENT_NOT_INITIALISED);
        return;
    }
    uartCallFail_f(call, uartIfaceApiPt_g->messages.MsgCreate(&call->message));
}

void UartAddValue(uartCallT *call, valueT value)
{
    if (!call->failed)
        uartCallFail_f(call, uartIfaceApiPt_g->messages.MsgAddValue(call->message, value));
}

void UartAddBoolean(uartCallT *call, BOOL value)
{
    if (!call->failed)
        uartCallFail_f(call, uartIfaceApiPt_g->messages.MsgAddBoolean(call->message, value));
}

void UartAddByte(uartCallT *call, uint8_t value)
{
    if (!call->failed)
        uartCallFail_f(call, uartIfaceApiPt_g->messages.MsgAddByte(call->message, value));
}

void UartAddHandle(uartCallT *call, const uartPortHandleT *handle)
{
    if (call->failed)
        return;
    if (handle == nullptr) {
        uartCallFail_f(call, SVR_STATUS_NULL_POINTER);
        return;
    }
    uint8_t image[UART_PORT_HANDLE_SIZE];
    UartPortHandleEncode(handle, image);
    uartCallFail_f(call, uartIfaceApiPt_g->messages.MsgAddStructure(call->message, image,
                                                                    sizeof image));
}

void UartAddString(uartCallT *call, const char *text)
{
    if (text == nullptr)
        uartCallFail_f(call, SVR_STATUS_NULL_POINTER);
    if (!call->failed)
        uartCallFail_f(call, uartIfaceApiPt_g->messages.MsgAddString(call->message, text));
}

void UartAddCountedBytes(uartCallT *call, const void *data, uint32_t length)
{
    if (length != 0 && data == nullptr)
        uartCallFail_f(call, SVR_STATUS_NULL_POINTER);
    UartAddValue(call, length);
    if (!call->failed && length != 0)
        uartCallFail_f(call,
                       uartIfaceApiPt_g->messages.MsgAddStructure(call->message, data, length));
}

void UartCallRun(uartCallT *call, uint16_t primitive)
{
    if (call->failed)
        return;
    const svrClientApiV2T *api = uartIfaceApiPt_g;
    svrHandleT transaction = 0;
    svrStatusT status =
        api->TransactionStartTwoWayBlocking(primitive, uartIfaceHandle_g, &transaction);
    if (status != SVR_STATUS_SUCCESS) {
        uartCallFail_f(call, status);
        return;
    }
    status = api->MsgSend(transaction, call->message);
    if (status == SVR_STATUS_SUCCESS) {
        // The request has gone; the reply takes its place.
        call->message = 0;
        status = api->MsgReceive(transaction, &call->message);
    }
    uartCallFail_f(call, status);
    uartCallFail_f(call, api->TransactionStop(transaction));
    if (call->failed)
        return;

    valueT received = 0;
    if (api->messages.MsgRemoveValue(call->message, &received) != SVR_STATUS_SUCCESS) {
        call->status = UART_STATUS_FAILURE;  // a reply without its status
        return;
    }
    call->status = received > UART_STATUS_MAXIMUM ? UART_STATUS_MAXIMUM : received;
    call->reading = TRUE;
}

void UartTakeValue(uartCallT *call, uint32_t cap, uint32_t *value)
{
    if (!call->reading)
        return;
    valueT received = 0;
    if (uartIfaceApiPt_g->messages.MsgRemoveValue(call->message, &received) !=
        SVR_STATUS_SUCCESS) {
        call->reading = FALSE;
        return;
    }
    if (value != nullptr)
        *value = received > cap ? cap : received;
}

void UartTakeHandle(uartCallT *call, uartPortHandleT *handle)
{
    if (!call->reading)
        return;
    uint8_t image[UART_PORT_HANDLE_SIZE];
    if (uartIfaceApiPt_g->messages.MsgRemoveStructure(call->message, image, sizeof image) !=
        SVR_STATUS_SUCCESS) {
        call->reading = FALSE;
        return;
    }
    if (handle != nullptr)
        UartPortHandleDecode(image, handle);
}

uartStatusT UartCallFinish(uartCallT *call)
{
    if (call->message != 0)
        uartIfaceApiPt_g->messages.MsgClose(call->message);
    call->message = 0;
    return call->status;
}

// ---------------------------------------------------------------- shared shapes

uartStatusT UartPortCommand(uint16_t primitive, uint32_t port)
{
    uartCallT call;
    UartCallStart(&call);
    UartAddValue(&call, port);
    UartCallRun(&call, primitive);
    return UartCallFinish(&call);
}

uartStatusT UartPortValueSet(uint16_t primitive, uint32_t port, uint32_t value)
{
    uartCallT call;
    UartCallStart(&call);
    UartAddValue(&call, port);
    UartAddValue(&call, value);
    UartCallRun(&call, primitive);
    return UartCallFinish(&call);
}

uartStatusT UartPortValueGet(uint16_t primitive, uint32_t port, uint32_t cap, uint32_t *value)
{
    uartCallT call;
    UartCallStart(&call);
    UartAddValue(&call, port);
    UartCallRun(&call, primitive);
    UartTakeValue(&call, cap, value);
    return UartCallFinish(&call);
}

uartStatusT UartHandleCommand(uint16_t primitive, const uartPortHandleT *handle)
{
    uartCallT call;
    UartCallStart(&call);
    UartAddHandle(&call, handle);
    UartCallRun(&call, primitive);
    return UartCallFinish(&call);
}

uartStatusT UartHandleValueSet(uint16_t primitive, const uartPortHandleT *handle, uint32_t value)
{
    uartCallT call;
    UartCallStart(&call);
    UartAddHandle(&call, handle);
    UartAddValue(&call, value);
    UartCallRun(&call, primitive);
    return UartCallFinish(&call);
}

// ---------------------------------------------------------------- the handle on the wire

void UartPortHandleEncode(const uartPortHandleT *handle, uint8_t image[UART_PORT_HANDLE_SIZE])
{
    UtlWirePutU32(image, handle->word[0]);
    UtlWirePutU32(image + 4, handle->word[1]);
}

void UartPortHandleDecode(const uint8_t image[UART_PORT_HANDLE_SIZE], uartPortHandleT *handle)
{
    handle->word[0] = UtlWireGetU32(image);
    handle->word[1] = UtlWireGetU32(image + 4);
}
