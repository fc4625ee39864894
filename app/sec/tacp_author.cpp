// TACACS+ authorisation: the REQUEST for a privilege level after a login
// or ENABLE passed, and the RESPONSE whose arguments give the level, the
// idle time and the session timeout.
#include <cstring>
#include <strings.h>

#include "tacp_loginint.h"
#include "tcp.h"
#include "tty.h"
#include "tty_login.h"
#include "userint.h"

namespace {

constexpr uint32_t SECONDS_PER_MINUTE = 60;
constexpr uint32_t MINUTES_MAX = 65535;
// Decimal digits read of a number: more than any limit needs.
constexpr uint32_t DIGITS_MAX = 9;

// A decimal number of the whole text (no sign, no blanks): 1 with it.
bool numberOf_f(const char *text, uint32_t *value)
{
    uint32_t digits = 0;
    uint32_t number = 0;
    for (; text[digits] != '\0'; ++digits) {
        if (text[digits] < '0' || text[digits] > '9')
            return false;
        // Leading digits beyond the reach of any limit saturate.
        number = digits < DIGITS_MAX ? number * 10 + static_cast<uint32_t>(text[digits] - '0') : UINT32_MAX;
    }
    if (digits == 0)
        return false;
    *value = number;
    return true;
}

// Minutes with at most two decimal places as seconds, the minutes limited
// to 65535: 1 with it.
bool minutesOf_f(const char *text, uint32_t *seconds)
{
    char whole[DIGITS_MAX + 2] = "";
    const char *point = std::strchr(text, '.');
    const size_t wholeLength = point != nullptr ? static_cast<size_t>(point - text) : std::strlen(text);
    uint32_t minutes = 0;
    if (wholeLength == 0 || wholeLength > DIGITS_MAX) {
        // Only a longer run of digits is still a number: it is over the limit.
        if (wholeLength == 0 || std::strspn(text, "0123456789") != wholeLength)
            return false;
        minutes = MINUTES_MAX + 1;
    } else {
        std::memcpy(whole, text, wholeLength);
        if (!numberOf_f(whole, &minutes))
            return false;
    }
    uint32_t hundredths = 0;
    if (point != nullptr) {
        const size_t places = std::strlen(point + 1);
        uint32_t fraction = 0;
        if (places == 0 || places > 2 || !numberOf_f(point + 1, &fraction))
            return false;
        hundredths = places == 1 ? fraction * 10 : fraction;
    }
    if (minutes >= MINUTES_MAX) {
        minutes = MINUTES_MAX;
        hundredths = 0;
    }
    *seconds = minutes * SECONDS_PER_MINUTE + hundredths * SECONDS_PER_MINUTE / 100;
    return true;
}

// One argument of a pass: "priv-lvl=", "idletime=" and "timeout=" are
// taken, anything else (or a value that does not parse) is ignored.
void argumentTake_f(tacpUserT *entry, const char *argument)
{
    static constexpr char PRIV[] = "priv-lvl=";
    static constexpr char IDLE[] = "idletime=";
    static constexpr char TIMEOUT[] = "timeout=";
    uint32_t value = 0;
    if (strncasecmp(argument, PRIV, sizeof PRIV - 1) == 0) {
        if (numberOf_f(argument + sizeof PRIV - 1, &value))
            entry->privLevel = static_cast<uint8_t>(value > TACP_LEVEL_OFFICER ? 0 : value);
    } else if (strncasecmp(argument, IDLE, sizeof IDLE - 1) == 0) {
        if (minutesOf_f(argument + sizeof IDLE - 1, &value))
            entry->idleTime = value;
    } else if (strncasecmp(argument, TIMEOUT, sizeof TIMEOUT - 1) == 0) {
        if (minutesOf_f(argument + sizeof TIMEOUT - 1, &value))
            entry->timeout = value;
    }
}

// A pass for a session logged in already (ENABLE): the privilege of the
// level, the limits, and the security window.
void enableGranted_f(tacpUserT *entry)
{
    const uint32_t tty = entry->tty;
    if (entry->privLevel >= TACP_LEVEL_OFFICER) {
        ttySecurityOfficerSet(tty, 1);
        ttyPrivilegeSet(tty, 1);
    } else if (entry->privLevel >= TACP_LEVEL_MANAGER) {
        ttySecurityOfficerSet(tty, 0);
        ttyPrivilegeSet(tty, 1);
    }
    utlTimerStop(&entry->timer);
    if (entry->timeout != 0)
        tacpEntryTimerRestart(entry, entry->timeout * TACP_TICKS_PER_SECOND);
    ttySessionTimeoutSet(tty, entry->timeout);
    ttyIdleLimitSet(tty, entry->idleTime);
    userSecurityWindowOpen(tty);
    ttyPromptTimerStart(tty);
}

void passReceived_f(tacpUserT *entry, const tacpResponseT &response)
{
    tacpDebug(TACP_DEBUG_DECODE, "Pass_repl/Pass_add");
    entry->seqNo = 0;
    for (uint32_t i = 0; i < response.argCount; ++i) {
        char argument[TACP_ARGS_MAX + 1];
        std::memcpy(argument, response.args[i], response.argLengths[i]);
        argument[response.argLengths[i]] = '\0';
        tacpDebug(TACP_DEBUG_DECODE, "\r\n  arg %u: %s", i + 1, argument);
        argumentTake_f(entry, argument);
    }
    if (entry->loggedIn == 0)
        tacpAuthenSuccess(entry);
    else
        enableGranted_f(entry);
}

// A refusal at the top level asks for manager level next; below it the
// user gets level 1.
void refused_f(tacpUserT *entry)
{
    tacpDebug(TACP_DEBUG_DECODE, "Fail/Error/Follow");
    if (entry->privLevel >= TACP_LEVEL_OFFICER) {
        entry->privLevel = TACP_LEVEL_MANAGER;
        if (tacpAuthorMakeRequest(entry) != 0)
            return;
    }
    entry->privLevel = TACP_LEVEL_USER;
    if (entry->loggedIn == 0)
        tacpAuthenSuccess(entry);
    else
        tacpEnableEnd(entry);
}

}  // namespace

uint32_t tacpAuthorMakeRequest(tacpUserT *entry)
{
    tacpServerT *server = entry->server;
    if (server == nullptr)
        return 0;
    tacpDebug(TACP_DEBUG_TRACE, "\r\ntacpAuthorMakeRequest:");
    tacpSessionT *session = tacpSessionOpen(server);
    if (session == nullptr) {
        tacpDebug(TACP_DEBUG_ERROR, "\r\nNo tacp session open: ");
        return 0;
    }
    session->type = TACP_TYPE_AUTHOR;
    session->user = entry;
    entry->seqNo = 0;
    entry->authorConnection = session->connection;
    entry->sessionId = session->sessionId;
    tacpDebug(TACP_DEBUG_TRACE, "\r\nuser %s server %I session %x", entry->name, server->address, 0u,
              session->sessionId, 8u);
    tacpDebug(TACP_DEBUG_TRACE, "\r\ntacpCreateAuthorRequestPkt: user %s", entry->name);
    tacpPacketT *packet = tacpCreateAuthorRequestPkt(entry);
    if (packet == nullptr) {
        tacpSessionClose(server, session);
        return 0;
    }
    utlTimerTimeoutSet(&session->timer, server->timeout * TACP_TICKS_PER_SECOND);
    utlTimerStart(&session->timer);
    if (tacpPacketAppend(&entry->txChain, packet) == 0)
        tacpDebug(TACP_DEBUG_ERROR, "\r\nUser %s already has output buffer", entry->name);
    if (session->connection != nullptr && session->connection->tcpConnState == TCP_STATE_ESTABLISHED)
        tacpTcpSendDataAttempt(entry, session->connection);
    return 1;
}

void tacpAuthorResponseProcess(tacpServerT *server, tacpSessionT *session, tacpUserT *entry, const uint8_t *body,
                               uint32_t length)
{
    tacpSessionClose(server, session);
    utlTimerStart(&entry->timer);
    server->status = 1;
    tacpDebug(TACP_DEBUG_DECODE, "\r\n  Author status: ");
    tacpResponseT response{};
    if (tacpResponseParse(body, length, &response) == 0) {
        tacpDebug(TACP_DEBUG_DECODE, "Invalid");
        return;
    }
    switch (response.status) {
    case TACP_AUTHOR_PASS_ADD:
    case TACP_AUTHOR_PASS_REPL:
        passReceived_f(entry, response);
        return;
    case TACP_AUTHOR_FAIL:
    case TACP_AUTHOR_ERROR:
    case TACP_AUTHOR_FOLLOW:
        refused_f(entry);
        return;
    default:
        tacpDebug(TACP_DEBUG_DECODE, "Invalid");
        return;
    }
}
