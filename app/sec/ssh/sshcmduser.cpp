// ADD, SET, DELETE, ENABLE and DISABLE SSH USER: the user list's records as
// the commands fill them. A password is kept only as its MD5 digest; a
// password of exactly 32 hexadecimal digits is that digest itself, the
// form the configuration output writes.
#include <cstring>

#include "log.h"
#include "sshcmd.h"
#include "sshint.h"
#include "utlmd5.h"
#include "utlmsg.h"
#include "utlparam.h"
#include "utlval.h"

namespace {

constexpr uint32_t COMMON_MSG_SUCCESS = 3;
constexpr uint32_t COMMON_MSG_NONE_AVAILABLE = 58;
constexpr uint32_t DIGEST_DIGITS = 2 * UTL_MD5_DIGEST_SIZE;
constexpr uint32_t WORD_DIGITS = 8;
constexpr uint32_t MASK_ALL = 0xFFFFFFFF;

int32_t refuse_f(const cmdContextT *context, uint32_t number)
{
    sshCmdMessage(context, UTL_MSG_SEVERITY_ERROR, number);
    return 0;
}

int32_t success_f(const cmdContextT *context)
{
    sshCmdMessage(context, UTL_MSG_SEVERITY_INFO, COMMON_MSG_SUCCESS);
    return 1;
}

// The log record of a user command, its text the module's message.
void log_f(uint32_t subtype, uint32_t number, const char *name)
{
    sshMessagesInstall();
    const char *format = utlMsgTextGet(utlMsgCodeMake(UTL_MSG_SEVERITY_INFO, SSH_MODULE_ID, number));
    logMessageGenerate("sshcmd", __LINE__, SSH_MODULE_ID, SSH_LOG_TYPE, subtype, SSH_LOG_SEVERITY, nullptr, 0, 0,
                       format, name);
}

// The 32 digits of a stored digest; false when one is not hexadecimal.
bool digestRead_f(const char *digits, uint8_t (&digest)[UTL_MD5_DIGEST_SIZE])
{
    for (uint32_t word = 0; word < UTL_MD5_DIGEST_SIZE / 4; ++word) {
        const utlTokenT token{digits + word * WORD_DIGITS, WORD_DIGITS};
        uint32_t value = 0;
        if (utlCmdHexNumberGet(&token, &value) == 0)
            return false;
        for (uint32_t byte = 0; byte < 4; ++byte)
            digest[word * 4 + byte] = static_cast<uint8_t>(value >> (24 - 8 * byte));
    }
    return true;
}

bool digestMake_f(const cmdContextT *context, const char *password, uint8_t (&digest)[UTL_MD5_DIGEST_SIZE])
{
    const uint32_t length = static_cast<uint32_t>(std::strlen(password));
    if (length == DIGEST_DIGITS) {
        if (digestRead_f(password, digest))
            return true;
        refuse_f(context, SSH_MSG_BAD_PASSWORD);
        return false;
    }
    utlMd5Digest(reinterpret_cast<const uint8_t *>(password), length, digest);
    return true;
}

// PASSWORD and KEYID typed without a value.
bool valuesPresent_f(const cmdContextT *context, const sshCmdParamsT *params)
{
    if (params->given[SSH_PARAM_PASSWORD] != 0 && params->valued[SSH_PARAM_PASSWORD] == 0) {
        refuse_f(context, SSH_MSG_PASSWORD_REQUIRED);
        return false;
    }
    if (params->given[SSH_PARAM_KEYID] != 0 && params->valued[SSH_PARAM_KEYID] == 0) {
        refuse_f(context, SSH_MSG_KEYID_REQUIRED);
        return false;
    }
    return true;
}

void restrictionSet_f(sshUserT *user, const sshCmdParamsT *params)
{
    user->address.family = params->family;
    std::memcpy(user->address.address, params->address, sizeof user->address.address);
    user->address.ipv6Interface = params->ipv6Interface;
    user->mask = params->family == SSH_FAMILY_IPV4 ? params->mask : MASK_ALL;
}

// The named user; 258 when the name is missing or not in the list.
sshUserT *userNamed_f(const cmdContextT *context, const sshCmdParamsT *params)
{
    sshUserT *user = params->valued[SSH_PARAM_USER] != 0 ? sshUserFind(params->user) : nullptr;
    if (user == nullptr)
        refuse_f(context, SSH_MSG_BAD_USER);
    return user;
}

}  // namespace

int32_t sshCmdUserAdd(cmdContextT *context)
{
    const sshCmdParamsT *params = sshCmdParams(context);
    if (params->valued[SSH_PARAM_USER] == 0)
        return refuse_f(context, SSH_MSG_BAD_USER);
    if (sshUserFind(params->user) != nullptr)
        return refuse_f(context, SSH_MSG_USER_EXISTS);
    if (params->given[SSH_PARAM_PASSWORD] == 0 && params->given[SSH_PARAM_KEYID] == 0)
        return refuse_f(context, SSH_MSG_AUTH_REQUIRED);
    if (!valuesPresent_f(context, params))
        return 0;
    uint8_t digest[UTL_MD5_DIGEST_SIZE]{};
    const bool password = params->given[SSH_PARAM_PASSWORD] != 0;
    if (password && !digestMake_f(context, params->password, digest))
        return 0;
    sshUserT *user = sshUserAdd(params->user);
    if (user == nullptr) {
        sshCmdMessage(context, UTL_MSG_SEVERITY_ERROR, COMMON_MSG_NONE_AVAILABLE, "SSH user record");
        return 0;
    }
    user->method = password ? SSH_AUTH_PASSWORD : SSH_AUTH_RSA;
    std::memcpy(user->digest, digest, sizeof user->digest);
    user->keyId = password ? SSH_KEY_NONE : static_cast<int32_t>(params->keyId);
    restrictionSet_f(user, params);
    log_f(SSH_LOG_ADD, SSH_MSG_USER_ADDED, user->name);
    return success_f(context);
}

int32_t sshCmdUserSet(cmdContextT *context)
{
    const sshCmdParamsT *params = sshCmdParams(context);
    sshUserT *user = userNamed_f(context, params);
    if (user == nullptr || !valuesPresent_f(context, params))
        return 0;
    uint8_t digest[UTL_MD5_DIGEST_SIZE]{};
    const bool password = params->given[SSH_PARAM_PASSWORD] != 0;
    if (password && !digestMake_f(context, params->password, digest))
        return 0;
    // Enabled again; the consecutive failures stay, so one more failure
    // locks the account again.
    user->status = 1;
    if (password) {
        user->method = SSH_AUTH_PASSWORD;
        std::memcpy(user->digest, digest, sizeof user->digest);
        user->keyId = 0;
    } else if (params->given[SSH_PARAM_KEYID] != 0) {
        user->method = SSH_AUTH_RSA;
        user->keyId = static_cast<int32_t>(params->keyId);
    }
    if (params->given[SSH_PARAM_IPADDRESS] != 0)
        restrictionSet_f(user, params);
    log_f(SSH_LOG_SET, SSH_MSG_USER_MODIFIED, user->name);
    return success_f(context);
}

int32_t sshCmdUserDelete(cmdContextT *context)
{
    sshUserT *user = userNamed_f(context, sshCmdParams(context));
    if (user == nullptr)
        return 0;
    // The name goes into the log before the record is given back.
    char name[sizeof user->name];
    std::memcpy(name, user->name, sizeof name);
    sshUserRemove(user);
    log_f(SSH_LOG_DEL, SSH_MSG_USER_DELETED, name);
    return success_f(context);
}

int32_t sshCmdUserSwitch(cmdContextT *context, bool enable)
{
    sshUserT *user = userNamed_f(context, sshCmdParams(context));
    if (user == nullptr)
        return 0;
    if (enable)
        sshUserEnable(user);
    else
        sshUserDisable(user);
    return success_f(context);
}
