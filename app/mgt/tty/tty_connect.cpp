// Connections between sessions: a connection takes one slot on each side
// and is current on both while data flows; the user side can pause it
// (the peer's input is stopped) and later resume or end it.
#include <algorithm>
#include <iterator>

#include "shim_asyn.h"
#include "tty_connect.h"
#include "utlprint.h"

namespace {

constexpr char HOST_PORT_FREE_USER[] = "\r\nHost port ( %s ) free\r\n\r\n";
constexpr char HOST_PORT_FREE_PORT[] = "\r\nHost port ( %s ) free\r\n";
constexpr char SESSION_PAUSED[] = "\r\n\r\nSession %u to %s paused\r\n\r\n";
constexpr char PAUSE_TRAILER[] = "\r\n\r\n";

// The first free slot of the session, or TTY_CONNECTION_SLOTS.
uint32_t slotFree_f(const ttySessionT *session)
{
    for (uint32_t slot = 0; slot < TTY_CONNECTION_SLOTS; ++slot) {
        if (session->connections[slot].peerModule == 0)
            return slot;
    }
    return TTY_CONNECTION_SLOTS;
}

// The slot of `session` that holds `peer`, or TTY_CONNECTION_SLOTS.
uint32_t slotOfPeer_f(const ttySessionT *session, uint32_t peer)
{
    for (uint32_t slot = 0; slot < TTY_CONNECTION_SLOTS; ++slot) {
        if (session->connections[slot].peerModule != 0 && session->connections[slot].peerTty == peer)
            return slot;
    }
    return TTY_CONNECTION_SLOTS;
}

void slotTake_f(ttySessionT *session, uint32_t slot, const ttySessionT *peer)
{
    session->connections[slot] = {peer->ttyNumber, peer->ownerModule, peer->kind};
    session->connected = 1;
    session->currentSlot = static_cast<uint8_t>(slot);
}

void slotClear_f(ttySessionT *session, uint32_t slot)
{
    if (session->currentSlot == slot) {
        session->connected = 0;
        session->currentSlot = TTY_SLOT_NONE;
    }
    session->connections[slot] = ttyConnectionT{};
}

// Prints a text to a session at once, whatever the session is doing.
void printNow_f(uint32_t tty, const char *format, const char *text)
{
    ttySessionT *session = ttySessionFind(tty);
    if (session == nullptr)
        return;
    const uint8_t busy = session->commandBusy;
    session->commandBusy = 1;
    utlPrint(tty, format, text);
    utlPrintFlush();
    if ((session = ttySessionFind(tty)) != nullptr)
        session->commandBusy = busy;
}

}  // namespace

uint32_t ttyConnect(uint32_t a, uint32_t b)
{
    ttySessionT *user = ttySessionFind(a);
    ttySessionT *peer = ttySessionFind(b);
    if (user == nullptr || peer == nullptr || user == peer || slotOfPeer_f(user, b) != TTY_CONNECTION_SLOTS)
        return 0;
    const uint32_t userSlot = slotFree_f(user);
    const uint32_t peerSlot = slotFree_f(peer);
    if (userSlot == TTY_CONNECTION_SLOTS || peerSlot == TTY_CONNECTION_SLOTS)
        return 0;
    slotTake_f(user, userSlot, peer);
    slotTake_f(peer, peerSlot, user);
    if (peer->kind == TTY_KIND_ASYN) {
        asynLineModeClear(peer->ownerContext);
        asynLineSessionSet(peer->ownerContext, 1);
    }
    if (user->kind == TTY_KIND_ASYN)
        asynLineModeClear(user->ownerContext);
    return 1;
}

void ttyDisconnect(uint32_t a, uint32_t b)
{
    ttySessionT *first = ttySessionFind(a);
    ttySessionT *second = ttySessionFind(b);
    if (first == nullptr || second == nullptr)
        return;
    const uint32_t firstSlot = slotOfPeer_f(first, b);
    const uint32_t secondSlot = slotOfPeer_f(second, a);
    if (firstSlot == TTY_CONNECTION_SLOTS || secondSlot == TTY_CONNECTION_SLOTS)
        return;
    if (second->kind == TTY_KIND_ASYN)
        asynLineModeClear(second->ownerContext);
    if (first->kind == TTY_KIND_ASYN)
        asynLineModeClear(first->ownerContext);
    slotClear_f(first, firstSlot);
    slotClear_f(second, secondSlot);
    // A host port tells the other side that it is free again. The names are
    // copied first: a print may end either session.
    char secondName[TTY_TEXT_MAX + 1];
    char firstName[TTY_TEXT_MAX + 1];
    std::copy(std::begin(second->serviceName), std::end(second->serviceName), secondName);
    std::copy(std::begin(first->serviceName), std::end(first->serviceName), firstName);
    if (secondName[0] != '\0')
        printNow_f(a, HOST_PORT_FREE_USER, secondName);
    if (firstName[0] != '\0')
        printNow_f(b, HOST_PORT_FREE_PORT, firstName);
}

void ttyConnectionPause(ttySessionT *session)
{
    const uint32_t tty = session->ttyNumber;
    const uint32_t slot = session->currentSlot;
    if (slot >= TTY_CONNECTION_SLOTS)
        return;
    char peerName[TTY_TEXT_MAX + 1] = "";
    if (ttySessionT *peer = ttySessionFind(session->connections[slot].peerTty);
        peer != nullptr && session->connections[slot].peerModule != 0) {
        std::copy(std::begin(peer->description), std::end(peer->description), peerName);
        peer->inputFlowState = 0;
        // Every owner routine takes the owner's context, as flow control
        // calls it.
        if (peer->stopInputFn != nullptr)
            peer->stopInputFn(peer->ownerContext);
        if ((session = ttySessionFind(tty)) == nullptr)
            return;
    }
    session->commandBusy = 1;
    if (tty != 0) {
        utlPrint(tty, SESSION_PAUSED, slot + 1, peerName);
        utlPrint(tty, PAUSE_TRAILER);
        utlPrintFlush();
        if ((session = ttySessionFind(tty)) == nullptr)
            return;
    }
    session->commandBusy = 0;
    session->attentionSeen = 0;
    session->lastLineEnd = 0;
}

void ttyAttentionPause(uint32_t tty)
{
    ttySessionT *session = ttySessionFind(tty);
    if (session == nullptr || session->connected == 0)
        return;
    session->connected = 0;
    session->pausedSlot = session->currentSlot;
    ttyConnectionPause(session);
    ttyPromptPrint(tty);
}
