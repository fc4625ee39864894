// CREATE QOS FLOWGROUP and SET QOS FLOWGROUP: every value of the line
// checked, then one parameter record applied to each listed flow group in
// list order. Flow groups carry no storm protection.
#include <array>

#include "qoscmdobjint.h"
#include "qosdata.h"
#include "qosmsg.h"
#include "utlmsg.h"

namespace {

constexpr std::array<uint32_t, 4> setGiven_f = {QOS_P_DESCRIPTION, QOS_P_ACTION, QOS_P_PREMARKING, QOS_P_MARKVALUE};
constexpr const char *setNeeds_f = "at least one of DESCRIPTION , ACTION, PREMARKING, or MARKVALUE";

// The parameter record of the line (priority, user-priority remarking and
// RED curve never given here); false after message 257.
bool paramsBuild_f(const cmdContextT *context, const qosCmdParamsT *block, bool every, qosFlowGroupParamsT *params)
{
    qosFlowGroupParamsClear(params);
    qosCmdObjDescriptionCopy(params->description, *block, every);
    params->markValue = qosCmdObjField(*block, every, QOS_P_MARKVALUE, block->markValue);
    params->premarking = qosCmdObjField(*block, every, QOS_P_PREMARKING, block->premarking);
    if (qosCmdActionCopy(&params->action, block, QOS_CMD_KIND_FLOW_GROUP) < 0) {
        qosCmdMsg(context, UTL_MSG_SEVERITY_ERROR, QOS_CMD_MSG_FAILED);
        return false;
    }
    qosTrace(QOS_DEBUG_COMMAND, "\r\nQOS   CMD:markValue = %u", params->markValue);
    qosTrace(QOS_DEBUG_COMMAND, "\r\nQOS   CMD:premarking = %u", params->premarking);
    return true;
}

bool setTargetChecked_f(const cmdContextT *context, const qosCmdParamsT &block, uint32_t number)
{
    qosTrace(QOS_DEBUG_COMMAND, "\r\nQOS   CMD:flowgroup = %u", number);
    if (!qosCmdObjNumberKnown(context, number, "FLOWGROUP", QOS_FLOW_GROUP_MAX, qosFlowGroupExists))
        return false;
    const qosFlowGroupT *flowGroup = qosFlowGroupFind(qosKey(number));
    return flowGroup != nullptr &&
           qosCmdObjPremarkSetCheck(context, block, flowGroup->p.markValue, flowGroup->p.premarking, nullptr);
}

}  // namespace

int32_t qosCmdFlowGroupCreate(cmdContextT *context, const utlCmdRecordT *)
{
    qosCmdParamsT *block = qosCmdParams(context);
    if (block == nullptr)
        return 0;
    const qosCmdListT &list = qosCmdObjList(*block, QOS_P_FLOWGROUP);
    if (!qosCmdObjNumbersFree(context, list, "FLOWGROUP", "flowgroup", QOS_FLOW_GROUP_MAX, qosFlowGroupExists) ||
        !qosCmdObjPremarkCreateCheck(context, *block) || qosCmdActionCheck(block, context->handle) < 0)
        return qosCmdObjFailed(block);
    qosFlowGroupParamsT params;
    if (!paramsBuild_f(context, block, true, &params) || !qosCmdObjApplyEach(context, list, &params, qosFlowGroupCreate))
        return qosCmdObjFailed(block);
    return qosCmdObjDone(context, block);
}

int32_t qosCmdFlowGroupSet(cmdContextT *context, const utlCmdRecordT *)
{
    qosCmdParamsT *block = qosCmdParams(context);
    if (block == nullptr)
        return 0;
    const qosCmdListT &list = qosCmdObjList(*block, QOS_P_FLOWGROUP);
    if (!qosCmdObjSomethingGiven(context, *block, setGiven_f, setNeeds_f) ||
        !qosCmdObjEachChecked(context, *block, list, setTargetChecked_f) ||
        qosCmdActionCheck(block, context->handle) < 0)
        return qosCmdObjFailed(block);
    qosFlowGroupParamsT params;
    if (!paramsBuild_f(context, block, false, &params) || !qosCmdObjApplyEach(context, list, &params, qosFlowGroupSet))
        return qosCmdObjFailed(block);
    return qosCmdObjDone(context, block);
}
