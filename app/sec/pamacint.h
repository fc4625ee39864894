// MAC-based port authentication's own records and the operations its files
// call of each other: the per-interface record with the port's default
// settings, the per-supplicant record with its settings and the variables
// of its authenticator and backend machines, the module state with its
// lists, free lists and timer queues; then the operations grouped by the
// files that define them (records and engine, machines, commands and
// displays, MIB and notification).
#pragma once

#include <cstdint>

#include "paint.h"
#include "utlfree.h"
#include "utllist.h"
#include "utlprint.h"
#include "utltimer.h"

struct ifRecordT;
struct radiusAMT;
struct cmdContextT;
struct utlQueueT;

// Supplicants (learned and configured) on the whole device at most.
inline constexpr uint32_t PAMAC_SUPP_MAX = 480;
// "MAC Based Authentication": the name of the module in its messages.
inline constexpr char PAMAC_NAME[] = "MAC Based Authentication";
// Log subtype MACB of log type PORTAUTH.
inline constexpr uint32_t PAMAC_LOG_SUBTYPE = 4;
// The RADIUS access sessions' trace name prefix.
inline constexpr char PAMAC_RADIUS_PREFIX[] = "MB";
// A MAC in the `%E` form: six two-digit lower-case hexadecimal numbers
// joined by "-", and its terminator.
inline constexpr uint32_t PAMAC_MAC_TEXT_SIZE = 18;

// Log messages (texts in the module's message table).
inline constexpr uint32_t PAMAC_MSG_SYSTEM = 313;      // "MAC Based Authentication %s"
inline constexpr uint32_t PAMAC_MSG_PORT = 314;        // "MAC Based Authentication : %w %s"
inline constexpr uint32_t PAMAC_MSG_AUTH_SUCCESS = 315;
inline constexpr uint32_t PAMAC_MSG_AUTH_FAILURE = 316;
inline constexpr uint32_t PAMAC_MSG_UNAUTH = 317;
inline constexpr uint32_t PAMAC_MSG_SUPP_LIMIT = 318;  // "Maximum number of %s supplicants has been reached"
// Internal error numbers of message 311 (PA_MSG_INTERNAL_ERROR).
inline constexpr uint32_t PAMAC_ERROR_CREATE = 1;       // learning could not create a record
inline constexpr uint32_t PAMAC_ERROR_NO_RECORD = 2;    // a machine run without a supplicant
inline constexpr uint32_t PAMAC_ERROR_STATE = 3;        // a machine found an unknown state
inline constexpr uint32_t PAMAC_ERROR_MACHINE = 6;      // the debug output named an unknown machine
inline constexpr uint32_t PAMAC_ERROR_VLAN_REVERT = 12; // reverting the VLAN assignment failed (subtype PAE)

// Authenticator machine states.
inline constexpr uint32_t PAMAC_AUTH_INITIALISE = 1;
inline constexpr uint32_t PAMAC_AUTH_DISCONNECTED = 2;
inline constexpr uint32_t PAMAC_AUTH_AUTHENTICATING = 3;
inline constexpr uint32_t PAMAC_AUTH_AUTHENTICATED = 4;
inline constexpr uint32_t PAMAC_AUTH_ABORTING = 5;
inline constexpr uint32_t PAMAC_AUTH_HELD = 6;
inline constexpr uint32_t PAMAC_AUTH_FORCEAUTH = 7;
inline constexpr uint32_t PAMAC_AUTH_FORCEUNAUTH = 8;
inline constexpr uint32_t PAMAC_AUTH_STATES = 9;  // names table size (index 0 empty)
// Backend machine states.
inline constexpr uint32_t PAMAC_BACKEND_REQUEST = 1;
inline constexpr uint32_t PAMAC_BACKEND_SUCCESS = 2;
inline constexpr uint32_t PAMAC_BACKEND_FAIL = 3;
inline constexpr uint32_t PAMAC_BACKEND_TIMEOUT = 4;
inline constexpr uint32_t PAMAC_BACKEND_IDLE = 5;
inline constexpr uint32_t PAMAC_BACKEND_INITIALISE = 6;
inline constexpr uint32_t PAMAC_BACKEND_STATES = 7;
// Machines of the debug output.
inline constexpr uint32_t PAMAC_MACHINE_AUTH = 0;
inline constexpr uint32_t PAMAC_MACHINE_BACKEND = 1;
// The state names of the displays, the debug output and the MIB ("" for
// index 0 and beyond the table).
extern const char *const pamacAuthStateNames_g[PAMAC_AUTH_STATES];
extern const char *const pamacBackendStateNames_g[PAMAC_BACKEND_STATES];
const char *pamacAuthStateName(uint32_t state);
const char *pamacBackendStateName(uint32_t state);

// Reason codes are the module's PA_REASON_* (texts: paReasonText); the ones
// MAC-based authentication uses: NEVER, ADMIN_RESET, AUTH_TIMEOUT,
// SERVER_REJECT, SERVER_TIMEOUT, NO_ACTIVE_SERVERS, INVALID_VLAN,
// CONFLICTING_VLAN, FORCED_UNAUTH, SERVER_AUTH, FORCED_AUTH.

// Notification kinds (pamacTrapSend).
inline constexpr uint32_t PAMAC_TRAP_AUTHORISED = 1;
inline constexpr uint32_t PAMAC_TRAP_UNAUTHORISED = 2;
inline constexpr uint32_t PAMAC_TRAP_FAILED = 3;

// Debug flags (debugFlags): DEBUG=STATE sets PA_DEBUG_STATE (2), DEBUG=ALL
// sets 3; only the state bit prints.
inline constexpr uint32_t PAMAC_DEBUG_ALL = 3;

// Port defaults (pamacPortDefaultsSet); controls are PA_CONTROL_*, truth
// values PA_TRUE / PA_FALSE, on/off PA_ON / PA_OFF, traps PA_TRAP_*.
inline constexpr uint32_t PAMAC_QUIET_PERIOD_DEFAULT = 60;
inline constexpr uint32_t PAMAC_REAUTH_PERIOD_DEFAULT = 3600;
inline constexpr uint32_t PAMAC_QUIET_PERIOD_MAX = 65535;
inline constexpr uint32_t PAMAC_REAUTH_PERIOD_MIN = 1;
inline constexpr uint32_t PAMAC_REAUTH_PERIOD_MAX = 86400;
// fdbTimer when the switch's ageing time reads 0.
inline constexpr uint32_t PAMAC_FDB_AGEING_DEFAULT = 300;

// Timer queues: three on the one-second tick queue, the deferred delete
// (one tick) on the fastest.
inline constexpr uint32_t PAMAC_QUEUE_QUIET_WHILE = 0;
inline constexpr uint32_t PAMAC_QUEUE_REAUTH_WHEN = 1;
inline constexpr uint32_t PAMAC_QUEUE_FDB_TIMER = 2;
inline constexpr uint32_t PAMAC_QUEUE_DEFERRED_DELETE = 3;
inline constexpr uint32_t PAMAC_QUEUES = 4;

// The eight settings of a port's defaults and of a supplicant, in this
// order (the index of each set flag in pamacSuppT.set).
inline constexpr uint32_t PAMAC_SET_QUIET_PERIOD = 0;
inline constexpr uint32_t PAMAC_SET_REAUTH_ENABLED = 1;
inline constexpr uint32_t PAMAC_SET_REAUTH_PERIOD = 2;
inline constexpr uint32_t PAMAC_SET_CONTROL = 3;
inline constexpr uint32_t PAMAC_SET_SECURE_VLAN = 4;
inline constexpr uint32_t PAMAC_SET_MIB_RESET = 5;
inline constexpr uint32_t PAMAC_SET_TRAP = 6;
inline constexpr uint32_t PAMAC_SET_VLAN_ASSIGNMENT = 7;
inline constexpr uint32_t PAMAC_SETTINGS = 8;

// ---------------------------------------------------------------- records

struct pamacSuppT;

// One per Ethernet interface of the unit (every switch port and every CPU
// Ethernet interface), made at start-up and never freed. Default values in
// the comments (pamacPortDefaultsSet).
struct pamacPortT {
    uint32_t ifIndex;           // the interface's index: the record's key, first for the list's order
    ifRecordT *interface;       // ifIndex, name, ifOperStatus (1 up, 2 down)
    uint32_t debugFlags;        // 0; PA_DEBUG_STATE prints state changes
    uint32_t authorisedCount;   // supplicants of the port whose authPortStatus is 1
    uint32_t vlanAssignEnabledHere;  // 0; 1 when this module switched VLAN port assignment on
    uint32_t vlanAssigned;      // 0; 1 while this module moved the port to an assigned VLAN
    uint32_t configuredControl; // PA_CONTROL_NEVER_SET: the CONTROL the operator gave
    // The port's defaults: every new supplicant takes a copy.
    uint32_t quietPeriod;       // 60 s
    uint32_t reAuthEnabled;     // PA_FALSE
    uint32_t reAuthPeriod;      // 3600 s
    uint32_t portControl;       // PA_CONTROL_AUTO: the control in force
    uint32_t secureVlan;        // PA_ON
    uint32_t mibReset;          // PA_ON
    uint32_t trap;              // PA_TRAP_NONE
    uint32_t vlanAssignment;    // PA_ON
    uint32_t enabled;           // 0; 1 while MAC-based authentication is on for the interface
    absPortNumT portNumber;     // the switch port; the ifIndex of a CPU Ethernet interface
    uint32_t isEth;             // 1 for a CPU Ethernet interface, 0 for a switch port
    utlListT supplicants;       // pamacSuppT, ascending by the six MAC bytes
};

// One per supplicant MAC on a port.
struct pamacSuppT {
    uint8_t mac[6];  // the supplicant's address: the key, first for the list's order
    ifRecordT *interface;
    pamacPortT *port;
    uint32_t debugFlags;  // copied from the port; DEBUG commands change both
    // The supplicant's own settings (meanings as the port's).
    uint32_t quietPeriod;
    uint32_t reAuthEnabled;
    uint32_t reAuthPeriod;
    uint32_t portControl;
    uint32_t secureVlan;
    uint32_t mibReset;
    uint32_t trap;
    uint32_t vlanAssignment;
    // 1 when the setting of that index (PAMAC_SET_*) was given for this
    // supplicant: port-level changes leave it alone.
    uint32_t set[PAMAC_SETTINGS];
    uint32_t authPortStatus;  // PA_STATUS_UNAUTHORISED
    uint32_t configured;         // 1 made by SET ... SUPPLICANTMAC, 0 learned from traffic
    uint32_t authPaeState;       // PAMAC_AUTH_INITIALISE
    uint32_t backendState;       // PAMAC_BACKEND_INITIALISE
    uint32_t configuredControl;  // copied from the port; PA_CONTROL_NEVER_SET = never given
    uint32_t portMode;           // PA_CONTROL_NEVER_SET: the control the machine last acted on
    // Machine inputs and variables (0 at creation unless noted).
    uint32_t initialize;
    uint32_t trafficStart;  // 1 at creation of a learned supplicant
    uint32_t reAuthWhenExpired;
    uint32_t quietWhileExpired;
    uint32_t fdbAged;
    uint32_t authSuccess;
    uint32_t authFail;
    uint32_t authTimeout;
    uint32_t serverAccept;
    uint32_t serverReject;
    uint32_t serverTimeout;
    uint32_t authStart;
    uint32_t authAbort;
    uint32_t reAuthenticate;
    uint32_t sessionId;        // PA_SESSION_NONE, or the pending RADIUS request's
    radiusAMT *radiusSession;  // made with the supplicant
    utlTimerT reAuthWhen;
    utlTimerT quietWhile;
    utlTimerT deferredDelete;  // one tick
    utlTimerT fdbTimer;        // CPU Ethernet interfaces only
    uint32_t reason;   // PA_REASON_NEVER
    uint32_t preVlan;  // VIDs around the last authorisation change; 0 none
    uint32_t postVlan;
};

// The module state (one instance, set up by pamacInit).
struct pamacModuleT {
    uint32_t systemAuthControl;  // PA_SYSTEM_DISABLED until ENABLE PORTAUTH=MACBASED
    utlListT portList;           // pamacPortT, ascending by ifIndex
    uint32_t suppCount;          // supplicant records on the device, learned and configured
    utlPrintHandleT debugHandle; // where state-change debug output goes; 0 none
    utlFreeListT portFree;
    utlFreeListT suppFree;
    utlTimerQueueT queues[PAMAC_QUEUES];
    uint32_t ready;  // set once pamacInit has run
};
extern pamacModuleT pamacModule_g;

// ---------------------------------------------------------------- pamacmain*.cpp (records, learning, filter, RADIUS, VLANs, timers, logs)

// pamacInit, pamacPortEnabledGet, pamacPortMapHasAuthPort, pamacPortAddrFlush
// and pamacPortAuthMacRemove are declared in paint.h / pa.h for 802.1X.

// A record for an Ethernet interface that came after start-up (none when
// it has one, or is neither a switch port nor a CPU Ethernet interface).
void pamacPortAdd(uint32_t ifIndex);
// 1 when pamacSystemAuthControl is enabled.
uint32_t pamacIsEnabled();
// Switches MAC-based authentication on (1) or off (0) system-wide: 0 when
// already so, else 1.
uint32_t pamacSystemAuthControlSet(uint32_t enable);
// The record of the ifIndex, or null; the walk in ifIndex order (null gives
// the first).
pamacPortT *pamacPortFind(uint32_t ifIndex);
pamacPortT *pamacPortNext(const pamacPortT *after);
// 1 when some switch port has MAC-based authentication enabled.
uint32_t pamacAnySwitchPortEnabled();
// The ifIndex of a port record's / a supplicant's interface.
uint32_t pamacPortIfIndexGet(const pamacPortT *port);
uint32_t pamacSuppIfIndexGet(const pamacSuppT *supp);
// The port's supplicant of the MAC, or null; the walk in MAC order (null
// gives the first).
pamacSuppT *pamacSuppFind(const pamacPortT *port, const uint8_t *mac);
pamacSuppT *pamacSuppNext(const pamacPortT *port, const pamacSuppT *after);
// A supplicant record on the port (the existing one when the MAC is there),
// or null when no record or RADIUS session is free; logs message 318 when
// the count reaches 480.
// The caller checks the limit (learning and SET ... SUPPLICANTMAC do).
pamacSuppT *pamacSuppCreate(pamacPortT *port, const uint8_t *mac, uint32_t configured);
// Destroys a supplicant the caller has already taken off its port's list and
// counted out (see pamacSuppRemove): timers stopped, pending request
// cancelled, unauthorised with log and notification, entry removed.
void pamacSuppDestroy(pamacSuppT *supp);
// Takes the supplicant off its port's list, counts it out and destroys it.
void pamacSuppRemove(pamacSuppT *supp);
// Every supplicant of the port removed; 1.
uint32_t pamacPortSuppRemoveAll(pamacPortT *port);
// Learning: the supplicant of the MAC on an enabled interface, a new one
// (machines run) for an individual MAC on an auto port while fewer than
// 480 exist, else null.
pamacSuppT *pamacSuppFindOrLearn(uint32_t ifIndex, const uint8_t *mac);
// The filter: 1 pass, 0 drop (receive PA_DIRECTION_RECEIVE or _TRANSMIT).
uint32_t pamacPacketAllowed(uint32_t ifIndex, uint32_t receive, const uint8_t *source, const uint8_t *destination);
// Traffic from a known supplicant: starts a disconnected one, refreshes the
// fdbTimer of an authorised one on a CPU Ethernet interface.
void pamacSuppActivity(pamacSuppT *supp);
// pamacFdbEntryRemoved (the chip layer's ageing) is declared in pa.h.
// Link change of an interface (vlanChange 0), or of the VLAN set-up (1).
void pamacLinkChange(uint32_t ifIndex, uint32_t vlanChange);
// The interface-owner callback that ENABLE ... PORT registers.
void pamacIfStateChange(uint32_t newStatus, uint32_t oldStatus, uint32_t ifIndex, uint32_t reserved);
// VLAN assignment of an Accept: 1 done (preVlan / postVlan set), 0 refused
// (reason set to Invalid or Conflicting Vlan, or none for a missing port).
uint32_t pamacVlanAssign(pamacSuppT *supp, const utlQueueT *tunnels);
// The port's last authorised supplicant went: revert its VLAN, and switch
// VLAN port assignment off when nothing here wants it.
void pamacPortVlanRelease(pamacPortT *port);
// Enabled 0, counts 0, settings to their defaults.
void pamacPortDefaultsSet(pamacPortT *port);
// Authorises (1) or unauthorises (0) the MAC, or with no MAC the port as a
// whole, on a switch port; nothing on a CPU Ethernet interface. 0 done (or
// nothing to do), else the switch's refusal (no room for the MAC's entry).
int32_t pamacPortAuthSet(const pamacPortT *port, uint32_t authorise, uint32_t forceAuth, const uint8_t *mac);
// The VLAN's name, "None" when the VID has no VLAN.
const char *pamacVlanNameGet(uint32_t vid);
// The VLAN the port is in now (0 on a CPU Ethernet interface).
uint32_t pamacPortVlanGet(const pamacPortT *port);
// Timers: quietWhile (quietPeriod; 0 sets quietWhileExpired at once),
// reAuthWhen (reAuthPeriod), fdbTimer (the switch's ageing time; CPU
// Ethernet only), the deferred delete (one tick); all stopped at once.
// pamacSuppTimersInit puts the four timers of a new record on their queues.
void pamacSuppTimersInit(pamacSuppT *supp);
void pamacQuietWhileStart(pamacSuppT *supp);
void pamacReAuthWhenStart(pamacSuppT *supp);
void pamacFdbTimerStart(pamacSuppT *supp);
void pamacDeferredDeleteStart(pamacSuppT *supp);
void pamacSuppTimersStop(pamacSuppT *supp);
// The MAC in the `%E` form into out (PAMAC_MAC_TEXT_SIZE bytes).
void pamacMacText(const uint8_t *mac, char out[PAMAC_MAC_TEXT_SIZE]);
// Logs of a supplicant: 315, 316 and 317 with its interface name, MAC, the
// names of preVlan / postVlan and its reason text; then the notification
// of kind 1, 3 or 2 (pamacTrapSend).
void pamacLogAuthSuccess(const pamacSuppT *supp);
void pamacLogAuthFailure(const pamacSuppT *supp);
void pamacLogUnauth(const pamacSuppT *supp);
// Any module message of MAC-based authentication (subtype MACB unless given).
void pamacLogMessage(uint32_t line, uint32_t subtype, uint32_t severity, uint32_t number, ...);
void pamacInternalError(uint32_t line, uint32_t number);
// The RADIUS answer: sessionId (the context given to radiusAMLogOn),
// PAMAC_RADIUS_ACCEPT / _REJECT / _NO_ANSWER, the tunnel list of an Accept.
// (pamacRadiusResult is declared in pa.h.)

// ---------------------------------------------------------------- pamacstate*.cpp (machines)

// One run of a machine; entered 1 when the current state was just entered.
void pamacAuthPaeRun(pamacSuppT *supp, uint32_t entered);
void pamacBackendRun(pamacSuppT *supp, uint32_t entered);
// The authenticator machine then the backend machine, not entered.
void pamacSuppMachinesRun(pamacSuppT *supp);
// initialize = 1, both run, initialize = 0, both run.
void pamacSuppInitialize(pamacSuppT *supp);
// The state-change debug output (machine PAMAC_MACHINE_*).
void pamacDebugStateChange(const pamacSuppT *supp, uint32_t machine, uint32_t from, uint32_t to);

// ---------------------------------------------------------------- pamaccmd*.cpp, pamacshow*.cpp, pamaccfg*.cpp (commands)

uint32_t pamacCmdEnable(cmdContextT *context, paCmdParamsT *block);
uint32_t pamacCmdDisable(cmdContextT *context, paCmdParamsT *block);
uint32_t pamacCmdEnablePort(cmdContextT *context, paCmdParamsT *block);
uint32_t pamacCmdDisablePort(cmdContextT *context, paCmdParamsT *block);
uint32_t pamacCmdPurgePort(cmdContextT *context, paCmdParamsT *block);
// The two SET handlers; the MIB calls them with a context whose output
// handle is 0.
uint32_t pamacCmdSetPort(cmdContextT *context, paCmdParamsT *block);
uint32_t pamacCmdSetSupplicant(cmdContextT *context, paCmdParamsT *block);
uint32_t pamacCmdReset(cmdContextT *context, paCmdParamsT *block);
uint32_t pamacCmdResetLearned(cmdContextT *context, paCmdParamsT *block);
uint32_t pamacCmdActivate(cmdContextT *context, paCmdParamsT *block);
uint32_t pamacCmdDebugEnable(cmdContextT *context, paCmdParamsT *block);
uint32_t pamacCmdDebugDisable(cmdContextT *context, paCmdParamsT *block);
uint32_t pamacShowSystem(cmdContextT *context, paCmdParamsT *block);
uint32_t pamacShowPort(cmdContextT *context, paCmdParamsT *block);
uint32_t pamacShowTimers(cmdContextT *context, paCmdParamsT *block);
// The configuration lines, written after the 802.1X lines.
void pamacConfigWrite(uint16_t handle);
// Copy the port's eight defaults into the supplicant, clearing its set flags
// and its configured flag.
void pamacSuppDefaultsCopy(const pamacPortT *port, pamacSuppT *supp);

// ---------------------------------------------------------------- pamacmib*.cpp (MIB objects, notification)

// The notification of kind PAMAC_TRAP_* as the supplicant's trap setting
// allows.
void pamacTrapSend(const pamacSuppT *supp, uint32_t kind);
// Registers the two MAC-based tables with the SNMP agent.
void pamacMibRegister();
