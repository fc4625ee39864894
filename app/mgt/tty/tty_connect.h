// Service connections between TTY sessions: each session has five
// connection slots; what is typed on a connected session goes to the peer
// of its current slot. A connection is made, paused by the attention key,
// resumed and ended here; host ports and default services of asynchronous
// ports are found and connected here too.
#pragma once

#include <cstdint>

#include "tty_int.h"
#include "utllist.h"

// Service records searched by name in ttyServiceList_g; a record is used
// only with TTY_SERVICE_FLAG_USABLE set in `flags`.
inline constexpr uint16_t TTY_SERVICE_FLAG_USABLE = 2;
inline constexpr uint16_t TTY_SERVICE_TYPE_HOST_PORT = 2;
inline constexpr uint16_t TTY_SERVICE_TYPE_TELNET = 5;
inline constexpr uint16_t TTY_SERVICE_TYPE_TELNET_OPTION = 7;
struct ttyServiceT {
    char name[TTY_TEXT_MAX + 1];
    uint16_t flags;
    uint16_t type;
    uint32_t ipAddress;
};
// The service list (null until made); nothing adds records yet, so no
// search finds one.
extern utlListT ttyServiceList_g;

// Line events of an asynchronous port (ttyAsynLineEvent).
inline constexpr uint32_t TTY_LINE_EVENT_ATTENTION = 1;
inline constexpr uint32_t TTY_LINE_EVENT_SIGNALS = 2;
inline constexpr uint32_t TTY_LINE_EVENT_INACTIVE = 4;

// Attention modes: the line's break, or the attention character.
inline constexpr uint8_t TTY_ATTENTION_BREAK = 1;
inline constexpr uint8_t TTY_ATTENTION_CHARACTER = 2;

// ttyConnect (a, b), ttyDisconnect (a, b), ttyConnectionsRelease (tty),
// ttyAsynLineEvent (tty, event) and ttyDefaultServiceRequest (tty) are in
// tty.h.

// Pauses the current connection of the session: the peer's input stopped,
// "Session N to <peer> paused" told to the user. The caller has set
// `connected` 0 and `pausedSlot`, and prints the prompt afterwards.
void ttyConnectionPause(ttySessionT *session);
// Pauses the session's current connection as the attention key does:
// connected 0, paused slot, the pause message and the prompt.
void ttyAttentionPause(uint32_t tty);

// The TTY of a free host port offering service `name` (any case), 0 when
// none.
uint32_t ttyHostPortFind(const char *name);

// Connects a session that has a default service to it; each failure is
// logged and leaves the session at its prompt.
void ttyDefaultServiceConnect(ttySessionT *session);

// Control-X: puts "reconnect N  ( <peer> )" for the next slot in use after
// the paused one on the session's line.
void ttyReconnectOffer(ttySessionT *session);

// For CONNECT PORT: 1 when asynchronous port `port` cannot take a new
// connection (its session has a connection in use, it has no session, or
// the port shim refuses a session on it), else 0.
uint32_t ttyAsynPortBusy(uint32_t port);

// The BREAK "D" debug line of a session: its record address, queued
// buffers and flow states, printed to the session.
void ttyDebugLinePrint(uint32_t tty);
