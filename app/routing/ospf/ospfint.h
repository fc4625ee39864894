// OSPF interfaces: the configuration and interface records, the interface
// commands' operations, the entries IP calls on its interface events, the
// interface state machine with the Designated Router election, Hellos sent
// and received, automatic cost, the MD5 key list of an interface, and the
// count of active areas that makes the router an area border router.
#pragma once

#include <cstdint>

#include "ipgip.h"
#include "ospfpkt.h"
#include "utllist.h"
#include "utlfree.h"
#include "utlpool.h"
#include "utltimer.h"
#include "utlprint.h"

struct ospfAreaT;
struct ospfNbrT;
struct ospfRangeT;
struct ospfPktRxT;
struct ipRouteT;

// ---------------------------------------------------------------- configuration record

// The interface kind of a virtual link (the other kinds are IP's type codes:
// IP_IF_TYPE_ETH, IP_IF_TYPE_FR, IP_IF_TYPE_PPP, IP_IF_TYPE_VLAN).
inline constexpr uint32_t OSPF_IF_KIND_VIRTUAL = 0x10;
// True for the interface kinds OSPF runs on: Ethernet, VLAN, Frame Relay, PPP
// and virtual links.
constexpr bool ospfIfKindSupported(uint32_t kind)
{
    return kind == IP_IF_TYPE_ETH || kind == IP_IF_TYPE_VLAN || kind == IP_IF_TYPE_FR || kind == IP_IF_TYPE_PPP ||
           kind == OSPF_IF_KIND_VIRTUAL;
}
// The interface id of virtual link n (kind 0x10, number in the low byte).
constexpr interfaceIdT ospfIfIdVirtual(uint32_t n) { return OSPF_IF_KIND_VIRTUAL << 8 | (n & 0xFF); }

// Network types (configured and in use).
inline constexpr uint32_t OSPF_IF_NET_BY_KIND = 0;
inline constexpr uint32_t OSPF_IF_NET_BROADCAST = 1;
inline constexpr uint32_t OSPF_IF_NET_NBMA = 2;
inline constexpr uint32_t OSPF_IF_NET_PTP = 3;
inline constexpr uint32_t OSPF_IF_NET_VIRTUAL = 4;

inline constexpr uint32_t OSPF_IF_STATUS_ENABLED = 1;
inline constexpr uint32_t OSPF_IF_STATUS_DISABLED = 2;

// Authentication types; INHERIT takes the area's.
inline constexpr uint32_t OSPF_IF_AUTH_NONE = 0;
inline constexpr uint32_t OSPF_IF_AUTH_PASSWORD = 1;
inline constexpr uint32_t OSPF_IF_AUTH_MD5 = 2;
inline constexpr uint32_t OSPF_IF_AUTH_INHERIT = 4;

inline constexpr uint32_t OSPF_IF_PASSWORD_LEN = 8;

// The change bits of a configuration change request, one per field.
inline constexpr uint32_t OSPF_IF_CHG_AREA = 0x2;
inline constexpr uint32_t OSPF_IF_CHG_DEAD = 0x4;
inline constexpr uint32_t OSPF_IF_CHG_POLL = 0x8;
inline constexpr uint32_t OSPF_IF_CHG_VIRTUAL_NBR = 0x10;
inline constexpr uint32_t OSPF_IF_CHG_TRANSIT_DELAY = 0x20;
inline constexpr uint32_t OSPF_IF_CHG_RXMT = 0x40;
inline constexpr uint32_t OSPF_IF_CHG_HELLO = 0x80;
inline constexpr uint32_t OSPF_IF_CHG_PASSWORD = 0x100;
inline constexpr uint32_t OSPF_IF_CHG_PRIORITY = 0x200;
inline constexpr uint32_t OSPF_IF_CHG_DEMAND = 0x400;
inline constexpr uint32_t OSPF_IF_CHG_BOOST = 0x2000;
inline constexpr uint32_t OSPF_IF_CHG_AUTH = 0x4000;
inline constexpr uint32_t OSPF_IF_CHG_PASSIVE = 0x8000;
inline constexpr uint32_t OSPF_IF_CHG_NETWORK = 0x10000;

// Defaults of a new configuration record (intervals in seconds).
inline constexpr uint32_t OSPF_IF_DEF_DEAD = 40;
inline constexpr uint32_t OSPF_IF_DEF_POLL = 120;
inline constexpr uint32_t OSPF_IF_DEF_TRANSIT_DELAY = 1;
inline constexpr uint32_t OSPF_IF_DEF_RXMT = 5;
inline constexpr uint32_t OSPF_IF_DEF_HELLO = 10;
inline constexpr uint32_t OSPF_IF_DEF_PRIORITY = 1;
// The Hello interval of a non-broadcast interface when none is given.
inline constexpr uint32_t OSPF_IF_NBMA_HELLO = 30;

// The configuration of one interface: the unit of every interface command,
// copied whole into the interface record.
struct ospfIfCfgT {
    uint32_t recordKind;          // 1
    interfaceIdT ifId;            // kind in bits 8-15 (0x10 virtual link)
    uint32_t logIntNumber;        // the IP logical interface on ifId
    uint32_t areaId;              // a virtual link's transit area
    uint32_t passive;             // 1 passive
    uint32_t networkType;         // OSPF_IF_NET_*
    uint32_t deadInterval;
    uint32_t pollInterval;
    uint32_t virtualNbr;          // router ID at the far end of a virtual link
    uint32_t transitDelay;
    uint32_t rxmtInterval;
    uint32_t helloInterval;
    uint32_t priority;
    uint8_t password[OSPF_IF_PASSWORD_LEN];
    uint32_t demandCircuit;       // 1 on
    uint32_t status;              // OSPF_IF_STATUS_*
    uint32_t metricBoost;         // added to the metrics of LSAs sent here
    uint32_t authentication;      // OSPF_IF_AUTH_*
    uint32_t spare[3];
};

// ---------------------------------------------------------------- MD5 keys

inline constexpr uint32_t OSPF_IF_MD5_KEY_LEN = 16;

// One MD5 key on an interface's key list (18 bytes).
struct ospfMd5KeyT {
    char key[OSPF_IF_MD5_KEY_LEN + 1];  // NUL-terminated
    uint8_t keyId;
};

// ---------------------------------------------------------------- interface record

// Interface states.
inline constexpr uint32_t OSPF_IFS_UNKNOWN = 0;
inline constexpr uint32_t OSPF_IFS_DOWN = 1;
inline constexpr uint32_t OSPF_IFS_LOOPBACK = 2;
inline constexpr uint32_t OSPF_IFS_WAITING = 3;
inline constexpr uint32_t OSPF_IFS_PTP = 4;
inline constexpr uint32_t OSPF_IFS_DR = 5;
inline constexpr uint32_t OSPF_IFS_BACKUP = 6;
inline constexpr uint32_t OSPF_IFS_DROTHER = 7;
inline constexpr uint32_t OSPF_IFS_COUNT = 8;

// Interface events (index of the state machine's handler table).
inline constexpr uint32_t OSPF_IFE_UP = 0;
inline constexpr uint32_t OSPF_IFE_WAIT_TIMER = 1;
inline constexpr uint32_t OSPF_IFE_BACKUP_SEEN = 2;
inline constexpr uint32_t OSPF_IFE_NBR_CHANGE = 3;
inline constexpr uint32_t OSPF_IFE_LOOP_IND = 4;
inline constexpr uint32_t OSPF_IFE_UNLOOP_IND = 5;
inline constexpr uint32_t OSPF_IFE_DOWN = 6;
inline constexpr uint32_t OSPF_IFE_COUNT = 7;

inline constexpr uint32_t OSPF_IF_DYNAMIC = 1;
inline constexpr uint32_t OSPF_IF_CONFIGURED = 2;
// The cost of an interface until IP gives one.
inline constexpr uint32_t OSPF_IF_DEF_COST = 10;
// Bytes an interface record adds to OSPF's bytes in use.
inline constexpr uint32_t OSPF_IF_RECORD_BYTES = 196;

// One OSPF interface: a configured one, or a dynamic one standing for an IP
// logical interface that has no configuration.
struct ospfIfT {
    utlLinkT poolLinks;           // the interface pool's in-use links
    ospfIfT *next;                // the router's interfaces, in creation order
    ospfIfT *areaNext;            // the area's interfaces
    ospfIfT *sortedNext;          // the router's interfaces, by printed name
    ospfIfCfgT cfg;
    // IP binding.
    uint32_t ipIntIndex;
    uint32_t mibIfIndex;
    uint32_t unnumberedIndex;     // announced for an unnumbered link, else 0
    uint32_t address;             // 0 when unnumbered or a virtual link
    uint32_t mask;
    uint32_t cost;
    uint32_t costSet;             // 1 the operator set the cost
    uint32_t autoCost;            // the cost automatic cost computed
    // Protocol state.
    uint32_t type;                // network type in use, OSPF_IF_NET_BROADCAST..VIRTUAL
    uint32_t dynamic;             // OSPF_IF_DYNAMIC or OSPF_IF_CONFIGURED
    uint32_t transit;             // set by router-LSA origination
    uint32_t state;               // OSPF_IFS_*
    uint8_t options;              // the area's options, sent in Hellos
    uint32_t dr;                  // interface addresses, 0 none
    uint32_t bdr;
    uint32_t eventCount;
    uint32_t refused[OSPF_RX_CAUSES];  // packets the receive chain refused, by cause
    uint32_t refusedTotal;
    ospfNbrT *nbrList;            // neighbours (ospfNbrT::next), by address (router ID when 0)
    ospfAreaT *area;
    utlListT md5Keys;             // ospfMd5KeyT *, in the order added
};

// The interface lists and their counts.
struct ospfIfListsT {
    ospfIfT *first;               // creation order (next)
    ospfIfT *sortedFirst;         // by printed name, case-insensitive (sortedNext)
    uint32_t count;
    uint32_t initialised;         // 1 once the module set the lists up
};
extern ospfIfListsT ospfIfs_g;
// The free list the interfaces' MD5 key records come from (18-byte units).
extern utlFreeListT ospfMd5KeyFree_g;

// ---------------------------------------------------------------- area activity

inline constexpr uint32_t OSPF_ACTIVITY_YES = 1;
inline constexpr uint32_t OSPF_ACTIVITY_NO = 2;

// Which areas are active and what that makes the router, each with the value
// it had before the last check (ospfAreaBdrRtrStateCheck).
struct ospfAreaActivityT {
    uint32_t activeAreas;
    uint32_t backboneActive;      // OSPF_ACTIVITY_YES / OSPF_ACTIVITY_NO
    uint32_t areaBorder;          // area border router
    uint32_t nssaBorder;          // NSSA border router
    uint32_t prevActiveAreas;
    uint32_t prevBackboneActive;
    uint32_t prevAreaBorder;
    uint32_t prevNssaBorder;
};
extern ospfAreaActivityT ospfAreaActivity_g;

// The automatic-cost timer (tick queue 1, every 10 ticks while automatic
// cost is on; the module's initialiser sets it up with ospfAutoCostCheck).
extern utlTimerT ospfAutoCostTimer_g;

// ---------------------------------------------------------------- results and codes

// ospfIfAdd results.
inline constexpr uint32_t OSPF_IF_ADD_OK = 0;
inline constexpr uint32_t OSPF_IF_ADD_NO_MEMORY = 2;
inline constexpr uint32_t OSPF_IF_ADD_EXISTS = 3;
inline constexpr uint32_t OSPF_IF_ADD_UNSUPPORTED = 5;
inline constexpr uint32_t OSPF_IF_ADD_NO_IP = 0x101;
// ospfIfCfgCheck's refusal.
inline constexpr uint32_t OSPF_IF_CHECK_FAILED = 4;
// ospfIfCfgApply results.
inline constexpr int32_t OSPF_IF_APPLY_RESTART = -1;
inline constexpr int32_t OSPF_IF_APPLY_PRIORITY = 0x200;

// ospfIpIfStateChange events.
inline constexpr uint32_t OSPF_IP_IF_UP = 1;
inline constexpr uint32_t OSPF_IP_IF_DOWN = 2;
inline constexpr uint32_t OSPF_IP_IF_LOOPBACK = 3;
inline constexpr uint32_t OSPF_IP_IF_UNLOOP = 4;
// ospfIpLogIntChanged flags.
inline constexpr uint32_t OSPF_IP_CHG_ADDRESS = 0x1;
inline constexpr uint32_t OSPF_IP_CHG_MASK = 0x2;
inline constexpr uint32_t OSPF_IP_CHG_COST_SET = 0x4;
inline constexpr uint32_t OSPF_IP_CHG_COST_DEFAULT = 0x8;

// Results of ospfRoleChange.
inline constexpr uint32_t OSPF_ROLE_SAME = 0;
inline constexpr uint32_t OSPF_ROLE_OTHER = 1;
inline constexpr uint32_t OSPF_ROLE_GAINED = 2;
inline constexpr uint32_t OSPF_ROLE_LOST = 3;

// ---------------------------------------------------------------- operations

// Empty interface lists with a dynamic record for every IP logical interface
// there is, the MD5 key free list, area activity all "no".
void ospfIfModuleInit();
// A configuration record with the defaults (passive from the general
// passive default) for ifId and its logical interface.
void ospfIfCfgDefaults(ospfIfCfgT *cfg, interfaceIdT ifId, uint32_t logIntNumber);
// "down", "waiting", "DR" ...; "unknown" for any other value.
const char *ospfIfStateName(uint32_t state);
// "IFaceUp   ", "WaitTimer " ... (10 characters); "???" for any other value.
const char *ospfIfEventName(uint32_t event);

// Look-ups: the interface of a logical interface (dynamic ones only when
// asked), of a configuration record (same interface ID and number, configured
// only), the first whose network contains the address, and that of a route's
// IP logical interface. Null when none.
ospfIfT *ospfIfFind(interfaceIdT ifId, uint32_t logIntNumber, uint32_t includeDynamic);
ospfIfT *ospfIfFindByCfg(const ospfIfCfgT *cfg);
ospfIfT *ospfIfFindCovering(uint32_t address, uint32_t includeDynamic);
ospfIfT *ospfIfFindForRoute(const ipRouteT *route);

// Interface commands: each prints its message and returns 1 on success, 0 on
// failure. Reset restarts the interface, enable and disable set its status.
uint32_t ospfIfReset(utlPrintHandleT out, const ospfIfCfgT *cfg);
uint32_t ospfIfEnable(utlPrintHandleT out, const ospfIfCfgT *cfg);
uint32_t ospfIfDisable(utlPrintHandleT out, const ospfIfCfgT *cfg);
// Checks a configuration (kind, IP interface, area, range, virtual link,
// intervals); 0 when it may be used, else OSPF_IF_CHECK_FAILED after the message.
uint32_t ospfIfCfgCheck(utlPrintHandleT out, const ospfIfCfgT *cfg);
// Creates and binds a configured interface in place of the logical interface's
// dynamic one; OSPF_IF_ADD_* (OK with *out set).
uint32_t ospfIfAdd(ospfIfT **out, const ospfIfCfgT *cfg, uint32_t kind);
// Applies the fields selected by OSPF_IF_CHG_* bits, checks them and restarts
// the interface or reruns the election as the change needs; 1 done, 0 refused.
uint32_t ospfIfCfgChange(utlPrintHandleT out, const ospfIfCfgT *cfg, uint32_t changeBits);
// Copies the selected fields; OSPF_IF_APPLY_RESTART, OSPF_IF_APPLY_PRIORITY or 0.
int32_t ospfIfCfgApply(ospfIfCfgT *current, const ospfIfCfgT *update, uint32_t changeBits);
// Frees a configured interface with its keys and puts the dynamic record of
// its logical interface back; 1 done, 0 not an interface of the lists.
uint32_t ospfIfDelete(ospfIfT *iface);
// Unlinks and frees an interface record (configured or dynamic) with its
// keys, leaving no dynamic record in its place; 1 done, 0 not on the lists.
uint32_t ospfIfDestroy(ospfIfT *iface);
// The dynamic record of an IP logical interface of a supported kind, bound
// to it; null when one exists already, IP has no such interface or no memory.
ospfIfT *ospfIfDynamicCreate(interfaceIdT ifId, uint32_t logIntNumber);
// Takes an interface out of its area and brings it back with its
// configuration (when enabled and OSPF is enabled); 1 done, 0 when it could
// not be started again.
uint32_t ospfIfRestart(ospfIfT *iface);
// Binds the interface to its IP logical interface (type, index, address,
// mask, cost); 1 bound, 0 when IP has no such logical interface.
uint32_t ospfIfBind(ospfIfT *iface);
// The interface's authentication type, the area's for inherit (0 without area).
uint32_t ospfIfAuthType(const ospfIfT *iface);

// MD5 keys: add (1, or 0 when no key record is left), remove (1, 0 when no
// such key), in use (1 when a neighbour on the interface has it agreed), find
// (the key or null).
uint32_t ospfMd5KeyAdd(ospfIfT *iface, const char *keyText, uint32_t keyId);
uint32_t ospfMd5KeyRemove(ospfIfT *iface, uint32_t keyId);
uint32_t ospfMd5KeyInUse(const ospfIfT *iface, uint32_t keyId);
ospfMd5KeyT *ospfMd5KeyFind(const ospfIfT *iface, uint32_t keyId);
// Creates the key free list (once).
void ospfMd5KeyFreeInit();
// Gives every key of the interface back to the free list, wiped.
void ospfMd5KeysFree(ospfIfT *iface);

// IP's interface events: the IP interface's state (OSPF_IP_IF_*; flag: a
// demand-circuit point-to-point link also goes down), logical interfaces
// added, deleted, changed (OSPF_IP_CHG_*; 1 when OSPF has no such interface,
// else 0), started and stopped.
void ospfIpIfStateChange(interfaceIdT ifId, uint32_t event, uint32_t flag);
void ospfIpLogIntAdded(interfaceIdT ifId, uint32_t logIntNumber);
void ospfIpLogIntDeleted(interfaceIdT ifId, uint32_t logIntNumber);
uint32_t ospfIpLogIntChanged(uint32_t ipIntIndex, uint32_t logIntNumber, uint32_t flags);
void ospfIpLogIntStarted(interfaceIdT ifId, uint32_t logIntNumber);
void ospfIpLogIntStopped(interfaceIdT ifId, uint32_t logIntNumber);

// The interface state machine: runs event OSPF_IFE_* on the interface.
void ospfIfEventRun(ospfIfT *iface, uint32_t event);
// The scheduled interface events (codes 2 IF_BACKUP, 3 IF_NBRCHANGE, 600
// IF_WAIT) as event-list callbacks: argument the interface, then the code.
void ospfIfEventTimer(uintptr_t argument, uintptr_t code);
// Schedules BackupSeen or NbrChange one tick later (once: a pending one of
// the same event is kept).
void ospfIfEventSchedule(ospfIfT *iface, uint32_t event);
// The Designated Router election on a broadcast or NBMA interface; sets the
// state by the router's new role.
void ospfIfElection(ospfIfT *iface);
// How the router's part in a DR or Backup role changed from old to new:
// OSPF_ROLE_SAME, _LOST (old was own), _OTHER (new is not own), _GAINED.
uint32_t ospfRoleChange(uint32_t oldAddress, uint32_t newAddress, uint32_t own);

// Hellos sent: the event-list callback of events 100 (HELLO_POLL), 101
// (HELLO), 102 (HELLO_NBMA) and 0 (one reply, argument an interface or a
// neighbour); argument first, then the code.
void ospfHelloTimer(uintptr_t argument, uintptr_t code);
// 1 when a neighbour on the interface is a demand-circuit peer (its Hellos
// carried DC), else 0.
uint32_t ospfIfHasDemandPeer(const ospfIfT *iface);
// A Hello to one neighbour (neighbour event Start) while its interface is
// Waiting or above; 1 sent, 0 not.
uint32_t ospfHelloSendNbr(ospfNbrT *nbr);
// A received Hello on the interface that the receive chain chose, from the
// neighbour it found (null when not yet known): the checks against the
// interface, then the neighbour's events and the interface events they call for.
void ospfHelloReceive(ospfIfT *iface, ospfNbrT *nbr, const ospfPktRxT *rx);

// Automatic cost: the timer callback, also run at once on a change of the
// automatic-cost settings.
void ospfAutoCostCheck(uintptr_t argument);
// The cost of an interface of speedBps bit/s against a reference bandwidth in
// Mbit/s: reference x 1000 / (speed / 1000), 0 when that rounds to nothing.
uint32_t ospfAutoCostCompute(uint32_t refBandwidthMbps, uint32_t speedBps);

// Virtual links: after the transit area's route calculation (area) or a
// changed route to a border router (route), bring the virtual links up or
// down and take their routes' costs.
void ospfVirtualLinkCheck(ospfAreaT *transitArea, const ipRouteT *route);
// The virtual neighbour's address: the Link Data of the first point-to-point
// or transit link of the far router's router-LSA in the transit area; 1 set.
uint32_t ospfVirtualNbrAddressSet(ospfIfT *iface, ospfAreaT *transitArea);

// Area activity: a range of an area got its first or lost its last active
// interface or host; with notify, the count of active areas follows.
void ospfIfCountUpdate(ospfRangeT *range, uint32_t up, uint32_t notify);
// Recomputes backbone activity and the area-border and NSSA-border states
// and, on a change, the NSSA translator states and default summaries.
void ospfAreaBdrRtrStateCheck();
