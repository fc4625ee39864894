// CREATE, SET and DESTROY CLASSIFIER: each checks the whole line before it
// changes anything; SET asks the rule's users and puts the rule back when
// one refuses, and DESTROY destroys nothing while a named rule is in use.
#include "classcmd.h"

#include <cstdio>
#include <cstring>

#include "class.h"
#include "classint.h"
#include "cmd.h"
#include "swihwf.h"
#include "sysmod.h"
#include "user.h"
#include "utlmsg.h"

namespace {

// Common messages.
constexpr uint32_t MSG_SUCCESS = 3;
constexpr uint32_t MSG_REQUIRED = 59;
constexpr uint32_t MSG_EXISTS = 63;
// Module 100.
constexpr uint32_t MSG_NO_SUCH = 257;
constexpr uint32_t MSG_IN_USE = 262;
constexpr uint32_t MSG_NONE_EXIST = 263;
constexpr uint32_t MSG_DADDR_ONLY = 266;
constexpr uint32_t MSG_SOFTWARE_CLASSIFIER = 270;
constexpr uint32_t MSG_DHCP_SNOOP_SET = 273;
constexpr uint32_t MSG_DHCP_SNOOP_SOURCE = 274;

constexpr uint32_t DHCP_SNOOP_MASK = 0xF;
constexpr uint32_t DHCP_SNOOP_MAC = 0x1;
constexpr uint32_t DHCP_SNOOP_IP = 0x2;

void error_f(const cmdContextT *context, uint32_t number, ...)
{
    va_list arguments;
    va_start(arguments, number);
    utlMsgPrintV(static_cast<utlPrintHandleT>(context->handle),
                 utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, CLASS_MODULE_ID, number), arguments);
    va_end(arguments);
}

bool operator_f(uint32_t rule)
{
    return rule >= 1 && rule <= CLASS_RULE_NUMBER_MAX;
}

// The module name of a rule's first user.
const char *firstUser_f(const classRuleT &rule)
{
    const auto *user = reinterpret_cast<const classRuleUserT *>(utlListGetFirst(rule.users));
    if (user == nullptr || user->moduleId >= MODULE_COUNT || moduleNames_g[user->moduleId] == nullptr)
        return "";
    return moduleNames_g[user->moduleId];
}

bool hasUsers_f(const classRuleT &rule)
{
    return rule.users != nullptr && utlListCountGet(rule.users) != 0;
}

// The layer summary and the checks of CREATE and SET.
bool checked_f(const cmdContextT *context, classCmdParamsT *p)
{
    classLayersT layers = classCmdLayersGet(*p);
    return classCheckCmdParameters(context, p, &layers) != 0;
}

void sameFields_f(const cmdContextT *context, uint32_t severity, uint32_t found)
{
    char text[64];
    std::snprintf(text, sizeof text, "A classifier (id=%u) with the same fields and values", found);
    classMsg(context, severity, MSG_EXISTS, text);
}

// Every layer kind and field word cleared for a redefinition; the values stay
// until the setters overwrite them.
void layersClear_f(classRuleT *rule)
{
    rule->layer1RuleType = 0;
    rule->layer1Params = 0;
    rule->l2Type = 0;
    rule->layer2Params = 0;
    rule->layer3RuleType = 0;
    rule->layer3Params = 0;
    rule->layer4RuleType = 0;
    rule->layer4Params = 0;
    rule->specialRuleType = 0;
    rule->specialParams = 0;
    rule->reserved1 = 0;
}

}  // namespace

int32_t classCmdCreate(cmdContextT *context, const utlCmdRecordT *)
{
    classCmdParamsT &p = classCmdParams_g;
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    if (p.given[CLASS_P_CLASSIFIER] == 0) {
        error_f(context, MSG_REQUIRED, "CLASSIFIER");
        return 0;
    }
    const uint32_t number = p.value[CLASS_P_CLASSIFIER];
    if (classRuleExists(number) != 0) {
        char text[64];
        std::snprintf(text, sizeof text, "A classifier with a rule id of %u", number);
        error_f(context, MSG_EXISTS, text);
        return 0;
    }
    // PROTOCOL=ANY as given, before the checks put an implied protocol in its place.
    const uint32_t protocolAny = p.given[CLASS_P_PROTOCOL] != 0 && p.any[CLASS_P_PROTOCOL] != 0 ? 1 : 0;
    if (!checked_f(context, &p))
        return 0;
    classRuleT *rule = classRuleCreate(number);
    if (rule == nullptr)
        return 0;
    if (classRuleFill(rule, p) == 0) {
        classRuleFree(rule);
        return 0;
    }
    rule->protocolAnyGiven = protocolAny;
    if (operator_f(number)) {
        if (const uint32_t found = classRuleFindSameSpec(*rule); found != 0) {
            sameFields_f(context, UTL_MSG_SEVERITY_ERROR, found);
            classRuleFree(rule);
            return 0;
        }
    }
    classRuleInsert(rule);
    classMsg(context, UTL_MSG_SEVERITY_INFO, MSG_SUCCESS);
    return 1;
}

int32_t classCmdSet(cmdContextT *context, const utlCmdRecordT *)
{
    classCmdParamsT &p = classCmdParams_g;
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    if (p.given[CLASS_P_CLASSIFIER] == 0) {
        error_f(context, MSG_REQUIRED, "CLASSIFIER");
        return 0;
    }
    const uint32_t number = p.value[CLASS_P_CLASSIFIER];
    classRuleT *rule = nullptr;
    if (classRulePtrGet(number, &rule) == 0) {
        error_f(context, MSG_NO_SUCH, "CLASSIFIER", number);
        return 0;
    }
    const uint32_t protocolAnyGiven = p.given[CLASS_P_PROTOCOL] != 0 && p.any[CLASS_P_PROTOCOL] != 0 ? 1 : 0;
    if (!checked_f(context, &p))
        return 0;
    const uint32_t snoop = rule->dhcpSnoopFlags & DHCP_SNOOP_MASK;
    if (snoop != (p.dhcpSnoopFlags & DHCP_SNOOP_MASK)) {
        error_f(context, MSG_DHCP_SNOOP_SET);
        return 0;
    }
    if (snoop != 0 && ((classCmdValued(p, CLASS_P_MACSADDR) && (snoop & DHCP_SNOOP_MAC) == 0) ||
                       (classCmdValued(p, CLASS_P_IPSADDR) && (snoop & DHCP_SNOOP_IP) == 0))) {
        error_f(context, MSG_DHCP_SNOOP_SOURCE);
        return 0;
    }
    // The new fields in a rule of their own first, for the duplicate test.
    classRuleT *candidate = classRuleCreate(number);
    if (candidate == nullptr)
        return 0;
    const uint32_t filled = classRuleFill(candidate, p);
    const uint32_t found = filled != 0 && operator_f(number) ? classRuleFindSameSpec(*candidate) : 0;
    classRuleFree(candidate);
    if (filled == 0)
        return 0;
    if (found != 0) {
        sameFields_f(context, found == number ? UTL_MSG_SEVERITY_WARNING : UTL_MSG_SEVERITY_ERROR, found);
        return 0;
    }
    // The redefinition: the previous record is kept whole (its DSCP list
    // too: the new one takes a buffer of its own) until every user accepts.
    const classRuleT previous = *rule;
    layersClear_f(rule);
    rule->dscpList = nullptr;
    rule->dscpCount = 0;
    const uint32_t protocolAny = rule->protocolAnyGiven;
    if (classRuleFill(rule, p) == 0) {
        classRuleT rollback = previous;
        rollback.users = rule->users;
        if (rule->dscpList != nullptr)
            classRuleDscpSet(rule, nullptr, 0);
        *rule = rollback;
        return 0;
    }
    rule->protocolAnyGiven = protocolAny | protocolAnyGiven;
    if (switchClassifierRuleCheck(number) != 0 && classRuleIsDaddrOnly(number) == 0) {
        error_f(context, MSG_DADDR_ONLY);
        const utlListT users = rule->users;
        if (rule->dscpList != previous.dscpList && rule->dscpList != nullptr)
            classRuleDscpSet(rule, nullptr, 0);
        *rule = previous;
        rule->users = users;
        return 0;
    }
    const uint32_t answer = classRuleUsersAsk(rule, &previous, context->handle);
    if (answer != CLASS_CHANGE_ACCEPTED) {
        if (answer == CLASS_CHANGE_BAD_SOFTWARE_CLASSIFIER)
            error_f(context, MSG_SOFTWARE_CLASSIFIER);
        return 0;
    }
    classMsg(context, UTL_MSG_SEVERITY_INFO, MSG_SUCCESS);
    return 1;
}

int32_t classCmdDestroy(cmdContextT *context, const utlCmdRecordT *)
{
    const classCmdParamsT &p = classCmdParams_g;
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    if (p.given[CLASS_P_CLASSIFIER] == 0) {
        error_f(context, MSG_REQUIRED, "CLASSIFIER");
        return 0;
    }
    const utlListT list = classRuleListGet();
    if (p.ruleKind == CLASS_RULES_ALL) {
        bool any = false;
        utlListIterT it{};
        utlListIterInit(&it, list);
        while (uintptr_t item = utlListIterNext(&it)) {
            const auto &rule = *reinterpret_cast<const classRuleT *>(item);
            if (!operator_f(rule.ruleNumber))
                continue;
            any = true;
            if (hasUsers_f(rule)) {
                error_f(context, MSG_IN_USE, "CLASSIFIER", rule.ruleNumber, firstUser_f(rule));
                return 0;
            }
        }
        if (!any) {
            error_f(context, MSG_NONE_EXIST);
            return 0;
        }
        uint32_t key = 0;
        while (const auto *next = reinterpret_cast<const classRuleT *>(
                   utlListSortedFindNext(list, reinterpret_cast<uintptr_t>(&key)))) {
            if (!operator_f(next->ruleNumber))
                break;
            key = next->ruleNumber;
            classRuleDestroy(key);
        }
        classMsg(context, UTL_MSG_SEVERITY_INFO, MSG_SUCCESS);
        return 1;
    }
    if (p.ruleKind != CLASS_RULES_LIST || p.ruleWords == 0)
        return 0;
    // Every named rule is examined before any goes.
    for (uint32_t w = 0; w < p.ruleWords; w += 2) {
        for (uint32_t number = p.ruleList[w]; number <= p.ruleList[w + 1]; ++number) {
            classRuleT *rule = nullptr;
            if (classRulePtrGet(number, &rule) == 0) {
                error_f(context, MSG_NO_SUCH, "CLASSIFIER", number);
                return 0;
            }
            if (hasUsers_f(*rule)) {
                error_f(context, MSG_IN_USE, "CLASSIFIER", number, firstUser_f(*rule));
                return 0;
            }
            if (number == 0xFFFFFFFF)
                break;
        }
    }
    for (uint32_t w = 0; w < p.ruleWords; w += 2) {
        for (uint32_t number = p.ruleList[w]; number <= p.ruleList[w + 1]; ++number) {
            classRuleDestroy(number);
            if (number == 0xFFFFFFFF)
                break;
        }
    }
    classMsg(context, UTL_MSG_SEVERITY_INFO, MSG_SUCCESS);
    return 1;
}
