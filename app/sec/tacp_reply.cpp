// The authentication REPLY of a TACACS+ server: a pass leads to
// authorisation or completes the login, a failure moves to the next
// server, and a password prompt is shown on the session with echo off.
#include <cstring>
#include <strings.h>

#include "mono.h"
#include "tacp_loginint.h"
#include "tty.h"
#include "userint.h"
#include "utlprint.h"

namespace {

// The ENABLE password's input mode and the password prompt.
constexpr uint32_t MODE_PASSWORD = 3;
constexpr uint32_t PROMPT_PASSWORD = 4;

const char *statusName_f(uint8_t status)
{
    static constexpr const char *names[] = {"", "PASS", "FAIL", "GETDATA", "GETUSER", "GETPASS", "RESTART", "ERROR"};
    if (status < sizeof names / sizeof names[0])
        return names[status];
    return status == TACP_AUTHEN_FOLLOW ? "FOLLOW" : "Invalid REPLY Packet Body";
}

bool prefixed_f(const char *text, const char *prefix)
{
    return text != nullptr && strncasecmp(text, prefix, std::strlen(prefix)) == 0;
}

bool contains_f(const char *text, const char *word)
{
    const size_t length = std::strlen(word);
    for (const char *at = text; *at != '\0'; ++at)
        if (strncasecmp(at, word, length) == 0)
            return true;
    return false;
}

// The server's message as the session's prompt text: a CR before every
// LF, at most TACP_PROMPT_MAX bytes kept. Only a session that exists has
// a prompt to show it in.
void promptTextSet_f(uint32_t tty, const uint8_t *message, uint32_t length)
{
    if (tty >= TTY_LIMIT || !ttySessionExists(tty))
        return;
    auto *text = static_cast<char *>(monoAppBufferGet());
    uint32_t out = 0;
    for (uint32_t in = 0; in < length && out < TACP_PROMPT_MAX; ++in) {
        if (message[in] == '\n') {
            if (out + 2 > TACP_PROMPT_MAX)
                break;
            text[out++] = '\r';
        }
        text[out++] = static_cast<char>(message[in]);
    }
    text[out] = '\0';
    if (ttyServerPrompt_g[tty] != nullptr)
        monoAppBufferFree(ttyServerPrompt_g[tty]);
    ttyServerPrompt_g[tty] = text;
}

void passReceived_f(tacpServerT *server, tacpSessionT *session, tacpUserT *entry)
{
    entry->answeredBy = server;
    tacpSessionClose(server, session);
    const char *prompt = entry->tty < TTY_LIMIT ? ttyServerPrompt_g[entry->tty] : nullptr;
    // A one-time password needs no further check: manager level at once.
    if (prefixed_f(prompt, "s/key") || prefixed_f(prompt, "otp")) {
        entry->privLevel = TACP_LEVEL_MANAGER;
        entry->seqNo = 0;
        tacpAuthenSuccess(entry);
        return;
    }
    if (entry->promptKind == 1 || entry->loggedIn != 0) {
        tacpDebug(TACP_DEBUG_TRACE, "\r\nenable user... ");
        entry->privLevel = TACP_LEVEL_OFFICER;
        if (tacpAuthorMakeRequest(entry) == 0)
            tacpAuthenSuccess(entry);
        return;
    }
    tacpAuthenSuccess(entry);
}

// RESTART and FOLLOW, and FAIL after its record: an ENABLE tries the next
// lower level, a login the next server.
void restart_f(tacpServerT *server, tacpSessionT *session, tacpUserT *entry, uint8_t status)
{
    tacpSessionClose(server, session);
    if (entry->requestType == TACP_REQUEST_ENABLE) {
        if (entry->privLevel >= TACP_LEVEL_OFFICER) {
            tacpDebug(TACP_DEBUG_TRACE, "\r\ntry enable user at privilege level MANAGER ");
            entry->privLevel = TACP_LEVEL_MANAGER;
            tacpAuthenStartRetry(entry);
            return;
        }
        if (entry->privLevel >= TACP_LEVEL_MANAGER) {
            entry->answeredBy = server;
            entry->seqNo = 0;
            entry->privLevel = TACP_LEVEL_USER;
        }
        if (entry->loggedIn != 0)
            tacpEnableEnd(entry);
        return;
    }
    entry->authenStatus = status;
    if (entry->onLastServer != TACP_ON_LAST_SERVER) {
        tacpAuthenNextServer(entry);
        return;
    }
    if (entry->loggedIn != 0)
        tacpEnableEnd(entry);
    else
        tacpUserLoginTerminate(entry);
}

void getPassReceived_f(tacpSessionT *session, tacpUserT *entry, const tacpReplyT &reply)
{
    session->state = TACP_SESSION_GETPASS;
    if (reply.serverMsgLength == 0) {
        tacpDebug(TACP_DEBUG_ERROR, "\r\ndata error:sev_msg_len = 0");
        return;
    }
    const uint32_t tty = entry->tty;
    promptTextSet_f(tty, reply.serverMsg, reply.serverMsgLength);
    const char *text = tty < TTY_LIMIT ? ttyServerPrompt_g[tty] : nullptr;
    if (text != nullptr && contains_f(text, "password"))
        entry->promptKind = 1;
    else if (text != nullptr && contains_f(text, "passcode"))
        entry->promptKind = 2;
    if (entry->loggedIn == 0) {
        // The dialogue takes the password now: the copy it waited for ends.
        tacpPasswordPromptAgain(tty);
    } else {
        ttyInputHandlerSet(tty, tacpEnableHandler, MODE_PASSWORD);
        ttyPromptModeSet(tty, PROMPT_PASSWORD);
        ttyPromptTimerStart(tty);
        ttyEchoSet(tty, 0);
    }
    tacpEntryTimerRestart(entry, TACP_PASSWORD_WAIT);
}

}  // namespace

void tacpAuthenReplyProcess(tacpServerT *server, tacpSessionT *session, tacpUserT *entry, const uint8_t *body,
                            uint32_t length)
{
    server->status = 1;
    tacpDebug(TACP_DEBUG_TRACE, "\r\nreplyMsg: user = %s session = %x", entry->name, session->sessionId, 8u);
    tacpReplyT reply{};
    if (tacpReplyParse(body, length, &reply) == 0) {
        tacpDebug(TACP_DEBUG_DECODE, "\r\n  Authen Status = %s\r\n", "Invalid REPLY Packet Body");
        return;
    }
    tacpDebug(TACP_DEBUG_DECODE, "\r\n  Authen Status = %s\r\n", statusName_f(reply.status));
    switch (reply.status) {
    case TACP_AUTHEN_PASS:
        entry->authenStatus = reply.status;
        passReceived_f(server, session, entry);
        return;
    case TACP_AUTHEN_FAIL:
        entry->authenStatus = reply.status;
        tacpAuthenFail(entry);
        restart_f(server, session, entry, reply.status);
        return;
    case TACP_AUTHEN_RESTART:
    case TACP_AUTHEN_FOLLOW:
        restart_f(server, session, entry, reply.status);
        return;
    case TACP_AUTHEN_GETDATA:
        entry->authenStatus = reply.status;
        return;
    case TACP_AUTHEN_GETUSER:
        entry->authenStatus = reply.status;
        tacpAuthenContinue(session);
        return;
    case TACP_AUTHEN_GETPASS:
        entry->authenStatus = reply.status;
        getPassReceived_f(session, entry, reply);
        return;
    case TACP_AUTHEN_ERROR: {
        entry->authenStatus = reply.status;
        char message[TACP_PROMPT_MAX + 1];
        const uint32_t kept = reply.serverMsgLength < TACP_PROMPT_MAX ? reply.serverMsgLength : TACP_PROMPT_MAX;
        std::memcpy(message, reply.serverMsg, kept);
        message[kept] = '\0';
        if (ttySessionExists(entry->tty))
            utlPrint(entry->tty, "\r\n%s", message);
        tacpSessionClose(server, session);
        tacpUserLoginTerminate(entry);
        return;
    }
    default:
        entry->authenStatus = reply.status;
        tacpSessionClose(server, session);
        if (entry->onLastServer == TACP_ON_LAST_SERVER) {
            if (entry->loggedIn == 0)
                tacpUserLoginTerminate(entry);
            else
                tacpEnableEnd(entry);
        } else {
            tacpAuthenNextServer(entry);
        }
        return;
    }
}
