// One supplicant on an authenticator port of a booted unit (pa_unit_peers.h):
// Debian's wpa_supplicant in h1 on port 1, a plain host h2 on port 2 in the
// same VLAN, freeradius with EAP-MD5 in h3 on port 3. Port 1 is closed until
// wpa_supplicant authenticates (nothing of h1's reaches h2, not a flood, not
// its EAPOL), open after; a wrong password holds the port for quietPeriod;
// an EAPOL-Logoff and a link down close it at once; the re-authentication
// timer, ACTIVATE ... REAUTHENTICATE and a server lost during
// re-authentication; and the system, counter and timer displays against
// what wpa_supplicant sent. One unit for the file, as root; skipped
// otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>

#include "pa_unit_peers.h"

namespace {

using namespace std::chrono_literals;

bool has(const std::string &text, const std::string &part) { return FrontHostsHas(text, part); }

constexpr uint32_t SUPPLICANT = 0;
constexpr uint32_t PLAIN = 1;
constexpr uint32_t SERVER = 2;

paUnitT *unit_f = nullptr;

class PaSinglePeersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        unit_f = new paUnitT;
        PaUnitStart(*unit_f, "ps", 3, SERVER,
                    {"enable portauth=8021x", "enable portauth=8021x port=1 type=authenticator",
                     "set portauth=8021x port=1 type=authenticator quietperiod=5"});
    }
    static void TearDownTestSuite()
    {
        PaUnitEnd(*unit_f);
        delete unit_f;
        unit_f = nullptr;
    }
    void SetUp() override
    {
        if (!unit_f->unit.missing.empty())
            GTEST_SKIP() << unit_f->unit.missing;
        if (const std::string missing = PaPeerMissing(); !missing.empty())
            GTEST_SKIP() << missing;
        ASSERT_EQ(unit_f->why, "");
        if (!unit_f->radius.server && !RadiusPeerStart(unit_f->radius, Host(SERVER)))
            FAIL() << "freeradius did not start again:\n" << RadiusPeerDebug(unit_f->radius);
    }
    // The supplicant gone and the port back to its suite settings, its
    // machines started again.
    void TearDown() override
    {
        PaSupplicantEnd(supplicant_);
        if (!unit_f->unit.booted)
            return;
        Command("set portauth=8021x port=1 type=authenticator quietperiod=5 reauthenabled=false "
                "reauthperiod=3600 servertimeout=30");
        Command("reset portauth=8021x port=1");
    }

    static std::string Command(const std::string &line) { return PaUnitCommand(*unit_f, line); }
    static const TestNetns &Host(uint32_t h) { return *unit_f->unit.hosts[h]; }
    ::testing::AssertionResult Authenticate(const std::string &password = PA_PASSWORD)
    {
        if (!PaSupplicantStart(supplicant_, Host(SUPPLICANT), "eth0", PA_USER, password))
            return ::testing::AssertionFailure() << "wpa_supplicant did not start:\n" << PaSupplicantLog(supplicant_);
        if (!PaSupplicantWaitAuthenticated(supplicant_, 30s))
            return ::testing::AssertionFailure() << "not authenticated:\n"
                                                 << PaSupplicantCli(supplicant_, {"status"}) << Diagnosis();
        if (!PaPortStatusWait(*unit_f, 1, "authorised"))
            return ::testing::AssertionFailure() << "port 1 not authorised" << Diagnosis();
        return ::testing::AssertionSuccess();
    }
    std::string Diagnosis() { return PaDiagnosis(*unit_f, supplicant_); }

    paSupplicantT supplicant_;
};

TEST_F(PaSinglePeersTest, ClosedUntilAuthenticatedThenOpenAndAWrongPasswordIsHeldForQuietPeriod)
{
    const std::string h1 = FrontHostsAddress(SUPPLICANT);
    const std::string h2 = FrontHostsAddress(PLAIN);
    EXPECT_EQ(PaPortStatus(*unit_f, 1), "unauthorised");
    // h2 hears nothing of h1: not its ARP broadcasts, not its EAPOL (which
    // the unit takes and never forwards), while h1 pings and authenticates.
    auto capture = FrontHostsCapture(Host(PLAIN), "ether src " + unit_f->unit.macs[SUPPLICANT] + " or ether proto 0x888e");
    EXPECT_TRUE(PaPingFails(Host(SUPPLICANT), h2));
    // Nor does anything but EAPOL reach h1: not h2's ARP flooded to the
    // VLAN, not the unit's own ARP broadcasts for an address nobody has.
    auto toH1 = FrontHostsCapture(Host(SUPPLICANT),
                                  "not ether src " + unit_f->unit.macs[SUPPLICANT] + " and not ether proto 0x888e");
    EXPECT_TRUE(PaPingWithin(Host(PLAIN), PA_UNIT_ADDRESS));
    Command("ping 198.18.1.99 number=2");
    const std::string reached = PaCaptureEnd(toH1);
    EXPECT_TRUE(has(reached, "\n0 packets captured")) << reached;
    ASSERT_TRUE(Authenticate());
    const std::string heard = PaCaptureEnd(capture);
    EXPECT_TRUE(FrontHostsLinesWith(heard, unit_f->unit.macs[SUPPLICANT]).empty()) << heard;
    EXPECT_FALSE(has(heard, "EAPOL")) << heard;
    EXPECT_TRUE(has(heard, "\n0 packets captured")) << heard;

    // wpa_cli's EAPOL and supplicant PAE states, then the open port.
    const auto status = PaSupplicantStatus(supplicant_);
    EXPECT_EQ(status.at("Supplicant PAE state"), "AUTHENTICATED");
    EXPECT_EQ(status.at("EAP state"), "SUCCESS");
    EXPECT_TRUE(PaPingWithin(Host(SUPPLICANT), h2)) << Diagnosis();
    const std::string shown = Command("show portauth port=1");
    EXPECT_TRUE(std::regex_search(shown, std::regex("\r\n          Authenticator PAE State\\.+ AUTHENTICATED *\r\n")))
        << shown;
    EXPECT_TRUE(std::regex_search(shown, std::regex("\r\n          Port Status\\.+ authorised\r\n"))) << shown;
    EXPECT_EQ(PaShown(shown, "quietPeriod"), "5") << shown;

    // A wrong password: rejected, held, never open.
    PaSupplicantEnd(supplicant_);
    Command("reset portauth=8021x port=1");
    ASSERT_TRUE(PaPortStatusWait(*unit_f, 1, "unauthorised")) << Diagnosis();
    const size_t rejects = PaRadiusSent(*unit_f, "Access-Reject");
    ASSERT_TRUE(PaSupplicantStart(supplicant_, Host(SUPPLICANT), "eth0", PA_USER, "not-the-password"));
    ASSERT_TRUE(PaPortStateWait(*unit_f, 1, "HELD", 30s)) << Diagnosis();
    EXPECT_GT(PaRadiusSent(*unit_f, "Access-Reject"), rejects);
    // quietWhile counts down from 5 while held.
    const std::string timers = Command("show portauth=8021x timer port=1");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(timers, m, std::regex("\r\n      ([0-9]{2})\t    ([0-9]{5}) +([0-9]{5}) +([0-9]{5})")))
        << timers;
    EXPECT_LE(std::stoi(m[2]), 5) << timers;
    EXPECT_TRUE(PaPingFails(Host(SUPPLICANT), h2));
    EXPECT_EQ(PaPortStatus(*unit_f, 1), "unauthorised");

    // quietPeriod later the right password is accepted.
    ASSERT_TRUE(Authenticate()) << Diagnosis();
    EXPECT_TRUE(PaPingWithin(Host(SUPPLICANT), h2)) << Diagnosis();
}

TEST_F(PaSinglePeersTest, LogoffAndALinkDownCloseThePortAtOnce)
{
    const std::string h2 = FrontHostsAddress(PLAIN);
    ASSERT_TRUE(Authenticate());
    const int64_t logoffs = PaCounter(Command("show portauth=8021x counter port=1"), "EAPOL Logoff Frames");
    PaSupplicantCli(supplicant_, {"logoff"});
    EXPECT_TRUE(PaPortStatusWait(*unit_f, 1, "unauthorised", 5s)) << Diagnosis();
    EXPECT_TRUE(PaPingFails(Host(SUPPLICANT), h2));
    EXPECT_EQ(PaCounter(Command("show portauth=8021x counter port=1"), "EAPOL Logoff Frames"), logoffs + 1);

    PaSupplicantCli(supplicant_, {"logon"});
    ASSERT_TRUE(PaSupplicantWaitAuthenticated(supplicant_)) << Diagnosis();
    ASSERT_TRUE(PaPortStatusWait(*unit_f, 1, "authorised")) << Diagnosis();

    // The link down is an initialize pulse: unauthorised while down, and
    // after it comes up only a new authentication opens the port.
    ASSERT_TRUE(Host(SUPPLICANT).Run({"ip", "link", "set", "eth0", "down"}));
    EXPECT_TRUE(PaPortStatusWait(*unit_f, 1, "unauthorised", 5s)) << Diagnosis();
    const size_t accepts = PaRadiusSent(*unit_f, "Access-Accept");
    ASSERT_TRUE(Host(SUPPLICANT).Run({"ip", "link", "set", "eth0", "up"}));
    ASSERT_TRUE(PaPortStatusWait(*unit_f, 1, "authorised", 40s)) << Diagnosis();
    EXPECT_GT(PaRadiusSent(*unit_f, "Access-Accept"), accepts) << Diagnosis();
    EXPECT_TRUE(PaPingWithin(Host(SUPPLICANT), h2)) << Diagnosis();
}

TEST_F(PaSinglePeersTest, ReauthenticationByTimerAndByCommandAndAServerLostMeanwhile)
{
    ASSERT_TRUE(has(Command("set portauth=8021x port=1 type=authenticator reauthenabled=true reauthperiod=10"), PA_OK));
    ASSERT_TRUE(Authenticate());
    const auto authenticated = std::chrono::steady_clock::now();
    const size_t accepts = PaRadiusSent(*unit_f, "Access-Accept");
    // The ping goes on through the re-authentication without a loss.
    TestProcess ping({"ping", "-n", "-c", "30", "-i", "0.5", "-W", "1", FrontHostsAddress(PLAIN)}, &Host(SUPPLICANT));
    ASSERT_TRUE(TestWaitUntil([&] { return PaRadiusSent(*unit_f, "Access-Accept") > accepts; }, 25s, 200ms))
        << Diagnosis();
    const auto took = std::chrono::steady_clock::now() - authenticated;
    // reAuthPeriod 10 from the accept; the accept was seen after it.
    EXPECT_GE(took, 8s);
    EXPECT_LE(took, 20s);
    int status = -1;
    std::string pinged;
    ping.Wait(30s, &status, &pinged);
    EXPECT_TRUE(has(pinged, " 0% packet loss")) << pinged;
    EXPECT_EQ(PaPortStatus(*unit_f, 1), "authorised");

    // ACTIVATE re-authenticates at once.
    ASSERT_TRUE(has(Command("set portauth=8021x port=1 type=authenticator reauthperiod=3600"), PA_OK));
    const size_t before = PaRadiusSent(*unit_f, "Access-Accept");
    ASSERT_TRUE(has(Command("activate portauth=8021x port=1 reauthenticate"), PA_OK));
    EXPECT_TRUE(TestWaitUntil([&] { return PaRadiusSent(*unit_f, "Access-Accept") > before; }, 5s, 100ms))
        << Diagnosis();
    EXPECT_TRUE(PaPortStatusWait(*unit_f, 1, "authorised")) << Diagnosis();

    // The server gone during a re-authentication: unauthorised after the
    // server timeout.
    ASSERT_TRUE(has(Command("set portauth=8021x port=1 type=authenticator servertimeout=5"), PA_OK));
    RadiusPeerStop(unit_f->radius);
    ASSERT_TRUE(has(Command("activate portauth=8021x port=1 reauthenticate"), PA_OK));
    EXPECT_TRUE(PaPortStatusWait(*unit_f, 1, "unauthorised", 30s)) << Diagnosis();
    EXPECT_TRUE(PaPingFails(Host(SUPPLICANT), FrontHostsAddress(PLAIN)));
}

TEST_F(PaSinglePeersTest, DisplaysShowTheSystemAndCountTheFramesTheSupplicantSent)
{
    const std::string system = Command("show portauth");
    for (const char *line : {"\r\n802.1X System\r\n", "\r\n  SystemAuthControl\\.+ ENABLED\r\n",
                             "\r\n  Global Username\\.+ [^\r\n]+\r\n",
                             "\r\n  Number of Multi Supplicants\\.+ 0   \\(limit 480\\)\r\n",
                             "\n\r  Port +PAE Capabilities +Protocol Version\r\n",
                             "\r\n  1 +Authenticator \\(Single\\) +1 \r\n"})
        EXPECT_TRUE(std::regex_search(system, std::regex(line))) << line << "\n" << system;
    // A global password set is shown as a mask, never as itself.
    ASSERT_TRUE(has(Command("set portauth=8021x username=globuser password=globpass1234"), PA_OK));
    const std::string masked = Command("show portauth");
    EXPECT_EQ(PaShown(masked, "Global Username"), "globuser") << masked;
    EXPECT_FALSE(PaShown(masked, "Global Password").empty()) << masked;
    EXPECT_FALSE(has(masked, "globpass1234")) << masked;
    EXPECT_FALSE(has(Command("show log"), "globpass1234"));

    // The counters grow by what wpa_supplicant sent: its EAPOL-Starts and
    // Response/Identity frames, as h1's capture saw them.
    const std::string before = Command("show portauth=8021x counter port=1");
    auto capture = FrontHostsCapture(Host(SUPPLICANT), "ether proto 0x888e and ether src " +
                                                           unit_f->unit.macs[SUPPLICANT], true);
    ASSERT_TRUE(Authenticate());
    const std::string sent = PaCaptureEnd(capture);
    const std::string after = Command("show portauth=8021x counter port=1");
    const auto count = [&](const std::string &pattern) {
        const std::regex re(pattern);
        return static_cast<int64_t>(std::distance(std::sregex_iterator(sent.begin(), sent.end(), re),
                                                  std::sregex_iterator()));
    };
    const int64_t starts = count("EAPOL start");
    const int64_t identities = count("Response \\([0-9]+\\), id [0-9]+, len [0-9]+\\s+Type Identity");
    EXPECT_GE(identities, 1) << sent;
    for (const auto &[label, frames] : {std::pair<std::string, int64_t>{"EAPOL Start Frames", starts},
                                       {"EAP Resp/Id Frames", identities}})
        EXPECT_EQ(PaCounter(after, label) - PaCounter(before, label), frames) << label << "\n" << before << after << sent;
    EXPECT_TRUE(std::regex_search(after, std::regex("Last EAPOL Frame Source\\.+ " + PaMacPattern(unit_f->unit.macs[SUPPLICANT]),
                                                    std::regex::icase)))
        << after;
    EXPECT_TRUE(std::regex_search(after, std::regex("Last EAPOL Frame Version\\.+ 1\r\n"))) << after;

    // The timers display: authenticated with re-authentication off, the
    // four timers and their header.
    const std::string timers = Command("show portauth=8021x timer port=1");
    EXPECT_TRUE(has(timers, "802.1X Timers\r\n")) << timers;
    EXPECT_TRUE(has(timers, "      aWhile        quietWhile        reAuthWhen        txWhen\r\n")) << timers;
}

}  // namespace
