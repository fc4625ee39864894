// Primitives 2 and 4: new limits for a variable with a reading, as numbers
// in its units or as texts. The chip checks them against what it can hold
// and they are written on a copy of the variable: the variable takes the
// limits the chip holds afterwards only when the write succeeded. Both
// answer the chip's settable range and the limits that hold afterwards,
// whatever the outcome.
#include "envmon_driver.h"
#include "envmon_server_int.h"

namespace {

const svrMsgBlockV1T &messages() { return envmonSvrApiPt_g->messages; }

// What a limits request did: the range the chip reported (when it did) and
// whether the limits were written.
struct limitsOutcomeT {
    BOOL written = FALSE;
    BOOL rangeRead = FALSE;
    envmonTextT minimum{};
    envmonTextT maximum{};
};

// A text of at most 10 characters; FALSE for a longer one or none.
bool textTake(svrHandleT request, envmonTextT *text)
{
    text->fill(0);
    return messages().MsgRemoveStringBounded(request, text->data(), text->size()) ==
           SVR_STATUS_SUCCESS;
}

void textStore(const envmonTextT &text, uint32_t decimals, envmonTextT *texts, int32_t *value)
{
    *texts = text;
    texts->back() = '\0';
    EnvmonValueTextParse(texts->data(), decimals, value);
}

// Writes the two limit texts through the chip on a copy of the variable
// and, when that succeeded, takes the chip's limits into the variable.
limitsOutcomeT limitsWrite(envmonVariableT *variable, const envmonTextT &lower,
                           const envmonTextT &upper)
{
    limitsOutcomeT outcome;
    if (variable == nullptr || !EnvmonVariableReads(variable))
        return outcome;
    if (EnvmonRangeGet(variable, &outcome.minimum, &outcome.maximum) != ENVMON_DRIVER_OK)
        return outcome;
    outcome.rangeRead = TRUE;
    envmonVariableT copy = *variable;
    copy.lowerText = lower;
    copy.upperText = upper;
    const envmonInstanceT *instance = variable->instance;
    if (EnvmonLimitsWrite(instance->kind, instance->device, &copy) != ENVMON_DRIVER_OK)
        return outcome;
    const uint32_t decimals = variable->decimals;
    textStore(copy.lowerText, decimals, &variable->lowerText, &variable->lower);
    textStore(copy.upperText, decimals, &variable->upperText, &variable->upper);
    textStore(copy.spareText, decimals, &variable->spareText, &variable->spare);
    outcome.written = TRUE;
    return outcome;
}

// A request that cannot be written still answers the chip's range.
limitsOutcomeT rangeOnly(const envmonVariableT *variable)
{
    limitsOutcomeT outcome;
    if (variable != nullptr && EnvmonVariableReads(variable))
        outcome.rangeRead =
            EnvmonRangeGet(variable, &outcome.minimum, &outcome.maximum) == ENVMON_DRIVER_OK
                ? TRUE
                : FALSE;
    return outcome;
}

int32_t rangeValue(const limitsOutcomeT &outcome, const envmonTextT &text, uint32_t decimals)
{
    int32_t value = 0;
    if (outcome.rangeRead)
        EnvmonValueTextParse(text.data(), decimals, &value);
    return value;
}

}  // namespace

void EnvmonServerLimitsSetHandle(svrHandleT transaction, svrHandleT request)
{
    valueT id = 0;
    valueT lower = 0;
    valueT upper = 0;
    const bool wellFormed = messages().MsgRemoveValue(request, &id) == SVR_STATUS_SUCCESS &&
                            messages().MsgRemoveValue(request, &lower) == SVR_STATUS_SUCCESS &&
                            messages().MsgRemoveValue(request, &upper) == SVR_STATUS_SUCCESS;
    messages().MsgClear(request);
    envmonVariableT *variable =
        wellFormed ? EnvmonVariableFind(static_cast<uint32_t>(id)) : nullptr;
    envmonTextT lowerText;
    envmonTextT upperText;
    const limitsOutcomeT outcome =
        variable != nullptr &&
                EnvmonValueTextMake(static_cast<int32_t>(lower), variable->decimals, &lowerText) &&
                EnvmonValueTextMake(static_cast<int32_t>(upper), variable->decimals, &upperText)
            ? limitsWrite(variable, lowerText, upperText)
            : rangeOnly(variable);
    const uint32_t decimals = variable != nullptr ? variable->decimals : 0;
    messages().MsgAddBoolean(request, outcome.written);
    const int32_t minimum = rangeValue(outcome, outcome.minimum, decimals);
    const int32_t maximum = rangeValue(outcome, outcome.maximum, decimals);
    messages().MsgAddValue(request, static_cast<valueT>(minimum));
    messages().MsgAddValue(request, static_cast<valueT>(maximum));
    messages().MsgAddValue(request, static_cast<valueT>(variable != nullptr ? variable->lower : 0));
    messages().MsgAddValue(request, static_cast<valueT>(variable != nullptr ? variable->upper : 0));
    EnvmonServerReply(transaction, request);
}

void EnvmonServerLimitsTextSetHandle(svrHandleT transaction, svrHandleT request)
{
    valueT id = 0;
    envmonTextT lowerText;
    envmonTextT upperText;
    const bool wellFormed = messages().MsgRemoveValue(request, &id) == SVR_STATUS_SUCCESS &&
                            textTake(request, &lowerText) && textTake(request, &upperText);
    messages().MsgClear(request);
    envmonVariableT *variable = EnvmonVariableFind(static_cast<uint32_t>(id));
    const limitsOutcomeT outcome =
        wellFormed ? limitsWrite(variable, lowerText, upperText) : rangeOnly(variable);
    messages().MsgAddBoolean(request, outcome.written);
    messages().MsgAddString(request, outcome.rangeRead ? outcome.minimum.data() : "");
    messages().MsgAddString(request, outcome.rangeRead ? outcome.maximum.data() : "");
    messages().MsgAddString(request, variable != nullptr ? variable->lowerText.data() : "");
    messages().MsgAddString(request, variable != nullptr ? variable->upperText.data() : "");
    EnvmonServerReply(transaction, request);
}
