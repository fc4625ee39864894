// Primitives 0 to 5 of "LedControlService": claims and their release, and
// the dark, steady, timed and hold requests. Every reply begins with the
// status.
#include "led_interface.h"
#include "led_server_int.h"
#include "utl_wire.h"

namespace {

const svrMsgBlockV1T &messages() { return ledSvrApiPt_g->messages; }

struct addressT {
    uint32_t handle;
    uint32_t id;
};

BOOL addressTake(svrHandleT request, addressT *address)
{
    valueT values[2] = {};
    if (!LedValuesTake(request, values, 2))
        return FALSE;
    *address = {static_cast<uint32_t>(values[0]), static_cast<uint32_t>(values[1])};
    return TRUE;
}

// The value, refused (FALSE) when missing or of a kind that selects
// nothing, before any LED is looked at.
BOOL valueTake(svrHandleT request, ledValueT *value)
{
    uint8_t image[LED_STATE_RECORD_SIZE] = {};
    if (messages().MsgRemoveStructure(request, image, sizeof(image)) != SVR_STATUS_SUCCESS)
        return FALSE;
    *value = {UtlWireGetU32(image), UtlWireGetU32(image + 4)};
    return LedValueKindValid(*value) ? TRUE : FALSE;
}

uint32_t claim(const addressT &address, uint32_t *handle)
{
    ledContextT *context = nullptr;
    uint32_t status = LedContextChooseA(address.handle, &context);
    if (status != LED_DONE)
        return status;
    if (const auto found = context->leds.find(address.id); found != context->leds.end())
        return found->second->claim == 0 ? LED_DONE : LED_BUSY;
    const ledDefinitionT *definition = LedDefinitionFind(address.id);
    if (definition == nullptr || definition->enabled == 0)
        return LED_NOT_FOUND;
    const bool normal = context->index == LED_CONTEXT_NORMAL;
    uint32_t owned = address.handle;
    if (normal && (status = LedHandleAllocate(&owned)) != LED_DONE)
        return status;
    ledLogicalT *led = nullptr;
    status = LedLogicalCreate(context, address.id, &led);
    if (status != LED_DONE) {
        if (normal)
            LedHandleRelease(owned);
        return status;
    }
    led->claim = owned;
    led->state = LED_STATE_DARK;
    LedVectorSet(led, LED_OUTPUT_DARK, nullptr);
    *handle = owned;
    return LED_DONE;
}

uint32_t release(const addressT &address)
{
    ledContextT *context = LedContextChooseB(address.handle);
    if (context == nullptr)
        return LED_FAILURE;
    const auto found = context->leds.find(address.id);
    if (found == context->leds.end())
        return LED_NOT_FOUND;
    ledLogicalT *led = found->second;
    if (led->claim == 0)
        return LED_BUSY;
    if (led->claim != address.handle)
        return LED_BAD_ARGUMENT;
    led->claim = 0;
    if (led->state == LED_STATE_DARK)
        LedLogicalDelete(led);
    return context->index == LED_CONTEXT_NORMAL ? LedHandleRelease(address.handle) : LED_DONE;
}

// A request of primitives 2 to 5 on the LED of the address.
uint32_t request(const addressT &address, const ledRequestT &request)
{
    ledContextT *context = LedContextChooseB(address.handle);
    if (context == nullptr)
        return LED_FAILURE;
    ledLogicalT *led = nullptr;
    if (request.code == LED_REQUEST_DARK) {
        const auto found = context->leds.find(address.id);
        if (found == context->leds.end())
            return LED_NOT_FOUND;
        led = found->second;
        if (led->claim != address.handle)
            return LED_CLAIM_MISMATCH;
    } else if (const uint32_t status = LedLogicalObtain(context, address.handle, address.id, &led);
               status != LED_DONE) {
        return status;
    }
    return LedRequestApply(led, request);
}

bool durationValid(valueT duration)
{
    return duration >= LED_TIME_STEP_MS && duration <= LED_TIME_MAX_MS &&
           duration % LED_TIME_STEP_MS == 0;
}

// Primitives 4 and 5: the value and the duration follow the address.
void timedHandle(svrHandleT transaction, svrHandleT message, ledRequestCodeT code)
{
    addressT address = {};
    ledRequestT timed = {code, {}, 0, nullptr};
    valueT duration = 0;
    uint32_t status = LED_BAD_ARGUMENT;
    if (addressTake(message, &address) && valueTake(message, &timed.value) &&
        LedValuesTake(message, &duration, 1) && durationValid(duration)) {
        timed.durationMs = duration;
        status = request(address, timed);
    }
    LedReply(transaction, message, status);
}

}  // namespace

void LedClaimHandle(svrHandleT transaction, svrHandleT message)
{
    addressT address = {};
    uint32_t handle = 0;
    const uint32_t status =
        addressTake(message, &address) ? claim(address, &handle) : LED_BAD_ARGUMENT;
    messages().MsgClear(message);
    messages().MsgAddValue(message, status);
    messages().MsgAddValue(message, LedFailed(status) ? 0 : handle);
    SvrReplySend(ledSvrApiPt_g, transaction, message);
}

void LedReleaseHandle(svrHandleT transaction, svrHandleT message)
{
    addressT address = {};
    LedReply(transaction, message,
             addressTake(message, &address) ? release(address) : LED_BAD_ARGUMENT);
}

void LedOffHandle(svrHandleT transaction, svrHandleT message)
{
    addressT address = {};
    const ledRequestT dark = {LED_REQUEST_DARK, {}, 0, nullptr};
    LedReply(transaction, message,
             addressTake(message, &address) ? request(address, dark) : LED_BAD_ARGUMENT);
}

void LedSteadyHandle(svrHandleT transaction, svrHandleT message)
{
    addressT address = {};
    ledRequestT steady = {LED_REQUEST_STEADY, {}, 0, nullptr};
    const bool taken = addressTake(message, &address) && valueTake(message, &steady.value);
    LedReply(transaction, message, taken ? request(address, steady) : LED_BAD_ARGUMENT);
}

void LedTimedHandle(svrHandleT transaction, svrHandleT message)
{
    timedHandle(transaction, message, LED_REQUEST_TIMED);
}

void LedHoldHandle(svrHandleT transaction, svrHandleT message)
{
    timedHandle(transaction, message, LED_REQUEST_HOLD);
}

BOOL LedValuesTake(svrHandleT request, valueT *values, uint32_t count)
{
    for (uint32_t taken = 0; taken < count; ++taken)
        if (messages().MsgRemoveValue(request, &values[taken]) != SVR_STATUS_SUCCESS)
            return FALSE;
    return TRUE;
}

void LedReply(svrHandleT transaction, svrHandleT message, uint32_t status)
{
    messages().MsgClear(message);
    messages().MsgAddValue(message, status);
    SvrReplySend(ledSvrApiPt_g, transaction, message);
}
