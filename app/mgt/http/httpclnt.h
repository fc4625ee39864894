// The HTTP client: fetches one resource with a single GET over a fresh TCP
// connection (optionally run over SSL) to an IPv4 address and port, asking
// the server to close the connection afterwards. It checks the status line,
// learns how the body is framed (Content-Length, chunked transfer coding,
// or the connection's close) and hands the body to its user piece by piece
// through one callback, in the pool-buffer chains it arrived in. Each
// request is an HTTP session layer client session of kind 1; everything
// runs on the main loop's thread. Users resolve names themselves and pass
// a proxy's address with the full URL as the path.
#pragma once

#include <cstdint>

struct httpClientSessionT;

// The user's callback: (session, reason, data). What data carries depends
// on the reason (below); the session handle is the one httpClientGet gave.
using httpClientCallbackT = void (*)(httpClientSessionT *session, uint32_t reason, uintptr_t data);

// Reasons of the callback, with their data.
// The whole body has been delivered (0). The session then waits for the
// server to close the connection; the user may still call httpClientClose.
inline constexpr uint32_t HTTP_CLIENT_REASON_DONE = 1;
// The header has status 200 (the body length from Content-Length, or
// HTTP_CLIENT_LENGTH_UNKNOWN for a chunked body or one that ends with the
// connection). Body reasons follow, then DONE or FAILED.
inline constexpr uint32_t HTTP_CLIENT_REASON_HEADER_OK = 2;
// Body bytes (a switchPktT chain of pool buffers; the user now owns it and
// frees it with the pool's chain free). Chunk framing is already removed.
// The first one comes right after HEADER_OK and may hold no byte.
inline constexpr uint32_t HTTP_CLIENT_REASON_BODY = 3;
// The TCP connection could not be opened (0).
inline constexpr uint32_t HTTP_CLIENT_REASON_OPEN_FAILED = 4;
// The connection closed while it was being opened (0).
inline constexpr uint32_t HTTP_CLIENT_REASON_OPEN_CLOSED = 5;
// The request failed (0): the connection closed before the response was
// complete (a body short of its Content-Length or its last chunk), the
// header was unusable or longer than 1500 bytes, the chunk framing was bad,
// or no data came for 30 seconds.
inline constexpr uint32_t HTTP_CLIENT_REASON_FAILED = 6;
// The session was closed on the user's request (0).
inline constexpr uint32_t HTTP_CLIENT_REASON_CLOSED = 7;
// Reasons 201 to 599: the server answered with that status (a const char *
// reason phrase, "Unknown status" for a code without one). No body follows.
inline constexpr uint32_t HTTP_CLIENT_REASON_STATUS_MIN = 201;
inline constexpr uint32_t HTTP_CLIENT_REASON_STATUS_MAX = 599;

// The HEADER_OK data when the length is not known before the body ends.
inline constexpr uint32_t HTTP_CLIENT_LENGTH_UNKNOWN = 0xFFFFFFFF;

// Results of httpClientGet and httpClientClose.
inline constexpr uint32_t HTTP_CLIENT_OK = 0;
// No session: no free record, a missing argument (httpClientGet), or a
// handle that names no live client session (httpClientClose). No callback
// comes for it.
inline constexpr uint32_t HTTP_CLIENT_NO_SESSION = 1;
// The TCP connection could not be opened at once: the callback has already
// been called with OPEN_FAILED (or OPEN_CLOSED) during httpClientGet and
// the session is gone; *session is none.
inline constexpr uint32_t HTTP_CLIENT_NOT_OPENED = 2;

// Zeroes the client's counters and empties its event queue. The HTTP
// module's initialiser calls it after it has made the event free list.
void httpClientInit();

// Starts a GET of path (cut to 255 characters, sent unchanged) from the
// server at *serverAddress and port (low 16 bits), with Basic authorisation
// only when both userName and password are non-empty (each cut to 67
// characters), over SSL when useSsl is nonzero. HTTP_CLIENT_OK with
// *session the handle every callback for this request carries;
// HTTP_CLIENT_NO_SESSION or HTTP_CLIENT_NOT_OPENED with *session none.
uint32_t httpClientGet(const char *path, const uint32_t *serverAddress, uint32_t port, const char *userName,
                       const char *password, httpClientCallbackT callback, uint32_t useSsl,
                       httpClientSessionT **session);

// Abandons the request, or ends the user's use of the session after a
// final callback. While the connection is being opened, the request sent
// or the response received, the callback hears CLOSED once and the
// connection is closed; afterwards it does nothing. The session record
// goes when the connection has closed: after any reason but HEADER_OK and
// BODY the user drops the handle (it may be closed inside that callback).
// HTTP_CLIENT_OK, or HTTP_CLIENT_NO_SESSION.
uint32_t httpClientClose(httpClientSessionT *session);

// Raises an event (HTTP_CLT_EV_* of httpint.h) on a client session: the
// entry of the session layer and of the client itself. Events raised while
// another is being handled are queued and handled after it, in order.
void httpClientEventPost(httpClientSessionT *session, uint32_t event);
