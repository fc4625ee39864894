// Primitives 0, 1 and 3: the variable list, a variable's state and value,
// and a variable's value as text. Variables with a reading (classes 3 to
// 5) are read from their chips and checked against their limits; a read
// that fails answers FALSE. The bays' variables answer their normal flag
// without a reading.
#include "envmon_driver.h"
#include "envmon_server_int.h"

namespace {

const svrMsgBlockV1T &messages() { return envmonSvrApiPt_g->messages; }

BOOL booleanOf(bool value) { return value ? TRUE : FALSE; }

// The variable's reading as text and its limit check: FALSE when the chip
// could not be read.
BOOL readingTake(const envmonVariableT *variable, envmonTextT *text, BOOL *within)
{
    const envmonInstanceT *instance = variable->instance;
    text->fill(0);
    if (EnvmonValueRead(instance->kind, instance->device, variable->channel,
                        variable->pulseFactor, text) != ENVMON_DRIVER_OK)
        return FALSE;
    text->back() = '\0';
    *within = EnvmonLimitCheck(variable->upperText.data(), variable->lowerText.data(),
                               text->data(), variable->type);
    return TRUE;
}

void readingAdd(svrHandleT message, const envmonReadingT &reading)
{
    uint8_t image[ENVMON_READING_RECORD_SIZE];
    EnvmonReadingEncode(&reading, image);
    messages().MsgAddStructure(message, image, sizeof(image));
}

// The answer of primitive 1 for a known variable: FALSE when it could not
// be read or its text, asked for, does not convert.
BOOL stateAnswer(svrHandleT message, const envmonVariableT *variable, BOOL readingAsked)
{
    if (!EnvmonVariableReads(variable)) {
        messages().MsgAddBoolean(message, TRUE);
        messages().MsgAddBoolean(message, booleanOf(variable->normal != 0));
        if (readingAsked)
            readingAdd(message, envmonReadingT{});
        return TRUE;
    }
    envmonTextT text;
    BOOL within = FALSE;
    int32_t value = 0;
    if (!readingTake(variable, &text, &within) ||
        (readingAsked && !EnvmonValueTextParse(text.data(), variable->decimals, &value)))
        return FALSE;
    messages().MsgAddBoolean(message, TRUE);
    messages().MsgAddBoolean(message, within);
    if (readingAsked)
        readingAdd(message, envmonReadingT{1, variable->decimals, value});
    return TRUE;
}

BOOL textAnswer(svrHandleT message, const envmonVariableT *variable)
{
    if (!EnvmonVariableReads(variable)) {
        messages().MsgAddBoolean(message, TRUE);
        messages().MsgAddBoolean(message, booleanOf(variable->normal != 0));
        messages().MsgAddString(message, "");
        return TRUE;
    }
    envmonTextT text;
    BOOL within = FALSE;
    if (!readingTake(variable, &text, &within))
        return FALSE;
    messages().MsgAddBoolean(message, TRUE);
    messages().MsgAddBoolean(message, within);
    messages().MsgAddString(message, text.data());
    return TRUE;
}

}  // namespace

void EnvmonServerListGetHandle(svrHandleT transaction, svrHandleT request)
{
    messages().MsgClear(request);
    EnvmonInstancesEach([request](envmonInstanceT *instance) {
        EnvmonVariablesEach(instance, [request](envmonVariableT *variable) {
            const envmonMonitorT record = EnvmonVariableRecord(variable);
            uint8_t image[ENVMON_MONITOR_RECORD_SIZE];
            EnvmonMonitorEncode(&record, image);
            messages().MsgAddStructure(request, image, sizeof(image));
        });
    });
    EnvmonServerReply(transaction, request);
}

void EnvmonServerReadingGetHandle(svrHandleT transaction, svrHandleT request)
{
    valueT id = 0;
    BOOL readingAsked = FALSE;
    const bool wellFormed =
        messages().MsgRemoveValue(request, &id) == SVR_STATUS_SUCCESS &&
        messages().MsgRemoveBoolean(request, &readingAsked) == SVR_STATUS_SUCCESS;
    messages().MsgClear(request);
    const envmonVariableT *variable =
        wellFormed ? EnvmonVariableFind(static_cast<uint32_t>(id)) : nullptr;
    if (variable == nullptr || !stateAnswer(request, variable, readingAsked)) {
        messages().MsgClear(request);
        messages().MsgAddBoolean(request, FALSE);
    }
    EnvmonServerReply(transaction, request);
}

void EnvmonServerStatusGetHandle(svrHandleT transaction, svrHandleT request)
{
    valueT id = 0;
    const bool wellFormed = messages().MsgRemoveValue(request, &id) == SVR_STATUS_SUCCESS;
    messages().MsgClear(request);
    const envmonVariableT *variable =
        wellFormed ? EnvmonVariableFind(static_cast<uint32_t>(id)) : nullptr;
    if (variable == nullptr || !textAnswer(request, variable)) {
        messages().MsgClear(request);
        messages().MsgAddBoolean(request, FALSE);
    }
    EnvmonServerReply(transaction, request);
}
