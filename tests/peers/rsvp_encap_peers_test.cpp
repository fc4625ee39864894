// Where one booted unit sends the Paths it forwards, and how: h1 (vlan10)
// is the sender, h2 (vlan20), h3 (vlan30) and h4 (vlan40) listen with
// tshark. On an interface set to ENCAPSULATION=UDP a Path leaves twice, raw
// with Router Alert and as UDP 4660 -> 1699 with TTL 1; a Path that came
// inside UDP makes its interface send UDP copies too; a multicast session's
// Path goes out of every interface with the multicast flag but the one it
// came in by (vlan40 has MULTICAST=OFF), to 224.0.0.14 where UDP is set.
// No IGMP or PIM runs: while RSVP is enabled the VLANs hand IP the frames
// of every group, so the Path to a group nobody joined reaches RSVP.
// One boot for the file, as root with scapy and tshark; skipped otherwise.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "rsvp_peers.h"

namespace {

using namespace std::chrono_literals;

constexpr uint32_t RSVP_H4 = 3;
const std::string H1 = RsvpHostAddress(RSVP_H1);
const std::string H2 = RsvpHostAddress(RSVP_H2);
const std::string UNIT_VLAN10 = RsvpGateway(RSVP_H1);
const std::string UNIT_VLAN20 = RsvpGateway(RSVP_H2);
const std::string UNIT_VLAN30 = RsvpGateway(RSVP_H3);
constexpr char GROUP[] = "239.1.1.1";
constexpr char RSVP_ENCAPSULATED_GROUP[] = "224.0.0.14";
constexpr uint32_t RATE = 125000;

class RsvpEncapPeersTest : public RsvpUnitTest<RsvpEncapPeersTest> {
public:
    static rsvpPlanT Plan()
    {
        rsvpPlanT plan;
        plan.tag = "rse";
        plan.hosts = 4;
        plan.lines = {"set ip interface=vlan10 multicast=on", "set ip interface=vlan20 multicast=on",
                      "set ip interface=vlan30 multicast=on", "set ip interface=vlan40 multicast=off",
                      "enable rsvp"};
        return plan;
    }

protected:
    // The RSVP messages each host's capture saw while `act` ran (the
    // captures open first and end RSVP_SILENT after it).
    static std::vector<std::vector<rsvpSeenT>> SeenWhile(const std::vector<uint32_t> &hosts,
                                                         const std::function<void()> &act)
    {
        std::vector<std::unique_ptr<RsvpCapture>> captures;
        for (uint32_t h : hosts)
            captures.push_back(RsvpCaptureStart(Host(h), 30s));
        act();
        std::vector<std::vector<rsvpSeenT>> seen;
        for (auto &capture : captures)
            seen.push_back(capture->End(RSVP_SILENT));
        return seen;
    }
    static ::testing::AssertionResult Decoded(const std::vector<rsvpSeenT> &seen)
    {
        for (const rsvpSeenT &message : seen)
            if (message["bad"] != "0")
                return ::testing::AssertionFailure() << "tshark found fault with: " << message.line;
        return ::testing::AssertionSuccess();
    }
    // The RSVP set lines of the configuration as the unit would write it.
    static std::vector<std::string> SetLines()
    {
        return FrontHostsLinesWith(Command("show config dynamic=rsvp"), "set rsvp ");
    }
};

// ENCAPSULATION=UDP on vlan20: h2 gets the forwarded Path raw with Router
// Alert to the session address, and the same Path inside UDP 4660 -> 1699
// with TTL 1 and Router Alert, also to the session address. The
// configuration writes the set line; ENCAPSULATION=RAW writes none and the
// interface table shows RAW.
TEST_F(RsvpEncapPeersTest, OnAUdpInterfaceAPathLeavesRawAndInUdp)
{
    ASSERT_TRUE(Done("set rsvp interface=vlan20 encapsulation=udp"));
    rsvpFlowT flow;
    flow.port = 5100;
    const auto seen = SeenWhile({RSVP_H2}, [&] { ASSERT_TRUE(Send(RSVP_H1, RsvpPathWords(flow, RATE))); });
    const std::vector<rsvpSeenT> raw = RsvpOfType(seen[0], RSVP_PATH, rsvpCarriedT::RAW);
    const std::vector<rsvpSeenT> udp = RsvpOfType(seen[0], RSVP_PATH, rsvpCarriedT::UDP);
    ASSERT_FALSE(raw.empty()) << RsvpLines(seen[0]);
    ASSERT_FALSE(udp.empty()) << RsvpLines(seen[0]);
    // Each Path leaves in both forms; a refresh at the end of the capture
    // may have only its first copy in it.
    EXPECT_LE(std::max(udp.size(), raw.size()) - std::min(udp.size(), raw.size()), 1u) << RsvpLines(seen[0]);
    EXPECT_EQ(raw[0]["dst"], H2);
    EXPECT_EQ(raw[0]["ra"], "1");
    EXPECT_EQ(udp[0]["udp"], "4660>1699") << udp[0].line;
    EXPECT_EQ(udp[0]["dst"], H2);
    EXPECT_EQ(udp[0]["ttl"], "1");
    EXPECT_EQ(udp[0]["ra"], "1");
    for (const rsvpSeenT *path : {&raw[0], &udp[0]}) {
        EXPECT_EQ(RsvpHop(*path).address, UNIT_VLAN20) << path->line;
        EXPECT_EQ((*path)["session"], H2 + "/17/5100");
        EXPECT_EQ((*path)["sender"], H1 + "/4000");
    }
    EXPECT_EQ(raw[0]["hop"], udp[0]["hop"]);
    EXPECT_TRUE(Decoded(seen[0]));

    const std::vector<std::string> udpSet = SetLines();
    EXPECT_EQ(udpSet.size(), 1u) << Command("show config dynamic=rsvp");
    EXPECT_TRUE(!udpSet.empty() && RsvpHas(udpSet[0], "set rsvp interface=vlan20 encap=udp")) << udpSet[0];
    ASSERT_TRUE(Done("set rsvp interface=vlan20 encapsulation=raw"));
    EXPECT_TRUE(SetLines().empty()) << Command("show config dynamic=rsvp");
    const std::vector<std::string> rows = FrontHostsLinesWith(Command("show rsvp interface"), "vlan20 ");
    ASSERT_EQ(rows.size(), 1u) << Command("show rsvp interface");
    EXPECT_TRUE(RsvpHas(rows[0], " RAW") && !RsvpHas(rows[0], " UDP")) << rows[0];
}

// A Path that reaches the unit inside UDP (4660 -> 1698, to the unit's
// address as a host that cannot send raw RSVP does) goes on raw to h2; from
// then on vlan10, where it came in, gets UDP copies too: the Resv toward h1
// leaves raw and inside UDP 4660 -> 1699.
TEST_F(RsvpEncapPeersTest, RsvpReceivedInUdpMakesItsInterfaceSendUdpCopies)
{
    rsvpFlowT flow;
    flow.port = 5101;
    const auto paths = SeenWhile({RSVP_H2}, [&] {
        ASSERT_TRUE(Send(RSVP_H1, RsvpWith(RsvpPathWords(flow, RATE), {"dst=" + UNIT_VLAN10, "udp=1698", "ra=0"})));
    });
    const std::vector<rsvpSeenT> raw = RsvpOfType(paths[0], RSVP_PATH, rsvpCarriedT::RAW);
    ASSERT_FALSE(raw.empty()) << RsvpLines(paths[0]) << Command("show rsvp counter");
    EXPECT_EQ(RsvpHop(raw[0]).address, UNIT_VLAN20) << raw[0].line;
    EXPECT_EQ(raw[0]["sender"], H1 + "/4000");

    const rsvpHopT hop = RsvpHop(raw[0]);
    const auto resvs = SeenWhile({RSVP_H1}, [&] {
        ASSERT_TRUE(Send(RSVP_H2, RsvpResvWords(flow, RATE, H2, hop.address, hop.lih)));
    });
    const std::vector<rsvpSeenT> resvRaw = RsvpOfType(resvs[0], RSVP_RESV, rsvpCarriedT::RAW);
    const std::vector<rsvpSeenT> resvUdp = RsvpOfType(resvs[0], RSVP_RESV, rsvpCarriedT::UDP);
    ASSERT_FALSE(resvRaw.empty()) << RsvpLines(resvs[0]);
    ASSERT_EQ(resvUdp.size(), resvRaw.size()) << RsvpLines(resvs[0]);
    EXPECT_EQ(resvUdp[0]["udp"], "4660>1699");
    EXPECT_EQ(resvUdp[0]["dst"], H1);
    EXPECT_EQ(resvRaw[0]["flowspec"], "125000");
    EXPECT_EQ(resvUdp[0]["flowspec"], "125000");
    EXPECT_EQ(resvRaw[0]["hop"], UNIT_VLAN10 + "/0x1");
    EXPECT_TRUE(Decoded(resvs[0]));
}

// h1's Path for group 239.1.1.1 goes out of vlan20 and vlan30 (multicast
// on), not back out of vlan10 where it came in nor out of vlan40
// (multicast off); vlan30, set to UDP, also sends it inside UDP to
// 224.0.0.14 with TTL 1. Each copy names its own interface as hop.
TEST_F(RsvpEncapPeersTest, AMulticastPathGoesOutOfEveryMulticastInterfaceButItsOwn)
{
    ASSERT_TRUE(Done("set rsvp interface=vlan30 encapsulation=udp"));
    rsvpFlowT flow;
    flow.destination = GROUP;
    flow.port = 5200;
    const auto seen = SeenWhile({RSVP_H1, RSVP_H2, RSVP_H3, RSVP_H4}, [&] {
        ASSERT_TRUE(Send(RSVP_H1, RsvpWith(RsvpPathWords(flow, RATE), {"ttl=8"})));
    });
    const std::vector<rsvpSeenT> atH2 = RsvpOfType(seen[1], RSVP_PATH, rsvpCarriedT::RAW);
    const std::vector<rsvpSeenT> atH3 = RsvpOfType(seen[2], RSVP_PATH, rsvpCarriedT::RAW);
    const std::vector<rsvpSeenT> atH3Udp = RsvpOfType(seen[2], RSVP_PATH, rsvpCarriedT::UDP);
    ASSERT_FALSE(atH2.empty()) << RsvpLines(seen[1]) << Command("show rsvp path");
    ASSERT_FALSE(atH3.empty()) << RsvpLines(seen[2]);
    ASSERT_EQ(atH3Udp.size(), atH3.size()) << RsvpLines(seen[2]);
    EXPECT_EQ(atH2[0]["dst"], GROUP);
    EXPECT_EQ(atH2[0]["ra"], "1");
    EXPECT_EQ(RsvpHop(atH2[0]).address, UNIT_VLAN20) << atH2[0].line;
    EXPECT_EQ(atH3[0]["dst"], GROUP);
    EXPECT_EQ(RsvpHop(atH3[0]).address, UNIT_VLAN30) << atH3[0].line;
    EXPECT_EQ(atH3Udp[0]["dst"], RSVP_ENCAPSULATED_GROUP) << atH3Udp[0].line;
    EXPECT_EQ(atH3Udp[0]["udp"], "4660>1699");
    EXPECT_EQ(atH3Udp[0]["ttl"], "1");
    EXPECT_EQ(atH3Udp[0]["session"], std::string(GROUP) + "/17/5200");
    EXPECT_NE(atH2[0]["hop"], atH3[0]["hop"]);
    // h1's own Path is all its capture holds; h4 sees none.
    for (const rsvpSeenT &message : seen[0])
        EXPECT_EQ(message["src"], H1) << message.line;
    EXPECT_TRUE(RsvpOfType(seen[3], RSVP_PATH).empty()) << RsvpLines(seen[3]);
    for (const auto &host : seen)
        EXPECT_TRUE(Decoded(host));
    std::string shown;
    EXPECT_TRUE(Shows("show rsvp path", std::string(GROUP) + ":5200 UDP", 5s, &shown));
}

}  // namespace
