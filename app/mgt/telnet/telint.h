// What the telnet module's files share: the debug line printer, the option
// start tables and the TCP open values.
#pragma once

#include <cstdint>

#include "telnet.h"
#include "user.h"

inline constexpr uint32_t TELNET_TCP_WINDOW = 1024;
inline constexpr uint32_t TELNET_TCP_FLAGS = 0x80000000;
inline constexpr uint32_t TELNET_OUTPUT_PIECE = 1399;  // a new buffer is started from this many octets

// A debug line: straight to the console channel under PANIC, else on the
// debug TTY, each with the module's tag and the source position.
void telnetDebugLine(const char *file, uint32_t line, const char *text, uint32_t value = 0, uint32_t value2 = 0);
// The option start tables of an incoming or outgoing session.
void telnetOptionsReset(telnetSessionT *record, bool incoming);
// The record of a TCB's user data, null when none.
telnetSessionT *telnetRecordOf(const tcpTcbT *tcb);
// A TTY session of the record's kind (network login or outgoing) with
// the telnet owner operations: its number, or 0.
uint32_t telnetTtyAttach(telnetSessionT *record, uint32_t number, uint16_t kind);
// Accepts a connection on a listen: the new record, or null.
telnetSessionT *telnetAccept(tcpTcbT *tcb);
// Frees the session's queued output.
void telnetOutputDrop(telnetSessionT *record);
void telnetIdleTimerExpiry(uintptr_t number);
// The peer of a connection as the lockout and failure lists record it.
userAddressT telnetPeerAddress(const tcpTcbT *tcb);
// How the connection's peer came (TELNET_PEER_...): by the interface the
// route back to it leaves through.
uint8_t telnetPeerPathOf(const tcpTcbT *tcb);
// 1 when the peer that came by `path` may have a session slot now; 0, the
// refusal counted, when its address has its sessions waiting at the login
// prompt already or only the management port's slots are free.
uint32_t telnetPeerAdmit(const tcpTcbT *tcb, uint8_t path);
