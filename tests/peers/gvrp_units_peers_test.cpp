// GVRP between three booted units in a chain A-B-C (gvrp_peers.h), all with
// GVRP enabled and the short timers: a VLAN created on A reaches B and C as
// the dynamic VLAN "gvrpVID" holding each unit's port towards A tagged;
// tshark on the A-B cable checks A's PDUs octet by octet and through its
// GARP dissector; the VLAN destroyed on A leaves both; B's link to A down
// drops what B learnt on it at once and up brings it back; with the loop
// A-B-C-A closed under spanning tree, the port it blocks declares nothing
// and C learns A's VLAN on its port to A. One boot of the three for the
// file. As root; skipped otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "gvrp_peers.h"

namespace {

using namespace gvrpPeers;

constexpr uint32_t CAPTURE_SECONDS = 16;  // beyond one LeaveAllTime (9.6 s) after the timers are set
constexpr uint32_t CAPTURE_FRAMES = 400;
constexpr uint32_t GVRP_ATTRIBUTE_VLAN = 1;
constexpr uint32_t EVENT_JOIN_EMPTY = 1;
constexpr uint32_t EVENT_JOIN_IN = 2;
constexpr uint32_t EVENT_LEAVE_ALL = 0;

uint32_t Byte(const std::string &hex, size_t offset)
{
    return static_cast<uint32_t>(std::stoul(hex.substr(2 * offset, 2), nullptr, 16));
}

uint32_t Word(const std::string &hex, size_t offset)
{
    return Byte(hex, offset) << 8 | Byte(hex, offset + 1);
}

// One message of a PDU as read from the octets: one attribute each.
struct messageT {
    uint32_t type;
    uint32_t length;
    uint32_t event;
    uint32_t vid;  // 0 for a LeaveAll
};

// A PDU as read from the frame's octets; `error` says what was not in its place.
struct pduT {
    bool tagged = false;
    uint32_t vid = 0;
    std::string source;
    std::vector<messageT> messages;
    std::string error;
};

// Reads the frame against the GARP layout: the destination, an optional
// tag, the 802.3 length, LLC 42 42 03, protocol identifier 1, messages of
// one attribute (type, length, event, VID or none for a LeaveAll, the
// message's end mark), the PDU's end mark; nothing read past the length.
pduT PduRead(const std::string &hex)
{
    pduT pdu;
    const size_t bytes = hex.size() / 2;
    if (bytes < 14 || hex.substr(0, 12) != "0180c2000021")
        return pdu.error = "not to 01-80-C2-00-00-21", pdu;
    pdu.source = hex.substr(12, 12);
    size_t at = 12;
    if (Word(hex, at) == 0x8100) {
        pdu.tagged = true;
        pdu.vid = Word(hex, at + 2) & 0x0FFF;
        at += 4;
    }
    if (bytes < at + 2 + 5)
        return pdu.error = "too short", pdu;
    const size_t length = Word(hex, at);
    at += 2;
    if (length > 1500 || at + length > bytes)
        return pdu.error = "802.3 length " + std::to_string(length) + " past the frame", pdu;
    const size_t end = at + length;
    if (hex.substr(2 * at, 6) != "424203")
        return pdu.error = "LLC is " + hex.substr(2 * at, 6), pdu;
    if (Word(hex, at + 3) != 0x0001)
        return pdu.error = "protocol identifier " + std::to_string(Word(hex, at + 3)), pdu;
    at += 5;
    while (at < end && Byte(hex, at) != 0) {
        messageT m{Byte(hex, at), 0, 0, 0};
        if (at + 2 >= end)
            return pdu.error = "message cut short", pdu;
        m.length = Byte(hex, at + 1);
        m.event = Byte(hex, at + 2);
        if (m.length == 4 && at + 5 < end)
            m.vid = Word(hex, at + 3);
        else if (m.length != 2)
            return pdu.error = "attribute length " + std::to_string(m.length), pdu;
        at += 1 + m.length;
        if (at >= end || Byte(hex, at) != 0)
            return pdu.error = "no end mark after one attribute", pdu;
        ++at;
        pdu.messages.push_back(m);
    }
    if (at >= end)
        return pdu.error = "no PDU end mark", pdu;
    return pdu;
}

// The unit's port is in the state in the default spanning-tree instance, within 20 s.
::testing::AssertionResult PortIn(uint32_t unit, uint32_t port, const std::string &state)
{
    std::string shown;
    const std::string command = "show stp=default port=" + std::to_string(port);
    if (StpWaitFor([&]() { return StpField(shown = Console(unit, command), "     State") == state; }, 20s))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "unit " << unit << " port " << port << " is not " << state << ":\n"
                                         << shown;
}

class GvrpUnitsPeersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        units_g = new gvrpUnitsT;
        GvrpUnitsBuild(*units_g, "gu", 3);
    }

    static void TearDownTestSuite()
    {
        if (units_g->set.booted)
            CableAC(false);
        FrontHostsUnitsEnd(units_g->set);
        delete units_g;
        units_g = nullptr;
    }

    void SetUp() override
    {
        if (!units_g->set.missing.empty())
            GTEST_SKIP() << units_g->set.missing;
        ASSERT_TRUE(units_g->set.booted) << "the units did not boot";
        ASSERT_TRUE(units_g->built) << "the peers' interfaces did not come up";
    }
};

TEST_F(GvrpUnitsPeersTest, VlansOfOneUnitReachTheChainAndLeaveWithTheirSourceAndLink)
{
    // A's frames on the A-B cable, from before GVRP starts to past a
    // LeaveAllTime, as B's end receives them.
    const std::string pcap = units_g->set.units[B]->board + "/ab.pcap";
    const TestNetns &bSide = *units_g->set.units[B]->unitNs;
    auto capture = CaptureStart(bSide, CableEnd(0, 'b'), pcap, CAPTURE_SECONDS, CAPTURE_FRAMES,
                                std::string(GVRP_DA) + " and inbound");
    for (uint32_t unit = A; unit <= C; ++unit)
        ASSERT_TRUE(GvrpStart(unit));
    ASSERT_TRUE(Ok(A, "create vlan=v20 vid=20"));
    ASSERT_TRUE(Ok(A, "add vlan=20 port=2"));

    // B learns VLAN 20 on its port 1 (to A), C on its port 1 (to B), each
    // as a dynamic VLAN with that port tagged.
    EXPECT_TRUE(LearntWithin(B, 20, "1"));
    EXPECT_TRUE(LearntWithin(C, 20, "1"));
    EXPECT_EQ(StpField(VlanShown(B, 20).shown, " Status"), "dynamic");

    // A's PDUs. Port 1 is an untagged member of VLAN 1, so the VLAN layer
    // sends them untagged; a tag, were there one, carries VID 1.
    CaptureEnd(capture, CAPTURE_SECONDS);
    const std::vector<std::string> frames = FramesIn(bSide, pcap);
    ASSERT_FALSE(frames.empty()) << "no GVRP frame from A on the A-B cable";
    bool joined20 = false;
    bool leaveAll = false;
    for (const std::string &frame : frames) {
        const pduT pdu = PduRead(frame);
        ASSERT_EQ(pdu.error, "") << frame;
        EXPECT_TRUE(!pdu.tagged || pdu.vid == 1) << frame;
        for (const messageT &m : pdu.messages) {
            EXPECT_EQ(m.type, GVRP_ATTRIBUTE_VLAN) << frame;
            if (m.length == 2) {
                EXPECT_EQ(m.event, EVENT_LEAVE_ALL) << frame;
                leaveAll = true;
            } else if (m.vid == 20) {
                joined20 = joined20 || m.event == EVENT_JOIN_IN || m.event == EVENT_JOIN_EMPTY;
            }
        }
    }
    EXPECT_TRUE(joined20) << "no Join for VID 20 in " << frames.size() << " frames";
    EXPECT_TRUE(leaveAll) << "no LeaveAll (01 02 00 00) in " << frames.size() << " frames";
    // tshark's GVRP dissector reads the same PDUs: protocol 1, type 1 and a
    // Join of VID 20 somewhere.
    const std::vector<std::string> decoded =
        DecodedIn(bSide, pcap,
                  {"eth.dst", "llc.dsap", "llc.ssap", "llc.control", "gvrp.protocol_id", "gvrp.attribute_type",
                   "gvrp.attribute_length", "gvrp.attribute_event", "gvrp.attribute_value"});
    ASSERT_EQ(decoded.size(), frames.size());
    bool decoded20 = false;
    for (const std::string &line : decoded) {
        EXPECT_EQ(line.rfind("01:80:c2:00:00:21\t0x42\t0x42\t0x0003\t0x0001\t", 0), 0u) << line;
        decoded20 = decoded20 || FrontHostsHas(line, "\t20") || FrontHostsHas(line, ",20");
    }
    EXPECT_TRUE(decoded20) << decoded.front();

    // B's link to A down: what B learnt on port 1 leaves at once, and the
    // leave goes on to C. Up again: A's next PDUs bring it back.
    ASSERT_TRUE(CableAB(false));
    EXPECT_TRUE(GoneWithin(B, 20));
    EXPECT_TRUE(GoneWithin(C, 20));
    ASSERT_TRUE(CableAB(true));
    EXPECT_TRUE(LearntWithin(B, 20, "1"));
    EXPECT_TRUE(LearntWithin(C, 20, "1"));

    // Destroyed on A: B and C remove the port and destroy "gvrp20" after the leave steps.
    ASSERT_TRUE(Ok(A, "delete vlan=20 port=2"));
    ASSERT_TRUE(Ok(A, "destroy vlan=v20"));
    EXPECT_TRUE(GoneWithin(B, 20));
    EXPECT_TRUE(GoneWithin(C, 20));

    // The loop A-B-C-A closed under spanning tree (802.1D, short timers):
    // A the root (priority 4096), B next (8192), so C's port 1 (to B)
    // blocks and C's port 5 (to A) is its root port. The blocked port is
    // GIP-disconnected: C declares nothing on it, and learns A's VLAN on
    // port 5 straight from A.
    const std::vector<std::string> priorities = {"4096", "8192", "32768"};
    for (uint32_t unit = A; unit <= C; ++unit) {
        ASSERT_TRUE(Ok(unit, "set stp=default maxage=6 hellotime=1 forwarddelay=4 priority=" + priorities[unit]));
        ASSERT_TRUE(Ok(unit, "enable stp=default"));
    }
    for (const auto &[unit, port] : {std::pair{A, 1u}, std::pair{B, 1u}, std::pair{B, 2u}, std::pair{C, 1u}})
        ASSERT_TRUE(PortIn(unit, port, "Forwarding"));
    ASSERT_TRUE(CableAC(true));
    EXPECT_TRUE(PortIn(A, LOOP_PORT, "Forwarding"));
    EXPECT_TRUE(PortIn(C, LOOP_PORT, "Forwarding"));
    EXPECT_TRUE(PortIn(C, 1, "Blocking"));
    {
        const std::string gip = Console(C, "show garp gip");
        EXPECT_FALSE(FrontHostsHas(gip, " 1    ->")) << gip;
    }
    // C's frames on the B-C cable, as B's port 2 receives them, while A's
    // new VLAN spreads: no Join from C's blocked port.
    const std::string bcPcap = units_g->set.units[B]->board + "/bc.pcap";
    auto bcCapture = CaptureStart(bSide, CableEnd(1, 'a'), bcPcap, CAPTURE_SECONDS, CAPTURE_FRAMES,
                                  std::string(GVRP_DA) + " and inbound");
    ASSERT_TRUE(Ok(A, "create vlan=v30 vid=30"));
    ASSERT_TRUE(Ok(A, "add vlan=30 port=2"));
    EXPECT_TRUE(LearntWithin(B, 30, "1"));
    EXPECT_TRUE(LearntWithin(C, 30, std::to_string(LOOP_PORT)));
    CaptureEnd(bcCapture, CAPTURE_SECONDS);
    for (const std::string &frame : FramesIn(bSide, bcPcap)) {
        const pduT pdu = PduRead(frame);
        EXPECT_EQ(pdu.error, "") << frame;
        for (const messageT &m : pdu.messages)
            EXPECT_TRUE(m.event != EVENT_JOIN_IN && m.event != EVENT_JOIN_EMPTY)
                << "C declares VID " << m.vid << " on its blocked port: " << frame;
    }
    // The loop opens before spanning tree goes.
    ASSERT_TRUE(CableAC(false));
    for (uint32_t unit = A; unit <= C; ++unit)
        EXPECT_TRUE(Ok(unit, "disable stp=default"));
    // With every port connected again, C's port 1 passes VID 30 on to B
    // and B to A, so A's VLAN 30 holds port 1 tagged until the leaves have
    // gone round after its own port goes.
    EXPECT_TRUE(Ok(A, "delete vlan=30 port=2"));
    EXPECT_TRUE(StpWaitFor([]() { return VlanShown(A, 30).tagged == "None"; }, LEARN_LIMIT));
    EXPECT_TRUE(Ok(A, "destroy vlan=v30"));
    EXPECT_TRUE(GoneWithin(B, 30));
    EXPECT_TRUE(GoneWithin(C, 30));
}

}  // namespace
