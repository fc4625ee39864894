// HTTP, module 84: the HTTP server on TCP port 80 (8008 when another
// listener holds 80) with Basic authorisation, which offers each request to
// the GUI page engine and then serves files of "flash/", "nvs/" and "cf/";
// the session layer its clients share; the module's commands. This header
// is what other modules call and the records the page engine takes and
// gives; the module's own records are in httpint.h.
#pragma once

#include <cstdint>

#include "httpclnt.h"
#include "utldtmsg.h"
#include "utllist.h"
#include "utltimer.h"

struct httpServerSessionT;
struct switchPktT;
struct tcpTcbT;

inline constexpr uint32_t HTTP_MODULE_ID = 84;
// The server's port at start-up, and the port it falls back to when
// another listener holds the configured one.
inline constexpr uint32_t HTTP_SERVER_PORT_DEFAULT = 80;
inline constexpr uint32_t HTTP_SERVER_PORT_FALLBACK = 8008;

// Tags in the first word of the module's records while they are in use.
inline constexpr uint32_t HTTP_CLIENT_TAG = 0x48434C54;   // "HCLT"
inline constexpr uint32_t HTTP_SERVER_TAG = 0x48535256;   // "HSRV"
inline constexpr uint32_t HTTP_REQUEST_TAG = 0x48524551;  // "HREQ", requests and responses

// Request methods and versions.
inline constexpr uint32_t HTTP_METHOD_NONE = 0;
inline constexpr uint32_t HTTP_METHOD_GET = 1;
inline constexpr uint32_t HTTP_METHOD_POST = 2;
inline constexpr uint32_t HTTP_VERSION_1_0 = 1;
inline constexpr uint32_t HTTP_VERSION_1_1 = 2;

// Browser kinds of a request.
inline constexpr uint32_t HTTP_BROWSER_MSIE = 1;
inline constexpr uint32_t HTTP_BROWSER_OTHER = 2;

// Parameter kinds: a value, or a file of a multipart form.
inline constexpr uint32_t HTTP_PARAM_VALUE = 1;
inline constexpr uint32_t HTTP_PARAM_FILE = 2;

// Text sizes of the records, NUL included.
inline constexpr uint32_t HTTP_URL_SIZE = 256;
inline constexpr uint32_t HTTP_USER_SIZE = 68;           // 67 characters
inline constexpr uint32_t HTTP_PASSWORD_SIZE = 72;       // 67 characters
inline constexpr uint32_t HTTP_REQUEST_USER_SIZE = 72;   // 67 characters
inline constexpr uint32_t HTTP_HOST_SIZE = 100;          // 99 characters
inline constexpr uint32_t HTTP_PATH_SIZE = 255;          // 254 characters
inline constexpr uint32_t HTTP_SESSION_PATH_SIZE = 256;
inline constexpr uint32_t HTTP_REFERER_SIZE = 255;       // 254 characters
inline constexpr uint32_t HTTP_INTERFACE_SIZE = 16;
inline constexpr uint32_t HTTP_CONTENT_TYPE_SIZE = 84;   // 83 characters
inline constexpr uint32_t HTTP_ENGINE_TEXT_SIZE = 255;
inline constexpr uint32_t HTTP_PARAM_NAME_SIZE = 30;     // 29 characters

// ---------------------------------------------------------------- client sessions

// Called after a chain send that moved bytes: (session, bytes moved).
using httpClientWindowFnT = void (*)(httpClientSessionT *session, uint32_t bytes);

// How the HTTP client (kind 1) reads the body of a 200 response: its
// framing, the length and what came so far, and the chunk decoder's place.
struct httpClientBodyT {
    uint32_t framing;          // HTTP_CLIENT_FRAMING_* of httpclntint.h
    uint32_t contentLength;    // the Content-Length value, for that framing only
    uint32_t contentReceived;  // body bytes delivered
    uint32_t chunkPhase;       // chunked: where in the framing the next byte is
    uint32_t chunkLeft;        // chunked: the size being read, then its data bytes left
    uint32_t chunkDigits;      // chunked: hexadecimal digits of the size so far
};

// A connection the unit opens as a client (kinds 1 HTTP client, 3 proxy
// client, 5 notification client). One unit of the client session free list.
struct httpClientSessionT {
    uint32_t tag;         // HTTP_CLIENT_TAG in use, 0 after release
    uint32_t kind;
    uint32_t ownerState;  // the owner's state machine state, 0 at creation
    uint32_t ownerBusy;   // the owner's in-handler flag, 0 at creation
    tcpTcbT *tcb;         // none until opened
    char url[HTTP_URL_SIZE];
    uint32_t remoteAddress;
    uint32_t remotePort;  // low 16 bits
    char userName[HTTP_USER_SIZE];
    char password[HTTP_PASSWORD_SIZE];
    httpClientCallbackT callback;
    uint32_t sslFlag;     // nonzero: the connection runs over SSL
    uint32_t sslKeyId;
    utlDtmsgT *sendMessage;      // the owner fills it; sent block by block
    switchPktT *pendingChain;    // refused by TCP; goes out before anything else
    utlDtmsgT *responseMessage;  // created with the record, for the owner
    switchPktT *receivedChain;   // the latest receive event's, until the owner takes it
    uintptr_t ownerWord[2];      // the owner's, 0 at creation
    utlTimerT timer;             // no-data timer
    httpClientWindowFnT windowCallback;
    httpClientBodyT body;        // the HTTP client's
};

// ---------------------------------------------------------------- requests and responses

// A decoded form or query parameter.
struct httpParamT {
    uint32_t kind;  // HTTP_PARAM_VALUE or HTTP_PARAM_FILE
    char name[HTTP_PARAM_NAME_SIZE];
    utlDtmsgReaderT *value;  // at the value's first byte in the list's values
    uint32_t valueLength;
    utlDtmsgT *data;  // a file's content; empty for a multipart value; none otherwise
};

// The parameters of a request in order of appearance, and the message that
// holds their decoded values one after the other.
struct httpParamListT {
    utlListT params;  // first in first out of httpParamT; match by exact name
    utlDtmsgT *values;
};

// A request as the server hands it to the page engine or the file store.
// One unit of the request free list, filled with 0xA3 when taken and 0xF3
// when given back.
struct httpRequestT {
    uint32_t tag;  // HTTP_REQUEST_TAG
    uint32_t method;
    uint32_t version;
    uint32_t closeFlag;  // 1: close after the response
    char host[HTTP_HOST_SIZE];
    char path[HTTP_PATH_SIZE];  // without the leading "/" and the query
    uint32_t clientAddress;
    uint32_t browserKind;
    char userName[HTTP_REQUEST_USER_SIZE];
    uint32_t privilege;  // USER_CLASS_* of user.h
    char referer[HTTP_REFERER_SIZE];
    char interfaceName[HTTP_INTERFACE_SIZE];
    uint32_t interfaceWord[2];
    httpParamListT *params;    // or none
    uint32_t connectionAlive;  // cleared when the connection goes while the page engine has it
    httpServerSessionT *session;
    uint32_t sessionNumber;  // the session's number: a reused session record has another
    utlDtmsgT *body;         // a POST body
    uint32_t upnp;    // 0: no server-side eventing is read
};

// A response to a request. One unit of the response free list, filled like
// a request record.
struct httpResponseT {
    uint32_t tag;     // HTTP_REQUEST_TAG
    uint32_t status;  // 0 when created
    char contentType[HTTP_CONTENT_TYPE_SIZE];
    utlDtmsgT *body;        // or none
    httpRequestT *request;  // the request answered, or none
    uint32_t expires;       // nonzero adds an Expires header
    char engineText[HTTP_ENGINE_TEXT_SIZE];  // the page engine's
    uint32_t engineWord[2];
};

// ---------------------------------------------------------------- operations

// The module table's initialiser: free lists, debug off, the clients, the
// server settings and counters, the session layer with its listener on
// port 80, and the debug registration.
void httpModuleInit();
// The module table's configuration writer.
void httpConfigWrite(uint16_t handle, uint8_t pass);

// 1 when the TCP port is the configured server port or 8008, else 0: IP
// asks it when it decides on local delivery of a TCP segment.
uint32_t httpServerPortCheck(uint32_t port);
// The terminal-session layer reports an output handle that went away: when
// it is the HTTP debug handle, every HTTP debug option goes off and the
// handle becomes 16 again.
void httpDebugOutputClosed(uint32_t handle);

// A new response record (status 0, no body, no request), or none when the
// free list has none.
httpResponseT *httpResponseNew();
// Gives a request record back with its parameters and body.
void httpRequestFree(httpRequestT *request);
// Sends a response record (from the page engine or the server) on its
// request's session, or drops it when that connection has gone; the
// response and its request are freed.
void httpServerResponseSend(httpResponseT *response);
// Answers the session's current request with an error page of the status.
void httpServerErrorSend(uint32_t status, httpServerSessionT *session);
