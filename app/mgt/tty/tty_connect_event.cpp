// What the line and the user do to connections: the port's line events
// (attention, signal change, line inactive), Control-X offering the next
// paused connection, whether a port can take a connection, and the
// session's debug line.
#include <cstdio>

#include "shim_asyn.h"
#include "tty_connect.h"
#include "tty_input.h"
#include "user.h"
#include "utlprint.h"

namespace {

constexpr char RECONNECT_LINE[] = "reconnect %u  ( %s )";
constexpr char DEBUG_LINE[] = "\r\nttyPtr %x Buffers %d, inputFlowState %d outputFlowState %d\r\n";
constexpr int32_t DEBUG_POINTER_DIGITS = 8;
constexpr int32_t DEBUG_BUFFERS_DIGITS_MIN = 2;
constexpr int32_t DEBUG_FLOW_DIGITS = 1;
// The signal whose change starts a port's default service: CD on.
constexpr uint32_t SIGNAL_CD = 2;

void attentionEvent_f(ttySessionT *session)
{
    if (session->attentionMode != TTY_ATTENTION_BREAK)
        return;
    if (session->connected != 0) {
        ttyAttentionPause(session->ttyNumber);
        return;
    }
    // The next character is an attention command.
    session->attentionSeen = 1;
}

void signalsEvent_f(ttySessionT *session)
{
    uint8_t states[ASYN_SIGNAL_COUNT] = {};
    asynLineSignalsGet(session->ownerContext, &states[0], &states[1], &states[2], &states[3], &states[4]);
    if (states[SIGNAL_CD] == ASYN_SIGNAL_ON)
        ttyDefaultServiceConnect(session);
}

void inactiveEvent_f(uint32_t tty)
{
    ttyConnectionsRelease(tty);
    const ttySessionT *session = ttySessionFind(tty);
    if (session == nullptr || session->secure == 0)
        return;
    if (userLogoff(tty) != 0)
        ttyPromptPrint(tty);
}

// Digits of a decimal value, at least `minimum`.
int32_t decimalDigits_f(uint32_t value, int32_t minimum)
{
    int32_t digits = 1;
    for (; value >= 10; value /= 10)
        ++digits;
    return digits > minimum ? digits : minimum;
}

}  // namespace

void ttyAsynLineEvent(uint32_t tty, uint32_t event)
{
    ttySessionT *session = ttySessionFind(tty);
    if (session == nullptr)
        return;
    switch (event) {
    case TTY_LINE_EVENT_ATTENTION:
        attentionEvent_f(session);
        break;
    case TTY_LINE_EVENT_SIGNALS:
        signalsEvent_f(session);
        break;
    case TTY_LINE_EVENT_INACTIVE:
        inactiveEvent_f(tty);
        break;
    default:
        break;
    }
}

void ttyReconnectOffer(ttySessionT *session)
{
    if (session->inputHandler != nullptr)
        return;
    uint32_t slot = session->pausedSlot;
    bool found = false;
    for (uint32_t tries = 0; tries < TTY_CONNECTION_SLOTS && !found; ++tries) {
        slot = (slot + 1) % TTY_CONNECTION_SLOTS;
        session->pausedSlot = static_cast<uint8_t>(slot);
        found = session->connections[slot].peerModule != 0;
    }
    if (!found)
        return;
    const ttySessionT *peer = ttySessionFind(session->connections[slot].peerTty);
    char text[TTY_LINE_MAX + 1];
    const int written =
        std::snprintf(text, sizeof(text), RECONNECT_LINE, slot + 1, peer != nullptr ? peer->description : "");
    const auto length = static_cast<uint32_t>(written > 0 ? written : 0);
    // The offered command replaces what was typed, shown after a fresh prompt.
    ttyEchoDiscard();
    ttyLineErase(session);
    ttyPromptEcho(session, 0);
    const uint32_t taken = ttyLineSet(session, text, length);
    if (ttyEchoRoom())
        ttyEchoAdd(session->lineBuffer->text, taken);
}

uint32_t ttyAsynPortBusy(uint32_t port)
{
    const uint32_t tty = ttyFindByAsynPort(port);
    if (tty == 0 || ttyConnectionActiveGet(tty) != 0)
        return 1;
    return asynLineOwnerCheck(port, TTY_OWNER_TERMINAL_SERVER) == 0 ? 1 : 0;
}

void ttyDebugLinePrint(uint32_t tty)
{
    const ttySessionT *session = ttySessionFind(tty);
    if (session == nullptr)
        return;
    const auto pointer = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(session));
    utlPrint(tty, DEBUG_LINE, pointer, DEBUG_POINTER_DIGITS, static_cast<uint32_t>(session->outputBuffers),
             decimalDigits_f(session->outputBuffers, DEBUG_BUFFERS_DIGITS_MIN),
             static_cast<uint32_t>(session->inputFlowState), DEBUG_FLOW_DIGITS,
             static_cast<uint32_t>(session->outputFlowState), DEBUG_FLOW_DIGITS);
    utlPrintFlush();
}
