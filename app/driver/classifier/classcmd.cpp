// CREATE CLASSIFIER=rule [MACDADDR=mac] [VLAN=name or VID]: the parameter
// store refuses a parameter given twice, a VLAN that does not exist and the
// all-zero address; the handler refuses a missing or existing rule number
// and a rule that matches the same fields and values as another.
#include "classcmd.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "class.h"
#include "classint.h"
#include "cmd.h"
#include "user.h"
#include "utlmsg.h"
#include "vlan.h"

namespace {

using namespace utlCmdRow;

constexpr uint32_t MSG_TWICE = 0;
constexpr uint32_t MSG_SUCCESS = 3;
constexpr uint32_t MSG_TOO_LOW = 16;
constexpr uint32_t MSG_TOO_HIGH = 17;
constexpr uint32_t MSG_BAD_MAC = 24;
constexpr uint32_t MSG_REQUIRED = 59;
constexpr uint32_t MSG_NOT_FOUND = 61;
constexpr uint32_t MSG_EXISTS = 63;
constexpr uint32_t VID_MAX = 4094;
constexpr uint32_t NAME_MAX = 32;

enum : uint8_t { P_CLASSIFIER = 0, P_MACDADDR = 3, P_VLAN = 33 };

// The parsed parameters of one command line.
struct paramsT {
    bool given[P_VLAN + 1];
    uint32_t number;
    uint8_t mac[6];
    uint32_t vid;
};
paramsT params_f{};

void msg_f(const cmdContextT *context, uint32_t severity, uint32_t number, ...)
{
    va_list arguments;
    va_start(arguments, number);
    utlMsgPrintV(static_cast<utlPrintHandleT>(context->handle), utlMsgCodeMake(severity, CLASS_MODULE_ID, number),
                 arguments);
    va_end(arguments);
}

int32_t begin_f(cmdContextT *context, const utlCmdRecordT *)
{
    context->module = CLASS_MODULE_ID;
    params_f = paramsT{};
    return 1;
}

// A VLAN by VID or name; false after the message.
bool vlanStore_f(const cmdContextT *context, const char *text, uint32_t size)
{
    char value[NAME_MAX + 1] = {};
    std::memcpy(value, text, size < NAME_MAX ? size : NAME_MAX);
    bool digits = value[0] != '\0';
    for (const char *c = value; *c != '\0'; ++c)
        digits = digits && std::isdigit(static_cast<unsigned char>(*c)) != 0;
    if (digits) {
        const unsigned long vid = std::strtoul(value, nullptr, 10);
        if (vid == 0) {
            msg_f(context, UTL_MSG_SEVERITY_ERROR, MSG_TOO_LOW, "VLAN", 1u);
            return false;
        }
        if (std::strlen(value) > 4 || vid > VID_MAX) {
            msg_f(context, UTL_MSG_SEVERITY_ERROR, MSG_TOO_HIGH, "VLAN", VID_MAX);
            return false;
        }
    }
    const uint32_t vid = vlanGetVidByNameOrId(value);
    if (vid == 0) {
        char named[NAME_MAX + 8];
        std::snprintf(named, sizeof named, "VLAN=%s", value);
        msg_f(context, UTL_MSG_SEVERITY_ERROR, MSG_NOT_FOUND, named);
        return false;
    }
    params_f.vid = vid;
    return true;
}

int32_t store_f(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value, uint32_t size,
                uint32_t)
{
    const uint8_t id = param->id;
    if (params_f.given[id]) {
        msg_f(context, UTL_MSG_SEVERITY_ERROR, MSG_TWICE, param->keyword + 1);
        return 0;
    }
    params_f.given[id] = true;
    if (present == 0 || value == nullptr)
        return 1;
    switch (id) {
    case P_CLASSIFIER: std::memcpy(&params_f.number, value, sizeof params_f.number); break;
    case P_MACDADDR: {
        static constexpr uint8_t ZERO[6] = {};
        if (std::memcmp(value, ZERO, sizeof ZERO) == 0) {
            msg_f(context, UTL_MSG_SEVERITY_ERROR, MSG_BAD_MAC, param->keyword + 1, ZERO);
            return 0;
        }
        std::memcpy(params_f.mac, value, sizeof params_f.mac);
        break;
    }
    case P_VLAN: return vlanStore_f(context, static_cast<const char *>(value), size) ? 1 : 0;
    default: break;
    }
    return 1;
}

// Fills the rule from the parameters.
void ruleFill_f(classRuleT *rule)
{
    std::memset(rule->macDMask, 0xFF, sizeof rule->macDMask);
    std::memset(rule->macSMask, 0xFF, sizeof rule->macSMask);
    if (params_f.given[P_MACDADDR]) {
        rule->layer2Params |= CLASS_L2_MACDADDR_SET;
        std::memcpy(rule->macDAddr, params_f.mac, sizeof rule->macDAddr);
    }
    if (params_f.given[P_VLAN]) {
        rule->layer2Params |= CLASS_L2_VLAN_SET;
        rule->vlan = params_f.vid;
    }
    if (rule->layer2Params != 0)
        rule->l2Type = CLASS_RULE_L2_ETH_TYPE;
}

bool sameMatch_f(const classRuleT &a, const classRuleT &b)
{
    return a.layer2Params == b.layer2Params &&
           ((a.layer2Params & CLASS_L2_MACDADDR_SET) == 0 || std::memcmp(a.macDAddr, b.macDAddr, sizeof a.macDAddr) == 0) &&
           ((a.layer2Params & CLASS_L2_VLAN_SET) == 0 || a.vlan == b.vlan);
}

int32_t create_f(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    if (!params_f.given[P_CLASSIFIER]) {
        msg_f(context, UTL_MSG_SEVERITY_ERROR, MSG_REQUIRED, "CLASSIFIER");
        return 0;
    }
    char text[64];
    if (classRuleExists(params_f.number) != 0) {
        std::snprintf(text, sizeof text, "A classifier with a rule id of %u", params_f.number);
        msg_f(context, UTL_MSG_SEVERITY_ERROR, MSG_EXISTS, text);
        return 0;
    }
    classRuleT *rule = classRuleCreate(params_f.number);
    if (rule == nullptr)
        return 0;
    ruleFill_f(rule);
    utlListIterT it{};
    utlListIterInit(&it, classRuleListGet());
    while (uintptr_t item = utlListIterNext(&it)) {
        const auto *other = reinterpret_cast<const classRuleT *>(item);
        if (sameMatch_f(*rule, *other)) {
            std::snprintf(text, sizeof text, "A classifier (id=%u) with the same match fields", other->ruleNumber);
            msg_f(context, UTL_MSG_SEVERITY_ERROR, MSG_EXISTS, text);
            classRuleFree(rule);
            return 0;
        }
    }
    classRuleInsert(rule);
    msg_f(context, UTL_MSG_SEVERITY_INFO, MSG_SUCCESS);
    return 1;
}

constexpr utlCmdParamT param_f(const char *keyword, uint8_t type, uint8_t id, uint32_t flags, uint32_t min,
                               uint32_t max, const char *help)
{
    return utlCmdParamT{keyword, EXACT, 0, type, id, flags, {}, min, max, help, nullptr};
}

constexpr utlCmdParamT createParams_f[] = {
    param_f("\005CLASSIFIER", T_DECIMAL, P_CLASSIFIER,
            UTL_CMD_PARAM_VALUE_REQUIRED | UTL_CMD_PARAM_MIN | UTL_CMD_PARAM_MAX, 1, 9999, "A packet-matching rule"),
    param_f("\004MACDADDR", T_MAC, P_MACDADDR, UTL_CMD_PARAM_VALUE_REQUIRED, 0, 0,
            "Destination MAC address in Layer 2 header of an Ethernet frame"),
    param_f("\004VLAN", T_STRING, P_VLAN, UTL_CMD_PARAM_VALUE_REQUIRED, 0, 0,
            "A Virtual Local Area Network, a logical grouping of ports"),
    {nullptr, 0, 0, 0, 0, 0, {}, 0, 0, nullptr, nullptr},
};

}  // namespace

const utlCmdRecordT classCmdCreateRecord_g{"CREATE CLASSIFIER", createParams_f, begin_f, store_f, create_f,
                                           nullptr};
