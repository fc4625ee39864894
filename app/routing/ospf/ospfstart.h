// Bringing OSPF up and down as a whole, and tying configured areas, ranges,
// interfaces, hosts and NBMA neighbours to their areas while it runs; the
// singly linked list helpers of the OSPF records.
#pragma once

#include <cstdint>

struct ospfAreaT;
struct ospfRangeT;
struct ospfHostT;
struct ospfIfT;
struct ospfNbrT;

// ---------------------------------------------------------------- start and stop

// Brings the protocol up: router ID chosen when none is set, every area
// started (the backbone last), summary addresses started, route import and
// the OSPF tick started. 1 when OSPF is enabled, else 0.
uint32_t ospfStart();
// Brings the protocol down: areas and summary addresses stopped, the event
// list emptied but for a pending debug timeout, timers stopped, pending
// floods cancelled, AS-external LSAs removed. 1 when stopped, 0 when areas
// stayed active.
uint32_t ospfStop();

// Starts the area's ranges and then its interfaces and hosts under them, sets
// its NSSA translator state and counts it active. 1 on success.
uint32_t ospfAreaStart(ospfAreaT *area, bool enabled);
// Stops the area's ranges, interfaces and hosts and counts it inactive. 1 on success.
uint32_t ospfAreaStop(ospfAreaT *area);
// Attaches a valid, non-overlapping range to its area's range list and
// attaches the hosts it covers and, when `enabled` (OSPF is enabled), the
// interfaces. 1 when started (or attached already), 0 when refused.
uint32_t ospfRangeStart(ospfRangeT *range, uint32_t areaId, uint32_t enabled);
// Deactivates what the range activated, flushes its summaries, detaches it
// from its area and re-originates the area's router-LSA. 1 on success.
uint32_t ospfRangeStop(ospfRangeT *range);
// Attaches the configured host (every configured host when nullptr) to the
// area whose started range covers it. 1 on success, 0 when a given host
// found no covering range.
uint32_t ospfHostActivate(ospfHostT *host, uint32_t enabled);
// Detaches the host from its area. 1 on success, 0 when it was not attached.
uint32_t ospfHostShutdown(ospfHostT *host);
// Attaches a configured interface to the area whose active range covers its
// address and brings it up. 1 when attached, 0 when no range covers it.
uint32_t ospfIfActivate(ospfIfT *intf);
// Takes an attached interface down and out of its area, with its NBMA
// neighbours. 1 when it was attached.
uint32_t ospfIfDeactivate(ospfIfT *intf);
// Attaches a configured neighbour to the numbered NBMA interface whose
// network covers its address and starts it. 1 when attached.
uint32_t ospfNbmaNbrActivate(ospfNbrT *nbr);
// Moves the counters of the started range covering `address` (an interface's
// or host's) up or down; when the range goes 0 -> 1 or 1 -> 0 and `notify`
// is set the area's activity follows. 1 when a covering range was counted.
uint32_t ospfRangeCount(uint32_t address, uint32_t up, uint32_t notify);

// ---------------------------------------------------------------- record lists

// The links an OSPF list record begins with: its pool's in-use links, then
// the next pointers of the router's list and of the area's list of its kind.
struct ospfLinksT {
    void *poolNext;
    void *poolPrevious;
    void *next;      // the router's list
    void *areaNext;  // the area's list
};
enum ospfListLinkT : uint32_t { OSPF_LINK_ROUTER = 0, OSPF_LINK_AREA = 1 };

// Inserts `record` after `after`, at the head when `after` is nullptr. A null
// head or record is an assertion.
void ospfListInsertAfter(void **head, void *after, void *record, ospfListLinkT link = OSPF_LINK_ROUTER);
// Unlinks `record`; nothing when it is not on the list. 1 when removed.
uint32_t ospfListRemove(void **head, void *record, ospfListLinkT link = OSPF_LINK_ROUTER);
