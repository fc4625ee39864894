// The SSH commands' parameter block: the defaults every line starts from
// (the current settings) and the checker that stores each parameter as it
// is typed and refuses, naming it, a parameter that does not go with the
// ones before.
#include <cstdarg>
#include <cstring>

#include "ipgip.h"
#include "mono.h"
#include "sshcmd.h"
#include "sshint.h"
#include "utlmsg.h"
#include "utlparam.h"
#include "utlsprint.h"
#include "utlstr.h"

namespace {

static_assert(sizeof(sshCmdParamsT) <= MONO_APP_BUFFER_USER_SIZE, "the block lives in the command's work buffer");

constexpr uint32_t COMMON_MSG_BAD_ADDRESS_OR_MASK = 25;
constexpr uint32_t ADDRESS_TEXT_MAX = 15;
constexpr uint32_t SECONDS_PER_HOUR = 3600;
constexpr uint32_t KEY_NONE = 0xFFFFFFFF;
constexpr uint32_t MASK_ALL = 0xFFFFFFFF;

// The block of a context without a work buffer; commands run one at a time.
sshCmdParamsT own_f{};

uint32_t word_f(const void *value, uint32_t size)
{
    uint32_t word = 0;
    if (value != nullptr && size >= sizeof word)
        std::memcpy(&word, value, sizeof word);
    return word;
}

void textCopy_f(char *to, uint32_t room, const void *value, uint32_t size)
{
    const uint32_t length = value == nullptr ? 0 : (size < room ? size : room);
    if (length != 0)
        std::memcpy(to, value, length);
    to[length] = '\0';
}

bool refuse_f(const cmdContextT *context, uint32_t number)
{
    sshCmdMessage(context, UTL_MSG_SEVERITY_ERROR, number);
    return false;
}

bool userStore_f(const cmdContextT *context, sshCmdParamsT *params, const void *value, uint32_t size)
{
    textCopy_f(params->user, SSH_CMD_NAME_MAX, value, size);
    if (std::strchr(params->user, ' ') != nullptr)
        return refuse_f(context, SSH_MSG_BAD_USER);
    return true;
}

// MASK comes after IPADDRESS; an IPv4 address goes with it only as a
// network and its mask.
bool maskStore_f(const cmdContextT *context, sshCmdParamsT *params, uint32_t mask)
{
    if (params->given[SSH_PARAM_IPADDRESS] == 0) {
        sshCmdMessage(context, UTL_MSG_SEVERITY_ERROR, SSH_MSG_PRECEDE, "IPADDRESS", "MASK");
        return false;
    }
    if (params->family == SSH_FAMILY_IPV4) {
        uint32_t address = 0;
        utlBytesGetU32(params->address, &address);
        if (ipAddrMaskIsValid(address, mask) == 0) {
            char text[ADDRESS_TEXT_MAX + 1];
            const uint32_t length = utlSnprint(text, sizeof text, "%I", mask, 0u);
            utlCmdParamError(context, COMMON_MSG_BAD_ADDRESS_OR_MASK, "MASK", text, length, ADDRESS_TEXT_MAX);
            return false;
        }
    }
    params->mask = mask;
    return true;
}

constexpr utlKeywordT SESSION_ALL_f[] = {
    {"\003ALL", 1, 0, 1},
    {nullptr, 0, 0, 0},
};

bool valueStore_f(const cmdContextT *context, sshCmdParamsT *params, const utlCmdParamT *param, const void *value,
                  uint32_t size)
{
    const uint32_t word = word_f(value, size);
    switch (param->id) {
    case SSH_PARAM_USER:
        return userStore_f(context, params, value, size);
    case SSH_PARAM_PASSWORD:
        textCopy_f(params->password, SSH_CMD_PASSWORD_MAX, value, size);
        return true;
    case SSH_PARAM_KEYID:
        params->keyId = word;
        return true;
    case SSH_PARAM_COMMAND:
        textCopy_f(params->command, SSH_CMD_COMMAND_MAX, value, size);
        return true;
    case SSH_PARAM_MASK:
        return maskStore_f(context, params, word);
    case SSH_PARAM_HOSTKEY:
        params->hostKey = word;
        return true;
    case SSH_PARAM_SERVERKEY:
        params->serverKey = word;
        return true;
    case SSH_PARAM_EXPIRYTIME:
        params->lifetime = word * SECONDS_PER_HOUR;
        return true;
    case SSH_PARAM_LOGINTIMEOUT:
        params->loginTimeout = word;
        return true;
    case SSH_PARAM_IDLETIMEOUT:
        params->idleTimeout = word;
        return true;
    case SSH_PARAM_MAXSESSIONS:
        if (word < sshSessionCount())
            return refuse_f(context, SSH_MSG_MAXSESSIONS_LOW);
        params->maxSessions = word;
        return true;
    case SSH_PARAM_SCP:
        params->scp = word;
        return true;
    case SSH_PARAM_PRESERVEMTIME:
        params->preserve = word;
        return true;
    case SSH_PARAM_DEBUG:
        params->debug = word;
        return true;
    case SSH_PARAM_SESSION:
        params->selector = word;
        return true;
    case SSH_PARAM_COUNTER:
        params->selector = word;
        return true;
    default:
        return true;
    }
}

}  // namespace

void sshCmdMessage(const cmdContextT *context, uint32_t severity, uint32_t number, ...)
{
    sshMessagesInstall();
    va_list arguments;
    va_start(arguments, number);
    utlMsgPrintV(context->handle, utlMsgCodeMake(severity, SSH_MODULE_ID, number), arguments);
    va_end(arguments);
}

sshCmdParamsT *sshCmdParams(cmdContextT *context) { return cmdValuesOf(context, &own_f); }

int32_t sshCmdDefaults(cmdContextT *context, const utlCmdRecordT *)
{
    sshCmdParamsT *params = sshCmdParams(context);
    std::memset(params, 0, sizeof *params);
    params->hostKey = sshServer_g.hostKeyId;
    params->serverKey = sshServer_g.serverKeyId;
    params->lifetime = sshServer_g.keyLifetime;
    params->loginTimeout = sshServer_g.loginTimeout;
    params->idleTimeout = sshServer_g.idleTimeout;
    params->maxSessions = sshServer_g.maxSessions;
    params->method = SSH_AUTH_NONE;
    params->keyId = KEY_NONE;
    params->mask = MASK_ALL;
    params->shell = 1;
    // The SCP service comes back on with every ENABLE and SET SSH SERVER
    // that does not turn it off.
    params->scp = 1;
    params->debug = SSH_DEBUG_SSH;
    params->selector = SSH_SHOW_ALL;
    context->module = SSH_MODULE_ID;
    // The routines an SSH command calls print the module's messages too.
    sshMessagesInstall();
    return 1;
}

int32_t sshCmdSessionParse(cmdContextT *context, const utlCmdRecordT *, const utlCmdParamT *param,
                           utlCmdItemT *item)
{
    sshCmdParamsT *params = sshCmdParams(context);
    if (!utlCmdParamOnce(context, param, &params->given[SSH_PARAM_SESSION]))
        return 0;
    params->valued[SSH_PARAM_SESSION] = 1;
    if (utlCmdKeywordMatch(&item->value, SESSION_ALL_f) != nullptr) {
        params->sessionAll = 1;
        return 1;
    }
    uint32_t list[UTL_CMD_LIST_WORDS];
    uint32_t words = 0;
    const uint32_t code = utlCmdNumberListParse(&item->value, list, UTL_CMD_LIST_WORDS, &words);
    if (code != UTL_CMD_LIST_OK) {
        utlCmdListErrorReport(context, utlCmdParamName(param), code);
        return 0;
    }
    if (words / 2 > SSH_CMD_SESSION_ITEMS_MAX) {
        sshCmdMessage(context, UTL_MSG_SEVERITY_ERROR, SSH_MSG_TOO_MANY, "SESSION", SSH_CMD_SESSION_ITEMS_MAX);
        return 0;
    }
    params->sessionWords = words;
    std::memcpy(params->sessions, list, words * sizeof list[0]);
    return 1;
}

int32_t sshCmdStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                    uint32_t size, uint32_t)
{
    sshCmdParamsT *params = sshCmdParams(context);
    if (param->id >= SSH_PARAM_COUNT || !utlCmdParamOnce(context, param, &params->given[param->id]))
        return 0;
    params->valued[param->id] = present != 0 ? 1 : 0;
    const bool password = param->id == SSH_PARAM_PASSWORD && params->given[SSH_PARAM_KEYID] != 0;
    const bool key = param->id == SSH_PARAM_KEYID && params->given[SSH_PARAM_PASSWORD] != 0;
    if (password || key)
        return refuse_f(context, SSH_MSG_EXCLUSIVE) ? 1 : 0;
    if (present == 0)
        return 1;
    return valueStore_f(context, params, param, value, size) ? 1 : 0;
}
