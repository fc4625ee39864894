// VRRP inside the module: the virtual-router record, the module state,
// the state machine's events, and the operations the module's parts call
// in one another. Everything runs on the main loop's thread (command
// handlers while it waits), so no lock guards these records.
#pragma once

#include <cstdint>

#include "ipgip.h"
#include "utlfree.h"
#include "utlprint.h"
#include "utltimer.h"
#include "vrrp.h"

inline constexpr uint32_t VRRP_VRID_MAX = 255;
inline constexpr uint32_t VRRP_ADDRESS_MAX = 16;      // further addresses of a router
inline constexpr uint32_t VRRP_MONITORED_MAX = 60;
inline constexpr uint32_t VRRP_PRIORITY_DEFAULT = 100;
inline constexpr uint32_t VRRP_PRIORITY_OWNER = 255;
inline constexpr uint32_t VRRP_NEWPRIORITY_DEFAULT = 50;
inline constexpr uint32_t VRRP_STEP_PROPORTIONAL = 256;
inline constexpr uint32_t VRRP_DELAY_MAX = 3600;
inline constexpr uint32_t VRRP_PASSWORD_MAX = 16;
inline constexpr uint32_t VRRP_PLAINTEXT_MAX = 8;
inline constexpr uint32_t VRRP_SHUTDOWN = 0x80000000;  // vrrpAdvertisementSend: priority 0, no restart
inline constexpr uint32_t VRRP_IF_TYPE_ETH = 0x200;    // ifType: interfaceIdT's type code in bits 8-15
inline constexpr uint32_t VRRP_IF_TYPE_VLAN = 0x8000;

// state
inline constexpr uint32_t VRRP_STATE_INITIAL = 0;
inline constexpr uint32_t VRRP_STATE_BACKUP = 1;
inline constexpr uint32_t VRRP_STATE_MASTER = 2;

// authType
inline constexpr uint32_t VRRP_AUTH_NONE = 0;
inline constexpr uint32_t VRRP_AUTH_PLAINTEXT = 1;
inline constexpr uint32_t VRRP_AUTH_HMAC = 2;

// Events of vrrpStateMachine.
inline constexpr uint32_t VRRP_EVENT_ADVERT = 0;         // priority, source address
inline constexpr uint32_t VRRP_EVENT_SHUTDOWN = 1;       // disable, interface down, CREATE that cannot run
inline constexpr uint32_t VRRP_EVENT_STARTUP = 2;        // enable, interface up
inline constexpr uint32_t VRRP_EVENT_MASTER_DOWN = 3;    // master-down timer
inline constexpr uint32_t VRRP_EVENT_ADDRESS_ADDED = 4;  // ADD VRRP IPADDRESS
inline constexpr uint32_t VRRP_EVENT_CONFIG = 5;         // SET VRRP
inline constexpr uint32_t VRRP_EVENT_PREEMPT = 6;        // preemption delay over
inline constexpr uint32_t VRRP_EVENT_DESTROY = 7;
inline constexpr uint32_t VRRP_EVENT_CREATE = 8;
inline constexpr uint32_t VRRP_EVENT_MONITOR_UP = 9;     // ifIndex
inline constexpr uint32_t VRRP_EVENT_MONITOR_DOWN = 10;  // ifIndex

// Log subtypes of log type VRRP.
inline constexpr uint32_t VRRP_LOG_TYPE = 46;
inline constexpr uint32_t VRRP_LOG_WITHD = 1;
inline constexpr uint32_t VRRP_LOG_NEWM = 2;
inline constexpr uint32_t VRRP_LOG_BADAD = 3;
inline constexpr uint32_t VRRP_LOG_NOIP = 4;
inline constexpr uint32_t VRRP_LOG_MASTR = 5;
inline constexpr uint32_t VRRP_LOG_PRIOCH = 6;
inline constexpr uint32_t VRRP_LOG_PREEMPT = 7;

// Trigger events (vrrpTriggerRaise).
inline constexpr uint32_t VRRP_TRIGGER_UPMASTER = 0;
inline constexpr uint32_t VRRP_TRIGGER_DOWNMASTER = 1;

// A further address of a router (nodes from vrrp_g.addrFreeList).
struct vrrpAddrNodeT {
    uint32_t address;
    vrrpAddrNodeT *next;
};

// One monitored interface of a router.
struct vrrpMonitoredT {
    interfaceIdT ifId;
    uint32_t ifIndex;      // MIB ifIndex of the eth instance or VLAN
    uint32_t status;       // ifOperStatus: 1 up, 2 down
    uint32_t newPriority;  // 1..254
};

// One virtual router, taken from the buffer pool by vrrpVrAlloc.
struct vrrpVrT {
    uint32_t vrid;
    uint8_t virtualMac[6];  // 00-00-5E-00-01-VRID
    uint32_t currentPriority;  // min(monitorPriority, portPriority): advertised and compared
    uint32_t primaryAddress;
    vrrpAddrNodeT *addresses;  // further addresses, in the order added, at most 16
    uint32_t advertInterval;      // tenths of a second (ADINTERVAL x 10)
    uint32_t masterDownInterval;  // tenths: 30 x ADINTERVAL + skewTime
    utlTimerT advertTimer;        // tick queue 0, vrrpAdvertisementSend
    utlTimerT masterDownTimer;    // tick queue 0, vrrpMasterDownExpiry
    uint32_t authType;
    uint8_t authData[VRRP_PASSWORD_MAX + 1];  // plaintext: 8 bytes and 0; HMAC: 16 bytes
    uint32_t skewTime;  // tenths: ((256 - configuredPriority) x 5) >> 7
    uint32_t preempt;
    uint32_t state;
    uint32_t interfaceDown;
    uint32_t disabled;
    uint32_t ifNumber;  // VID of a vlan router, instance of an eth router
    uint32_t ifType;    // VRRP_IF_TYPE_*
    uint32_t adopt;
    uint32_t masterAddress;  // the Master last seen; while Master our own source address
    uint32_t debug;
    utlPrintHandleT debugHandle;
    uint32_t goodAdverts;
    uint32_t badAdverts;
    uint32_t masterPeriods;
    uint32_t advertsSent;
    uint32_t upMasterTrigger;    // 1..250, 0 none
    uint32_t downMasterTrigger;
    uint32_t monitoredCount;
    vrrpMonitoredT monitored[VRRP_MONITORED_MAX];
    uint32_t configuredPriority;  // 1..254, 255 for an address owner
    uint32_t monitorPriority;
    uint32_t portPriority;
    uint32_t portMonitoring;
    uint32_t fixedStep;
    uint32_t stepValue;  // 1..254, or VRRP_STEP_PROPORTIONAL with fixedStep 0
    uint32_t portsFailed;
    uint32_t portsTotal;
    uint32_t failedPorts;  // portsFailed of the previous poll
    utlTimerT portMonitorTimer;  // tick queue 0, vrrpPortMonitorTick
    uint32_t portMonitorInterval;
    uint32_t preemptDelay;       // seconds, 0..3600
    utlTimerT preemptDelayTimer; // tick queue 1, vrrpPreemptDelayExpiry, timeout preemptDelay + 1
    uint32_t preemptPending;
    uint32_t advertisements;
};

// A router waiting in BACKUP for its interface to come up.
struct vrrpWaitT {
    uint32_t ifIndex;
    uint32_t vrid;
};

// The module state, one for the system.
struct vrrpGlobalT {
    uint32_t enabled;
    vrrpVrT *vrTable[VRRP_VRID_MAX + 1];  // by VRID; slot 0 stays empty
    uint32_t waitCount;
    vrrpWaitT waitList[VRRP_VRID_MAX];
    utlFreeListT addrFreeList;  // vrrpAddrNodeT
};
extern vrrpGlobalT vrrp_g;

// The router of a VRID (1..255), or nullptr.
vrrpVrT *vrrpVrGet(uint32_t vrid);

// ================================================================ ROUTERS
// The record's life, the state machine, timers, priorities, the wait list,
// monitored interfaces, port monitoring, triggers and the trap
// (vrrpmain*.cpp).

uint32_t vrrpVrExists(uint32_t vrid);
uint32_t vrrpVrIsRunnable(const vrrpVrT *vr);
// Runs one event; nothing when no router has the VRID.
void vrrpStateMachine(uint32_t event, uint32_t vrid, uint32_t argument1, uint32_t argument2);
// The IPv4 core's interface id of a router's interface type and number.
interfaceIdT vrrpInterfaceId(uint32_t ifType, uint32_t ifNumber);
// The router's IP interface (its type and number), or nullptr;
// vrrpIpIntCheck also logs "vrrp%u: IP interface not found" when there is none.
ipIntT *vrrpIpIntGet(const vrrpVrT *vr);
ipIntT *vrrpIpIntCheck(const vrrpVrT *vr);
// That log line alone, for an interface without its primary address too.
void vrrpIpIntMissingLog(const vrrpVrT *vr);
// 1 when the router's eth instance or VLAN is up (ifOperStatus 1);
// *ifIndex its ifIndex or 0.
uint32_t vrrpInterfaceIsUp(const vrrpVrT *vr, uint32_t *ifIndex);
void vrrpMasterDownExpiry(uintptr_t vrid);
void vrrpPreemptDelayExpiry(uintptr_t vrid);
void vrrpPortMonitorTick(uintptr_t vrid);
void vrrpIfOwnerCallback(uint32_t newStatus, uint32_t oldStatus, uint32_t ifIndex, uint32_t unused);
void vrrpWaitListRemove(uint32_t vrid);
// 1 done; 0 after printing message 2, 267 or 269 to `out`.
uint32_t vrrpMonitoredInterfaceAdd(uint32_t vrid, interfaceIdT ifId, uint32_t newPriority, utlPrintHandleT out);
uint32_t vrrpMonitoredInterfaceDelete(uint32_t vrid, interfaceIdT ifId);
// Port monitoring switched on (the poll timer starts) or off (priorities back).
void vrrpPortMonitoringSet(vrrpVrT *vr, uint32_t on);
void vrrpTriggerRaise(uint32_t vrid, uint32_t event);
void vrrpNewMasterTrap(uint32_t ifIndex, uint32_t vrid, uint32_t address);
// ((256 - priority) x 5) >> 7.
uint32_t vrrpSkewTime(uint32_t priority);
// A log record of log type VRRP from the source file (its name without
// the extension) and line: the subtype, severity and text.
void vrrpLog(const char *source, uint32_t line, uint32_t subtype, uint32_t severity, const char *format, ...);
// A debug line to the router's debug handle when its debug is on.
void vrrpDebugPrint(const vrrpVrT *vr, const char *format, ...);
// The master-down timer: mode 0 the master-down interval, mode 1 the skew
// time (0: the expiry runs when the running event has finished); the note
// prints the interface-down debug line. Ends a pending preemption.
void vrrpMasterDownTimerStart(vrrpVrT *vr, uint32_t mode, uint32_t interfaceDownNote);
void vrrpPreemptCancel(vrrpVrT *vr);
// The wait list: the router waits for the interface (its one entry and
// one claim, an earlier entry replaced); the claimed interface came up.
void vrrpWaitListAdd(vrrpVrT *vr, uint32_t ifIndex);
void vrrpWaitListStart(uint32_t ifIndex);
// A monitored interface of the router came up or went down.
void vrrpMonitoredInterfaceUp(vrrpVrT *vr, uint32_t ifIndex);
void vrrpMonitoredInterfaceDown(vrrpVrT *vr, uint32_t ifIndex);

// Records: vrrpVrAlloc gives VRRP_ALLOC_DONE, VRRP_ALLOC_EXISTS when the
// VRID is taken or out of range, or VRRP_ALLOC_NO_BUFFER when the pool is
// down to the level a table of records leaves the unit (nothing taken);
// vrrpVrFree a VRID or -1 for all (wait-list entries, timers, address
// nodes, record).
inline constexpr uint32_t VRRP_ALLOC_EXISTS = 0;
inline constexpr uint32_t VRRP_ALLOC_DONE = 1;
inline constexpr uint32_t VRRP_ALLOC_NO_BUFFER = 2;
uint32_t vrrpVrAlloc(uint32_t vrid);
void vrrpVrFree(int32_t vrid);

// The CREATE values, and those of SET (-1 or nullptr: unchanged).
struct vrrpConfigT {
    uint32_t vrid;
    uint32_t ifNumber;
    uint32_t ifType;
    uint32_t address;
    uint32_t adInterval;  // seconds
    uint32_t authType;
    const char *password;  // nullptr: none
    uint32_t preempt;
    uint32_t delay;
    uint32_t priority;
    uint32_t portMonitoring;
    uint32_t stepValue;
    uint32_t fixedStep;
    uint32_t adopt;
    uint32_t advertisements;
};
uint32_t vrrpVrConfigure(const vrrpConfigT *config);
struct vrrpConfigSetT {
    int32_t adInterval;
    int32_t authType;
    const char *password;
    int32_t preempt;
    int32_t delay;
    int32_t priority;
    int32_t portMonitoring;
    int32_t stepValue;  // 0 proportional
    int32_t adopt;
    int32_t advertisements;
};
uint32_t vrrpVrConfigSet(uint32_t vrid, const vrrpConfigSetT *set);
// 0 when 16 further addresses exist, the router has the address or no node
// can be taken; else 1.
uint32_t vrrpAddressAdd(uint32_t vrid, uint32_t address);
uint32_t vrrpAddressDelete(uint32_t vrid, uint32_t address);
uint32_t vrrpAddressAcceptable(uint32_t address, uint32_t ifNumber, uint32_t ifType);
// The router's addresses, the primary one included: 1..17.
uint32_t vrrpAddressCount(const vrrpVrT *vr);
uint32_t vrrpAddressOwned(const vrrpVrT *vr, uint32_t address);
// "eth", "fr", "syn", "asyn", "ppp", "x25", "vlan" or "unknown".
const char *vrrpInterfaceTypeName(uint32_t ifType);
// Drops the IPv4 core's records of the logical interface of every IP
// interface of the router whose subnet holds primaryAddress (adoption on).
void vrrpAdoptReferencesDrop(const vrrpVrT *vr);

// ================================================================ ADVERTS
// Building, authenticating, sending and checking advertisements
// (vrrpadvert*.cpp).

// The advertisement follows a 20-byte IPv4 header: 8 fixed bytes, 4 per
// address, 8 of authentication data, and with HMAC a 16-byte digest.
inline constexpr uint32_t VRRP_IP_HEADER_SIZE = 20;
inline constexpr uint8_t VRRP_VERSION_TYPE = 0x21;  // version 2, type 1 (advertisement)
inline constexpr uint32_t VRRP_MSG_VRID = 1;
inline constexpr uint32_t VRRP_MSG_PRIORITY = 2;
inline constexpr uint32_t VRRP_MSG_COUNT = 3;
inline constexpr uint32_t VRRP_MSG_AUTH_TYPE = 4;
inline constexpr uint32_t VRRP_MSG_INTERVAL = 5;
inline constexpr uint32_t VRRP_MSG_CHECKSUM = 6;
inline constexpr uint32_t VRRP_MSG_ADDRESSES = 8;
inline constexpr uint32_t VRRP_AUTH_DATA_SIZE = 8;
inline constexpr uint32_t VRRP_DIGEST_SIZE = 16;
inline constexpr uint32_t VRRP_COUNT_MAX = 255;  // what the count byte can say

// The offset of the authentication data in a message with `count`
// addresses; the digest follows it.
constexpr uint32_t vrrpAuthDataOffset(uint32_t count)
{
    return VRRP_MSG_ADDRESSES + 4 * count;
}
// Bytes of a message with `count` addresses: 16 + 4n, 32 + 4n with HMAC.
constexpr uint32_t vrrpMessageLength(uint32_t count, uint32_t authType)
{
    return vrrpAuthDataOffset(count) + VRRP_AUTH_DATA_SIZE + (authType == VRRP_AUTH_HMAC ? VRRP_DIGEST_SIZE : 0);
}
// The longest message a count byte can describe, and the longest a router sends.
inline constexpr uint32_t VRRP_MSG_MAX = vrrpMessageLength(VRRP_COUNT_MAX, VRRP_AUTH_HMAC);
inline constexpr uint32_t VRRP_MSG_SENT_MAX = vrrpMessageLength(1 + VRRP_ADDRESS_MAX, VRRP_AUTH_HMAC);

// HMAC-MD5 of the first 16 + 4n bytes of the message keyed with the router's
// 16-byte authData.
void vrrpDigest(const vrrpVrT *vr, const uint8_t *message, uint32_t count, uint8_t (&digest)[VRRP_DIGEST_SIZE]);

// The callback of advertTimer: VRID in bits 0-7, VRRP_SHUTDOWN for a
// priority-0 advertisement that does not restart the timer.
void vrrpAdvertisementSend(uintptr_t argument);
uint16_t vrrpChecksum(const uint8_t *start, uint32_t length);
// The debug dump; the authentication bytes and the digest print as zeros,
// and with authentication (the message's type or routerAuthType, the
// router's) everything a wrong count byte could hide them in.
void vrrpPacketDump(const uint8_t *data, uint32_t length, utlPrintHandleT handle, uint32_t transmit,
                    uint32_t routerAuthType = VRRP_AUTH_NONE);

// ================================================================ MAC
// The virtual MAC, the group address, gratuitous ARP and ARP answers, and
// the questions about virtual addresses (vrrpmac*.cpp, vrrparp*.cpp).

// Install: the IPv4 slot and, on a VLAN, the switch entry; ArpInstall the
// ARP slot. 0 done, else the receive-address code. IpRemove undoes
// Install alone; Remove undoes both, each failure logged.
uint32_t vrrpVirtualMacInstall(const ipIntT *ipInt, uint32_t vrid);
uint32_t vrrpVirtualMacArpInstall(const ipIntT *ipInt, uint32_t vrid);
void vrrpVirtualMacIpRemove(const ipIntT *ipInt, uint32_t vrid);
void vrrpVirtualMacRemove(const ipIntT *ipInt, uint32_t vrid);
void vrrpGroupMembershipSet(uint32_t join, uint32_t vrid);
void vrrpGratuitousArpSend(uint32_t vrid);
// The address of the primary logical interface of the router's IP
// interface, 0 when there is none.
uint32_t vrrpSourceAddressGet(uint32_t vrid);
// Sends an advertisement datagram (IPv4 header first, `length` bytes, in
// `packet`) from the router's virtual MAC to 01-00-5E-00-00-12 through
// the IP interface's IPv4 slot; the link layer owns the buffer from then.
uint32_t vrrpAdvertisementTransmit(const vrrpVrT *vr, const ipIntT *ipInt, switchPktT *packet, uint32_t length);
// 1 when the router runs over the interface: the same type and number.
uint32_t vrrpVrRunsOver(const vrrpVrT *vr, interfaceIdT ifId);
// 1 when the sender IPv4 address of the 28-byte ARP packet belongs to a
// Master router.
uint32_t vrrpArpSenderIsVirtual(const uint8_t *arp);

// ================================================================ CMD
// Commands, SHOW, debug, configuration output and triggers (vrrpcmd*.cpp).

void vrrpCmdInstall();
void vrrpDebugSet(int32_t vrid, uint32_t on, utlPrintHandleT handle);
void vrrpDebugDisableAll();
uint32_t vrrpDebugShow(utlPrintHandleT handle);
void vrrpShowDisplay(utlPrintHandleT handle, int32_t vrid);
