// The "UartService" component: its creation with the thread and the
// resources the system image procures, its start-up, and the request and
// reply steps its handlers share.
#include "os.h"
#include "svr_context.h"
#include "uart_bootloader.h"
#include "uart_server_int.h"
#include "utl_trap.h"

static constexpr char utlSourceName_f[] = "uart_server";

const svrApiV2T *uartSvrApiPt_g = nullptr;
svrHandleT uartComponentHandle_g = 0;

// ---------------------------------------------------------------- requests and replies

BOOL UartRequestValue(svrHandleT request, uint32_t *value)
{
    return uartSvrApiPt_g->messages.MsgRemoveValue(request, value) == SVR_STATUS_SUCCESS ? TRUE
                                                                                         : FALSE;
}

BOOL UartRequestHandle(svrHandleT request, uartPortHandleT *handle)
{
    uint8_t image[UART_PORT_HANDLE_SIZE];
    if (uartSvrApiPt_g->messages.MsgRemoveStructure(request, image, sizeof image) !=
        SVR_STATUS_SUCCESS)
        return FALSE;
    UartPortHandleDecode(image, handle);
    return TRUE;
}

uartBuildT UartBuildStart()
{
    uartBuildT build{0, SVR_STATUS_SUCCESS};
    build.status = uartSvrApiPt_g->messages.MsgCreate(&build.message);
    if (build.status != SVR_STATUS_SUCCESS)
        build.message = 0;
    return build;
}

void UartBuildValue(uartBuildT *build, uint32_t value)
{
    if (build->status == SVR_STATUS_SUCCESS)
        build->status = uartSvrApiPt_g->messages.MsgAddValue(build->message, value);
}

void UartBuildStructure(uartBuildT *build, const void *data, uint32_t length)
{
    if (build->status == SVR_STATUS_SUCCESS)
        build->status = uartSvrApiPt_g->messages.MsgAddStructure(build->message, data, length);
}

void UartBuildString(uartBuildT *build, const char *text)
{
    if (build->status == SVR_STATUS_SUCCESS)
        build->status = uartSvrApiPt_g->messages.MsgAddString(build->message, text);
}

void UartBuildHandle(uartBuildT *build, const uartPortT *port)
{
    uint8_t image[UART_PORT_HANDLE_SIZE];
    const uartPortHandleT handle = UartPortHandleOf(port);
    UartPortHandleEncode(&handle, image);
    UartBuildStructure(build, image, sizeof image);
}

svrHandleT UartBuildTake(uartBuildT *build)
{
    if (build->status != SVR_STATUS_SUCCESS && build->message != 0)
        uartSvrApiPt_g->messages.MsgClose(build->message);
    const svrHandleT message = build->status == SVR_STATUS_SUCCESS ? build->message : 0;
    build->message = 0;
    return message;
}

void UartReplySend(svrHandleT transaction, uartBuildT *build)
{
    const svrHandleT reply = UartBuildTake(build);
    if (reply != 0 && uartSvrApiPt_g->MsgSend(transaction, reply) != SVR_STATUS_SUCCESS)
        uartSvrApiPt_g->messages.MsgClose(reply);
    uartSvrApiPt_g->transactions.TransactionStop(transaction);
}

void UartReplyValues(svrHandleT transaction, uartStatusT status,
                     const std::vector<uint32_t> &values)
{
    uartBuildT reply = UartBuildStart();
    UartBuildValue(&reply, status);
    for (uint32_t value : values)
        UartBuildValue(&reply, value);
    UartReplySend(transaction, &reply);
}

// ---------------------------------------------------------------- ports

uartPortT *UartPortByNumber(uint32_t port)
{
    if (port >= UART_PORT_COUNT || !uartPorts_g[port].exists)
        return nullptr;
    return &uartPorts_g[port];
}

// The first word of a port's handle is its number + 1, so that 0 stays free
// to name the first port.
uartStatusT UartPortByHandle(const uartPortHandleT *handle, uartPortT **port)
{
    const uint32_t word = handle->word[0];
    if (word == UART_HANDLE_CLOSED)
        return UART_STATUS_HANDLE_CLOSED;
    *port = UartPortByNumber(word == 0 ? 0 : word - 1);
    return *port == nullptr ? UART_STATUS_NO_PORT : UART_STATUS_SUCCESS;
}

uartPortHandleT UartPortHandleOf(const uartPortT *port) { return {{port->number + 1, 0}}; }

// ---------------------------------------------------------------- the component

namespace {

struct requestEntryT {
    uint16_t primitive;
    svrRequestHandlerT handler;
};

constexpr requestEntryT requests_f[] = {
    {UART_PRIM_SERVICE_WAIT, UartServiceWaitHandle},
    {UART_PRIM_PORT_OPEN, UartPortOpenHandle},
    {UART_PRIM_PORT_CLOSE, UartPortCloseHandle},
    {UART_PRIM_DATA_WRITE, UartDataWriteHandle},
    {UART_PRIM_DATA_READ, UartDataReadHandle},
    {UART_PRIM_OUTPUT_DRAIN_WAIT, UartOutputDrainWaitHandle},
    {UART_PRIM_ECHO_SET, UartEchoSetHandle},
    {UART_PRIM_OUTPUT_QUEUE_GET, UartOutputQueueGetHandle},
    {UART_PRIM_OUTPUT_LIMIT_SET, UartOutputLimitSetHandle},
    {UART_PRIM_OUTPUT_FLUSH, UartOutputFlushHandle},
    {UART_PRIM_MATCH_STRING_SET, UartMatchStringSetHandle},
    {UART_PRIM_RX_THRESHOLD_SET, UartRxThresholdSetHandle},
    {UART_PRIM_INPUT_FLUSH, UartInputFlushHandle},
};

struct notificationEntryT {
    uint16_t primitive;
    svrNotifyHandlerT handler;
};

constexpr notificationEntryT notifications_f[] = {
    {UART_PRIM_RX_NOTIFY, UartRxNotifyAccept},
    {UART_PRIM_HANDLE_NOTIFY, UartHandleNotifyAccept},
    {UART_PRIM_STATUS_NOTIFY, UartStatusNotifyAccept},
    {UART_PRIM_PORT_NOTIFY, UartPortNotifyAccept},
};

void UartOnStartup(const void *serverApi)
{
    uartSvrApiPt_g = static_cast<const svrApiV2T *>(serverApi);
    const svrServerTransactionBlockT &transactions = uartSvrApiPt_g->transactions;
    for (const requestEntryT &entry : requests_f)
        UTL_ASSERT_SVR(transactions.TransactionRegisterTwoWay(
            uartComponentHandle_g, entry.primitive, entry.handler ));
    for (uint16_t primitive = UART_PRIM_INPUT_STOP; primitive <= UART_PRIM_LINE_APPLY; ++primitive) {
        if (primitive != UART_PRIM_PORT_NOTIFY)
            UTL_ASSERT_SVR(transactions.TransactionRegisterTwoWay(
                uartComponentHandle_g, primitive, UartLineRequestHandle ));
    }
    for (const notificationEntryT &entry : notifications_f)
        UTL_ASSERT_SVR(transactions.TransactionRegisterNotification(
            uartComponentHandle_g, entry.primitive, entry.handler, UartNotifyStop ));
    UTL_ASSERT_TRUE(UartPortsCreate());
    UartBootloaderServiceMode();
    UartDiagConsoleStart();
}

const svrRequiredInterfaceT requiredInterface_f = {
    UartOnStartup, nullptr, nullptr, nullptr, nullptr,
};

}  // namespace

const char *UartGetComponentName() { return UART_INTERFACE_NAME; }
uint32_t UartGetVersion() { return UART_INTERFACE_VERSION; }
const svrRequiredInterfaceT *UartGetRequiredInterface() { return &requiredInterface_f; }

svrStatusT UartComponentHandleSet(svrHandleT component)
{
    if (uartComponentHandle_g != 0)
        return SVR_STATUS_FUNCTION_CAN_ONLY_BE_CALLED_ONCE;
    uartComponentHandle_g = component;
    return UartBootloaderRegister(nullptr);
}

svrStatusT UartThreadPublish(uint32_t thread)
{
    // The character sessions of the system image halt this task when a
    // report takes the console over; no other AddressSpace may have it.
    const osObjectT task = SvrThreadTaskGet(thread);
    if (task == 0)
        return SVR_STATUS_FRAMEWORK_ERROR;
    if (OsResourceRegisterLinkableSystemImage(UART_THREAD_RESOURCE_NAME, task, nullptr) != Success)
        return SVR_STATUS_OS_ERROR;
    return SVR_STATUS_SUCCESS;
}

svrStatusT UartServiceCreate()
{
    uint32_t thread = 0;
    svrStatusT status = SvrThreadCreate(UART_THREAD_NAME, UART_THREAD_PRIORITY, UART_THREAD_STACK,
                                        UART_THREAD_WATCHDOG_S, UART_THREAD_QUEUE_LENGTH,
                                        UART_THREAD_OVERFLOW_LIMIT, &thread);
    svrHandleT component = 0;
    if (status == SVR_STATUS_SUCCESS)
        status = SvrComponentCreateV2(thread, UartGetComponentName(), UartGetVersion(),
                                      UartGetRequiredInterface(), &component);
    if (status == SVR_STATUS_SUCCESS)
        status = UartComponentHandleSet(component);
    if (status == SVR_STATUS_SUCCESS)
        status = UartThreadPublish(thread);
    return status;
}
