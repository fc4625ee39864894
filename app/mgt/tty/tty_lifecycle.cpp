// The end of a session's life: back to the login prompt (reset), the owner
// told (end), closed (a serial port stays, anything else goes) and
// destroyed; and the login-required switch that goes with a reset.
//
// Every call out of the module (user module, owner, editor) may end the
// session on the way, so after one the record is found again by number.
#include "bootp.h"
#include "dhcp.h"
#include "edit.h"
#include "garp.h"
#include "guidebug.h"
#include "http.h"
#include "log.h"
#include "mono.h"
#include "mstp.h"
#include "qosmsg.h"
#include "rsvp.h"
#include "scr.h"
#include "stp.h"
#include "tty_int.h"
#include "user.h"
#include "vlan.h"
#include "vrrp.h"

namespace {

// The source file stem the log records carry.
constexpr char LOG_SOURCE[] = "tty_lifecycle";

constexpr uint32_t LOG_TYPE_USER_SESSION = 19;
constexpr uint32_t LOG_SUBTYPE_LOGOFF = 2;
constexpr uint32_t LOG_SEVERITY_LOGOFF = 3;
constexpr char LOGOFF_FORMAT[] = "%s %slogoff on %s%u";
constexpr char LOGOFF_TACACS[] = "TACACS ";
constexpr char DEVICE_PORT[] = "port";
constexpr char DEVICE_TTY[] = "TTY";

void logoffLog_f(const ttySessionT *session)
{
    const bool port = session->kind == TTY_KIND_ASYN;
    logMessageGenerate(LOG_SOURCE, __LINE__, USER_MODULE_ID, LOG_TYPE_USER_SESSION, LOG_SUBTYPE_LOGOFF,
                       LOG_SEVERITY_LOGOFF, session->loginName, session->ttyNumber, 0, LOGOFF_FORMAT,
                       session->loginName, session->loginMethod == TTY_LOGIN_TACACS ? LOGOFF_TACACS : "",
                       port ? DEVICE_PORT : DEVICE_TTY, port ? session->ownerContext : session->ttyNumber);
}

void timersStop_f(ttySessionT *session)
{
    for (utlTimerT *timer : {&session->outputRetryTimer, &session->closeDelayTimer, &session->promptTimer,
                             &session->loginTimer, &session->idleTimer, &session->lockoutTimer,
                             &session->secureDelayTimer})
        utlTimerStop(timer);
    if (session->loopbackTimer != nullptr) {
        utlTimerStop(&session->loopbackTimer->timer);
        utlFreeListPut(&ttyLoopbackFreeList_g, session->loopbackTimer);
        session->loopbackTimer = nullptr;
    }
}

void pendingSecurityCommandFree_f(ttySessionT *session)
{
    if (session->pendingSecurityCommand == nullptr)
        return;
    monoAppBufferChainFree(session->pendingSecurityCommand);
    session->pendingSecurityCommand = nullptr;
}

// The User module hears once of each end of a session (its held security
// command, a login a server has, a remote method's session state): the
// outermost of ttySessionEnd, ttySessionClose and ttySessionDestroy tells
// it, the calls nested in that one (an owner's close calling back) do not.
// True for the call that told.
bool userTell_f(uint32_t tty)
{
    ttySessionT *session = ttySessionFind(tty);
    if (session == nullptr || session->userEndTold != 0)
        return false;
    session->userEndTold = 1;
    userSessionEnded(tty);
    return true;
}

// A session that lives on after its end (a serial port back at its login
// prompt, the console after a logoff) ends again with its next user.
void userTellDone_f(uint32_t tty, bool outermost)
{
    if (!outermost)
        return;
    if (ttySessionT *session = ttySessionFind(tty); session != nullptr)
        session->userEndTold = 0;
}

void sessionEnd_f(uint32_t tty)
{
    const ttySessionT *session = ttySessionFind(tty);
    if (session == nullptr)
        return;
    const uint16_t kind = session->kind;
    if (session->closeFn != nullptr) {
        session->closeFn(session->ownerContext);
        if (ttySessionFind(tty) == nullptr)
            return;
    }
    if (kind == TTY_KIND_TELNET_OUT)
        ttySessionClose(tty);
}

void sessionClose_f(uint32_t tty)
{
    ttySessionT *session = ttySessionFind(tty);
    if (session == nullptr)
        return;
    vlanDebugOutputClose(tty);
    stpDebugHandleClosed(tty);
    mstpDebugHandleClosed(tty);
    garpDebugOutputClose(tty);
    qosDebugOutputClose(tty);
    dhcpDebugHandleClose(tty);
    bootpDebugHandleClose(tty);
    vrrpDebugHandleClose(tty);
    rsvpDebugPortClose(tty);
    httpDebugOutputClosed(tty);
    guiDebugOutputClosed(tty);
    if (session->editorState != nullptr) {
        editFree(tty);
        session = ttySessionFind(tty);
        if (session == nullptr)
            return;
        // A serial port's session outlives the close: its input goes to the
        // command line again, not to the editor that is gone.
        ttyStateSet(tty, TTY_STATE_COMMAND);
        ttyRawInputHandlerSet(tty, nullptr);
        ttyPromptModeSet(tty, TTY_PROMPT_RESTORE);
    }
    ttyConnectionsRelease(tty);
    session = ttySessionFind(tty);
    if (session == nullptr)
        return;
    utlTimerStop(&session->lockoutTimer);
    utlTimerStop(&session->secureDelayTimer);
    pendingSecurityCommandFree_f(session);
    if (session->kind == TTY_KIND_ASYN) {
        if (session->connected == 0)
            ttySessionReset(tty);
        return;
    }
    // The owner is the one closing: it is not called back.
    session->closeFn = nullptr;
    ttySessionDestroy(tty);
}

}  // namespace

void ttySecureSet(uint32_t tty, uint32_t flag)
{
    ttySessionT *session = ttySessionFind(tty);
    if (session == nullptr)
        return;
    session->secure = static_cast<uint8_t>(flag);
    if (flag == 0) {
        ttyPromptModeSet(tty, TTY_PROMPT_RESTORE);
        ttyInputHandlerSet(tty, nullptr, TTY_INPUT_MODE_COMMAND);
        return;
    }
    ttyInputHandlerSet(tty, userLoginInput, TTY_INPUT_MODE_LOGIN);
    ttyPromptModeSet(tty, TTY_PROMPT_LOGIN);
    ttyLoggedInSet(tty, TTY_LOGIN_NONE);
    utlPrint(tty, "\r\n");
}

void ttySessionReset(uint32_t tty)
{
    ttySessionT *session = ttySessionFind(tty);
    if (session == nullptr)
        return;
    if (session->loginMethod != TTY_LOGIN_NONE)
        logoffLog_f(session);
    if (session->editorState != nullptr) {
        editExit(tty);
        session = ttySessionFind(tty);
        if (session == nullptr)
            return;
    }
    ttyOutputQueueFree(session);
    session->promptFlags &= static_cast<uint8_t>(~TTY_PROMPT_FLAG_SUPPRESSED);
    session->pageLineCount = 0;
    session->pagerAllowance = 0;
    session->lineSubmitted = 0;
    ttyLineBufferFree(session);
    session->loginFailures = 0;
    ttySecureSet(tty, session->secure);
    session->outputFlowState = 1;
    if (session->inputFlowState == 0) {
        // Input the session stopped flows again; an owner without a resume
        // routine delivers on its own.
        session->inputFlowState = 1;
        if (session->resumeInputFn != nullptr) {
            session->resumeInputFn(session->ownerContext);
            if (ttySessionFind(tty) == nullptr)
                return;
        }
    }
    ttyHistoryClear(tty);
}

void ttySessionEnd(uint32_t tty)
{
    const bool outermost = userTell_f(tty);
    sessionEnd_f(tty);
    userTellDone_f(tty, outermost);
}

void ttySessionClose(uint32_t tty)
{
    const bool outermost = userTell_f(tty);
    sessionClose_f(tty);
    userTellDone_f(tty, outermost);
}

void ttySessionDestroy(uint32_t tty)
{
    userTell_f(tty);
    ttySessionT *session = ttySessionFind(tty);
    if (session == nullptr)
        return;
    if (session->closeFn != nullptr) {
        const ttyOwnerFnT closeFn = session->closeFn;
        session->closeFn = nullptr;
        closeFn(session->ownerContext);
        session = ttySessionFind(tty);
        if (session == nullptr)
            return;
    }
    for (const ttyConnectionT &slot : session->connections) {
        if (slot.peerModule != 0)
            ttyDisconnect(tty, slot.peerTty);
    }
    // A script of the session must not go on printing on whichever session
    // gets its number next.
    scrScriptsOfTtyStop(tty);
    timersStop_f(session);
    ttyLineBufferFree(session);
    ttyHistoryFree(session);
    ttyOutputQueueFree(session);
    pendingSecurityCommandFree_f(session);
    utlQueueRemove(&session->inputServiceLink);
    utlQueueRemove(&session->outputServiceLink);
    session->ownerRecord = 0;
    session->ttyNumber = 0;
    session->writeFn = nullptr;
    session->readFn = nullptr;
    session->stopInputFn = nullptr;
    session->resumeInputFn = nullptr;
    session->inputHandler = nullptr;
    session->rawInputHandler = nullptr;
    ttySessionTable_g[tty] = nullptr;
    utlFreeListPut(&ttySessionFreeList_g, session);
}

void ttyConnectionsRelease(uint32_t tty)
{
    for (uint32_t slot = 0; slot < TTY_CONNECTION_SLOTS; ++slot) {
        const ttySessionT *session = ttySessionFind(tty);
        if (session == nullptr)
            return;
        if (session->connections[slot].peerModule == 0)
            continue;
        const uint32_t peer = session->connections[slot].peerTty;
        ttyDisconnect(tty, peer);
        // A peer that no longer had anybody is ended when it is a port or an
        // outgoing telnet session.
        const ttySessionT *peerSession = ttySessionFind(peer);
        if (peerSession != nullptr && peerSession->connected == 0 &&
            (peerSession->kind == TTY_KIND_ASYN || peerSession->kind == TTY_KIND_TELNET_OUT))
            ttySessionEnd(peer);
    }
}
