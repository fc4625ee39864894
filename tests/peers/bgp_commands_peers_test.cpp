// The BGP commands on one booted unit (vlan1 198.18.1.1/24 on port 1 to
// r1, AS 65001): a table of command lines in order, each with a text its
// answer must hold, covering the refusals of the peer, template and
// global commands and the settings they leave; then the debug commands,
// whose trace follows the peer's connection attempts towards r1 (no BGP
// speaker there: each attempt is refused at once). The MD5 key given to
// the peer never shows in a display, the trace or the log. As root with
// frr, bird2 and tshark; skipped otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "bgp_peers.h"

namespace {

using namespace std::chrono_literals;

bool has(const std::string &text, const std::string &part) { return FrontHostsHas(text, part); }

struct commandCaseT {
    std::string line;
    std::string answer;  // a text the answer holds
};

const std::string OK = "Operation successful";
const std::string R1 = BGP_R1;
const std::string R3 = "198.18.1.3";

class BgpCommandsPeersTest : public BgpPeersTest {
protected:
    // Runs the table in order; every row whose answer lacks its text fails.
    void Run(const std::vector<commandCaseT> &cases)
    {
        for (const commandCaseT &c : cases) {
            const std::string answer = Command(c.line);
            EXPECT_TRUE(has(answer, c.answer)) << c.line << "\n wanted: " << c.answer << "\n got: " << answer;
        }
    }
};

TEST_F(BgpCommandsPeersTest, PeerTemplateGlobalAndDebugCommandsAnswerAsTabled)
{
    ASSERT_EQ(StartBgp("bc", 1, 0), "");

    Run({
        // Peers: the refusals of ADD, each leaving no peer behind.
        {"enable bgp peer=all", "There must exist at least one BGP Peer"},
        {"add bgp peer=" + R1, "Parameter REMOTEAS was required in the command line but not given"},
        {"add bgp peer=" + BGP_UNIT1 + " remoteas=65002", "IP address of peer matches local interface"},
        {"add bgp peer=" + R1 + " remoteas=65002 authentication=md5", "Authentication requires a password to be set"},
        {"add bgp peer=" + R1 + " remoteas=65002 holdtime=2", "Hold time is invalid (1 or 2)"},
        {"add bgp peer=" + R1 + " remoteas=65002 holdtime=0 keepalive=10", "HOLDTIME is zero, unable to set KEEPALIVE"},
        {"add bgp peer=" + R1 + " remoteas=65002 inroutemap=nosuchmap", "Specified INROUTEMAP does not exist"},
        {"add bgp peer=" + R1 + " remoteas=65002 infilter=77", "Specified INFILTER does not exist in the filter list"},
        {"show bgp peer=" + R1, "BGP PEER not found"},
        {"add bgp peer=" + R1 + " remoteas=65002 holdtime=3 keepalive=1 connectretry=1 authentication=md5 "
                                 "password=bgpsecret",
         OK},
        {"add bgp peer=" + R1 + " remoteas=65002", "BGP PEER already exists"},
        {"set bgp peer=" + R1 + " password=", "Password can not be cleared with Authentication enabled"},
        {"set bgp peer=all holdtime=60", "More parameters were found on the command line than expected"},
        {"set bgp peer=all", "One or more parameters may be missing"},
        {"set bgp peer=all defaultoriginate=yes", OK},
        {"set bgp peer=198.18.9.9 holdtime=60", "BGP PEER not found"},
        {"set bgp peer=" + R1 + " holdtime=0", OK},
    });
    // HOLDTIME=0 takes the keepalive to 0; a hold time again brings it back
    // to a third of it.
    EXPECT_TRUE(OspfLabel(Peer(R1), "Keep alive").rfind("0s", 0) == 0) << Peer(R1);
    Run({
        {"set bgp peer=" + R1 + " holdtime=90", OK},
        // Templates: a peer that uses one takes its policy only from it.
        {"add bgp peertemplate=1 holdtime=60 description=sixty", OK},
        {"add bgp peertemplate=1", "PEERTEMPLATE already exists"},
        {"add bgp peer=" + R3 + " remoteas=65003 policytemplate=2", "BGP POLICYTEMPLATE not found"},
        {"add bgp peer=" + R3 + " remoteas=65003 policytemplate=1", OK},
        {"set bgp peer=" + R3 + " holdtime=60", "This peer's policy must be modified through its template"},
        {"set bgp peertemplate=1 holdtime=30", OK},
        {"delete bgp peertemplate=ABC", "Parameter PEERTEMPLATE accepts a value that is either a well-known value"},
        {"delete bgp peertemplate=9", "BGP PEERTEMPLATE not found"},
        // Enabling: twice is refused, and so are changes and deletion of an
        // enabled peer that did not announce route refresh.
        {"enable bgp peer=" + R1, OK},
        {"enable bgp peer=" + R1, "BGP Peer is already enabled"},
        {"set bgp peer=" + R1 + " holdtime=60", "BGP Peer must be disabled first"},
        {"delete bgp peer=" + R1, "BGP Peer must be disabled first"},
        {"disable bgp peer=" + R3, "BGP Peer is already disabled"},
        {"reset bgp peer=198.18.9.9", "BGP PEER not found"},
        {"reset bgp peer=" + R3 + " soft=in", OK},
        // Global settings and switches.
        {"set bgp med=none", OK},
        {"set bgp tablemap=", OK},
        {"set bgp tablemap=bad-name", "Parameter \"TABLEMAP\", Invalid characters found"},
        {"enable bgp autosummary", OK},
        {"enable bgp autosummary", "AUTOSUMMARY is already enabled"},
        {"disable bgp autosoftupdate", "BGP Automatic Soft Reconfiguration is already disabled"},
        {"enable bgp backoff", "BACKOFF is already enabled"},
        {"set bgp backoff=50 low=60",
         "BACKOFF parameter value 50 too low; must be greater than LOW parameter value 60"},
        {"set bgp backoff=80 low=70", "Backoff Lower Threshold is now 70"},
        {"add bgp confederationpeer=65010", "Local Confederation ID Number is not set"},
        {"set bgp confederationid=100", OK},
        {"add bgp confederationpeer=65001", "Confederation Peer Number same as Autonomous System Number"},
        {"add bgp confederationpeer=65010", OK},
        {"add bgp confederationpeer=65010", "Confederation Peer \"65010\" already exists"},
        {"set bgp confederationid=65010", "Confederation ID Number can not be same as Confederation Peer"},
        {"set bgp confederationid=none", "Confederation ID can not be none"},
        {"delete bgp confederationpeer=65010", OK},
        {"delete bgp confederationpeer=65010", "Confederation Peer \"65010\" not found"},
    });

    // What the commands left: the keepalive at a third of 90, and the
    // template's new policy its peer's.
    EXPECT_TRUE(OspfLabel(Peer(R1), "Keep alive").rfind("30s", 0) == 0) << Peer(R1);
    EXPECT_TRUE(OspfLabel(Peer(R3), "Hold time").rfind("30s", 0) == 0) << Peer(R3);
    EXPECT_FALSE(has(Peer(R1), "bgpsecret")) << Peer(R1);

    // The 65th peer.
    for (uint32_t n = 1; n <= 62; n++)
        ASSERT_TRUE(has(Command("add bgp peer=198.18.100." + std::to_string(n) + " remoteas=65005"), OK)) << n;
    EXPECT_TRUE(has(Command("add bgp peer=198.18.101.1 remoteas=65005"),
                    "Peer limit reached.  Only 64 peers are allowed"));

    // Debugging: the trace follows the reset of r1 and its connection
    // attempts until DISABLE BGP DEBUG=ALL.
    Run({
        {"enable bgp debug=state peer=198.18.9.9", "BGP PEER not found"},
        {"disable bgp debug=msg", "Debug option \"MSG\" was not enabled"},
        {"enable bgp debug=state trace=x", "TRACE requires debug option extended"},
        {"enable bgp debug=extended peer=" + R1, "PEER is illegal with extended debug"},
    });
    const size_t from = ConsoleLength();
    ASSERT_TRUE(has(Command("enable bgp debug=trace peer=" + R1), OK));
    ASSERT_TRUE(has(Command("reset bgp peer=" + R1), OK));
    EXPECT_TRUE(OspfWait(
        [&] {
            const std::string trace = ConsoleSince(from);
            return has(trace, "bgpFsmQueueEvent: connPt=") && has(trace, "bgpFsmHandleEvent: eventPt=");
        },
        5s))
        << ConsoleSince(from);
    EXPECT_TRUE(has(Command("enable bgp debug=state"), OK));
    EXPECT_TRUE(has(Command("enable bgp debug=state"), "Debug option \"STATE\" already enabled"));
    EXPECT_TRUE(has(Command("disable bgp debug=all"), OK));
    const size_t quiet = ConsoleLength();
    // Nothing traced for three of r1's one-second connect retries: the
    // quiet time is what is tested.
    std::this_thread::sleep_for(3s);
    EXPECT_FALSE(has(ConsoleSince(quiet), "bgpFsmQueueEvent")) << ConsoleSince(quiet);
    // ALL is refused only when all nine options are on already.
    Run({
        {"enable bgp debug=msg", OK},
        {"enable bgp debug=all", OK},
        {"enable bgp debug=all", "Debug option \"ALL\" already enabled"},
        {"disable bgp debug=all", OK},
        {"disable bgp debug=msg,state", "Debug option \"MSG, STATE\" was not enabled"},
        {"enable bgp debug=msg,state peer=" + R1, OK},
        {"show debug active", "BGP Debug Options"},
    });
    EXPECT_TRUE(has(Command("show debug active"), R1 + "   msg state")) << Command("show debug active");
    Command("disable debug active=bgp");
    EXPECT_FALSE(has(Command("show debug active"), "BGP Debug Options")) << Command("show debug active");
    EXPECT_FALSE(has(ConsoleSince(from), "bgpsecret")) << ConsoleSince(from);
    EXPECT_FALSE(has(Command("show log"), "bgpsecret"));
}

}  // namespace
