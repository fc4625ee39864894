// The steps LOAD and UPLOAD share: the status check, the asyn port and its
// terminal session, the server of TFTP and SCP with its route, and SCP's
// credentials.
#include <cstring>

#include "ip.h"
#include "ipg.h"
#include "ipgnam.h"
#include "ipgroute.h"
#include "ipv6.h"
#include "ipv6vlan.h"
#include "loader_cmd.h"
#include "shim_asyn.h"
#include "utl_string.h"
#include "utlmsg.h"

namespace {

constexpr char NO_ROUTE[] = "no IP route to the server";
constexpr uint32_t IP_MSG_NOT_ENABLED = 267;

}  // namespace

void loaderCmdCopy(char *to, const char *from, uint32_t size)
{
    UtlStringCopyBounded(to, from, size - 1);
}

int32_t loaderCmdRefuse(const cmdContextT *context, uint32_t number, uintptr_t a1, uintptr_t a2, uintptr_t a3)
{
    loaderMsgPrint(context->handle, UTL_MSG_SEVERITY_ERROR, number, a1, a2, a3);
    return 0;
}

bool loaderCmdIdleCheck(const cmdContextT *context)
{
    if (loaderIsBusy() == 0)
        return true;
    return loaderCmdRefuse(context, LOADER_MSG_IN_PROGRESS) != 0;
}

bool loaderCmdAsynGet(const cmdContextT *context, const loaderCmdParamsT *params, uint32_t *port, uint32_t *tty)
{
    *port = params->present[LOADER_PARAM_ASYN] != 0 ? params->asynPort : loader_g.defaults.asynPort;
    *tty = *port < asynPortCountGet() ? ttyFindByAsynPort(*port) : 0;
    if (*tty != 0)
        return true;
    return loaderCmdRefuse(context, LOADER_MSG_BAD_ASYN) != 0;
}

void loaderCmdAsynTake(uint32_t tty, ttyRawInputHandlerT handler)
{
    ttyPromptModeSet(tty, TTY_PROMPT_NONE);
    ttyStateSet(tty, TTY_STATE_HANDLER);
    ttyRawInputHandlerSet(tty, handler);
}

void loaderCmdAsynGive(uint32_t tty)
{
    ttyRawInputHandlerSet(tty, nullptr);
    ttyStateSet(tty, TTY_STATE_COMMAND);
    ttyPromptModeSet(tty, TTY_PROMPT_RESTORE);
}

bool loaderCmdServerTake(const cmdContextT *context, const loaderCmdParamsT *params, loaderRequestT *request)
{
    const loaderRequestT &defaults = loader_g.defaults;
    request->serverIpv4 = 0;
    std::memset(request->serverIpv6, 0, sizeof request->serverIpv6);
    request->serverIsIpv6 = 0;
    request->serverName[0] = '\0';
    if (params->present[LOADER_PARAM_SERVER] != 0) {
        switch (loaderHostTextParse(params->server, true, &request->serverIpv4, request->serverIpv6)) {
        case LOADER_HOST_IPV6:
            request->serverIsIpv6 = 1;
            return true;
        case LOADER_HOST_IPV4:
            return true;
        default:
            if (ipgDnsServerGet() == 0)
                return loaderCmdRefuse(context, LOADER_MSG_NO_NAME_SERVER) != 0;
            std::memcpy(request->serverName, params->server, sizeof params->server);
            return true;
        }
    }
    const bool ipv6 = loaderServerIpv6Set(defaults) != 0;
    if (defaults.serverName[0] == '\0' && defaults.serverIpv4 == 0 && !ipv6)
        return loaderCmdRefuse(context, LOADER_MSG_NOT_SPECIFIED, loaderMsgTextArg("SERVER")) != 0;
    request->serverIpv4 = defaults.serverIpv4;
    std::memcpy(request->serverIpv6, defaults.serverIpv6, sizeof request->serverIpv6);
    request->serverIsIpv6 = defaults.serverIsIpv6;
    std::memcpy(request->serverName, defaults.serverName, sizeof request->serverName);
    return true;
}

bool loaderCmdRouteCheck(const cmdContextT *context, const loaderRequestT *request)
{
    if (request->serverIsIpv6 != 0 && request->serverName[0] == '\0') {
        if (ipv6Enabled_g != 0)
            return true;
        ipv6MessagesInstall();
        utlMsgPrint(context->handle, utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, IPV6_MODULE_ID, IPV6_MSG_NOT_ENABLED));
        return false;
    }
    if (ipIsEnabled() == 0) {
        utlMsgPrint(context->handle, utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, IP_MODULE_ID, IP_MSG_NOT_ENABLED));
        return false;
    }
    if (request->serverIpv4 != 0 && ipRouteLookup(request->serverIpv4, IP_TOS_ANY, 0) == nullptr)
        return loaderCmdRefuse(context, LOADER_MSG_NOT_STARTED, loaderMsgTextArg(NO_ROUTE)) != 0;
    return true;
}

bool loaderCmdScpCredentials(const cmdContextT *context, const loaderCmdParamsT *params, loaderRequestT *request)
{
    const loaderRequestT &defaults = loader_g.defaults;
    const bool password = params->present[LOADER_PARAM_PASSWORD] != 0;
    const bool keyId = params->present[LOADER_PARAM_KEYID] != 0;
    const char *user = params->present[LOADER_PARAM_USERNAME] != 0 ? params->userName : defaults.userName;
    if (user[0] == '\0') {
        loaderMsgPrint(context->handle, UTL_MSG_SEVERITY_ERROR, LOADER_COMMON_NEEDS, loaderMsgTextArg("METHOD=SCP"),
                       loaderMsgTextArg("USERNAME"));
        return false;
    }
    if (password && keyId) {
        loaderMsgPrint(context->handle, UTL_MSG_SEVERITY_ERROR, LOADER_COMMON_EXCLUSIVE, loaderMsgTextArg("PASSWORD"),
                       loaderMsgTextArg("KEYID"));
        return false;
    }
    std::memcpy(request->userName, user, sizeof request->userName);
    if (password) {
        std::memcpy(request->password, params->password, sizeof request->password);
        request->keyId = LOADER_KEY_ID_NONE;
    } else if (keyId) {
        request->keyId = params->keyId;
        request->password[0] = '\0';
    } else {
        std::memcpy(request->password, defaults.password, sizeof request->password);
        request->keyId = defaults.keyId;
    }
    return true;
}
