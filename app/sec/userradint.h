// The RADIUS client's own records, shared by its files: the servers, the
// outstanding requests, the settings, the packet layout and the debug
// options.
#pragma once

#include <cstdint>

#include "userrad.h"
#include "utlqueue.h"
#include "utltimer.h"

inline constexpr uint32_t RADIUS_HEADER_SIZE = 20;
inline constexpr uint32_t RADIUS_PACKET_MAX = 4096;
inline constexpr uint32_t RADIUS_AUTHENTICATOR_SIZE = 16;
inline constexpr uint16_t RADIUS_LOCAL_INTERFACE_NONE = 0xffff;

// Attribute types the client writes or reads.
inline constexpr uint8_t RADIUS_ATTR_USER_NAME = 1;
inline constexpr uint8_t RADIUS_ATTR_USER_PASSWORD = 2;
inline constexpr uint8_t RADIUS_ATTR_CHAP_PASSWORD = 3;
inline constexpr uint8_t RADIUS_ATTR_NAS_IP_ADDRESS = 4;
inline constexpr uint8_t RADIUS_ATTR_NAS_PORT = 5;
inline constexpr uint8_t RADIUS_ATTR_SERVICE_TYPE = 6;
inline constexpr uint8_t RADIUS_ATTR_FRAMED_IP_ADDRESS = 8;
inline constexpr uint8_t RADIUS_ATTR_FRAMED_IP_NETMASK = 9;
inline constexpr uint8_t RADIUS_ATTR_CALLBACK_NUMBER = 19;
inline constexpr uint8_t RADIUS_ATTR_FRAMED_ROUTE = 22;
inline constexpr uint8_t RADIUS_ATTR_FRAMED_IPX_NETWORK = 23;
inline constexpr uint8_t RADIUS_ATTR_STATE = 24;
inline constexpr uint8_t RADIUS_ATTR_SESSION_TIMEOUT = 27;
inline constexpr uint8_t RADIUS_ATTR_IDLE_TIMEOUT = 28;
inline constexpr uint8_t RADIUS_ATTR_CALLING_STATION_ID = 31;
inline constexpr uint8_t RADIUS_ATTR_APPLETALK_NETWORK = 38;
inline constexpr uint8_t RADIUS_ATTR_APPLETALK_ZONE = 39;
inline constexpr uint8_t RADIUS_ATTR_ACCT_STATUS_TYPE = 40;
inline constexpr uint8_t RADIUS_ATTR_ACCT_INPUT_OCTETS = 42;
inline constexpr uint8_t RADIUS_ATTR_ACCT_OUTPUT_OCTETS = 43;
inline constexpr uint8_t RADIUS_ATTR_ACCT_SESSION_ID = 44;
inline constexpr uint8_t RADIUS_ATTR_ACCT_AUTHENTIC = 45;
inline constexpr uint8_t RADIUS_ATTR_ACCT_SESSION_TIME = 46;
inline constexpr uint8_t RADIUS_ATTR_ACCT_INPUT_PACKETS = 47;
inline constexpr uint8_t RADIUS_ATTR_ACCT_OUTPUT_PACKETS = 48;
inline constexpr uint8_t RADIUS_ATTR_ACCT_TERMINATE_CAUSE = 49;
inline constexpr uint8_t RADIUS_ATTR_CHAP_CHALLENGE = 60;
inline constexpr uint8_t RADIUS_ATTR_NAS_PORT_TYPE = 61;
inline constexpr uint8_t RADIUS_ATTR_TUNNEL_TYPE = 64;
inline constexpr uint8_t RADIUS_ATTR_TUNNEL_MEDIUM_TYPE = 65;
inline constexpr uint8_t RADIUS_ATTR_EAP_MESSAGE = 79;
inline constexpr uint8_t RADIUS_ATTR_MESSAGE_AUTHENTICATOR = 80;
inline constexpr uint8_t RADIUS_ATTR_TUNNEL_PRIVATE_GROUP_ID = 81;

inline constexpr uint32_t RADIUS_ACCT_STATUS_START = 1;
inline constexpr uint32_t RADIUS_ACCT_STATUS_STOP = 2;
inline constexpr uint32_t RADIUS_ACCT_STATUS_ON = 7;

// Request kinds for server choice and the dead flags.
inline constexpr uint32_t RADIUS_KIND_AUTH = 1;
inline constexpr uint32_t RADIUS_KIND_ACCT = 4;

// One configured server, on the server list in the order of ADD RADIUS
// (the order of failover).
struct radiusServerT {
    utlQueueT links;
    uint32_t address;
    uint16_t localInterface;  // 1 to 15, RADIUS_LOCAL_INTERFACE_NONE
    uint16_t authPort;        // 0: not for authentication
    uint16_t acctPort;        // 0: not for accounting
    utlTimerT acctOnTimer;
    utlTimerT authDeadTimer;  // on the authentication dead-time queue
    utlTimerT acctDeadTimer;  // on the accounting dead-time queue
    uint8_t authDead;
    uint8_t acctDead;
    char secret[RADIUS_TEXT_MAX + 1];
};

// One outstanding request, on the request queue in the order sent.
struct radiusRequestT {
    utlQueueT links;
    radiusServerT *server;
    char userName[RADIUS_TEXT_MAX + 1];
    uint8_t password[RADIUS_TEXT_MAX + 1];  // text, or the 16-byte CHAP response
    uint32_t passwordLength;
    uint8_t chapChallenge[RADIUS_TEXT_MAX + 1];
    uint32_t chapChallengeLength;  // only when longer than 16
    uint8_t chapId;
    uint8_t code;      // RADIUS_CODE_ACCESS_REQUEST or RADIUS_CODE_ACCOUNTING_REQUEST
    uint8_t authType;  // 1 CHAP, else PAP
    uint32_t owner;    // 45 login, 118 port authentication, 0 accounting
    uintptr_t ownerContext;
    uint8_t authenticator[RADIUS_AUTHENTICATOR_SIZE];
    uint8_t identifier;
    // Accounting.
    uint32_t acctStatusType;
    char acctSessionId[RADIUS_TEXT_MAX + 1];
    uint32_t acctInputOctets;
    uint32_t acctOutputOctets;
    uint32_t acctInputPackets;
    uint32_t acctOutputPackets;
    uint32_t acctSessionTime;
    uint32_t acctTerminateCause;  // 0: none
    uint32_t acctAuthentic;       // 0: none
    uint32_t retriesLeft;
    uint32_t tty;
    utlTimerT timer;
    char callingStationId[RADIUS_TEXT_MAX + 1];
    uint32_t nasPortType;  // 0: not a port-authentication request
    uint32_t nasPort;
    uint8_t eap;
    uint32_t eapLength;
    uint8_t *eapPacket;  // a pool buffer owned by the request
    uint32_t stateLength;
    uint8_t *state;      // a pool buffer owned by the request
    uintptr_t eapContext;
    uint8_t mac[6];
    radiusCompletionT completion;
    uintptr_t completionArg;
};

// Global settings.
struct radiusSettingsT {
    uint32_t retransmitCount;  // 1 to 5, default 3
    uint32_t timeout;          // 1 to 15 s, default 6
    uint32_t deadTime;         // minutes, 1 to 1440, default 1
    uint32_t deadTimeEnabled;  // 0: servers are never marked dead
};
extern radiusSettingsT radiusSettings_g;
extern utlQueueT radiusServers_g;   // radiusServerT
extern utlQueueT radiusRequests_g;  // radiusRequestT
extern utlQueueT radiusSessions_g;  // radiusAMT
extern utlTimerQueueT radiusRetransmitQueue_g;
extern utlTimerQueueT radiusAuthDeadQueue_g;
extern utlTimerQueueT radiusAcctDeadQueue_g;
extern uint8_t radiusIdentifier_g;

// ---------------------------------------------------------------- client (userrad_client*.cpp)

// The queues, free lists and timer queues of the client; done once.
void radiusClientInit();
// Every outstanding request stopped and freed.
void radiusRequestsPurge();
// A cleared request record (timer bound to radiusRetransmit), or nullptr.
radiusRequestT *radiusRequestNew();
// Stops the request's timer, unqueues it and frees it with its buffers.
void radiusRequestFree(radiusRequestT *request);
// Sends a filled request to its server for the first time: the next
// identifier, a Request Authenticator, the packet built and sent, queued,
// timer started. Accounting requests get their computed authenticator.
void radiusRequestSend(radiusRequestT *request);
// The retransmission timer's expiry (argument: the request).
void radiusRetransmit(uintptr_t argument);
// The next server after `start` (nullptr: from the first) with a nonzero
// port of the kind and, with aliveOnly, not marked dead.
radiusServerT *radiusServerNext(const radiusServerT *start, uint32_t kind, uint32_t aliveOnly);
// 1 while a request uses the server (DELETE RADIUS refuses then).
uint32_t radiusServerBusy(const radiusServerT *server);
// Builds the request's packet into `out` (RADIUS_PACKET_MAX bytes); its
// length. Accounting packets get their authenticator written into the
// request and the packet.
uint32_t radiusPacketBuild(radiusRequestT *request, uint8_t *out);
// User-Password hiding of RFC 2865 section 5.2 into `out` (length rounded
// up to 16, at most 128); its length.
uint32_t radiusPasswordHide(const uint8_t *password, uint32_t length, const char *secret,
                            const uint8_t *authenticator, uint8_t *out);
// A UDP datagram's RADIUS payload from `source`:`sourcePort`: checked,
// matched to its request and answered (the sound checks: the sender, the
// lengths, the Response Authenticator and Message-Authenticator; a
// failing response is dropped and the request keeps running).
void radiusReceive(const uint8_t *data, uint32_t length, uint32_t source, uint16_t sourcePort);
// The test path of ACTIVATE RADIUS RXPKT: matched by identifier only,
// without the sender and authenticator checks, then processed.
void radiusTestReceive(const uint8_t *data, uint32_t length);
// Ends a request as unanswered (the last column of the results table) and
// frees it; its completion routine is called first with no packet.
void radiusRequestUnanswered(radiusRequestT *request);
// Counters of dropped responses since start-up, for SHOW and the tests.
struct radiusDropCountsT {
    uint32_t badLength;
    uint32_t badCode;
    uint32_t unknown;   // no request of the sender and identifier
    uint32_t deadServer;
    uint32_t badAuthenticator;  // Response Authenticator or Message-Authenticator
};
extern radiusDropCountsT radiusDropCounts_g;

// ---------------------------------------------------------------- accounting and access manager (userrad_acct*.cpp, userrad_am*.cpp)

void radiusAMInit();
// The Accounting-On timer's expiry (argument: the server).
void radiusAccountingOnTimer(uintptr_t argument);
uint32_t radiusAccountingOnSend(radiusServerT *server);
// The name of an access manager state ("loggedOff" ...), "?" for others.
const char *radiusAMStateName(uint8_t state);
// The steps of a session (the table of session operations): the requests
// it sends and their completion routines (argument: the session).
void radiusAMAuthSend(radiusAMT *session);
void radiusAMAuthSent(radiusRequestT *request, const uint8_t *response, uint32_t length, uintptr_t argument);
void radiusAMStartSend(radiusAMT *session);
void radiusAMStartSent(radiusRequestT *request, const uint8_t *response, uint32_t length, uintptr_t argument);
void radiusAMStopSend(radiusAMT *session);
void radiusAMStopSent(radiusRequestT *request, const uint8_t *response, uint32_t length, uintptr_t argument);
// Acct-Authentic 1 (authenticated by RADIUS) of the sessions' Starts, and
// Acct-Terminate-Cause 1 (User-Request) of every Stop.
inline constexpr uint32_t RADIUS_ACCT_AUTHENTIC_RADIUS = 1;
inline constexpr uint32_t RADIUS_ACCT_TERMINATE_USER_REQUEST = 1;
// The access manager's clock: the uptime in 10 ms ticks (sysUptimeTicksGet;
// tests replace it).
extern uint32_t (*radiusAMUptimeTicks_g)();
// Whole seconds from `start` to `now` of that clock, across one wrap of
// its 32 bits.
uint32_t radiusAMSessionSeconds(uint32_t start, uint32_t now);

// ---------------------------------------------------------------- debug (userrad_debug*.cpp)

inline constexpr uint32_t RADIUS_DEBUG_PKT = 1;
inline constexpr uint32_t RADIUS_DEBUG_DECODE = 2;
inline constexpr uint32_t RADIUS_DEBUG_ERROR = 4;
inline constexpr uint32_t RADIUS_DEBUG_AM = 8;
inline constexpr uint32_t RADIUS_DEBUG_ALL = 15;
extern uint32_t radiusDebugFlags_g;
extern uint16_t radiusDebugHandle_g;
// Prints a packet sent (received 0) or received as the PKT and DECODE
// options ask, to the debug output; DECODE never prints a User-Password
// or CHAP-Password value.
void radiusPacketPrint(uint16_t handle, uint32_t server, const uint8_t *packet, uint32_t length, uint32_t received);
// An ERROR-option line (printf form of the print engine) to the debug output.
void radiusDebugError(const char *format, ...);
// The access manager's trace line, with the AM option.
void radiusAMTrace(const char *operation, const radiusAMT *session, uint32_t result);

// ---------------------------------------------------------------- client records and packets (userrad_client*.cpp, userrad_packet*.cpp)

// Walks of the server list and the request queue: the first after
// `previous` (nullptr: the first of all), nullptr at the end.
radiusServerT *radiusServerListNext(const radiusServerT *previous);
radiusRequestT *radiusRequestListNext(const radiusRequestT *previous);
// The server of the address, or nullptr.
radiusServerT *radiusServerFind(uint32_t address);
// A cleared server record, not on the list, with its two dead timers bound
// to the dead-time queues; the caller fills it, sets up acctOnTimer and
// appends it to radiusServers_g. nullptr when the pool is at its record
// floor.
radiusServerT *radiusServerNew();
// Stops the server's three timers, takes it off the list and frees it.
void radiusServerFree(radiusServerT *server);
// Marks the server dead for the kind (RADIUS_KIND_AUTH or RADIUS_KIND_ACCT)
// for the dead time, when dead time is enabled.
void radiusServerDeadMark(radiusServerT *server, uint32_t kind);

// The UDP port a request of the kind goes to at the server.
uint16_t radiusServerPort(const radiusServerT *server, uint32_t kind);
// RADIUS_KIND_ACCT for an accounting request, else RADIUS_KIND_AUTH.
uint32_t radiusRequestKind(const radiusRequestT *request);

// 1 when every attribute after the header up to `length` has a length of
// at least 2 and ends inside `length`.
uint32_t radiusAttributesValid(const uint8_t *packet, uint32_t length);
// The next attribute of `type` after `previous` (nullptr: from the first);
// the attribute's first byte (its type), or nullptr. The packet's
// attributes must be valid.
const uint8_t *radiusAttributeNext(const uint8_t *packet, uint32_t length, uint8_t type, const uint8_t *previous);
// MD5 over the packet's code, identifier, length, `requestAuthenticator`
// in place of the authenticator, the attributes and the secret: the
// Response Authenticator a response must carry, and the authenticator of
// an Accounting-Request (with 16 zero bytes).
void radiusAuthenticatorCompute(const uint8_t *packet, uint32_t length, const uint8_t *requestAuthenticator,
                                const char *secret, uint8_t (&out)[RADIUS_AUTHENTICATOR_SIZE]);
// The Message-Authenticator of the packet (HMAC-MD5 under the secret over
// the packet with `authenticator` in place of its authenticator and the
// attribute's value at `valueOffset` zero) into `out`.
void radiusMessageAuthenticatorCompute(const uint8_t *packet, uint32_t length, uint32_t valueOffset,
                                       const uint8_t *authenticator, const char *secret,
                                       uint8_t (&out)[RADIUS_AUTHENTICATOR_SIZE]);
// The values of every attribute of `type`, concatenated in order, into
// `out` (RADIUS_PACKET_MAX bytes); their total length.
uint32_t radiusAttributesConcatenate(const uint8_t *packet, uint32_t length, uint8_t type, uint8_t *out);

// ---------------------------------------------------------------- responses (userrad_rx*.cpp, userrad.cpp)

// An Access-Accept, -Reject or -Challenge that passed the checks handed to
// the request's owner; the request is freed.
void radiusResponseProcess(radiusRequestT *request, const uint8_t *packet, uint32_t length);
// The tunnel list of an Access-Accept into `tunnels` (an initialised
// queue of radiusTunnelT), and its freeing.
void radiusTunnelsParse(const uint8_t *packet, uint32_t length, utlQueueT *tunnels);
void radiusTunnelsFree(utlQueueT *tunnels);
// The login side (owner USER_MODULE_ID): the answer to the service's
// request, `packet` nullptr when no server answered. The request is not
// freed here.
void radiusLoginAnswer(radiusRequestT *request, const uint8_t *packet, uint32_t length);
// A login request dropped without its session (cancelled, or its session
// ended): freed, and the service's copy ended with no method left and no
// session to tell.
void radiusLoginDrop(radiusRequestT *request);

// ---------------------------------------------------------------- commands, displays, configuration (userrad_cmd*.cpp, userrad_show*.cpp, userrad_cfg.cpp, userrad_msg.cpp, userrad_main.cpp)

struct cmdContextT;

// The module's messages.
inline constexpr uint32_t RADIUS_MSG_SECRET_TOO_LONG = 256;
inline constexpr uint32_t RADIUS_MSG_NO_SERVERS = 257;
inline constexpr uint32_t RADIUS_MSG_SERVER_LISTED = 258;
inline constexpr uint32_t RADIUS_MSG_SERVER_UNKNOWN = 259;
inline constexpr uint32_t RADIUS_MSG_SECRET_REQUIRED = 263;
inline constexpr uint32_t RADIUS_MSG_SERVER_REQUIRED = 264;
inline constexpr uint32_t RADIUS_MSG_SERVER_BUSY = 265;
inline constexpr uint32_t RADIUS_MSG_DEBUG_REQUIRED = 266;
inline constexpr uint32_t RADIUS_MSG_NO_LOCAL_INTERFACE = 267;
inline constexpr uint32_t RADIUS_MSG_LAST = 267;
void radiusMessagesInstall();
// A module message on the command's session (257 as information, the
// others as errors), and a common message with the given severity.
void radiusCmdMsg(const cmdContextT *context, uint32_t number, ...);
void radiusCmdCommonMsg(const cmdContextT *context, uint32_t severity, uint32_t number, ...);

// ADD RADIUS's server at the end of the list (userrad_cmd_server.cpp),
// the Accounting-On timer set up and, when acctPort is nonzero, started;
// nullptr when no record is left. The secret is 1 to 63 characters,
// checked by the caller.
radiusServerT *radiusServerAdd(uint32_t address, const char *secret, uint16_t authPort, uint16_t acctPort,
                               uint16_t localInterface);
// The settings and the three timer queues' timeouts from them.
void radiusSettingsApply(uint32_t retransmitCount, uint32_t timeout, uint32_t deadTime, uint32_t deadTimeEnabled);
// Debug options on, with the session of `handle` as their output; off
// (no output once none is left on).
void radiusDebugEnable(uint32_t flags, uint16_t handle);
void radiusDebugDisable(uint32_t flags);
// Switches the debug options off when their output session ends (once).
void radiusDebugReleaseRegister();

// SHOW RADIUS: the settings and the servers with their states.
void radiusShow(const cmdContextT *context);
// SHOW RADIUS DEBUG: the options that are on.
void radiusDebugOptionsShow(uint16_t handle);
