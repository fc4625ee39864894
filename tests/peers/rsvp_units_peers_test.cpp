// RSVP across two booted board-255 units in a chain between a sender and a
// receiver: h1 (198.18.90.2) on U1's vlan10 (198.18.90.1, front port 1),
// U1's vlan15 (198.18.95.1, port 2) cabled to U2's vlan15 (198.18.95.2,
// port 2), and h2 (198.18.91.2) on U2's vlan20 (198.18.91.1, port 1); each
// unit has a static route to the other's host VLAN, and the ports of the
// reserved data's way are set to 100 Mbit/s. RSVP is enabled on both
// units, with admission on the interface each forwards the data out of:
// U1's vlan15, U2's vlan20. h1's Path crosses U1 and then U2, each putting
// its own address towards the next hop in RSVP_HOP; h2's Resv goes back
// through U2 and then U1, each admitting it on its own interface and
// sending it on to its previous hop, and h1 receives it from U1. h1's
// PathTear then ends the state in both units, and reaches h2. scapy
// speaks RSVP on the hosts; tshark decodes every message at the hosts and
// on the cable between the units. One boot for the file, as root with
// scapy and tshark; skipped otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>
#include <vector>

#include "pim_peers.h"
#include "rsvp_peers.h"

namespace {

using namespace std::chrono_literals;

constexpr size_t U1 = 0;
constexpr size_t U2 = 1;
constexpr uint32_t HOST = 0;  // each unit's one host
constexpr size_t CABLE = 0;
const std::string H1 = RsvpHostAddress(RSVP_H1);
const std::string H2 = RsvpHostAddress(RSVP_H2);
const std::string U1_VLAN10 = RsvpGateway(RSVP_H1);
const std::string U2_VLAN20 = RsvpGateway(RSVP_H2);
constexpr char U1_LINK[] = "198.18.95.1";
constexpr char U2_LINK[] = "198.18.95.2";
constexpr uint32_t LINK_VID = 15;
// 10 Mbit/s in bytes per second: 10 % of a 100 Mbit/s interface.
constexpr uint32_t RATE = 1250000;
constexpr char RSVP_FILTER[] = "ip proto 46 or udp port 1698 or udp port 1699";

std::string U1Host(uint32_t) { return RsvpHostAddress(RSVP_H1); }
std::string U2Host(uint32_t) { return RsvpHostAddress(RSVP_H2); }

class RsvpUnitsPeersTest : public PimUnitsTest<RsvpUnitsPeersTest> {
public:
    static pimTopologyT Topology()
    {
        pimTopologyT t;
        t.tag = "rsu";
        pimUnitPlanT u1;
        u1.front.hosts = 1;
        u1.front.addressed = 1;
        u1.front.address = U1Host;
        u1.lines = PimIpLines({{10, "1", U1_VLAN10}, {LINK_VID, "2", U1_LINK}}, {{"198.18.91.0", U2_LINK, LINK_VID}});
        u1.lines.insert(u1.lines.end(), {"set switch port=2 speed=100mfull", "enable rsvp",
                                         "enable rsvp interface=vlan" + std::to_string(LINK_VID)});
        pimUnitPlanT u2;
        u2.front.hosts = 1;
        u2.front.addressed = 1;
        u2.front.address = U2Host;
        u2.lines = PimIpLines({{20, "1", U2_VLAN20}, {LINK_VID, "2", U2_LINK}}, {{"198.18.90.0", U1_LINK, LINK_VID}});
        u2.lines.insert(u2.lines.end(), {"set switch port=1 speed=100mfull", "set switch port=2 speed=100mfull",
                                         "enable rsvp", "enable rsvp interface=vlan20"});
        t.units = {u1, u2};
        t.cables = {{U1, 1, U2, 1}};
        return t;
    }

    static void SetUpTestSuite()
    {
        PimUnitsTest<RsvpUnitsPeersTest>::SetUpTestSuite();
        missing_ = RsvpToolsMissing();
        if (!missing_.empty() || !set_->booted || !failure_.empty())
            return;
        for (size_t k : {U1, U2})
            if (!Host(k, HOST).Run({"ip", "route", "add", "default", "via", k == U1 ? U1_VLAN10 : U2_VLAN20}))
                failure_ += Host(k, HOST).Name() + ": no default route\n";
    }

protected:
    void SetUp() override
    {
        if (!missing_.empty())
            GTEST_SKIP() << missing_;
        PimUnitsTest<RsvpUnitsPeersTest>::SetUp();
    }

    static const TestNetns &H(size_t k) { return Host(k, HOST); }

    // The RSVP messages both ends of the cable saw in the capture `name`
    // (each end sees what the other unit sent).
    static std::vector<rsvpSeenT> CableMessages(const std::string &name)
    {
        std::vector<rsvpSeenT> seen;
        for (const char *end : {"-a", "-b"}) {
            std::string said;
            const TestNetns &ns = *Unit(end[1] == 'a' ? U1 : U2).unitNs;
            if (ns.Run({RSVP_PYTHON, RSVP_SCAPY, "decode", CaptureFile(name + end)}, &said, 30s))
                for (rsvpSeenT &message : RsvpSeen(said))
                    seen.push_back(std::move(message));
        }
        return seen;
    }
    // Polls the running capture until a message of the type from `source`
    // shows; that message (a failure when none came).
    static rsvpSeenT CableMessage(const std::string &name, uint32_t type, const std::string &source)
    {
        std::vector<rsvpSeenT> seen;
        rsvpSeenT found;
        const bool came = OspfWait(
            [&] {
                seen = CableMessages(name);
                for (const rsvpSeenT &message : RsvpOfType(seen, type))
                    if (message["src"] == source) {
                        found = message;
                        return true;
                    }
                return false;
            },
            RSVP_ARRIVES, POLL);
        EXPECT_TRUE(came) << "no message of type " << type << " from " << source << " on the cable:\n"
                          << RsvpLines(seen) << "U1:" << Command(U1, "show rsvp counter")
                          << "U2:" << Command(U2, "show rsvp counter") << Command(U2, "show rsvp resv")
                          << Command(U2, "show rsvp path");
        return found;
    }
    // The first Path of the flow's session the capture shows (a failure
    // when none comes); the other RSVP messages the host sees meanwhile
    // (another session's refreshes) are passed over.
    static rsvpSeenT PathOf(RsvpCapture &capture, const rsvpFlowT &flow)
    {
        const std::string session = "session=" + flow.destination + "/" + std::to_string(flow.protocol) + "/" +
                                    std::to_string(flow.port) + " ";
        EXPECT_TRUE(capture.Shows(session, RSVP_ARRIVES)) << capture.Said();
        for (const rsvpSeenT &path : RsvpOfType(capture.End(), RSVP_PATH))
            if (RsvpHas(path.line, session))
                return path;
        ADD_FAILURE() << "no Path of " << session << ":\n" << capture.Said();
        return {};
    }
    // The rows of SHOW RSVP RESV (or another display) that name the text.
    static std::vector<std::string> Rows(size_t k, const std::string &command, const std::string &part)
    {
        return FrontHostsLinesWith(Command(k, command), part);
    }

    static inline std::string missing_;
};

// The Path crosses U1 and U2, each with its own hop; the Resv comes back
// through U2 and then U1, each admitting it on the interface the data
// leaves by and sending it on with its own hop and the merged flowspec.
TEST_F(RsvpUnitsPeersTest, APathCrossesBothUnitsAndTheResvComesBackThroughEachAdmittedOnItsOwnInterface)
{
    const rsvpFlowT flow;
    auto cable = CableCapture(CABLE, "chain", RSVP_FILTER);
    auto atH2 = RsvpCaptureStart(H(U2), 20s, 100, "ip proto 46 and dst host " + H2);
    ASSERT_TRUE(RsvpSend(H(U1), RsvpPathWords(flow, RATE)));

    // Between the units: sent by U1 with U1's vlan15 address as its hop.
    const rsvpSeenT crossing = CableMessage("chain", RSVP_PATH, H1);
    const rsvpHopT u1Hop = RsvpHop(crossing);
    EXPECT_EQ(u1Hop.address, U1_LINK) << crossing.line;
    EXPECT_NE(u1Hop.lih, 0u) << crossing.line;
    EXPECT_EQ(crossing["dst"], H2) << crossing.line;
    EXPECT_EQ(crossing["ra"], "1") << crossing.line;
    EXPECT_EQ(crossing["sender"], H1 + "/" + std::to_string(flow.senderPort)) << crossing.line;
    EXPECT_EQ(crossing["refresh"], std::to_string(RSVP_REFRESH_MS)) << crossing.line;

    // At h2: sent on by U2 with U2's vlan20 address as its hop.
    const rsvpSeenT path = PathOf(*atH2, flow);
    const rsvpHopT u2Hop = RsvpHop(path);
    EXPECT_EQ(u2Hop.address, U2_VLAN20) << path.line << Command(U2, "show rsvp counter");
    EXPECT_NE(u2Hop.lih, 0u) << path.line;
    EXPECT_EQ(path["src"], H1) << path.line;
    EXPECT_EQ(path["ttl"], path["sendttl"]) << path.line;
    EXPECT_EQ(path["bad"], "0") << path.line;
    for (size_t k : {U1, U2})
        EXPECT_EQ(RsvpNumber(Command(k, "show rsvp"), "Number of Paths"), 1) << "unit " << k + 1;

    // h2 answers U2; U2 admits on vlan20 and sends the Resv to U1 (the
    // previous hop of its path state) with U1's LIH; U1 admits on vlan15
    // and sends it to h1.
    auto atH1 = RsvpCaptureStart(H(U1), 20s, 1, "ip proto 46 and dst host " + H1);
    ASSERT_TRUE(RsvpSend(H(U2), RsvpResvWords(flow, RATE, H2, u2Hop.address, u2Hop.lih)));
    const rsvpSeenT back = CableMessage("chain", RSVP_RESV, U2_LINK);
    EXPECT_EQ(back["dst"], U1_LINK) << back.line;
    EXPECT_EQ(RsvpHop(back).address, U2_LINK) << back.line;
    EXPECT_EQ(RsvpHop(back).lih, u1Hop.lih) << back.line;
    EXPECT_EQ(back["flowspec"], std::to_string(RATE)) << back.line;
    EXPECT_EQ(back["filter"], H1 + "/" + std::to_string(flow.senderPort)) << back.line;
    const std::vector<rsvpSeenT> resvs = RsvpOfType(atH1->Seen(), RSVP_RESV);
    ASSERT_EQ(resvs.size(), 1u) << atH1->Said() << Command(U1, "show rsvp counter");
    EXPECT_EQ(resvs[0]["src"], U1_VLAN10) << resvs[0].line;
    EXPECT_EQ(RsvpHop(resvs[0]).address, U1_VLAN10) << resvs[0].line;
    EXPECT_EQ(RsvpHop(resvs[0]).lih, 1u) << "the LIH of h1's own hop: " << resvs[0].line;
    EXPECT_EQ(resvs[0]["style"], "FF") << resvs[0].line;
    EXPECT_EQ(resvs[0]["flowspec"], std::to_string(RATE)) << resvs[0].line;
    EXPECT_EQ(resvs[0]["filter"], H1 + "/" + std::to_string(flow.senderPort)) << resvs[0].line;
    CableCaptureEnd(cable);

    // Each unit holds the reservation state on its own interface, and has
    // admitted it there: 10 % of 100 Mbit/s.
    const std::string session = H2 + ":" + std::to_string(flow.port) + " UDP";
    const struct {
        size_t unit;
        std::string interface;
    } admitting[] = {{U1, "vlan" + std::to_string(LINK_VID)}, {U2, "vlan20"}};
    for (const auto &a : admitting) {
        const std::vector<std::string> rows = Rows(a.unit, "show rsvp resv", session);
        ASSERT_EQ(rows.size(), 1u) << Command(a.unit, "show rsvp resv");
        EXPECT_TRUE(RsvpHas(rows[0], a.interface + " ")) << rows[0];
        EXPECT_TRUE(RsvpHas(rows[0], "FF")) << rows[0];
        EXPECT_TRUE(RsvpHas(rows[0], "[cl," + std::to_string(RATE) + ",")) << rows[0];
        const std::vector<std::string> interfaces = Rows(a.unit, "show rsvp interface", a.interface + " ");
        ASSERT_EQ(interfaces.size(), 1u) << Command(a.unit, "show rsvp interface");
        EXPECT_TRUE(std::regex_search(interfaces[0], std::regex("^" + a.interface + " +Yes +75 +10 +1 ")))
            << interfaces[0];
        EXPECT_EQ(RsvpNumber(Command(a.unit, "show rsvp"), "Number of Reservations"), 1)
            << Command(a.unit, "show rsvp");
    }
}

// h1's PathTear crosses both units and reaches h2; each unit removes the
// session at once, with the reservation and the bandwidth it held.
TEST_F(RsvpUnitsPeersTest, ThePathTearCrossesBothUnitsAndEndsTheStateInEach)
{
    rsvpFlowT flow;
    flow.port = RSVP_SESSION_PORT + 1;
    auto atH2 = RsvpCaptureStart(H(U2), 20s, 100, "ip proto 46 and dst host " + H2);
    ASSERT_TRUE(RsvpSend(H(U1), RsvpPathWords(flow, RATE)));
    const rsvpHopT hop = RsvpHop(PathOf(*atH2, flow));
    ASSERT_FALSE(hop.address.empty());
    ASSERT_TRUE(RsvpSend(H(U2), RsvpResvWords(flow, RATE, H2, hop.address, hop.lih)));
    std::string shown;
    for (size_t k : {U1, U2})
        ASSERT_TRUE(Until(
            k, "show rsvp resv",
            [&](const std::string &text) { return RsvpHas(text, H2 + ":" + std::to_string(flow.port) + " UDP"); },
            RSVP_ARRIVES, &shown));

    auto cable = CableCapture(CABLE, "tear", RSVP_FILTER);
    // The path state's local repair may send its Path again meanwhile.
    auto tearAtH2 = RsvpCaptureStart(H(U2), 20s, 100, "ip proto 46 and dst host " + H2);
    ASSERT_TRUE(RsvpSend(H(U1), RsvpPathTearWords(flow)));
    const rsvpSeenT crossing = CableMessage("tear", RSVP_PATH_TEAR, H1);
    EXPECT_EQ(RsvpHop(crossing).address, U1_LINK) << crossing.line;
    EXPECT_TRUE(tearAtH2->Shows("type=5 ", RSVP_ARRIVES));
    const std::vector<rsvpSeenT> tears = RsvpOfType(tearAtH2->End(), RSVP_PATH_TEAR);
    ASSERT_EQ(tears.size(), 1u) << tearAtH2->Said();
    EXPECT_EQ(RsvpHop(tears[0]).address, U2_VLAN20) << tears[0].line;
    CableCaptureEnd(cable);
    const std::string session = H2 + ":" + std::to_string(flow.port) + " UDP";
    for (size_t k : {U1, U2}) {
        EXPECT_TRUE(Until(
            k, "show rsvp path", [&](const std::string &text) { return !RsvpHas(text, session); }, 5s, &shown));
        EXPECT_FALSE(RsvpHas(Command(k, "show rsvp resv"), session)) << Command(k, "show rsvp resv");
    }
}

}  // namespace
