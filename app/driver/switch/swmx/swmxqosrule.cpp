// The action of a QoS policy rule from the stored premarking, mark value
// and action of its levels, and the ingress-port check of its classifier.
#include "swmxqosrule.h"

#include "swi.h"
#include "utlmsg.h"

namespace {

constexpr uint32_t PREMARKING_USEMARKVALUE = 0;
constexpr uint32_t PREMARKING_USEDSCP = 1;
constexpr uint32_t REMARK_NONE = 0;
constexpr uint32_t REMARK_MARK_VALUE = 2;
constexpr uint32_t REMARK_KEEP_DSCP = 3;
constexpr uint32_t NOT_SET = 0xFFFFFFFF;
constexpr uint32_t MSG_CLASSIFIER_REASON = 326;
constexpr char INGRESS_PORT_REASON[] = "Specified Classifier Ingress Port must match Policy Port";

}  // namespace

uint32_t swmxQosRemarkMode(uint32_t premarking)
{
    switch (premarking) {
    case PREMARKING_USEMARKVALUE:
        return REMARK_MARK_VALUE;
    case PREMARKING_USEDSCP:
        return REMARK_KEEP_DSCP;
    default:
        return REMARK_NONE;
    }
}

void swmxQosRuleActionFill(swmxPclActionT *action, uint32_t premarking, uint32_t markValue, uint32_t trafficCondId)
{
    action->cmds.mainCmd = SWMX_PCL_CMD_CONDITION;
    action->cmds.copyToAnalyzerPort = 0;
    action->cmds.copyToCpu = 0;
    action->cmds.markCmd = swmxQosRemarkMode(premarking);
    action->redirectCmd = SWMX_PCL_REDIRECT_NONE;
    action->setAuxIndex = 0;
    action->dscp = static_cast<uint8_t>(markValue & 0xFF);
    action->trafficCondId = trafficCondId;
    action->auxIndex = 0;
}

void swmxQosClActionFill(swmxPclActionT *action, const swmxQosTcT *tc, const swmxQosFgT *fg)
{
    const uint32_t premarking = fg->premarking != NOT_SET ? fg->premarking : tc->premarking;
    const uint32_t markValue = fg->markValue != 0 ? fg->markValue : tc->markValue;
    swmxQosRuleActionFill(action, premarking, markValue, tc->trafficCondId);
}

qosActionT swmxQosClActionOf(const swmxQosTcT *tc, const swmxQosFgT *fg)
{
    return (fg->action.flags & QOS_ACTION_NONE) != 0 ? tc->action : fg->action;
}

int32_t swmxQosClIngressPortCheck(const swmxQosCtxT *ctx, const classRuleT *rule)
{
    if (rule->layer1RuleType != CLASS_RULE_L1_PORT_TYPE || (rule->layer1Params & CLASS_L1_IPORT_SET) == 0 ||
        rule->ingressPort == ctx->port)
        return SWMX_QOS_DONE;
    if (ctx->infoPt != nullptr && ctx->infoPt->outHandle != 0)
        utlMsgPrint(static_cast<utlPrintHandleT>(ctx->infoPt->outHandle),
                    utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, SWITCH_MODULE_ID, MSG_CLASSIFIER_REASON), rule->ruleNumber,
                    INGRESS_PORT_REASON);
    return SWMX_QOS_OUT_OF_RANGE;
}
