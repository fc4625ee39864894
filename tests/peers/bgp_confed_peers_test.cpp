// A BGP confederation against real peers: the unit (AS 65001) is a member
// of confederation 100 beside frr r3 (AS 65010, 198.18.3.2) and has bird2
// r2 (AS 65003, 198.18.2.2) outside it. r3 is the unit's confederation
// peer: the OPEN to it carries 65001, the OPEN to bird2 the confederation
// identifier 100; r3's route reaches bird2 with the AS path "100", the
// confederation's own segments left out, and bird2's reaches r3 with the
// unit's AS in a confederation segment. Before the unit has an AS a
// confederation member is refused. One unit, as root with frr, bird2 and
// tshark; skipped otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "bgp_peers.h"

namespace {

using namespace std::chrono_literals;

const std::string R2 = BGP_R2;
const std::string R3 = BGP_R3;
const std::string UNIT2 = "198.18.2.1";
const std::string UNIT3 = "198.18.3.1";
const std::string NET2 = "198.18.42.0/24";
const std::string NET3 = "198.18.43.0/24";
// The captures' bound; each is ended once the sessions are up.
constexpr uint32_t CAPTURE_SECONDS = 15;

bool has(const std::string &text, const std::string &part) { return FrontHostsHas(text, part); }

// bird2 r2: AS 65003 outside the confederation, which it knows as AS 100,
// announcing NET2.
std::string BirdR2Config()
{
    return "router id 198.18.0.3;\nprotocol device {}\nprotocol static { ipv4; route " + NET2 +
           " blackhole; }\nprotocol bgp unit {\n local " + R2 + " as 65003;\n neighbor " + UNIT2 +
           " as 100;\n hold time 3;\n keepalive time 1;\n connect retry time 1;\n"
           " ipv4 { import all; export where source = RTS_STATIC; };\n}\n";
}

// frr r3: AS 65010 in confederation 100 with the unit's AS as the other
// member, announcing NET3 at once.
std::string FrrR3Config()
{
    return BgpFrrConfig(65010, "198.18.0.4",
                        " bgp confederation identifier 100\n bgp confederation peers 65001\n" +
                            BgpFrrNeighbour(UNIT3, BGP_UNIT_AS, {"advertisement-interval 0"})) +
           " address-family ipv4 unicast\n  network " + NET3 + "\n exit-address-family\n";
}

class BgpConfedPeersTest : public BgpPeersTest {
protected:
    std::string BirdRoute() { return BgpBirdc(Bird(0), "show route all " + NET3); }
    // The AS path bird2 shows for NET3 ("" when it has none).
    std::string BirdAsPath()
    {
        for (const std::string &line : FrontHostsLinesWith(BirdRoute(), "BGP.as_path:")) {
            const size_t value = line.find(':') + 1;
            const size_t first = line.find_first_not_of(' ', value);
            const size_t last = line.find_last_not_of("\r ");
            return first == std::string::npos ? "" : line.substr(first, last + 1 - first);
        }
        return "";
    }
    // The AS of the first OPEN the unit sent from `source` in the capture.
    std::string OpenAs(const TestNetns &ns, const std::string &file, const std::string &source)
    {
        const auto opens = BgpMessagesOf(BgpDecoded(ns, file, {"bgp.open.myas"}), 1, source);
        return opens.empty() || opens[0].fields.empty() ? "" : opens[0].fields[0];
    }
    std::string Why()
    {
        return Peer(R2) + Peer(R3) + Command("show bgp route") + BgpBirdc(Bird(0), "show protocols all unit") +
               BgpFrrVtysh(Frr(2), "show bgp neighbor " + UNIT3) + BgpFrrLog(Frr(2));
    }
};

TEST_F(BgpConfedPeersTest, AConfederationMemberAndAnExternalPeer)
{
    ASSERT_EQ(StartBgp("bcf", 3, 3, {"add bgp confederationpeer=65010"}), "");
    ASSERT_EQ(unsetAnswers_.size(), 1u);
    EXPECT_TRUE(has(unsetAnswers_[0], "Local Autonomous System Number is not set")) << unsetAnswers_[0];
    EXPECT_TRUE(has(Command("show bgp confederationid"), "Confederation peers ..... -"));

    ASSERT_EQ(StartBird(1, "bcfr2", BirdR2Config()), "");
    ASSERT_TRUE(BgpFrrStart(Frr(2), FrrR3Config()));
    const std::string file2 = CaptureFile("bcf-r2");
    const std::string file3 = CaptureFile("bcf-r3");
    auto capture2 = BgpCaptureStart(Host(1), file2, CAPTURE_SECONDS);
    auto capture3 = BgpCaptureStart(Host(2), file3, CAPTURE_SECONDS);
    const std::string peer = " holdtime=3 keepalive=1 connectretry=1 capabilitymatching=loose minrouteadvert=0";
    ASSERT_EQ(Configure({"set bgp selection_timer=3", "set bgp confederationid=100", "add bgp confederationpeer=65010",
                         ("add bgp peer=" + R2 + " remoteas=65003" + peer).c_str(),
                         ("add bgp peer=" + R3 + " remoteas=65010" + peer).c_str(), ("enable bgp peer=" + R2).c_str(),
                         ("enable bgp peer=" + R3).c_str()}),
              "");

    // Both sessions up; r3's is the confederation's.
    EXPECT_TRUE(OspfWait([&] { return BgpBirdEstablished(Bird(0), "unit") && PeerState(R2) == "Established"; }, 15s))
        << Why();
    EXPECT_TRUE(OspfWait([&] { return BgpFrrEstablished(Frr(2), UNIT3) && PeerState(R3) == "Established"; }, 15s))
        << Why();
    const std::string shown = Peer(R3);
    EXPECT_EQ(OspfLabel(shown, "Role"), "Confed Peer") << shown;
    EXPECT_TRUE(has(shown, "Connection type ..... CONFEDERATION")) << shown;
    EXPECT_EQ(OspfLabel(Peer(R2), "Role"), "eBGP Peer");

    // r3's route at bird2: the confederation identifier alone, the unit as
    // its next hop.
    EXPECT_TRUE(OspfWait([&] { return BirdAsPath() == "100"; }, 10s)) << BirdRoute() << Why();
    EXPECT_TRUE(has(BirdRoute(), "BGP.next_hop: " + UNIT2)) << BirdRoute();
    // bird2's route at r3: the unit's AS in the confederation's segment
    // before bird2's.
    const std::string atR3 = "show bgp ipv4 unicast " + NET2;
    EXPECT_TRUE(OspfWait([&] { return has(BgpFrrVtysh(Frr(2), atR3), "(65001) 65003"); }, 10s))
        << BgpFrrVtysh(Frr(2), atR3) << Why();

    const std::string confed = Command("show bgp confederationid");
    EXPECT_TRUE(has(confed, "\r\nBGP confederation information\r\n\r\n")) << confed;
    EXPECT_EQ(OspfLabel(confed, "Local AS"), "65001") << confed;
    EXPECT_EQ(OspfLabel(confed, "Confederation ID"), "100") << confed;
    EXPECT_EQ(OspfLabel(confed, "Confederation peers"), "65010") << confed;
    EXPECT_EQ(OspfLabel(confed, "Peers"), R2 + " (AS 65003, EBGP)") << confed;
    EXPECT_TRUE(has(confed, std::string(26, ' ') + R3 + " (AS 65010, CBGP)\r\n")) << confed;

    // The OPENs: the local AS inside the confederation, its identifier
    // outside. Both sessions came up, so both OPENs are in the captures.
    BgpCaptureStop(capture2);
    BgpCaptureStop(capture3);
    EXPECT_EQ(OpenAs(Host(1), file2, UNIT2), "100");
    EXPECT_EQ(OpenAs(Host(2), file3, UNIT3), "65001");
}

}  // namespace
