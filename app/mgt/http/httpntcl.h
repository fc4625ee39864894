// The UPnP event notification client: for one event a source opens a
// notification session with the event body, adds one subscriber per
// subscription and starts it; each subscriber gets one NOTIFY request over
// a TCP connection of its own (an HTTP client session of kind 5), and when
// every exchange has ended, or the session's lifetime has run out, the
// session calls the source's done callback once and is destroyed.
#pragma once

#include <cstdint>

#include "http.h"
#include "utldtmsg.h"
#include "utllist.h"
#include "utltimer.h"

inline constexpr uint32_t HTTP_NOTIFY_SESSION_TAG = 0x53455353;     // "SESS"
inline constexpr uint32_t HTTP_NOTIFY_SUBSCRIBER_TAG = 0x53554253;  // "SUBS"
// A session's lifetime in units of the notification timer queue (seconds).
inline constexpr uint32_t HTTP_NOTIFY_LIFETIME = 120;
inline constexpr uint32_t HTTP_NOTIFY_SID_SIZE = 104;  // 100 characters
inline constexpr uint32_t HTTP_NOTIFY_SID_MAX = 100;
inline constexpr uint32_t HTTP_NOTIFY_URL_SIZE = 256;  // 255 characters
// Result of the operations that build records.
inline constexpr uint32_t HTTP_NOTIFY_OK = 0;
inline constexpr uint32_t HTTP_NOTIFY_FAILED = 57;

// Client states (the client record's owner state word).
inline constexpr uint32_t HTTP_NOTIFY_CLOSED = 0;
inline constexpr uint32_t HTTP_NOTIFY_OPENING_TCP = 1;
inline constexpr uint32_t HTTP_NOTIFY_SENDING_MSG = 2;
inline constexpr uint32_t HTTP_NOTIFY_RECEIVING_HEADER = 3;
inline constexpr uint32_t HTTP_NOTIFY_AWAIT_TCP_CLOSE = 4;

// The source's done callback, with its user argument.
using httpNotifyDoneFnT = void (*)(uint32_t userArgument);

struct httpNotifySubscriberT;

struct httpNotifySessionT {
    uint32_t tag;  // HTTP_NOTIFY_SESSION_TAG
    uint32_t userArgument;
    uint32_t started;  // 1 once every subscriber's exchange was started
    utlDtmsgT *body;   // owned until the start
    utlTimerT lifetime;
    httpNotifyDoneFnT done;
    utlListT subscribers;  // httpNotifySubscriberT in the order added
};

struct httpNotifySubscriberT {
    uint32_t tag;  // HTTP_NOTIFY_SUBSCRIBER_TAG
    uint32_t address;
    uint32_t port;
    char sid[HTTP_NOTIFY_SID_SIZE];  // without "uuid:"
    uint32_t seq;
    char url[HTTP_NOTIFY_URL_SIZE];
    httpClientSessionT *client;  // the exchange serving it, or none
    httpNotifySessionT *session;
};

// A new session owning body; *out is set (first to none). 0, or 57 when an
// argument is missing or no record is left.
uint32_t httpNotifyClientSessionCreate(uint32_t userArgument, utlDtmsgT *body, httpNotifyDoneFnT done,
                                       httpNotifySessionT **out);
// Adds a subscriber: the callback URL, the address and port to connect to,
// the SID (at most 100 characters) and the sequence number. 0, or 57.
uint32_t httpNotifyClientSubscriberAdd(httpNotifySessionT *session, const char *url, const uint32_t *address,
                                       uint32_t port, const char *sid, uint32_t seq);
// Starts an exchange per subscriber and gives the body back; 0.
uint32_t httpNotifyClientSessionStart(httpNotifySessionT *session);
// Stops the session: its done callback runs, the session is destroyed; 1.
uint32_t httpNotifyClientSessionStop(httpNotifySessionT *session);
// Asks the exchange to close (event 5).
void httpNotifyClientAbortUrlRequest(httpClientSessionT *client);
// The user callback the session layer keeps for these clients.
void httpNotifyClientCallback(httpClientSessionT *client, uint32_t reason, uintptr_t data);
// The NOTIFY message for a subscriber and body, or none.
utlDtmsgT *httpNotifyClientHeaderGenerate(const httpNotifySubscriberT *subscriber, const utlDtmsgT *body);
// Sessions not yet stopped (for displays and tests).
uint32_t httpNotifyClientSessionCountGet();
// The session layer's entries (init, event delivery, timer queue) are
// declared in httpint.h.
