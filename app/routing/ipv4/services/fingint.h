// The finger client's own records: the parsed destination, the request
// with its connection and timer, and the steps shared by its files.
#pragma once

#include <cstdint>

#include "fing.h"
#include "tcp.h"
#include "utlqueue.h"
#include "utltimer.h"

inline constexpr uint32_t FINGER_HOSTS_MAX = 5;
inline constexpr uint32_t FINGER_USER_MAX = 25;
inline constexpr uint32_t FINGER_DESTINATION_MAX = 199;
// The longest query line, its CR LF included.
inline constexpr uint32_t FINGER_QUERY_MAX = 92;
// Answer text taken from TCP per read.
inline constexpr uint32_t FINGER_RX_MAX = 2032;
inline constexpr uint32_t FINGER_PORT = 79;
inline constexpr uint32_t FINGER_TCP_WINDOW = 1024;
// 75 ticks of the 100 ms tick queue: the whole request has 7.5 s.
inline constexpr uint32_t FINGER_TIMEOUT_TICKS = 75;

inline constexpr uint32_t FINGER_DETAIL_LOW = 0;
inline constexpr uint32_t FINGER_DETAIL_HIGH = 1;

// Why a request ended before its connection, as its session is told.
inline constexpr char FINGER_STATUS_NOT_FOUND[] = "Hostname is not found in the host table\r\n";
inline constexpr char FINGER_STATUS_NO_ROUTE[] = "No route to specified destination\r\n";
inline constexpr char FINGER_STATUS_ABORTED[] = "Operation aborted\r\n";
inline constexpr char FINGER_STATUS_TOO_LONG[] = "Finger message too long\r\n";

// Log type FINGER and its subtypes.
inline constexpr uint32_t FINGER_LOG_TYPE = 11;
inline constexpr uint32_t FINGER_LOG_REPLY = 1;
inline constexpr uint32_t FINGER_LOG_FAULT = 2;
inline constexpr uint32_t FINGER_LOG_SEVERITY = 3;

// The destination and options of one FINGER command line.
struct fingerParamsT {
    uint32_t hostCount;
    uint32_t hosts[FINGER_HOSTS_MAX];  // in the order given; the last is the target
    char user[FINGER_USER_MAX + 1];
    uint16_t userGiven;
    uint16_t destinationGiven;
    uint32_t detail;  // FINGER_DETAIL_*
    uint16_t detailGiven;
};

// A running request: from the command to the end of its connection.
struct fingerRequestT {
    utlQueueT link;
    uint32_t handle;  // the session's output handle
    fingerParamsT params;
    uint8_t savedPromptMode;
    tcpTcbT *tcb;
    // The query and how much of it TCP has still to take.
    char query[FINGER_QUERY_MAX + 1];
    uint32_t queryOffset;
    uint32_t queryLeft;
    utlTimerT timer;
};

// The request of the session, or nullptr.
fingerRequestT *fingerRequestFind(uint32_t handle);
// The request behind a connection's user pointer while it is running, or nullptr.
fingerRequestT *fingerRequestOf(void *userData);

// A new request of the session with the parameters, on the active queue,
// the session's prompt mode saved and its prompt switched off.
fingerRequestT *fingerRequestCreate(uint32_t handle, const fingerParamsT *params);
// Builds the query and opens the connection; on failure prints the reason
// and ends the request. 1 started, 0 ended.
uint32_t fingerRequestStart(fingerRequestT *request);
// Ends the request: the timer stopped, the connection let go (closed when
// it is still open), the session's prompt back, the record freed.
void fingerRequestEnd(fingerRequestT *request);

// The query line for the parameters into `query` (room for
// FINGER_QUERY_MAX + 1): its length, or 0 when it is longer than
// FINGER_QUERY_MAX.
uint32_t fingerQueryBuild(const fingerParamsT *params, char *query);

// The log message of the finger client with the server's address as its reference.
void fingerLog(uint32_t subtype, uint32_t server, const char *format);

// The connection's callbacks.
void fingerTcpReceive(tcpTcbT *tcb);
void fingerTcpTransmitReady(tcpTcbT *tcb);
void fingerTcpStateChange(tcpTcbT *tcb, uint32_t oldState, uint32_t newState);

void fingerMessagesInstall();
