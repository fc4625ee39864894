// SHOW PIM ROUTE's dense-mode part and SHOW PIM STATEREFRESH over real
// dense records: an (S,G) through a neighbour, one of a directly connected
// source, and one of a source behind another protocol.
#include <gtest/gtest.h>

#include "pim4cmd.h"
#include "pim_dm_fixture.h"

namespace {

constexpr uint32_t GROUP = 0xEF020202;  // 239.2.2.2
constexpr utlPrintHandleT OUT = 0x1F22;

class pimDmShowTest : public pimDmTest {
protected:
    static std::string Shown() { return utlPrintCaptureTake(OUT); }
};

TEST_F(pimDmShowTest, TreeAndStateRefreshOfTheThreeKindsOfSource)
{
    pim4InterfaceT *up = Dense(10);
    pim4InterfaceT *hosts = Dense(20);
    pim4InterfaceT *sparse = PimVlan(30);
    const pim4NbrT *nbr = Nbr(up, Peer(up, 2));
    ASSERT_NE(RouteVia(ipgAddr(198, 19, 1, 0), up, nbr->address), nullptr);
    ASSERT_NE(RouteVia(ipgAddr(198, 19, 3, 0), sparse, Peer(sparse, 9)), nullptr);
    pim4ShowStateRefresh(OUT);
    EXPECT_TRUE(Has(Shown(), "PIM4 Dense Mode State Refresh\r\n"));

    pim4dmSGT *remote = pim4dmSGFindOrCreate(ipgAddr(198, 19, 1, 7), GROUP);
    pim4dmSGT *direct = pim4dmSGFindOrCreate(Peer(hosts, 50), GROUP);
    pim4dmSGT *other = pim4dmSGFindOrCreate(ipgAddr(198, 19, 3, 1), GROUP);
    ASSERT_NE(remote, nullptr);
    ASSERT_NE(direct, nullptr);
    ASSERT_NE(other, nullptr);
    remote->keepalive = 200;
    direct->sourceActiveTimer = 150;
    direct->stateRefreshTimer = 40;
    direct->originatorState = PIM4DM_ST_ORIGINATOR;
    Shown();

    pim4ShowTib(OUT);
    const std::string tib = Shown();
    EXPECT_TRUE(Has(tib, "\r\n  Source ......................... 198.19.1.7\r\n"
                         "  Group .......................... 239.2.2.2\r\n"
                         "    RPF Neighbour to Src ......... 198.18.10.2\r\n"
                         "    RPF Interface to Src ......... vlan10\r\n"
                         "    Keep Alive time .............. 200\r\n"
                         "    Expiry time .................. 230\r\n"))
        << tib;
    EXPECT_TRUE(Has(tib, "  Source ......................... 198.18.20.50\r\n"
                         "  Group .......................... 239.2.2.2\r\n"
                         "    RPF Neighbour to Src ......... Directly connected\r\n"
                         "    RPF Interface to Src ......... vlan20\r\n"
                         "    Source Alive time ............ 150\r\n"))
        << tib;
    EXPECT_TRUE(Has(tib, "    RPF Neighbour to Src ......... Via another multicasting protocol\r\n"
                         "    RPF Interface to Src ......... Unknown\r\n"))
        << tib;
    EXPECT_TRUE(Has(tib, "    Immediate output interfaces .. "));

    pim4ShowStateRefresh(OUT);
    const std::string refresh = Shown();
    EXPECT_TRUE(Has(refresh, "  Source .............................. 198.18.20.50\r\n"
                             "  Group ............................... 239.2.2.2\r\n"
                             "    Originator state .................. Originator\r\n"
                             "      Direct Connect to source on ..... vlan20\r\n"
                             "      Source alive timer .............. 150\r\n"
                             "      State refresh timer ............. 40\r\n\r\n"))
        << refresh;
    EXPECT_TRUE(Has(refresh, "  Source .............................. 198.19.1.7\r\n"
                             "  Group ............................... 239.2.2.2\r\n"
                             "    Originator state .................. Not Originator\r\n\r\n"))
        << refresh;
}

}  // namespace
