// The CMP transport over TCP: the length-prefixed framings of the TCP-based
// management protocol (version 10: length, version 10, flags, type, value;
// version 9: length, type, value) on port 829. One TCP connection per
// server (host name or IPv4 address, and port) carries its requests one at
// a time; answers are reassembled, poll answers become poll requests after
// the time to check back, and every outcome reaches the CMP state machine
// through messageRecv (pkimcmp.h). A connection starts in the version-10
// framing and falls back to the version-9 framing when the server asks for
// it or closes a fresh connection twice without answering.
//
// Main-loop thread only (callers, TCP callbacks, the DNS callback, timers).
#pragma once

#include <cstdint>

#include "utlpkt.h"

struct pkiLocationT;

inline constexpr uint32_t PKIMTCP_PORT = 829;  // a location port of 0 means this
inline constexpr uint32_t PKIMTCP_VERSION_9 = 9;
inline constexpr uint32_t PKIMTCP_VERSION_10 = 10;

// Message types of a frame.
inline constexpr uint8_t PKIMTCP_TYPE_REQUEST = 0;       // a DER PKIMessage (sent)
inline constexpr uint8_t PKIMTCP_TYPE_POLL_ANSWER = 1;   // polling reference, time to check back
inline constexpr uint8_t PKIMTCP_TYPE_POLL_REQUEST = 2;  // polling reference (sent)
inline constexpr uint8_t PKIMTCP_TYPE_FIN = 3;           // no further messages
inline constexpr uint8_t PKIMTCP_TYPE_PARTIAL = 4;       // reference, time, DER PKIMessage
inline constexpr uint8_t PKIMTCP_TYPE_FINAL = 5;         // a DER PKIMessage
inline constexpr uint8_t PKIMTCP_TYPE_ERROR = 6;

// The largest frame accepted from a server, counted as its length field
// (the bytes after the 4 length bytes). A longer frame, or one too short
// for its framing, closes the connection before any buffer is taken for it.
inline constexpr uint32_t PKIMTCP_FRAME_MAX = 32768;

// Sends a DER PKIMessage chain to the server of the location (address type
// IPv4 or host name; port 0 = 829): 0 the message is on its way, 1 it could
// not be sent (the message has been freed). The chain is the transport's in
// both cases.
uint32_t pkimtcpSend(switchPktT *message, const pkiLocationT *location);

// Empty lists, the poll timer queue, DNS references from 1. Called by
// mcmpInit; a second call first destroys every connection.
void pkimtcpInit();

// Where the transport's reports go: messageRecv unless a test puts its own
// receiver in its place (nullptr restores messageRecv).
using pkimtcpReceiverT = void (*)(switchPktT *chain, uint32_t event);
void pkimtcpReceiverSet(pkimtcpReceiverT receiver);
