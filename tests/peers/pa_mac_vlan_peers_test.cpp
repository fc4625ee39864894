// VLAN assignment by MAC-based authentication on a booted unit
// (pa_mac_peers.h): two plain hosts behind a host-side bridge on port 1,
// freeradius accepting the MAC of s10 with the tunnel attributes of VLAN 10
// and that of s20 with VLAN 20, h4 on port 2 in VLAN 10, h2 on port 3 in
// VLAN 1, the server on port 4. s10's accept takes port 1 into VLAN 10 (h4,
// not h2); s20's accept names another VLAN and is refused as "Conflicting
// Vlan" while s10 holds the port; with SECUREVLAN=OFF set for s20 it joins
// s10's VLAN instead; and when the last authorised supplicant goes the port
// returns to VLAN 1. One unit for the file, as root; skipped otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "pa_mac_peers.h"

namespace {

using namespace std::chrono_literals;

bool has(const std::string &text, const std::string &part) { return FrontHostsHas(text, part); }

constexpr char VLAN10_MAC[] = "00:00:5e:00:53:10";
constexpr char VLAN20_MAC[] = "00:00:5e:00:53:20";
constexpr uint32_t PORT = 1;

paMacRigT *rig_f = nullptr;

std::string Tunnel(const std::string &vid)
{
    return "Tunnel-Type = VLAN,\n\tTunnel-Medium-Type = IEEE-802,\n\tTunnel-Private-Group-Id = \"" + vid + "\"";
}

class PaMacVlanPeersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        rig_f = new paMacRigT;
        paMacSetupT setup;
        setup.hosts = {{"s10", PORT, VLAN10_MAC, "198.18.1.10"},
                       {"s20", PORT, VLAN20_MAC, "198.18.1.20"},
                       {"h4", 2, "", "198.18.1.4"},
                       {"h2", 3, "", "198.18.1.2"},
                       {"rs", 4, "", "198.18.1.100"}};
        setup.server = "rs";
        setup.users = {{VLAN10_MAC, Tunnel("10")}, {VLAN20_MAC, Tunnel("20")}};
        setup.lines = {"create vlan=v10 vid=10", "add vlan=10 port=2", "create vlan=v20 vid=20",
                       "enable portauth=macbased", "enable portauth=macbased port=1 quietperiod=3"};
        PaMacRigStart(*rig_f, "pmv", setup);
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
    static std::string Address(const std::string &name) { return PaMacAddress(*rig_f, name); }
    static bool InVlan(uint32_t vid)
    {
        return PaUntaggedPorts(Command("show vlan=" + std::to_string(vid))).count(PORT) == 1;
    }
    static std::string Diagnosis()
    {
        return PaMacDiagnosis(*rig_f, PORT) + "\nvlan 10:\n" + Command("show vlan=10");
    }
};

TEST_F(PaMacVlanPeersTest, TheTunnelVlanTakesThePortAndAConflictingOneIsRefused)
{
    ASSERT_TRUE(InVlan(1));
    EXPECT_TRUE(PaPingWithin(Host("s10"), Address("h4"), 20s)) << Diagnosis();
    EXPECT_TRUE(InVlan(10)) << Diagnosis();
    EXPECT_FALSE(InVlan(1)) << Command("show vlan=1");
    EXPECT_EQ(PaMacSuppField(PaMacPortShown(*rig_f, PORT), VLAN10_MAC, "Authenticator PAE State"), "AUTHENTICATED");
    const auto success = PaMacLogLines(*rig_f, "Auth Success", VLAN10_MAC);
    ASSERT_FALSE(success.empty()) << Command("show log");
    EXPECT_TRUE(has(success.back(), "PostAuthVLAN=v10 ")) << success.back();
    EXPECT_TRUE(PaPingFails(Host("s10"), Address("h2")));

    // s20's accept names VLAN 20 while the port is in s10's VLAN 10.
    TestProcess ping({"ping", "-n", "-c", "12", "-i", "0.5", "-W", "1", Address("h4")}, &Host("s20"));
    EXPECT_TRUE(PaMacStateWait(*rig_f, PORT, VLAN20_MAC, "HELD")) << Diagnosis();
    int status = -1;
    std::string pinged;
    ping.Wait(20s, &status, &pinged);
    EXPECT_TRUE(has(pinged, " 0 received")) << pinged;
    EXPECT_FALSE(PaMacRequests(*rig_f, VLAN20_MAC).empty());
    const auto failure = PaMacLogLines(*rig_f, "Auth Failure", VLAN20_MAC);
    ASSERT_FALSE(failure.empty()) << Command("show log");
    EXPECT_TRUE(has(failure.back(), "Reason=Conflicting Vlan")) << failure.back();
    EXPECT_TRUE(InVlan(10)) << Diagnosis();
    EXPECT_TRUE(PaPingWithin(Host("s10"), Address("h4"))) << Diagnosis();
}

TEST_F(PaMacVlanPeersTest, WithSecureVlanOffTheSecondJoinsTheFirstsVlanAndThePortReturnsWhenBothGo)
{
    ASSERT_TRUE(PaPingWithin(Host("s10"), Address("h4"), 20s)) << Diagnosis();
    ASSERT_TRUE(has(Command("set portauth=macbased port=1 supplicantmac=" + PaMacText(VLAN20_MAC) + " securevlan=off"),
                    "Operation successful"));
    // Past its quiet period s20 tries again and is let into VLAN 10.
    EXPECT_TRUE(PaPingWithin(Host("s20"), Address("h4"), 30s)) << Diagnosis();
    EXPECT_EQ(PaMacSuppField(PaMacPortShown(*rig_f, PORT), VLAN20_MAC, "Port Status"), "authorised") << Diagnosis();
    const auto success = PaMacLogLines(*rig_f, "Auth Success", VLAN20_MAC);
    ASSERT_FALSE(success.empty()) << Command("show log");
    EXPECT_TRUE(has(success.back(), "PostAuthVLAN=v10 ")) << success.back();
    EXPECT_TRUE(InVlan(10)) << Diagnosis();
    EXPECT_TRUE(PaPingWithin(Host("s10"), Address("h4"))) << Diagnosis();

    // Both unauthorised by a reset: the port is back in VLAN 1.
    ASSERT_TRUE(has(Command("reset portauth=macbased port=1"), "Operation successful"));
    EXPECT_TRUE(TestWaitUntil([] { return InVlan(1) && !InVlan(10); }, 10s, 300ms)) << Diagnosis();
    const auto unauth = PaMacLogLines(*rig_f, "UnAuth", VLAN10_MAC);
    ASSERT_FALSE(unauth.empty()) << Command("show log");
    EXPECT_TRUE(has(unauth.back(), "Reason=Admin Reset")) << unauth.back();
}

}  // namespace
