// ENABLE and DISABLE QOS DEBUG, and PURGE QOS. All QoS debug output goes
// to one handle: the session that gave the last ENABLE takes it over, with
// the options set earlier from elsewhere. DISABLE clears options and leaves
// the handle. PURGE QOS returns the module to its start-up state.
#include <cstring>

#include "qoscmdint.h"
#include "qoscmdobjint.h"
#include "qosmsg.h"
#include "utlmsg.h"

namespace {

using namespace utlCmdRow;

constexpr utlKeywordT END_K{nullptr, 0, 0, 0};
constexpr utlKeywordT optionValues[] = {{"\003TRACE", EXACT, 0, QOS_DEBUG_TRACE},
                                        {"\003DETAIL", EXACT, 0, QOS_DEBUG_DETAIL},
                                        {"\003COMMAND", EXACT, 0, QOS_DEBUG_COMMAND},
                                        {"\003ALL", EXACT, 0, QOS_DEBUG_TRACE | QOS_DEBUG_DETAIL | QOS_DEBUG_COMMAND},
                                        END_K};

constexpr utlCmdParamT params_f[] = {
    {"\003DEBUG", EXACT, 0, T_KEYWORD_LIST, QOS_P_DEBUG, REQUIRED, optionValues, 0, 0,
     "TRACE, DETAIL, COMMAND or ALL, separated by commas", nullptr},
    {nullptr, 0, 0, 0, 0, 0, {}, 0, 0, nullptr, nullptr},
};

}  // namespace

const utlCmdRecordT qosCmdDebugEnableRecord_g{"ENABLE QOS DEBUG",  params_f,           qosCmdParamsInit,
                                              qosCmdDebugParamStore, qosCmdDebugEnable, qosCmdListsEnd};
const utlCmdRecordT qosCmdDebugDisableRecord_g{"DISABLE QOS DEBUG", params_f,            qosCmdParamsInit,
                                               qosCmdDebugParamStore, qosCmdDebugDisable, qosCmdListsEnd};

int32_t qosCmdDebugParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                              uint32_t size, uint32_t)
{
    if (!qosCmdStoreOnce(context, param))
        return 0;
    if (param->id == QOS_P_DEBUG && present != 0 && value != nullptr && size > 0) {
        uint32_t options = 0;
        std::memcpy(&options, value, sizeof options);
        qosCmdParams(context)->debugOptions |= options;
    }
    return qosCmdStoreMarked(context, param, present);
}

int32_t qosCmdDebugEnable(cmdContextT *context, const utlCmdRecordT *)
{
    qosCmdParamsT *block = qosCmdParams(context);
    if (block == nullptr)
        return 0;
    qosDebugOutput_g = context->handle;
    qosDebugFlags_g |= block->debugOptions;
    qosTrace(QOS_DEBUG_COMMAND, "\r\nQOS   CMD:Enable debug: %u", block->debugOptions);
    return qosCmdObjDone(context, block);
}

void qosDebugOutputClose(uint32_t handle)
{
    if (qosDebugOutput_g != handle)
        return;
    qosDebugFlags_g = 0;
    qosDebugOutput_g = 0;
}

int32_t qosCmdDebugDisable(cmdContextT *context, const utlCmdRecordT *)
{
    qosCmdParamsT *block = qosCmdParams(context);
    if (block == nullptr)
        return 0;
    qosDebugFlags_g &= ~block->debugOptions;
    qosTrace(QOS_DEBUG_COMMAND, "\r\nQOS   CMD:Disable debug: %u", block->debugOptions);
    return qosCmdObjDone(context, block);
}

int32_t qosCmdPurge(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    const int32_t result = qosPurge(context->handle);
    if (result == QOS_HW_FULL)
        return 0;
    if (result < 0) {
        qosCmdMsg(context, UTL_MSG_SEVERITY_ERROR, QOS_CMD_MSG_FAILED);
        return 0;
    }
    qosCmdCommonMsg(context, UTL_MSG_SEVERITY_INFO, QOS_CMD_MSG_SUCCESS);
    return 1;
}
