// The LED control client's interface state and its blocking requests. Every
// reply begins with the signed status; a failed exchange or a reply without
// a status answers LED_STATUS_NO_REPLY, so a lost service never reads as
// success.
#include "led_interface.h"
#include "svr_interface.h"
#include "utl_trap.h"
#include "utl_wire.h"

static constexpr char utlSourceName_f[] = "led_control_interface";

namespace {

svrHandleT ledIfaceHandle_f = 0;
const svrClientApiV1T *ledSvrIfaceApiPt_f = nullptr;

const svrMsgBlockV1T &messages() { return ledSvrIfaceApiPt_f->messages; }

// A request holding the client id and the instance.
svrHandleT requestCreate(uint32_t clientId, uint32_t instance)
{
    svrHandleT txMsgHandle = 0;
    const svrStatusT status = messages().MsgCreate(&txMsgHandle);
    if (status != SVR_STATUS_SUCCESS)
        UtlAssertSvrStatus("ledSvrIfaceApiPt_f->MsgCreate( &txMsgHandle )", status,
                           utlSourceName_f, __LINE__);
    messages().MsgAddValue(txMsgHandle, clientId);
    messages().MsgAddValue(txMsgHandle, instance);
    return txMsgHandle;
}

// Exchanges the request and removes the status; `take` removes the reply's
// further elements after a non-negative status.
template <typename Take>
int32_t exchange(uint16_t primitive, svrHandleT request, Take take)
{
    svrHandleT transaction = 0;
    if (ledSvrIfaceApiPt_f->TransactionStartTwoWayBlocking(primitive, ledIfaceHandle_f,
                                                           &transaction) != SVR_STATUS_SUCCESS) {
        messages().MsgClose(request);
        return LED_STATUS_NO_REPLY;
    }
    svrHandleT reply = 0;
    const svrStatusT sent = ledSvrIfaceApiPt_f->MsgSend(transaction, request);
    if (sent != SVR_STATUS_SUCCESS)
        messages().MsgClose(request);  // in case the send did not take it
    const BOOL received =
        sent == SVR_STATUS_SUCCESS &&
                ledSvrIfaceApiPt_f->MsgReceive(transaction, &reply) == SVR_STATUS_SUCCESS
            ? TRUE
            : FALSE;
    ledSvrIfaceApiPt_f->TransactionStop(transaction);
    if (!received)
        return LED_STATUS_NO_REPLY;
    valueT status = 0;
    int32_t result = LED_STATUS_NO_REPLY;
    if (messages().MsgRemoveValue(reply, &status) == SVR_STATUS_SUCCESS) {
        result = static_cast<int32_t>(status);
        if (result >= 0 && !take(reply))
            result = LED_STATUS_NO_REPLY;
    }
    messages().MsgClose(reply);
    return result;
}

BOOL nothingTake(svrHandleT) { return TRUE; }

}  // namespace

int32_t LedControlInitialise()
{
    if (ledSvrIfaceApiPt_f != nullptr)
        return LED_STATUS_SUCCESS;
    // The report quotes the call as written here.
    UTL_ASSERT_SVR(SvrIfaceRegisterServerInterface( LED_CONTROL_COMPONENT_NAME,
                                                    LED_CONTROL_SERVICE_INTERFACE_VERSION,
                                                    &ledIfaceHandle_f, &ledSvrIfaceApiPt_f ));
    return LED_STATUS_SUCCESS;
}

int32_t LedIfaceOpen(uint32_t *clientId, uint32_t instance, svrHandleT *registration,
                     ledNotifyFuncT callback)
{
    if (clientId == nullptr)
        return LED_STATUS_NULL_POINTER;
    if (callback != nullptr || registration != nullptr)
        return LED_STATUS_INVALID_PARAMETER;
    if (ledSvrIfaceApiPt_f == nullptr)
        return LED_STATUS_NO_REPLY;
    const auto idTake = [clientId](svrHandleT reply) {
        valueT id = 0;
        if (messages().MsgRemoveValue(reply, &id) != SVR_STATUS_SUCCESS)
            return FALSE;
        *clientId = static_cast<uint32_t>(id);
        return TRUE;
    };
    return exchange(LED_PRIM_OPEN, requestCreate(*clientId, instance), idTake);
}

int32_t LedIfaceClose(uint32_t clientId, uint32_t instance)
{
    if (ledSvrIfaceApiPt_f == nullptr)
        return LED_STATUS_NO_REPLY;
    return exchange(LED_PRIM_CLOSE, requestCreate(clientId, instance), nothingTake);
}

int32_t LedIfaceDefaultRestore(uint32_t clientId, uint32_t instance)
{
    if (ledSvrIfaceApiPt_f == nullptr)
        return LED_STATUS_NO_REPLY;
    return exchange(LED_PRIM_DEFAULT_RESTORE, requestCreate(clientId, instance), nothingTake);
}

int32_t LedIfaceStateSet(uint32_t clientId, uint32_t instance, const ledStateT *state)
{
    if (state == nullptr)
        return LED_STATUS_NULL_POINTER;
    if (ledSvrIfaceApiPt_f == nullptr)
        return LED_STATUS_NO_REPLY;
    const svrHandleT request = requestCreate(clientId, instance);
    uint8_t image[LED_STATE_RECORD_SIZE] = {};
    UtlWirePutU32(image, state->selector);
    UtlWirePutU32(image + 4, state->value);
    messages().MsgAddStructure(request, image, sizeof(image));
    return exchange(LED_PRIM_STATE_SET, request, nothingTake);
}
