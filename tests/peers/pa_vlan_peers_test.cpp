// The VLANs of an authenticator port on a booted unit (pa_unit_peers.h):
// wpa_supplicant in h1 on port 1, h2 on port 2 in VLAN 1, h3 on port 3 in
// VLAN 10, freeradius in h4 on port 4 (VLAN 1), h5 on port 5 in VLAN 20, and
// port 6 an authenticator with nothing but TYPE. A user whose accept carries
// the tunnel attributes of VLAN 10 takes port 1 into VLAN 10 (h3, not h2)
// until it logs off; a guest VLAN carries port 1's traffic while no
// supplicant is authenticated and is left when one is; and the whole set-up
// comes back from CREATE CONFIG through a reset with nothing typed again.
// One unit for the file, as root; skipped otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>

#include "pa_unit_peers.h"

namespace {

using namespace std::chrono_literals;

bool has(const std::string &text, const std::string &part) { return FrontHostsHas(text, part); }

constexpr uint32_t SUPPLICANT = 0;
constexpr uint32_t VLAN1_HOST = 1;
constexpr uint32_t VLAN10_HOST = 2;
constexpr uint32_t SERVER = 3;
constexpr uint32_t VLAN20_HOST = 4;
constexpr char CONFIG[] = "pa.cfg";

paUnitT *unit_f = nullptr;

class PaVlanPeersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        unit_f = new paUnitT;
        PaUnitStart(*unit_f, "pv", 6, SERVER,
                    {"create vlan=v10 vid=10", "add vlan=10 port=3", "create vlan=v20 vid=20", "add vlan=20 port=5",
                     "enable portauth=8021x", "enable portauth=8021x port=1 type=authenticator",
                     "enable portauth=8021x port=6 type=authenticator",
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
    }
    void TearDown() override { PaSupplicantEnd(supplicant_); }

    static std::string Command(const std::string &line) { return PaUnitCommand(*unit_f, line); }
    static const TestNetns &Host(uint32_t h) { return *unit_f->unit.hosts[h]; }
    static bool InVlan(uint32_t port, uint32_t vid)
    {
        return PaUntaggedPorts(Command("show vlan=" + std::to_string(vid))).count(port) == 1;
    }
    ::testing::AssertionResult Authenticate(const std::string &user, const std::string &password)
    {
        if (!PaSupplicantStart(supplicant_, Host(SUPPLICANT), "eth0", user, password))
            return ::testing::AssertionFailure() << "wpa_supplicant did not start:\n" << PaSupplicantLog(supplicant_);
        if (!PaSupplicantWaitAuthenticated(supplicant_, 30s) || !PaPortStatusWait(*unit_f, 1, "authorised"))
            return ::testing::AssertionFailure() << "not authenticated" << Diagnosis();
        return ::testing::AssertionSuccess();
    }
    std::string Diagnosis() { return PaDiagnosis(*unit_f, supplicant_); }

    paSupplicantT supplicant_;
};

TEST_F(PaVlanPeersTest, TheAcceptsTunnelVlanTakesThePortUntilLogoff)
{
    ASSERT_TRUE(InVlan(1, 1));
    ASSERT_TRUE(Authenticate(PA_VLAN_USER, PA_VLAN_PASSWORD));
    EXPECT_TRUE(TestWaitUntil([] { return InVlan(1, 10); }, 10s, 300ms)) << Command("show vlan=10");
    EXPECT_FALSE(InVlan(1, 1)) << Command("show vlan=1");
    EXPECT_TRUE(PaPingWithin(Host(SUPPLICANT), FrontHostsAddress(VLAN10_HOST))) << Diagnosis();
    EXPECT_TRUE(PaPingFails(Host(SUPPLICANT), FrontHostsAddress(VLAN1_HOST)));

    PaSupplicantCli(supplicant_, {"logoff"});
    EXPECT_TRUE(PaPortStatusWait(*unit_f, 1, "unauthorised", 5s)) << Diagnosis();
    EXPECT_TRUE(TestWaitUntil([] { return InVlan(1, 1) && !InVlan(1, 10); }, 10s, 300ms))
        << Command("show vlan=1") << Command("show vlan=10");
    EXPECT_TRUE(PaPingFails(Host(SUPPLICANT), FrontHostsAddress(VLAN10_HOST)));

    // A plain user leaves the port in its own VLAN.
    PaSupplicantEnd(supplicant_);
    ASSERT_TRUE(Authenticate(PA_USER, PA_PASSWORD));
    EXPECT_TRUE(InVlan(1, 1));
    EXPECT_TRUE(PaPingWithin(Host(SUPPLICANT), FrontHostsAddress(VLAN1_HOST))) << Diagnosis();
    PaSupplicantCli(supplicant_, {"logoff"});
    EXPECT_TRUE(PaPortStatusWait(*unit_f, 1, "unauthorised", 5s)) << Diagnosis();
}

TEST_F(PaVlanPeersTest, TheGuestVlanCarriesThePortUntilAuthentication)
{
    ASSERT_TRUE(has(Command("set portauth=8021x port=1 type=authenticator guestvlan=20"), PA_OK));
    EXPECT_TRUE(TestWaitUntil([] { return InVlan(1, 20); }, 10s, 300ms)) << Command("show vlan=20");
    EXPECT_TRUE(PaPingWithin(Host(SUPPLICANT), FrontHostsAddress(VLAN20_HOST))) << Diagnosis();
    EXPECT_TRUE(PaPingFails(Host(SUPPLICANT), FrontHostsAddress(VLAN1_HOST)));
    EXPECT_TRUE(std::regex_search(Command("show portauth port=1"), std::regex("guestVlan\\.+ v20 \\(VLAN ID=20\\)")))
        << Command("show portauth port=1");

    ASSERT_TRUE(Authenticate(PA_USER, PA_PASSWORD));
    EXPECT_FALSE(InVlan(1, 20)) << Command("show vlan=20");
    EXPECT_TRUE(PaPingWithin(Host(SUPPLICANT), FrontHostsAddress(VLAN1_HOST))) << Diagnosis();
    EXPECT_TRUE(PaPingFails(Host(SUPPLICANT), FrontHostsAddress(VLAN20_HOST)));
    // With the supplicant gone, the link coming up again offers the guest VLAN again.
    PaSupplicantEnd(supplicant_);
    ASSERT_TRUE(Host(SUPPLICANT).Run({"ip", "link", "set", "eth0", "down"}));
    EXPECT_TRUE(PaPortStatusWait(*unit_f, 1, "unauthorised", 5s)) << Diagnosis();
    ASSERT_TRUE(Host(SUPPLICANT).Run({"ip", "link", "set", "eth0", "up"}));
    EXPECT_TRUE(TestWaitUntil([] { return InVlan(1, 20); }, 10s, 300ms)) << Command("show vlan=20");
    EXPECT_TRUE(PaPingWithin(Host(SUPPLICANT), FrontHostsAddress(VLAN20_HOST))) << Diagnosis();
}

TEST_F(PaVlanPeersTest, TheConfigurationComesBackThroughAReset)
{
    ASSERT_TRUE(has(Command("set portauth=8021x username=globuser password=globpass1234"), PA_OK));
    ASSERT_TRUE(has(Command(std::string("create config=") + CONFIG), PA_OK));
    const std::string file =
        Shell("MTOOLS_SKIP_CHECK=1 mtype -i " + unit_f->unit.board + "/flash.bin ::" + CONFIG).output;
    // "authenticator" alone for the port given nothing else; the other
    // port's changed settings only; the global credentials in the clear
    // because they differ from the built-in ones.
    for (const char *line : {"enable portauth=8021x", "enable portauth=8021x port=6 type=authenticator",
                             "enable portauth=8021x port=1 type=authenticator quietperiod=5 guestvlan=20",
                             "set portauth=8021x username=globuser password=globpass1234 method=standard"})
        EXPECT_TRUE(std::regex_search(file, std::regex(std::string("(^|\n)") + line + " *\r?\n")))
            << line << "\n" << file;
    EXPECT_EQ(FrontHostsLinesWith(file, "portauth").size(), 4u) << file;
    const std::string shown = Command("show portauth port=1");

    ASSERT_TRUE(has(Command(std::string("set config=") + CONFIG), PA_OK));
    ASSERT_TRUE(FrontHostsUnitReset(unit_f->unit));
    const std::string again = Command("show portauth port=1");
    const auto settings = [](const std::string &text) {
        const size_t at = text.find("AuthControlPortControl");
        return at == std::string::npos ? std::string() : text.substr(at);
    };
    EXPECT_EQ(settings(again), settings(shown));

    // Closed (in the guest VLAN only) until wpa_supplicant authenticates, open after.
    EXPECT_EQ(PaPortStatus(*unit_f, 1), "unauthorised");
    EXPECT_TRUE(PaPingFails(Host(SUPPLICANT), FrontHostsAddress(VLAN1_HOST)));
    ASSERT_TRUE(Authenticate(PA_USER, PA_PASSWORD));
    EXPECT_TRUE(PaPingWithin(Host(SUPPLICANT), FrontHostsAddress(VLAN1_HOST))) << Diagnosis();
    EXPECT_EQ(PaShown(Command("show portauth"), "Global Username"), "globuser");
    Command("set config=none");
}

}  // namespace
