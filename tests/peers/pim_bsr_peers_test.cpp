// The PIM bootstrap router between two booted board-255 units: U1 (VLAN
// 10 198.18.10.1 on port 1 with host hs, VLAN 12 198.18.12.1 on port 2)
// cabled to U2 (VLAN 20 198.18.20.1 on port 1 with the receiver hr1, IGMP
// on; VLAN 12 198.18.12.2 on port 2), no static RP, bootstrap and C-RP-Adv
// every 10 s. U1 alone as candidate BSR (VLAN 12's address) and candidate
// RP (VLAN 10's) for 224.0.0.0/4: it is elected, and U2 learns the RP from
// its Bootstrap and joins hr1's group toward it. Then U2 becomes candidate
// BSR too, at the same preference: the higher address (U2) wins, and U1
// sends its C-RP-Adv to U2 by unicast. tshark decodes both on the cable.
// One boot for the file, as root with tshark; skipped otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "pim_peers.h"

namespace {

using namespace std::chrono_literals;

constexpr size_t U1 = 0;
constexpr size_t U2 = 1;
constexpr char GROUP[] = "239.5.5.5";
constexpr char RP_SET_GROUP[] = "  Group address/Mask .................. 224.0.0.0 / 240.0.0.0\r\n";
constexpr char RP_SET_RP[] = "    RP Candidate address .............. 198.18.10.1\r\n";

class PimBsrPeersTest : public PimUnitsTest<PimBsrPeersTest> {
public:
    static pimTopologyT Topology() { return PimTwoUnits("pb", 1, 1, {}, {}); }

protected:
    // Unit k's RP set lists U1's C-RP for 224.0.0.0/4 within the limit.
    static ::testing::AssertionResult RpSetListsU1(size_t k, std::chrono::milliseconds limit)
    {
        std::string shown;
        return Until(
            k, "show pim rpset",
            [](const std::string &text) {
                const size_t at = text.find(RP_SET_GROUP);
                return at != std::string::npos && text.find(RP_SET_RP, at) != std::string::npos;
            },
            limit, &shown);
    }
    // A Bootstrap from `bsr` to all PIM routers naming U1's C-RP for
    // 224.0.0.0/4.
    static bool Bootstrap(const pimPacketT &p, const std::string &bsr)
    {
        return p.at("pim.type") == "4" && p.at("ip.dst") == "224.0.0.13" && p.at("pim.bsr") == bsr &&
               PimListHas(p.at("pim.group"), "224.0.0.0") && PimListHas(p.at("pim.mask_len"), "4") &&
               PimListHas(p.at("pim.rp"), PIM_U1_SOURCE_SIDE);
    }
};

TEST_F(PimBsrPeersTest, TheOnlyCandidateIsElectedAndTheOtherUnitLearnsItsRpFromTheBootstrap)
{
    ASSERT_TRUE(Neighbour(U2, PIM_U1_LINK, 30s));
    auto capture = CableCapture(0, "bootstrap");
    ASSERT_TRUE(Takes(U1, "add pim bsrcandidate interface=vlan12"));
    ASSERT_TRUE(Takes(U1, "add pim rpcandidate group=224.0.0.0 mask=240.0.0.0 interface=vlan10"));
    std::string shown;
    // A candidate that knows no BSR is pending for 12 s.
    EXPECT_TRUE(Shows(U1, "show pim bsrcandidate", "  BSR State ........................... Elected BSR\r\n", 25s,
                      &shown));
    EXPECT_TRUE(RpSetListsU1(U2, 25s));
    EXPECT_TRUE(Shows(U2, "show pim bsrcandidate", "  BSR State ........................... Accepts Preferred BSM\r\n",
                      5s, &shown));
    EXPECT_TRUE(FrontHostsHas(shown, "    Elected BSR IP address ............ " + std::string(PIM_U1_LINK))) << shown;

    igmpListenerT hr1;
    ASSERT_TRUE(IgmpListen(hr1, Host(U2, 0), GROUP, PimReceiverAddress(0)));
    const std::string group =
        RouteGroupUntil(U2, GROUP, "    RP Address ................... " + std::string(PIM_U1_SOURCE_SIDE), 15s);
    EXPECT_TRUE(FrontHostsHas(group, "    RPF Neighbour to RP .......... " + std::string(PIM_U1_LINK)))
        << Command(U2, "show pim route");
    IgmpListenEnd(hr1);

    CableCaptureEnd(capture);
    const std::vector<pimPacketT> packets = CablePackets(0, "bootstrap");
    bool bootstrap = false;
    for (const pimPacketT &p : packets)
        bootstrap = bootstrap || (p.at("ip.src") == PIM_U1_LINK && Bootstrap(p, PIM_U1_LINK));
    EXPECT_TRUE(bootstrap) << PimPacketsText(packets);
}

TEST_F(PimBsrPeersTest, OfTwoCandidatesOfEqualPreferenceTheHigherAddressWins)
{
    ASSERT_TRUE(RpSetListsU1(U2, 30s));
    auto capture = CableCapture(0, "election");
    ASSERT_TRUE(Takes(U2, "add pim bsrcandidate interface=vlan12"));
    std::string shown;
    EXPECT_TRUE(Shows(U2, "show pim bsrcandidate", "  BSR State ........................... Elected BSR\r\n", 15s,
                      &shown));
    EXPECT_TRUE(Shows(U1, "show pim bsrcandidate", "  BSR State ........................... Candidate BSR\r\n", 15s,
                      &shown));
    EXPECT_TRUE(FrontHostsHas(shown, "    Elected BSR IP address ............ " + std::string(PIM_U2_LINK))) << shown;
    // U1's C-RP-Adv, every 10 s, now goes to U2.
    bool advertised = false;
    EXPECT_TRUE(OspfWait(
        [&] {
            for (const pimPacketT &p : CablePackets(0, "election"))
                advertised = advertised || (p.at("pim.type") == "8" && p.at("ip.dst") == PIM_U2_LINK &&
                                            PimListHas(p.at("pim.rp"), PIM_U1_SOURCE_SIDE) &&
                                            PimListHas(p.at("pim.group"), "224.0.0.0"));
            return advertised;
        },
        25s, 1s));
    EXPECT_TRUE(RpSetListsU1(U2, 5s));
    EXPECT_TRUE(RpSetListsU1(U1, 15s));
    CableCaptureEnd(capture);
    const std::vector<pimPacketT> packets = CablePackets(0, "election");
    bool bootstrap = false;
    for (const pimPacketT &p : packets)
        bootstrap = bootstrap || (p.at("ip.src") == PIM_U2_LINK && Bootstrap(p, PIM_U2_LINK));
    EXPECT_TRUE(bootstrap) << PimPacketsText(packets);
}

}  // namespace
