// The RIB counter display: the tree's and lists' sizes, BGP's work word and
// the pool's free count, then the RIB's error counters under their headings.
#include "bgprib.h"
#include "bgpribadv.h"
#include "bgpribnh.h"
#include "mono.h"
#include "utllayout.h"
#include "utllist.h"
#include "utlprint.h"

namespace {

uint32_t countOf_f(utlListT list) { return list != nullptr ? utlListCountGet(list) : 0; }

constexpr uint32_t RULE_WIDTH_f = 50;
constexpr uint32_t WORD_DIGITS_f = 8;

// A heading line (counter null) or a counter with its label.
struct rowT {
    const char *text;
    uint32_t bgpRibErrorsT::*counter;
};
using E = bgpRibErrorsT;

constexpr rowT ROWS_f[] = {
    {"\r\nAdd to IPG:", nullptr},
    {"Peer lookup failed", &E::peerLookupFailed},
    {"Next hop find failed", &E::nextHopFindFailed},
    {"Next hop no route", &E::nextHopNoRoute},
    {"IP Log Index NULL", &E::ipLogIndexNull},
    {"Add failed", &E::addFailed},
    {"\r\nDelete all from peer:", nullptr},
    {"Walk pointer NULL", &E::walkPointerNull},
    {"\r\n\r\nInterface list:", nullptr},
    {"Delete search failed", &E::interfaceDeleteSearchFailed},
    {"\r\n\r\nNext hop list:", nullptr},
    {"Delete search failed", &E::nextHopDeleteSearchFailed},
    {"\r\n\r\nNode Copy:", nullptr},
    {"Sending route NULL", &E::sendingRouteNull},
    {"IP route NULL", &E::ipRouteNull},
    {"\r\n\r\nWithdrawn Route:", nullptr},
    {"Unlink Error", &E::unlinkError},
};

}  // namespace

void bgpRibShowCounters(uint32_t handle)
{
    utlPrint(handle, "Total Nodes: %u\r\n", bgpRib_g.totalNodes);
    utlPrint(handle, "Split Nodes: %u\r\n", bgpRib_g.splitNodes);
    utlPrint(handle, "Paths:       %u\r\n", bgpRib_g.paths);
    utlPrint(handle, "Withdrawn Paths: %u\r\n", bgpRib_g.withdrawnPaths);
    utlPrint(handle, "Aggregate Paths: %u\r\n", bgpRib_g.aggregatePaths);
    utlPrint(handle, "nexthop List size: %u\r\n", countOf_f(bgpRibNextHopListGet()));
    utlPrint(handle, "interface route List size: %u\r\n", countOf_f(bgpRibInterfaceListGet()));
    utlPrint(handle, "routemap cache List size: %u\r\n", bgpRibRouteMapCacheCount());
    utlPrint(handle, "BGP Idle Flag: %x\r\n", static_cast<uint32_t>(bgpWork_g), WORD_DIGITS_f);
    utlPrint(handle, "Free buffers: %u\r\n", monoAppBufferFreeCountGet());
    utlPrint(handle, "\r\nRIB Counters:\r\n%r\r\n", '-', RULE_WIDTH_f);
    for (const rowT &row : ROWS_f) {
        if (row.counter == nullptr)
            utlPrint(handle, "%s", row.text);
        else
            printCounterVar(handle, 1, 1, nullptr, row.text, "%u", bgpRibErrors_g.*row.counter);
    }
    utlPrint(handle, "\r\n");
}
