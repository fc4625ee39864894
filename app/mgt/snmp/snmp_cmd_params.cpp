// The SNMP commands' work area and parameter store, the ENGINEID value
// type and the check of community names.
#include <cstdarg>
#include <cstring>

#include "cmd.h"
#include "snmp_agent.h"
#include "snmp_cmd_int.h"
#include "utlparam.h"

namespace {

// The area of a context that brings no work buffer (a bare context).
snmpCmdAreaT own_f{};

constexpr uint32_t ENGINE_DIGITS_MIN_f = 2 * SNMP_ENGINE_ID_MIN;
constexpr uint32_t ENGINE_DIGITS_MAX_f = 2 * SNMP_ENGINE_ID_MAX;

int32_t hexDigit_f(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

uint32_t word_f(const void *value, uint32_t size, uint32_t index = 0)
{
    uint32_t word = 0;
    if (value != nullptr && size >= (index + 1) * sizeof word)
        std::memcpy(&word, static_cast<const uint8_t *>(value) + index * sizeof word, sizeof word);
    return word;
}

}  // namespace

snmpCmdAreaT *snmpCmdArea(cmdContextT *context)
{
    return cmdValuesOf(context, &own_f);
}

void snmpCmdMessage(const cmdContextT *context, uint32_t severity, uint32_t number, ...)
{
    va_list arguments;
    va_start(arguments, number);
    utlMsgPrintV(context->handle, utlMsgCodeMake(severity, SNMP_MODULE_ID, number), arguments);
    va_end(arguments);
}

int32_t snmpCmdSuccess(const cmdContextT *context)
{
    snmpCmdMessage(context, UTL_MSG_SEVERITY_INFO, SNMP_CMSG_SUCCESS);
    return 1;
}

uint32_t snmpCommunityNameValid(const char *name, uint32_t length)
{
    if (length == 0 || length > SNMP_COMMUNITY_NAME_MAX)
        return 0;
    for (uint32_t i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (c <= ' ' || c > '~' || c == '"')
            return 0;
    }
    return 1;
}

int32_t snmpCmdBegin(cmdContextT *context, const utlCmdRecordT *)
{
    context->module = SNMP_MODULE_ID;
    snmpCmdAreaT *area = snmpCmdArea(context);
    *area = snmpCmdAreaT{};
    snmpCommunityParamsInit(&area->community);
    area->version = SNMP_LOCAL_NONE;
    area->local = SNMP_LOCAL_NONE;
    return 1;
}

int32_t snmpCmdStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                     uint32_t size, uint32_t)
{
    snmpCmdAreaT *area = snmpCmdArea(context);
    if (param->id >= SNMP_P_COUNT)
        return 1;
    if (!utlCmdParamOnce(context, param, &area->seen[param->id]))
        return 0;
    if (present == 0)
        return 1;
    snmpCommunityParamsT &community = area->community;
    switch (param->id) {
    case SNMP_P_COMMUNITY: {
        const auto *text = static_cast<const char *>(value);
        if (snmpCommunityNameValid(text, size) == 0) {
            utlCmdParamError(context, SNMP_CMSG_SYNTAX, utlCmdParamName(param));
            return 0;
        }
        std::memcpy(community.name, text, size);
        community.name[size] = '\0';
        return 1;
    }
    case SNMP_P_TRAPHOST:
        community.trapHost = word_f(value, size);
        return 1;
    case SNMP_P_V2CTRAPHOST:
        community.v2cTrapHost = word_f(value, size);
        return 1;
    case SNMP_P_MANAGER:
        community.managerAddress = word_f(value, size);
        community.managerPrefixLength = word_f(value, size, 1);
        return 1;
    case SNMP_P_ACCESS:
        community.access = word_f(value, size);
        return 1;
    case SNMP_P_OPEN:
        community.open = word_f(value, size);
        return 1;
    case SNMP_P_ENGINEID:
        if (size > sizeof area->engineId)
            return 0;
        std::memcpy(area->engineId, value, size);
        area->engineIdLength = size;
        return 1;
    case SNMP_P_VERSION:
        area->version = word_f(value, size);
        return 1;
    case SNMP_P_LOCAL:
        area->local = word_f(value, size);
        return 1;
    default:
        return 1;
    }
}

int32_t snmpCmdSetCommunityStore(cmdContextT *context, const utlCmdParamT *param, int32_t present,
                                 const void *value, uint32_t size, uint32_t op)
{
    if (snmpCmdStore(context, param, present, value, size, op) == 0)
        return 0;
    if (param->id == SNMP_P_COMMUNITY)
        snmpCommunityAttributesGet(&snmpCmdArea(context)->community);
    return 1;
}

int32_t snmpCmdCommunityNameStore(cmdContextT *context, const utlCmdParamT *param, int32_t present,
                                  const void *value, uint32_t size, uint32_t op)
{
    snmpCmdBegin(context, nullptr);
    return snmpCmdStore(context, param, present, value, size, op);
}

int32_t snmpCmdEngineIdParse(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                             utlCmdItemT *item)
{
    const utlTokenT &text = item->value;
    bool valid = text.length >= ENGINE_DIGITS_MIN_f && text.length <= ENGINE_DIGITS_MAX_f && text.length % 2 == 0;
    uint8_t octets[SNMP_ENGINE_ID_MAX] = {};
    for (uint32_t i = 0; valid && i < text.length; i += 2) {
        const int32_t high = hexDigit_f(text.strPt[i]);
        const int32_t low = hexDigit_f(text.strPt[i + 1]);
        valid = high >= 0 && low >= 0;
        if (valid)
            octets[i / 2] = static_cast<uint8_t>(high << 4 | low);
    }
    if (!valid) {
        utlCmdParamError(context, SNMP_CMSG_SYNTAX, utlCmdParamName(param));
        return 0;
    }
    if (record->store == nullptr)
        return 1;
    return record->store(context, param, 1, octets, text.length / 2, item->op);
}
