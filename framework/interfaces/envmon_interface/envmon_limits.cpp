// The environment-monitor client's limit requests (primitives 2 and 4): new
// limits for a sensor monitor, as words or as texts. The whole reply is
// read before any output is written; a reply read whole fills the outputs
// even when the service refused the limits, so that the caller can show the
// sensor's range and the limits that still hold.
#include <cstring>

#include "envmon_interface_int.h"

namespace {

constexpr char txMsgCreate_f[] = "envmonSvrIfaceApiPt->MsgCreate( &txMsgHandle )";

using valueTextT = std::array<char, ENVMON_VALUE_TEXT_SIZE>;

const svrMsgBlockV1T &messages() { return envmonSvrIfaceApiPt->messages; }

bool valueTake(svrHandleT reply, int32_t *value)
{
    valueT word = 0;
    if (messages().MsgRemoveValue(reply, &word) != SVR_STATUS_SUCCESS)
        return false;
    *value = static_cast<int32_t>(word);
    return true;
}

bool textTake(svrHandleT reply, valueTextT *text)
{
    text->fill(0);
    return messages().MsgRemoveStringBounded(reply, text->data(), text->size()) ==
           SVR_STATUS_SUCCESS;
}

// Adds a record's text, ended within its field whatever the caller put.
void textAdd(svrHandleT request, const valueTextT &text)
{
    char bounded[ENVMON_VALUE_TEXT_SIZE + 1] = {};
    std::memcpy(bounded, text.data(), text.size());
    messages().MsgAddString(request, bounded);
}

bool okTake(svrHandleT reply, BOOL *ok)
{
    *ok = FALSE;
    return messages().MsgRemoveBoolean(reply, ok) == SVR_STATUS_SUCCESS;
}

}  // namespace

BOOL EnvmonIfaceMonitorLimitsSet(envmonMonitorT *record, int32_t *first, int32_t *second)
{
    if (envmonSvrIfaceApiPt == nullptr || record == nullptr)
        return FALSE;
    const svrHandleT request = EnvmonMessageCreate(txMsgCreate_f);
    messages().MsgAddValue(request, record->id);
    messages().MsgAddValue(request, static_cast<valueT>(record->lower));
    messages().MsgAddValue(request, static_cast<valueT>(record->upper));
    const svrHandleT reply = EnvmonExchange(ENVMON_PRIM_MONITOR_LIMITS_SET, request);
    if (reply == 0)
        return FALSE;
    BOOL ok = FALSE;
    int32_t references[2] = {};
    int32_t lower = 0;
    int32_t upper = 0;
    const bool whole = okTake(reply, &ok) && valueTake(reply, &references[0]) &&
                       valueTake(reply, &references[1]) && valueTake(reply, &lower) &&
                       valueTake(reply, &upper);
    messages().MsgClose(reply);
    if (!whole)
        return FALSE;
    if (first != nullptr)
        *first = references[0];
    if (second != nullptr)
        *second = references[1];
    record->lower = lower;
    record->upper = upper;
    return ok != FALSE ? TRUE : FALSE;
}

BOOL EnvmonIfaceMonitorLimitsTextSet(envmonMonitorT *record, valueTextT *first,
                                     valueTextT *second)
{
    if (envmonSvrIfaceApiPt == nullptr || record == nullptr)
        return FALSE;
    const svrHandleT request = EnvmonMessageCreate(txMsgCreate_f);
    messages().MsgAddValue(request, record->id);
    textAdd(request, record->lowerText);
    textAdd(request, record->upperText);
    const svrHandleT reply = EnvmonExchange(ENVMON_PRIM_MONITOR_LIMITS_TEXT_SET, request);
    if (reply == 0)
        return FALSE;
    BOOL ok = FALSE;
    valueTextT references[2];
    valueTextT lower;
    valueTextT upper;
    const bool whole = okTake(reply, &ok) && textTake(reply, &references[0]) &&
                       textTake(reply, &references[1]) && textTake(reply, &lower) &&
                       textTake(reply, &upper);
    messages().MsgClose(reply);
    if (!whole)
        return FALSE;
    if (first != nullptr)
        *first = references[0];
    if (second != nullptr)
        *second = references[1];
    record->lowerText = lower;
    record->upperText = upper;
    return ok != FALSE ? TRUE : FALSE;
}
