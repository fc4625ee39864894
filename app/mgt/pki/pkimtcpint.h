// The CMP transport's own records and the steps its files share.
#pragma once

#include <cstdint>

#include "ipgnam.h"
#include "pkicert.h"
#include "pkimtcp.h"
#include "tcp.h"
#include "utlfree.h"
#include "utltimer.h"

inline constexpr uint32_t PKIMTCP_LENGTH_BYTES = 4;
inline constexpr uint32_t PKIMTCP_HEADER_10 = 3;  // version, flags, type after the length
inline constexpr uint32_t PKIMTCP_HEADER_9 = 1;   // type after the length
inline constexpr uint8_t PKIMTCP_FLAG_CLOSE = 0x01;
inline constexpr uint16_t PKIMTCP_ERROR_VERSION = 0x0101;  // version not supported: the offered version follows
inline constexpr uint16_t PKIMTCP_ERROR_FIRST_PASSED = 0x0200;
inline constexpr uint16_t PKIMTCP_ERROR_LAST_PASSED = 0x0202;
inline constexpr uint16_t PKIMTCP_ERROR_SERVER = 0x0300;
inline constexpr uint16_t PKIMTCP_ERROR_TEXT_MAX = 4;
inline constexpr uint32_t PKIMTCP_WINDOW = 2032;
inline constexpr uint32_t PKIMTCP_OPEN_FLAGS = TCP_FLAG_PACKET;
inline constexpr uint32_t PKIMTCP_HOST_NAME_MAX = 128;
inline constexpr uint32_t PKIMTCP_TENTHS_PER_SECOND = 10;

struct pkimtcpConnectionT;

// One message to send (a request, or a poll of a poll answer), on the
// global list; while it waits for its answer also on its connection's
// pending chain.
struct pkimtcpRequestT {
    pkimtcpRequestT *next;  // global list
    pkimtcpRequestT *prev;
    pkimtcpRequestT *pendingNext;  // the connection's pending chain
    pkimtcpConnectionT *connection;
    uint32_t dnsReference;  // while the server's name is being resolved
    utlTimerT pollTimer;    // argument: the polling reference
    uint32_t pollReference;
    uint8_t type;           // PKIMTCP_TYPE_REQUEST or PKIMTCP_TYPE_POLL_REQUEST
    // The value of the frame: the DER PKIMessage, or the 4-byte polling
    // reference; framed anew for the connection's version at each send, so
    // a version change needs no rewriting.
    switchPktT *value;
};

// One server, on the connection list (newest first).
struct pkimtcpConnectionT {
    pkimtcpConnectionT *next;
    pkimtcpConnectionT *prev;
    pkimtcpRequestT *pending;       // first to be answered first
    uint32_t sendsSinceReceive;     // sends since the last message received
    uint32_t version;               // 0 not yet known, 9 or 10
    char hostName[PKIMTCP_HOST_NAME_MAX + 1];  // empty for an address
    uint32_t address;               // IPv4, 0 while a name is resolved
    uint32_t port;
    switchPktT *sendQueue;          // framed messages through next
    // Reassembly: the length bytes gathered so far, then the frame's bytes
    // after the length.
    uint8_t lengthBytes[PKIMTCP_LENGTH_BYTES];
    uint32_t lengthHave;
    uint32_t frameLength;
    uint32_t frameHave;
    switchPktT *frame;
    tcpTcbT *tcb;                   // nullptr while closed; carries this record as user data
};

struct pkimtcpGlobalsT {
    pkimtcpConnectionT *connections;
    pkimtcpRequestT *requests;
    utlFreeListT connectionRecords;
    utlFreeListT requestRecords;
    utlTimerQueueT pollTimers;  // tenths of a second
    uint32_t nextDnsReference;
    pkimtcpReceiverT receiver;
};
extern pkimtcpGlobalsT pkimtcp_g;

// Reports an outcome to the state machine (or a test's receiver).
void pkimtcpReport(switchPktT *chain, uint32_t event);

// Records.
pkimtcpRequestT *pkimtcpRequestNew(pkimtcpConnectionT *connection, uint8_t type, switchPktT *value);
// Unlinks the request from the global list and its connection's pending
// chain, stops its poll timer, frees its value and the record.
void pkimtcpRequestFree(pkimtcpRequestT *request);
// A new connection record (no server address, no TCP) at the head of the
// list; nullptr when the records are at the pool's floor. Received bytes
// can be fed to it with pkimtcpBytesReceive without any TCP behind it.
pkimtcpConnectionT *pkimtcpConnectionNew(uint32_t port);
// Every request of the connection freed, the TCP connection forgotten and
// closed, queues and reassembly freed, the record unlinked and freed.
void pkimtcpConnectionDestroy(pkimtcpConnectionT *connection);
// Whether the record is still one of the listed connections.
bool pkimtcpConnectionListed(const pkimtcpConnectionT *connection);
// The connection a TCB carries, nullptr when it carries none of ours.
pkimtcpConnectionT *pkimtcpConnectionOf(const tcpTcbT *tcb);

// Sending: appends the request to its connection's pending chain unless it
// is first, opens TCP when needed, queues a framed copy of the first
// pending request and flushes. False when TCP refused the open (the
// connection has been destroyed and the failure reported).
bool pkimtcpRequestSend(pkimtcpRequestT *request);
// Queues a framed copy of the connection's first pending request (nothing
// without one) and flushes; false when the connection was destroyed.
bool pkimtcpFirstSend(pkimtcpConnectionT *connection);
void pkimtcpFlush(pkimtcpConnectionT *connection);
// Frees the send queue and the reassembly state.
void pkimtcpBuffersFree(pkimtcpConnectionT *connection);

// Receiving: the bytes TCP delivered, reassembled into frames, each handled
// at once. False when the connection was destroyed on the way.
bool pkimtcpBytesReceive(pkimtcpConnectionT *connection, const uint8_t *bytes, uint32_t length);
// One complete frame (the bytes after the length, as a chain that the
// handler owns); false when the connection was destroyed.
bool pkimtcpMessageHandle(pkimtcpConnectionT *connection, switchPktT *frame, uint32_t length);
// A poll answer's reference and time to check back (seconds from now).
void pkimtcpPollStart(pkimtcpConnectionT *connection, uint32_t reference, uint32_t seconds);

// TCP's and the resolver's callbacks.
void pkimtcpReceive(tcpTcbT *tcb);
void pkimtcpTxReady(tcpTcbT *tcb);
void pkimtcpStateChange(tcpTcbT *tcb, uint32_t oldState, uint32_t newState);
void pkimtcpPollTimeout(uintptr_t reference);
void pkimtcpDnsCallback(const ipDnsResultT *result);

// Chains of pool buffers (data after the record).
// A new empty one-buffer chain, nullptr when the pool is at its floor.
switchPktT *pkimtcpBufferNew();
// Appends bytes, taking buffers as needed; false when the pool ran out.
bool pkimtcpChainAppend(switchPktT **chain, const uint8_t *bytes, uint32_t length);
// Drops the first `count` bytes (freeing emptied leading buffers); the
// rest, or nullptr when nothing is left.
switchPktT *pkimtcpChainSkip(switchPktT *chain, uint32_t count);
uint32_t pkimtcpChainLength(const switchPktT *chain);
