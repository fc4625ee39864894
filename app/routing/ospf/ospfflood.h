// OSPF origination of the router's own LSAs (router-, network- and
// summary-LSAs), their refresh and MinLSInterval spacing, and reliable
// flooding: what goes on the neighbours' retransmission, database summary
// and acknowledgement lists, and the flooding decision per interface.
// Everything here runs on the OSPF task.
#pragma once

#include <cstdint>

struct ospfAreaT;
struct ospfIfT;
struct ospfNbrT;
struct ospfLsaT;
struct ipRouteT;

// ---------------------------------------------------------------------------
// Origination

// Delays of the origination events, in OSPF ticks.
inline constexpr int32_t OSPF_REFRESH_DELAY_TICKS = 18000;        // LSRefreshTime x 10
inline constexpr int32_t OSPF_REFRESH_NOW_TICKS = 1;              // origination that did not flood
inline constexpr int32_t OSPF_ROUTER_LSA_WRAP_DELAY_TICKS = 20;   // event 1010

// Log subtype of the refresh message "Refresh %s LSA %I: router ID: %I".
inline constexpr uint32_t OSPF_LOG_REFRESH_LSA = 20;

// Readies the records of the default-summary sources (called by ospfInit).
void ospfFloodInit();

// Callback of events 1005 (refresh) and 1006 (deferred origination): the LSA
// is originated again by its type (router, network, summary; types 5 and 7
// flushed when the route filters now refuse them).
void ospfLsaRefreshEvent(uintptr_t lsa, uintptr_t code);
// Originates the area's router-LSA; cause is the event code or reason that
// asked for it. Returns 1 when an instance was installed,
// 0 when deferred, dropped or nothing changed.
uint32_t ospfMakeRouterLsa(ospfAreaT *area, uint32_t cause);
// Originates the network-LSA of an interface where this router is DR with a
// Full neighbour, or flushes this router's network-LSA of the interface when
// it no longer is. Returns 1 when an instance was installed or flushed.
uint32_t ospfMakeNetworkLsa(ospfIfT *intf, uint32_t cause);
// Starts event 1010 (the area's router-LSA 2 seconds from now), replacing a
// pending one.
void ospfRouterLsaSchedule(ospfAreaT *area);
// Callback of event 1006 with an area as argument and of event 1010: the
// area's router-LSA again.
void ospfRouterLsaEvent(uintptr_t area, uintptr_t code);

// Decides whether a summary of the route belongs in the area and originates
// it; forced skips the equal-cost and no-summary tests. Returns 1 when the
// route needs nothing more in that area, else 0.
uint32_t ospfMakeSummaryLSA(ospfAreaT *area, ipRouteT *route, uint32_t cause, uint32_t forced);
// Builds, installs and, when flood is 1, floods one summary-LSA (type 3 or 4)
// for the Link State ID and mask with the metric of the route; present is the
// instance it replaces or nullptr. Returns the new LSA or nullptr.
ospfLsaT *ospfLsaSummaryBuild(ospfAreaT *area, ospfLsaT *present, uint8_t type, uint32_t lsId, uint32_t mask,
                              ipRouteT *route, uint32_t cause, uint32_t flood);
// Adds a source route to a self-originated summary; 1 when the LSA must be
// originated again (the shown source changed).
uint32_t ospfLsaSrcRouteAdd(ospfLsaT *lsa, ipRouteT *route);
// Removes a source route; 1 when the shown source changed.
uint32_t ospfLsaSrcRouteListDel(ospfAreaT *area, ospfLsaT *lsa, ipRouteT *route);
// 1 when the LSA already shows this source (same metric and an inter-area
// route for types 3 and 4; metric type, metric and forwarding address for 5, 7).
uint32_t ospfLsaDescribesSource(const ospfLsaT *lsa, const ipRouteT *route);
// Removes the route from the sources of its summary in the area, originating
// the summary from the next source or flushing it when none is left.
void ospfSummaryRouteWithdraw(ospfAreaT *area, ipRouteT *route);

// The default summary of a stub area or NSSA: made, changed (stub metric) or
// withdrawn as the area and the area-border state require.
void ospfDefaultSummaryUpdate(ospfAreaT *area);
// Withdraws the area's default summary and frees its source.
void ospfDefaultSummaryWithdraw(ospfAreaT *area);

// ---------------------------------------------------------------------------
// Flooding

// Floods the LSA (received from `from`, nullptr when self-originated, on
// `rxIf`) over the interfaces of its scope: retransmission entries for the
// neighbours that need it and a pending transmission per interface. Sets
// *floodedBack when it went back out of the receiving interface. Returns 1
// when the LSA was queued on at least one interface.
uint32_t ospfFloodLsa(ospfAreaT *area, ospfNbrT *from, ospfLsaT *lsa, uint32_t *floodedBack, ospfIfT *rxIf);
// Takes the LSA off the retransmission list of every neighbour of its scope;
// an emptied list has its event 1003 cancelled.
void ospfNrlRemoveLsa(ospfAreaT *area, ospfLsaT *lsa);
// An acknowledgement (or a newer instance) from the neighbour: removes the
// matching retransmission entry unless the received instance is older.
// Returns 1 when an entry was removed.
uint32_t ospfNrlAckReceived(ospfNbrT *nbr, const uint8_t *header);
// 1 when any neighbour's retransmission list holds this instance (same type,
// Link State ID, Advertising Router and sequence number).
uint32_t ospfNrlHoldsLsa(const ospfLsaT *lsa);
// Fills the database summary list of a neighbour entering Exchange; MaxAge
// LSAs go to its retransmission list instead. Returns the entries listed.
uint32_t ospfDatabaseSummaryBuild(ospfNbrT *nbr);
// The demand-circuit indication check run after each aging pass: originates
// or flushes this router's indication-LSAs in the areas that need them.
void ospfIndicationLsaCheck();
// Acknowledgement modes of ospfDelayedAckAdd.
inline constexpr uint32_t OSPF_ACK_DELAYED = 1;
inline constexpr uint32_t OSPF_ACK_DIRECT = 2;
// Queues an acknowledgement of the header: OSPF_ACK_DIRECT sends it at once,
// otherwise event 1002 is started unless it runs. Returns 1, 0 without memory.
uint32_t ospfDelayedAckAdd(ospfNbrT *nbr, const uint8_t *header, uint32_t mode);
