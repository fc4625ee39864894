// The parameter block of the User commands and its two parser callbacks:
// the defaults of every slot, and each parameter stored after the checks
// that do not wait for the handler (entered twice, the password's length,
// a name with a space, a global setting beside a user name). IPADDRESS has
// a parser of its own for the address kinds of the remote security
// officer's list.
#include <cstring>

#include "mono.h"
#include "user_cmdint.h"
#include "utlparam.h"
#include "utlval.h"

namespace {

static_assert(sizeof(userParamBlockT) <= MONO_APP_BUFFER_USER_SIZE, "the block lives in the command's work buffer");

// The block of a context without a work buffer; commands run one at a time.
userParamBlockT own_f{};

constexpr uint32_t PASSWORD_CLEAR_MAX = 32;
constexpr uint32_t IPV6_BITS = 128;
constexpr uint32_t ADDRESS_TEXT_MAX = 64;

struct defaultT {
    uint8_t id;
    uint32_t value;
};
constexpr defaultT defaults_f[] = {
    {USER_P_PRIVILEGE, USER_PRIVILEGE_USER},
    {USER_P_MASK, 0xFFFFFFFF},
    {USER_P_MTU, USER_MTU_DEFAULT},
    {USER_P_LOGINFAIL, USER_SECURITY_PARAMS_DEFAULT.loginFail},
    {USER_P_LOCKOUTPD, USER_SECURITY_PARAMS_DEFAULT.lockoutPeriod},
    {USER_P_MANPWDFAIL, USER_SECURITY_PARAMS_DEFAULT.managerPasswordFail},
    {USER_P_SECUREDELAY, USER_SECURITY_PARAMS_DEFAULT.secureDelay},
    {USER_P_MINPWDLEN, USER_SECURITY_PARAMS_DEFAULT.minPasswordLength},
    {USER_P_TACRETRIES, USER_SECURITY_PARAMS_DEFAULT.tacacsRetries},
    {USER_P_TACTIMEOUT, USER_SECURITY_PARAMS_DEFAULT.tacacsTimeout},
    {USER_P_COUNTERS, USER_COUNTERS_ALL},
};

// The text buffer of a text parameter, or nullptr.
char *textOf_f(userParamBlockT *params, uint32_t id)
{
    switch (id) {
    case USER_P_USER: return params->name;
    case USER_P_PASSWORD: return params->password;
    case USER_P_DESCRIPTION: return params->description;
    case USER_P_CBNUMBER: return params->callbackNumber;
    case USER_P_APPLEZONE: return params->appleZone;
    case USER_P_CALLINGNUMBER: return params->callingNumber;
    default: return nullptr;
    }
}

bool globalSetting_f(uint32_t id)
{
    return id >= USER_P_LOGINFAIL && id <= USER_P_TACTIMEOUT;
}

// The stored forms of the configuration are longer than any clear password.
bool passwordLengthOk_f(const cmdContextT *context, uint32_t length)
{
    if (length < userSecurityParamsGet()->minPasswordLength) {
        userCmdMsg(context, USER_MSG_PASSWORD_SHORT, static_cast<uint32_t>(userSecurityParamsGet()->minPasswordLength));
        return false;
    }
    if (length > PASSWORD_CLEAR_MAX &&
        (userInteractive(context) ||
         (length != USER_PASSWORD_FORM_DIGEST_LENGTH && length != USER_PASSWORD_FORM_MASKED_LENGTH))) {
        userCmdMsg(context, USER_MSG_PASSWORD_INVALID);
        return false;
    }
    return true;
}

// The checks of one parameter before it is stored.
bool acceptable_f(const cmdContextT *context, uint32_t id, const void *value, uint32_t size)
{
    if (id == USER_P_PASSWORD && !passwordLengthOk_f(context, size))
        return false;
    if (id == USER_P_USER && std::memchr(value, ' ', size) != nullptr) {
        userCmdMsg(context, USER_MSG_NAME_INVALID);
        return false;
    }
    // Texts the configuration writes back between double quotes.
    if ((id == USER_P_DESCRIPTION || id == USER_P_APPLEZONE || id == USER_P_CBNUMBER ||
         id == USER_P_CALLINGNUMBER) &&
        !utlCmdParamQuotable(context, value, size))
        return false;
    return true;
}

bool addressRange_f(const utlTokenT *first, const utlTokenT *second, userRsoKeyT *key)
{
    if (utlCmdIpAddrGet(first, &key->rangeLow) != 0 && utlCmdIpAddrGet(second, &key->rangeHigh) != 0) {
        key->kind = USER_RSO_KIND_IPV4_RANGE;
        return key->rangeLow <= key->rangeHigh;
    }
    char low[ADDRESS_TEXT_MAX + 1];
    char high[ADDRESS_TEXT_MAX + 1];
    if (first->length > ADDRESS_TEXT_MAX || second->length > ADDRESS_TEXT_MAX)
        return false;
    utlCmdTokenCopy(first, ADDRESS_TEXT_MAX, low);
    utlCmdTokenCopy(second, ADDRESS_TEXT_MAX, high);
    if (utlCmdIpv6TextGet(low, key->range6Low) == 0 || utlCmdIpv6TextGet(high, key->range6High) == 0)
        return false;
    key->kind = USER_RSO_KIND_IPV6_RANGE;
    return std::memcmp(key->range6Low, key->range6High, sizeof key->range6Low) <= 0;
}

// An IPv4 address, or an IPv6 address with an optional "/" and length.
bool addressSingle_f(const utlTokenT *text, userRsoKeyT *key)
{
    if (utlCmdIpAddrGet(text, &key->ipAddress) != 0) {
        key->kind = USER_RSO_KIND_IPV4;
        key->netmask = 0xFFFFFFFF;
        return true;
    }
    if (text->length > ADDRESS_TEXT_MAX)
        return false;
    char copy[ADDRESS_TEXT_MAX + 1];
    utlCmdTokenCopy(text, ADDRESS_TEXT_MAX, copy);
    key->prefixLength = USER_PREFIX_LENGTH_NONE;
    if (char *slash = std::strchr(copy, '/'); slash != nullptr) {
        *slash = '\0';
        const utlTokenT length{slash + 1, static_cast<uint32_t>(std::strlen(slash + 1))};
        if (length.length == 0 || utlCmdNumberGet(&length, &key->prefixLength) == 0 ||
            key->prefixLength > IPV6_BITS)
            return false;
    }
    if (utlCmdIpv6TextGet(copy, key->prefix6) == 0)
        return false;
    key->kind = USER_RSO_KIND_IPV6;
    return true;
}

}  // namespace

userParamBlockT *userParams(cmdContextT *context)
{
    return cmdValuesOf(context, &own_f);
}

int32_t userParamInit(cmdContextT *context, const utlCmdRecordT *)
{
    userParamBlockT *params = userParams(context);
    *params = userParamBlockT{};
    for (const defaultT &slot : defaults_f)
        params->slots[slot.id].value = slot.value;
    params->address.prefixLength = USER_PREFIX_LENGTH_NONE;
    params->tty = context->handle;
    return 1;
}

int32_t userParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                       uint32_t size, uint32_t)
{
    userParamBlockT *params = userParams(context);
    const uint32_t id = param->id;
    if (id >= USER_P_COUNT)
        return 0;
    userParamSlotT *slot = &params->slots[id];
    if (!utlCmdParamOnce(context, param, &slot->present))
        return 0;
    if (userValued(params, USER_P_USER) && globalSetting_f(id)) {
        userCmdMsg(context, USER_MSG_SET_GLOBAL, "SET USER");
        return 0;
    }
    if (userValued(params, USER_P_USER) && id == USER_P_CONFIGURATION) {
        userCmdMsg(context, USER_MSG_SHOW_GLOBAL, "SHOW USER");
        return 0;
    }
    if (present == 0 || value == nullptr)
        return 1;
    if (char *text = textOf_f(params, id); text != nullptr) {
        if (size >= USER_TEXT_SIZE || !acceptable_f(context, id, value, size))
            return 0;
        std::memcpy(text, value, size);
        text[size] = '\0';
        if (id == USER_P_PASSWORD)
            params->passwordLength = size;
    } else if (id != USER_P_IPADDRESS && size >= sizeof(uint32_t)) {
        std::memcpy(&slot->value, value, sizeof(uint32_t));
    }
    slot->valueGiven = 1;
    return 1;
}

int32_t userParamAddressParse(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                              utlCmdItemT *item)
{
    userParamBlockT *params = userParams(context);
    if (item->value.length == 0)
        return record->store(context, param, 0, nullptr, 0, item->op);
    userRsoKeyT key{};
    key.prefixLength = USER_PREFIX_LENGTH_NONE;
    uint32_t kind = USER_ADDRESS_OFF;
    if (!utlCmdTokenMatches(&item->value, "\002OFF", 1) && !utlCmdTokenMatches(&item->value, "\001NONE", 1)) {
        const char *dash = static_cast<const char *>(std::memchr(item->value.strPt, '-', item->value.length));
        bool read = false;
        if (dash != nullptr) {
            const utlTokenT first{item->value.strPt, static_cast<uint32_t>(dash - item->value.strPt)};
            const utlTokenT second{dash + 1, item->value.length - first.length - 1};
            read = addressRange_f(&first, &second, &key);
        } else {
            read = addressSingle_f(&item->value, &key);
        }
        if (!read) {
            utlCmdParamError(context, USER_COMMON_BAD_ADDRESS, utlCmdParamName(param), item->value.strPt,
                             item->value.length, ADDRESS_TEXT_MAX);
            return 0;
        }
        kind = key.kind;
    }
    const uint32_t word = kind == USER_RSO_KIND_IPV4 ? key.ipAddress : 0;
    if (record->store(context, param, 1, &word, sizeof word, item->op) == 0)
        return 0;
    params->slots[USER_P_IPADDRESS].value = word;
    params->addressKind = kind;
    params->address = key;
    utlCmdTokenCopy(&item->value, USER_TEXT_SIZE - 1, params->addressText);
    return 1;
}
