// The "UartService" component: its creation with the thread and the
// devices, its start-up, and the request and reply steps its handlers
// share.
#include "os.h"
#include "svr_context.h"
#include "uis_interface.h"
#include "uart_bootloader.h"
#include "uart_bsp.h"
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

void UartBuildHandle(uartBuildT *build, const uartPortHandleT &handle)
{
    uint8_t image[UART_PORT_HANDLE_SIZE];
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

// ---------------------------------------------------------------- statuses

uartStatusT UartStatusFromOsError(uint32_t error)
{
    switch (error) {
    case 0:
        return UART_STATUS_SUCCESS;
    case 3:
        return UART_STATUS_NO_PORT;
    case 13:
    case 14:
    case 15:
        return UART_STATUS_OUT_OF_RANGE;
    case 17:
        return UART_STATUS_MALFORMED;
    case 28:
        return UART_STATUS_RESOURCE_EXHAUSTED;
    default:
        return UART_STATUS_FAILURE;
    }
}

// A device call that the operating system failed keeps its error in the
// thread's context; any other framework failure is a failure.
uartStatusT UartStatusFromDevice(svrStatusT status)
{
    if (status == SVR_STATUS_SUCCESS)
        return UART_STATUS_SUCCESS;
    if (status == SVR_STATUS_OS_ERROR)
        return UartStatusFromOsError(static_cast<uint32_t>(SvrThreadLastOsErrorGet()));
    return UART_STATUS_FAILURE;
}

// ---------------------------------------------------------------- the component

namespace {

struct requestEntryT {
    uint16_t primitive;
    svrRequestHandlerT handler;
};

constexpr requestEntryT dataRequests_f[] = {
    {UART_PRIM_PORT_OPEN, UartOpenHandle},
    {UART_PRIM_PORT_CLOSE, UartCloseHandle},
    {UART_PRIM_DATA_WRITE, UartWriteHandle},
    {UART_PRIM_DATA_READ, UartReadHandle},
    {UART_PRIM_OUTPUT_DRAIN_WAIT, UartDrainWaitHandle},
    {UART_PRIM_ECHO_SET, UartEchoHandle},
    {UART_PRIM_OUTPUT_QUEUE_GET, UartTransmitLengthHandle},
    {UART_PRIM_OUTPUT_LIMIT_SET, UartTransmitLimitHandle},
    {UART_PRIM_OUTPUT_FLUSH, UartTransmitDiscardHandle},
    {UART_PRIM_MATCH_STRING_SET, UartMatchHandle},
    {UART_PRIM_RX_THRESHOLD_SET, UartThresholdHandle},
    {UART_PRIM_INPUT_FLUSH, UartReceiveDiscardHandle},
};

struct notificationEntryT {
    uint16_t primitive;
    svrNotifyHandlerT handler;
};

constexpr notificationEntryT dataNotifications_f[] = {
    {UART_PRIM_RX_NOTIFY, UartDataNotifyAccept},
    {UART_PRIM_HANDLE_NOTIFY, UartSignalNotifyAccept},
    {UART_PRIM_STATUS_NOTIFY, UartBreakNotifyAccept},
};

const svrServerTransactionBlockT &transactions() { return uartSvrApiPt_g->transactions; }

// Primitives 20 to 52, 24 a subscription; stops at the first refusal.
svrStatusT lineRequestsRegister()
{
    for (uint16_t primitive = UART_PRIM_NAME_GET; primitive <= UART_PRIM_DSR_MODE_SET; ++primitive) {
        const svrStatusT status =
            primitive == UART_PRIM_PORT_NOTIFY
                ? transactions().TransactionRegisterNotification(
                      uartComponentHandle_g, primitive, UartModeNotifyAccept, UartNotifyStop)
                : transactions().TransactionRegisterTwoWay(uartComponentHandle_g, primitive,
                                                           UartLineRequestHandle);
        if (status != SVR_STATUS_SUCCESS)
            return status;
    }
    return SVR_STATUS_SUCCESS;
}

// Primitives 2 to 19 in order, 11, 15 and 16 subscriptions; stops at the
// first refusal.
svrStatusT dataRequestsRegister()
{
    for (uint16_t primitive = UART_PRIM_PORT_OPEN; primitive <= UART_PRIM_LINE_HANG_UP;
         ++primitive) {
        svrStatusT status = SVR_STATUS_SUCCESS;
        if (primitive >= UART_PRIM_INPUT_STOP) {
            status = transactions().TransactionRegisterTwoWay(uartComponentHandle_g, primitive,
                                                              UartLineRequestHandle);
        }
        for (const requestEntryT &entry : dataRequests_f)
            if (entry.primitive == primitive)
                status = transactions().TransactionRegisterTwoWay(uartComponentHandle_g,
                                                                  primitive, entry.handler);
        for (const notificationEntryT &entry : dataNotifications_f)
            if (entry.primitive == primitive)
                status = transactions().TransactionRegisterNotification(
                    uartComponentHandle_g, primitive, entry.handler, UartNotifyStop);
        if (status != SVR_STATUS_SUCCESS)
            return status;
    }
    return SVR_STATUS_SUCCESS;
}

void UartOnStartup(const void *serverApi)
{
    uartSvrApiPt_g = static_cast<const svrApiV2T *>(serverApi);
    uartPortCount_g = 0;
    UartBootloaderAttach();
    UTL_ASSERT_TRUE(UisInterfaceInitialise());
    UTL_ASSERT_TRUE(UisNotifyRegister(UART_UIS_CLASS, UartPortsDiscovered, nullptr));
    uint32_t count = 0;
    UTL_ASSERT_TRUE(UisComptCountGet(UART_UIS_CLASS, &count) == UIS_STATUS_SUCCESS);
    if (count != 0)
        UartPortsDiscovered(UART_UIS_CLASS, UIS_NOTIFY_ADDED, nullptr);
    UTL_ASSERT_SVR(transactions().TransactionRegisterTwoWay(
        uartComponentHandle_g, UART_PRIM_SERVICE_WAIT, UartReadyWaitHandle ));
    UTL_ASSERT_SVR(lineRequestsRegister());
    UTL_ASSERT_SVR(dataRequestsRegister());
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
    const svrStatusT status = UartBootloaderRegister(nullptr);
    return status == SVR_STATUS_SUCCESS ? UartBspDevicesRegister() : status;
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
