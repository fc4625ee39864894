// CREATE QOS POLICY and SET QOS POLICY: every value of the line checked,
// then one parameter record applied to each listed policy in list order.
#include <array>

#include "qoscmdobjint.h"
#include "qosdata.h"
#include "qosmsg.h"
#include "utlmsg.h"

namespace {

// What SET needs at least one of (VLAN and PORT alone do not count).
constexpr std::array<uint32_t, 16> setGiven_f = {
    QOS_P_DESCRIPTION,  QOS_P_MARKVALUE,    QOS_P_MINBANDWIDTH, QOS_P_MAXBANDWIDTH, QOS_P_PREMARKING,
    QOS_P_DROPBWCLASS3, QOS_P_IGNOREBWCLASS3, QOS_P_MAXBURSTSIZE, QOS_P_MINBURSTSIZE, QOS_P_REMARKING,
    QOS_P_ACTION,       QOS_P_STORMACTION,  QOS_P_STORMRATE,    QOS_P_STORMSTATUS,  QOS_P_STORMTIMEOUT,
    QOS_P_STORMWINDOW,
};
constexpr const char *setNeeds_f =
    "at least one of DESCRIPTION, MARKVALUE, DTCMINBANDWIDTH, DTCMAXBANDWIDTH, DTCPREMARKING, DTCDROPBWCLASS3, "
    "DTCIGNOREBWCLASS, DTCMAXBURSTSIZE, DTCMINBURSTSIZE, DTCREMARKING, DTCACTION, DTCSTORMACTION, DTCSTORMRATE, "
    "DTCSTORMSTATUS, DTCSTORMTIMEOUT, or DTCSTORMWINDOW";

// The default traffic class's minimum may not exceed its maximum.
bool bandwidthOrdered_f(const cmdContextT *context, const qosCmdParamsT &block)
{
    if (block.maxBandwidth != QOS_NONE && block.minBandwidth != QOS_NONE && block.maxBandwidth < block.minBandwidth) {
        qosCmdMsg(context, UTL_MSG_SEVERITY_ERROR, QOS_CMD_MSG_MIN_TOO_HIGH, "MINBANDWIDTH", block.maxBandwidth);
        return false;
    }
    return true;
}

// The parameter record of the line; every: CREATE's defaults for the
// parameters not entered. False after message 257.
bool paramsBuild_f(const cmdContextT *context, qosCmdParamsT *block, bool every, qosPolicyParamsT *params)
{
    qosPolicyParamsClear(params);
    qosCmdObjDescriptionCopy(params->description, *block, every);
    params->markValue = qosCmdObjField(*block, every, QOS_P_MARKVALUE, block->markValue);
    params->dtcDropBwClass3 = qosCmdObjField(*block, every, QOS_P_DROPBWCLASS3, block->dropBwClass3);
    params->dtcIgnoreBwClass = qosCmdObjField(*block, every, QOS_P_IGNOREBWCLASS3, block->ignoreBwClass3);
    params->dtcMaxBandwidth = qosCmdObjField(*block, every, QOS_P_MAXBANDWIDTH, block->maxBandwidth);
    params->dtcMinBandwidth = qosCmdObjField(*block, every, QOS_P_MINBANDWIDTH, block->minBandwidth);
    params->dtcMaxBurstSize = qosCmdObjField(*block, every, QOS_P_MAXBURSTSIZE, block->maxBurstSize);
    params->dtcMinBurstSize = qosCmdObjField(*block, every, QOS_P_MINBURSTSIZE, block->minBurstSize);
    params->dtcPremarking = qosCmdObjField(*block, every, QOS_P_PREMARKING, block->premarking);
    params->dtcRemarking = qosCmdObjField(*block, every, QOS_P_REMARKING, block->remarking);
    if (qosCmdActionCopy(&params->dtcAction, block, QOS_CMD_KIND_POLICY) < 0 ||
        qosCmdStormCopy(&params->dtcStorm, block) < 0) {
        qosCmdMsg(context, UTL_MSG_SEVERITY_ERROR, QOS_CMD_MSG_FAILED);
        return false;
    }
    qosTrace(QOS_DEBUG_COMMAND, "\r\nQOS   CMD:DTCMaxBandwidth = %u", params->dtcMaxBandwidth);
    qosTrace(QOS_DEBUG_COMMAND, "\r\nQOS   CMD:DTCMinBandwidth = %u", params->dtcMinBandwidth);
    qosTrace(QOS_DEBUG_COMMAND, "\r\nQOS   CMD:markValue = %u", params->markValue);
    return true;
}

// A listed policy SET may change: in range, existing, and its mark value
// consistent with the premarking the line leaves it.
bool setTargetChecked_f(const cmdContextT *context, const qosCmdParamsT &block, uint32_t number)
{
    qosTrace(QOS_DEBUG_COMMAND, "\r\nQOS   CMD:policy = %u", number);
    if (!qosCmdObjNumberKnown(context, number, "POLICY", QOS_POLICY_MAX, qosPolicyExists))
        return false;
    const qosPolicyT *policy = qosPolicyFind(qosKey(number));
    return policy != nullptr &&
           qosCmdObjPremarkSetCheck(context, block, policy->p.markValue, policy->p.dtcPremarking, "DTCPREMARKING");
}

int32_t create_f(uint32_t ctx, const qosPolicyParamsT *params)
{
    qosTrace(QOS_DEBUG_COMMAND, "\r\nQOS   CMD:Calling create policy");
    return qosPolicyCreate(ctx, params);
}

}  // namespace

int32_t qosCmdPolicyCreate(cmdContextT *context, const utlCmdRecordT *)
{
    qosCmdParamsT *block = qosCmdParams(context);
    if (block == nullptr)
        return 0;
    const qosCmdListT &list = qosCmdObjList(*block, QOS_P_POLICY);
    if (!qosCmdObjNumbersFree(context, list, "POLICY", "policy", QOS_POLICY_MAX, qosPolicyExists) ||
        !qosCmdObjPremarkCreateCheck(context, *block) || !bandwidthOrdered_f(context, *block) ||
        qosCmdActionCheck(block, context->handle) < 0 || qosCmdStormCheck(block, QOS_CMD_CREATE) < 0)
        return qosCmdObjFailed(block);
    qosPolicyParamsT params;
    if (!paramsBuild_f(context, block, true, &params) || !qosCmdObjApplyEach(context, list, &params, create_f))
        return qosCmdObjFailed(block);
    return qosCmdObjDone(context, block);
}

int32_t qosCmdPolicySet(cmdContextT *context, const utlCmdRecordT *)
{
    qosCmdParamsT *block = qosCmdParams(context);
    if (block == nullptr)
        return 0;
    const qosCmdListT &list = qosCmdObjList(*block, QOS_P_POLICY);
    if (!qosCmdObjSomethingGiven(context, *block, setGiven_f, setNeeds_f) || !bandwidthOrdered_f(context, *block) ||
        !qosCmdObjEachChecked(context, *block, list, setTargetChecked_f) ||
        qosCmdActionCheck(block, context->handle) < 0 || qosCmdStormCheck(block, QOS_CMD_SET) < 0)
        return qosCmdObjFailed(block);
    qosPolicyParamsT params;
    if (!paramsBuild_f(context, block, false, &params) || !qosCmdObjApplyEach(context, list, &params, qosPolicySet))
        return qosCmdObjFailed(block);
    return qosCmdObjDone(context, block);
}
