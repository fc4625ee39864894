// The "TmsService" component: its start-up registers every primitive and
// the exception handler; the shared reply and notification steps.
#include <cstring>

#include "tms_exception.h"
#include "tms_server_int.h"
#include "utl_trap.h"

static constexpr char utlSourceName_f[] = "tms_server";

const svrApiV2T *tmsSvrApiPt_g = nullptr;

namespace {

// The handle of this component on the calling thread (the component's own).
svrHandleT componentHandleFind()
{
    svrThreadContextT *context = SvrThreadContextGet();
    svrHandleT handle = 0;
    utlContainerIteratorT iterator;
    UtlContainerSortedIteratorCreate(&iterator, context->componentTable, UTL_ITERATOR_FORWARD);
    while (auto *component =
               static_cast<svrComponentT *>(UtlContainerSortedIteratorNext(&iterator))) {
        if (std::strcmp(component->name, TMS_COMPONENT_NAME) == 0) {
            handle = component->handle;
            break;
        }
    }
    UtlContainerSortedIteratorRelease(&iterator);
    return handle;
}

// The one-way and two-way primitives of the service.
struct requestEntryT {
    uint16_t primitive;
    BOOL twoWay;
    svrRequestHandlerT handler;
};

constexpr requestEntryT requests_f[] = {
    {TMS_TRANS_PRIM_SERVERCOMPONENTREGISTER, TRUE, TmsServerComponentRegisterHandle},
    {TMS_TRANS_PRIM_RESTARTCAUSEGET, TRUE, TmsServerRestartCauseHandle},
    {TMS_TRANS_PRIM_LASTEXCEPTIONGET, TRUE, TmsServerLastExceptionHandle},
    {TMS_TRANS_PRIM_ADDRESSSPACEUNLOADED, FALSE, TmsServerAddressSpaceUnloadedHandle},
    {TMS_TRANS_PRIM_COREDUMPCONFIGSET, FALSE, TmsServerCoreDumpConfigSetHandle},
    {TMS_TRANS_PRIM_COREDUMPCONFIGGET, TRUE, TmsServerCoreDumpConfigGetHandle},
    {TMS_TRANS_PRIM_EXCEPTIONLISTGET, TRUE, TmsServerExceptionListHandle},
    {TMS_TRANS_PRIM_EXCEPTIONLOGLOCATIONSET, TRUE, TmsServerLogLocationSetHandle},
    {TMS_TRANS_PRIM_EXCEPTIONLOGLOCATIONGET, TRUE, TmsServerLogLocationGetHandle},
    {TMS_TRANS_PRIM_SWWATCHDOGSUSPEND, FALSE, TmsServerSwWatchdogSuspendHandle},
    {TMS_TRANS_PRIM_SWWATCHDOGRESUME, FALSE, TmsServerSwWatchdogResumeHandle},
    {TMS_TRANS_PRIM_SWWATCHDOGENABLEDGET, TRUE, TmsServerSwWatchdogEnabledHandle},
    {TMS_TRANS_PRIM_KERNELSYSTEMCALL4, FALSE, TmsServerSystemCall4Handle},
};

// The subscriptions, kept open by the service.
struct notificationEntryT {
    uint16_t primitive;
    svrNotifyHandlerT handler;
    svrNotifyStopHandlerT stopHandler;
};

constexpr notificationEntryT notifications_f[] = {
    {TMS_TRANS_PRIM_COMPONENTWAIT, TmsServerComponentWaitHandle, TmsServerComponentWaitStop},
    {TMS_TRANS_PRIM_EXCEPTIONNOTIFYREGISTER, TmsServerExceptionNotifyHandle,
     TmsServerExceptionNotifyStop},
};

void TmsServerStartup(const void *serverApi)
{
    tmsSvrApiPt_g = static_cast<const svrApiV2T *>(serverApi);
    UTL_ASSERT_SVR(TmsServerHwWatchdogStart());
    TmsExceptionAreaInitialise();
    const svrServerTransactionBlockT &transactions = tmsSvrApiPt_g->transactions;
    const svrHandleT component = componentHandleFind();
    UTL_ASSERT_TRUE(component != 0);
    for (const requestEntryT &entry : requests_f) {
        const auto registerRequest = entry.twoWay ? transactions.TransactionRegisterTwoWay
                                                  : transactions.TransactionRegisterOneWay;
        UTL_ASSERT_SVR(registerRequest( component, entry.primitive, entry.handler ));
    }
    for (const notificationEntryT &entry : notifications_f)
        UTL_ASSERT_SVR(transactions.TransactionRegisterNotification(
            component, entry.primitive, entry.handler, entry.stopHandler ));
    UTL_ASSERT_SVR(TmsServerExceptionStart());
}

const svrRequiredInterfaceT requiredInterface_f = {
    TmsServerStartup, nullptr, nullptr, nullptr, nullptr,
};

}  // namespace

const svrRequiredInterfaceT *TmsGetRequiredInterface() { return &requiredInterface_f; }

void TmsServerReply(svrHandleT transactionHandle, svrHandleT replyMessage)
{
    if (tmsSvrApiPt_g->MsgSend(transactionHandle, replyMessage) != SVR_STATUS_SUCCESS)
        tmsSvrApiPt_g->messages.MsgClose(replyMessage);
    tmsSvrApiPt_g->transactions.TransactionStop(transactionHandle);
}

namespace {

// A reply of one element added by `add`.
template <typename T>
void replyOne(svrHandleT transactionHandle, svrStatusT (*add)(svrHandleT, T), T element)
{
    svrHandleT reply = 0;
    if (tmsSvrApiPt_g->messages.MsgCreate(&reply) == SVR_STATUS_SUCCESS &&
        add(reply, element) == SVR_STATUS_SUCCESS) {
        TmsServerReply(transactionHandle, reply);
        return;
    }
    // Without a reply the transaction is still ended, so the channel serves on.
    if (reply != 0)
        tmsSvrApiPt_g->messages.MsgClose(reply);
    tmsSvrApiPt_g->transactions.TransactionStop(transactionHandle);
}

}  // namespace

void TmsServerReplyValue(svrHandleT transactionHandle, valueT value)
{
    replyOne(transactionHandle, tmsSvrApiPt_g->messages.MsgAddValue, value);
}

void TmsServerReplyBoolean(svrHandleT transactionHandle, BOOL value)
{
    replyOne(transactionHandle, tmsSvrApiPt_g->messages.MsgAddBoolean, value);
}

void TmsServerRequestEnd(svrHandleT transactionHandle, svrHandleT request)
{
    tmsSvrApiPt_g->messages.MsgClose(request);
    tmsSvrApiPt_g->transactions.TransactionStop(transactionHandle);
}

svrStatusT TmsServerNotify(svrHandleT notificationHandle, svrHandleT message)
{
    svrHandleT transactionHandle = 0;
    svrStatusT status =
        tmsSvrApiPt_g->transactions.TransactionStartNotificationOneWay(notificationHandle,
                                                                       &transactionHandle);
    if (status != SVR_STATUS_SUCCESS) {
        tmsSvrApiPt_g->messages.MsgClose(message);
        return status;
    }
    status = tmsSvrApiPt_g->MsgSend(transactionHandle, message);
    if (status != SVR_STATUS_SUCCESS)
        tmsSvrApiPt_g->messages.MsgClose(message);
    tmsSvrApiPt_g->transactions.TransactionStop(transactionHandle);
    return status;
}
