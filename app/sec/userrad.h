// The RADIUS client (module 51): authentication of terminal logins through
// the authentication service and of port authentication (user name and
// password, or EAP for 802.1X), RADIUS accounting, and the access manager
// sessions that port authentication drives.
#pragma once

#include <cstdint>

#include "user.h"
#include "utlqueue.h"

inline constexpr uint32_t RADIUS_MODULE_ID = 51;
inline constexpr uint16_t RADIUS_AUTH_PORT_DEFAULT = 1645;
inline constexpr uint16_t RADIUS_ACCT_PORT_DEFAULT = 1646;
// Names, passwords and secrets are at most this long.
inline constexpr uint32_t RADIUS_TEXT_MAX = 63;

// ---------------------------------------------------------------- module

void radiusInit();
// Every outstanding request stopped and freed, every server freed; the
// settings and the access manager sessions stay.
void radiusPurge();
// The module's configuration lines (module table slot 2).
void radiusConfigWrite(uint16_t handle);
// SHOW DEBUG's RADIUS lines; 1 when anything was printed.
uint32_t radiusDebugShow(uint16_t handle);
// Every debug option off, no debug output.
void radiusDebugDisableAll();
// 1 when a server uses local interface `number`.
uint32_t radiusLocalIntInUse(uint32_t number);

// ---------------------------------------------------------------- authentication service method

// The number of RADIUS authentication servers configured (alive or not).
uint32_t userRadiusServerCount();
// Hands the service's copy of a request to RADIUS: 1 when it started (the
// answer comes later through userAuthenticateDone, code 6 when no server
// answered), 0 when it could not (no server alive, or a name or password
// over 63 characters).
uint32_t userRadiusAuthenticateStart(userAuthRequestT *request);
// The session of `tty` is ending: its login request, if any, is dropped
// without an answer to the session (the service's copy still ends).
void userRadiusSessionEnded(uint32_t tty);

// ---------------------------------------------------------------- requests of port authentication

// NAS-Port-Type of port authentication (Ethernet).
inline constexpr uint32_t RADIUS_NAS_PORT_TYPE_ETHERNET = 15;

// Answers of radiusPapRequestSend and radiusEapRequestSend.
inline constexpr uint32_t RADIUS_SEND_OK = 0;
inline constexpr uint32_t RADIUS_SEND_NO_SERVER = 1;
inline constexpr uint32_t RADIUS_SEND_TOO_LONG = 2;

struct radiusRequestT;
// Called with the request and the response's RADIUS packet (nullptr on no
// answer) before the result goes to the owner.
using radiusCompletionT = void (*)(radiusRequestT *request, const uint8_t *response, uint32_t length,
                                   uintptr_t argument);

// One tunnel tag of an Access-Accept (RFC 2868/3580): the VLAN assignment
// of port authentication. Handed over with the Accept and freed after the
// call: the receiver copies what it keeps.
struct radiusTunnelGroupT {
    utlQueueT links;
    uint32_t length;
    char text[254];  // terminated
};
struct radiusTunnelT {
    utlQueueT links;
    uint8_t tag;          // 0 to 31
    int32_t tunnelType;   // 24-bit value, -1 until set
    int32_t mediumType;   // 24-bit value, -1 until set
    utlQueueT groups;     // radiusTunnelGroupT, distinct texts in order
};

// An Access-Request with User-Password (PAP) or CHAP for `owner`.
uint32_t radiusPapRequestSend(const char *name, const char *password, uint32_t authType, uint32_t owner,
                              uintptr_t ownerContext, uint32_t nasPort, uint32_t nasPortType, const uint8_t *mac,
                              radiusCompletionT completion, uintptr_t completionArg);
// An Access-Request carrying an EAP packet (and State) for 802.1X.
uint32_t radiusEapRequestSend(const char *name, uint32_t owner, uintptr_t ownerContext, uint32_t nasPort,
                              uint32_t nasPortType, uintptr_t eapContext, const uint8_t *mac, uint32_t eapLength,
                              const uint8_t *eapPacket, const uint8_t *state, uint32_t stateLength,
                              radiusCompletionT completion, uintptr_t completionArg);
// Stops and frees every outstanding request of the owner and context
// without answering; 1 when there was one.
uint32_t radiusRequestCancel(uint32_t owner, uintptr_t ownerContext);
// Stops and frees the first request of the owner, TTY and user name.
uint32_t radiusRequestCancelByTty(uint32_t owner, uint32_t tty, const char *name);
// The code (2 Accept, 3 Reject, 11 Challenge, 5 Accounting-Response) of a
// response handed to a completion routine.
inline constexpr uint8_t RADIUS_CODE_ACCESS_REQUEST = 1;
inline constexpr uint8_t RADIUS_CODE_ACCESS_ACCEPT = 2;
inline constexpr uint8_t RADIUS_CODE_ACCESS_REJECT = 3;
inline constexpr uint8_t RADIUS_CODE_ACCOUNTING_REQUEST = 4;
inline constexpr uint8_t RADIUS_CODE_ACCOUNTING_RESPONSE = 5;
inline constexpr uint8_t RADIUS_CODE_ACCESS_CHALLENGE = 11;

// ---------------------------------------------------------------- access manager

inline constexpr uint8_t RADIUS_AM_LOGGED_OFF = 0;
inline constexpr uint8_t RADIUS_AM_SENDING_AUTH = 1;
inline constexpr uint8_t RADIUS_AM_SENDING_START = 2;
inline constexpr uint8_t RADIUS_AM_LOGGED_ON = 3;
inline constexpr uint8_t RADIUS_AM_SENDING_STOP = 4;

// Results of the session operations.
inline constexpr uint32_t RADIUS_AM_DONE = 0;
inline constexpr uint32_t RADIUS_AM_NO_SERVER = 1;
inline constexpr uint32_t RADIUS_AM_TOO_LONG = 2;
inline constexpr uint32_t RADIUS_AM_FAILED = 4;
inline constexpr uint32_t RADIUS_AM_IN_PROGRESS = 5;

// The longest EAP packet and State a session keeps for its Access-Request.
inline constexpr uint32_t RADIUS_AM_EAP_MAX = 2048;
inline constexpr uint32_t RADIUS_AM_STATE_MAX = 253;

// One session of port authentication: a port or a supplicant.
struct radiusAMT {
    utlQueueT links;
    uint32_t ownerModule;
    uint32_t nasPort;
    uint32_t nasPortType;
    uintptr_t eapContext;
    uint32_t eapMode;
    uint32_t accounting;
    char acctSessionId[11];
    uint32_t startTime;  // uptime in 10 ms ticks at the accounting Start
    // User-Name of the accounting session: its Stop carries the name its
    // Start did, whatever a LogOn stored since.
    char acctUserName[RADIUS_TEXT_MAX + 1];
    uint8_t reauthPending;
    uint8_t stopPending;
    uint8_t destroyPending;
    uintptr_t context;
    char userName[RADIUS_TEXT_MAX + 1];
    char password[RADIUS_TEXT_MAX + 1];
    uint8_t mac[6];
    // Copies of the EAP packet and State to send: an Access-Request that
    // waits behind a Stop goes out after the caller's buffers may be gone.
    uint32_t eapLength;
    uint8_t *eapPacket;  // a pool buffer of the session's, taken at the first EAP
    uint32_t stateLength;
    uint8_t stateValue[RADIUS_AM_STATE_MAX];
    uint8_t amState;
    uint32_t lastResult;
    char traceName[16];
};

radiusAMT *radiusAMCreate(uint32_t ownerModule, uintptr_t eapContext, uint32_t nasPort, uint32_t nasPortType,
                          uint32_t eapMode, uint32_t accounting, const char *namePrefix);
uint32_t radiusAMLogOn(radiusAMT *session, uintptr_t context, const char *userName, uint32_t passwordIsName,
                       const uint8_t *mac, uint32_t eapLength, const uint8_t *eapPacket, uint32_t stateLength,
                       const uint8_t *state);
uint32_t radiusAMLogOff(radiusAMT *session);
// The owner must not use the session after this: it may be freed at once.
void radiusAMDestroy(radiusAMT *session);

// ---------------------------------------------------------------- accounting

// Accounting-Request Start / Stop (RFC 2866): 1 sent, 0 when no accounting
// server is alive or the name is over 63 characters.
uint32_t radiusAcctStartSend(uint32_t tty, const char *name, const char *sessionId, uint32_t authentic,
                             uint32_t nasPort, uint32_t nasPortType, radiusCompletionT completion,
                             uintptr_t completionArg);
uint32_t radiusAcctStopSend(uint32_t tty, const char *name, const char *sessionId, uint32_t inputPackets,
                            uint32_t outputPackets, uint32_t inputOctets, uint32_t outputOctets, uint32_t sessionTime,
                            uint32_t nasPort, uint32_t nasPortType, radiusCompletionT completion,
                            uintptr_t completionArg);
// The next accounting session id (8 lower-case hex digits of the counter
// and two characters of the name, blank-filled) into `out` (11 bytes); the
// counter moves on, wrapping after 0xFFFFFFFF.
void radiusAcctSessionIdNext(const char *name, char *out);
// The counter, seeded at random at start-up (tests set it).
extern uint32_t radiusAcctSessionCounter_g;

// ---------------------------------------------------------------- commands

struct utlCmdRecordT;
// The records the verb table's RADIUS entries select.
extern const utlCmdRecordT radiusActivateRecord_g;
extern const utlCmdRecordT radiusAddRecord_g;
extern const utlCmdRecordT radiusDeleteRecord_g;
extern const utlCmdRecordT radiusDisableRecord_g;
extern const utlCmdRecordT radiusEnableRecord_g;
extern const utlCmdRecordT radiusSetRecord_g;
extern const utlCmdRecordT radiusShowRecord_g;
