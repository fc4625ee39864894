// The DVMRP commands' parameter record with its reset and store callbacks,
// and the ADD DVMRP record.
#include "dvmrpcmd.h"

#include <cstring>

#include "dvmrp.h"
#include "utlmsg.h"

namespace {

using namespace utlCmdRow;

constexpr uint32_t MSG_TWICE_f = 0;
constexpr uint32_t DLCI_MIN_f = 1;
constexpr uint32_t DLCI_MAX_f = 1024;
constexpr uint32_t METRIC_MIN_f = 1;
constexpr uint32_t METRIC_MAX_f = 32;

dvmrpCmdParamsT own_f{};

// The first word of a value, 0 for a shorter one.
uint32_t valueWord_f(const void *value, uint32_t size)
{
    uint32_t word = 0;
    if (value != nullptr && size >= sizeof word)
        std::memcpy(&word, value, sizeof word);
    return word;
}

constexpr utlCmdParamT END_P{nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr};

// The record's keyword is its first parameter.
constexpr utlCmdParamT addParams_f[] = {
    {"\003DVMRP", EXACT, 0, T_FLAG, DVMRP_P_DVMRP, NO_VALUE, 0, 0, 0, "DVMRP", nullptr},
    {"\003INTERFACE", EXACT, 0, T_INTERFACE, DVMRP_P_INTERFACE, 0, 0, 0, 0, "The IP interface to run DVMRP on",
     nullptr},
    {"\003DLC", EXACT, 0, T_DECIMAL, DVMRP_P_DLC, REQUIRED | RANGE, 0, DLCI_MIN_f, DLCI_MAX_f,
     "The DLCI of a Frame Relay interface", nullptr},
    {"\001METRIC", EXACT, 0, T_DECIMAL, DVMRP_P_METRIC, REQUIRED | RANGE, 0, METRIC_MIN_f, METRIC_MAX_f,
     "The metric of the interface", nullptr},
    END_P,
};

}  // namespace

const utlCmdRecordT dvmrpCmdAddRecord_g{"ADD DVMRP", addParams_f, dvmrpCmdParamsReset, dvmrpCmdParamStore,
                                        dvmrpCmdAdd, nullptr};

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
