// DVMRP as its neighbours reach it: the enabled word (0: no command enables
// DVMRP yet), the interface store the DVMRP commands fill, the hook that
// hears of a port leaving a VLAN, which records the calls, and the
// module's GUI page.
#pragma once

#include <cstdint>

#include "swi.h"

inline constexpr uint32_t DVMRP_MODULE_ID = 98;
// The most DVMRP interfaces there may be.
inline constexpr uint32_t DVMRP_INTERFACE_MAX = 256;
// A new interface's metric and TTL threshold.
inline constexpr uint8_t DVMRP_METRIC_DEFAULT = 1;
inline constexpr uint32_t DVMRP_THRESHOLD_DEFAULT = 255;

extern uint32_t dvmrpEnabled_g;
// The number of records on DVMRP's interface list.
extern uint32_t dvmrpInterfaceCount_g;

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
};

// Module start: an empty interface list.
void dvmrpInit();
// The first record of the interface list (nullptr when empty); the next
// comes through its `next`.
dvmrpInterfaceT *dvmrpInterfaceFirst();
// The first interface with that IP interface index and logical-interface
// number and, on a Frame Relay interface, that DLCI; nullptr when none.
dvmrpInterfaceT *dvmrpInterfaceFind(uint32_t ifIndex, uint32_t logIntNumber, uint32_t dlci);
// A new interface with the key, metric 1 and threshold 255 at the end of
// the list; nullptr when DVMRP_INTERFACE_MAX exist, the key is taken or no
// record is free.
dvmrpInterfaceT *dvmrpInterfaceCreate(uint32_t ifIndex, uint32_t logIntNumber, uint32_t dlci);

// The module's GUI slot: 1 for pages 1 (settings) and 2 (interfaces) after
// building their objects, 0 for any other page.
uint32_t dvmrpGuiPage(uint8_t page);

struct dvmrpVlanCallsT {
    uint32_t portLeaves;
    uint32_t lastVid;
    absPortNumT lastPort;
};
extern dvmrpVlanCallsT dvmrpVlanCalls_g;

// A port left a VLAN; called while DVMRP is enabled.
void dvmrpVlanPortLeave(uint32_t vid, absPortNumT port);
