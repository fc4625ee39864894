// The HTTP module's own records and the calls between its files: the server
// session record, the server settings with their counters, the HTTP
// client's counters, server events and states with their trace names, the
// debug options, the module's message numbers, the log constants, the free
// lists, and the routines one file of the module calls in another, grouped
// by the files that define them.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "http.h"
#include "utlfree.h"
#include "utllist.h"
#include "utltimer.h"

struct switchPktT;
struct tcpTcbT;
struct utlDtmsgT;

// ---------------------------------------------------------------- constants

// Session kinds.
inline constexpr uint32_t HTTP_KIND_CLIENT = 1;
inline constexpr uint32_t HTTP_KIND_SERVER = 2;
inline constexpr uint32_t HTTP_KIND_PROXY_CLIENT = 3;
inline constexpr uint32_t HTTP_KIND_PROXY_SERVER = 4;
inline constexpr uint32_t HTTP_KIND_NOTIFY = 5;

// The user data of the listener, inherited by each accepted connection
// until a server session is bound to it.
inline constexpr uintptr_t HTTP_SERVER_TCP_UNUSED_USERARG = 0xFFFFFFFF;

// Listener kinds of httpServerListenerOpen / Close.
inline constexpr uint32_t HTTP_LISTENER_SERVER = 0;
inline constexpr uint32_t HTTP_LISTENER_UPNP = 3;
inline constexpr uint32_t HTTP_UPNP_PORT = 1900;
// httpServerListenerOpen results.
inline constexpr uint32_t HTTP_LISTENER_OPENED = 0;
inline constexpr uint32_t HTTP_LISTENER_NO_TCB = 1;
inline constexpr uint32_t HTTP_LISTENER_PORT_IN_USE = 2;

// TCP parameters of the layer's connections.
inline constexpr uint32_t HTTP_TCP_WINDOW = 5840;
inline constexpr uint32_t HTTP_TCP_CLIENT_FLAGS = 0x62038000;
inline constexpr uint32_t HTTP_TCP_LISTENER_FLAGS = 0x20000000;

// No-data times in one-second ticks (tick queue 1).
inline constexpr uint32_t HTTP_SERVER_NO_DATA_TICKS = 15;
inline constexpr uint32_t HTTP_CLIENT_NO_DATA_TICKS = 30;
inline constexpr uint32_t HTTP_PROXY_NO_DATA_TICKS = 20;
inline constexpr uint32_t HTTP_NOTIFY_CONNECT_TICKS = 1;
inline constexpr uint32_t HTTP_NOTIFY_ANSWER_TICKS = 30;

// A request still incomplete beyond this many bytes is refused.
inline constexpr uint32_t HTTP_REQUEST_SIZE_MAX = 80000;

// No SSL key stored.
inline constexpr uint32_t HTTP_SSL_KEY_NONE = 0xFFFFFFFF;
// The interface words of a connection whose local address is on no interface.
inline constexpr uint32_t HTTP_INTERFACE_NONE = 0xFFFFFFFF;
inline constexpr char HTTP_INTERFACE_NOT_EXIST[] = "notExist";

// Server events.
inline constexpr uint32_t HTTP_SRV_EV_TCP_BUFFER_RX = 0;
inline constexpr uint32_t HTTP_SRV_EV_TCP_CLOSE = 1;
inline constexpr uint32_t HTTP_SRV_EV_TCP_MSG_SENT = 2;
inline constexpr uint32_t HTTP_SRV_EV_KEEPUP_REQ_RX = 3;
inline constexpr uint32_t HTTP_SRV_EV_CLOSE_REQ_RX = 4;
inline constexpr uint32_t HTTP_SRV_EV_REQ_BAD = 5;
inline constexpr uint32_t HTTP_SRV_EV_REQ_TIMEOUT = 6;
inline constexpr uint32_t HTTP_SRV_EV_AUTH_OK = 7;
inline constexpr uint32_t HTTP_SRV_EV_AUTH_FAILED = 8;
inline constexpr uint32_t HTTP_SRV_EV_COUNT = 9;
inline constexpr const char *HTTP_SRV_EVENT_NAMES[HTTP_SRV_EV_COUNT] = {
    "TCP_BUFFER_RX ", "TCP_CLOSE     ", "TCP_MSG_SENT  ", "KEEUP_REQ_RX  ", "CLOSE_REQ_RX  ",
    "REQ_BAD       ", "REQ_TIMEOUT   ", "AUTH_OK       ", "AUTH_FAILED   ",
};

// Server states.
inline constexpr uint32_t HTTP_SRV_ST_CLOSED = 0;
inline constexpr uint32_t HTTP_SRV_ST_AWAITING_REQ = 1;
inline constexpr uint32_t HTTP_SRV_ST_RECEIVING_REQ = 2;
inline constexpr uint32_t HTTP_SRV_ST_PROC_CLOSE_REQ = 3;
inline constexpr uint32_t HTTP_SRV_ST_PROC_KEEPUP_REQ = 4;
inline constexpr uint32_t HTTP_SRV_ST_CLOSING = 5;
inline constexpr uint32_t HTTP_SRV_ST_COUNT = 6;
inline constexpr const char *HTTP_SRV_STATE_NAMES[HTTP_SRV_ST_COUNT] = {
    "CLOSED         ", "AWAITING_REQ   ", "RECEIVING_REQ  ",
    "PROC_CLOSE_REQ ", "PROC_KEEPUP_REQ", "CLOSING        ",
};

// Events of an HTTP client session (kind 1): the session layer raises
// 0 to 4 and 13, httpClientGet 6, httpClientClose 7, the client itself 10
// to 12 and 14; nothing raises 5, 8 and 9.
inline constexpr uint32_t HTTP_CLT_EV_TCP_BUFFER_RX = 0;
inline constexpr uint32_t HTTP_CLT_EV_TCP_ESTABLISH = 1;
inline constexpr uint32_t HTTP_CLT_EV_TCP_FAIL = 2;
inline constexpr uint32_t HTTP_CLT_EV_TCP_CLOSE = 3;
inline constexpr uint32_t HTTP_CLT_EV_TCP_MSG_SENT = 4;
inline constexpr uint32_t HTTP_CLT_EV_DOMAIN_URL_REQUEST = 5;
inline constexpr uint32_t HTTP_CLT_EV_IP_URL_REQUEST = 6;
inline constexpr uint32_t HTTP_CLT_EV_CLOSE_REQUEST = 7;
inline constexpr uint32_t HTTP_CLT_EV_DNS_LOOKUP_OK = 8;
inline constexpr uint32_t HTTP_CLT_EV_DNS_LOOKUP_FAIL = 9;
inline constexpr uint32_t HTTP_CLT_EV_HEADER_RX = 10;
inline constexpr uint32_t HTTP_CLT_EV_STATUS_RX = 11;
inline constexpr uint32_t HTTP_CLT_EV_CONTENT_RX = 12;
inline constexpr uint32_t HTTP_CLT_EV_RESP_TIMEOUT = 13;
inline constexpr uint32_t HTTP_CLT_EV_RESP_BAD = 14;
inline constexpr uint32_t HTTP_CLT_EV_COUNT = 15;

// Events of a notification client session (kind 5) the session layer raises.
inline constexpr uint32_t HTTP_NTF_EV_TCP_ESTABLISHED = 0;
inline constexpr uint32_t HTTP_NTF_EV_TCP_FAIL = 1;
inline constexpr uint32_t HTTP_NTF_EV_TCP_CLOSED = 2;
inline constexpr uint32_t HTTP_NTF_EV_MSG_SENT = 3;
inline constexpr uint32_t HTTP_NTF_EV_URL_REQUEST = 4;
inline constexpr uint32_t HTTP_NTF_EV_CLOSE_REQUEST = 5;
inline constexpr uint32_t HTTP_NTF_EV_END = 6;
inline constexpr uint32_t HTTP_NTF_EV_TIMEOUT = 7;

// Debug options.
inline constexpr uint32_t HTTP_DEBUG_AUTH = 0x1;
inline constexpr uint32_t HTTP_DEBUG_MSG = 0x2;
inline constexpr uint32_t HTTP_DEBUG_SESSION = 0x4;
inline constexpr uint32_t HTTP_DEBUG_STATE = 0x8;
inline constexpr uint32_t HTTP_DEBUG_PXYCLIENT = 0x10;
inline constexpr uint32_t HTTP_DEBUG_PXYSERVER = 0x20;
inline constexpr uint32_t HTTP_DEBUG_PXYUTIL = 0x40;
inline constexpr uint32_t HTTP_DEBUG_PXYUSER = 0x80;
inline constexpr uint32_t HTTP_DEBUG_PXYTIMESTAMP = 0x100;
inline constexpr uint32_t HTTP_DEBUG_NOTIFYCLIENT = 0x200;
inline constexpr uint32_t HTTP_DEBUG_TEMP = 0x400;
inline constexpr uint32_t HTTP_DEBUG_PROXY = 0xF0;
inline constexpr uint32_t HTTP_DEBUG_ALL = 0xFFFFFFFF;
// The output handle of debugging nobody enabled.
inline constexpr uint32_t HTTP_DEBUG_HANDLE_DEFAULT = 16;
inline constexpr char HTTP_DEBUG_DISABLE_TEXT[] = "DIS HTTP DEB=ALL";

// The module's own message numbers.
inline constexpr uint32_t HTTP_MSG_INVALID_FILE = 256;
inline constexpr uint32_t HTTP_MSG_FILE_NOT_FOUND = 257;
inline constexpr uint32_t HTTP_MSG_ALREADY_DISABLED = 258;
inline constexpr uint32_t HTTP_MSG_ALREADY_ENABLED = 259;
inline constexpr uint32_t HTTP_MSG_DEBUG_ALREADY = 260;
inline constexpr uint32_t HTTP_MSG_NOT_ENABLED = 261;
inline constexpr uint32_t HTTP_MSG_PORT_IN_USE = 262;
inline constexpr uint32_t HTTP_MSG_PORT_OPEN_FAILED = 263;
inline constexpr uint32_t HTTP_MSG_SSLKEY = 264;

// Log types, subtypes and severities.
inline constexpr uint32_t HTTP_LOG_TYPE = 45;
inline constexpr uint32_t HTTP_LOG_GETOK = 1;
inline constexpr uint32_t HTTP_LOG_GETFAIL = 2;
inline constexpr uint32_t HTTP_LOG_ERROR = 3;
inline constexpr uint32_t HTTP_LOG_TYPE_AUTH = 11;
inline constexpr uint32_t HTTP_LOG_AUTH_FAIL = 2;
inline constexpr uint32_t HTTP_LOG_SEVERITY_OK = 2;
inline constexpr uint32_t HTTP_LOG_SEVERITY_FAIL = 3;
inline constexpr uint32_t HTTP_LOG_SEVERITY_ERROR = 4;

// ---------------------------------------------------------------- records

// Called after a chain send that moved bytes: (session, bytes moved).
using httpServerWindowFnT = void (*)(httpServerSessionT *session, uint32_t bytes);

// A connection the server accepted (kind 2; kind 4 a proxy server
// connection). One unit of the server session free list, zero-filled.
struct httpServerSessionT {
    uint32_t tag;     // HTTP_SERVER_TAG in use, 0 after release
    uint32_t kind;
    uint32_t number;  // the layer's session counter at creation
    uint32_t state;   // HTTP_SRV_ST_*
    uint32_t busy;    // set while the server's event queue is drained for it
    tcpTcbT *tcb;
    // The request line of the request in hand, by the request-line reader.
    uint32_t version;
    uint32_t method;
    char path[HTTP_SESSION_PATH_SIZE];
    uint32_t closeFlag;
    uint32_t peerClosed;         // the client closed its side: close once the answers in hand went
    switchPktT *receivedChain;   // the latest receive event's, until the server takes it
    utlDtmsgT *receiveMessage;   // the request being received
    utlDtmsgT *requestMessage;   // the latest complete request
    utlListT pipeline;           // first in first out of complete request messages
    httpRequestT *request;       // with the page engine or the file store; none when idle
    utlDtmsgT *responseMessage;  // being sent
    switchPktT *pendingChain;    // refused by TCP
    uint32_t clientAddress;
    char userName[HTTP_USER_SIZE];
    uint32_t privilege;          // USER_CLASS_* of user.h
    char interfaceName[HTTP_INTERFACE_SIZE];
    uint32_t interfaceWord[2];   // HTTP_INTERFACE_NONE when none was found
    uint32_t authResult;
    utlTimerT timer;             // no-data timer
    httpServerWindowFnT windowCallback;
};

struct httpServerCountersT {
    uint32_t sessionsOpened;
    uint32_t sessionsClosed;
    uint32_t receivedRequests;
    uint32_t transmittedReplies;
    uint32_t abortedReplies;
    uint32_t repliesOnBadSession;  // "Transmitted replies on bad session"
    uint32_t unknownRequests;
    uint32_t authSuccesses;
    uint32_t authFailures;
};

// The server's settings and state, module-wide.
struct httpServerT {
    uint8_t enabled;
    uint32_t listenerOpen;
    uint32_t port;         // configured; the listener may be on 8008
    tcpTcbT *listener;
    tcpTcbT *upnpListener;
    utlListT sessions;     // server sessions by ascending client address
    uint32_t security;     // 0 plain, 1 SSL
    uint32_t sslKeyId;     // HTTP_SSL_KEY_NONE when none
    httpServerCountersT counters;
    utlListT eventQueue;   // first in first out of httpEventT
};

// The HTTP client's counters, zeroed by httpClientInit.
struct httpClientCountersT {
    uint32_t sessionsOpened;
    uint32_t sessionsClosed;
    uint32_t transmittedRequests;
    uint32_t receivedReplies;
};

// An entry of the server's or the notification client's event queue: the
// server or client session record and the event.
struct httpEventT {
    void *session;
    uint32_t event;
    uint32_t unused;
};

// The debug state: the option mask and the output handle of the session
// that enabled it.
struct httpDebugT {
    uint32_t mask;
    uint32_t handle;
};

// ---------------------------------------------------------------- globals (http-core: httpmain_state.cpp)

extern httpServerT httpServer_g;
extern httpClientCountersT httpClientCounters_g;
extern httpDebugT httpDebug_g;
extern utlFreeListT httpRequestFreeList_g;
extern utlFreeListT httpResponseFreeList_g;
extern utlFreeListT httpParamFreeList_g;
extern utlFreeListT httpParamListFreeList_g;
extern utlFreeListT httpEventFreeList_g;  // server and notification events

// ---------------------------------------------------------------- http-core: httpmain_state.cpp

// 1 when any of the debug bits is set.
uint32_t httpDebugOn(uint32_t bits);
// Prints to the debug handle while any of the bits is set.
void httpDebugPrint(uint32_t bits, const char *format, ...);

// ---------------------------------------------------------------- http-core: httpsess*.cpp

// The owners of the layer's sessions, registered by the module's start-up:
// the server's event entry and its hook for a released session (which drops
// the session's queued events), the HTTP client's event entry, the
// notification client's event entry and the timer queue of its
// connections. An event for a missing entry is dropped.
struct httpSessionOwnersT {
    void (*serverEvent)(httpServerSessionT *session, uint32_t event);
    void (*serverReleased)(httpServerSessionT *session);
    void (*clientEvent)(httpClientSessionT *client, uint32_t event);
    void (*notifyEvent)(httpClientSessionT *client, uint32_t event);
    utlTimerQueueT *notifyTimerQueue;
};
void httpSessionOwnersSet(const httpSessionOwnersT *owners);

// Creates the session free lists, the proxy lists, counter 0, and opens the
// HTTP listener on port 80.
void httpSessionInit();
// Opens a listener (HTTP_LISTENER_SERVER with the 8008 fallback, or
// HTTP_LISTENER_UPNP): HTTP_LISTENER_OPENED, _NO_TCB or _PORT_IN_USE.
uint32_t httpServerListenerOpen(uint32_t kind, uint32_t port);
// Closes the kind's listener; established sessions go on.
void httpServerListenerClose(uint32_t kind);
// A new server session on an established connection (kind 2 or 4), its
// no-data timer started; none when the free list has none.
httpServerSessionT *httpServerSessionGet(tcpTcbT *tcb, uint32_t kind);
// Sends the session's response message; raises TCP_MSG_SENT once all went.
void httpServerSessionSend(httpServerSessionT *session);
// Sends a chain with window control; the refused rest waits as the pending chain.
void httpServerSessionChainSend(httpServerSessionT *session, switchPktT *chain, httpServerWindowFnT window);
// Tells TCP the session consumed that many bytes.
void httpServerSessionDataProcessed(httpServerSessionT *session, uint32_t bytes);
// Stops the timer and closes the connection; the session goes at TCP_CLOSE.
void httpServerSessionClose(httpServerSessionT *session);
// Releases the session: chains, messages, pipeline, counters, its queued events.
void httpServerSessionPut(httpServerSessionT *session);
// The server session with the number, or none.
httpServerSessionT *httpServerSessionFind(uint32_t number);
// (Re)starts the session's no-data timer with the server's 15 s.
void httpServerSessionTimerRestart(httpServerSessionT *session);
// Stops the session's no-data timer.
void httpServerSessionTimerStop(httpServerSessionT *session);

// Client sessions, for the HTTP client and the notification client.
httpClientSessionT *httpClientSessionGet(uint32_t kind, const char *url, uint32_t remoteAddress,
                                         uint32_t remotePort, const char *userName, const char *password,
                                         httpClientCallbackT callback, uint32_t sslFlag, uint32_t sslKeyId);
// Opens the connection; always 1 (a failure reaches the owner as an event).
uint32_t httpClientSessionStart(httpClientSessionT *client);
void httpClientSessionSend(httpClientSessionT *client);
void httpClientSessionChainSend(httpClientSessionT *client, switchPktT *chain, httpClientWindowFnT window);
void httpClientSessionDataProcessed(httpClientSessionT *client, uint32_t bytes);
void httpClientSessionClose(httpClientSessionT *client);
void httpClientSessionPut(httpClientSessionT *client);

// ---------------------------------------------------------------- http-parse: httpmain_req*, _param*, _dump, _log, _record

// The bytes the reader has before end (before the message's end for none).
inline uint32_t httpReaderLeftBefore(const utlDtmsgReaderT *reader, const utlDtmsgReaderT *end)
{
    const uint32_t endLeft = end != nullptr ? end->place.messageLeft : 0;
    return reader->place.messageLeft > endLeft ? reader->place.messageLeft - endLeft : 0;
}

// 1 when the request line and the Connection header of the session's
// request message were read into the session, else 0.
uint32_t httpServerRequestRead(httpServerSessionT *session);
// 1 when the message holds a whole request: the blank line and, after it,
// at least Content-Length bytes; never reads past the message.
uint32_t httpServerRequestComplete(utlDtmsgT *message);
// 1 when the request carries "Transfer-Encoding: chunked" (not read: a bad request).
uint32_t httpRequestChunked(utlDtmsgT *message);
// The buffer of httpAuthorizationRead: credentials of this many characters
// or more count as none.
inline constexpr uint32_t HTTP_AUTH_CREDENTIALS_SIZE = 170;
// The length of the Authorization credentials copied to buffer, 0 when none.
uint32_t httpAuthorizationRead(utlDtmsgT *message, char *buffer);
// Creates and fills a request record: 0, nonzero for a bad request (the record is still returned).
uint32_t httpRequestBuild(utlDtmsgT *message, httpRequestT **request, httpServerSessionT *session);
// A Content-Length of ten or more digits, or one that is no number: a bad request.
inline constexpr uint32_t HTTP_CONTENT_LENGTH_BAD = 0xFFFFFFFF;
// The Content-Length value of the header block, 0 when there is none, or
// HTTP_CONTENT_LENGTH_BAD.
uint32_t httpContentLengthRead(utlDtmsgT *message);
// The reason phrase of a status ("Unknown status" for one not in the table).
const char *httpStatusText(uint32_t status);
httpRequestT *httpRequestNew();
void httpResponseFree(httpResponseT *response);
// MSG dumps of a request and of a server response (credentials masked).
void httpRequestDump(utlDtmsgT *message);
void httpServerResponseDump(utlDtmsgT *message);
// The status code of a response held in message up to end (the HTTP
// client's): after "HTTP/1." and its digit, blanks, the digits; 0 when none.
uint32_t httpStatusCodeRead(utlDtmsgT *message, const utlDtmsgReaderT *end);
// MSG dump of a response the HTTP client received, up to end.
void httpClientResponseDump(utlDtmsgT *message, const utlDtmsgReaderT *end);
// The module's log call; the text is a print-engine format.
void httpLogMessage(uint32_t type, uint32_t subtype, uint32_t severity, const char *format, ...);

// ---------------------------------------------------------------- http-server: httpsrvr*.cpp

// Settings and counters to their start-up values, the server session list
// and the server event queue.
void httpServerInit();
// Raises a server event (queued, drained in order).
void httpServerEventPost(httpServerSessionT *session, uint32_t event);
// The session is being released: removes every queued event of it and
// closes the file it was still sending.
void httpServerEventsRemove(httpServerSessionT *session);
// httpServerRestart's result beside the listener open results: the listener
// is open but TCP refused SSL on it (no context for the key), so it runs
// plain and the security flag is 0 again.
inline constexpr uint32_t HTTP_RESTART_SSL_REFUSED = 3;
// SET's restart: stores the three values; while enabled, closes the
// listener and every session and opens the listener on the port, with SSL
// when the security flag is set. HTTP_LISTENER_OPENED (also while
// disabled), _NO_TCB, _PORT_IN_USE or HTTP_RESTART_SSL_REFUSED.
uint32_t httpServerRestart(uint32_t port, uint32_t security, uint32_t sslKeyId);
// RESET: counters zeroed but Aborted replies and replies on bad session,
// then the restart with the stored values; the restart's result.
uint32_t httpServerReset();

// ---------------------------------------------------------------- http-cmd: httpmain_cmd*, _show*, _cfg, _debug

// The debug show routine of the command shell's debug display.
uint32_t httpDebugShow(uint32_t handle);

// ---------------------------------------------------------------- http-gui: httpntcl*.cpp

// Creates the notification client's free lists, event queue, session list
// and timer queue.
void httpNotifyClientInit();
// Delivers a session-layer event to a notification client (kind 5).
void httpNotifyClientHandleEvent(httpClientSessionT *client, uint32_t event);
// The notification client's timer queue (tick queue 1), on which the
// session layer also puts the connection timers of kind-5 clients.
extern utlTimerQueueT httpNotifyTimerQueue_g;
