// The DVMRP commands' parameter record with its reset and store callbacks.
#include "dvmrpcmd.h"

#include <cstring>

#include "dvmrp.h"
#include "utlmsg.h"

namespace {

constexpr uint32_t MSG_TWICE_f = 0;

dvmrpCmdParamsT own_f{};

// The first word of a value, 0 for a shorter one.
uint32_t valueWord_f(const void *value, uint32_t size)
{
    uint32_t word = 0;
    if (value != nullptr && size >= sizeof word)
        std::memcpy(&word, value, sizeof word);
    return word;
}

}  // namespace

dvmrpCmdParamsT *dvmrpCmdParams(cmdContextT *context) { return cmdValuesOf(context, &own_f); }

int32_t dvmrpCmdParamsReset(cmdContextT *context, const utlCmdRecordT *)
{
    dvmrpCmdParamsT *params = dvmrpCmdParams(context);
    *params = dvmrpCmdParamsT{};
    params->metric = DVMRP_METRIC_DEFAULT;
    params->threshold = DVMRP_THRESHOLD_DEFAULT;
    return 1;
}

int32_t dvmrpCmdParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                           uint32_t size, uint32_t)
{
    dvmrpCmdParamsT *params = dvmrpCmdParams(context);
    const uint32_t i = param->id;
    if (i >= DVMRP_CMD_PARAMS)
        return 0;  // no descriptor of the DVMRP tables has such a number
    if (params->given[i] != 0) {
        utlMsgPrint(static_cast<utlPrintHandleT>(context->handle),
                    utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, context->module, MSG_TWICE_f),
                    utlCmdKeywordText(param->keyword));
        return 0;
    }
    params->given[i] = 1;
    if (present != 0)
        params->valueGiven[i] = 1;
    switch (i) {
    case DVMRP_P_INTERFACE:
        if (present != 0 && value != nullptr)
            std::memcpy(params->interface, value, size < sizeof params->interface ? size : sizeof params->interface);
        break;
    case DVMRP_P_DLC:
        if (present != 0)
            params->dlci = valueWord_f(value, size);
        break;
    case DVMRP_P_SPARE:
        if (present != 0)
            params->spare = valueWord_f(value, size);
        break;
    case DVMRP_P_METRIC:
        if (present != 0)
            params->metric = valueWord_f(value, size);
        break;
    case DVMRP_P_DEBUG:
        // The value comes from the DEBUG keyword table, flagged or not.
        params->debugFlags = valueWord_f(value, size);
        break;
    default:
        break;
    }
    return 1;
}
