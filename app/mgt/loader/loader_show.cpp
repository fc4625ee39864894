// SHOW LOADER: the defaults, then the current (or last) load with its
// status; a finished load is set back to Idle by being shown.
#include <cstring>

#include "loader_cmd.h"
#include "utltimer.h"

namespace {

constexpr uint32_t RULE = 78;

constexpr const char *LOAD_STATUS_f[] = {"Idle", "Waiting", "Loading", "Load Complete", "Load Aborted"};
constexpr const char *UPLOAD_STATUS_f[] = {"Idle", "Waiting", "Uploading", "Upload Complete", "Upload Aborted"};

const char *orDash_f(const char *text) { return text[0] != '\0' ? text : "-"; }

// The server of the defaults: a name, else an IPv4 or IPv6 address.
void serverAddress_f(utlPrintHandleT handle, const loaderRequestT &request)
{
    if (request.serverIpv4 != 0 && request.serverIsIpv6 == 0)
        utlPrint(handle, "  Server ............. %I\r\n", request.serverIpv4, 0);
    else if (loaderServerIpv6Set(request))
        utlPrint(handle, "  Server ............. %I6\r\n", request.serverIpv6);
    else if (request.serverIpv4 != 0)
        utlPrint(handle, "  Server ............. %I\r\n", request.serverIpv4, 0);
    else
        utlPrint(handle, "  Server ............. -\r\n");
}

void defaultServer_f(utlPrintHandleT handle, const loaderRequestT &request)
{
    if (request.serverName[0] != '\0')
        utlPrint(handle, "  Server ............. %s\r\n", request.serverName);
    else
        serverAddress_f(handle, request);
}

void currentServer_f(utlPrintHandleT handle, const loaderRequestT &request)
{
    if (request.serverName[0] == '\0')
        serverAddress_f(handle, request);
    else if (request.serverIpv4 != 0)
        utlPrint(handle, "  Server ............. %s (%I)\r\n", request.serverName, request.serverIpv4, 0);
    else
        utlPrint(handle, "  Server ............. %s (IP address unresolved)\r\n", request.serverName);
}

void ldapLines_f(utlPrintHandleT handle, const loaderRequestT &request)
{
    utlPrint(handle, "  LDAP BaseObjectDN .. %s\r\n", orDash_f(request.baseObject));
    utlPrint(handle, "  LDAP Username ...... %s\r\n", orDash_f(request.userName));
    // The password itself is never shown, only whether one is set.
    utlPrint(handle, "  LDAP Password ...... %s\r\n", request.password[0] != '\0' ? "(set)" : "-");
    utlPrint(handle, "  LDAP Attribute ..... %s = %s\r\n", loaderLdapAttributeName(request.ldapAttribute),
             loaderLdapAttributeLdapName(request.ldapAttribute));
}

void defaults_f(utlPrintHandleT handle, const loaderRequestT &d)
{
    utlPrint(handle, "Defaults:\r\n");
    utlPrint(handle, "  Method ............. %s\r\n", loaderMethodName(d.method));
    const char *file = d.method == LOADER_METHOD_LDAP ? d.destFile : d.file;
    utlPrint(handle, "  File ............... %s\r\n", d.destFile[0] != '\0' ? orDash_f(file) : "-");
    utlPrint(handle, "  Destination File ... %s\r\n", orDash_f(d.destFile));
    defaultServer_f(handle, d);
    if (d.proxyName[0] != '\0')
        utlPrint(handle, "  HTTP Proxy ......... %s\r\n", d.proxyName);
    else if (d.proxyIpv4 != 0)
        utlPrint(handle, "  HTTP Proxy ......... %I\r\n", d.proxyIpv4, 0);
    else
        utlPrint(handle, "  HTTP Proxy ......... -\r\n");
    if (d.port == LOADER_PROXY_PORT_DEFAULT)
        utlPrint(handle, "  Proxy Port ......... Default ( 80 )\r\n");
    else
        utlPrint(handle, "  Proxy Port ......... %u\r\n", d.port);
    if (d.method == LOADER_METHOD_LDAP)
        ldapLines_f(handle, d);
    if (d.method == LOADER_METHOD_SCP && d.userName[0] != '\0')
        utlPrint(handle, "  Username ........... %s\r\n", d.userName);
    if (d.asynPort == LOADER_ASYN_NONE)
        utlPrint(handle, "  Asyn ............... -\r\n");
    else
        utlPrint(handle, "  Asyn ............... %u\r\n", d.asynPort);
    utlPrint(handle, "  Destination ........ %s\r\n", loaderDestName(d.destination));
    utlPrint(handle, "  Delay (sec) ........ %u\r\n", d.delay);
    utlPrint(handle, "\r\n");
}

void current_f(utlPrintHandleT handle, loaderStateT &state)
{
    const loaderRequestT &c = state.current;
    const bool upload = state.upload != 0;
    utlPrint(handle, state.status != LOADER_STATUS_IDLE ? "Current Load:\r\n" : "Last Load:\r\n");
    utlPrint(handle, "  Method ............. %s\r\n", loaderMethodName(c.method));
    if (c.destFile[0] == '\0') {
        utlPrint(handle, "  File ............... -\r\n  Destination File ... -\r\n");
    } else {
        utlPrint(handle, "  File ............... %s\r\n", orDash_f(upload ? c.destFile : c.file));
        utlPrint(handle, "  Destination File ... %s\r\n", orDash_f(upload ? c.file : c.destFile));
    }
    switch (c.method) {
    case LOADER_METHOD_TFTP:
    case LOADER_METHOD_SCP:
        currentServer_f(handle, c);
        break;
    case LOADER_METHOD_HTTP:
        currentServer_f(handle, c);
        if (c.port != 0)
            utlPrint(handle, "  TCP Port ........... %u\r\n", c.port);
        else
            utlPrint(handle, "  TCP Port ........... -\r\n");
        break;
    case LOADER_METHOD_LDAP:
        currentServer_f(handle, c);
        if (c.serverPort != 0 && c.serverPort != LOADER_LDAP_PORT)
            utlPrint(handle, "  Server Port ........ %u\r\n", c.serverPort);
        else
            utlPrint(handle, "  Server Port ........ Default (%u)\r\n", LOADER_LDAP_PORT);
        ldapLines_f(handle, c);
        break;
    case LOADER_METHOD_ZMODEM:
    case LOADER_METHOD_NONE:
        if (c.asynPort != LOADER_ASYN_NONE)
            utlPrint(handle, "  Asyn ............... %u\r\n", c.asynPort);
        break;
    default:
        break;
    }
    if (!upload)
        utlPrint(handle, "  Destination ........ %s\r\n", loaderDestName(c.destination));
    utlPrint(handle, "  Delay (sec) ........ %u\r\n", c.delay);
    const loaderStatusT status = state.status;
    if (status == LOADER_STATUS_WAITING) {
        utlPrint(handle, "  Status ............. Waiting another %u seconds\r\n",
                 utlTimerRemainingGet(&state.delayTimer));
    } else {
        const char *const *names = upload ? UPLOAD_STATUS_f : LOAD_STATUS_f;
        utlPrint(handle, "  Status ............. %s\r\n", status <= LOADER_STATUS_ABORTED ? names[status] : "");
    }
    if (status == LOADER_STATUS_COMPLETE || status == LOADER_STATUS_ABORTED)
        state.status = LOADER_STATUS_IDLE;
    if (state.status == LOADER_STATUS_WAITING || state.status == LOADER_STATUS_LOADING)
        utlPrint(handle, "  Bytes received ..... %u\r\n", state.byteCount);
    else
        utlPrint(handle, "  Last Message ....... %s\r\n", state.last.number != 0 ? state.last.text : "-");
}

}  // namespace

void loaderShow(utlPrintHandleT handle)
{
    utlPrint(handle, "\r\nLoader Information\r\n%r\r\n", '-', RULE);
    defaults_f(handle, loader_g.defaults);
    current_f(handle, loader_g);
    utlPrint(handle, "%r\r\n", '-', RULE);
}

int32_t loaderCmdShow(cmdContextT *context, const utlCmdRecordT *)
{
    loaderShow(context->handle);
    return 1;
}
