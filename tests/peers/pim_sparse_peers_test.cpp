// PIM sparse mode between two booted board-255 units: U1 (VLAN 10
// 198.18.10.1 on port 1 with the source host hs 198.18.10.2, VLAN 12
// 198.18.12.1 on port 2) cabled to U2 (VLAN 20 198.18.20.1 on ports 1 to 3
// with the receivers hr1 and hr2 and the non-receiver hn, IGMP on; VLAN 12
// 198.18.12.2 on port 4), a static route on each to the other's far VLAN,
// every VLAN a PIM interface with hellos every 10 s, the shortest timers.
// Two static RPs on both units: U1 (198.18.10.1) for 224.0.0.0/4, so that
// 239.2.x.x builds its shared tree from U2 up to U1, and U2 (198.18.12.2)
// for 239.3.0.0/16, so that U1 is the first hop that registers 239.3.3.3
// to the RP U2. The neighbours each unit shows, the Joins and Registers
// tshark decodes on the cable, the streams each host receives and the
// routes and tree state the units show. Hosts join with sockets in IGMP
// version 2. One boot for the whole file, as root; skipped otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "pim_peers.h"

namespace {

using namespace std::chrono_literals;

constexpr size_t U1 = 0;
constexpr size_t U2 = 1;
constexpr uint32_t HS = 0;
constexpr uint32_t HR1 = 0;
constexpr uint32_t HR2 = 1;
constexpr uint32_t HN = 2;
constexpr char SHARED_GROUP[] = "239.2.2.2";
constexpr char SPT_GROUP[] = "239.2.2.3";
constexpr char REGISTER_GROUP[] = "239.3.3.3";

const std::vector<std::string> RP_LINES = {"add pim rpcandidate=198.18.10.1 group=224.0.0.0 mask=240.0.0.0",
                                           "add pim rpcandidate=198.18.12.2 group=239.3.0.0 mask=255.255.0.0"};

class PimSparsePeersTest : public PimUnitsTest<PimSparsePeersTest> {
public:
    static pimTopologyT Topology() { return PimTwoUnits("ps", 1, 3, RP_LINES, RP_LINES); }

protected:
    void TearDown() override { ListenersEnd(); }

    const TestNetns &Source() { return Host(U1, HS); }
    const TestNetns &Receiver(uint32_t h) { return Host(U2, h); }
    ::testing::AssertionResult Listen(uint32_t h, const std::string &group)
    {
        listeners_.emplace_back();
        return IgmpListen(listeners_.back(), Receiver(h), group, PimReceiverAddress(h));
    }
    // Ends the listeners (their leaves go out); what each received.
    std::vector<int64_t> ListenersEnd()
    {
        std::vector<int64_t> received;
        for (igmpListenerT &l : listeners_)
            received.push_back(IgmpListenEnd(l));
        listeners_.clear();
        return received;
    }
    // The datagrams of the group each receiver host's wire carried while
    // hs sent `count`.
    std::vector<size_t> StreamReaches(const std::string &group, uint32_t count)
    {
        std::vector<std::unique_ptr<TestProcess>> captures;
        for (uint32_t h : {HR1, HR2, HN})
            captures.push_back(FrontHostsCapture(Receiver(h), "udp"));
        EXPECT_TRUE(IgmpSend(Source(), group, PimSourceAddress(HS), count));
        std::vector<size_t> seen;
        for (auto &capture : captures)
            seen.push_back(IgmpDatagrams(FrontHostsCaptureEnd(capture), group));
        return seen;
    }
    // SHOW IGMPSNOOPING's listener ports of the group on VLAN 20 become `ports`.
    ::testing::AssertionResult SnoopedPorts(const std::string &group, const std::string &ports)
    {
        std::string shown;
        return Until(
            U2, "show igmpsnooping vlan=20",
            [&](const std::string &text) {
                return IgmpLineAfter(text, "  Group. " + group + " ") == "  Ports  " + ports;
            },
            15s, &shown);
    }

    std::vector<igmpListenerT> listeners_;
};

TEST_F(PimSparsePeersTest, EachUnitListsTheOtherAsItsNeighbourOnTheCable)
{
    EXPECT_TRUE(Neighbour(U1, PIM_U2_LINK, 30s));
    EXPECT_TRUE(Neighbour(U2, PIM_U1_LINK, 30s));
}

// hr1's join makes U2 send a Join(*,G) to U1 with W and R set and the RP
// as its source; U1, the RP, then holds the (*,G). hs's stream goes to hr1
// alone, then, once hr2 joined too, to both; hn gets nothing. U2's
// multicast route of the (S,G) is PIM-SM's, toward VLAN 20.
TEST_F(PimSparsePeersTest, TheSharedTreeCarriesTheStreamOnlyToReceiversThatJoined)
{
    ASSERT_TRUE(Neighbour(U1, PIM_U2_LINK, 30s));
    ASSERT_TRUE(Neighbour(U2, PIM_U1_LINK, 30s));
    auto capture = CableCapture(0, "shared");
    ASSERT_TRUE(Listen(HR1, SHARED_GROUP));
    const std::string atRp = RouteGroupUntil(U1, SHARED_GROUP, "  Type ........................... (*,G)", 20s);
    EXPECT_TRUE(FrontHostsHas(atRp, "    I am the RP .................. True\r\n")) << Command(U1, "show pim route");
    const std::string atU2 =
        RouteGroupUntil(U2, SHARED_GROUP, "    RPF Neighbour to RP .......... " + std::string(PIM_U1_LINK), 10s);
    EXPECT_TRUE(FrontHostsHas(atU2, "    RP Address ................... " + std::string(PIM_U1_SOURCE_SIDE)))
        << Command(U2, "show pim route");
    // U1 holds the (*,G), so the Join crossed; tshark may write it to the
    // file only a moment later, so the running capture is read until it
    // shows it.
    std::vector<pimPacketT> packets;
    EXPECT_TRUE(CableShows(
        0, "shared", PimFields(), "pim.type",
        [](const std::vector<pimPacketT> &seen) {
            for (const pimPacketT &p : seen)
                if (p.at("ip.src") == PIM_U2_LINK && p.at("ip.dst") == "224.0.0.13" &&
                    PimJoins(p, PIM_U1_LINK, SHARED_GROUP, PIM_U1_SOURCE_SIDE, true, true))
                    return true;
            return false;
        },
        10s, &packets))
        << "no Join(*,G) from U2";
    CableCaptureEnd(capture);

    EXPECT_EQ(StreamReaches(SHARED_GROUP, 300), (std::vector<size_t>{300, 0, 0}));
    const std::string routes = Command(U2, "show ip route multicast");
    bool owned = false;
    for (const std::string &line : FrontHostsLinesWith(routes, "PIMSM"))
        if (FrontHostsHas(line, PimSourceAddress(HS)) && FrontHostsHas(line, SHARED_GROUP)) {
            owned = true;
            const std::string ds = IgmpLineAfter(routes, line.substr(0, line.find("PIMSM")));
            EXPECT_TRUE(FrontHostsHas(ds, "vlan20")) << routes;
        }
    EXPECT_TRUE(owned) << routes;

    ASSERT_TRUE(Listen(HR2, SHARED_GROUP));
    ASSERT_TRUE(SnoopedPorts(SHARED_GROUP, "1-2"));
    EXPECT_EQ(StreamReaches(SHARED_GROUP, 300), (std::vector<size_t>{300, 300, 0}));
    EXPECT_EQ(ListenersEnd(), (std::vector<int64_t>{600, 300}));
}

// On the first datagram through the RP tree U2 joins the source tree: a
// Join(S,G) without W and R toward U1 (the RPF neighbour toward hs too),
// and its (S,G) gets the SPT bit once data comes in on that interface.
TEST_F(PimSparsePeersTest, TheLastHopJoinsTowardTheSourceAndSetsTheSptBit)
{
    ASSERT_TRUE(Neighbour(U2, PIM_U1_LINK, 30s));
    auto capture = CableCapture(0, "spt");
    ASSERT_TRUE(Listen(HR1, SPT_GROUP));
    ASSERT_NE(RouteGroupUntil(U2, SPT_GROUP, "    RPF Neighbour to RP .......... " + std::string(PIM_U1_LINK), 20s),
              "")
        << Command(U2, "show pim route");
    ASSERT_TRUE(IgmpSend(Source(), SPT_GROUP, PimSourceAddress(HS), 100));
    std::string shown;
    std::string sg;
    EXPECT_TRUE(Until(
        U2, "show pim route",
        [&](const std::string &text) {
            sg = PimRouteSource(PimRouteGroup(text, SPT_GROUP), PimSourceAddress(HS));
            const std::string bit = OspfLabel(sg, "SPT bit");
            return !bit.empty() && bit != "Unset";
        },
        15s, &shown));
    EXPECT_EQ(OspfLabel(sg, "RPF Neighbour to Src"), PIM_U1_LINK) << sg;
    EXPECT_EQ(OspfLabel(sg, "RPF Interface to Src"), "vlan12") << sg;
    // The Join(S,G) went before the SPT bit; read from the running capture
    // until tshark has written it.
    std::vector<pimPacketT> packets;
    EXPECT_TRUE(CableShows(
        0, "spt", PimFields(), "pim.type",
        [](const std::vector<pimPacketT> &seen) {
            for (const pimPacketT &p : seen)
                if (p.at("ip.src") == PIM_U2_LINK &&
                    PimJoins(p, PIM_U1_LINK, SPT_GROUP, PimSourceAddress(HS), false, false))
                    return true;
            return false;
        },
        10s, &packets))
        << "no Join(S,G) from U2";
    CableCaptureEnd(capture);
    // The switch from the RP tree to the source tree can still cost one
    // datagram of the stream (the route is made again at the switch).
    const std::vector<int64_t> received = ListenersEnd();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_GE(received[0], 99);
    EXPECT_LE(received[0], 100);
}

// With the RP on U2, U1 (the source's DR) encapsulates hs's datagrams in
// Registers to 198.18.12.2, their checksum over the first 8 bytes; U2
// joins the source tree toward U1 and answers with a Register-Stop; U1
// then sends no data Registers, only a Null-Register when its
// register-stop timer runs out (within the suppression time), which U2
// stops again. hr1 gets the stream across the switch.
TEST_F(PimSparsePeersTest, TheFirstHopRegistersUntilTheRpStopsItThenSendsNullRegisters)
{
    ASSERT_TRUE(Neighbour(U1, PIM_U2_LINK, 30s));
    auto capture = CableCapture(0, "register");
    ASSERT_TRUE(Listen(HR1, REGISTER_GROUP));
    ASSERT_NE(RouteGroupUntil(U2, REGISTER_GROUP, "    I am the RP .................. True", 20s), "")
        << Command(U2, "show pim route");
    constexpr uint32_t SENT = 400;
    auto stream = IgmpStream(Source(), REGISTER_GROUP, PimSourceAddress(HS), SENT, 0.05);
    ASSERT_NE(stream, nullptr);
    int status = -1;
    std::string said;
    EXPECT_TRUE(stream->Wait(60s, &status, &said) && FrontHostsHas(said, "sent 400")) << said;
    CableCaptureEnd(capture);
    const std::vector<int64_t> received = ListenersEnd();
    ASSERT_EQ(received.size(), 1u);
    // A few datagrams may be lost while the path moves from the Registers
    // to the source tree, and the one the first hop sends both natively and
    // in a Register as the RP joins the source tree may arrive twice.
    EXPECT_GE(received[0], SENT - 10);
    EXPECT_LE(received[0], SENT + 1);

    const std::vector<pimPacketT> packets = CablePackets(0, "register");
    double firstStop = -1;
    double sourceJoin = -1;
    size_t registers = 0;
    for (const pimPacketT &p : packets) {
        const double at = std::strtod(p.at("frame.time_epoch").c_str(), nullptr);
        if (p.at("pim.type") == "3" && p.at("ip.src") == PIM_U2_LINK && sourceJoin < 0 &&
            PimJoins(p, PIM_U1_LINK, REGISTER_GROUP, PimSourceAddress(HS), false, false))
            sourceJoin = at;
        // The Register-Stop goes to the address the Registers came from:
        // U1's address on the source's interface.
        if (p.at("pim.type") == "2" && p.at("ip.src") == PIM_U2_LINK &&
            (p.at("ip.dst") == PIM_U1_LINK || p.at("ip.dst") == PIM_U1_SOURCE_SIDE) && firstStop < 0) {
            EXPECT_TRUE(PimListHas(p.at("pim.group"), REGISTER_GROUP)) << PimPacketsText({p});
            EXPECT_TRUE(PimListHas(p.at("pim.source"), PimSourceAddress(HS))) << PimPacketsText({p});
            firstStop = at;
        }
        if (p.at("pim.type") != "1")
            continue;
        // The outer header's addresses (the inner datagram's follow): from
        // one of U1's addresses to the RP.
        const std::vector<std::string> from = PimList(p.at("ip.src"));
        const std::vector<std::string> to = PimList(p.at("ip.dst"));
        EXPECT_TRUE(!from.empty() && (from[0] == PIM_U1_LINK || from[0] == PIM_U1_SOURCE_SIDE)) << PimPacketsText({p});
        EXPECT_TRUE(!to.empty() && to[0] == PIM_U2_LINK) << PimPacketsText({p});
        EXPECT_EQ(p.at("pim.cksum.status"), "1") << "checksum not over the first 8 bytes:\n" << PimPacketsText({p});
        registers++;
    }
    const std::string text = PimPacketsText(packets);
    EXPECT_GT(registers, 0u) << text;
    ASSERT_GE(firstStop, 0) << "no Register-Stop:\n" << text;
    EXPECT_TRUE(sourceJoin >= 0 && sourceJoin <= firstStop) << "no Join(S,G) before the Register-Stop:\n" << text;
    size_t nullRegisters = 0;
    for (const pimPacketT &p : packets) {
        if (p.at("pim.type") != "1")
            continue;
        const double at = std::strtod(p.at("frame.time_epoch").c_str(), nullptr);
        if (p.at("pim.register_flag.null_register") == "1")
            nullRegisters += at > firstStop ? 1 : 0;
        else
            // Datagrams already queued when the Register-Stop came may follow it.
            EXPECT_LT(at, firstStop + 0.5) << "a data Register after the Register-Stop:\n" << text;
    }
    EXPECT_GT(nullRegisters, 0u) << text;
}

}  // namespace
