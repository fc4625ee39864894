// The damping engine in the test process: the RIB's fixture with the
// engine emptied and running on a virtual tick under the default set, the
// RIB's routine told of every change of a route's suppression.
#pragma once

#include <cstdint>

#include "bgp_rib_unit.h"
#include "bgpdampeng.h"

class bgpDampUnitTest : public bgpRibUnitTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The set every route falls under.
    static bgpDampParamSetT *Set();
    // n ticks of the ring, each followed by the BGP service's passes.
    static void Tick(uint32_t n);
    // The damping passes of the BGP service until no work is left.
    static void Service();
    static bgpDampDataT *History(const bgpRibRouteT *route)
    {
        return static_cast<bgpDampDataT *>(route->dampingDataPt);
    }
    // Peer n's route on the node, or null.
    bgpRibRouteT *Route(const bgpRibNodeT *node, uint32_t peer) const;
    // Peer n's route of the prefix, added and selected.
    bgpRibRouteT *Live(uint32_t address, uint32_t peer, uint8_t length = 24);
};
