// The TACACS+ configuration lines, the only place keys are written in the
// clear (a saved configuration must give them back). The global key comes
// before the servers, so a server whose key equals it is restored with it
// as its default; single connection is written for every server in the
// form its value came from, so each server is restored as it was.
#include <cstring>

#include "tacp_cmdint.h"
#include "tty_login.h"
#include "utlcmdquote.h"
#include "utllayout.h"
#include "utlprint.h"

namespace {

// A key is quoted by the rule every configuration writer shares, so that
// it reads back as one value and never as a list, a second item or a help
// request (keys never hold a double quote: the command refuses them).
void keyPrint_f(uint16_t handle, const char *prefix, const char *key)
{
    utlPrint(handle, "%s%s%s%s", prefix, utlCmdQuote(key), key, utlCmdQuoteClose(key));
}

const char *singleConnectionText_f(uint8_t value)
{
    if (value == 0)
        return " singleconnection=no";
    return value == TACP_SINGLE_CONNECTION_ON ? " singleconnection=on" : " singleconnection=yes";
}

}  // namespace

void tacpConfigWrite(uint16_t handle)
{
    printConfigHeaderModule(handle, TACP_MODULE_ID);
    if (tacpEnabled_g != 0)
        utlPrintString(handle, "enable tacp\r\n");
    if (std::strcmp(tacpGlobalKey_g, tacpKeyDefaultGet()) != 0) {
        keyPrint_f(handle, "set tacplus key=", tacpGlobalKey_g);
        utlPrintString(handle, "\r\n");
    }
    for (const tacpServerT *server = tacpServerFirstGet(); server != nullptr; server = tacpServerNextGet(server)) {
        utlPrint(handle, "add tacplus server=%I", server->address, 0u);
        if (server->port != TACP_PORT_DEFAULT)
            utlPrint(handle, " port=%u", static_cast<uint32_t>(server->port));
        if (server->timeout != TACP_TIMEOUT_DEFAULT)
            utlPrint(handle, " timeout=%u", static_cast<uint32_t>(server->timeout));
        utlPrintString(handle, singleConnectionText_f(server->singleConnection));
        if (std::strcmp(server->key, tacpGlobalKey_g) != 0)
            keyPrint_f(handle, " key=", server->key);
        if (server->localInterface != TACP_LOCAL_INTERFACE_NONE)
            utlPrint(handle, " local=%u", server->localInterface);
        utlPrintString(handle, "\r\n");
    }
    if (ttyTimeoutActionGet() == TTY_TIMEOUT_REDUCE_PRIVILEGE)
        utlPrintString(handle, "set tacplus timeoutaction=reduceprivilege\r\n");
    if (tacpTelnetLevel_g >= 0)
        utlPrint(handle, "set tacplus telnet=%u\r\n", static_cast<uint32_t>(tacpTelnetLevel_g));
}
