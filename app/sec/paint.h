// Port authentication's own records and the operations its files call of
// each other: the per-port record with its authenticator and supplicant
// settings and machine variables, the per-supplicant records of
// multi-supplicant ports, the configured supplicant MACs, the module state
// with its lists, free lists and timer queues; then the operations grouped
// by the files that define them.
#pragma once

#include <cstdint>

#include "pa.h"
#include "swi.h"
#include "utlfree.h"
#include "utllist.h"
#include "utlprint.h"
#include "utltimer.h"

struct ifRecordT;
struct radiusAMT;
struct cmdContextT;
struct switchPktT;
struct utlQueueT;

inline constexpr uint32_t PA_MODULE_ID = 118;
// Log type PORTAUTH and its subtypes.
inline constexpr uint32_t PA_LOG_TYPE = 64;
inline constexpr uint32_t PA_LOG_SUBTYPE_SUPP = 1;
inline constexpr uint32_t PA_LOG_SUBTYPE_AUTH = 2;
inline constexpr uint32_t PA_LOG_SUBTYPE_PAE = 3;

// Attached supplicants on the whole device at most.
inline constexpr uint32_t PA_ATTACHED_SUPP_MAX = 480;
inline constexpr uint32_t PA_USER_NAME_MAX = 64;
inline constexpr uint32_t PA_PASSWORD_MAX = 63;
// The global user name's and password's default: QUILLON_PA_CREDENTIAL
// when it holds 1 to 63 letters and digits, else the built-in text; written
// to the configuration only once one of them differs from it, never shown
// or logged.
const char *paSuppCredentialDefaultGet();
// The most bytes a saved EAP packet or RADIUS State may hold (paBufferSave).
inline constexpr uint32_t PA_EAP_SAVE_MAX = 2048;
// Output handle of debug output while no PORTAUTH command has named one.
inline constexpr utlPrintHandleT PA_DEBUG_HANDLE_DEFAULT = 16;
// RADIUS session identifier "none" (paPortT.sessionId, paAttachedSuppT.sessionId).
inline constexpr uint32_t PA_SESSION_NONE = 0xffffffff;
// NAS-Port-Type Ethernet of the RADIUS sessions.
inline constexpr uint32_t PA_NAS_PORT_TYPE_ETHERNET = 15;

// System authentication control.
inline constexpr uint32_t PA_SYSTEM_ENABLED = 1;
inline constexpr uint32_t PA_SYSTEM_DISABLED = 2;

// PAE role.
inline constexpr uint8_t PA_ROLE_NONE = 0;
inline constexpr uint8_t PA_ROLE_AUTHENTICATOR = 1;
inline constexpr uint8_t PA_ROLE_SUPPLICANT = 2;
inline constexpr uint8_t PA_ROLE_BOTH = 3;
// Mode.
inline constexpr uint8_t PA_MODE_SINGLE = 1;
inline constexpr uint8_t PA_MODE_MULTI = 2;
// Port control; 4 in a configured copy means never set (and is portMode's
// first value, so that the first evaluation forces a transition).
inline constexpr uint32_t PA_CONTROL_FORCE_UNAUTH = 1;
inline constexpr uint32_t PA_CONTROL_AUTO = 2;
inline constexpr uint32_t PA_CONTROL_FORCE_AUTH = 3;
inline constexpr uint32_t PA_CONTROL_NEVER_SET = 4;
// Port status.
inline constexpr uint32_t PA_STATUS_AUTHORISED = 1;
inline constexpr uint32_t PA_STATUS_UNAUTHORISED = 2;
// Truth values of initialize, reAuthenticate, reAuthEnabled, keyTxEnabled.
inline constexpr uint32_t PA_TRUE = 1;
inline constexpr uint32_t PA_FALSE = 2;
// VLAN assignment state.
inline constexpr uint32_t PA_VLAN_STATE_OWN = 1;
inline constexpr uint32_t PA_VLAN_STATE_GUEST = 2;
inline constexpr uint32_t PA_VLAN_STATE_ASSIGNED = 3;
// Trap setting.
inline constexpr uint32_t PA_TRAP_SUCCESS = 1;
inline constexpr uint32_t PA_TRAP_FAILURE = 2;
inline constexpr uint32_t PA_TRAP_BOTH = 3;
inline constexpr uint32_t PA_TRAP_NONE = 4;
// On/off settings (VLAN assignment, secure VLAN, MIB reset).
inline constexpr uint32_t PA_OFF = 0;
inline constexpr uint32_t PA_ON = 1;
// Debug flags.
inline constexpr uint8_t PA_DEBUG_PACKET = 0x01;
inline constexpr uint8_t PA_DEBUG_STATE = 0x02;
// Password method and OTP hash.
inline constexpr uint8_t PA_METHOD_STANDARD = 0;
inline constexpr uint8_t PA_METHOD_OTP = 1;
inline constexpr uint8_t PA_OTP_MD4 = 0;
inline constexpr uint8_t PA_OTP_MD5 = 1;

// Reason codes (paReasonText gives their texts).
inline constexpr uint32_t PA_REASON_NONE = 0;
inline constexpr uint32_t PA_REASON_NEVER = 1;
inline constexpr uint32_t PA_REASON_ADMIN_RESET = 2;
inline constexpr uint32_t PA_REASON_LOGOFF = 3;
inline constexpr uint32_t PA_REASON_AUTH_TIMEOUT = 4;
inline constexpr uint32_t PA_REASON_SERVER_REJECT = 5;
inline constexpr uint32_t PA_REASON_SERVER_TIMEOUT = 6;
inline constexpr uint32_t PA_REASON_NO_ACTIVE_SERVERS = 7;
inline constexpr uint32_t PA_REASON_INVALID_VLAN = 8;
inline constexpr uint32_t PA_REASON_CONFLICTING_VLAN = 9;
inline constexpr uint32_t PA_REASON_FORCED_UNAUTH = 10;
inline constexpr uint32_t PA_REASON_SERVER_AUTH = 11;
inline constexpr uint32_t PA_REASON_FORCED_AUTH = 12;

// Authenticator PAE states.
inline constexpr uint32_t PA_AUTH_PAE_INITIALIZE = 1;
inline constexpr uint32_t PA_AUTH_PAE_DISCONNECTED = 2;
inline constexpr uint32_t PA_AUTH_PAE_CONNECTING = 3;
inline constexpr uint32_t PA_AUTH_PAE_AUTHENTICATING = 4;
inline constexpr uint32_t PA_AUTH_PAE_AUTHENTICATED = 5;
inline constexpr uint32_t PA_AUTH_PAE_ABORTING = 6;
inline constexpr uint32_t PA_AUTH_PAE_HELD = 7;
inline constexpr uint32_t PA_AUTH_PAE_FORCEAUTH = 8;
inline constexpr uint32_t PA_AUTH_PAE_FORCEUNAUTH = 9;
// Backend authentication states.
inline constexpr uint32_t PA_BACKEND_REQUEST = 1;
inline constexpr uint32_t PA_BACKEND_RESPONSE = 2;
inline constexpr uint32_t PA_BACKEND_SUCCESS = 3;
inline constexpr uint32_t PA_BACKEND_FAIL = 4;
inline constexpr uint32_t PA_BACKEND_TIMEOUT = 5;
inline constexpr uint32_t PA_BACKEND_IDLE = 6;
inline constexpr uint32_t PA_BACKEND_INITIALIZE = 7;
// Reauthentication timer states.
inline constexpr uint32_t PA_REAUTH_INITIALIZE = 1;
inline constexpr uint32_t PA_REAUTH_REAUTHENTICATE = 2;
// Supplicant PAE states.
inline constexpr uint32_t PA_SUPP_PAE_DISCONNECTED = 1;
inline constexpr uint32_t PA_SUPP_PAE_LOGOFF = 2;
inline constexpr uint32_t PA_SUPP_PAE_CONNECTING = 3;
inline constexpr uint32_t PA_SUPP_PAE_AUTHENTICATING = 4;
inline constexpr uint32_t PA_SUPP_PAE_AUTHENTICATED = 5;
inline constexpr uint32_t PA_SUPP_PAE_ACQUIRED = 6;
inline constexpr uint32_t PA_SUPP_PAE_HELD = 7;
// Machine numbers of the state trace.
inline constexpr uint32_t PA_MACHINE_AUTH_PAE = 0;
inline constexpr uint32_t PA_MACHINE_REAUTH_TIMER = 1;
inline constexpr uint32_t PA_MACHINE_BACKEND = 2;
inline constexpr uint32_t PA_MACHINE_SUPP_PAE = 3;

// Record kinds (paInstanceLookup, paPortHwAuthSet, the timer starts).
inline constexpr uint32_t PA_KIND_PORT = 1;
inline constexpr uint32_t PA_KIND_ATTACHED = 2;
// Directions of paPortFind and paInstanceLookup.
inline constexpr uint32_t PA_FIND_AUTHENTICATOR = 1;
inline constexpr uint32_t PA_FIND_SUPPLICANT = 2;

// Internal error numbers (message 311).
inline constexpr uint32_t PA_ERROR_NO_STATE_BUFFER = 0;
inline constexpr uint32_t PA_ERROR_ATTACHED_CREATE = 1;
inline constexpr uint32_t PA_ERROR_NO_RECORD = 2;
inline constexpr uint32_t PA_ERROR_AUTH_PAE_STATE = 3;
inline constexpr uint32_t PA_ERROR_BACKEND_STATE = 4;
inline constexpr uint32_t PA_ERROR_SUPP_PAE_STATE = 5;
inline constexpr uint32_t PA_ERROR_TRACE_MACHINE = 6;
inline constexpr uint32_t PA_ERROR_NO_SERVER_REQUEST = 7;
inline constexpr uint32_t PA_ERROR_NO_SUPP_RESPONSE = 8;
inline constexpr uint32_t PA_ERROR_SUPP_RESPONSE_9 = 9;
inline constexpr uint32_t PA_ERROR_SUPP_RESPONSE_10 = 10;
inline constexpr uint32_t PA_ERROR_PORT_INIT = 11;
inline constexpr uint32_t PA_ERROR_VLAN_REVERT = 12;

// The module's log messages (texts in the module's message table).
inline constexpr uint32_t PA_MSG_SUPP_AUTH_SUCCESS = 295;  // "Auth Success : Port=%w User=%s MAC=%E"
inline constexpr uint32_t PA_MSG_SUPP_AUTH_FAILURE = 296;  // "Auth Failure : Port=%w User=%s MAC=%E"
inline constexpr uint32_t PA_MSG_NO_AUTH_RESPONSE = 297;   // "No Response from Authenticator : Port=%w"
inline constexpr uint32_t PA_MSG_NO_AUTHENTICATOR = 298;   // "No Authenticator Present : Port=%w"
inline constexpr uint32_t PA_MSG_SUPP_USER_LOGOFF = 299;   // "Supplicant Logoff : Port=%w User=%s"
inline constexpr uint32_t PA_MSG_AUTH_SUCCESS = 300;
inline constexpr uint32_t PA_MSG_AUTH_FAILURE = 301;
inline constexpr uint32_t PA_MSG_UNAUTH = 302;
inline constexpr uint32_t PA_MSG_SUPP_LOGOFF = 303;
inline constexpr uint32_t PA_MSG_NO_SUPP_RESPONSE = 306;
inline constexpr uint32_t PA_MSG_NO_SUPP_RESPONSE_MAC = 307;
inline constexpr uint32_t PA_MSG_NO_SERVER_RESPONSE = 308;
inline constexpr uint32_t PA_MSG_NO_SERVER_RESPONSE_MAC = 309;
inline constexpr uint32_t PA_MSG_INTERNAL_ERROR = 311;
inline constexpr uint32_t PA_MSG_PORTAUTH_STATE = 312;  // "Port Authentication %s"
inline constexpr uint32_t PA_MSG_SUPP_LIMIT = 318;
inline constexpr uint32_t PA_MSG_GUEST_VLAN_INVALID = 319;

// PAE group address.
inline constexpr uint8_t PA_PAE_GROUP_ADDRESS[6] = {0x01, 0x80, 0xc2, 0x00, 0x00, 0x03};
inline constexpr uint16_t PA_ETHERTYPE_EAPOL = 0x888e;

// ---------------------------------------------------------------- records

// Authenticator statistics, in the order of the dot1xAuthStatsTable.
struct paAuthStatsT {
    uint32_t eapolFramesRx;
    uint32_t eapolFramesTx;
    uint32_t eapolStartFramesRx;
    uint32_t eapolLogoffFramesRx;
    uint32_t eapolRespIdFramesRx;
    uint32_t eapolRespFramesRx;
    uint32_t eapolReqIdFramesTx;
    uint32_t eapolReqFramesTx;
    uint32_t invalidEapolFramesRx;
    uint32_t eapLengthErrorFramesRx;
    uint32_t lastEapolFrameVersion;
    uint8_t lastEapolFrameSource[6];  // ff-ff-ff-ff-ff-ff until a frame came
};

// Supplicant statistics, in the order of the dot1xSuppStatsTable.
struct paSuppStatsT {
    uint32_t eapolFramesRx;
    uint32_t eapolFramesTx;
    uint32_t eapolStartFramesTx;
    uint32_t eapolLogoffFramesTx;
    uint32_t eapolRespIdFramesTx;
    uint32_t eapolRespFramesTx;
    uint32_t eapolReqIdFramesRx;
    uint32_t eapolReqFramesRx;
    uint32_t invalidEapolFramesRx;
    uint32_t eapLengthErrorFramesRx;
    uint32_t lastEapolFrameVersion;
    uint8_t lastEapolFrameSource[6];
};

// One per interface that can carry port authentication: every switch port
// and every CPU Ethernet interface. Creation values in the comments.
struct paPortT {
    uint32_t ifIndex;     // the interface's index (the record's key)
    ifRecordT *ifEntry;   // the interface record
    paAuthStatsT authStats;
    // Authenticator state and settings.
    uint32_t authPaeState;            // PA_AUTH_PAE_INITIALIZE
    uint32_t backendState;            // PA_BACKEND_INITIALIZE
    uint32_t adminControlledDirections;  // 0 both
    uint32_t operControlledDirections;   // 0 both
    uint32_t portStatus;              // PA_STATUS_UNAUTHORISED
    uint32_t portControl;             // in force: PA_CONTROL_FORCE_AUTH
    uint32_t quietPeriod;             // 60 s
    uint32_t txPeriod;                // 30 s
    uint32_t suppTimeout;             // 30 s
    uint32_t serverTimeout;           // 30 s
    uint32_t maxReq;                  // 2
    uint32_t reAuthPeriod;            // 3600 s
    uint32_t reAuthEnabled;           // PA_FALSE
    uint32_t reAuthMax;               // 2
    uint32_t keyTxEnabled;            // PA_FALSE
    // Event bookkeeping.
    uint32_t vlanBefore;  // VID before the last authentication event
    uint32_t vlanAfter;   // VID after it
    uint32_t reason;      // PA_REASON_NEVER
    // Port settings.
    uint32_t vlanAssignment;  // PA_ON
    uint32_t secureVlan;      // PA_ON; multi-supplicant ports only
    uint32_t guestVid;        // 0 none; single-supplicant ports only
    uint32_t mibReset;        // PA_ON
    uint32_t trap;            // PA_TRAP_NONE
    paSuppStatsT suppStats;
    // Supplicant state and settings.
    uint32_t suppPaeState;  // PA_SUPP_PAE_DISCONNECTED
    uint32_t heldPeriod;    // 60 s
    uint32_t authPeriod;    // 30 s
    uint32_t startPeriod;   // 30 s
    uint32_t maxStart;      // 3
    absPortNumT portNumber;  // the switch port; the ifIndex for a CPU Ethernet interface
    uint8_t eapolVersion;    // 1: the version the port sends
    uint8_t role;            // PA_ROLE_NONE
    uint32_t initialize;     // PA_FALSE
    uint32_t reAuthenticate; // PA_FALSE
    uint8_t mode;            // PA_MODE_SINGLE
    uint8_t debugFlags;      // 0
    // The port's own supplicant credentials; empty: the global ones serve.
    char userName[PA_USER_NAME_MAX + 1];
    char password[PA_PASSWORD_MAX + 1];
    uint8_t passwordMethod;  // PA_METHOD_STANDARD
    uint8_t otpHash;         // PA_OTP_MD5
    // Copied into portControl when 802.1X is enabled and to each new
    // attached supplicant: PA_CONTROL_NEVER_SET until configured.
    uint32_t configuredControl;
    // Machine variables of the authenticator and supplicant machines.
    uint8_t authAbort;
    uint8_t authFail;
    uint8_t authStart;
    uint8_t authTimeout;
    uint8_t authSuccess;
    uint8_t currentId;
    uint8_t machineControl;  // the control the machines act on: PA_CONTROL_FORCE_AUTH
    uint8_t receivedId;
    uint8_t authWhileExpired;
    uint8_t aWhileExpired;
    uint8_t heldWhileExpired;
    uint8_t quietWhileExpired;
    uint8_t reAuthWhenExpired;
    uint8_t startWhenExpired;
    uint8_t txWhenExpired;
    uint8_t portMode;  // PA_CONTROL_NEVER_SET
    uint8_t eapLogoff;
    uint8_t eapStart;
    uint8_t reAuthCount;
    uint8_t rxRespId;
    uint8_t idFromServer;
    uint8_t reqCount;
    uint8_t rxResp;
    uint8_t aReq;
    uint8_t aSuccess;
    uint8_t aFail;
    uint8_t reauthInitPending;  // 1
    uint8_t userLogoff;
    uint8_t logoffSent;
    uint8_t reqId;
    uint8_t reqAuth;
    uint8_t eapSuccess;
    uint8_t eapFail;
    uint8_t startCount;
    uint8_t previousId;  // 0xff
    // CPU Ethernet interface: the flag and the ETH protocol slot to send with.
    uint8_t isEth;
    uint32_t ethSlot;
    // Timers; each has the record as its argument.
    utlTimerT reapplyTimer;  // 2 s
    utlTimerT authWhile;
    utlTimerT aWhile;
    utlTimerT heldWhile;
    utlTimerT quietWhile;
    utlTimerT reAuthWhen;
    utlTimerT startWhen;
    utlTimerT txWhen;
    // Saved buffers (pool buffers, taken on first use; paBufferSave): the
    // last EAP Request from the server, the last EAP Response from the
    // supplicant, the last EAP Request received as a supplicant. Each holds
    // a whole EAP packet, its length in its own header.
    uint8_t *serverRequest;
    uint8_t *suppResponse;
    uint8_t *suppRequest;
    char identity[PA_USER_NAME_MAX + 1];  // the RADIUS user name
    uint8_t *radiusState;
    uint32_t radiusStateLength;
    uint8_t suppMac[6];  // single-supplicant port: 00-00-00-00-00-00 at creation
    uint8_t piggyback;   // 1 on
    uint32_t attachedCount;
    uint32_t sessionId;        // PA_SESSION_NONE
    uint32_t authorisedCount;  // attached supplicants in PA_STATUS_AUTHORISED
    uint32_t vlanState;        // PA_VLAN_STATE_OWN
    uint8_t vlanAssignEnabledByPa;  // port authentication enabled VLAN port assignment
    uint8_t vlanMoved;              // port authentication moved the VLAN: a revert is due
    radiusAMT *session;
};

// One per supplicant MAC on a multi-supplicant port: that supplicant's
// authenticator instance.
struct paAttachedSuppT {
    uint32_t ifIndex;
    ifRecordT *ifEntry;
    paAuthStatsT authStats;  // copied from the port at creation
    uint32_t authPaeState;
    uint32_t backendState;
    uint32_t adminControlledDirections;
    uint32_t operControlledDirections;
    uint32_t portStatus;  // PA_STATUS_UNAUTHORISED
    uint32_t portControl;
    uint32_t quietPeriod;
    uint32_t txPeriod;
    uint32_t suppTimeout;
    uint32_t serverTimeout;
    uint32_t maxReq;
    uint32_t reAuthPeriod;
    uint32_t reAuthEnabled;
    uint32_t reAuthMax;
    uint32_t keyTxEnabled;
    uint32_t vlanBefore;  // 0
    uint32_t vlanAfter;   // 0
    uint32_t reason;      // PA_REASON_NEVER
    uint32_t vlanAssignment;
    uint32_t secureVlan;
    uint32_t guestVid;
    uint32_t mibReset;
    uint32_t trap;
    absPortNumT portNumber;
    uint8_t eapolVersion;
    uint8_t role;
    uint32_t initialize;
    uint32_t reAuthenticate;
    uint8_t suppMac[6];  // the key with ifIndex
    uint8_t mode;
    uint8_t debugFlags;
    uint32_t configuredControl;  // the port's configured control
    paPortT *port;
    // Machine variables of one authenticator.
    uint8_t authAbort;
    uint8_t authFail;
    uint8_t authStart;
    uint8_t authTimeout;
    uint8_t authSuccess;
    uint8_t currentId;
    uint8_t machineControl;  // PA_CONTROL_FORCE_AUTH
    uint8_t aWhileExpired;
    uint8_t quietWhileExpired;
    uint8_t reAuthWhenExpired;
    uint8_t txWhenExpired;
    uint8_t portMode;  // PA_CONTROL_NEVER_SET
    uint8_t eapLogoff;
    uint8_t eapStart;
    uint8_t reAuthCount;
    uint8_t rxRespId;
    uint8_t idFromServer;
    uint8_t reqCount;
    uint8_t rxResp;
    uint8_t aReq;
    uint8_t aSuccess;
    uint8_t aFail;
    uint8_t reauthInitPending;  // 1
    uint8_t isEth;
    uint32_t ethSlot;
    utlTimerT aWhile;
    utlTimerT quietWhile;
    utlTimerT reAuthWhen;
    utlTimerT txWhen;
    utlTimerT deferredDelete;  // one tick of the fastest queue
    uint8_t *serverRequest;
    uint8_t *suppResponse;
    char identity[PA_USER_NAME_MAX + 1];
    uint8_t *radiusState;
    uint32_t radiusStateLength;
    uint8_t firstFailurePending;  // 1: the first DISCONNECTED sends no EAP Failure
    uint32_t sessionId;           // PA_SESSION_NONE
    radiusAMT *session;
};

// The thirteen values of a configured supplicant MAC, in this order.
inline constexpr uint32_t PA_CFG_CONTROL = 0;
inline constexpr uint32_t PA_CFG_QUIET_PERIOD = 1;
inline constexpr uint32_t PA_CFG_TX_PERIOD = 2;
inline constexpr uint32_t PA_CFG_SUPP_TIMEOUT = 3;
inline constexpr uint32_t PA_CFG_SERVER_TIMEOUT = 4;
inline constexpr uint32_t PA_CFG_MAX_REQ = 5;
inline constexpr uint32_t PA_CFG_REAUTH_PERIOD = 6;
inline constexpr uint32_t PA_CFG_REAUTH_ENABLED = 7;
inline constexpr uint32_t PA_CFG_REAUTH_MAX = 8;
inline constexpr uint32_t PA_CFG_VLAN_ASSIGNMENT = 9;
inline constexpr uint32_t PA_CFG_SECURE_VLAN = 10;
inline constexpr uint32_t PA_CFG_MIB_RESET = 11;
inline constexpr uint32_t PA_CFG_TRAP = 12;
inline constexpr uint32_t PA_CFG_VALUES = 13;

// One per supplicant MAC configured with SUPPLICANTMAC on a
// multi-supplicant port; its set values override the port's.
struct paSuppMacCfgT {
    uint32_t value[PA_CFG_VALUES];  // 2, 60, 30, 30, 30, 2, 3600, 2, 2, 1, 1, 1, 4
    ifRecordT *ifEntry;
    uint32_t ifIndex;
    uint8_t mac[6];
    absPortNumT portNumber;
    uint8_t set[PA_CFG_VALUES];  // all clear at creation
};

// The timer queues: one per port timer kind on the one-second tick queue,
// and the deferred deletion on the fastest.
inline constexpr uint32_t PA_QUEUE_REAPPLY = 0;
inline constexpr uint32_t PA_QUEUE_AUTH_WHILE = 1;
inline constexpr uint32_t PA_QUEUE_A_WHILE = 2;
inline constexpr uint32_t PA_QUEUE_HELD_WHILE = 3;
inline constexpr uint32_t PA_QUEUE_QUIET_WHILE = 4;
inline constexpr uint32_t PA_QUEUE_REAUTH_WHEN = 5;
inline constexpr uint32_t PA_QUEUE_START_WHEN = 6;
inline constexpr uint32_t PA_QUEUE_TX_WHEN = 7;
inline constexpr uint32_t PA_QUEUE_DEFERRED_DELETE = 8;
inline constexpr uint32_t PA_QUEUES = 9;
inline constexpr uint32_t PA_REAPPLY_SECONDS = 2;

// The module state (one instance, set up by paInit).
struct paModuleT {
    uint32_t systemAuthControl;  // PA_SYSTEM_DISABLED until ENABLE PORTAUTH
    utlListT portList;           // every paPortT, by ascending ifIndex
    utlListT attachedSuppList;   // every paAttachedSuppT, by ifIndex then MAC
    utlListT suppMacCfgList;     // every paSuppMacCfgT, first in first out
    utlFreeListT portFree;
    utlFreeListT attachedSuppFree;
    utlFreeListT suppMacCfgFree;
    uint32_t attachedSuppCount;  // on the whole device
    char suppUserName[PA_USER_NAME_MAX + 1];  // global supplicant credentials
    char suppPassword[PA_PASSWORD_MAX + 1];
    uint8_t suppPasswordMethod;  // PA_METHOD_STANDARD
    uint8_t suppOtpEncryption;   // PA_OTP_MD5
    uint32_t idToggle;           // random identifier of the first unsolicited Request/Identity
    utlPrintHandleT debugHandle;  // 0: PA_DEBUG_HANDLE_DEFAULT
    uint32_t ready;               // set once paInit has run
    uint32_t sessionIdCounter;
    utlTimerQueueT queues[PA_QUEUES];
};
extern paModuleT paModule_g;

// ---------------------------------------------------------------- EAPOL hand-off handler types

// Frame, code and type handlers: the receiving interface, the packet (its
// srcMac and dstMac hold the frame's addresses; its data start at the EAPOL
// header, its length the bytes received from there) and the EAPOL header.
using userEapolFrameFnT = void (*)(uint32_t ifIndex, switchPktT *packet, const uint8_t *eapol);
// The invalid-frame handler.
using userEapolInvalidFnT = void (*)(uint32_t ifIndex, switchPktT *packet);
// TLS-family type handlers also get the EAP packet.
using userEapolTunnelFnT = void (*)(uint32_t ifIndex, switchPktT *packet, const uint8_t *eapol, const uint8_t *eap);
// Backend handlers: the client's EAP context (the ifIndex given to
// radiusAMCreate) and the supplicant MAC, then what the server sent.
using userEapolChallengeFnT = void (*)(uintptr_t context, const uint8_t *mac, const uint8_t *eap,
                                       const uint8_t *state, uint32_t stateLength);
using userEapolSuccessFnT = void (*)(uintptr_t context, const uint8_t *mac, const uint8_t *eap,
                                     const utlQueueT *tunnels);
using userEapolFailureFnT = void (*)(uintptr_t context, const uint8_t *mac, const uint8_t *eap);
using userEapolNotifyFnT = void (*)(uintptr_t context, const uint8_t *mac);

struct userEapolFrameHandlersT {
    uint32_t key;
    userEapolFrameFnT eapPacket;
    userEapolFrameFnT start;
    userEapolFrameFnT logoff;
    userEapolFrameFnT eapolKey;
    userEapolFrameFnT asfAlert;
    userEapolFrameFnT otherType;
    userEapolInvalidFnT invalid;
};
struct userEapolCodeHandlersT {
    uint32_t key;
    userEapolFrameFnT request;
    userEapolFrameFnT response;
    userEapolFrameFnT success;
    userEapolFrameFnT failure;
};
struct userEapolTypeHandlersT {
    uint32_t key;
    userEapolFrameFnT identity;
    userEapolFrameFnT notification;
    userEapolFrameFnT nak;
    userEapolFrameFnT md5;
    userEapolFrameFnT otp;
    userEapolFrameFnT gtc;
    userEapolTunnelFnT tls;  // also a Request of any other method type
};
struct userEapolBackendHandlersT {
    uint32_t key;
    userEapolChallengeFnT challenge;
    userEapolSuccessFnT success;
    userEapolFailureFnT failure;
    userEapolNotifyFnT spare1;  // kept, never called
    userEapolNotifyFnT spare2;  // kept, never called
    userEapolNotifyFnT notify;
};

// ---------------------------------------------------------------- pamain*.cpp (records, lists, system control, logs, debug)

// Module initialiser (module table row 118).
void paInit();
// Creates the interface's record when the module is ready and none exists;
// null otherwise (a switch port without a port number logs internal error 11).
paPortT *paPortCreate(ifRecordT *ifEntry, uint32_t isEth);
// The interface went away: its record, then its attached supplicants.
void paInterfaceDelete(ifRecordT *ifEntry);
// Returns a record to its creation values with fresh timers; 0, or 1 when a
// switch port's port number cannot be found (internal error 11 logged).
uint32_t paPortInit(paPortT *port, ifRecordT *ifEntry, uint32_t isEth);
// The record of the ifIndex whatever its role, or null.
paPortT *paPortGet(uint32_t ifIndex);
// The port whose role serves the direction (PA_FIND_*), or null.
paPortT *paPortFind(uint32_t ifIndex, uint32_t direction);
// Walks paPortList in ifIndex order: null gives the first.
paPortT *paPortNext(const paPortT *after);
// 1 when the interface has a record with a role other than none.
uint32_t paPortRoleConfigured(uint32_t ifIndex);
// Destroys the record of the ifIndex (unauthorising and logging first).
void paPortDestroy(uint32_t ifIndex);
// Stops every timer of the port but the re-apply timer.
void paPortTimersStop(paPortT *port);
// Gives the port's saved buffers back.
void paPortBuffersFree(paPortT *port);
// Starts the port's 2-second re-apply timer.
void paPortReapplyTimerStart(paPortT *port);
// Copies an EAP packet or State into a saved buffer (taken on first use);
// 0 done, 1 longer than PA_EAP_SAVE_MAX or no buffer (nothing changed).
uint32_t paBufferSave(uint8_t **buffer, const uint8_t *data, uint32_t length);
// An attached supplicant of a multi-supplicant port, counted on its port
// (attachedCount) and on the device: null when the module is not ready, the
// port is missing or not multi, the record exists, the device holds
// PA_ATTACHED_SUPP_MAX already or none is free. Destroy undoes both counts.
paAttachedSuppT *paAttachedSuppCreate(uint32_t ifIndex, const uint8_t *mac);
void paAttachedSuppDestroy(paAttachedSuppT *attached);
paAttachedSuppT *paAttachedSuppFind(uint32_t ifIndex, const uint8_t *mac);
// Walks paAttachedSuppList (null gives the first); the port form only the
// port's own.
paAttachedSuppT *paAttachedSuppNext(const paAttachedSuppT *after);
paAttachedSuppT *paPortAttachedNext(const paPortT *port, const paAttachedSuppT *after);
void paAttachedSuppTimersStop(paAttachedSuppT *attached);
void paAttachedSuppBuffersFree(paAttachedSuppT *attached);
// Destroys every attached supplicant of the interface.
void paPortSuppsRemove(uint32_t ifIndex);
// Starts an attached supplicant's deferred deletion (one tick).
void paDeferredDeleteStart(paAttachedSuppT *attached);
// Configured supplicant MACs: a new record with the defaults, its lookup,
// the walk in list order (null gives the first) and its removal.
paSuppMacCfgT *paSuppMacCfgCreate(ifRecordT *ifEntry, const uint8_t *mac, absPortNumT portNumber);
paSuppMacCfgT *paSuppMacCfgFind(uint32_t ifIndex, const uint8_t *mac);
paSuppMacCfgT *paSuppMacCfgNext(const paSuppMacCfgT *after);
void paSuppMacCfgDestroy(paSuppMacCfgT *config);
// 1 when the attached supplicant's {ifIndex, MAC} is configured.
uint32_t paSuppMacCfgExists(const paAttachedSuppT *attached);
// Switches 802.1X on (1) or off (0) for the device: 0 when already so, else 1.
uint32_t paSystemAuthControlSet(uint32_t enable);
// CPU Ethernet interfaces: EAPOL receive attached/detached; 1 done, 0 not a CPU Ethernet instance.
uint32_t paEthEapolAttach(paPortT *port);
uint32_t paEthEapolDetach(paPortT *port);
// The interface-owner callback of ports with a role (event 2: went down).
void paIfStateCallback(uint32_t newStatus, uint32_t oldStatus, uint32_t ifIndex, uint32_t reserved);
// The session identifier counter's next value.
uint32_t paSessionIdNext();
// Attached supplicants of the port's interface with VLAN assignment on.
uint32_t paPortSuppVpaCount(const paPortT *port);
// 1 when the switch port has neither a learn limit nor relearning.
uint32_t paPortLearningIdle(absPortNumT port);
// Authentication events: the log message, then the notification the
// record's trap setting allows (attached null for the port itself).
void paLogAuthSuccess(paPortT *port, paAttachedSuppT *attached);
void paLogAuthFailure(paPortT *port, paAttachedSuppT *attached);
void paLogUnauth(paPortT *port, paAttachedSuppT *attached);
// A module message to the log (source stem "pamain", "pastate" or "pacmd").
void paLogMessage(const char *stem, uint32_t line, uint32_t subtype, uint32_t severity, uint32_t number, ...);
// Internal error message 311.
void paInternalError(const char *stem, uint32_t line, uint32_t number);
// The text of a reason code ("" beyond the table).
const char *paReasonText(uint32_t reason);
// The VLAN's name, "None" when the VID has no VLAN.
const char *paVlanNameGet(uint32_t vid);
// The handle debug output goes to.
utlPrintHandleT paDebugOutput();
// SHOW DEBUG's callback and DISABLE DEBUG's.
uint32_t paDebugShow(uint32_t handle);
void paDebugDisableAll();

// ---------------------------------------------------------------- paeapol*.cpp (EAPOL hand-off)

// Registration: 1, also for a key already registered; 0 when the table is full.
uint32_t userEapolFrameRegister(const userEapolFrameHandlersT *handlers);
uint32_t userEapolCodeRegister(const userEapolCodeHandlersT *handlers);
uint32_t userEapolRequestRegister(const userEapolTypeHandlersT *handlers);
uint32_t userEapolResponseRegister(const userEapolTypeHandlersT *handlers);
uint32_t userEapolBackendRegister(const userEapolBackendHandlersT *handlers);
// Deregistration of a key (packing the table); 1.
uint32_t userEapolFrameDeregister(uint32_t key);
uint32_t userEapolCodeDeregister(uint32_t key);
uint32_t userEapolRequestDeregister(uint32_t key);
uint32_t userEapolResponseDeregister(uint32_t key);
uint32_t userEapolBackendDeregister(uint32_t key);
// Clears the five tables (the User module's initialiser).
void userEapolTablesInit();
// The ETH receive routine of CPU Ethernet interfaces (frees the chain).
void userEapolEthProcess(switchPktT *packet);
// The dispatchers a client may register as its EAP-packet, Request and Response handlers.
void userEapolEapDispatch(uint32_t ifIndex, switchPktT *packet, const uint8_t *eapol);
void userEapolRequestDispatch(uint32_t ifIndex, switchPktT *packet, const uint8_t *eapol);
void userEapolResponseDispatch(uint32_t ifIndex, switchPktT *packet, const uint8_t *eapol);
// Transmit; the send argument is the port's ETH slot for a CPU Ethernet interface.
uint32_t userEapolEapSend(uint32_t ifIndex, uint32_t sendArg, const uint8_t *dst, uint32_t eapLength,
                          const uint8_t *eap, uint8_t version);
uint32_t userEapolEapRequestSend(uint32_t ifIndex, uint32_t sendArg, const uint8_t *dst, uint8_t identifier,
                                 const uint8_t *eap, uint8_t version);
uint32_t userEapolEapResponseSend(uint32_t ifIndex, uint32_t sendArg, const uint8_t *dst, uint8_t identifier,
                                  const uint8_t *eap, uint8_t version);
uint32_t userEapolIdentityRequestSend(uint32_t ifIndex, uint32_t sendArg, const uint8_t *dst, uint8_t identifier,
                                      uint32_t dataLength, const uint8_t *data, uint8_t version);
uint32_t userEapolIdentityResponseSend(uint32_t ifIndex, uint32_t sendArg, const uint8_t *dst, uint8_t identifier,
                                       uint32_t dataLength, const uint8_t *data, uint8_t version);
uint32_t userEapolEapResultSend(uint32_t ifIndex, uint32_t sendArg, const uint8_t *dst, uint8_t identifier,
                                uint8_t code, uint8_t version);
uint32_t userEapolStartSend(uint32_t ifIndex, uint32_t sendArg, const uint8_t *dst, uint8_t version);
uint32_t userEapolLogoffSend(uint32_t ifIndex, uint32_t sendArg, const uint8_t *dst, uint8_t version);

// ---------------------------------------------------------------- paauth*.cpp, paport*.cpp (authorisation, filter, VLANs)

// The switch's authorisation state of a port (kind 1) or, per MAC (kind 2),
// of one MAC or with none of the port as a whole; always the port's record
// (an attached supplicant's is attached->port, with its suppMac).
void paPortHwAuthSet(paPortT *port, uint32_t kind, uint32_t portStatus, uint32_t wholePort, uint32_t piggyback,
                     const uint8_t *mac);
// Guest VLAN: enter 1 offers it, 0 leaves it.
void paGuestVlanApply(paPortT *port, uint32_t enter);
// Back to the port's own VLAN when port authentication moved it; 0, 1 failed (internal error 12).
uint32_t paVlanRevert(paPortT *port);
// The VID the Accept's tunnel list names: 1 found, 2 no VLAN group, 3 none counts, 4 none equals the wanted one.
uint32_t paRadiusVlanGet(const utlQueueT *tunnels, uint32_t wantedVid, absPortNumT port, uint32_t *vid);
// VLAN assignment on authentication: 1 accepted, 0 refused (reason set).
uint32_t paVlanAssignPort(paPortT *port, const utlQueueT *tunnels);
uint32_t paVlanAssignAttached(paAttachedSuppT *attached, const utlQueueT *tunnels);
// The re-apply timer's expiry (argument the port).
void paReapplyExpiry(uintptr_t port);
// Programs the switch for an authenticator port as its state stands: a
// single-supplicant port as a whole or its supplicant's MAC, a
// multi-supplicant port blocked with its authorised MACs kept.
void paPortSwitchReprogram(paPortT *port);
// 1 when MAC-based authentication or 802.1X is enabled system-wide.
uint32_t paPortAuthEnabled();
// 1 when any switch port has role authenticator or both (or MAC-based authentication).
uint32_t paAuthenticatorActive();
uint32_t paPortMapHasAuthPort(const switchPortMapT *ports);
// The MAC-based side as 802.1X uses it (pamacmain*.cpp).
void pamacInit();
uint32_t pamacPortEnabledGet(uint32_t ifIndex);
// Flushes the port's learned addresses and the MACs port authentication authorised.
void pamacPortAddrFlush(absPortNumT port);
// Removes one MAC's authorisation from the switch port.
void pamacPortAuthMacRemove(absPortNumT port, const uint8_t *mac);

// ---------------------------------------------------------------- pastate*.cpp, paevent*.cpp (machines, EAPOL and RADIUS events)

// The machines of a port: authenticator PAE, reauthentication timer, backend, supplicant PAE.
void paPortMachinesRun(paPortT *port, uint32_t entered);
// The port's supplicant PAE, then the attached supplicant's machines.
void paAttachedSuppMachinesRun(paPortT *port, paAttachedSuppT *attached);
// The initialize pulse.
void paPortInitialize(paPortT *port);
void paAttachedSuppInitialize(paAttachedSuppT *attached);
// One run of one machine.
void paAuthPaeRun(paPortT *port, uint32_t entered);
void paReauthTimerRun(paPortT *port, uint32_t entered);
void paBackendRun(paPortT *port, uint32_t entered);
void paSuppPaeRun(paPortT *port, uint32_t entered);
void paAttAuthPaeRun(paAttachedSuppT *attached, uint32_t entered);
void paAttReauthTimerRun(paAttachedSuppT *attached, uint32_t entered);
void paAttBackendRun(paAttachedSuppT *attached, uint32_t entered);
// Timer starts for a port (kind 1) or an attached supplicant (kind 2).
void paTxWhenStart(void *record, uint32_t kind);
void paQuietWhileStart(void *record, uint32_t kind);
void paReAuthWhenStart(void *record, uint32_t kind);
void paAWhileStart(void *record, uint32_t kind, uint32_t seconds);
// Timer expiries (argument the record): ports, then attached supplicants.
void paAuthWhileExpiry(uintptr_t port);
void paAWhileExpiry(uintptr_t port);
void paHeldWhileExpiry(uintptr_t port);
void paQuietWhileExpiry(uintptr_t port);
void paReAuthWhenExpiry(uintptr_t port);
void paStartWhenExpiry(uintptr_t port);
void paTxWhenExpiry(uintptr_t port);
void paAttAWhileExpiry(uintptr_t attached);
void paAttQuietWhileExpiry(uintptr_t attached);
void paAttReAuthWhenExpiry(uintptr_t attached);
void paAttTxWhenExpiry(uintptr_t attached);
// The STATE debug trace.
void paTraceStateChange(const void *record, uint32_t machine, uint32_t from, uint32_t to, uint32_t kind);
// The record for an event: kind PA_KIND_PORT (paPortT) or PA_KIND_ATTACHED
// (paAttachedSuppT), or null; eapol is given only by EAPOL-Start.
void *paInstanceLookup(uint32_t ifIndex, const uint8_t *mac, uint32_t direction, uint32_t *kind, uint32_t create,
                       const uint8_t *eapol);
// Frame handlers registered with the hand-off.
void paRxStart(uint32_t ifIndex, switchPktT *packet, const uint8_t *eapol);
void paRxLogoff(uint32_t ifIndex, switchPktT *packet, const uint8_t *eapol);
void paRxKey(uint32_t ifIndex, switchPktT *packet, const uint8_t *eapol);
void paRxAsfAlert(uint32_t ifIndex, switchPktT *packet, const uint8_t *eapol);
void paRxUnknownType(uint32_t ifIndex, switchPktT *packet, const uint8_t *eapol);
void paRxLengthError(uint32_t ifIndex, switchPktT *packet);
// Code handlers (the port as supplicant).
void paRxSuccess(uint32_t ifIndex, switchPktT *packet, const uint8_t *eapol);
void paRxFailure(uint32_t ifIndex, switchPktT *packet, const uint8_t *eapol);
// Request-type handlers (the port as supplicant).
void paRxReqIdentity(uint32_t ifIndex, switchPktT *packet, const uint8_t *eapol);
void paRxReqChallenge(uint32_t ifIndex, switchPktT *packet, const uint8_t *eapol);
void paRxReqTunnel(uint32_t ifIndex, switchPktT *packet, const uint8_t *eapol, const uint8_t *eap);
// Response-type handlers (the authenticator).
void paRxRespIdentity(uint32_t ifIndex, switchPktT *packet, const uint8_t *eapol);
void paRxResponse(uint32_t ifIndex, switchPktT *packet, const uint8_t *eapol);
void paRxRespTunnel(uint32_t ifIndex, switchPktT *packet, const uint8_t *eapol, const uint8_t *eap);
// Backend handlers: the server's answers.
void paRadiusChallenge(uintptr_t context, const uint8_t *mac, const uint8_t *eap, const uint8_t *state,
                       uint32_t stateLength);
void paRadiusAccept(uintptr_t context, const uint8_t *mac, const uint8_t *eap, const utlQueueT *tunnels);
void paRadiusReject(uintptr_t context, const uint8_t *mac, const uint8_t *eap);
void paRadiusTimeout(uintptr_t context, const uint8_t *mac);

// ---------------------------------------------------------------- pacmd*.cpp (commands)

inline constexpr uint32_t PA_CMD_SLOTS = 38;
// The parameter block of every PORTAUTH command (slot = parameter id).
struct paCmdSlotT {
    uint32_t value;
    uint32_t given;
    uint32_t hasValue;
};
inline constexpr uint32_t PA_CMD_IFINDEX_MAX = 256;
struct paCmdParamsT {
    paCmdSlotT slot[PA_CMD_SLOTS];
    char userName[PA_USER_NAME_MAX + 1];
    char password[PA_PASSWORD_MAX + 1];
    uint8_t suppMac[6];
    switchPortMapT ports;
    uint8_t allPorts;
    uint32_t ifId;  // the "eth" interface given
    uint32_t ifIndexes[PA_CMD_IFINDEX_MAX + 1];  // the ports the command works on, 0-terminated
    uint32_t guestVid;
    uint8_t allGiven;
    uint8_t ethGiven;
    uint8_t listHasSwitchPorts;
    // The SET handlers stop after their checks and report whether they
    // would carry the command out (the MIB's check phase).
    uint8_t checkOnly;
};
// The module's message table (every number from 256), installed by paInit.
void paMessagesInstall();
void paCmdParamsInit(paCmdParamsT *block);
// Port eligibility shared with MAC-based authentication: 1 allowed, else the reason is printed.
uint32_t paCmdPortEnableCheck(uint32_t ifIndex, const paCmdParamsT *block, utlPrintHandleT handle);
uint32_t paCmdPortAuthenticatorCheck(uint32_t ifIndex, utlPrintHandleT handle);
// Per-supplicant settings (SET PORTAUTH PORT SUPPLICANTMAC).
void paSuppMacCfgApply(const paSuppMacCfgT *config, paAttachedSuppT *attached);
void paSuppCopyPortSettings(const paPortT *port, paAttachedSuppT *attached);
// The handlers' form: 1 carried out, 0 refused.
using paCmdHandlerT = uint32_t (*)(cmdContextT *context, paCmdParamsT *block);

// ---------------------------------------------------------------- pashow*.cpp, pacfg*.cpp (displays, configuration)

uint32_t paCmdShowSystem(cmdContextT *context, paCmdParamsT *block);
uint32_t paCmdShowConfig(cmdContextT *context, paCmdParamsT *block);
uint32_t paCmdShowTimers(cmdContextT *context, paCmdParamsT *block);
uint32_t paCmdShowCounters(cmdContextT *context, paCmdParamsT *block);
uint32_t paCmdShowMultiSupplicant(cmdContextT *context, paCmdParamsT *block);
// The module table's configuration writer (row 118).
void paConfigWrite(uint16_t handle, uint8_t pass);
// "eth%u" for a CPU Ethernet interface, the switch port's display number, or "".
inline constexpr uint32_t PA_PORT_NAME_MAX = 16;
void paPortNameGet(uint32_t ifIndex, char buffer[PA_PORT_NAME_MAX]);
// State names shared by the displays and the traces ("???" beyond the table).
const char *paAuthPaeStateName(uint32_t state);
const char *paBackendStateName(uint32_t state);
const char *paReauthStateName(uint32_t state);
const char *paSuppPaeStateName(uint32_t state);

// ---------------------------------------------------------------- notifications (802.1X and MAC-based)

// 1 when a record's trap setting (PA_TRAP_*) lets an event's notification
// go: Success sends the authorised (1) and unauthorised (2) kinds, Failure
// the authentication failed kind (3), Both all, None nothing.
uint32_t paTrapAllowed(uint32_t setting, uint32_t event);

// ---------------------------------------------------------------- pagui*.cpp (web GUI pages)

// The module table's GUI page entry (row 118): pages 1 to 10 build their
// objects and give 1; any other page builds nothing and gives 0.
uint32_t paGuiPageBuild(uint8_t page);
