// The SHOW TACPLUS displays: the summary, the global key (masked: the key
// itself is written only by the configuration output), the servers, the
// login entries, the debug modes, the TACACS+ session timers and the telnet
// level.
#include "cmd.h"
#include "ipgip.h"
#include "tacp_cmdint.h"
#include "tty.h"
#include "tty_login.h"
#include "utldate.h"
#include "utlprint.h"
#include "utlsecret.h"
#include "utlsprint.h"

namespace {

constexpr uint32_t SERVER_RULE_f = 78;
constexpr uint32_t USER_RULE_f = 59;
constexpr uint32_t DEBUG_RULE_f = 76;
constexpr uint32_t ADDRESS_WIDTH_f = 15;
constexpr int32_t PORT_WIDTH_f = 4;
constexpr int32_t TIMEOUT_WIDTH_f = 12;
constexpr int32_t SESSIONS_WIDTH_f = 8;
constexpr uint32_t PRIVILEGE_WIDTH_f = 10;
constexpr uint8_t LOGGED_IN_f = 4;

// A display runs only for a command the security check lets through.
bool allowed_f(cmdContextT *context)
{
    return userSecurityOfficerCheck(context) != 0;
}

const char *privilegeWord_f(const tacpUserT *entry)
{
    if (entry->loggedIn != LOGGED_IN_f)
        return "unknown";
    if (entry->privLevel >= 15)
        return "sec off";
    if (entry->privLevel >= 7)
        return "manager";
    if (entry->privLevel >= 1)
        return "user";
    return "minimum";
}

}  // namespace

int32_t tacpShowSummary(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    if (!allowed_f(context))
        return 0;
    const uint16_t handle = context->handle;
    uint32_t servers = 0;
    for (const tacpServerT *server = tacpServerFirstGet(); server != nullptr; server = tacpServerNextGet(server))
        ++servers;
    utlPrint(handle, "\r\nTACACS+.................%s\r\n", tacpEnabled_g != 0 ? "Enabled" : "Disabled");
    utlPrint(handle, "Number of servers ............%u\r\n", servers);
    utlPrint(handle, "Number of login users ........%u\r\n", tacpLoggedInCount());
    return 1;
}

int32_t tacpShowKey(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    if (!allowed_f(context))
        return 0;
    utlPrint(context->handle, "\r\nTacplus global key: %s\r\n", UTL_SECRET_MASK);
    return 1;
}

int32_t tacpShowServer(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    if (!allowed_f(context))
        return 0;
    const uint16_t handle = context->handle;
    utlPrintString(handle, "\r\nTacacs Plus Server Information\r\n");
    utlPrintString(handle, "IP Address      Port TimeoutValue  Sessions  SingleConnection  LocalInterface\r\n");
    utlPrint(handle, "%r\r\n", '-', SERVER_RULE_f);
    for (const tacpServerT *server = tacpServerFirstGet(); server != nullptr; server = tacpServerNextGet(server)) {
        utlPrint(handle, "%I %U %U  %U  %s  ", server->address, ADDRESS_WIDTH_f, static_cast<uint32_t>(server->port),
                 PORT_WIDTH_f, static_cast<uint32_t>(server->timeout), TIMEOUT_WIDTH_f,
                 static_cast<uint32_t>(server->sessionCount), SESSIONS_WIDTH_f,
                 server->singleConnection != 0 ? "             Yes" : "              No");
        char name[16];
        if (server->localInterface != TACP_LOCAL_INTERFACE_NONE) {
            ipLocalIntGetName(server->localInterface, name);
            utlPrint(handle, "%s\r\n", name);
        } else {
            utlPrintString(handle, "Not set\r\n");
        }
    }
    utlPrint(handle, "%r\r\n", '-', SERVER_RULE_f);
    return 1;
}

int32_t tacpShowUser(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    if (!allowed_f(context))
        return 0;
    const uint16_t handle = context->handle;
    utlPrint(handle, "\r\nTacacs Plus User Information\r\n%r\r\n", '-', USER_RULE_f);
    for (const utlQueueT *links = tacpUserList_g.next; links != nullptr && links != &tacpUserList_g;
         links = links->next) {
        const auto *entry = reinterpret_cast<const tacpUserT *>(links);
        char login[40] = "not logged in";
        if (entry->loggedIn == LOGGED_IN_f) {
            utlDateTimeT when{};
            ttyLoginTimeGet(entry->tty, &when);
            utlSprint(login, "%T", &when);
        }
        utlPrint(handle, "User Name: %s\r\n", entry->name);
        utlPrint(handle, "Privilege: %wLogin: %s\r\n", privilegeWord_f(entry), PRIVILEGE_WIDTH_f, login);
        utlPrint(handle, "Idletime: %u seconds   Timeout: %u seconds\r\n", entry->idleTime, entry->timeout);
    }
    utlPrint(handle, "%r\r\n", '-', USER_RULE_f);
    return 1;
}

int32_t tacpShowDebug(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    if (!allowed_f(context))
        return 0;
    const uint16_t handle = context->handle;
    utlPrint(handle, "\r\n  TACACS+ server        Enabled Debug Modes\r\n  %r", '-', DEBUG_RULE_f);
    utlPrintString(handle, "\r\n  All Servers           ");
    constexpr struct {
        uint32_t flag;
        const char *name;
    } modes[] = {{TACP_DEBUG_PKT, "PKT"}, {TACP_DEBUG_TRACE, "TRACE"}, {TACP_DEBUG_DECODE, "DECODE"},
                 {TACP_DEBUG_ERROR, "ERROR"}};
    const char *separator = "";
    for (const auto &mode : modes) {
        if ((tacpDebugFlags_g & mode.flag) == 0)
            continue;
        utlPrint(handle, "%s%s", separator, mode.name);
        separator = ", ";
    }
    utlPrint(handle, "\r\n  %r\r\n", '-', DEBUG_RULE_f);
    return 1;
}

int32_t tacpShowSessionTimers(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    if (!allowed_f(context))
        return 0;
    ttySessionTimersShow(context->handle);
    return 1;
}

int32_t tacpShowTelnet(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    if (!allowed_f(context))
        return 0;
    if (tacpTelnetLevel_g < 0)
        utlPrintString(context->handle, "\r\nTACACS+ telnet privilege level: None\r\n");
    else
        utlPrint(context->handle, "\r\nTACACS+ telnet privilege level: %u\r\n",
                 static_cast<uint32_t>(tacpTelnetLevel_g));
    return 1;
}
