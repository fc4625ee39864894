// The SET requests of the mark values, premarkings and actions at the three
// levels of a policy: the default traffic class, a traffic class and a flow
// group. Each stores the new value and then rewrites the action of every
// rule the value reaches, in place: the default traffic class's rule, or
// the classifier rules of the traffic class's or the flow group's entries.
#include <array>

#include "swmxmain.h"
#include "swmxqosrule.h"

namespace {

constexpr uint32_t NOT_SET = 0xFFFFFFFF;
constexpr uint32_t NOT_GIVEN = 0xFFFFFFFD;
constexpr uint32_t MARK_VALUE_HIGHEST = 63;
constexpr uint32_t ACTION_BITS = 0x78000000;  // bits 27 to 30: an action is selected

enum class levelT { DTC, TC, FG };
enum class fieldT { MARK_VALUE, PREMARKING, ACTION };

struct setT {
    levelT level;
    fieldT field;
};

bool SetOf(uint32_t parameter, setT *set)
{
    switch (parameter) {
    case SWMX_QOS_PID_DTC_MARK_VALUE: *set = {levelT::DTC, fieldT::MARK_VALUE}; return true;
    case SWMX_QOS_PID_DTC_PREMARKING: *set = {levelT::DTC, fieldT::PREMARKING}; return true;
    case SWMX_QOS_PID_DTC_ACTION: *set = {levelT::DTC, fieldT::ACTION}; return true;
    case SWMX_QOS_PID_TC_MARK_VALUE: *set = {levelT::TC, fieldT::MARK_VALUE}; return true;
    case SWMX_QOS_PID_TC_PREMARKING: *set = {levelT::TC, fieldT::PREMARKING}; return true;
    case SWMX_QOS_PID_TC_ACTION: *set = {levelT::TC, fieldT::ACTION}; return true;
    case SWMX_QOS_PID_FG_MARK_VALUE: *set = {levelT::FG, fieldT::MARK_VALUE}; return true;
    case SWMX_QOS_PID_FG_PREMARKING: *set = {levelT::FG, fieldT::PREMARKING}; return true;
    case SWMX_QOS_PID_FG_ACTION: *set = {levelT::FG, fieldT::ACTION}; return true;
    default: return false;
    }
}

// The value of one request: a word, or an action triple.
struct valueT {
    uint32_t word;
    qosActionT action;
};

// Reads the value words; a mark value of -1 or -3 is 0 and one above 63
// is refused before anything is stored.
int32_t ValueRead(const swmxQosInfoT *infoPt, fieldT field, valueT *value)
{
    if (infoPt->value == 0)
        return SWMX_QOS_BAD_ARGUMENT;
    const auto *words = reinterpret_cast<const uint32_t *>(infoPt->value);
    if (field == fieldT::ACTION) {
        value->action = qosActionT{words[0], words[1], words[2]};
        return SWMX_QOS_DONE;
    }
    value->word = words[0];
    if (field != fieldT::MARK_VALUE)
        return SWMX_QOS_DONE;
    if (value->word == NOT_SET || value->word == NOT_GIVEN)
        value->word = 0;
    if (value->word > MARK_VALUE_HIGHEST) {
        swmxQosTrace("swmxQosUpdate: MARKVALUE value is out of range (%u)\r\n", value->word);
        return SWMX_QOS_OUT_OF_RANGE;
    }
    return SWMX_QOS_DONE;
}

void Store(fieldT field, const valueT &value, uint32_t *markValue, uint32_t *premarking, qosActionT *action)
{
    switch (field) {
    case fieldT::MARK_VALUE: *markValue = value.word; break;
    case fieldT::PREMARKING: *premarking = value.word; break;
    case fieldT::ACTION: *action = value.action; break;
    }
}

// One rule as the rewrite writes it on each device that holds a copy: its
// action before the QoS action is applied, that action, whether it is
// applied when it selects nothing, the line that reports its failure, and
// the conditioner of its class on each device.
struct ruleT {
    uint32_t userIndex;
    const std::array<uint8_t, SWMX_QOS_INSTANCES> *installed;
    swmxPclActionT action;
    qosActionT qosAction;
    bool configureAlways;
    const char *configureFailed;
    const swmxQosCondIdsT *conditioners;
};

constexpr char DTC_CONFIGURE_FAILED[] = "swmxQosUpdate: (%u)\r\n    swmxQosActionConfigure() failed, code -%u";
constexpr char CL_CONFIGURE_FAILED[] = "swmxQosUpdate: (%u)\r\n  swmxQosActionConfigure() failed, code -%u";

int32_t RuleWriteOn(swmxQosCtxT *ctx, swmxDynT *device, uint32_t instance, const ruleT &rule)
{
    ctx->pclInfo.action = rule.action;
    ctx->pclInfo.action.trafficCondId = swmxQosCondIdOn(*rule.conditioners, instance);
    if (rule.configureAlways || (rule.qosAction.flags & ACTION_BITS) != 0) {
        const int32_t result = swmxQosActionConfigure(device, &ctx->pclInfo, rule.qosAction);
        if (result < 0) {
            swmxQosError(static_cast<uint32_t>(-result), rule.configureFailed, __LINE__,
                         static_cast<uint32_t>(-result));
            return result;
        }
    }
    const int32_t result = swmxPclRuleUpdateAction(device, SWMX_QOS_PCL_USER, rule.userIndex, &ctx->pclInfo.action);
    if (result < 0) {
        swmxQosError(1, "swmxQosUpdate: (%u)\r\n    swmxPclRuleUpdateActions failed, code -%u", __LINE__,
                     static_cast<uint32_t>(-result));
        return result;
    }
    return SWMX_QOS_DONE;
}

// The rule on the request's device, then the copies that the members of a
// trunk or port group on other switch instances hold, so that every member
// port marks and acts alike.
int32_t RuleWrite(swmxQosCtxT *ctx, const ruleT &rule)
{
    if (const int32_t result = RuleWriteOn(ctx, ctx->mxDynPt, ctx->switchInstPt->index, rule); result < 0)
        return result;
    for (uint32_t index = 0; index < SWMX_QOS_INSTANCES && index < SWITCH_INST_MAX; ++index) {
        const switchInstanceT *instance = switchInstTable_g[index];
        if ((*rule.installed)[index] == 0 || instance == nullptr || instance == ctx->switchInstPt)
            continue;
        swmxDynT *device = swmxDynGet(instance);
        if (device == nullptr)
            continue;
        if (const int32_t result = RuleWriteOn(ctx, device, index, rule); result < 0)
            return result;
    }
    return SWMX_QOS_DONE;
}

// The default traffic class's rule from the policy's values; the action
// is applied only when one is selected.
int32_t DtcRuleRewrite(swmxQosCtxT *ctx)
{
    const swmxQosPolicyT *policy = ctx->policy;
    ruleT rule{policy->dtcPclUserIndex, &policy->dtcRuleInstalled, ctx->pclInfo.action, policy->dtcAction, false,
               DTC_CONFIGURE_FAILED, &policy->dtcTrafficCondIdOn};
    swmxQosRuleActionFill(&rule.action, policy->dtcPremarking, policy->dtcMarkValue, policy->dtcTrafficCondId);
    rule.action.outLifIndex = 0;
    swmxQosTrace("swmxQosUpdate: (%u), trafficCondId %u\r\n", __LINE__, policy->dtcTrafficCondId);
    return RuleWrite(ctx, rule);
}

// One classifier entry's rule from its flow group's and traffic class's
// effective values.
int32_t ClRuleRewrite(swmxQosCtxT *ctx, const swmxQosTcT *tc, const swmxQosFgT *fg, const swmxQosClT *cl)
{
    classRuleT classifier{};
    if (classRuleGet(cl->classifier, &classifier) == 0) {
        swmxQosTrace("swmxQosUpdate: CL %u does not exist\r\n", cl->classifier);
        return SWMX_QOS_OUT_OF_RANGE;
    }
    if (const int32_t refused = swmxQosClIngressPortCheck(ctx, &classifier); refused < 0)
        return refused;
    ruleT rule{cl->userIndex, &cl->ruleInstalled, ctx->pclInfo.action, swmxQosClActionOf(tc, fg), true,
               CL_CONFIGURE_FAILED, &tc->trafficCondIdOn};
    swmxQosClActionFill(&rule.action, tc, fg);
    rule.action.outLifIndex = 0;
    return RuleWrite(ctx, rule);
}

// Every entry of a flow group in list order; the first failure ends it.
int32_t FgRulesRewrite(swmxQosCtxT *ctx, const swmxQosTcT *tc, const swmxQosFgT *fg)
{
    utlListIterT entries{};
    if (utlListIterInit(&entries, fg->classifierList) != 0)
        return SWMX_QOS_DONE;
    while (utlListIterValid(&entries)) {
        const auto *cl = reinterpret_cast<const swmxQosClT *>(utlListIterNext(&entries));
        if (const int32_t result = ClRuleRewrite(ctx, tc, fg, cl); result < 0)
            return result;
    }
    return SWMX_QOS_DONE;
}

int32_t TcRulesRewrite(swmxQosCtxT *ctx, const swmxQosTcT *tc)
{
    utlListIterT groups{};
    if (utlListIterInit(&groups, tc->flowGroupList) != 0)
        return SWMX_QOS_DONE;
    while (utlListIterValid(&groups)) {
        const auto *fg = reinterpret_cast<const swmxQosFgT *>(utlListIterNext(&groups));
        if (const int32_t result = FgRulesRewrite(ctx, tc, fg); result < 0)
            return result;
    }
    return SWMX_QOS_DONE;
}

}  // namespace

int32_t swmxQosMarkSet(swmxQosCtxT *ctx)
{
    setT set{};
    if (ctx == nullptr || ctx->infoPt == nullptr || !SetOf(ctx->infoPt->parameter, &set))
        return SWMX_QOS_NOT_HANDLED;
    const swmxQosInfoT *infoPt = ctx->infoPt;
    swmxQosPolicyT *policy = ctx->policy;
    if (policy == nullptr) {
        swmxQosTrace("swmxQosUpdate: Port %P, no policy attached\r\n", switchPortGetDisplayNum(ctx->port));
        return SWMX_QOS_NOT_FOUND;
    }
    valueT value{};
    if (const int32_t refused = ValueRead(infoPt, set.field, &value); refused < 0)
        return refused;
    if (set.level == levelT::DTC) {
        Store(set.field, value, &policy->dtcMarkValue, &policy->dtcPremarking, &policy->dtcAction);
        return DtcRuleRewrite(ctx);
    }
    swmxQosTcT *tc = swmxQosTcFind(policy, infoPt->trafficClass);
    if (tc == nullptr) {
        swmxQosTrace(set.level == levelT::TC ? "swmxQosUpdate: Port %P, TC %u does not exist\r\n"
                                             : "swmxQosUpdate: Port %P, TC %u does not exist on policy\r\n",
                     switchPortGetDisplayNum(ctx->port), infoPt->trafficClass);
        return SWMX_QOS_NOT_FOUND;
    }
    if (set.level == levelT::TC) {
        Store(set.field, value, &tc->markValue, &tc->premarking, &tc->action);
        return TcRulesRewrite(ctx, tc);
    }
    swmxQosFgT *fg = swmxQosFgFind(tc, infoPt->flowGroup);
    if (fg == nullptr) {
        swmxQosTrace("swmxQosUpdate: Port %P, FG %u does not exist on policy\r\n", switchPortGetDisplayNum(ctx->port),
                     infoPt->flowGroup);
        return SWMX_QOS_NOT_FOUND;
    }
    Store(set.field, value, &fg->markValue, &fg->premarking, &fg->action);
    return FgRulesRewrite(ctx, tc, fg);
}
