// BGP sessions of a booted unit (AS 65001, router ID 198.18.0.1) with real
// peers: frr r1 (AS 65002) on vlan1, bird2 r2 (AS 65003) on vlan2 and frr
// r3 (AS 65001, internal) on vlan3, all with hold 3 / keepalive 1 /
// connect retry 1. In phases: frr's eBGP session is Established within
// 10 s, tshark decodes the unit's OPEN and its KEEPALIVEs about once a
// second, and SHOW BGP / SHOW BGP PEER give the session's fields; bird2's
// session and the internal one come up, with the internal role; a
// ROUTE-REFRESH goes out on RESET BGP PEER SOFT=IN; strict capability
// matching answers frr's unknown capabilities with NOTIFICATION 2/7
// carrying them back, and frr without capabilities is accepted (and gets
// no ROUTE-REFRESH); MD5 with frr and bird2 signs every segment both
// ways, a wrong password gives TCP's log line and no session, the two
// password refusals, and the password is never shown, logged or traced;
// both sides enabled at once end with one TCP connection and a session
// that does not flap. One unit, as root with frr, bird2 and tshark;
// skipped otherwise.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "bgp_peers.h"

namespace {

using namespace std::chrono_literals;

bool has(const std::string &text, const std::string &part) { return FrontHostsHas(text, part); }

const std::string &R1 = BGP_R1;
const std::string &R2 = BGP_R2;
const std::string &R3 = BGP_R3;
const std::string &UNIT1 = BGP_UNIT1;

// frr's count of a message type in `show bgp neighbor`'s statistics
// ("Route Refresh:  sent  received"): sent (column 0) or received (1).
uint32_t frrMessages(const std::string &shown, const std::string &type, uint32_t column)
{
    for (const std::string &line : FrontHostsLinesWith(shown, type + ":")) {
        std::istringstream words(line.substr(line.find(':') + 1));
        uint32_t counts[2] = {0, 0};
        if (words >> counts[0] >> counts[1])
            return counts[column];
    }
    return 0;
}

class BgpSessionsPeersTest : public BgpPeersTest {
protected:
    std::string Why() { return WhyR1(); }
    std::string Reconfigure(const std::string &parameters) { return ReconfigureR1(parameters); }
};

TEST_F(BgpSessionsPeersTest, SessionsWithFrrAndBirdCapabilitiesMd5AndCollision)
{
    ASSERT_EQ(StartBgp("bs", 3, 3), "");
    const std::string peer1 =
        "add bgp peer=" + R1 + " remoteas=65002 holdtime=3 keepalive=1 connectretry=1 capabilitymatching=loose";

    // frr's eBGP session: Established within 10 s, the unit's OPEN and its
    // KEEPALIVEs on the wire, the session's fields in the displays. The
    // capture runs on while the other sessions come up and the route
    // refresh is asked for: neither touches the KEEPALIVEs read from it.
    const std::string ebgpFile = CaptureFile("ebgp");
    auto ebgpCapture = BgpCaptureStart(Host(0), ebgpFile, 12);
    ASSERT_TRUE(FrrR1());
    ASSERT_EQ(Configure({peer1.c_str(), ("enable bgp peer=" + R1).c_str()}), "");
    const auto enabled = std::chrono::steady_clock::now();
    EXPECT_TRUE(UpWithR1()) << Why();
    EXPECT_LT(std::chrono::steady_clock::now() - enabled, 10s);
    EXPECT_TRUE(BgpFrrSummaryUp(Frr(0), UNIT1)) << BgpFrrVtysh(Frr(0), "show bgp summary");
    const std::string shown = Peer(R1);
    EXPECT_EQ(OspfLabel(shown, "Remote AS"), "65002") << shown;
    EXPECT_EQ(OspfLabel(shown, "BGP Identifier"), "198.18.0.2") << shown;
    EXPECT_EQ(OspfLabel(shown, "Hold time"), "3s (actual 3s)") << shown;
    EXPECT_EQ(OspfLabel(shown, "Keep alive"), "1s (actual 1s)") << shown;
    EXPECT_EQ(OspfLabel(shown, "Role"), "eBGP Peer") << shown;
    const std::string summary = Command("show bgp");
    EXPECT_EQ(OspfLabel(summary, "BGP router ID"), BGP_UNIT_ID) << summary;
    EXPECT_EQ(OspfLabel(summary, "Local autonomous system"), "65001") << summary;
    EXPECT_EQ(OspfLabel(summary, "Defined"), "1") << summary;
    EXPECT_EQ(OspfLabel(summary, "Established"), "1") << summary;

    // bird2's eBGP session and frr r3's internal one.
    ASSERT_EQ(StartBird(1, "bsr2", BgpBirdConfig("198.18.0.3", "unit", R2, 65003, "198.18.2.1", BGP_UNIT_AS)), "");
    ASSERT_TRUE(BgpFrrStart(Frr(2), BgpFrrConfig(65001, "198.18.0.4", BgpFrrNeighbour("198.18.3.1", BGP_UNIT_AS))));
    ASSERT_EQ(Configure({("add bgp peer=" + R2 +
                          " remoteas=65003 holdtime=3 keepalive=1 connectretry=1 capabilitymatching=loose")
                             .c_str(),
                         ("add bgp peer=" + R3 +
                          " remoteas=65001 holdtime=3 keepalive=1 connectretry=1 capabilitymatching=loose")
                             .c_str(),
                         ("enable bgp peer=" + R2).c_str(), ("enable bgp peer=" + R3).c_str()}),
              "");
    EXPECT_TRUE(OspfWait([&] { return BgpBirdEstablished(Bird(0), "unit") && PeerState(R2) == "Established"; }, 10s))
        << BgpBirdc(Bird(0), "show protocols all unit") << Peer(R2);
    EXPECT_TRUE(has(BgpBirdc(Bird(0), "show protocols all"), "Established"));
    EXPECT_TRUE(OspfWait([&] { return BgpFrrEstablished(Frr(2), "198.18.3.1") && PeerState(R3) == "Established"; },
                         10s))
        << Peer(R3) << BgpFrrVtysh(Frr(2), "show bgp neighbor 198.18.3.1");
    EXPECT_EQ(OspfLabel(Peer(R3), "Role"), "Non-Client");
    EXPECT_EQ(OspfLabel(Command("show bgp"), "Established"), "3");

    // RESET BGP PEER SOFT=IN asks frr for its routes again: one
    // ROUTE-REFRESH for IPv4 unicast, counted by frr.
    std::string file = CaptureFile("refresh");
    auto capture = BgpCaptureStart(Host(0), file, 4);
    const uint32_t refreshes = frrMessages(BgpFrrVtysh(Frr(0), "show bgp neighbor " + UNIT1), "Route Refresh", 1);
    ASSERT_EQ(Configure({("reset bgp peer=" + R1 + " soft=in").c_str()}), "");
    EXPECT_TRUE(OspfWait(
        [&] {
            return frrMessages(BgpFrrVtysh(Frr(0), "show bgp neighbor " + UNIT1), "Route Refresh", 1) == refreshes + 1;
        },
        3s))
        << Why();
    OspfCaptureEnd(capture, 4);
    auto messages = BgpDecoded(Host(0), file, {"bgp.route_refresh.afi", "bgp.route_refresh.safi"});
    const auto asked = BgpMessagesOf(messages, 5, UNIT1);
    ASSERT_EQ(asked.size(), 1U);
    EXPECT_EQ(asked[0].fields, (std::vector<std::string>{"1", "1"}));
    EXPECT_EQ(PeerState(R1), "Established");

    // The eBGP capture's OPEN and KEEPALIVEs.
    OspfCaptureEnd(ebgpCapture, 12);
    messages = BgpDecoded(Host(0), ebgpFile,
                          {"bgp.open.version", "bgp.open.myas", "bgp.open.holdtime", "bgp.open.identifier",
                           "bgp.cap.type", "bgp.cap.mp.afi", "bgp.cap.mp.safi"});
    const auto opens = BgpMessagesOf(messages, 1, UNIT1);
    ASSERT_FALSE(opens.empty());
    EXPECT_EQ(opens[0].fields, (std::vector<std::string>{"4", "65001", "3", BGP_UNIT_ID, "1,2", "1", "1"}));
    // KEEPALIVEs about once a second once the session is up: none more than
    // 1.5 s after the one before, and at least five in the capture.
    const auto keepalives = BgpMessagesOf(messages, 4, UNIT1);
    EXPECT_GE(keepalives.size(), 5U);
    for (size_t k = 2; k < keepalives.size(); k++)
        EXPECT_LT(keepalives[k].time - keepalives[k - 1].time, 1.5) << "KEEPALIVE " << k;

    // Strict capability matching: frr's capabilities the unit does not know
    // (4-octet AS among them) come back in NOTIFICATION 2/7, each as an
    // optional parameter, and frr records the notification.
    file = CaptureFile("strict");
    capture = BgpCaptureStart(Host(0), file, 6);
    ASSERT_EQ(Reconfigure("capabilitymatching=strict"), "");
    std::string frrSays;
    EXPECT_TRUE(OspfWait(
        [&] {
            return has(frrSays = BgpFrrVtysh(Frr(0), "show bgp neighbor " + UNIT1), "Unsupported Capability");
        },
        5s))
        << frrSays;
    EXPECT_TRUE(has(frrSays, "received")) << frrSays;
    // frr has the NOTIFICATION: it is in the capture.
    BgpCaptureStop(capture);
    // The data, read from the bytes on the wire: optional parameters of
    // type 2, one capability each, 4-octet AS (code 65, length 4) among
    // them, and neither multiprotocol (1) nor route refresh (2), which the
    // unit supports.
    std::vector<uint8_t> refused;
    // The Cease that ended the LOOSE session may be in the capture too.
    for (const auto &m : BgpRawMessages(Host(0), file, UNIT1))
        if (m[18] == 3 && m.size() >= 21 && m[19] == 2 && refused.empty())
            refused = m;
    ASSERT_GE(refused.size(), 21U) << Why();
    EXPECT_EQ(refused[19], 2U);
    EXPECT_EQ(refused[20], 7U);
    std::vector<uint32_t> codes;
    std::string data;
    for (size_t at = 21; at < refused.size(); at++)
        data += std::to_string(refused[at]) + " ";
    for (size_t at = 21; at + 3 < refused.size();) {
        EXPECT_EQ(refused[at], 2U) << data;
        EXPECT_EQ(refused[at + 1], refused[at + 3] + 2U) << data;
        codes.push_back(refused[at + 2]);
        at += 2 + refused[at + 1];
    }
    EXPECT_NE(std::find(codes.begin(), codes.end(), 65U), codes.end()) << data;
    EXPECT_EQ(std::find(codes.begin(), codes.end(), 1U), codes.end()) << data;
    EXPECT_EQ(std::find(codes.begin(), codes.end(), 2U), codes.end()) << data;
    EXPECT_NE(PeerState(R1), "Established");

    // frr without capabilities is accepted under STRICT; having announced
    // no route refresh it is sent none.
    ASSERT_TRUE(FrrR1({"dont-capability-negotiate"}));
    ASSERT_EQ(Reconfigure("capabilitymatching=strict"), "");
    EXPECT_TRUE(UpWithR1()) << Why();
    file = CaptureFile("norefresh");
    capture = BgpCaptureStart(Host(0), file, 3);
    Command("reset bgp peer=" + R1 + " soft=in");
    OspfCaptureEnd(capture, 3);
    EXPECT_TRUE(BgpMessagesOf(BgpDecoded(Host(0), file, {}), 5, UNIT1).empty());

    // MD5 both ways with frr and with bird2: every segment signed (option 19).
    const std::string console = SystemOutputGet(&unit_.launcher);
    ASSERT_EQ(Command("enable bgp debug=all peer=" + R1).find("rror"), std::string::npos);
    file = CaptureFile("md5");
    capture = BgpCaptureStart(Host(0), file, 8);
    ASSERT_TRUE(FrrR1({"password bgpsecret"}));
    ASSERT_EQ(Reconfigure("authentication=md5 password=bgpsecret capabilitymatching=loose"), "");
    EXPECT_TRUE(UpWithR1()) << Why();
    Command("disable bgp debug=all");
    // bird2's MD5 session comes up while frr's capture runs on (bird2 is on
    // another link).
    ASSERT_EQ(BgpBirdStart(Bird(0), Host(1), "bsr2",
                           BgpBirdConfig("198.18.0.3", "unit", R2, 65003, "198.18.2.1", BGP_UNIT_AS,
                                         " password \"bgpsecret\";\n")),
              "");
    ASSERT_EQ(Configure({("disable bgp peer=" + R2).c_str(),
                         ("set bgp peer=" + R2 + " authentication=md5 password=bgpsecret").c_str(),
                         ("enable bgp peer=" + R2).c_str()}),
              "");
    EXPECT_TRUE(OspfWait([&] { return BgpBirdEstablished(Bird(0), "unit") && PeerState(R2) == "Established"; }, 15s))
        << BgpBirdc(Bird(0), "show protocols all unit") << Peer(R2);

    // The two refusals, and the password nowhere in what the unit shows or logs.
    EXPECT_TRUE(Answers("add bgp peer=198.18.1.9 remoteas=65009 authentication=md5",
                        "Authentication requires a password to be set"));
    EXPECT_TRUE(Answers("set bgp peer=" + R1 + " password=", "Password can not be cleared with Authentication enabled"));
    const std::string md5Peer = Peer(R1);
    EXPECT_EQ(OspfLabel(md5Peer, "Authentication"), "MD5") << md5Peer;
    EXPECT_TRUE(has(md5Peer, "  Password .......... ")) << md5Peer;
    EXPECT_NE(OspfLabel(md5Peer, "Password"), "-") << md5Peer;
    EXPECT_FALSE(has(md5Peer + Command("show bgp peer") + Log(), "bgpsecret"));
    // The console: the traces of the MD5 session's opening were on, and the
    // password shows only as the value of the typed password= parameter:
    // the echo of the two commands that set it, and the partly typed line
    // that the console shows again after a trace printed while it was typed
    // (a trace can fall inside an echo, so occurrences are looked at rather
    // than cut out of the echoes).
    const std::string printed = SystemOutputGet(&unit_.launcher).substr(console.size());
    EXPECT_TRUE(has(printed, "bgpFsmHandleEvent")) << "the traces were on";
    for (size_t at = printed.find("bgpsecret"); at != std::string::npos; at = printed.find("bgpsecret", at + 1)) {
        if (at > 0 && printed[at - 1] == '=')
            continue;
        ADD_FAILURE() << "the password printed other than as typed:\n"
                      << printed.substr(at < 400 ? 0 : at - 400, 800);
    }

    // frr's MD5 capture, ended by its time.
    OspfCaptureEnd(capture, 8);
    // The connections opened within the capture; the unsigned session that
    // the reconfiguration ended may still be closing in it.
    uint32_t signedBy[2] = {0, 0};
    const auto segments = BgpSegments(Host(0), file);
    std::vector<std::string> opened;
    for (const auto &s : segments)
        if ((std::stoul(s[2], nullptr, 16) & 0x02) != 0)
            opened.push_back(s[4]);
    for (const auto &s : segments) {
        if (std::find(opened.begin(), opened.end(), s[4]) == opened.end())
            continue;
        EXPECT_TRUE(has("," + s[3] + ",", ",19,")) << s[0] << " > " << s[1] << " flags " << s[2] << ": " << s[3];
        signedBy[s[0] == UNIT1 ? 0 : 1]++;
    }
    EXPECT_GT(signedBy[0], 0U);
    EXPECT_GT(signedBy[1], 0U);

    // frr with another password: no session, and TCP's log line.
    ASSERT_TRUE(FrrR1({"password othersecret"}));
    ASSERT_EQ(Reconfigure("capabilitymatching=loose"), "");
    EXPECT_TRUE(OspfWait([&] { return has(Log(), "Failed to authenticate MD5 digest in segment from " + R1); }, 10s))
        << Log();
    EXPECT_NE(PeerState(R1), "Established");
    EXPECT_NE(BgpFrrState(Frr(0), UNIT1), "Established");

    // Collision: both sides connecting, enabled at the same moment, end
    // with one TCP connection and one session that stays up for 20 s.
    ASSERT_EQ(Configure({("disable bgp peer=" + R1).c_str(),
                         ("set bgp peer=" + R1 + " authentication=none capabilitymatching=loose").c_str()}),
              "");
    ASSERT_TRUE(FrrR1({"shutdown"}));
    std::thread frrSide([&] { OspfFrrConfigure(Frr(0).frr, {"router bgp 65002", "no neighbor " + UNIT1 + " shutdown"}); });
    Command("enable bgp peer=" + R1);
    frrSide.join();
    EXPECT_TRUE(UpWithR1()) << Why();
    const std::string transitions = OspfLabel(Peer(R1), "Established transitions");
    std::string sockets;
    // Looked at once a second, on the second from the start, whatever
    // each look takes: the 20 s it stays up are what is tested.
    const auto watched = std::chrono::steady_clock::now();
    for (uint32_t second = 0; second < 20; second++) {
        std::this_thread::sleep_until(watched + std::chrono::seconds(second + 1));
        EXPECT_EQ(PeerState(R1), "Established") << "after " << second << " s";
        Host(0).Run({"ss", "-tnH", "state", "established", "( sport = :179 or dport = :179 )"}, &sockets);
    }
    EXPECT_EQ(OspfRows(sockets).size(), 1U) << sockets;
    EXPECT_EQ(OspfLabel(Peer(R1), "Established transitions"), transitions);
    EXPECT_TRUE(BgpFrrEstablished(Frr(0), UNIT1)) << Why();
}

}  // namespace
