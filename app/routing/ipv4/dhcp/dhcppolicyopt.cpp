// The options of a DHCP policy: ADD sets options the policy does not set
// yet, SET changes options it sets itself, DELETE removes them so that the
// policy inherits them again. Every given code is checked before any is
// changed, so a refused command changes nothing.
#include "dhcpint.h"
#include "utlstr.h"

namespace {

constexpr const char *TEXT_POLICY_f = "POLICY";
// The longest copied value: the option length byte of a reply.
constexpr uint32_t COPY_MAX_f = 255;

// The given options by code; 0 when a given option's code has no keyword.
uint32_t givenByCode_f(const dhcpOptionGivenT *options, uint32_t count,
                       const dhcpOptionGivenT *byCode[DHCP_OPTION_CODES])
{
    for (uint32_t code = 0; code < DHCP_OPTION_CODES; ++code)
        byCode[code] = nullptr;
    for (uint32_t i = 0; i < count; ++i) {
        if (dhcpOptionKeywordGet(options[i].code) == nullptr)
            return 0;
        if (options[i].hasValue != 0)
            byCode[options[i].code] = &options[i];
    }
    return 1;
}

// A copied value must fit the length byte and hold at least one byte.
uint32_t valueFits_f(const dhcpOptionGivenT *given)
{
    if (dhcpOptionInfo_g[given->code].store != DHCP_STORE_COPY)
        return 1;
    return given->bytes != nullptr && given->length != 0 && given->length <= COPY_MAX_f;
}

void valueFree_f(dhcpPolicyT *policy, uint32_t code)
{
    if (dhcpOptionInfo_g[code].store == DHCP_STORE_COPY && policy->optionLength[code] != 0) {
        utlFreeArenaPut(&dhcp_g.arena, policy->value[code].copy);
        policy->value[code].copy = nullptr;
    }
    policy->optionLength[code] = 0;
}

void valueApply_f(dhcpPolicyT *policy, const dhcpOptionGivenT *given)
{
    const uint32_t code = given->code;
    valueFree_f(policy, code);
    dhcpOptionValueT *value = &policy->value[code];
    switch (dhcpOptionInfo_g[code].store) {
    case DHCP_STORE_U16:
        policy->optionLength[code] = 2;
        value->u16 = static_cast<uint16_t>(given->number);
        break;
    case DHCP_STORE_U8:
        policy->optionLength[code] = 1;
        value->u8 = static_cast<uint8_t>(given->number);
        break;
    case DHCP_STORE_COPY:
        // Never fails for a block within an arena block's size.
        value->copy = static_cast<uint8_t *>(utlFreeArenaGet(&dhcp_g.arena, given->length));
        utlMemCpy(value->copy, given->bytes, given->length);
        policy->optionLength[code] = static_cast<uint8_t>(given->length);
        break;
    case DHCP_STORE_U32:
    case DHCP_STORE_S32:
        policy->optionLength[code] = 4;
        value->u32 = given->number;
        break;
    }
}

// ADD (mustBeSet 0) and SET (mustBeSet 1).
uint32_t optionsStore_f(utlPrintHandleT handle, const char *name, const dhcpOptionGivenT *options, uint32_t count,
                        uint32_t mustBeSet)
{
    dhcpPolicyT *policy = dhcpPolicyFind(name);
    if (policy == nullptr) {
        utlMsgPrint(handle, DHCP_MSG_NAME_NOT_FOUND, TEXT_POLICY_f, name == nullptr ? "" : name);
        return 0;
    }
    const dhcpOptionGivenT *byCode[DHCP_OPTION_CODES];
    if (givenByCode_f(options, count, byCode) == 0) {
        utlMsgPrint(handle, DHCP_MSG_INTERNAL_ERROR);
        return 0;
    }
    for (uint32_t code = 1; code < DHCP_OPTION_CODES; ++code) {
        if (byCode[code] == nullptr)
            continue;
        if (valueFits_f(byCode[code]) == 0) {
            utlMsgPrint(handle, DHCP_MSG_INTERNAL_ERROR);
            return 0;
        }
        const uint32_t isSet = policy->optionLength[code] != 0;
        if (isSet != mustBeSet) {
            utlMsgPrint(handle, mustBeSet != 0 ? DHCP_MSG_NOT_FOUND : DHCP_MSG_EXISTS, dhcpOptionKeywordGet(code));
            return 0;
        }
    }
    for (uint32_t code = 1; code < DHCP_OPTION_CODES; ++code) {
        if (byCode[code] != nullptr)
            valueApply_f(policy, byCode[code]);
    }
    utlMsgPrint(handle, DHCP_MSG_SUCCESS);
    return 1;
}

}  // namespace

void dhcpPolicyValuesFree(dhcpPolicyT *policy)
{
    for (uint32_t code = 1; code < DHCP_OPTION_CODES; ++code)
        valueFree_f(policy, code);
}

uint32_t dhcpPolicyOptionsAdd(utlPrintHandleT handle, const char *name, const dhcpOptionGivenT *options,
                              uint32_t count)
{
    return optionsStore_f(handle, name, options, count, 0);
}

uint32_t dhcpPolicyOptionsSet(utlPrintHandleT handle, const char *name, const dhcpOptionGivenT *options,
                              uint32_t count)
{
    return optionsStore_f(handle, name, options, count, 1);
}

uint32_t dhcpPolicyOptionsDelete(utlPrintHandleT handle, const char *name, const uint8_t *codes, uint32_t count)
{
    dhcpPolicyT *policy = dhcpPolicyFind(name);
    if (policy == nullptr) {
        utlMsgPrint(handle, DHCP_MSG_NAME_NOT_FOUND, TEXT_POLICY_f, name == nullptr ? "" : name);
        return 0;
    }
    for (uint32_t i = 0; i < count; ++i) {
        const char *keyword = dhcpOptionKeywordGet(codes[i]);
        if (keyword == nullptr) {
            utlMsgPrint(handle, DHCP_MSG_INTERNAL_ERROR);
            return 0;
        }
        if (policy->optionLength[codes[i]] == 0) {
            utlMsgPrint(handle, DHCP_MSG_NOT_FOUND, keyword);
            return 0;
        }
    }
    for (uint32_t i = 0; i < count; ++i)
        valueFree_f(policy, codes[i]);
    utlMsgPrint(handle, DHCP_MSG_SUCCESS);
    return 1;
}
