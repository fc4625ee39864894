// CREATE QOS TRAFFICCLASS and SET QOS TRAFFICCLASS: every value of the
// line checked (a SET against each class's stored limits too), then one
// parameter record applied to each listed class in list order.
#include <array>

#include "qoscmdobjint.h"
#include "qosdata.h"
#include "qosmsg.h"
#include "utlmsg.h"

namespace {

// What SET needs at least one of. IGNOREBWCLASS3 counts although the
// message operators know does not name it.
constexpr std::array<uint32_t, 16> setGiven_f = {
    QOS_P_DESCRIPTION,  QOS_P_MARKVALUE,      QOS_P_MAXBANDWIDTH, QOS_P_MINBANDWIDTH, QOS_P_ACTION,
    QOS_P_PREMARKING,   QOS_P_REMARKING,      QOS_P_DROPBWCLASS3, QOS_P_IGNOREBWCLASS3, QOS_P_MAXBURSTSIZE,
    QOS_P_MINBURSTSIZE, QOS_P_STORMACTION,    QOS_P_STORMRATE,    QOS_P_STORMSTATUS,  QOS_P_STORMTIMEOUT,
    QOS_P_STORMWINDOW,
};
constexpr const char *setNeeds_f =
    "at least one of DESCRIPTION, MARKVALUE, MAXBANDWIDTH, ACTION, MINBANDWIDTH, PREMARKING, DROPBWCLASS3, "
    "DIGNOREBWCLASS, MAXBURSTSIZE, MINBURSTSIZE, REMARKING, STORMACTION, STORMRATE, STORMSTATUS, STORMTIMEOUT, "
    "or STORMWINDOW";
constexpr const char *storedLimits_f = " for at least one specified TrafficClass";

// The parameter record of the line; every: CREATE's defaults for the
// parameters not entered. False after message 257.
bool paramsBuild_f(const cmdContextT *context, qosCmdParamsT *block, bool every, qosTrafficClassParamsT *params)
{
    qosTrafficClassParamsClear(params);
    qosCmdObjDescriptionCopy(params->description, *block, every);
    params->minBandwidth = qosCmdObjField(*block, every, QOS_P_MINBANDWIDTH, block->minBandwidth);
    params->maxBandwidth = qosCmdObjField(*block, every, QOS_P_MAXBANDWIDTH, block->maxBandwidth);
    params->markValue = qosCmdObjField(*block, every, QOS_P_MARKVALUE, block->markValue);
    params->dropBwClass3 = qosCmdObjField(*block, every, QOS_P_DROPBWCLASS3, block->dropBwClass3);
    params->ignoreBwClass3 = qosCmdObjField(*block, every, QOS_P_IGNOREBWCLASS3, block->ignoreBwClass3);
    params->maxBurstSize = qosCmdObjField(*block, every, QOS_P_MAXBURSTSIZE, block->maxBurstSize);
    params->minBurstSize = qosCmdObjField(*block, every, QOS_P_MINBURSTSIZE, block->minBurstSize);
    params->premarking = qosCmdObjField(*block, every, QOS_P_PREMARKING, block->premarking);
    params->remarking = qosCmdObjField(*block, every, QOS_P_REMARKING, block->remarking);
    if (qosCmdActionCopy(&params->action, block, QOS_CMD_KIND_TRAFFIC_CLASS) < 0 ||
        qosCmdStormCopy(&params->storm, block) < 0) {
        qosCmdMsg(context, UTL_MSG_SEVERITY_ERROR, QOS_CMD_MSG_FAILED);
        return false;
    }
    qosTrace(QOS_DEBUG_COMMAND, "\r\nQOS   CMD:maxBandwidth = %u", params->maxBandwidth);
    qosTrace(QOS_DEBUG_COMMAND, "\r\nQOS   CMD:minBandwidth = %u", params->minBandwidth);
    qosTrace(QOS_DEBUG_COMMAND, "\r\nQOS   CMD:markValue = %u", params->markValue);
    return true;
}

// A listed class SET may change: in range, existing, and its mark value
// consistent with the premarking the line leaves it.
bool setTargetChecked_f(const cmdContextT *context, const qosCmdParamsT &block, uint32_t number)
{
    qosTrace(QOS_DEBUG_COMMAND, "\r\nQOS   CMD:trafficclass = %u", number);
    if (!qosCmdObjNumberKnown(context, number, "TRAFFICCLASS", QOS_TRAFFIC_CLASS_MAX, qosTrafficClassExists))
        return false;
    const qosTrafficClassT *trafficClass = qosTrafficClassFind(qosKey(number));
    return trafficClass != nullptr && qosCmdObjPremarkSetCheck(context, block, trafficClass->p.markValue,
                                                               trafficClass->p.premarking, "PREMARKING");
}

// A new minimum or maximum of the line must fit each listed class's other
// stored limit.
bool storedLimitsKept_f(const cmdContextT *context, const qosCmdParamsT &block, const qosCmdListT &list)
{
    const bool newMin = qosCmdSeen(block, QOS_P_MINBANDWIDTH) && qosCmdObjLimited(block.minBandwidth);
    const bool newMax = qosCmdSeen(block, QOS_P_MAXBANDWIDTH) && qosCmdObjLimited(block.maxBandwidth);
    if (!newMin && !newMax)
        return true;
    uint32_t cursor = 0;
    uint32_t number = 0;
    while (qosCmdListNext(list, &cursor, &number) != 0) {
        const qosTrafficClassT *trafficClass = qosTrafficClassFind(qosKey(number));
        qosTrafficClassParamsT stored;
        if (trafficClass == nullptr || qosTrafficClassParamsGet(trafficClass, &stored) == 0)
            return false;
        const bool minAboveMax = newMin && qosCmdObjLimited(stored.maxBandwidth) &&
                                 block.minBandwidth > stored.maxBandwidth;
        const bool maxBelowMin = newMax && qosCmdObjLimited(stored.minBandwidth) &&
                                 block.maxBandwidth < stored.minBandwidth;
        if (minAboveMax || maxBelowMin) {
            qosCmdMsg(context, UTL_MSG_SEVERITY_ERROR, QOS_CMD_MSG_MIN_ABOVE_MAX, storedLimits_f);
            return false;
        }
    }
    return true;
}

// Ingress filtering of the ports of each listed class's policy follows the
// new storm action; every class is tried.
bool ingressFilterFollowed_f(const qosCmdListT &list)
{
    bool followed = true;
    uint32_t cursor = 0;
    uint32_t number = 0;
    while (qosCmdListNext(list, &cursor, &number) != 0) {
        uint32_t policy = 0;
        if (qosTrafficClassFind(qosKey(number)) == nullptr)
            followed = false;
        else if (qosTrafficClassPolicyGet(number, &policy) != 0 && !qosCmdObjIngressFilterFollow(policy))
            followed = false;
    }
    return followed;
}

}  // namespace

int32_t qosCmdTrafficClassCreate(cmdContextT *context, const utlCmdRecordT *)
{
    qosCmdParamsT *block = qosCmdParams(context);
    if (block == nullptr)
        return 0;
    const qosCmdListT &list = qosCmdObjList(*block, QOS_P_TRAFFICCLASS);
    if (!qosCmdObjNumbersFree(context, list, "TRAFFICCLASS", "trafficclass", QOS_TRAFFIC_CLASS_MAX, qosTrafficClassExists))
        return qosCmdObjFailed(block);
    if (block->minBandwidth != QOS_NONE && block->maxBandwidth != QOS_NONE &&
        block->minBandwidth > block->maxBandwidth) {
        qosCmdMsg(context, UTL_MSG_SEVERITY_ERROR, QOS_CMD_MSG_MIN_ABOVE_MAX, "");
        return qosCmdObjFailed(block);
    }
    if (!qosCmdObjPremarkCreateCheck(context, *block) || qosCmdActionCheck(block, context->handle) < 0 ||
        qosCmdStormCheck(block, QOS_CMD_CREATE) < 0)
        return qosCmdObjFailed(block);
    qosTrafficClassParamsT params;
    if (!paramsBuild_f(context, block, true, &params) ||
        !qosCmdObjApplyEach(context, list, &params, qosTrafficClassCreate))
        return qosCmdObjFailed(block);
    return qosCmdObjDone(context, block);
}

int32_t qosCmdTrafficClassSet(cmdContextT *context, const utlCmdRecordT *)
{
    qosCmdParamsT *block = qosCmdParams(context);
    if (block == nullptr)
        return 0;
    const qosCmdListT &list = qosCmdObjList(*block, QOS_P_TRAFFICCLASS);
    if (!qosCmdObjSomethingGiven(context, *block, setGiven_f, setNeeds_f) ||
        !qosCmdObjEachChecked(context, *block, list, setTargetChecked_f))
        return qosCmdObjFailed(block);
    if (block->maxBandwidth != QOS_NONE && block->minBandwidth != QOS_NONE &&
        block->maxBandwidth < block->minBandwidth) {
        qosCmdMsg(context, UTL_MSG_SEVERITY_ERROR, QOS_CMD_MSG_MIN_TOO_HIGH, "MINBANDWIDTH", block->maxBandwidth);
        return qosCmdObjFailed(block);
    }
    if (qosCmdActionCheck(block, context->handle) < 0 || qosCmdStormCheck(block, QOS_CMD_SET) < 0 ||
        !storedLimitsKept_f(context, *block, list))
        return qosCmdObjFailed(block);
    qosTrafficClassParamsT params;
    if (!paramsBuild_f(context, block, false, &params) ||
        !qosCmdObjApplyEach(context, list, &params, qosTrafficClassSet))
        return qosCmdObjFailed(block);
    if (qosCmdSeen(*block, QOS_P_STORMACTION) && !ingressFilterFollowed_f(list)) {
        qosCmdMsg(context, UTL_MSG_SEVERITY_ERROR, QOS_CMD_MSG_FAILED);
        return qosCmdObjFailed(block);
    }
    return qosCmdObjDone(context, block);
}
