// The LED auxiliary client: the override, the served instances and the
// display-mode notifications. Like the control client, a failed exchange
// or a reply without a status answers LED_STATUS_NO_REPLY.
#include <array>
#include <initializer_list>

#include "led_interface_auxiliary.h"
#include "led_interface_int.h"
#include "svr_interface.h"
#include "utl_trap.h"
#include "utl_wire.h"

static constexpr char utlSourceName_f[] = "led_interface_auxiliary";

namespace {

svrHandleT ledAuxIfaceHandle_f = 0;
const svrClientApiV1T *ledAuxSvrIfaceApiPt_f = nullptr;

const svrMsgBlockV1T &messages() { return ledAuxSvrIfaceApiPt_f->messages; }

svrHandleT requestCreate()
{
    svrHandleT txMsgHandle = 0;
    const svrStatusT status = messages().MsgCreate(&txMsgHandle);
    if (status != SVR_STATUS_SUCCESS)
        UtlAssertSvrStatus("ledAuxSvrIfaceApiPt_f->MsgCreate( &txMsgHandle )", status,
                           utlSourceName_f, __LINE__);
    return txMsgHandle;
}

// Removes one value into the uint32_t at `out`.
BOOL valueTake(svrHandleT reply, void *out)
{
    valueT value = 0;
    if (messages().MsgRemoveValue(reply, &value) != SVR_STATUS_SUCCESS)
        return FALSE;
    *static_cast<uint32_t *>(out) = static_cast<uint32_t>(value);
    return TRUE;
}

// Exchanges the request (taken in every case) and returns the status; after
// a non-negative one removes a value into *value when given.
int32_t exchange(uint16_t primitive, svrHandleT request, uint32_t *value)
{
    return LedExchangeOn(ledAuxSvrIfaceApiPt_f, ledAuxIfaceHandle_f, primitive, request,
                         value != nullptr ? valueTake : nullptr, value);
}

int32_t valuesSend(uint16_t primitive, std::initializer_list<uint32_t> values)
{
    if (ledAuxSvrIfaceApiPt_f == nullptr)
        return LED_STATUS_NO_REPLY;
    const svrHandleT request = requestCreate();
    for (const uint32_t value : values)
        messages().MsgAddValue(request, value);
    return exchange(primitive, request, nullptr);
}

int32_t valueSend(uint16_t primitive, uint32_t value) { return valuesSend(primitive, {value}); }

// A display-mode notification: passes the 16-byte record on (nothing when
// it is missing), then ends the notification's transaction.
void modeNotified(svrHandleT notificationTransaction, svrHandleT subscriptionKey,
                  svrHandleT messageHandle, void *argument1)
{
    uint8_t record[LED_DISPLAY_MODE_RECORD_SIZE] = {};
    if (messages().MsgRemoveStructure(messageHandle, record, sizeof(record)) ==
        SVR_STATUS_SUCCESS)
        reinterpret_cast<ledAuxNotifyFuncT>(argument1)(subscriptionKey, record);
    messages().MsgClose(messageHandle);
    ledAuxSvrIfaceApiPt_f->TransactionStop(notificationTransaction);
}

// A drawer's status requester; its record is the registration's argument.
struct statusRequesterT {
    ledAuxStatusFuncT callback;
    void *context;
    svrHandleT registration;
};
// One per drawer: LED_DRAWER_SWITCH_PORTS and LED_DRAWER_CPU_PORTS.
constexpr uint32_t drawers_f = 2;
std::array<statusRequesterT, drawers_f> statusRequesters_f = {};

// A status record for a requester: decoded and passed on, then the
// notification's transaction ends.
void statusNotified(svrHandleT notificationTransaction, svrHandleT, svrHandleT messageHandle,
                    void *argument1)
{
    uint8_t record[LED_DISPLAY_MODE_RECORD_SIZE] = {};
    const bool taken = messages().MsgRemoveStructure(messageHandle, record, sizeof(record)) ==
                       SVR_STATUS_SUCCESS;
    messages().MsgClose(messageHandle);
    ledAuxSvrIfaceApiPt_f->TransactionStop(notificationTransaction);
    if (!taken)
        return;
    ledDisplayModeT reply = {};
    LedDisplayModeDecode(record, &reply);
    const auto *requester = static_cast<const statusRequesterT *>(argument1);
    requester->callback(requester->context, reply);
}

// Starts the display-mode registration of a drawer with `notified` and its
// argument: 0, or -65529 when it cannot start or the service refuses it.
int32_t notifyStart(uint32_t drawer, svrNotifyCallbackV1T notified, void *argument,
                    svrHandleT *registration)
{
    if (ledAuxSvrIfaceApiPt_f == nullptr)
        return LED_STATUS_NOT_REGISTERED;
    svrHandleT messageHandle = 0;
    const svrStatusT created = messages().MsgCreate(&messageHandle);
    if (created != SVR_STATUS_SUCCESS)
        UtlAssertSvrStatus("ledAuxSvrIfaceApiPt_f->MsgCreate( &messageHandle )", created,
                           utlSourceName_f, __LINE__);
    messages().MsgAddValue(messageHandle, drawer);
    const svrStatusT status = ledAuxSvrIfaceApiPt_f->SvrIfaceTransactionStartTwoWayCallback(
        LED_AUX_PRIM_MODE_NOTIFY, ledAuxIfaceHandle_f, messageHandle, argument, notified,
        registration);
    messages().MsgClose(messageHandle);
    return status == SVR_STATUS_SUCCESS ? LED_STATUS_SUCCESS : LED_STATUS_NOT_REGISTERED;
}

}  // namespace

void LedDisplayModeEncode(const ledDisplayModeT &mode, uint8_t *image)
{
    UtlWirePutU32(image, mode.component);
    UtlWirePutU32(image + 4, static_cast<uint32_t>(mode.elements) << 24);
    UtlWirePutU32(image + 8, mode.modes[0]);
    UtlWirePutU32(image + 12, mode.modes[1]);
}

void LedDisplayModeDecode(const uint8_t *image, ledDisplayModeT *mode)
{
    *mode = {UtlWireGetU32(image), image[4], {UtlWireGetU32(image + 8), UtlWireGetU32(image + 12)}};
}

int32_t LedAuxInitialise()
{
    if (ledAuxSvrIfaceApiPt_f != nullptr)
        return LED_STATUS_SUCCESS;
    // The report quotes the call as written here.
    UTL_ASSERT_SVR(SvrIfaceRegisterServerInterface( LED_AUXILIARY_COMPONENT_NAME,
                                                    LED_CONTROL_SERVICE_AUXILIARY_INTERFACE_VERSION,
                                                    &ledAuxIfaceHandle_f, &ledAuxSvrIfaceApiPt_f ));
    return LED_STATUS_SUCCESS;
}

int32_t LedAuxOverrideTake(uint32_t *overrideId)
{
    if (overrideId == nullptr)
        return LED_STATUS_NULL_POINTER;
    if (ledAuxSvrIfaceApiPt_f == nullptr)
        return LED_STATUS_NO_REPLY;
    return exchange(LED_AUX_PRIM_OVERRIDE_TAKE, requestCreate(), overrideId);
}

int32_t LedAuxOverrideRelease(uint32_t overrideId)
{
    if (overrideId == 0)
        return LED_STATUS_INVALID_PARAMETER;
    return valueSend(LED_AUX_PRIM_OVERRIDE_RELEASE, overrideId);
}

int32_t LedAuxInstanceAdd(uint32_t instance)
{
    return valueSend(LED_AUX_PRIM_INSTANCE_ADD, instance);
}

int32_t LedAuxInstanceMark(uint32_t instance)
{
    return valueSend(LED_AUX_PRIM_INSTANCE_MARK, instance);
}

int32_t LedAuxInstanceUnmark(uint32_t instance)
{
    return valueSend(LED_AUX_PRIM_INSTANCE_UNMARK, instance);
}

int32_t LedAuxInstanceRemove(uint32_t instance)
{
    return valueSend(LED_AUX_PRIM_INSTANCE_REMOVE, instance);
}

int32_t LedAuxModeNotifyRegister(svrHandleT *registration, uint32_t drawer,
                                 ledAuxNotifyFuncT callback)
{
    if (registration == nullptr || callback == nullptr)
        return LED_STATUS_NULL_POINTER;
    return notifyStart(drawer, modeNotified, reinterpret_cast<void *>(callback), registration);
}

int32_t LedAuxStatusRequest(void *context, uint32_t drawer, ledAuxStatusFuncT callback)
{
    if (callback == nullptr)
        return LED_STATUS_NULL_POINTER;
    if (drawer >= statusRequesters_f.size() || statusRequesters_f[drawer].callback != nullptr)
        return LED_STATUS_NOT_REGISTERED;
    statusRequesterT &requester = statusRequesters_f[drawer];
    requester = {callback, context, 0};
    if (notifyStart(drawer, statusNotified, &requester, &requester.registration) !=
        LED_STATUS_SUCCESS) {
        requester = {};
        return LED_STATUS_NOT_REGISTERED;
    }
    // The records of the states already in force come through the
    // registration, before any later change; without them the request
    // does not stand.
    const int32_t resent = valueSend(LED_AUX_PRIM_MODES_RESEND, drawer);
    if (resent != LED_STATUS_SUCCESS) {
        ledAuxSvrIfaceApiPt_f->TransactionStopNotification(requester.registration);
        requester = {};
    }
    return resent;
}

int32_t LedAuxStatusCancel(uint32_t drawer)
{
    if (drawer >= statusRequesters_f.size() || statusRequesters_f[drawer].callback == nullptr)
        return LED_STATUS_NOT_REGISTERED;
    const int32_t status = LedAuxNotifyCancel(statusRequesters_f[drawer].registration);
    if (status == LED_STATUS_SUCCESS)
        statusRequesters_f[drawer] = {};
    return status;
}

int32_t LedAuxNotifyCancel(svrHandleT registration)
{
    if (ledAuxSvrIfaceApiPt_f == nullptr)
        return LED_STATUS_NOT_REGISTERED;
    return ledAuxSvrIfaceApiPt_f->TransactionStopNotification(registration) ==
                   SVR_STATUS_SUCCESS
               ? LED_STATUS_SUCCESS
               : LED_STATUS_NOT_REGISTERED;
}

int32_t LedAuxSessionOpen(uint32_t *session)
{
    if (session == nullptr)
        return LED_STATUS_NULL_POINTER;
    if (ledAuxSvrIfaceApiPt_f == nullptr)
        return LED_STATUS_NO_REPLY;
    return exchange(LED_AUX_PRIM_TEST_SESSION_OPEN, requestCreate(), session);
}

int32_t LedAuxSessionClose(uint32_t session)
{
    return valueSend(LED_AUX_PRIM_TEST_SESSION_CLOSE, session);
}

int32_t LedTestOpen(uint32_t session, uint32_t instance, uint32_t first, uint32_t second)
{
    return valuesSend(LED_AUX_PRIM_TEST_OPEN, {session, instance, first, second});
}

int32_t LedTestPatternStart(uint32_t session, uint32_t instance, const ledStateT *pattern)
{
    if (pattern == nullptr)
        return LED_STATUS_NULL_POINTER;
    return valuesSend(LED_AUX_PRIM_TEST_PATTERN_START,
                      {session, instance, pattern->selector, pattern->value});
}

int32_t LedTestStop(uint32_t session, uint32_t instance)
{
    return valuesSend(LED_AUX_PRIM_TEST_STOP, {session, instance});
}

int32_t LedTestRestore(uint32_t session, uint32_t instance, uint32_t mode)
{
    return valuesSend(LED_AUX_PRIM_TEST_RESTORE, {session, instance, mode});
}
