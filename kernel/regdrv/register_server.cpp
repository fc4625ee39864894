// The "RegisterDriver" component: its getters, its creation for hosts
// without the kernel's start-up, its start-up (lists, subscriptions, the
// first load) and primitives 0 and 1.
#include "register_server.h"
#include "register_server_int.h"
#include "shell_service.h"
#include "svr_context.h"
#include "uis_interface.h"
#include "utl_trap.h"

static constexpr char utlSourceName_f[] = "register_server";

const svrApiV1T *registerSvrApiPt_g = nullptr;

namespace {

constexpr uint32_t threadPriority_f = 140;
constexpr uint32_t threadStackSize_f = 0x1000;
constexpr uint32_t threadWatchdogSeconds_f = 60;
constexpr uint32_t threadQueueLength_f = 20;
constexpr uint32_t threadOverflowLimit_f = 0;

svrHandleT componentHandle_f = 0;

const svrMsgBlockV1T &messages() { return registerSvrApiPt_g->messages; }

// Sends the reply built in the request's message and ends the transaction.
void replySend(svrHandleT transaction, svrHandleT message)
{
    if (registerSvrApiPt_g->MsgSend(transaction, message) != SVR_STATUS_SUCCESS)
        messages().MsgClose(message);
    registerSvrApiPt_g->transactions.TransactionStop(transaction);
}

// The request's index and flag: FALSE when either is missing.
BOOL indexAndFlagTake(svrHandleT request, uint32_t *index, uint32_t *flag)
{
    valueT value = 0;
    BOOL set = FALSE;
    if (messages().MsgRemoveValue(request, &value) != SVR_STATUS_SUCCESS ||
        messages().MsgRemoveBoolean(request, &set) != SVR_STATUS_SUCCESS)
        return FALSE;
    *index = value;
    *flag = set != FALSE ? 1 : 0;
    return TRUE;
}

void RegisterOnStartup(const void *serverApi)
{
    registerSvrApiPt_g = static_cast<const svrApiV1T *>(serverApi);
    const svrHandleT component = SvrComponentHandleOfInterface(RegisterGetRequiredInterface());
    UTL_ASSERT_TRUE(component != 0);
    UTL_ASSERT_TRUE(RegisterListsCreate());
    UTL_ASSERT_TRUE(UisInterfaceInitialise());
    UTL_ASSERT_TRUE(RegisterNotifyRegister());
    RegisterClassLoad(REGISTER_CLASS_PHYSICAL);
    RegisterClassLoad(REGISTER_CLASS_LOGICAL);
    UTL_ASSERT_SVR(registerSvrApiPt_g->transactions.TransactionRegisterTwoWay(
        component, REGISTER_PRIM_READ, RegisterReadHandle));
    UTL_ASSERT_SVR(registerSvrApiPt_g->transactions.TransactionRegisterTwoWay(
        component, REGISTER_PRIM_WRITE, RegisterWriteHandle));
}

const svrRequiredInterfaceT requiredInterface_f = {
    RegisterOnStartup, nullptr, nullptr, nullptr, nullptr,
};

svrStatusT componentHandleSet(svrHandleT component)
{
    return ShellComponentHandleKeep(&componentHandle_f, component);
}

}  // namespace

const char *RegisterGetName() { return REGISTER_INTERFACE_NAME; }
uint32_t RegisterGetVersion() { return REGISTER_INTERFACE_VERSION; }
const svrRequiredInterfaceT *RegisterGetRequiredInterface() { return &requiredInterface_f; }

svrStatusT RegisterServiceCreate()
{
    const shellServiceT service = {REGISTER_THREAD_NAME, threadPriority_f, threadStackSize_f,
                                   threadWatchdogSeconds_f, threadQueueLength_f,
                                   threadOverflowLimit_f, RegisterGetName, RegisterGetVersion,
                                   RegisterGetRequiredInterface, componentHandleSet, FALSE};
    return ShellServiceCreate(service, componentHandle_f);
}

// Request: index, use-held flag. Reply: status, field (0 unless read).
void RegisterReadHandle(svrHandleT transaction, svrHandleT request)
{
    uint32_t index = 0;
    uint32_t useHeld = 0;
    uint32_t value = 0;
    const registerStatusT status = indexAndFlagTake(request, &index, &useHeld)
                                       ? RegisterRead(index, useHeld, &value)
                                       : REGISTER_STATUS_NO_REGISTER;
    messages().MsgClear(request);
    messages().MsgAddValue(request, status);
    messages().MsgAddValue(request, status == REGISTER_STATUS_SUCCESS ? value : 0);
    replySend(transaction, request);
}

// Request: index, deferred flag, value. Reply: status.
void RegisterWriteHandle(svrHandleT transaction, svrHandleT request)
{
    uint32_t index = 0;
    uint32_t deferred = 0;
    valueT value = 0;
    const registerStatusT status =
        indexAndFlagTake(request, &index, &deferred) &&
                messages().MsgRemoveValue(request, &value) == SVR_STATUS_SUCCESS
            ? RegisterWrite(index, deferred, value)
            : REGISTER_STATUS_NO_REGISTER;
    messages().MsgClear(request);
    messages().MsgAddValue(request, status);
    replySend(transaction, request);
}
