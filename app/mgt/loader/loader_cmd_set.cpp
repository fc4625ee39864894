// SET LOADER: the loader's defaults. Every check comes before the first
// change, so a refused line leaves the defaults as they were.
#include <cstring>

#include "loader_cmd.h"
#include "shim_asyn.h"

namespace {

constexpr uint32_t NAME_SHOWN = 20;

// The parameters of which at least one must be given (ASYN alone is
// enough too, but says nothing of a load).
constexpr uint32_t SETTINGS_f[] = {LOADER_PARAM_FILE,      LOADER_PARAM_DESTINATION, LOADER_PARAM_SERVER,
                                   LOADER_PARAM_PROXYPORT, LOADER_PARAM_HTTPPROXY,   LOADER_PARAM_METHOD,
                                   LOADER_PARAM_DELAY,     LOADER_PARAM_SERVPORT,    LOADER_PARAM_USERNAME,
                                   LOADER_PARAM_PASSWORD,  LOADER_PARAM_KEYID,       LOADER_PARAM_BASEOBJECT,
                                   LOADER_PARAM_DESTFILE,  LOADER_PARAM_ATTRIBUTE};


void serverSet_f(loaderRequestT *defaults, const char *text)
{
    uint32_t ipv4 = 0;
    uint8_t ipv6[16] = {};
    const uint32_t kind = loaderHostTextParse(text, true, &ipv4, ipv6);
    defaults->serverIpv4 = 0;
    std::memset(defaults->serverIpv6, 0, sizeof defaults->serverIpv6);
    defaults->serverIsIpv6 = 0;
    defaults->serverName[0] = '\0';
    if (kind == LOADER_HOST_IPV6) {
        std::memcpy(defaults->serverIpv6, ipv6, sizeof ipv6);
        defaults->serverIsIpv6 = 1;
    } else if (kind == LOADER_HOST_IPV4) {
        defaults->serverIpv4 = ipv4;
    } else if (!loaderCmdIsDefault(text)) {
        loaderCmdCopy(defaults->serverName, text, sizeof defaults->serverName);
    }
}

void proxySet_f(loaderRequestT *defaults, const char *text)
{
    uint32_t ipv4 = 0;
    const uint32_t kind = loaderHostTextParse(text, false, &ipv4, nullptr);
    defaults->proxyIpv4 = 0;
    defaults->proxyName[0] = '\0';
    if (kind == LOADER_HOST_IPV4)
        defaults->proxyIpv4 = ipv4;
    else if (!loaderCmdIsDefault(text))
        loaderCmdCopy(defaults->proxyName, text, sizeof defaults->proxyName);
}

// USERNAME, PASSWORD, BASEOBJECT and DESTFILE: DEFAULT clears the setting.
void textSet_f(char *to, uint32_t size, const char *text)
{
    if (loaderCmdIsDefault(text))
        to[0] = '\0';
    else
        loaderCmdCopy(to, text, size);
}

bool nameFits_f(const cmdContextT *context, const char *name)
{
    if (std::strlen(name) <= LOADER_DEST_FILE_MAX)
        return true;
    loaderMsgPrint(context->handle, UTL_MSG_SEVERITY_ERROR, LOADER_MSG_BAD_NAME, reinterpret_cast<uintptr_t>(name),
                   std::strlen(name), NAME_SHOWN);
    return false;
}

}  // namespace

int32_t loaderCmdSet(cmdContextT *context, const utlCmdRecordT *)
{
    const loaderCmdParamsT *params = loaderCmdParams(context);
    auto given = [params](uint32_t id) { return params->present[id] != 0; };
    if (given(LOADER_PARAM_ASYN) && params->asynPort != LOADER_ASYN_NONE && params->asynPort >= asynPortCountGet()) {
        loaderMsgPrint(context->handle, UTL_MSG_SEVERITY_ERROR, LOADER_MSG_BAD_ASYN);
        return 0;
    }
    bool any = given(LOADER_PARAM_ASYN);
    for (uint32_t id : SETTINGS_f)
        any = any || given(id);
    if (!any) {
        loaderMsgPrint(context->handle, UTL_MSG_SEVERITY_ERROR, LOADER_MSG_SET_NOTHING);
        return 0;
    }
    // A DESTFILE value replaces FILE's name part, so only the last of them is stored.
    const bool destFile = given(LOADER_PARAM_DESTFILE) && !loaderCmdIsDefault(params->destName);
    if ((given(LOADER_PARAM_FILE) || destFile) && !nameFits_f(context, params->destName))
        return 0;

    loaderRequestT &defaults = loader_g.defaults;
    if (given(LOADER_PARAM_FILE)) {
        loaderCmdCopy(defaults.destFile, params->destName, sizeof defaults.destFile);
        loaderCmdCopy(defaults.file, params->source, sizeof defaults.file);
    }
    if (given(LOADER_PARAM_DESTINATION))
        defaults.destination = params->destination;
    if (given(LOADER_PARAM_SERVER))
        serverSet_f(&defaults, params->server);
    if (given(LOADER_PARAM_HTTPPROXY))
        proxySet_f(&defaults, params->proxy);
    if (given(LOADER_PARAM_DELAY))
        defaults.delay = params->delay;
    if (given(LOADER_PARAM_PROXYPORT))
        defaults.port = params->proxyPort;
    if (given(LOADER_PARAM_METHOD))
        defaults.method = params->method;
    if (given(LOADER_PARAM_ASYN))
        defaults.asynPort = params->asynPort;
    if (given(LOADER_PARAM_SERVPORT))
        defaults.serverPort = params->serverPort;
    if (given(LOADER_PARAM_USERNAME))
        textSet_f(defaults.userName, sizeof defaults.userName, params->userName);
    if (given(LOADER_PARAM_PASSWORD))
        textSet_f(defaults.password, sizeof defaults.password, params->password);
    if (given(LOADER_PARAM_BASEOBJECT))
        textSet_f(defaults.baseObject, sizeof defaults.baseObject, params->baseObject);
    if (given(LOADER_PARAM_DESTFILE))
        textSet_f(defaults.destFile, sizeof defaults.destFile, params->destName);
    if (given(LOADER_PARAM_KEYID))
        defaults.keyId = params->keyId;
    if (given(LOADER_PARAM_ATTRIBUTE))
        defaults.ldapAttribute = params->ldapAttribute;
    loaderMsgPrint(context->handle, UTL_MSG_SEVERITY_INFO, LOADER_COMMON_SUCCESS);
    return 1;
}
