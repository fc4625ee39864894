// PIM's own state shared between its files: the global record, the PIM
// interface and neighbour records, the counter, debug, log and trap codes,
// and the core operations the sparse-mode, bootstrap and command files call.
// Everything runs on the main loop; no lock is taken.
#pragma once

#include <cstdint>

#include "pim.h"
#include "swi.h"
#include "utlfree.h"
#include "utllist.h"
#include "utltimer.h"

struct ipRouteT;
struct switchPktT;
struct pim4BsrT;
struct snmpMibObjectT;
struct snmpValueT;
struct snmpVarBindT;

inline constexpr uint32_t PIM4_LOG_TYPE = 71;
inline constexpr uint32_t PIM4_LOG_STATE = 1;   // subtype: state changes
inline constexpr uint32_t PIM4_LOG_PACKET = 2;  // subtype: packet errors

inline constexpr uint32_t PIM4_INTERFACE_MAX = 256;
inline constexpr uint32_t PIM4_NEIGHBOUR_MAX = 256;
inline constexpr uint32_t PIM4_ALL_PIM_ROUTERS = 0xE000000D;  // 224.0.0.13

inline constexpr uint32_t PIM4_MODE_DENSE = 0;
inline constexpr uint32_t PIM4_MODE_SPARSE = 1;

// Holdtime in an expiry field that never runs out.
inline constexpr uint32_t PIM4_NEVER = 0xFFFF;

// Default timer settings, seconds.
inline constexpr uint32_t PIM4_DEFAULT_JOIN_PRUNE_INTERVAL = 60;
inline constexpr uint32_t PIM4_DEFAULT_REGISTER_PROBE_TIME = 5;
inline constexpr uint32_t PIM4_DEFAULT_REGISTER_SUPPRESSION_TIME = 60;
inline constexpr uint32_t PIM4_DEFAULT_KEEPALIVE_TIME = 210;
inline constexpr uint32_t PIM4_DEFAULT_BSM_INTERVAL = 60;
inline constexpr uint32_t PIM4_DEFAULT_RP_ADV_INTERVAL = 60;
inline constexpr uint32_t PIM4_DEFAULT_PRUNE_HOLD_TIME = 210;
inline constexpr uint32_t PIM4_DEFAULT_SOURCE_ALIVE_TIME = 210;
inline constexpr uint32_t PIM4_DEFAULT_STATE_REFRESH_INTERVAL = 60;
inline constexpr uint32_t PIM4_DEFAULT_HELLO_INTERVAL = 30;
inline constexpr uint32_t PIM4_DEFAULT_DR_PRIORITY = 1;
inline constexpr uint32_t PIM4_SRM_TTL_DEFAULT = 16;

// Per-interface counter arrays and their indexes (the message type's
// position, pim4MsgCounterIndex).
inline constexpr uint32_t PIM4_CNT_IN = 0;
inline constexpr uint32_t PIM4_CNT_OUT = 1;
inline constexpr uint32_t PIM4_CNT_BAD = 2;
inline constexpr uint32_t PIM4_CNT_WRONG = 3;
inline constexpr uint32_t PIM4_CNT_ARRAYS = 4;
inline constexpr uint32_t PIM4_CNT_UNKNOWN = 11;
inline constexpr uint32_t PIM4_CNT_TOTAL = 12;
inline constexpr uint32_t PIM4_CNT_SLOTS = 13;

// Debug option bits.
inline constexpr uint32_t PIM4_DEBUG_DEVELOP = 0x1;
inline constexpr uint32_t PIM4_DEBUG_HELLO = 0x2;
inline constexpr uint32_t PIM4_DEBUG_REGISTER = 0xC;  // traces test 0x8
inline constexpr uint32_t PIM4_DEBUG_REGISTER_TRACE = 0x8;
inline constexpr uint32_t PIM4_DEBUG_JOIN = 0x10;
inline constexpr uint32_t PIM4_DEBUG_ASSERT = 0x20;
inline constexpr uint32_t PIM4_DEBUG_C_RP_ADV = 0x40;
inline constexpr uint32_t PIM4_DEBUG_BSR = 0x80;
inline constexpr uint32_t PIM4_DEBUG_GRAFT = 0x100;
inline constexpr uint32_t PIM4_DEBUG_STATE_REFRESH = 0x200;
inline constexpr uint32_t PIM4_DEBUG_ALL = 0x3FE;

// Logging and trapping option bits (low byte logging, high byte trapping).
inline constexpr uint32_t PIM4_LOG_OPT_STATUS = 0x1;
inline constexpr uint32_t PIM4_LOG_OPT_ERROR = 0x2;
inline constexpr uint32_t PIM4_LOG_OPT_ALL = 0x4;
inline constexpr uint32_t PIM4_TRAP_SHIFT = 8;

// The log formats, in table order.
enum pim4LogFormatT : uint32_t {
    PIM4_LOG_NBR_ADDED = 0,
    PIM4_LOG_NBR_DELETED,
    PIM4_LOG_NBR_GENID,
    PIM4_LOG_NBR_PORT,
    PIM4_LOG_INT_DISABLED,
    PIM4_LOG_INT_ENABLED,
    PIM4_LOG_RP_CHANGED,
    PIM4_LOG_BSR_CHANGED,
    PIM4_LOG_DR_CHANGED,
    PIM4_LOG_INVALID_PACKET,
    PIM4_LOG_INVALID_DESTINATION,
    PIM4_LOG_FRAGMENT,
    PIM4_LOG_TOO_SHORT,
    PIM4_LOG_BAD_GROUP,
    PIM4_LOG_BAD_SOURCE,
    PIM4_LOG_MISSING_OPTION,
    PIM4_LOG_PACKET_TEXT,
    PIM4_LOG_INTERNAL,
    PIM4_LOG_BAD_RP,
    PIM4_LOG_FORMATS
};

// Bad-packet trap codes.
inline constexpr uint32_t PIM4_TRAP_INVALID = 1;
inline constexpr uint32_t PIM4_TRAP_DESTINATION = 2;
inline constexpr uint32_t PIM4_TRAP_TOO_SHORT = 4;
inline constexpr uint32_t PIM4_TRAP_GROUP_ENCODING = 5;
inline constexpr uint32_t PIM4_TRAP_SOURCE_ENCODING = 6;
inline constexpr uint32_t PIM4_TRAP_MISSING_OPTION = 7;
inline constexpr uint32_t PIM4_TRAP_OTHER = 8;
inline constexpr uint32_t PIM4_TRAP_NOT_FROM_RP = 9;
// Interface trap states and neighbour trap events.
inline constexpr uint32_t PIM4_TRAP_INT_ENABLED = 3;
inline constexpr uint32_t PIM4_TRAP_INT_DISABLED = 4;
inline constexpr uint32_t PIM4_TRAP_NBR_ADDED = 1;
inline constexpr uint32_t PIM4_TRAP_NBR_LOST = 2;

struct pim4NbrT;

// A PIM interface: one per IP logical interface PIM runs on. Its list is
// pim4InterfaceList_g, ascending by (ifIndex, logIntNumber, dlci).
struct pim4InterfaceT {
    pim4InterfaceT *next;
    uint32_t ifIndex;
    uint32_t logIntNumber;
    uint32_t dlci;
    uint32_t address;
    uint32_t mode;  // PIM4_MODE_*
    uint32_t generationId;
    uint32_t electByIpAddress;
    uint32_t drPriority;
    pim4NbrT *dr;  // nullptr: this router
    uint32_t iAmDr;
    uint32_t helloCountdown;  // seconds to the next periodic Hello; 0 stops them
    utlTimerT helloTimer;     // 100 ms queue: the first Hello after (re)start
    uint32_t helloHoldtime;
    uint32_t helloInterval;
    uint32_t nbrCount;
    utlListT nbrList;  // pim4NbrT by address
    uint32_t counters[PIM4_CNT_ARRAYS][PIM4_CNT_SLOTS];
    uint32_t stateRefreshCapable;
    switchPortMapT nbrPortMap;  // ports neighbours of a VLAN interface were heard on
    uint32_t up;                // up handling done (PIM enabled and the IP interface up)
};

// A neighbour heard in Hellos.
struct pim4NbrT {
    uint32_t address;
    uint32_t generationId;  // 0: none heard yet
    uint32_t drPriority;
    uint32_t drPriorityPresent;
    uint32_t holdtime;  // seconds left; PIM4_NEVER never expires
    uint32_t bsmPending;
    pim4InterfaceT *pimInterface;
    uint32_t stateRefreshCapable;
    uint32_t stateRefreshVersion;
    uint32_t stateRefreshInterval;
    uint32_t upTime;
    absPortNumT port;  // arrival port on a VLAN interface, else 0
};

// PIM's global settings and state besides pim4Enabled_g, the interface
// list and its count (pim.h).
struct pim4GlobalT {
    uint32_t debugFlags;
    uint32_t debugDevelop;
    uint32_t debugHandle;  // output handle of the terminal that enabled debugging, 0 none
    uint32_t logTrapOptions;
    uint32_t joinPruneInterval;
    uint32_t registerProbeTime;
    uint32_t registerSuppressionTime;
    uint32_t keepAliveTime;
    uint32_t bsmInterval;
    uint32_t rpAdvInterval;
    uint32_t pruneHoldTime;
    uint32_t sourceAliveTime;
    uint32_t stateRefreshInterval;
    uint32_t bsmSecurityCheck;
    uint32_t srmTtlDefault;
    utlFreeListT interfaceFree;
    utlFreeListT nbrFree;
    utlTimerT coarseTimer;
    utlTimerT secondTimer;
    utlTimerT helloTickTimer;
    utlTimerT nbrTickTimer;
    utlTimerT bsmToNbrsTimer;
    utlTimerT rpSetTickTimer;
};
extern pim4GlobalT pim4Global_g;

// Addresses compared as unsigned numbers: -1, 0, 1.
int32_t pim4AddressCompare(uint32_t a, uint32_t b);
// The Hello holdtime of an interval: interval * 7 / 2, 0xffff above 15000.
uint32_t pim4HelloHoldtimeFor(uint32_t interval);

// Interfaces (see pim.h for pim4InterfaceFind).
pim4InterfaceT *pim4InterfaceAdd(uint32_t ifIndex, uint32_t logIntNumber, uint32_t dlci, uint32_t mode);
void pim4InterfaceDelete(pim4InterfaceT *pimInt);
pim4InterfaceT *pim4InterfaceModeChange(pim4InterfaceT *pimInt, uint32_t mode);
void pim4InterfaceUp(pim4InterfaceT *pimInt);
void pim4InterfaceDown(pim4InterfaceT *pimInt);
// Writes "%j", or "%j(dlc=%u)" on frame relay; gives the length.
uint32_t pim4IntNameFormat(char *buffer, uint32_t ifIndex, uint32_t logIntNumber, uint32_t dlci);
// The interface's name in a static buffer (for traces and logs).
const char *pim4IntName(const pim4InterfaceT *pimInt);
// The VLAN of a PIM interface on a VLAN, else 0.
uint32_t pim4InterfaceVid(const pim4InterfaceT *pimInt);
// True when the address is one of this router's interface addresses.
bool pim4IsOwnAddress(uint32_t address);

// Neighbours.
pim4NbrT *pim4NbrFind(const pim4InterfaceT *pimInt, uint32_t address);
// The neighbour lives `seconds` more (PIM4_NEVER: for ever), counted from
// now on the ten-second neighbour tick: it goes between `seconds` and
// `seconds` + 10 from now.
void pim4NbrHoldtimeSet(pim4NbrT *nbr, uint32_t seconds);
// The interface's first neighbour (in address order) the test accepts, or nullptr.
pim4NbrT *pim4NbrFindFirst(const pim4InterfaceT *pimInt, bool (*test)(const pim4NbrT *nbr, uintptr_t context),
                           uintptr_t context);
pim4NbrT *pim4NbrAdd(pim4InterfaceT *pimInt, uint32_t address, absPortNumT port);
// Deletes the neighbour. The interface's list cursor is left where a walk
// with utlListGetNext that is on the neighbour goes on from.
void pim4NbrDelete(pim4NbrT *nbr);
// True when a neighbour of the interface other than `except` was heard on the port.
bool pim4NbrPortInUse(const pim4InterfaceT *pimInt, absPortNumT port, const pim4NbrT *except);
void pim4DRElect(pim4InterfaceT *pimInt);
// A neighbour of a VLAN interface heard on another switch port: its port and
// the interface's neighbour port map follow, then the mode's routes.
void pim4NbrPortChange(pim4NbrT *nbr, absPortNumT port);
// The PIM-SM routes that come in from the neighbour made again with its new
// port: the shared-tree (S,G)s of the (*,G)s whose RPF neighbour toward the
// RP it is, and the shortest-path-tree (S,G)s whose RPF neighbour it is.
void pim4NbrRoutesRebuild(const pim4NbrT *nbr);
// Directly connected sources on VLAN interfaces whose ARP entry names
// another port: their shortest-path-tree routes made again with that port.
void pim4DirectSourcePortCheck();

// A random number, and a random count of ticks from `low` to `high`.
uint32_t pim4Random32();
uint32_t pim4RandomTicks(uint32_t low, uint32_t high);
// The delay of the first Hello after an interface starts: 1 to 50 ticks of
// 100 ms, 80 to 99 while the boot configuration runs.
uint32_t pim4HelloStartTicks();

// IGMP's membership callback, registered while PIM is enabled: a group
// joined, timed out or reported on an IP interface.
void pim4IGMPStateChangeNotify(uint32_t ifIndex, uint32_t logIntNumber, int32_t port, uint32_t operation,
                               uint32_t group, uint32_t zero, uint32_t source);

// The bytes of a received datagram that lie in its first buffer (at most its
// IP total length), or 0 for one spread over more buffers.
uint32_t pim4DatagramLength(const switchPktT *packet);

// Hellos and the periodic ticks.
void pim4SendHello(uintptr_t pimInt);
void pim4RxHello(const uint8_t *body, uint32_t length, pim4NbrT *nbr, uint32_t destination, uint32_t newNbr);
void pim4HelloTick(uintptr_t elapsed);
void pim4NbrTimerTick(uintptr_t elapsed);
void pim4BsmToNbrsTick(uintptr_t argument);
void pim4CoarseTimerTick(uintptr_t elapsed);
void pim4SecondTick(uintptr_t argument);

// Sends a finished PIM message (header and checksum written) out of the
// interface to the destination from `source` (0: the interface address),
// TTL 1 for 224.0.0.13. Counts the type's out counter and outTotal. 0 when
// sent; non-zero when no buffer could be had or IP refused it (nothing is
// counted then and the caller's state stays as it was).
uint32_t pim4PktSend(pim4InterfaceT *pimInt, uint32_t destination, uint32_t source, uint32_t type,
                     const uint8_t *msg, uint32_t length);
// Room for one message: IP limits PIM's bodies to these sizes.
inline constexpr uint32_t PIM4_MSG_BUFFER = 1500;

// The length of an IPv4 datagram of `length` bytes that may be forwarded
// (well formed, its TTL not run out), else 0.
uint32_t pim4DatagramForwardable(const uint8_t *ip, uint32_t length);
// One copy of the datagram out of the interface, its TTL one less: on a
// VLAN to the ports of its PIM neighbours and of the group's listeners,
// else to the whole interface.
void pim4DataCopySend(const pim4InterfaceT *pimInt, uint32_t group, const uint8_t *datagram, uint32_t length);

// Counting a received message: inTotal plus the in/bad/wrong counter of
// the type's counter index (and badTotal/wrongTotal).
void pim4CountIn(pim4InterfaceT *pimInt, uint32_t type);
void pim4CountBad(pim4InterfaceT *pimInt, uint32_t type);
void pim4CountWrong(pim4InterfaceT *pimInt, uint32_t type);

// The digits of a 32-bit word printed with %x (which takes the value and
// its count of digits).
inline constexpr int32_t PIM4_HEX_WORD_DIGITS = 8;

// Debug traces to the trace handle when any of `bits` is set (develop:
// PIM4_DEBUG_DEVELOP).
void pim4Trace(uint32_t bits, const char *format, ...);
// Logs format `which` when the logging option of its kind is set (state
// changes: Status or All; packet errors: Error or All). Arguments as the
// format wants (%I takes the address and a pad flag, %x the value and its
// count of digits).
void pim4Log(pim4LogFormatT which, ...);
// The traps, each sent when the trapping option of its kind is set (the bad
// packet trap: Error or All; the others: Status or All).
void pim4TrapBadPacket(uint32_t code);
void pim4TrapInterface(const pim4InterfaceT *pimInt, uint32_t state);
void pim4TrapNeighbour(const pim4NbrT *nbr, uint32_t event);
// The command side's start: registers PIM's debug display and switch-off
// with the common debug commands. Called by pim4Init.
void pim4CmdInit();
// The debug option set as shown ("None", "All", "All + Develop", or names).
uint32_t pim4DebugNamesFormat(char *buffer, uint32_t size, uint32_t flags);
// Registers the PIM MIB's neighbour table with the SNMP agent (called by
// pim4Init); the agent's registration result.
uint32_t pim4MibRegister();
// The handler of every pimNeighborTable column, as the agent's handler
// contract has it: SNMP_HANDLER_OK with the value (a getnext names the row
// in the binding), NO_INSTANCE, NOT_WRITABLE, END, or BAD_INDEX for a get
// or set of more than four index sub-identifiers.
uint32_t pim4MibNeighborTableGet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType,
                                 uint32_t mode, snmpValueT *value);

// RPF lookup toward any address (result codes below).
inline constexpr uint32_t PIM4_RPF_FOUND = 0;
inline constexpr uint32_t PIM4_RPF_OWN_ADDRESS = 1;
inline constexpr uint32_t PIM4_RPF_DIRECT = 2;
inline constexpr uint32_t PIM4_RPF_NO_ROUTE = 3;
inline constexpr uint32_t PIM4_RPF_NOT_COVERED = 4;
inline constexpr uint32_t PIM4_RPF_NOT_SPARSE = 6;  // not a PIM interface of the mode
inline constexpr uint32_t PIM4_RPF_NO_NEIGHBOUR = 7;
inline constexpr uint32_t PIM4_RPF_NEXT_HOP_NOT_NBR = 8;
pim4NbrT *pim4GetRPFNeighbor(uint32_t address, pim4InterfaceT **pimInt, const ipRouteT **route, uint32_t *code);
// The same over the PIM interfaces of a mode (PIM4_MODE_*).
pim4NbrT *pim4RPFNeighborOfMode(uint32_t address, uint32_t mode, pim4InterfaceT **pimInt, const ipRouteT **route,
                                uint32_t *code);
