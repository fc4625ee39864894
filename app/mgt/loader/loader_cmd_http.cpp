// LOAD's fields of HTTP, HTTPS and LDAP: the server or the proxy, the TCP
// port, the request path or absolute URL, the credentials and LDAP's
// object.
#include <cstring>

#include "enco.h"
#include "ipgnam.h"
#include "loader_cmd.h"
#include "utlsprint.h"

namespace {

bool given_f(const loaderCmdParamsT *params, uint32_t id) { return params->present[id] != 0; }

// A host for HTTP and LDAP: a dotted IPv4 address, else a name that needs
// a name server (301).
bool hostTake_f(const cmdContextT *context, const char *text, uint32_t *ipv4, char *name, uint32_t nameSize)
{
    *ipv4 = 0;
    name[0] = '\0';
    if (loaderHostTextParse(text, false, ipv4, nullptr) == LOADER_HOST_IPV4)
        return true;
    if (ipgDnsServerGet() == 0)
        return loaderCmdRefuse(context, LOADER_MSG_NO_NAME_SERVER) != 0;
    loaderCmdCopy(name, text, nameSize);
    return true;
}

bool slashFirst_f(const char *file) { return file[0] == '/' || file[0] == '\\'; }

// The request path or absolute URL into the load; a path that does not
// fit its field is refused as an invalid name.
bool requestPathSet_f(const cmdContextT *context, loaderRequestT *load, const char *host, uint32_t port)
{
    const char *separator = slashFirst_f(load->file) ? "" : "/";
    char path[LOADER_PATH_SIZE + 1];
    uint32_t length = 0;
    if (host == nullptr)
        length = utlSnprint(path, sizeof path, "%s%s", separator, load->file);
    else if (port != 0)
        length = utlSnprint(path, sizeof path, "http://%s:%u%s%s", host, port, separator, load->file);
    else
        length = utlSnprint(path, sizeof path, "http://%s%s%s", host, separator, load->file);
    if (length >= LOADER_PATH_SIZE)
        return loaderCmdBadName(context, load->file);
    std::memcpy(load->requestPath, path, length + 1);
    return true;
}

void credentials_f(const loaderCmdParamsT *params, loaderRequestT *load)
{
    const loaderRequestT &defaults = loader_g.defaults;
    loaderCmdCopy(load->userName, given_f(params, LOADER_PARAM_USERNAME) ? params->userName : defaults.userName,
           sizeof load->userName);
    loaderCmdCopy(load->password, given_f(params, LOADER_PARAM_PASSWORD) ? params->password : defaults.password,
           sizeof load->password);
}

}  // namespace

bool loaderCmdHttpSet(const cmdContextT *context, const loaderCmdParamsT *params, loaderRequestT *load)
{
    const loaderRequestT &defaults = loader_g.defaults;
    if (load->method == LOADER_METHOD_HTTPS && encoProcessAvailable(ENCO_PROCESS_SSL) == 0)
        return loaderCmdRefuse(context, LOADER_MSG_NO_ENCO) != 0;
    if (given_f(params, LOADER_PARAM_DESTFILE) && !loaderCmdDestFileSet(context, load, params->destName))
        return false;
    const bool proxyGiven = given_f(params, LOADER_PARAM_HTTPPROXY);
    const bool proxy = proxyGiven || defaults.proxyIpv4 != 0 || defaults.proxyName[0] != '\0';
    const bool serverGiven = given_f(params, LOADER_PARAM_SERVER);
    if (!serverGiven && defaults.serverIpv4 == 0 && defaults.serverName[0] == '\0')
        return loaderCmdRefuse(context, LOADER_MSG_NOT_SPECIFIED, loaderMsgTextArg("SERVER")) != 0;
    credentials_f(params, load);
    if (proxy) {
        if (proxyGiven) {
            if (!hostTake_f(context, params->proxy, &load->serverIpv4, load->serverName, sizeof load->serverName))
                return false;
        } else {
            load->serverIpv4 = defaults.proxyIpv4;
            loaderCmdCopy(load->serverName, defaults.proxyIpv4 != 0 ? "" : defaults.proxyName, sizeof load->serverName);
        }
        load->port = given_f(params, LOADER_PARAM_PROXYPORT) ? params->proxyPort : defaults.port;
        char dotted[16];
        const char *host = params->server;
        if (!serverGiven) {
            host = defaults.serverName;
            if (host[0] == '\0') {
                utlSnprint(dotted, sizeof dotted, "%I", defaults.serverIpv4, 0);
                host = dotted;
            }
        }
        uint32_t port = 0;
        if (given_f(params, LOADER_PARAM_SERVPORT))
            port = params->serverPort != 0 ? params->serverPort : LOADER_HTTP_PORT;
        else if (defaults.serverPort != 0)
            port = defaults.serverPort;
        return requestPathSet_f(context, load, host, port);
    }
    if (serverGiven) {
        if (!hostTake_f(context, params->server, &load->serverIpv4, load->serverName, sizeof load->serverName))
            return false;
    } else {
        load->serverIpv4 = defaults.serverIpv4;
        loaderCmdCopy(load->serverName, defaults.serverName, sizeof load->serverName);
    }
    if (given_f(params, LOADER_PARAM_SERVPORT) && params->serverPort != 0)
        load->port = params->serverPort;
    else if (defaults.serverPort != 0)
        load->port = defaults.serverPort;
    else
        load->port = load->method == LOADER_METHOD_HTTPS ? LOADER_HTTPS_PORT : LOADER_HTTP_PORT;
    return requestPathSet_f(context, load, nullptr, 0);
}

bool loaderCmdLdapSet(const cmdContextT *context, const loaderCmdParamsT *params, loaderRequestT *load)
{
    const loaderRequestT &defaults = loader_g.defaults;
    if (given_f(params, LOADER_PARAM_HTTPPROXY))
        return loaderCmdRefuse(context, LOADER_MSG_NOT_VALID_WITH, loaderMsgTextArg("HTTPPROXY"), loaderMsgTextArg("METHOD=LDAP")) != 0;
    if (given_f(params, LOADER_PARAM_PROXYPORT))
        return loaderCmdRefuse(context, LOADER_MSG_NOT_VALID_WITH, loaderMsgTextArg("PROXYPORT"), loaderMsgTextArg("METHOD=LDAP")) != 0;
    if (given_f(params, LOADER_PARAM_SERVER)) {
        if (!hostTake_f(context, params->server, &load->serverIpv4, load->serverName, sizeof load->serverName))
            return false;
    } else if (defaults.serverIpv4 != 0 || defaults.serverName[0] != '\0') {
        load->serverIpv4 = defaults.serverIpv4;
        loaderCmdCopy(load->serverName, defaults.serverName, sizeof load->serverName);
    } else {
        return loaderCmdRefuse(context, LOADER_MSG_NOT_SPECIFIED, loaderMsgTextArg("SERVER")) != 0;
    }
    if (given_f(params, LOADER_PARAM_SERVPORT))
        load->serverPort = params->serverPort;
    else
        load->serverPort = defaults.serverPort != 0 ? defaults.serverPort : LOADER_LDAP_PORT;
    credentials_f(params, load);
    const char *base = given_f(params, LOADER_PARAM_BASEOBJECT) ? params->baseObject : defaults.baseObject;
    if (base[0] == '\0')
        return loaderCmdRefuse(context, LOADER_MSG_NOT_SPECIFIED, loaderMsgTextArg("BASEOBJECT")) != 0;
    loaderCmdCopy(load->baseObject, base, sizeof load->baseObject);
    if (given_f(params, LOADER_PARAM_DESTFILE)) {
        if (!loaderCmdDestFileSet(context, load, params->destName))
            return false;
    } else if (defaults.destFile[0] != '\0') {
        loaderCmdCopy(load->destFile, defaults.destFile, sizeof load->destFile);
    } else {
        return loaderCmdRefuse(context, LOADER_MSG_NOT_SPECIFIED, loaderMsgTextArg("DESTFILE")) != 0;
    }
    load->ldapAttribute = given_f(params, LOADER_PARAM_ATTRIBUTE) ? params->ldapAttribute : defaults.ldapAttribute;
    return true;
}

