// MAC-based port authentication on a booted unit (pa_mac_peers.h): plain
// hosts h1 and h3 (no supplicant software) behind a host-side bridge on
// port 1, h2 on port 2, freeradius on port 3 knowing h1's MAC only. h1
// reaches h2 once freeradius has accepted the MAC the unit sent as user
// name and password; h3 never does, not even its broadcasts, and asks the
// server once while it is held; the refusals of mixing 802.1X with
// MAC-based authentication; an authorised address that ages out of the
// forwarding database ends its supplicant, the next frame asking the
// server again; with the server gone, a new MAC (h5, also behind the
// bridge) sending on keeps one request out; and switching MAC-based
// authentication off drops the learned supplicants and opens the port.
// One unit for the file, as root; skipped otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "pa_mac_peers.h"

namespace {

using namespace std::chrono_literals;

bool has(const std::string &text, const std::string &part) { return FrontHostsHas(text, part); }

constexpr char KNOWN_MAC[] = "00:00:5e:00:53:01";
constexpr char UNKNOWN_MAC[] = "00:00:5e:00:53:03";
constexpr char PENDING_MAC[] = "00:00:5e:00:53:05";
constexpr uint32_t PORT = 1;

paMacRigT *rig_f = nullptr;

class PaMacAuthPeersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        rig_f = new paMacRigT;
        paMacSetupT setup;
        setup.hosts = {{"h1", PORT, KNOWN_MAC, "198.18.1.1"},
                       {"h3", PORT, UNKNOWN_MAC, "198.18.1.3"},
                       {"h5", PORT, PENDING_MAC, "198.18.1.5"},
                       {"h2", 2, "", "198.18.1.2"},
                       {"rs", 3, "", "198.18.1.100"}};
        setup.server = "rs";
        setup.users = {{KNOWN_MAC, ""}};
        setup.lines = {"enable portauth=macbased", "enable portauth=macbased port=1"};
        PaMacRigStart(*rig_f, "pmc", setup);
    }
    static void TearDownTestSuite()
    {
        PaMacRigEnd(*rig_f);
        delete rig_f;
        rig_f = nullptr;
    }
    void SetUp() override
    {
        if (!rig_f->unit.missing.empty())
            GTEST_SKIP() << rig_f->unit.missing;
        if (const std::string missing = RadiusPeerMissing(); !missing.empty())
            GTEST_SKIP() << missing;
        ASSERT_EQ(rig_f->why, "");
    }

    static std::string Command(const std::string &line) { return PaMacCommand(*rig_f, line); }
    static const TestNetns &Host(const std::string &name) { return PaMacHost(*rig_f, name); }
    static std::string H2() { return PaMacAddress(*rig_f, "h2"); }
    static std::string Diagnosis() { return PaMacDiagnosis(*rig_f, PORT); }
};

TEST_F(PaMacAuthPeersTest, AKnownMacPassesAfterTheAcceptAndAnUnknownOneNeverReachesTheOtherPort)
{
    // h1's first frames are held until the accept (its first ARP request
    // never reaches h2); the pings after it are answered.
    const std::string arp = std::string("arp and ether src ") + KNOWN_MAC;
    auto sent = FrontHostsCapture(Host("h1"), arp);
    auto heard = FrontHostsCapture(Host("h2"), arp);
    std::string pinged;
    Host("h1").Run({"ping", "-n", "-c", "10", "-i", "0.5", "-W", "1", H2()}, &pinged, 20s);
    const size_t requests = FrontHostsLinesWith(PaCaptureEnd(sent), "Request who-has").size();
    const size_t arrived = FrontHostsLinesWith(PaCaptureEnd(heard), "Request who-has").size();
    std::smatch received;
    ASSERT_TRUE(std::regex_search(pinged, received, std::regex(" ([0-9]+) received")) && received[1] != "0")
        << pinged << Diagnosis();
    EXPECT_GE(arrived, 1u);
    EXPECT_LT(arrived, requests);
    ASSERT_TRUE(PaMacStateWait(*rig_f, PORT, KNOWN_MAC, "AUTHENTICATED")) << Diagnosis();

    // The MAC went to the server as both user name and password, the
    // password hidden as every User-Password is (freeradius decoded it with
    // the shared secret and matched it).
    const std::string name = PaMacText(KNOWN_MAC);
    ASSERT_EQ(name.size(), 17u);
    const std::string debug = RadiusPeerDebug(rig_f->radius);
    EXPECT_TRUE(has(debug, "User-Name = \"" + name + "\"")) << debug;
    EXPECT_TRUE(has(debug, "User-Password = \"" + name + "\"")) << debug;
    EXPECT_FALSE(PaMacRequests(*rig_f, KNOWN_MAC).empty());

    // Nothing of h3's reaches h2, not its ARP broadcasts either, while h3 keeps trying.
    auto capture = FrontHostsCapture(Host("h2"), std::string("ether src ") + UNKNOWN_MAC);
    EXPECT_TRUE(PaPingFails(Host("h3"), H2()));
    EXPECT_TRUE(PaMacStateWait(*rig_f, PORT, UNKNOWN_MAC, "HELD")) << Diagnosis();
    EXPECT_TRUE(PaPingFails(Host("h3"), H2()));
    const std::string captured = PaCaptureEnd(capture);
    EXPECT_TRUE(has(captured, "\n0 packets captured")) << captured;
    // Held for its quiet period, h3 asked the server once however often it sent.
    EXPECT_EQ(PaMacRequests(*rig_f, UNKNOWN_MAC).size(), 1u) << RadiusPeerDebug(rig_f->radius);

    // Both are listed with their states; the log gives the reasons.
    const std::string shown = PaMacPortShown(*rig_f, PORT);
    EXPECT_EQ(PaMacSuppField(shown, KNOWN_MAC, "Port Status"), "authorised") << shown;
    EXPECT_EQ(PaMacSuppField(shown, KNOWN_MAC, "Backend Authenticator State"), "IDLE") << shown;
    EXPECT_EQ(PaMacSuppField(shown, UNKNOWN_MAC, "Authenticator PAE State"), "HELD") << shown;
    EXPECT_EQ(PaMacSuppField(shown, UNKNOWN_MAC, "Port Status"), "unauthorised") << shown;
    EXPECT_TRUE(std::regex_search(shown, std::regex("Number of Supplicants\\.+ 2\r?\n"))) << shown;
    const auto success = PaMacLogLines(*rig_f, "Auth Success", KNOWN_MAC);
    ASSERT_FALSE(success.empty()) << Command("show log");
    EXPECT_TRUE(has(success.back(), "Reason=Server Auth")) << success.back();
    const auto failure = PaMacLogLines(*rig_f, "Auth Failure", UNKNOWN_MAC);
    ASSERT_FALSE(failure.empty()) << Command("show log");
    EXPECT_TRUE(has(failure.back(), "Reason=Server Reject")) << failure.back();
    EXPECT_TRUE(std::regex_search(Command("show portauth=macbased"),
                                  std::regex("Number of Supplicants\\.+ 2   \\(limit 480\\)")))
        << Command("show portauth=macbased");

    // h1 goes on passing.
    EXPECT_TRUE(PaPingWithin(Host("h1"), H2())) << Diagnosis();
}

TEST_F(PaMacAuthPeersTest, EightOTwoOneXAndItsParametersAreRefusedOnAMacBasedPort)
{
    struct refusalT {
        const char *command;
        const char *message;
    };
    const refusalT refusals[] = {
        {"enable portauth=8021x port=1 type=authenticator",
         "802.1X and MAC Based Authentication cannot be enabled on\r\nthe same port"},
        {"set portauth=macbased username=someone", "USERNAME is not a valid parameter for MAC Based Authentication"},
        {"show portauth=macbased counter", "COUNTER is not a valid parameter for MAC Based Authentication"},
        {"enable portauth=macbased port=2 maxreq=3", "Incorrect parameter combination"},
        {"enable portauth=macbased port=1", "MAC Based Authentication PAE already exists"},
    };
    for (const refusalT &r : refusals) {
        const std::string shown = Command(r.command);
        EXPECT_TRUE(has(shown, r.message)) << r.command << "\n" << shown;
        EXPECT_FALSE(has(shown, "Operation successful")) << r.command << "\n" << shown;
    }
    // Nothing changed: port 1 MAC-based and no 802.1X role, port 2 neither.
    const std::string system = Command("show portauth=macbased");
    EXPECT_TRUE(std::regex_search(system, std::regex("\n  (port)?1 +Enabled\r?\n"))) << system;
    EXPECT_TRUE(std::regex_search(system, std::regex("\n  (port)?2 +Disabled\r?\n"))) << system;
    EXPECT_FALSE(has(Command("show portauth port=1"), "Authenticator PAE State")) << Command("show portauth port=1");
    EXPECT_TRUE(PaPingWithin(Host("h1"), H2())) << Diagnosis();
}

// It shortens the ageing time for itself.
TEST_F(PaMacAuthPeersTest, AnAgedOutAddressEndsItsSupplicantAndTheNextFrameAsksTheServerAgain)
{
    ASSERT_TRUE(has(Command("set switch ageingtimer=10"), "Operation successful"));
    ASSERT_TRUE(PaPingWithin(Host("h1"), H2())) << Diagnosis();
    ASSERT_TRUE(PaMacStateWait(*rig_f, PORT, KNOWN_MAC, "AUTHENTICATED")) << Diagnosis();
    const size_t asked = PaMacRequests(*rig_f, KNOWN_MAC).size();

    // h1 is silent: its forwarding entry ages out and its record goes with it.
    EXPECT_TRUE(TestWaitUntil([] { return PaMacSuppBlock(PaMacPortShown(*rig_f, PORT), KNOWN_MAC).empty(); }, 60s,
                              500ms))
        << Diagnosis();
    EXPECT_EQ(PaMacRequests(*rig_f, KNOWN_MAC).size(), asked);
    const auto unauth = PaMacLogLines(*rig_f, "UnAuth", KNOWN_MAC);
    ASSERT_FALSE(unauth.empty()) << Command("show log");
    EXPECT_TRUE(has(unauth.back(), "Reason=Auth Timeout")) << unauth.back();

    // Its next frame is a new supplicant and a new request.
    EXPECT_TRUE(PaPingWithin(Host("h1"), H2(), 20s)) << Diagnosis();
    EXPECT_GT(PaMacRequests(*rig_f, KNOWN_MAC).size(), asked) << RadiusPeerDebug(rig_f->radius);
    EXPECT_TRUE(PaMacStateWait(*rig_f, PORT, KNOWN_MAC, "AUTHENTICATED")) << Diagnosis();
    Command("set switch ageingtimer=300");
}

// It stops the server.
TEST_F(PaMacAuthPeersTest, AMacWaitingForTheServerHasOneRequestOutHoweverMuchItSends)
{
    RadiusPeerStop(rig_f->radius);
    auto capture = FrontHostsCapture(Host("rs"), "udp dst port 1645", true);
    // Four seconds of frames, within the first request's timeout and retransmissions.
    Host("h5").Run({"ping", "-n", "-c", "8", "-i", "0.5", "-W", "1", H2()}, nullptr, 15s);
    const std::string captured = PaCaptureEnd(capture);
    EXPECT_EQ(PaMacSuppField(PaMacPortShown(*rig_f, PORT), PENDING_MAC, "Authenticator PAE State"), "AUTHENTICATING")
        << Diagnosis();
    // The Access-Requests naming h5's MAC, by their identifiers: a
    // retransmission keeps its request's identifier.
    std::set<std::string> ids;
    std::string id;
    std::istringstream lines(captured);
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (std::regex_search(line, m, std::regex("Access-Request \\(1\\), id: (0x[0-9a-f]+)")))
            id = m[1];
        else if (!id.empty() && has(line, "User-Name Attribute") && has(line, PaMacText(PENDING_MAC)))
            ids.insert(id);
    }
    EXPECT_EQ(ids.size(), 1u) << captured;
}

// Last of the file: it turns MAC-based authentication off.
TEST_F(PaMacAuthPeersTest, DisablingTheSystemDropsTheLearnedSupplicantsAndOpensThePort)
{
    ASSERT_EQ(PaMacSuppField(PaMacPortShown(*rig_f, PORT), KNOWN_MAC, "Port Status"), "authorised") << Diagnosis();
    const std::string off = Command("disable portauth=macbased");
    EXPECT_TRUE(has(off, "MAC Based Authentication has been disabled")) << off;
    // h3, refused before, passes now; nobody is asked about.
    EXPECT_TRUE(PaPingWithin(Host("h3"), H2())) << Diagnosis();
    const std::string system = Command("show portauth=macbased");
    EXPECT_TRUE(std::regex_search(system, std::regex("SystemAuthControl\\.+ DISABLED"))) << system;
    EXPECT_TRUE(std::regex_search(system, std::regex("Number of Supplicants\\.+ 0   \\(limit 480\\)"))) << system;
    const auto unauth = PaMacLogLines(*rig_f, "UnAuth", KNOWN_MAC);
    ASSERT_FALSE(unauth.empty()) << Command("show log full");
    EXPECT_TRUE(has(unauth.back(), "Reason=Admin Reset")) << unauth.back();
    EXPECT_TRUE(has(Command("disable portauth=macbased"), "MAC Based Authentication is already disabled"));
}

}  // namespace
