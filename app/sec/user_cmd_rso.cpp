// The RSO forms of ADD, DELETE, ENABLE and DISABLE USER: the remote
// security officer's address list and option, each answer of the list's
// operations mapped to its message.
#include "user_cmdint.h"
#include "utlsprint.h"

namespace {

constexpr uint32_t IPV6_BITS = 128;
constexpr uint32_t KEY_TEXT_SIZE = 96;
constexpr uint32_t MASK_TEXT_SIZE = 16;
constexpr uint32_t NO_MEMORY_MSG = 58;

// USER takes no value in the RSO forms.
bool userless_f(const cmdContextT *context, const userParamBlockT *params)
{
    if (!userValued(params, USER_P_USER))
        return true;
    userCmdCommonMsg(context, UTL_MSG_SEVERITY_ERROR, USER_COMMON_NO_VALUE_ALLOWED, "USER");
    return false;
}

// IPADDRESS is required and is an address, not OFF or NONE.
bool addressGiven_f(const cmdContextT *context, const userParamBlockT *params)
{
    if (!userValued(params, USER_P_IPADDRESS)) {
        userCmdCommonMsg(context, UTL_MSG_SEVERITY_ERROR, USER_COMMON_REQUIRED, "IPADDRESS");
        return false;
    }
    if (params->addressKind == USER_ADDRESS_OFF) {
        const char none[] = "NONE or OFF";
        userCmdCommonMsg(context, UTL_MSG_SEVERITY_ERROR, USER_COMMON_BAD_ADDRESS, "IPADDRESS", none,
                         static_cast<uint32_t>(sizeof none - 1), static_cast<uint32_t>(sizeof none - 1));
        return false;
    }
    return true;
}

// The key as messages print it.
void keyText_f(const userRsoKeyT *key, char (&text)[KEY_TEXT_SIZE])
{
    switch (key->kind) {
    case USER_RSO_KIND_IPV4: utlSnprint(text, sizeof text, "%I", key->ipAddress, 0); break;
    case USER_RSO_KIND_IPV4_RANGE: utlSnprint(text, sizeof text, "%I-%I", key->rangeLow, 0, key->rangeHigh, 0); break;
    case USER_RSO_KIND_IPV6: utlSnprint(text, sizeof text, "%I6/%u", key->prefix6, key->prefixLength); break;
    default: utlSnprint(text, sizeof text, "%I6-%I6", key->range6Low, key->range6High); break;
    }
}

}  // namespace

int32_t userRsoAddCmd(cmdContextT *context, const userParamBlockT *params)
{
    if (!userless_f(context, params) || !addressGiven_f(context, params))
        return 0;
    userRsoKeyT key = params->address;
    const bool masked = userGiven(params, USER_P_MASK);
    if (masked && (key.kind == USER_RSO_KIND_IPV4_RANGE || key.kind == USER_RSO_KIND_IPV6_RANGE)) {
        userCmdMsg(context, USER_MSG_MASK_WITH, "RANGE");
        return 0;
    }
    if (masked && key.kind == USER_RSO_KIND_IPV6) {
        userCmdMsg(context, USER_MSG_MASK_WITH, "IPV6 ADDRESS");
        return 0;
    }
    if (key.kind == USER_RSO_KIND_IPV6 && key.prefixLength == USER_PREFIX_LENGTH_NONE)
        key.prefixLength = IPV6_BITS;
    if (key.kind == USER_RSO_KIND_IPV4)
        key.netmask = userValue(params, USER_P_MASK);
    switch (userRsoAdd(params->tty, &key)) {
    case USER_RSO_OK:
        userRsoShow(context->handle, 0, &key);
        userCmdCommonMsg(context, UTL_MSG_SEVERITY_INFO, USER_COMMON_OK);
        return 1;
    case USER_RSO_HOST_BITS: {
        char mask[MASK_TEXT_SIZE];
        const uint32_t length = utlSnprint(mask, sizeof mask, "%I", key.netmask, 0);
        userCmdCommonMsg(context, UTL_MSG_SEVERITY_ERROR, USER_COMMON_BAD_ADDRESS, "MASK", mask, length, length);
        return 0;
    }
    case USER_RSO_EXISTS:
        userCmdCommonMsg(context, UTL_MSG_SEVERITY_ERROR, USER_COMMON_EXISTS, "RSO");
        return 0;
    default:
        userCmdCommonMsg(context, UTL_MSG_SEVERITY_ERROR, NO_MEMORY_MSG, "free RSO entry");
        return 0;
    }
}

int32_t userRsoDeleteCmd(cmdContextT *context, const userParamBlockT *params)
{
    if (!userless_f(context, params) || !addressGiven_f(context, params))
        return 0;
    const userRsoKeyT &key = params->address;
    if (key.kind == USER_RSO_KIND_IPV6 && key.prefixLength == USER_PREFIX_LENGTH_NONE) {
        userCmdCommonMsg(context, UTL_MSG_SEVERITY_ERROR, USER_COMMON_REQUIRED, "IPV6/PREFIX");
        return 0;
    }
    if (userRsoDelete(params->tty, &key) != USER_RSO_OK) {
        char text[KEY_TEXT_SIZE];
        keyText_f(&key, text);
        userCmdCommonMsg(context, UTL_MSG_SEVERITY_ERROR, USER_COMMON_NOT_FOUND, "RSO", text);
        return 0;
    }
    userCmdCommonMsg(context, UTL_MSG_SEVERITY_INFO, USER_COMMON_OK);
    return 1;
}

int32_t userRsoEnableCmd(cmdContextT *context, const userParamBlockT *params, uint32_t enable)
{
    if (!userless_f(context, params))
        return 0;
    const uint32_t result = enable != 0 ? userRsoEnable(params->tty) : userRsoDisable(params->tty);
    if (result == USER_RSO_OK) {
        userCmdCommonMsg(context, UTL_MSG_SEVERITY_INFO, enable != 0 ? USER_COMMON_ENABLED : USER_COMMON_DISABLED,
                         "RSO");
        return 1;
    }
    userCmdMsg(context, enable != 0 ? USER_MSG_ALREADY_ENABLED : USER_MSG_ALREADY_DISABLED, "RSO");
    return 1;
}
