// The TACACS client's own records, shared by its files: the server list
// with one attempt record per server and request, the requests on their
// queue, the packet layout and the debug options.
#pragma once

#include <cstdint>

#include "user.h"
#include "user_tacacs.h"
#include "utlqueue.h"
#include "utltimer.h"

// Packet types; the client sends LOGIN, LOGOUT, SLIPON and SLIPOFF.
inline constexpr uint8_t TACACS_TYPE_NONE = 0;
inline constexpr uint8_t TACACS_TYPE_LOGIN = 1;
inline constexpr uint8_t TACACS_TYPE_LOGOUT = 7;
inline constexpr uint8_t TACACS_TYPE_SLIPON = 9;
inline constexpr uint8_t TACACS_TYPE_SLIPOFF = 10;
inline constexpr uint8_t TACACS_TYPE_SLIPADDR = 11;
inline constexpr uint8_t TACACS_TYPE_MAX = 11;

// The fixed header, then the user name and the password without terminators.
inline constexpr uint8_t TACACS_VERSION = 0x80;
inline constexpr uint32_t TACACS_HEADER_SIZE = 26;
inline constexpr uint32_t TACACS_PACKET_MAX = TACACS_HEADER_SIZE + USER_NAME_MAX + USER_AUTH_PASSWORD_MAX;
inline constexpr uint8_t TACACS_RESPONSE_ACCEPTED = 1;
inline constexpr uint8_t TACACS_RESPONSE_REJECTED = 2;

// The fields of a packet, decoded or to be encoded.
struct tacacsPacketT {
    uint8_t version;
    uint8_t type;
    uint16_t nonce;
    uint8_t nameLength;
    uint8_t passwordLength;
    uint8_t response;
    uint8_t reason;
    uint32_t result1;
    uint32_t destinationHost;
    uint16_t destinationPort;
    uint16_t line;
    uint32_t result2;
    uint16_t result3;
    const uint8_t *name;      // nameLength bytes
    const uint8_t *password;  // passwordLength bytes
};

// Writes the packet into `out` (TACACS_PACKET_MAX bytes); its length.
uint32_t tacacsPacketEncode(const tacacsPacketT *packet, uint8_t *out);
// Reads `length` bytes: 1 with the fields when the header and both strings
// are all there, 0 otherwise (nothing is read past `length`).
uint32_t tacacsPacketDecode(const uint8_t *data, uint32_t length, tacacsPacketT *packet);

// Request states.
inline constexpr uint8_t TACACS_STATE_NOT_LOGGED_IN = 0;
inline constexpr uint8_t TACACS_STATE_LOGGED_IN = 1;
inline constexpr uint8_t TACACS_STATE_LOGIN_ENDED = 7;
inline constexpr uint8_t TACACS_STATE_ADDRESS_ANNOUNCED = 9;

struct tacacsServerT;
struct tacacsAttemptT;

// One request of the client, on the request queue.
struct userTacacsRequestT {
    utlQueueT links;
    char name[USER_NAME_MAX + 1];
    char password[USER_AUTH_PASSWORD_MAX + 1];
    uint32_t tty;        // 0 for none
    uint32_t requester;  // 0 for an authentication request, else the caller's module id
    uint32_t destinationHost;
    userAuthRequestT *addressRequest;  // waits for the SLIPON answer
    uint8_t state;
    uint8_t type;
    uint16_t nonce;
    utlTimerT timer;
    uintptr_t owner;  // the authentication request (requester 0) or the caller's context
    tacacsServerT *server;
    tacacsAttemptT *attempt;
};

// A configured server, on the server list in order of configuration.
struct tacacsServerT {
    utlQueueT links;
    uint32_t address;
    utlQueueT attempts;
};

// The attempts one request still has at one server, on the server's queue.
struct tacacsAttemptT {
    utlQueueT links;
    userTacacsRequestT *request;
    uint16_t attemptsLeft;
};

// ---------------------------------------------------------------- server list

void tacacsServersInit();
// Every server and attempt record freed.
void tacacsServersPurge();
tacacsServerT *tacacsServerFind(uint32_t address);
// The servers in list order: the first for nullptr, else the one after.
tacacsServerT *tacacsServerListNext(const tacacsServerT *previous);
// Appends a server: nullptr when the address is listed already.
tacacsServerT *tacacsServerAppend(uint32_t address);
// Unlinks and frees the server and its attempt records.
void tacacsServerRemove(tacacsServerT *server);
// The request's attempt record at the server; with `create` a new one with
// tacacsRetries attempts when there is none; else nullptr.
tacacsAttemptT *tacacsAttemptRecordGet(tacacsServerT *server, userTacacsRequestT *request, uint32_t create);
// Removes and frees the request's attempt records at every server.
void tacacsRequestRetriesClear(userTacacsRequestT *request);
// The attempt record of the server for the request's next transmission,
// going round the list from the server after the last one used; sets the
// request's server and attempt. nullptr when no server has attempts left.
tacacsAttemptT *tacacsServerNext(userTacacsRequestT *request);

// ---------------------------------------------------------------- client

// Chooses the server, sends one packet with a new nonce, logs it and starts
// the retransmission timer: 1; when no server has attempts left the request
// ends as after its last timeout: 0, and the request is gone.
uint32_t userTacacsSend(userTacacsRequestT *request);

// Ends, without an answer, every request last sent to the server, as when
// its last attempt times out.
void tacacsRequestsOfServerEnd(const tacacsServerT *server);
// Opens (1) or closes (0) the UDP registration of local port 49; open
// returns 1 when registered.
uint32_t tacacsPortOpen();
void tacacsPortClose();
// The queued requests, for the tests and the fuzz target: the first for
// nullptr, else the one after.
const userTacacsRequestT *tacacsRequestListNext(const userTacacsRequestT *previous);
uint32_t tacacsRequestCount();

// ---------------------------------------------------------------- debug

inline constexpr uint32_t TACACS_DEBUG_PKT = 1;
inline constexpr uint32_t TACACS_DEBUG_DECODE = 2;
inline constexpr uint32_t TACACS_DEBUG_ERROR = 4;
inline constexpr uint32_t TACACS_DEBUG_ALL = 7;

void tacacsDebugInit();
uint32_t tacacsDebugFlagsGet();
// Adds (ENABLE) or removes (DISABLE) options; enabling sends the output to `tty`.
void tacacsDebugEnable(uint32_t flags, uint32_t tty);
void tacacsDebugDisable(uint32_t flags);
// The TTY that last enabled debugging.
uint32_t tacacsDebugTtyGet();
// Prints a packet sent (transmit 1) or received as the options ask, to
// `handle`; the password bytes are never printed.
void tacacsPacketDebugPrint(uint32_t handle, uint32_t server, const uint8_t *packet, uint32_t length,
                            uint32_t transmit);
// The report of an answer dropped for `why`, with error debugging on.
void tacacsErrorDebugPrint(uint32_t server, const char *why, const uint8_t *packet, uint32_t length);
// SHOW DEBUG's TACACS lines; 1 when anything was printed.
uint32_t tacacsDebugShow(uint32_t handle);
// Every option off, no debug TTY (the shell's debug reset).
void tacacsDebugDisableAll();
// The name of a packet type ("LOGIN"), or nullptr for a type above SLIPADDR.
const char *tacacsTypeName(uint8_t type);
// Answers dropped since start-up or the last purge: too short, wrong
// version, from another address or port than the request's last
// transmission went to, or with no request of their nonce.
uint32_t tacacsAnswersDroppedGet();
