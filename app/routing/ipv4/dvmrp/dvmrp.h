// DVMRP as its neighbours reach it: the module id and enabled word, the
// interface records the DVMRP commands keep, the module's calls from the IP
// core, the VLAN module and the forwarding path, and the module's GUI page.
#pragma once

#include <cstdint>

#include "swi.h"
#include "utlprint.h"

inline constexpr uint32_t DVMRP_MODULE_ID = 98;
// The most DVMRP interfaces there may be.
inline constexpr uint32_t DVMRP_INTERFACE_MAX = 256;
// A new interface's metric and TTL threshold.
inline constexpr uint8_t DVMRP_METRIC_DEFAULT = 1;
inline constexpr uint32_t DVMRP_THRESHOLD_DEFAULT = 255;

// 1 between ENABLE DVMRP and DISABLE or PURGE DVMRP.
extern uint32_t dvmrpEnabled_g;
// The number of records on DVMRP's interface list.
extern uint32_t dvmrpInterfaceCount_g;

struct dvmrpNeighbourT;

// The messages a DVMRP interface counts: received, received bad and sent
// for each (the last kind is the total).
enum : uint32_t {
    DVMRP_KIND_PROBE = 0,
    DVMRP_KIND_REPORT = 1,
    DVMRP_KIND_PRUNE = 2,
    DVMRP_KIND_GRAFT = 3,
    DVMRP_KIND_GRAFT_ACK = 4,
    DVMRP_KIND_TOTAL = 5,
    DVMRP_KINDS = 6,
};
struct dvmrpCountersT {
    uint32_t received[DVMRP_KINDS];
    uint32_t receivedBad[DVMRP_KINDS];
    uint32_t sent[DVMRP_KINDS];
};

// Debug options of an interface.
inline constexpr uint32_t DVMRP_DEBUG_PROBE = 0x01;
inline constexpr uint32_t DVMRP_DEBUG_REPORT = 0x02;
inline constexpr uint32_t DVMRP_DEBUG_PRUNE = 0x04;
inline constexpr uint32_t DVMRP_DEBUG_GRAFT = 0x08;
inline constexpr uint32_t DVMRP_DEBUG_ALL = 0x0F;

// A DVMRP interface: a logical interface of the IP module, keyed by its IP
// interface index, its logical-interface number and a DLCI (0 on all but
// Frame Relay interfaces).
struct dvmrpInterfaceT {
    dvmrpInterfaceT *next;  // DVMRP's interface list, in order of creation
    uint32_t ifIndex;
    uint32_t logIntNumber;
    uint32_t dlci;
    uint8_t metric;
    uint32_t threshold;
    uint32_t debugOptions;  // DVMRP_DEBUG_...
    uint32_t generationId;
    dvmrpCountersT counters;
    uint32_t neighbourCount;
    dvmrpNeighbourT *neighbours;  // in order of creation
};

// Module start: an empty interface list, the free lists, the timers
// made and stopped.
void dvmrpInit();
void dvmrpEnable();
void dvmrpDisable();
void dvmrpPurge();
// The IP core's calls: an IP interface removed, or changed (the DVMRP
// interface is deleted and added again).
void dvmrpIpInterfaceRemoved(uint32_t ifIndex, uint32_t logIntNumber, uint32_t dlci);
void dvmrpInterfaceRenew(uint32_t ifIndex, uint32_t logIntNumber, uint32_t dlci);
// The first record of the interface list (nullptr when empty); the next
// comes through its `next`.
dvmrpInterfaceT *dvmrpInterfaceFirst();
// The first interface with that IP interface index and logical-interface
// number and, on a Frame Relay interface, that DLCI; nullptr when none.
dvmrpInterfaceT *dvmrpInterfaceFind(uint32_t ifIndex, uint32_t logIntNumber, uint32_t dlci);
// DVMRP's interface add (metric 1, threshold 255, a new generation id, at
// the end of the list): nullptr for a taken key, DVMRP_INTERFACE_MAX
// interfaces or no free record; while enabled the new interface joins the
// routes and forwarding entries.
dvmrpInterfaceT *dvmrpInterfaceAdd(uint32_t ifIndex, uint32_t logIntNumber, uint32_t dlci);

// The module's configuration writer (module table slot 2, and SHOW DVMRP
// CONFIG): "enable dvmrp" while enabled, one "add dvmrp" line per interface.
void dvmrpConfigWrite(utlPrintHandleT out);

// The module's GUI slot: 1 for pages 1 (settings) and 2 (interfaces) after
// building their objects, 0 for any other page.
uint32_t dvmrpGuiPage(uint8_t page);

// A port left a VLAN: the neighbours learnt through it on that VLAN's
// DVMRP interfaces are deleted.
void dvmrpNeighbourPortDown(uint32_t vid, absPortNumT port);

// The forwarding path: multicast data of a (source, group) without a
// multicast route, arriving on a DVMRP interface; DVMRP consumes the
// packet (forwards or frees it).
struct switchPktT;
void dvmrpRxNewStream(uint32_t ifIndex, uint32_t logIntNumber, uint32_t port, uint32_t source, uint32_t mask,
                      uint32_t group, switchPktT *packet);
// Data of a route whose DVMRP data hook (a forwarding entry) is set: while
// another protocol wants the stream's data from DVMRP, the datagram is
// handed to it. The packet stays the caller's.
void dvmrpRxSGDataSeen(void *entry, switchPktT *packet);
