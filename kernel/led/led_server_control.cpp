// Primitives 0 to 3: a client takes control of an LED instance, gives it
// up, gives it back to its normal indication, or sets its state. Every
// reply begins with the signed status.
#include <array>

#include "led_interface.h"
#include "led_server_int.h"
#include "utl_wire.h"

namespace {

// An LED element's mode as the service drives it.
constexpr uint32_t modeDark_f = 0;
constexpr uint32_t modeLit_f = 1;
constexpr uint32_t modeNormal_f = 2;
// Elements of an LED instance.
constexpr uint32_t elements_f = 2;

struct instanceT {
    uint32_t controller;                      // the controlling client id, 0 for none
    std::array<uint32_t, elements_f> modes;  // modeDark_f, modeLit_f or modeNormal_f
};
std::array<instanceT, LED_SERVER_INSTANCES> instances_f = [] {
    std::array<instanceT, LED_SERVER_INSTANCES> all{};
    for (instanceT &instance : all)
        instance.modes = {modeNormal_f, modeNormal_f};
    return all;
}();
uint32_t lastClientId_f = 0;

const svrMsgBlockV1T &messages() { return ledSvrApiPt_g->messages; }

// Replies the status (and a value after a success when given) in the
// request's message.
void reply(svrHandleT transaction, svrHandleT message, int32_t status,
           const valueT *value = nullptr)
{
    messages().MsgClear(message);
    messages().MsgAddValue(message, static_cast<valueT>(status));
    if (status >= 0 && value != nullptr)
        messages().MsgAddValue(message, *value);
    if (ledSvrApiPt_g->MsgSend(transaction, message) != SVR_STATUS_SUCCESS)
        messages().MsgClose(message);
    ledSvrApiPt_g->transactions.TransactionStop(transaction);
}

// The request's client id and instance: LED_STATUS_INVALID_PARAMETER for a
// request without them, LED_STATUS_NO_MATCH for an instance not served.
int32_t addressTake(svrHandleT request, uint32_t *clientId, instanceT **instance)
{
    valueT id = 0;
    valueT index = 0;
    if (messages().MsgRemoveValue(request, &id) != SVR_STATUS_SUCCESS ||
        messages().MsgRemoveValue(request, &index) != SVR_STATUS_SUCCESS)
        return LED_STATUS_INVALID_PARAMETER;
    if (index >= LED_SERVER_INSTANCES)
        return LED_STATUS_NO_MATCH;
    *clientId = static_cast<uint32_t>(id);
    *instance = &instances_f[index];
    return LED_STATUS_SUCCESS;
}

// The instance's controller must be the requesting client.
int32_t controlledTake(svrHandleT request, instanceT **instance)
{
    uint32_t clientId = 0;
    const int32_t status = addressTake(request, &clientId, instance);
    if (status < 0)
        return status;
    return clientId != 0 && (*instance)->controller == clientId ? LED_STATUS_SUCCESS
                                                                 : LED_STATUS_NOT_CONTROLLED;
}

}  // namespace

void LedServerOpenHandle(svrHandleT transaction, svrHandleT request)
{
    uint32_t clientId = 0;
    instanceT *instance = nullptr;
    int32_t status = addressTake(request, &clientId, &instance);
    if (status >= 0 && instance->controller != 0 && instance->controller != clientId)
        status = LED_STATUS_INVALID_STATE;
    if (status >= 0) {
        if (clientId == 0)
            clientId = ++lastClientId_f;
        instance->controller = clientId;
    }
    const valueT id = clientId;
    reply(transaction, request, status, &id);
}

void LedServerCloseHandle(svrHandleT transaction, svrHandleT request)
{
    instanceT *instance = nullptr;
    const int32_t status = controlledTake(request, &instance);
    if (status >= 0)
        *instance = {0, {modeNormal_f, modeNormal_f}};
    reply(transaction, request, status);
}

void LedServerDefaultRestoreHandle(svrHandleT transaction, svrHandleT request)
{
    instanceT *instance = nullptr;
    const int32_t status = controlledTake(request, &instance);
    if (status >= 0)
        instance->modes = {modeNormal_f, modeNormal_f};
    reply(transaction, request, status);
}

// Selector 0 lights the element numbered value; selector 1 (element codes)
// needs the LEDs' configuration records, which this board has not.
void LedServerStateSetHandle(svrHandleT transaction, svrHandleT request)
{
    instanceT *instance = nullptr;
    int32_t status = controlledTake(request, &instance);
    uint8_t image[LED_STATE_RECORD_SIZE] = {};
    if (status >= 0 &&
        messages().MsgRemoveStructure(request, image, sizeof(image)) != SVR_STATUS_SUCCESS)
        status = LED_STATUS_INVALID_PARAMETER;
    const uint32_t selector = UtlWireGetU32(image);
    const uint32_t value = UtlWireGetU32(image + 4);
    if (status >= 0 && (selector != 0 || value >= elements_f))
        status = LED_STATUS_INVALID_PARAMETER;
    if (status >= 0)
        for (uint32_t element = 0; element < elements_f; ++element)
            instance->modes[element] = element == value ? modeLit_f : modeDark_f;
    reply(transaction, request, status);
}
