// The unit's CPU Ethernet interface as an 802.1X authenticator on a booted
// unit (pa_unit_peers.h): eth0 a veth whose far end is e0 of the management
// host hm (198.18.255.2), eth0 198.18.255.1, freeradius in h1 on front port
// 1. Nothing of hm reaches the unit's IP stack (no ping, no telnet) until
// wpa_supplicant on e0 has authenticated; after, telnet to eth0's address
// answers with the login prompt, and an EAPOL-Logoff closes eth0 again. One
// unit for the file, as root; skipped otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "pa_unit_peers.h"

namespace {

using namespace std::chrono_literals;

bool has(const std::string &text, const std::string &part) { return FrontHostsHas(text, part); }

constexpr uint32_t SERVER = 0;
constexpr char ETH0_ADDRESS[] = "198.18.255.1";

paUnitT *unit_f = nullptr;

class PaEthPeersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        unit_f = new paUnitT;
        frontHostsSetupT setup;
        setup.hosts = 1;
        setup.addressed = 1;
        setup.management = true;
        PaUnitStartWith(*unit_f, "pe", setup, SERVER,
                        {std::string("add ip interface=eth0 ipaddress=") + ETH0_ADDRESS + " mask=255.255.255.0",
                         "enable portauth=8021x", "enable portauth=8021x port=eth0 type=authenticator"});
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
        if (!std::filesystem::exists("/usr/bin/nc"))
            GTEST_SKIP() << "no /usr/bin/nc";
        ASSERT_EQ(unit_f->why, "");
    }
    void TearDown() override { PaSupplicantEnd(supplicant_); }

    static std::string Command(const std::string &line) { return PaUnitCommand(*unit_f, line); }
    static const TestNetns &Management() { return *unit_f->unit.management; }
    // What the unit's telnet server says first to a connection from hm; empty when it does not answer.
    static std::string TelnetBanner()
    {
        std::string output;
        Management().Run({"/bin/sh", "-c", std::string("sleep 2 | nc -w 3 ") + ETH0_ADDRESS + " 23"}, &output, 10s);
        return output;
    }
    std::string Diagnosis() { return PaDiagnosis(*unit_f, supplicant_, "eth0"); }

    paSupplicantT supplicant_;
};

TEST_F(PaEthPeersTest, TelnetToEth0WorksOnlyOnceTheSupplicantOnItsLinkIsAuthenticated)
{
    const std::string shown = Command("show portauth port=eth0");
    EXPECT_TRUE(has(shown, "Interface: eth0")) << shown;
    EXPECT_EQ(PaShown(shown, "Port Status"), "unauthorised") << shown;
    EXPECT_TRUE(PaPingFails(Management(), ETH0_ADDRESS));
    EXPECT_FALSE(has(TelnetBanner(), "login:"));

    ASSERT_TRUE(PaSupplicantStart(supplicant_, Management(), "e0", PA_USER, PA_PASSWORD));
    ASSERT_TRUE(PaSupplicantWaitAuthenticated(supplicant_, 30s)) << Diagnosis();
    EXPECT_TRUE(TestWaitUntil([] { return PaShown(Command("show portauth port=eth0"), "Port Status") == "authorised"; },
                              10s, 300ms))
        << Diagnosis();
    EXPECT_TRUE(PaPingWithin(Management(), ETH0_ADDRESS)) << Diagnosis();
    EXPECT_TRUE(TestWaitUntil([] { return has(TelnetBanner(), "login:"); }, 20s, 500ms)) << Diagnosis();

    PaSupplicantCli(supplicant_, {"logoff"});
    EXPECT_TRUE(TestWaitUntil([] { return PaShown(Command("show portauth port=eth0"), "Port Status") == "unauthorised"; },
                              5s, 200ms))
        << Diagnosis();
    EXPECT_TRUE(PaPingFails(Management(), ETH0_ADDRESS));
}

}  // namespace
