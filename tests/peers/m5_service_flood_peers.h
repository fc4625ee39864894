// What the service point's flood-and-prune files share: three booted
// board-255 units in a chain routing multicast by PIM dense mode or by
// DVMRP (flood_prune_peers.h's lines and fixture). U1 holds the source host
// hs (VLAN 30 198.18.30.1 on port 1) and meets U2 on VLAN 12 (198.18.12.1
// on port 2, 198.18.12.2 on U2's port 1); U2 meets U3 on VLAN 23
// (198.18.23.2 on port 2, 198.18.23.3 on U3's port 3); U3's VLAN 20
// (198.18.20.1 on ports 1 and 2, IGMP on) holds the receiver hr and the
// host hn, which never joins, both in IGMP version 2. Static routes to the
// far VLANs. The check: hs's first stream floods down the cable into U3 and
// is pruned back while nobody listens, until U2 sends none of it; hr's join
// grafts the chain back and the stream reaches hr alone; once hr left, U2
// stops sending it down the cable again.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "flood_prune_peers.h"

inline constexpr size_t M5_FLOOD_U1 = 0;
inline constexpr size_t M5_FLOOD_U2 = 1;
inline constexpr size_t M5_FLOOD_U3 = 2;
inline constexpr uint32_t M5_FLOOD_HR = 0;
inline constexpr uint32_t M5_FLOOD_HN = 1;
inline constexpr char M5_FLOOD_U2_NEAR_U3[] = "198.18.23.2";
inline constexpr char M5_FLOOD_U3_NEAR_U2[] = "198.18.23.3";
inline constexpr size_t M5_FLOOD_U2_U3_CABLE = 1;
// StreamReaches' entry for U3's end of that cable, after hr's and hn's.
inline constexpr size_t M5_FLOOD_CABLE = 2;

// The chain with every VLAN routed by dense-mode PIM, or by DVMRP.
inline pimTopologyT M5FloodChain(const std::string &tag, bool dvmrp)
{
    const auto routed = [dvmrp](std::initializer_list<uint32_t> vids) {
        std::vector<floodRoutingT> routing;
        for (uint32_t vid : vids)
            routing.push_back({vid, dvmrp});
        return routing;
    };
    pimTopologyT t;
    t.tag = tag;
    pimUnitPlanT u1;
    u1.front.hosts = 1;
    u1.front.addressed = 1;
    u1.front.address = FloodSourceAddress;
    u1.lines = FloodUnitLines({{FLOOD_SOURCE_VLAN, "1", FLOOD_SOURCE_SIDE}, {12, "2", PIM_U1_LINK}},
                              {{"198.18.20.0", PIM_U2_LINK, 12}, {"198.18.23.0", PIM_U2_LINK, 12}},
                              routed({FLOOD_SOURCE_VLAN, 12}));
    pimUnitPlanT u2;
    u2.lines = FloodUnitLines({{12, "1", PIM_U2_LINK}, {23, "2", M5_FLOOD_U2_NEAR_U3}},
                              {{FLOOD_SOURCE_NETWORK, PIM_U1_LINK, 12}, {"198.18.20.0", M5_FLOOD_U3_NEAR_U2, 23}},
                              routed({12, 23}));
    pimUnitPlanT u3;
    u3.front.hosts = 2;
    u3.front.addressed = 2;
    u3.front.address = PimReceiverAddress;
    u3.lines = FloodUnitLines({{20, "1-2", PIM_RECEIVER_SIDE, true}, {23, "3", M5_FLOOD_U3_NEAR_U2}},
                              {{FLOOD_SOURCE_NETWORK, M5_FLOOD_U2_NEAR_U3, 23}, {"198.18.12.0", M5_FLOOD_U2_NEAR_U3, 23}},
                              routed({20, 23}));
    u3.forcedV2 = {M5_FLOOD_HR, M5_FLOOD_HN};
    t.units = {u1, u2, u3};
    t.cables = {{M5_FLOOD_U1, 1, M5_FLOOD_U2, 0}, {M5_FLOOD_U2, 1, M5_FLOOD_U3, 2}};
    return t;
}

template <typename Suite>
class M5FloodChainTest : public FloodUnitsTest<Suite> {
protected:
    using unitsT = PimUnitsTest<Suite>;
    static constexpr uint32_t SENT = 200;
    // Datagrams hr may miss while the graft crosses the chain.
    static constexpr uint32_t GRAFT_LOSS = 10;

    void TearDown() override { IgmpListenEnd(listener_); }

    // The datagrams of the group on hr's and hn's wires and on U3's end of
    // the cable from U2 (what U2 sent down it) while hs sent `count`.
    std::vector<size_t> StreamReaches(const std::string &group, uint32_t count)
    {
        std::vector<std::unique_ptr<TestProcess>> captures;
        for (uint32_t h : {M5_FLOOD_HR, M5_FLOOD_HN})
            captures.push_back(FrontHostsCapture(unitsT::Host(M5_FLOOD_U3, h), "udp"));
        const std::string cable = unitsT::topology_.tag + "c" + std::to_string(M5_FLOOD_U2_U3_CABLE) + "b";
        captures.push_back(std::make_unique<TestProcess>(
            std::vector<std::string>{"tcpdump", "-i", cable, "-nn", "-l", "-p", "udp"},
            unitsT::Unit(M5_FLOOD_U3).unitNs.get()));
        EXPECT_TRUE(captures.back()->WaitForOutput("listening on", std::chrono::seconds(10)));
        EXPECT_TRUE(IgmpSend(unitsT::Host(M5_FLOOD_U1, 0), group, FloodSourceAddress(0), count));
        std::vector<size_t> seen;
        for (auto &capture : captures)
            seen.push_back(IgmpDatagrams(FrontHostsCaptureEnd(capture), group));
        return seen;
    }

    // U3's snooping lists exactly these ports for the group on VLAN 20
    // ("" once the group is gone).
    static ::testing::AssertionResult SnoopedPorts(const std::string &group, const std::string &ports)
    {
        std::string shown;
        return unitsT::Until(
            M5_FLOOD_U3, "show igmpsnooping vlan=20",
            [&](const std::string &text) {
                const std::string head = "  Group. " + group + " ";
                return ports.empty() ? !FrontHostsHas(text, head) : IgmpLineAfter(text, head) == "  Ports  " + ports;
            },
            std::chrono::seconds(20), &shown);
    }

    // U2 sends none of a short stream down the cable (and no host hears
    // any) within a bounded while: U3's prune has crossed.
    ::testing::AssertionResult CableQuiet(const std::string &group)
    {
        std::vector<size_t> seen;
        if (OspfWait(
                [&] {
                    seen = StreamReaches(group, 20);
                    EXPECT_EQ(seen[M5_FLOOD_HR] + seen[M5_FLOOD_HN], 0u);
                    return seen[M5_FLOOD_CABLE] == 0;
                },
                std::chrono::seconds(30), unitsT::POLL))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "U2 still sends the group down the cable (" << seen[M5_FLOOD_CABLE]
                                             << " of 20):\n"
                                             << unitsT::Command(M5_FLOOD_U2, "show ip route multicast");
    }

    // The flood, the prune, the graft on hr's join and the stop on its
    // leave, as the header says; `prunes` reads the prunes U3 sent on VLAN
    // 23.
    void FloodPruneGraftLeave(const std::string &group, int64_t (*prunes)())
    {
        const int64_t before = prunes();
        ASSERT_GE(before, 0) << "U3 shows no prune counter on VLAN 23";
        const std::vector<size_t> flood = StreamReaches(group, 50);
        EXPECT_EQ(flood[M5_FLOOD_HR] + flood[M5_FLOOD_HN], 0u);
        EXPECT_GT(flood[M5_FLOOD_CABLE], 0u) << "the first stream never flooded down to U3";
        EXPECT_TRUE(OspfWait([&] { return prunes() > before; }, std::chrono::seconds(10), unitsT::POLL))
            << "U3 sent no prune after " << before << " of them";
        EXPECT_TRUE(CableQuiet(group));
        ASSERT_TRUE(IgmpListen(listener_, unitsT::Host(M5_FLOOD_U3, M5_FLOOD_HR), group,
                               PimReceiverAddress(M5_FLOOD_HR)));
        ASSERT_TRUE(SnoopedPorts(group, "1"));
        // The graft goes up at once; a short stream at a time until hr gets
        // some, for a bounded while.
        bool grafted = false;
        for (int tries = 0; tries < 10 && !grafted; tries++)
            grafted = StreamReaches(group, 20)[M5_FLOOD_HR] > 0;
        ASSERT_TRUE(grafted) << unitsT::Command(M5_FLOOD_U3, "show ip route multicast")
                             << unitsT::Command(M5_FLOOD_U2, "show ip route multicast");
        std::vector<size_t> seen = StreamReaches(group, SENT);
        EXPECT_GE(seen[M5_FLOOD_HR], SENT - GRAFT_LOSS);
        EXPECT_LE(seen[M5_FLOOD_HR], SENT);
        EXPECT_EQ(seen[M5_FLOOD_HN], 0u);

        IgmpListenEnd(listener_);
        ASSERT_TRUE(SnoopedPorts(group, ""));
        EXPECT_TRUE(CableQuiet(group));
    }

    igmpListenerT listener_;
};
