// PIM sparse mode between a booted board-255 unit and frr's pimd (with
// zebra) on host h1: the unit's VLAN 12 (198.18.12.1, port 1) faces h1's
// eth0 (198.18.12.2, `ip pim` and `ip pim hello 10`), its VLAN 20
// (198.18.20.1, port 2, IGMP on) holds the receiver h2 (198.18.20.11,
// IGMP version 2). Both take h1 for the static RP of 239.2.0.0/16. This
// kernel has no multicast routing, so pimd logs the MRT_INIT failure and
// serves as a control-plane neighbour only: both list each other, the DR
// is the higher address and then the higher DR priority, pimd records the
// unit's Join(*,G) for h2's group and learns the RP set of the unit's
// bootstrap messages, and the unit lets pimd go between its holdtime and
// the holdtime + 10 s after pimd's last Hello. One boot for the file, as
// root with frr and tshark; skipped otherwise.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "pim_peers.h"

namespace {

using namespace std::chrono_literals;

constexpr size_t UNIT = 0;
constexpr uint32_t FRR = 0;
constexpr uint32_t RECEIVER = 1;
constexpr char UNIT_LINK[] = "198.18.12.1";
constexpr char FRR_LINK[] = "198.18.12.2";
constexpr char GROUP[] = "239.2.2.2";
// pimd's Hello holdtime with `ip pim hello 10`: 3.5 intervals.
constexpr double FRR_HOLDTIME = 35;

std::string HostAddress(uint32_t h) { return h == FRR ? FRR_LINK : PimReceiverAddress(0); }

std::string PimdConfig()
{
    return "hostname pfr1\ninterface eth0\n ip pim\n ip pim hello 10\n!\nip pim rp " + std::string(FRR_LINK) +
           " 239.2.0.0/16\n";
}

class PimFrrPeersTest : public PimUnitsTest<PimFrrPeersTest> {
public:
    static pimTopologyT Topology()
    {
        pimTopologyT t;
        t.tag = "pf";
        pimUnitPlanT u;
        u.front.hosts = 2;
        u.front.addressed = 2;
        u.front.address = HostAddress;
        u.lines = PimUnitLines({{12, "1", UNIT_LINK}, {20, "2", PIM_RECEIVER_SIDE, true}}, {},
                               {"add pim rpcandidate=" + std::string(FRR_LINK) + " group=239.2.0.0 mask=255.255.0.0"});
        u.forcedV2 = {RECEIVER};
        t.units = {u};
        return t;
    }

    static void SetUpTestSuite()
    {
        PimUnitsTest::SetUpTestSuite();
        const std::string missing = PimFrrMissing();
        if (!missing.empty()) {
            set_->missing = missing;
            return;
        }
        if (!set_->booted || !failure_.empty())
            return;
        frr_ = new pimFrrT;
        failure_ = PimFrrStart(*frr_, Host(UNIT, FRR), "pfr1", PimdConfig());
    }

    static void TearDownTestSuite()
    {
        if (frr_ != nullptr)
            PimFrrEnd(*frr_);
        delete frr_;
        frr_ = nullptr;
        PimUnitsTest::TearDownTestSuite();
    }

protected:
    static std::string Vtysh(const std::string &line) { return OspfFrrVtysh(frr_->frr, line); }
    static std::vector<std::string> FrrRow(const std::string &display, const std::vector<std::string> &first)
    {
        return PimFrrRow(*frr_, display, first);
    }
    // pimd's DR on eth0 as `show ip pim interface` gives it ("local" when
    // pimd is DR itself); empty when not shown.
    static std::string FrrDr()
    {
        const std::vector<std::string> row = FrrRow("show ip pim interface", {"eth0"});
        return row.size() >= 5 ? row[4] : "";
    }
    // The unit's DR winner on VLAN 12.
    static std::string UnitDr()
    {
        const std::string shown = Command(UNIT, "show pim interface");
        const size_t at = shown.find("Interface ........................ vlan12\r\n");
        if (at == std::string::npos)
            return "";
        const size_t end = shown.find("\nInterface ...", at + 1);
        return OspfLabel(shown.substr(at, end == std::string::npos ? end : end - at), "DR winner");
    }

    static inline pimFrrT *frr_ = nullptr;
};

TEST_F(PimFrrPeersTest, TheUnitAndPimdListEachOtherAsNeighbours)
{
    EXPECT_TRUE(Neighbour(UNIT, FRR_LINK, 30s));
    EXPECT_TRUE(OspfWait([] { return !FrrRow("show ip pim neighbor", {"eth0", UNIT_LINK}).empty(); }, 30s))
        << Vtysh("show ip pim neighbor");
    std::string shown;
    ASSERT_TRUE(Shows(UNIT, "show pim neighbour", FRR_LINK, 5s, &shown));
    const size_t at = shown.find("  IP Address ..................... " + std::string(FRR_LINK));
    EXPECT_EQ(OspfLabel(shown.substr(at), "DR Priority"), "1") << shown;
    const int64_t liveness = std::strtoll(OspfLabel(shown.substr(at), "Neighbour Liveness Timer").c_str(), nullptr, 10);
    // The neighbour tick runs every 10 s: the time left counts to the tick
    // that ends it, at most 10 s past the holdtime.
    EXPECT_TRUE(liveness > 0 && liveness <= FRR_HOLDTIME + 10) << shown;
}

// Both at DR priority 1: pimd (198.18.12.2) is DR in both views; at DR
// priority 10 the unit is, once pimd has its next Hello.
TEST_F(PimFrrPeersTest, DrElectionPicksTheHigherAddressThenTheHigherDrPriority)
{
    ASSERT_TRUE(Neighbour(UNIT, FRR_LINK, 30s));
    EXPECT_TRUE(OspfWait([] { return UnitDr() == FRR_LINK; }, 15s)) << Command(UNIT, "show pim interface");
    EXPECT_TRUE(OspfWait([] { return FrrDr() == "local"; }, 15s)) << Vtysh("show ip pim interface");
    ASSERT_TRUE(Takes(UNIT, "set pim interface=vlan12 drpriority=10"));
    EXPECT_TRUE(OspfWait([] { return UnitDr() == "Me"; }, 5s)) << Command(UNIT, "show pim interface");
    EXPECT_TRUE(OspfWait([] { return FrrDr() == UNIT_LINK; }, 15s)) << Vtysh("show ip pim interface");
    const std::vector<std::string> nbr = FrrRow("show ip pim neighbor", {"eth0", UNIT_LINK});
    EXPECT_TRUE(!nbr.empty() && nbr.back() == "10") << Vtysh("show ip pim neighbor");
    ASSERT_TRUE(Takes(UNIT, "set pim interface=vlan12 drpriority=1"));
    EXPECT_TRUE(OspfWait([] { return FrrDr() == "local"; }, 15s)) << Vtysh("show ip pim interface");
}

// h2's membership makes the unit send a Join(*,G) to pimd, the RP: pimd
// holds the group joined on eth0.
TEST_F(PimFrrPeersTest, PimdRecordsTheUnitsJoinForAReceiversGroup)
{
    ASSERT_TRUE(Neighbour(UNIT, FRR_LINK, 30s));
    igmpListenerT h2;
    ASSERT_TRUE(IgmpListen(h2, Host(UNIT, RECEIVER), GROUP, PimReceiverAddress(0)));
    EXPECT_NE(RouteGroupUntil(UNIT, GROUP, "    RPF Neighbour to RP .......... " + std::string(FRR_LINK), 15s), "")
        << Command(UNIT, "show pim route");
    EXPECT_TRUE(OspfWait(
        [] {
            const std::vector<std::string> row = FrrRow("show ip pim join", {"eth0", FRR_LINK, "*", GROUP});
            return row.size() >= 5 && row[4] == "JOIN";
        },
        20s))
        << Vtysh("show ip pim join");
    IgmpListenEnd(h2);
}

// The unit as candidate BSR and candidate RP (VLAN 20's address) for
// 224.0.0.0/4: pimd takes it for the preferred BSR and the RP set's RP.
TEST_F(PimFrrPeersTest, PimdLearnsTheRpSetOfTheUnitsBootstrapMessages)
{
    ASSERT_TRUE(Neighbour(UNIT, FRR_LINK, 30s));
    auto capture = PimCaptureStart(Host(UNIT, FRR), "eth0", CaptureFile("bsr"));
    ASSERT_TRUE(Takes(UNIT, "add pim bsrcandidate interface=vlan12"));
    ASSERT_TRUE(Takes(UNIT, "add pim rpcandidate group=224.0.0.0 mask=240.0.0.0 interface=vlan20"));
    EXPECT_TRUE(OspfWait(
        [] {
            const std::vector<std::string> row = FrrRow("show ip pim rp-info", {PIM_RECEIVER_SIDE, "224.0.0.0/4"});
            return std::find(row.begin(), row.end(), "BSR") != row.end();
        },
        45s, 1s))
        << Vtysh("show ip pim rp-info") << Vtysh("show ip pim bsr") << Command(UNIT, "show pim bsrcandidate");
    EXPECT_TRUE(FrontHostsHas(Vtysh("show ip pim bsr"), "Current preferred BSR address: " + std::string(UNIT_LINK)))
        << Vtysh("show ip pim bsr");
    // The capture runs on while the file is read: on a loaded machine the
    // bootstrap pimd acted on can still be on its way into the file.
    std::vector<pimPacketT> packets;
    const bool bootstrap = OspfWait(
        [&] {
            packets = PimPackets(Host(UNIT, FRR), CaptureFile("bsr"));
            for (const pimPacketT &p : packets)
                if (p.at("pim.type") == "4" && p.at("ip.src") == UNIT_LINK && p.at("pim.bsr") == UNIT_LINK &&
                    PimListHas(p.at("pim.rp"), PIM_RECEIVER_SIDE))
                    return true;
            return false;
        },
        20s, 1s);
    PimCaptureEnd(capture);
    EXPECT_TRUE(bootstrap) << PimPacketsText(packets);
}

// pimd killed (no goodbye Hello): the unit drops it between pimd's
// holdtime and the holdtime + 10 s after its last Hello, as tshark saw it.
TEST_F(PimFrrPeersTest, KilledPimdExpiresBetweenItsHoldtimeAndTenSecondsLater)
{
    ASSERT_TRUE(Neighbour(UNIT, FRR_LINK, 30s));
    auto capture = PimCaptureStart(Host(UNIT, FRR), "eth0", CaptureFile("expiry"));
    // A Hello of pimd's in the capture, then the kill.
    ASSERT_TRUE(OspfWait(
        [&] {
            for (const pimPacketT &p : PimPackets(Host(UNIT, FRR), CaptureFile("expiry")))
                if (p.at("pim.type") == "0" && p.at("ip.src") == FRR_LINK)
                    return true;
            return false;
        },
        15s));
    frr_->pimd->Signal(SIGKILL);
    frr_->pimd.reset();
    std::string shown;
    EXPECT_TRUE(Until(
        UNIT, "show pim neighbour", [](const std::string &text) { return !PimNeighbourListed(text, FRR_LINK); },
        60s, &shown));
    const double gone = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    PimCaptureEnd(capture);
    double last = -1;
    std::string holdtime;
    for (const pimPacketT &p : PimPackets(Host(UNIT, FRR), CaptureFile("expiry")))
        if (p.at("pim.type") == "0" && p.at("ip.src") == FRR_LINK) {
            last = std::strtod(p.at("frame.time_epoch").c_str(), nullptr);
            holdtime = p.at("pim.holdtime");
        }
    ASSERT_GT(last, 0);
    EXPECT_EQ(holdtime, "35");
    // The poll's step and the console's answer add up to a second or two.
    EXPECT_GE(gone - last, FRR_HOLDTIME - 1) << shown;
    EXPECT_LE(gone - last, FRR_HOLDTIME + 10 + 2) << shown;
}

}  // namespace
