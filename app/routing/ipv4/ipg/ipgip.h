// IP interfaces and their logical interfaces: the records, the interface
// table of 4096 slots (index 4094 the router's local pseudo interface) and
// the read-only look-ups, predicates and walks other modules use.
#pragma once

#include <cstdint>

#include "utlprint.h"
#include "utltimer.h"

// The interface id of a lower interface: type code in bits 8-15, the number
// in bits 16-31 for PPP and VLAN types and in bits 0-7 for all others.
using interfaceIdT = uint32_t;

inline constexpr uint32_t IP_IF_TYPE_ETH = 0x02;
inline constexpr uint32_t IP_IF_TYPE_FR = 0x04;
inline constexpr uint32_t IP_IF_TYPE_PPP = 0x08;
inline constexpr uint32_t IP_IF_TYPE_ATM = 0x0d;
inline constexpr uint32_t IP_IF_TYPE_LOCAL = 0x0e;
inline constexpr uint32_t IP_IF_TYPE_VLAN = 0x80;

// The type code of an interface id.
constexpr uint32_t ipIfIdType(interfaceIdT ifId)
{
    return (ifId >> 8) & 0xFF;
}
// The interface number of an interface id (VID of a VLAN, port of an Ethernet).
constexpr uint32_t ipIfIdNumber(interfaceIdT ifId)
{
    const uint32_t type = ipIfIdType(ifId);
    return type == IP_IF_TYPE_PPP || type == IP_IF_TYPE_VLAN ? ifId >> 16 : ifId & 0xFF;
}
constexpr interfaceIdT ipIfIdVlan(uint32_t vid)
{
    return vid << 16 | IP_IF_TYPE_VLAN << 8;
}
constexpr interfaceIdT ipIfIdEth(uint32_t port)
{
    return IP_IF_TYPE_ETH << 8 | (port & 0xFF);
}
inline constexpr interfaceIdT IP_IF_ID_LOCAL = IP_IF_TYPE_LOCAL << 8;

inline constexpr uint32_t IP_INT_TABLE_SIZE = 4096;
inline constexpr uint32_t IP_INT_INDEX_MAX = 4094;    // highest index a scan visits
inline constexpr uint32_t IP_INT_LOCAL_INDEX = 0xFFE; // the local pseudo interface
inline constexpr uint32_t IP_LOG_INT_MAX = 16;        // logical interfaces per interface
inline constexpr uint32_t IP_LOCAL_INT_MAX = 15;      // local1..local15
inline constexpr uint32_t IP_ADDRESS_NONE = 0xFFFFFFFF;
inline constexpr uint16_t IP_FILTER_NONE = 0xFFFF;
inline constexpr uint32_t IP_INT_ORIGIN_CONFIG = 1;
inline constexpr uint32_t IP_INT_ORIGIN_DYNAMIC = 2;
inline constexpr uint32_t IP_INT_HW_NONE = 0xFFFFFFFF;

struct ipLogIntT;
struct igmpInterfaceT;

// One IP interface: a VLAN, an Ethernet port or the local pseudo interface.
struct ipIntT {
    ipIntT *next;               // IP interface list, in order of creation
    ipIntT *prev;
    uint32_t index;             // 1..4094
    uint32_t mibIfIndex;        // row of the interface table
    interfaceIdT ifId;
    uint32_t linkParameter;     // follows the inverse-ARP setting
    uint32_t origin;            // 1 configured, 2 dynamic
    uint32_t mtu;
    uint8_t vjc;
    uint8_t proxyArp;           // 0 off, 1 on, 2 default route
    uint8_t gratuitousArp;
    uint8_t inverseArp;
    uint8_t attached;           // receive handlers registered
    uint32_t linkUp;
    uint32_t detaching;
    uint32_t multicastMode;     // bit 0 receive, bit 1 send
    uint32_t multicastCounters[8];
    uint16_t ethIpHandle;       // registrations with the lower layer
    uint16_t ethArpHandle;
    uint16_t vlanIpHandle;
    uint16_t vlanArpHandle;
    uint32_t logIntCount;
    uint32_t logIntMax;
    ipLogIntT *primary;         // existing logical interface with the lowest number
    ipLogIntT *logInts[IP_LOG_INT_MAX];  // by logical number
    uint32_t hwHandle;          // IP_INT_HW_NONE until the switch has the interface
    uint32_t igmpActive;        // IGMP runs on the interface
    uint32_t igmpHold;          // while set, disabling IGMP here leaves it active
    uint32_t igmpConfigured;    // ENABLE IP IGMP INTERFACE
    uint32_t igmpQueryTimeout;  // general query reception timeout, seconds, 0 none
    utlTimerT igmpQueryTimer;   // 1-second queue, igmpNoGeneralQueryTimeout
    igmpInterfaceT *igmp;       // IGMP's record, made with the interface
    uint32_t igmpProxy;         // 0 off, 1 upstream, 2 downstream
};

// The IP interface's multicast counters (multicastCounters), in this order.
enum ipIntMulticastCounterT : uint32_t { IP_MCNT_OUT_PKTS, IP_MCNT_OUT_DISCARDS, IP_MCNT_IN_DISCARDS, IP_MCNT_IN_PKTS };

// Per-logical-interface counters, in this order.
enum ipLogIntCounterT : uint32_t {
    IP_CNT_OUT_PKTS, IP_CNT_OUT_BCAST, IP_CNT_OUT_UCAST, IP_CNT_OUT_DISCARDS,
    IP_CNT_IN_PKTS, IP_CNT_IN_BCAST, IP_CNT_IN_UCAST, IP_CNT_IN_DISCARDS, IP_CNT_COUNT
};

// One logical interface: an address and mask on an IP interface.
struct ipLogIntT {
    ipLogIntT *next;            // logical interface list, in order of creation
    ipLogIntT *prev;
    ipIntT *ipInt;
    uint32_t enabled;
    uint32_t origin;            // 0 until first configured
    uint32_t uniqueNumber;
    uint32_t number;            // 0..15
    uint32_t address;           // host order, 0 none
    uint32_t mask;
    uint32_t classfulNetwork;
    uint32_t broadcast;
    uint32_t peer;
    uint32_t broadcastOnes;     // 1 all-ones, 0 all-zeros
    uint32_t ripMetric;
    uint32_t ospfMetric;
    uint32_t ospfMetricSet;
    uint32_t directedBroadcast;
    uint32_t fragment;
    uint16_t setting;           // first setting of the configuration record
    uint16_t filter;            // IP_FILTER_NONE: none
    uint32_t policyFilter;
    uint32_t priorityFilter;
    uint8_t settings[4];        // 0, second, third, 0
    uint32_t dhcp;
    uint32_t remoteAssigned;
    uint32_t counters[IP_CNT_COUNT];
    uint32_t hwInstalled;
    uint32_t mibIfIndex;        // local logical interfaces only
    uint32_t referencedNumber;  // local logical interface 0 only
    bool inBroadcastTable;
    bool inAddressTables;
};

// Look-ups by index and number. None (nullptr) for index 0, above 4094 or a
// number above 15: indexes from packets, SNMP or the GUI never read outside
// the table.
ipLogIntT *ipLogIntGet(uint32_t index, uint32_t number);
// As ipLogIntGet, but index 4094 always gives the local logical interface 0.
ipLogIntT *ipLogIntLookup(uint32_t index, uint32_t number);
// Address or mask; IP_ADDRESS_NONE when nothing exists or out of range.
uint32_t ipLogIntGetAddress(uint32_t index, uint32_t number);
uint32_t ipLogIntGetMask(uint32_t index, uint32_t number);
// The interface id of the IP interface, 0 when none.
interfaceIdT ipLogIntGetIfId(uint32_t index, uint32_t number);
// 1 for index 4094; else exists, has link, and is enabled.
uint32_t ipLogIntIsUp(uint32_t index, uint32_t number);
uint32_t ipLogIntIsEnabled(uint32_t index, uint32_t number);
uint32_t ipIntIsUp(uint32_t index);
// The IP interface of an index, nullptr for an empty or out-of-range slot.
ipIntT *ipIntGet(uint32_t index);
// The interface id, 0 for an empty or out-of-range slot.
interfaceIdT ipIntGetIfId(uint32_t index);
uint32_t ipIntGetVid(uint32_t index);
ipLogIntT *ipLogIntPrimaryGet(const ipIntT *ipInt);
// Sets the primary to the existing logical interface with the lowest number.
void ipLogIntPrimaryUpdate(uint32_t index);

// Look-ups by interface id.
uint32_t ipIntGetIndexByIfId(interfaceIdT ifId);
uint32_t ipLogIntGetByIfId(interfaceIdT ifId, uint32_t number, ipLogIntT **out);
// Index of the interface with that id, else the lowest free index, 0 when full.
uint32_t ipIntIndexFind(interfaceIdT ifId);
// Logical interfaces whose interface type code (type << 8) equals `type`.
uint32_t ipLogIntCountByType(uint32_t type);

// Look-ups by address.
ipLogIntT *ipLogIntMatch(uint32_t address);
ipLogIntT *ipLogIntFindByAddress(uint32_t key, uint32_t next);
uint32_t ipLogIntHighestAddressGet();
uint32_t ipAddressPtIsOwn(const uint32_t *address);
uint32_t ipAddressIsSubnetBroadcast(uint32_t address);
uint32_t ipLogIntSubnetNetworkIs(uint32_t address);
uint32_t ipLogIntFindBySubnet(uint32_t address, interfaceIdT *ifId, uint32_t *number,
                              uint32_t *index);
uint32_t ipLogIntFindByAddressIds(uint32_t address, interfaceIdT *ifId, uint32_t *number,
                                  uint32_t *index);
uint32_t ipLogIntSubnetIsFree(uint32_t network, const ipLogIntT *self);

// Local interfaces local1..local15 (ipLocalIntExists in ip.h).
uint32_t ipLocalIntGet(uint32_t n, ipLogIntT **out);
uint32_t ipLocalIntGetAddress(uint32_t n);
uint32_t ipLocalIntAddressExists(uint32_t address);
// The local interface (local1..local15) with the address, or nullptr.
ipLogIntT *ipLocalIntOfAddress(uint32_t address);
// Writes "local<n>" and returns 1, or "error" and 0; buffer of 9 bytes at least.
uint32_t ipLocalIntGetName(uint32_t n, char *buffer);
// 1 when a service (the SNMP agent's traps, a syslog output, a BGP peer, a
// TACACS+ server) sends from local interface n; such a local interface is not deleted.
uint32_t ipLocalIntIsInUse(uint32_t n);
// The router's own local logical interface 0.
ipLogIntT *ipLocalLogIntGet();

// Walks: match callbacks return non-zero for a match.
using ipLogIntMatchFnT = uint32_t (*)(ipLogIntT *logInt, uintptr_t a, uintptr_t b);
using ipIntSumFnT = uint32_t (*)(ipIntT *ipInt, uintptr_t a, uintptr_t b, uintptr_t c);
ipLogIntT *ipLogIntFind(ipLogIntMatchFnT match, uintptr_t a, uintptr_t b);
// The match of a logical interface by its IP interface's interface id (a)
// and its own number (b).
uint32_t ipLogIntMatchIfIdNumber(ipLogIntT *logInt, uintptr_t ifId, uintptr_t number);
uint32_t ipLogIntCount(ipLogIntMatchFnT fn, uintptr_t a, uintptr_t b);
uint32_t ipIntTraverseSum(ipIntSumFnT fn, uintptr_t a, uintptr_t b, uintptr_t c);
// The first logical interface of the list (creation order), then the next.
ipLogIntT *ipLogIntFirst();

// Small operations.
uint32_t ipgCountersClear(ipLogIntT *logInt);
void ipIntMulticastCountersClear(ipIntT *ipInt);
uint32_t ipLogIntAnyFilterSet();
// 1 when the logical interface names a traffic, policy or priority filter
// that exists.
uint32_t ipLogIntFilterSet(const ipLogIntT *logInt);
uint32_t ipAddrMaskIsValid(uint32_t address, uint32_t mask);
uint32_t ipIntDhcpCount(interfaceIdT ifId);
// Prefix length of a contiguous mask.
uint32_t ipMaskToPrefixLen(uint32_t mask);
// The natural mask of an address's class (0 for address 0).
uint32_t ipAddressNaturalMask(uint32_t address);
// The MIB interface index of a lower interface; 0 and *ifIndex set, or 1.
uint32_t ipIfIdToIfIndex(interfaceIdT ifId, uint32_t *ifIndex);
// The logical interface's name as the commands print it: "vlan1", "vlan1-2",
// "eth0", "local" (logical interface 0 of the local pseudo interface), "local3".
void ipLogIntNameGet(const ipLogIntT *logInt, char *buffer, uint32_t size);

// A logical interface's unique number, 1 upwards: 16 numbers per IP
// interface so that no two (index, number) pairs share one.
constexpr uint32_t ipLogIntUniqueNumber(uint32_t index, uint32_t number)
{
    return (index - 1) * IP_LOG_INT_MAX + number + 1;
}

// The configuration of one logical interface and its IP interface as the
// commands hand it over.
struct ipIntConfigT {
    interfaceIdT ifId;
    uint32_t linkParameter;
    uint32_t number;
    uint32_t address;
    uint32_t mask;
    uint32_t ripMetric;
    uint32_t ospfMetric;
    uint32_t ospfMetricSet;
    uint32_t filter;            // low 16 bits, IP_FILTER_NONE none
    uint8_t vjc;
    uint8_t broadcastOnes;
    uint8_t proxyArp;
    uint8_t gratuitousArp;
    uint8_t inverseArp;
    uint8_t setting1;
    uint8_t setting2;
    uint8_t setting3;
    uint32_t policyFilter;
    uint32_t priorityFilter;
    uint32_t mibIfIndex;        // filled by ipLogIntAdd
    uint32_t ipIntIndex;        // filled by ipLogIntAdd
    uint32_t directedBroadcast;
    uint32_t multicastMode;
    uint32_t fragment;
};
// A record with the defaults of a new logical interface on ifId.
ipIntConfigT ipIntConfigDefault(interfaceIdT ifId, uint32_t number);

// Results of ipLogIntAdd.
inline constexpr uint32_t IP_ADD_STARTED = 0;
inline constexpr uint32_t IP_ADD_NO_INTERFACE = 2;
inline constexpr uint32_t IP_ADD_NOT_ENABLED = 3;
inline constexpr uint32_t IP_ADD_START_FAILED = 4;
inline constexpr uint32_t IP_ADD_NO_ROOM = 6;

// Life of the records.
void ipgipInit();
void ipLocalIntCreate();
void ipIntReset();
uint32_t ipLogIntAdd(ipIntConfigT *config, uint32_t origin, ipLogIntT **out);
void ipLogIntConfigGet(const ipIntT *ipInt, ipIntConfigT *config, const ipLogIntT *logInt);
uint32_t ipLogIntModify(ipLogIntT *logInt, const ipIntConfigT *config);
uint32_t ipLogIntDelete(ipLogIntT *logInt);
void ipLogIntFree(ipLogIntT *logInt);
void ipIntDeleteDynamic(uint32_t mibIfIndex);
uint32_t ipFilterUseUpdate();

// Writes the configured logical interfaces and the local interfaces as commands.
void ipIntConfigWrite(utlPrintHandleT out);

// Starting and stopping.
inline constexpr uint32_t IP_STOP_MODE_STOP = 0;
inline constexpr uint32_t IP_STOP_MODE_DELETE = 2;
uint32_t ipIntAttach(ipIntT *ipInt);
void ipIntDetach(ipIntT *ipInt);
// While RSVP runs (on 1) the VLAN of every IP interface, attached now or
// later, passes each IPv4 multicast frame up, so that a Path to a
// session's group reaches RSVP whichever VLAN it comes in by; 0 ends it.
void ipIntRsvpMulticastSet(uint32_t on);
// Detaches and attaches again IPv4 and ARP of every attached Ethernet and
// VLAN IP interface, so that the attachments follow whether VRRP is
// enabled; returns how many were attached again. A detach drops the
// secondary addresses of the attachments.
uint32_t ipIntProtocolsReattach();
uint32_t ipLogIntStart(ipLogIntT *logInt, uint32_t force);
uint32_t ipLogIntStop(ipLogIntT *logInt, uint32_t mode, uint32_t force);
void ipLogIntStartAll();
void ipLogIntStopAll();
uint32_t ipLogIntEnable(ipLogIntT *logInt);
uint32_t ipLogIntDisable(ipLogIntT *logInt);

// The receive entries the attach registers with the lower layers; the
// receive path and ARP install theirs (until then frames are freed).
struct switchPktT;
// On a VLAN the arrival port comes with each packet (or chain of packets).
struct ipgRxEntriesT {
    void (*ethIp)(switchPktT *packet);
    void (*ethArp)(switchPktT *packet);
    void (*vlanIp)(switchPktT *chain, uint32_t port);
    void (*vlanArp)(switchPktT *chain, uint32_t port);
};
void ipgRxEntriesSet(const ipgRxEntriesT *entries);
// The source MAC of frames routed out of an Ethernet unit (per-port table).
const uint8_t *ipIntPortMacGet(uint32_t unit);

// State events and the module's stop and restart.
inline constexpr uint32_t IP_INT_EVENT_UP = 0;
inline constexpr uint32_t IP_INT_EVENT_DOWN = 1;
inline constexpr uint32_t IP_INT_EVENT_DOWN_REASON = 2;
inline constexpr uint32_t IP_INT_EVENT_DOWN_REMOVE = 3;
void ipIntStateChange(ipIntT *ipInt, uint32_t event, uint32_t reason);
void ipIntEthLinkChange(uint32_t index, uint32_t linkUp);
void ipIntVlanLinkChange(uint32_t index, uint32_t linkUp);
void ipModuleStop();
void ipModuleRestart();
// Stores the forwarding setting (1 on, 0 off); a running module restarts
// its interfaces so that the routes and hardware follow it.
void ipForwardingChange(uint32_t on);
// The DHCP client's hand-over of a lease to its logical interface (ifId,
// number), which must be a DHCP interface: Set gives it the learnt address
// and mask, replaces the default route by one through the gateway (none
// for 0) and logs "Remote request to set %s IP to %I accepted"; Reset
// takes the learnt address off, deletes the default route through the
// gateway and logs "Local request to reset %s IP accepted", whether or not
// IP is enabled. 1 when done; 0 (and a log line) when the logical interface
// is missing or not a DHCP one, for Set when IP is disabled or the address
// is another interface's, for Reset when no learnt address is on it.
uint32_t ipIntDhcpAddressSet(interfaceIdT ifId, uint32_t number, uint32_t address, uint32_t mask, uint32_t gateway);
uint32_t ipIntDhcpAddressReset(interfaceIdT ifId, uint32_t number, uint32_t gateway);
uint32_t ipRemoteAddressCheck(interfaceIdT ifId, uint32_t number, uint32_t address);
uint32_t ipRemoteAddressSet(interfaceIdT ifId, uint32_t number, uint32_t address, uint32_t mask, uint32_t gateway);
uint32_t ipLocalAddressReset(interfaceIdT ifId, uint32_t number, uint32_t gateway);
