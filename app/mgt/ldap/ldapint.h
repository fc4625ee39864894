// What the LDAP client's files share: the session and request records,
// the module state, and the steps of a request that the files call in one
// another (encoding, sending, receiving, result handling, freeing).
#pragma once

#include <cstdint>

#include "ldap.h"
#include "tcp.h"
#include "utlfree.h"
#include "utlprint.h"
#include "utltimer.h"

struct utlAsn1TreeT;

// Limits of the records.
inline constexpr uint32_t LDAP_SESSIONS_MAX = LDAP_REQUESTS_MAX;
inline constexpr uint32_t LDAP_PENDING_ABANDONS_MAX = 32;
inline constexpr uint32_t LDAP_RESULT_TEXT_MAX = 255;     // matched name, error text
inline constexpr uint32_t LDAP_REQUEST_OCTETS_MAX = 1832;  // one encoded request
inline constexpr uint32_t LDAP_TCP_WINDOW = 1832;
inline constexpr uint32_t LDAP_TCP_FLAGS = TCP_FLAG_PACKET;
inline constexpr uint32_t LDAP_LIMIT_MAX = 65535;          // size and time limit sent
inline constexpr uint32_t LDAP_FILTER_ITEMS_MAX = 10;      // items directly inside one AND or OR
inline constexpr uint32_t LDAP_VERSION = 2;
// A received message longer than this is refused: it could take the pool.
inline constexpr uint32_t LDAP_MESSAGE_MAX = 262144;
inline constexpr uint16_t LDAP_DEBUG_HANDLE_DEFAULT = 16;
// Data bytes of one pool buffer holding message bytes: up to 2032, as the
// pool's buffers allow after the packet record.
inline constexpr uint32_t LDAP_BUFFER_ROOM = MONO_APP_BUFFER_USER_SIZE - sizeof(switchPktT);
inline constexpr uint32_t LDAP_BUFFER_DATA_MAX = LDAP_BUFFER_ROOM < 2032 ? LDAP_BUFFER_ROOM : 2032;
static_assert(LDAP_REQUEST_OCTETS_MAX <= LDAP_BUFFER_DATA_MAX, "a request fits one buffer");

// Session states.
inline constexpr uint32_t LDAP_SESSION_FREE = 0;
inline constexpr uint32_t LDAP_SESSION_INITIALISED = 1;
inline constexpr uint32_t LDAP_SESSION_OPEN = 2;
inline constexpr uint32_t LDAP_SESSION_CLOSING = 3;

// Request statuses.
inline constexpr uint32_t LDAP_STATUS_NOT_STARTED = 0;
inline constexpr uint32_t LDAP_STATUS_BINDING = 1;
inline constexpr uint32_t LDAP_STATUS_WAITING = 2;
inline constexpr uint32_t LDAP_STATUS_ABANDONED = 3;
inline constexpr uint32_t LDAP_STATUS_NOTIFY_FAILURE = 4;
inline constexpr uint32_t LDAP_STATUS_FINISHED = 5;
inline constexpr uint32_t LDAP_STATUS_COUNT = 6;

// Protocol-operation tags of the requests.
inline constexpr uint32_t LDAP_TAG_BIND_REQUEST = 0x60;
inline constexpr uint32_t LDAP_TAG_UNBIND_REQUEST = 0x42;
inline constexpr uint32_t LDAP_TAG_SEARCH_REQUEST = 0x63;
inline constexpr uint32_t LDAP_TAG_ABANDON_REQUEST = 0x50;
inline constexpr uint32_t LDAP_TAG_SIMPLE_AUTH = 0x80;

struct ldapSessionT {
    uint32_t version;        // sent in the bind: 2
    uint32_t derefAliases;   // 0: never
    uint32_t timeLimit;
    uint32_t sizeLimit;
    uint32_t state;          // LDAP_SESSION_*
    uint32_t serverAddress;
    uint32_t serverPort;
    tcpTcbT *connection;     // from the first message sent until closed
    switchPktT *sendQueue;   // messages TCP has not taken, oldest first (linked by next)
    switchPktT *partialMessage;  // the message being reassembled (buffers linked by nextBuffer)
    uint32_t partialStored;  // bytes of it stored
    uint32_t partialTotal;   // its whole size once its header is read, else 0
    char matchedDN[LDAP_RESULT_TEXT_MAX + 1];
    char errorMessage[LDAP_RESULT_TEXT_MAX + 1];
};

struct ldapRequestT {
    ldapSessionT *session;
    uint32_t requestId;      // 1..32; 0 while the slot is free
    uint32_t serial;         // tells this request from a later one of the same id
    uint32_t schema;
    uint32_t operation;
    uint32_t status;         // LDAP_STATUS_*
    uint32_t entryCount;
    char bindName[LDAP_BIND_TEXT_MAX + 1];
    char password[LDAP_BIND_TEXT_MAX + 1];
    char baseObject[LDAP_OBJECT_TEXT_MAX + 1];
    int32_t scope;
    uint32_t attribute;
    uint32_t typesOnly;
    char filter[LDAP_OBJECT_TEXT_MAX + 1];
    ldapCallbackT callback;
    ldapRequestT *master;       // an abandon request's request
    ldapRequestT *subordinate;  // the abandon request made for this one
    ldapRequestT *previous;     // the list of open requests, newest first
    ldapRequestT *next;
    utlTimerT timer;            // a top-level request's time limit
};

struct ldapModuleT {
    uint32_t debug;
    uint16_t debugHandle;
    uint32_t openCount;
    ldapRequestT *requests;     // newest first
    ldapRequestT table[LDAP_REQUESTS_MAX + 1];  // by id; slot 0 unused
    ldapRequestT *pendingAbandons[LDAP_PENDING_ABANDONS_MAX];
    uint32_t pendingCount;
    ldapSessionT sessions[LDAP_SESSIONS_MAX];
    utlFreeArenaT filterArena;  // unescaped filter values, cleared after each search encoding
    uint32_t timeoutSeconds;
    uint32_t serialNext;
};
extern ldapModuleT ldap_g;

// Trace to the debug output, only while debugging is on.
void ldapTrace(const char *format, ...);

// --- Records (ldapreq.cpp) ---------------------------------------------------
ldapRequestT *ldapRequestFind(uint32_t requestId);
// The lowest free id's record, entered at the head of the list and counted
// open; nullptr when 32 are open.
ldapRequestT *ldapRequestAlloc();
// Frees the request and its abandon request (ids, list, count).
void ldapRequestFree(ldapRequestT *request);
ldapRequestT *ldapRequestTop(ldapRequestT *request);
// The top-level request on the list that uses the session.
ldapRequestT *ldapRequestOfSession(const ldapSessionT *session);
ldapSessionT *ldapSessionAlloc();
// Detaches and closes the connection, gives back queue and partial message,
// and returns the session to its table.
void ldapSessionFree(ldapSessionT *session);
// Detaches the connection from the session and closes it.
void ldapSessionDisconnect(ldapSessionT *session);
// Ends a top-level request and its abandon request without a callback.
void ldapRequestDiscard(ldapRequestT *top);
void ldapPendingAbandonClear(const ldapRequestT *top);
bool ldapPendingAbandonHas(const ldapRequestT *top);

// --- Encoding (ldapenc.cpp) --------------------------------------------------
uint32_t ldap_SimpleBind(ldapRequestT *request);
uint32_t ldap_Search(ldapRequestT *request);
uint32_t ldap_Unbind(ldapRequestT *request);
uint32_t ldap_Abandon(ldapRequestT *abandon);
// The shortest positive INTEGER content of a value (1..5 bytes into `bytes`).
uint32_t ldapIntegerContent(uint8_t *bytes, uint32_t value);

// --- Filter (ldapfilter.cpp) -------------------------------------------------
// Adds the string filter to the tree: 0, 87 (syntax) or 83 (encoding).
uint32_t ldap_Asn1AddFilter(utlAsn1TreeT *tree, const char *text, uint32_t length, uint32_t several);

// --- Transport (ldaptx.cpp, ldaprx.cpp) -----------------------------------------
// Queues the message and writes what TCP takes; the debug dump of the
// message shows its last `secretOctets` bytes (a bind's password) as '*'.
uint32_t ldap_SendRequest(ldapRequestT *request, switchPktT *buffer, uint32_t secretOctets);
void ldap_TransportAttemptWrite(ldapSessionT *session);
void ldap_TransportRxDataCallback(tcpTcbT *connection);
void ldap_TransportTxReadyCallback(tcpTcbT *connection);
void ldap_TransportStateChangeCallback(tcpTcbT *connection, uint32_t oldState, uint32_t newState);
// The open session whose connection this is, or nullptr.
ldapSessionT *ldapSessionOfConnection(const tcpTcbT *connection);
// Frames bytes received on the session's connection into messages and
// hands each whole one to ldap_Result; takes the chain.
void ldapReceiveChain(ldapSessionT *session, const tcpTcbT *connection, switchPktT *chain);

// --- Results (ldapresult.cpp, ldapdecode.cpp) ------------------------------------
uint32_t ldap_Result(ldapResultInfoT *info);
uint32_t ldap_DecodeResultInfo(ldapResultInfoT *info);
// A top-level request's time is up: ends it with code 85.
void ldapRequestExpired(uintptr_t requestId);

// --- Chains (ldapchain.cpp) ----------------------------------------------------
uint32_t ldapChainLength(const switchPktT *chain);
// A fresh buffer for message bytes, empty.
switchPktT *ldapChainBufferNew();
// Appends received bytes to a chain of message buffers (each up to
// LDAP_BUFFER_DATA_MAX), taking fresh buffers as needed while the pool is
// above its record floor; false when one could not be had (the bytes
// stored so far stay in the chain).
bool ldapChainAppend(switchPktT **chain, const uint8_t *bytes, uint32_t length);
// Copies `length` bytes from `offset` of the chain; false when they are
// not all there.
bool ldapChainCopy(const switchPktT *chain, uint32_t offset, uint8_t *out, uint32_t length);
// Keeps only bytes offset..offset+length of the chain (the rest given
// back) and returns what is left.
switchPktT *ldapChainNarrow(switchPktT *chain, uint32_t offset, uint32_t length);

// --- Displays (ldapshow.cpp) -----------------------------------------------------
void ldapModuleShow(uint32_t handle);
void ldapDebugStatusShow(uint32_t handle);
void ldapRequestShowAll(uint32_t handle);
void ldapRequestShow(uint32_t handle, uint32_t requestId);
const char *ldapStatusName(uint32_t status);
