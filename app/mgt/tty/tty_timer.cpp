// The timers of a session other than output and prompt: idle timeouts, the
// security-command interval, the loopback hold-off, the delayed close of
// an outgoing session run from a serial port, and output hold and resume.
#include "edit.h"
#include "tty_int.h"
#include "user.h"

namespace {

constexpr uint32_t SECOFF_ONE_FEWER = 2;
constexpr char CLOSED_TELNET[] = "\r\nTELNET session now CLOSED.\r\n\r\n";
constexpr char CLOSED_SSH[] = "SSH. Session closed.\r\n";

void loopbackExpiry_f(uintptr_t tty) { ttyLoopbackHoldEnd(static_cast<uint32_t>(tty)); }

bool idleTimeoutOn_f(int32_t seconds) { return seconds != TTY_IDLE_NONE && seconds != 0; }

// The telnet-wide timeout on one telnet-owned session.
void telnetIdleApply_f(ttySessionT *session, void *context)
{
    if (session->ownerModule != TTY_OWNER_TELNET || session->kind == TTY_KIND_TELNET_OUT)
        return;
    const int32_t seconds = *static_cast<const int32_t *>(context);
    if (idleTimeoutOn_f(seconds)) {
        session->idleTimeout = seconds;
        utlTimerStart(&session->idleTimer);
    } else {
        session->idleTimeout = TTY_IDLE_NONE;
        utlTimerStop(&session->idleTimer);
    }
}

// TRUE while the serial port's session still has output queued. The port
// shim gives no pending-output query yet, so a queue that has been handed
// over counts as sent.
bool portDraining_f(const ttySessionT *session)
{
    return session->outputQueue.next != &session->outputQueue;
}

}  // namespace

void ttyIdleTimeoutSet(uint32_t target, uint32_t seconds)
{
    if (target == TTY_IDLE_ALL_TELNET) {
        const int32_t value = seconds == 0 ? TTY_IDLE_NONE : static_cast<int32_t>(seconds);
        utlTimerQueueTimeoutSet(&ttyIdleQueue_g, static_cast<uint32_t>(value));
        int32_t applied = value;
        ttySessionsVisit(telnetIdleApply_f, &applied);
        return;
    }
    ttySessionT *session = ttySessionFind(target);
    if (session == nullptr || session->ownerModule != TTY_OWNER_TERMINAL_SERVER)
        return;
    if (seconds != 0) {
        session->idleTimeout = static_cast<int32_t>(seconds);
        utlTimerTimeoutSet(&session->idleTimer, seconds);
        utlTimerStart(&session->idleTimer);
    } else {
        session->idleTimeout = TTY_IDLE_NONE;
        utlTimerTimeoutSet(&session->idleTimer, TTY_IDLE_TICKS_NEVER);
        utlTimerStop(&session->idleTimer);
    }
}

void ttyIdleTimerExpiry(uint32_t tty)
{
    ttySessionT *session = ttySessionFind(tty);
    if (session == nullptr)
        return;
    if (session->editorState != nullptr) {
        editExit(tty);
        session = ttySessionFind(tty);
        if (session == nullptr)
            return;
    }
    utlTimerStop(&session->idleTimer);
    userLogoff(tty);
}

void ttySecureDelayExpiry(uint32_t tty)
{
    ttySessionT *session = ttySessionFind(tty);
    if (session == nullptr)
        return;
    if (session->securityOfficer != 0) {
        userSecOffCountUpdate(SECOFF_ONE_FEWER);
        session = ttySessionFind(tty);
        if (session == nullptr)
            return;
    }
    session->secOffActive = 0;
}

uint32_t ttyLoopbackHold(uint32_t tty)
{
    ttySessionT *session = ttySessionFind(tty);
    if (session == nullptr)
        return 0;
    session->state = TTY_STATE_BUSY;
    if (session->loopbackTimer == nullptr) {
        session->loopbackTimer = static_cast<ttyLoopbackTimerT *>(utlFreeListGetZeroed(&ttyLoopbackFreeList_g));
        utlTimerInitInQueue(&session->loopbackTimer->timer, &ttyLoopbackQueue_g, loopbackExpiry_f, tty);
    }
    utlTimerStart(&session->loopbackTimer->timer);
    return tty;
}

void ttyLoopbackHoldEnd(uint32_t tty)
{
    ttySessionT *session = ttySessionFind(tty);
    if (session == nullptr || session->loopbackTimer == nullptr)
        return;
    session->state = TTY_STATE_COMMAND;
    utlTimerStop(&session->loopbackTimer->timer);
    utlFreeListPut(&ttyLoopbackFreeList_g, session->loopbackTimer);
    session->loopbackTimer = nullptr;
}

void ttyCloseDelayStart(uint32_t userTty, uint32_t clientTty)
{
    const ttySessionT *user = ttySessionFind(userTty);
    ttySessionT *client = ttySessionFind(clientTty);
    if (user != nullptr && client != nullptr && user->kind == TTY_KIND_ASYN)
        utlTimerStart(&client->closeDelayTimer);
}

void ttyCloseDelayArm(uint32_t tty)
{
    ttySessionT *session = ttySessionFind(tty);
    if (session != nullptr && session->kind == TTY_KIND_ASYN && session->connections[0].peerModule != 0)
        utlTimerStart(&session->closeDelayTimer);
}

void ttyCloseDelayExpiry(uint32_t clientTty)
{
    ttySessionT *client = ttySessionFind(clientTty);
    if (client == nullptr || client->connections[0].peerModule == 0)
        return;
    const uint32_t peerTty = client->connections[0].peerTty;
    const ttySessionT *peer = ttySessionFind(peerTty);
    if (peer == nullptr || peer->kind != TTY_KIND_ASYN)
        return;
    if (portDraining_f(peer)) {
        utlTimerStart(&client->closeDelayTimer);
        return;
    }
    const uint32_t owner = client->ownerModule;
    ttyDisconnect(peerTty, clientTty);
    ttySessionEnd(clientTty);
    if (ttySessionFind(peerTty) == nullptr)
        return;
    const char *notice = owner == TTY_OWNER_TELNET ? CLOSED_TELNET : owner == TTY_OWNER_SSH ? CLOSED_SSH : nullptr;
    if (notice == nullptr)
        return;
    // The notice closes the ended session's output; the new prompt follows
    // it, so that the operator's next line starts after a prompt.
    utlPrint(peerTty, "%s", notice);
    ttyPromptPrint(peerTty);
    utlPrintFlush();
}

void ttyOutputHold(uint32_t tty)
{
    if (ttySessionT *session = ttySessionFind(tty))
        session->outputFlowState = 0;
}

void ttyOutputResume(uint32_t tty)
{
    const ttySessionT *session = ttySessionFind(tty);
    if (session != nullptr && session->outputFlowState == 0)
        ttyOutputRetry(tty);
}
