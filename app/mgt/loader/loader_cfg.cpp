// The loader's part of the configuration script: the "set loader" line of
// the defaults that differ from their initial values, in the order the
// command takes them, and a second line with the file names. The password
// is written too, so that the script restores it at boot; it is shown
// nowhere else.
#include <cstring>

#include "loader_cmd.h"
#include "utlcmdquote.h"
#include "utllayout.h"
#include "utlprint.h"

namespace {

constexpr uint8_t PASS_ALL_f = 0;
constexpr uint8_t PASS_FIRST_f = 1;

bool initial_f(const loaderRequestT &d)
{
    return d.method == LOADER_METHOD_TFTP && d.serverIpv4 == 0 && !loaderServerIpv6Set(d) && d.serverName[0] == '\0' &&
           d.serverPort == 0 && d.proxyIpv4 == 0 && d.proxyName[0] == '\0' &&
           d.port == LOADER_PROXY_PORT_DEFAULT && d.ldapAttribute == LOADER_LDAP_CERT && d.baseObject[0] == '\0' &&
           d.asynPort == LOADER_ASYN_NONE && d.destination == LOADER_DEST_FLASH && d.delay == 0 &&
           d.keyId == LOADER_KEY_ID_NONE && d.userName[0] == '\0' && d.password[0] == '\0';
}

// " keyword=value" with the value quoted when the command line needs it.
void text_f(uint16_t handle, const char *part, const char *value)
{
    utlPrint(handle, "%s%s%s%s", part, utlCmdQuote(value), value, utlCmdQuoteClose(value));
}

void settings_f(uint16_t handle, const loaderRequestT &d)
{
    utlPrint(handle, "set loader");
    if (d.method != LOADER_METHOD_TFTP)
        utlPrint(handle, " method=%z", loaderMethodName(d.method));
    if (d.serverIpv4 != 0 && d.serverIsIpv6 == 0)
        utlPrint(handle, " server=%I", d.serverIpv4, 0);
    else if (loaderServerIpv6Set(d))
        utlPrint(handle, " server=%I6", d.serverIpv6);
    else if (d.serverName[0] != '\0')
        text_f(handle, " server=", d.serverName);
    if (d.serverPort != 0)
        utlPrint(handle, " servport=%u", d.serverPort);
    if (d.userName[0] != '\0')
        text_f(handle, " usern=", d.userName);
    if (d.password[0] != '\0')
        text_f(handle, " pass=", d.password);
    if (d.keyId != LOADER_KEY_ID_NONE)
        utlPrint(handle, " keyid=%u", d.keyId);
    if (d.proxyIpv4 != 0)
        utlPrint(handle, " httpproxy=%I", d.proxyIpv4, 0);
    else if (d.proxyName[0] != '\0')
        text_f(handle, " httpproxy=", d.proxyName);
    if (d.port != LOADER_PROXY_PORT_DEFAULT)
        utlPrint(handle, " proxyport=%u", d.port);
    if (d.ldapAttribute != LOADER_LDAP_CERT)
        utlPrint(handle, " attribute=%z", loaderLdapAttributeName(d.ldapAttribute));
    if (d.baseObject[0] != '\0')
        text_f(handle, " baseobject=", d.baseObject);
    if (d.asynPort != LOADER_ASYN_NONE)
        utlPrint(handle, " asyn=%u", d.asynPort);
    if (d.destination != LOADER_DEST_FLASH)
        utlPrint(handle, " dest=%z", loaderDestName(d.destination));
    if (d.delay != 0)
        utlPrint(handle, " delay=%u", d.delay);
    utlPrint(handle, "\r\n");
}

}  // namespace

void loaderConfigWrite(uint16_t handle, uint8_t pass)
{
    if (pass != PASS_ALL_f && pass != PASS_FIRST_f)
        return;
    const loaderRequestT &d = loader_g.defaults;
    printConfigHeaderModule(handle, LOADER_MODULE_ID);
    if (!initial_f(d))
        settings_f(handle, d);
    if (d.file[0] == '\0' && d.destFile[0] == '\0')
        return;
    // The names keep their case: a server's file names may be case-sensitive.
    utlPrint(handle, "set loader");
    if (d.file[0] != '\0')
        text_f(handle, " file=", d.file);
    if (d.destFile[0] != '\0')
        text_f(handle, " destfile=", d.destFile);
    utlPrint(handle, "\r\n");
}
