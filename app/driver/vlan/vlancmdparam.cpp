// The VLAN commands' parameters: the record the parser fills, the store
// callbacks that check each value, and the PORT= value parser.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "swicmd.h"
#include "utlmsg.h"
#include "utlparam.h"
#include "utlstr.h"
#include "utlval.h"
#include "vlancmdint.h"
#include "vlancmdparam.h"

vlanCmdParamsT vlanCmdParams_g{};

namespace {

constexpr uint32_t PORT_LIST_WORDS = 64;

uint32_t valueOf_f(const void *value, uint32_t size)
{
    uint32_t number = 0;
    if (value != nullptr && size == sizeof number)
        std::memcpy(&number, value, sizeof number);
    return number;
}

bool isNumber_f(const char *text, uint32_t length)
{
    if (length == 0 || length > 10)
        return false;
    for (uint32_t i = 0; i < length; ++i) {
        if (std::isdigit(static_cast<unsigned char>(text[i])) == 0)
            return false;
    }
    return true;
}

uint32_t numberOf_f(const char *text, uint32_t length)
{
    uint64_t number = 0;
    for (uint32_t i = 0; i < length; ++i)
        number = number * 10 + static_cast<uint32_t>(text[i] - '0');
    return number > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(number);
}

// Converts pairs of port numbers into the port map through the switch
// layer's check, which reports a list naming no switch port.
uint32_t portListStore_f(cmdContextT *context, const uint32_t *list, uint32_t words, switchPortMapT *map)
{
    uint32_t pairs[PORT_LIST_WORDS];
    const uint32_t count = std::min(words, PORT_LIST_WORDS);
    std::copy_n(list, count, pairs);
    return switchCmdProcessPortNumList(context, pairs, count, 1, map);
}

void allPorts_f(switchPortMapT *map)
{
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0)
        switchPortMapAddPort(map, port);
}

// The VLAN= of every command but CREATE: a VID, ALL, or the name of a VLAN.
int32_t vlanValueStore_f(const cmdContextT *context, const char *text, uint32_t length)
{
    vlanCmdParamsT &params = vlanCmdParams_g;
    const uint32_t out = vlanCmdOut(context);
    if (isNumber_f(text, length)) {
        const uint32_t vid = numberOf_f(text, length);
        if (vid > VLAN_VID_MAX) {
            vlanMsg(out, UTL_MSG_SEVERITY_ERROR, VLAN_MSG_VALUE_HIGH, "VLAN", VLAN_VID_MAX);
            return 0;
        }
        if (vid < 1) {
            vlanMsg(out, UTL_MSG_SEVERITY_ERROR, VLAN_MSG_VALUE_LOW, "VLAN", 1u);
            return 0;
        }
        params.key.vid = vid;
        params.present[VLAN_PAR_VID] = 1;
    } else {
        if (length > VLAN_NAME_MAX) {
            vlanMsg(out, UTL_MSG_SEVERITY_ERROR, VLAN_MSG_TOO_LONG, "VLAN");
            return 0;
        }
        std::memcpy(params.key.name, text, length);
        params.key.name[length] = '\0';
        if (utlStringCaseCompare(params.key.name, "ALL") == 0)
            return 1;
        params.key.vid = vlanGetVidByName(params.key.name);
    }
    if (vlanListFind(&params.key) == nullptr) {
        vlanMsg(out, UTL_MSG_SEVERITY_ERROR, VLAN_MSG_NO_VLAN);
        return 0;
    }
    return 1;
}

bool once_f(const cmdContextT *context, const utlCmdParamT *param)
{
    uint8_t &seen = vlanCmdParams_g.present[param->id < VLAN_PAR_SLOTS ? param->id : 0];
    if (seen != 0) {
        vlanMsg(vlanCmdOut(context), UTL_MSG_SEVERITY_ERROR, VLAN_CMSG_TWICE, utlCmdParamName(param));
        return false;
    }
    seen = 1;
    return true;
}

}  // namespace

uint32_t vlanCmdOut(const cmdContextT *context)
{
    return context->handle;
}

int32_t vlanCmdSuccess(const cmdContextT *context)
{
    vlanMsg(vlanCmdOut(context), UTL_MSG_SEVERITY_INFO, VLAN_CMSG_SUCCESS);
    return 1;
}

uint32_t vlanPortDisplay(absPortNumT port)
{
    return switchPortGetDisplayNum(port);
}

int32_t vlanCmdParamsReset(cmdContextT *context, const utlCmdRecordT *)
{
    context->module = VLAN_MODULE_ID;
    vlanCmdParams_g = vlanCmdParamsT{};
    vlanCmdParams_g.nestedType = VLAN_NESTED_NONE;
    vlanCmdParams_g.output = VLAN_CONSOLE;
    return 1;
}

int32_t vlanCmdParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                          uint32_t size, uint32_t)
{
    if (!once_f(context, param))
        return 0;
    vlanCmdParamsT &params = vlanCmdParams_g;
    const bool given = present != 0;
    switch (param->id) {
    case VLAN_PAR_VLAN:
        if (!given)
            return 1;
        return vlanValueStore_f(context, static_cast<const char *>(value), size);
    case VLAN_PAR_PORT:
        if (!given)
            return 1;
        if (value == nullptr) {
            allPorts_f(&params.ports);
            params.portsAll = 1;
            return 1;
        }
        return static_cast<int32_t>(
            portListStore_f(context, static_cast<const uint32_t *>(value), size, &params.ports));
    case VLAN_PAR_FRAME:
        params.frame = valueOf_f(value, size);
        return 1;
    case VLAN_PAR_DEBUG:
        params.debug = valueOf_f(value, size);
        return 1;
    case VLAN_PAR_OUTPUT:
        params.output = valueOf_f(value, size);
        return 1;
    case VLAN_PAR_TIMEOUT:
        params.timeout = valueOf_f(value, size);
        return 1;
    case VLAN_PAR_NESTED:
        params.nestedType = given ? valueOf_f(value, size) : VLAN_NESTED_NONE;
        return 1;
    case VLAN_PAR_MASK:
        params.mask = valueOf_f(value, size);
        return 1;
    default:
        return 1;
    }
}

int32_t vlanCmdCreateParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present,
                                const void *value, uint32_t size, uint32_t op)
{
    const uint32_t out = vlanCmdOut(context);
    vlanCmdParamsT &params = vlanCmdParams_g;
    if (param->id == VLAN_PAR_VLAN && present != 0) {
        if (vlanCmdParams_g.present[VLAN_PAR_VLAN] != 0)
            return once_f(context, param) ? 1 : 0;
        const auto *text = static_cast<const char *>(value);
        if (size > VLAN_NAME_MAX) {
            vlanMsg(out, UTL_MSG_SEVERITY_ERROR, VLAN_MSG_TOO_LONG, "VLAN");
            return 0;
        }
        if (isNumber_f(text, size) || (size > 10 && std::strspn(text, "0123456789") >= size)) {
            vlanMsg(out, UTL_MSG_SEVERITY_ERROR, VLAN_MSG_NUMERIC_NAME);
            return 0;
        }
        std::memcpy(params.key.name, text, size);
        params.key.name[size] = '\0';
        params.present[VLAN_PAR_VLAN] = 1;
        return 1;
    }
    if (param->id == VLAN_PAR_VID && present != 0) {
        if (!once_f(context, param))
            return 0;
        const uint32_t vid = valueOf_f(value, size);
        if (vid > VLAN_VID_MAX) {
            vlanMsg(out, UTL_MSG_SEVERITY_ERROR, VLAN_CMSG_TOO_HIGH, "VID", VLAN_VID_MAX);
            return 0;
        }
        params.key.vid = vid;
        return 1;
    }
    return vlanCmdParamStore(context, param, present, value, size, op);
}

namespace {

const utlKeywordT allKeyword_f[] = {{"\003ALL", 1, 0, 1}, {nullptr, 0, 0, 0}};

// The value as typed, for the messages that quote it.
void ruleTokenKeep_f(const utlTokenT &token)
{
    vlanCmdParamsT &params = vlanCmdParams_g;
    params.ruleTokenLength = std::min<uint32_t>(token.length, sizeof params.ruleToken - 1);
    std::memcpy(params.ruleToken, token.strPt, params.ruleTokenLength);
    params.ruleToken[params.ruleTokenLength] = '\0';
}

void protocolTextSet_f(const char *digits, uint32_t length)
{
    vlanCmdParamsT &params = vlanCmdParams_g;
    std::memcpy(params.protocolText, digits, length);
    params.protocolText[length] = '\0';
    params.protocolTextLength = length;
    params.ruleValueKind = VLAN_SELECT_VALUE;
}

// The opening of PROTOCOL= and SUBNET=: the parameter marked given (once
// only) and ALL taken. The value's token when it is for the caller to
// read, else nullptr with the answer in *result.
const utlTokenT *ruleValueOpen_f(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                                 const utlCmdItemT *item, int32_t *result)
{
    const bool hasValue = item->value.length > 0;
    *result = record->store(context, param, hasValue ? 1 : 0, nullptr, 0, item->op);
    if (*result == 0 || !hasValue)
        return nullptr;
    ruleTokenKeep_f(item->value);
    if (utlCmdKeywordMatch(&item->value, allKeyword_f) != nullptr) {
        vlanCmdParams_g.ruleValueKind = VLAN_SELECT_ALL;
        return nullptr;
    }
    return &item->value;
}

}  // namespace

int32_t vlanCmdProtocolParse(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                             utlCmdItemT *item)
{
    int32_t result = 0;
    const utlTokenT *value = ruleValueOpen_f(context, record, param, item, &result);
    if (value == nullptr)
        return result;
    const utlTokenT &token = *value;
    vlanCmdParamsT &params = vlanCmdParams_g;
    if (const utlKeywordT *named = utlCmdKeywordMatch(&token, vlanProtocolKeywords_g); named != nullptr) {
        const char *digits = vlanProtocolKeywordText(named->value);
        protocolTextSet_f(digits, static_cast<uint32_t>(std::strlen(digits)));
        return 1;
    }
    const uint32_t out = vlanCmdOut(context);
    if (token.length >= 2 && token.strPt[0] == '0' && (token.strPt[1] == 'x' || token.strPt[1] == 'X')) {
        const uint32_t digits = token.length - 2;
        if (digits != 2 && digits != 4 && digits != 10) {
            vlanMsg(out, UTL_MSG_SEVERITY_ERROR, VLAN_MSG_PROTOCOL_DIGITS, "PROTOCOL", "1, 2 or 5 byte");
            return 0;
        }
        for (uint32_t i = 0; i < digits; ++i) {
            if (std::isxdigit(static_cast<unsigned char>(token.strPt[2 + i])) == 0) {
                vlanMsg(out, UTL_MSG_SEVERITY_ERROR, VLAN_CMSG_BAD_HEX, "PROTOCOL", token.strPt, token.length,
                        token.length);
                return 0;
            }
        }
        protocolTextSet_f(token.strPt + 2, digits);
        return 1;
    }
    if (std::isdigit(static_cast<unsigned char>(token.strPt[0])) == 0) {
        vlanMsg(out, UTL_MSG_SEVERITY_ERROR, VLAN_CMSG_NOT_RECOGNISED, "PROTOCOL", token.strPt, token.length,
                token.length);
        return 0;
    }
    uint32_t count = 0;
    const uint32_t code = utlCmdNumberListParse(&token, params.ruleList, VLAN_RULE_LIST_WORDS, &count);
    if (code != UTL_CMD_LIST_OK) {
        utlCmdListErrorReport(context, "PROTOCOL", code);
        return 0;
    }
    vlanRuleListSort(params.ruleList, count);
    params.ruleListCount = count;
    params.ruleValueKind = VLAN_SELECT_LIST;
    return 1;
}

int32_t vlanCmdSubnetParse(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                           utlCmdItemT *item)
{
    int32_t result = 0;
    if (ruleValueOpen_f(context, record, param, item, &result) == nullptr)
        return result;
    vlanCmdParamsT &params = vlanCmdParams_g;
    if (utlCmdIpAddrGet(&item->value, &params.subnet) == 0) {
        vlanMsg(vlanCmdOut(context), UTL_MSG_SEVERITY_ERROR, VLAN_CMSG_BAD_ADDRESS, "SUBNET", item->value.strPt,
                item->value.length, item->value.length);
        return 0;
    }
    params.ruleValueKind = VLAN_SELECT_VALUE;
    return 1;
}

int32_t vlanCmdPortParse(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                         utlCmdItemT *item)
{
    const bool hasValue = item->value.length > 0 || item->error == UTL_CMD_ERR_QUOTED;
    if (!hasValue)
        return record->store(context, param, 0, nullptr, 0, item->op);
    if (utlCmdKeywordMatch(&item->value, allKeyword_f) != nullptr)
        return record->store(context, param, 1, nullptr, 1, item->op);
    uint32_t list[PORT_LIST_WORDS];
    uint32_t count = 0;
    const uint32_t code = utlCmdPortListParse(&item->value, list, PORT_LIST_WORDS, &count);
    if (code != UTL_CMD_LIST_OK) {
        utlCmdListErrorReport(context, utlCmdParamName(param), code);
        return 0;
    }
    return record->store(context, param, 1, list, count, item->op);
}
