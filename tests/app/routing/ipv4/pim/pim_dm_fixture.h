// PIM dense mode's records on the PIM fixture: dense interfaces on VLANs,
// neighbours from Hellos that never expire, unicast routes toward sources,
// the (S,G)s the dense-mode code makes, and PIM's develop trace captured.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "ipgip.h"
#include "ipgroute.h"
#include "pim4dm.h"
#include "pim_fixture.h"
#include "utlprint.h"

class pimDmTest : public pimTest {
protected:
    static constexpr utlPrintHandleT TRACE = 0x1F21;

    void SetUp() override
    {
        pimTest::SetUp();
        Run("enable ip igmp");
        utlPrintCaptureSet(true);
        pim4Global_g.debugHandle = TRACE;
        pim4Global_g.debugFlags = PIM4_DEBUG_DEVELOP;
    }
    void TearDown() override
    {
        pim4Global_g.debugHandle = 0;
        pim4Global_g.debugFlags = 0;
        utlPrintCaptureSet(false);
        pimTest::TearDown();
    }
    // A dense PIM interface on vlan<vid> (198.18.<vid>.1/24).
    pim4InterfaceT *Dense(uint32_t vid) { return PimVlan(vid, PIM4_MODE_DENSE); }
    pim4NbrT *Nbr(const pim4InterfaceT *pimInt, uint32_t address, absPortNumT port = 1)
    {
        pimHelloT hello;
        hello.holdtime = PIM4_HELLO_HOLDTIME_FOREVER;
        pim4NbrT *nbr = Neighbour(pimInt, address, hello, port);
        EXPECT_NE(nbr, nullptr);
        return nbr;
    }
    // The /24 subnet's route through a gateway on the interface.
    ipRouteT *RouteVia(uint32_t subnet, const pim4InterfaceT *pimInt, uint32_t gateway)
    {
        return Route(subnet, 0xFFFFFF00, gateway, ipLogIntGet(pimInt->ifIndex, 0), IP_PROTO_STATIC);
    }
    // The develop trace since the last take.
    static std::string Traced() { return utlPrintCaptureTake(TRACE); }
    static bool Has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }
};
