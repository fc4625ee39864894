// A multi-supplicant authenticator port and the command refusals on a
// booted unit (pa_unit_peers.h): h1 on port 1 a plain host, freeradius in
// h2 on port 2, hosts on ports 3 to 5 for the refusals, and port 6 wired to
// a Linux bridge in a namespace of its own (pa_peers.h: group_fwd_mask 8,
// so the PAE group address 01-80-C2-00-00-03 passes, and EAPOL only
// between the uplink and a station) that joins two wpa_supplicant
// namespaces. Each supplicant's MAC is authorised on its own, one logging
// off leaves the other's traffic flowing, and SHOW PORTAUTH MULTISUPPLICANT
// lists both; the combinations refused with their messages, a refused port
// of a list changing no port, the trunk and tagged-VLAN refusals of an
// authenticator port, and DISABLE PORTAUTH opening every authenticator port
// and taking ports out of their guest VLAN. One unit for the file, as root;
// skipped otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <regex>
#include <string>

#include "pa_unit_peers.h"

namespace {

using namespace std::chrono_literals;

bool has(const std::string &text, const std::string &part) { return FrontHostsHas(text, part); }

constexpr uint32_t PLAIN = 0;
constexpr uint32_t SERVER = 1;
constexpr uint32_t MULTI_PORT = 6;
constexpr char BRIDGE[] = "br";

struct multiRigT {
    paUnitT unit;
    std::unique_ptr<TestNetns> stations[2];
    std::unique_ptr<TestVeth> wires[2];
    std::string macs[2];
};
multiRigT *rig_f = nullptr;

std::string StationAddress(uint32_t k) { return "198.18.1." + std::to_string(11 + k); }

// The bridge on port 6's far end and the two stations behind it; empty when made.
std::string BridgeMake(multiRigT &rig)
{
    const TestNetns *bridge = FrontHostsPeerGet(rig.unit.unit, BRIDGE);
    if (bridge == nullptr)
        return "no bridge namespace";
    for (uint32_t k = 0; k < 2; k++) {
        rig.stations[k] = std::make_unique<TestNetns>("pms" + std::to_string(k));
        const TestNetns &station = *rig.stations[k];
        if (!station.Made() || !FrontHostsQuiet(station))
            return "no station namespace";
        const std::string end = "s" + std::to_string(k);
        rig.wires[k] = std::make_unique<TestVeth>(*bridge, end, station, "eth0");
        if (!rig.wires[k]->Made() || !station.Run({"sysctl", "-qw", "net.ipv6.conf.eth0.disable_ipv6=1"}) ||
            !station.AddressAdd("eth0", StationAddress(k) + "/24"))
            return "station " + std::to_string(k) + " was not wired";
        std::string mac;
        station.Run({"cat", "/sys/class/net/eth0/address"}, &mac);
        rig.macs[k] = mac.substr(0, 17);
    }
    return PaBridgeMake(*bridge, {"uplink", "s0", "s1"}) ? "" : "the bridge was not made";
}

class PaMultiPeersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        rig_f = new multiRigT;
        frontHostsSetupT setup;
        setup.hosts = 5;
        setup.addressed = 2;
        setup.peerPorts = {{MULTI_PORT - 1, BRIDGE, "uplink"}};
        PaUnitStartWith(rig_f->unit, "pm", setup, SERVER, {"create vlan=v20 vid=20"});
        if (!rig_f->unit.why.empty() || !rig_f->unit.unit.missing.empty())
            return;
        if (rig_f->unit.why = BridgeMake(*rig_f); rig_f->unit.why.empty())
            rig_f->unit.why = PaUnitConfigure(
                rig_f->unit, {"enable portauth=8021x", "enable portauth=8021x port=6 type=authenticator mode=multi"});
    }
    static void TearDownTestSuite()
    {
        for (auto &wire : rig_f->wires)
            wire.reset();
        for (auto &station : rig_f->stations)
            station.reset();
        PaUnitEnd(rig_f->unit);
        delete rig_f;
        rig_f = nullptr;
    }
    void SetUp() override
    {
        if (!rig_f->unit.unit.missing.empty())
            GTEST_SKIP() << rig_f->unit.unit.missing;
        if (const std::string missing = PaPeerMissing(); !missing.empty())
            GTEST_SKIP() << missing;
        ASSERT_EQ(rig_f->unit.why, "");
    }
    void TearDown() override
    {
        for (auto &s : supplicants_)
            PaSupplicantEnd(s);
    }

    static std::string Command(const std::string &line) { return PaUnitCommand(rig_f->unit, line); }
    static const TestNetns &Station(uint32_t k) { return *rig_f->stations[k]; }
    ::testing::AssertionResult Authenticate(uint32_t k, const std::string &user, const std::string &password)
    {
        if (!PaSupplicantStart(supplicants_[k], Station(k), "eth0", user, password))
            return ::testing::AssertionFailure() << "wpa_supplicant did not start";
        if (!PaSupplicantWaitAuthenticated(supplicants_[k], 30s))
            return ::testing::AssertionFailure() << "station " << k << " not authenticated"
                                                 << PaDiagnosis(rig_f->unit, supplicants_[k], std::to_string(MULTI_PORT));
        return ::testing::AssertionSuccess();
    }

    paSupplicantT supplicants_[2];
};

TEST_F(PaMultiPeersTest, EachSupplicantBehindTheBridgeIsAuthorisedOnItsOwn)
{
    const std::string h1 = FrontHostsAddress(PLAIN);
    EXPECT_TRUE(PaPingFails(Station(0), h1));
    ASSERT_TRUE(Authenticate(0, PA_USER, PA_PASSWORD));
    EXPECT_TRUE(PaPingWithin(Station(0), h1));
    // The other MAC on the same port is still held.
    EXPECT_TRUE(PaPingFails(Station(1), h1));

    ASSERT_TRUE(Authenticate(1, PA_OTHER_USER, PA_OTHER_PASSWORD));
    EXPECT_TRUE(PaPingWithin(Station(1), h1));
    const std::string listed = Command("show portauth=8021x multisupplicant port=6");
    for (const std::string &mac : rig_f->macs)
        EXPECT_TRUE(std::regex_search(listed, std::regex("MAC Address\\.+ " + PaMacPattern(mac), std::regex::icase)))
            << mac << "\n" << listed;
    EXPECT_EQ(FrontHostsLinesWith(listed, "AUTHENTICATED").size(), 2u) << listed;
    EXPECT_TRUE(std::regex_search(Command("show portauth"), std::regex("Number of Multi Supplicants\\.+ 2   \\(limit 480\\)")));

    // One logs off: its traffic stops, the other's goes on.
    TestProcess ping({"ping", "-n", "-c", "10", "-i", "0.3", "-W", "1", h1}, &Station(1));
    PaSupplicantCli(supplicants_[0], {"logoff"});
    EXPECT_TRUE(TestWaitUntil([&] { return PaPingFails(Station(0), h1); }, 10s, 100ms));
    int status = -1;
    std::string pinged;
    ping.Wait(15s, &status, &pinged);
    EXPECT_TRUE(has(pinged, " 0% packet loss")) << pinged;
    EXPECT_TRUE(PaPingWithin(Station(1), h1));
}

TEST_F(PaMultiPeersTest, RefusedCombinationsAndARefusedPortOfAListChangeNothing)
{
    struct refusalT {
        const char *command;
        const char *message;
    };
    const refusalT refusals[] = {
        {"enable portauth=8021x port=3 type=authenticator mode=multi piggyback=true",
         "The PIGGYBACK parameter cannot be used with a multiple instance port"},
        {"enable portauth=8021x port=3 type=both mode=multi",
         "Multi-supplicant authenticators cannot be set with TYPE=BOTH"},
        {"enable portauth=8021x port=6 type=authenticator", "Port authentication PAE already exists"},
        // Port 6 of the list is refused, so ports 3 to 5 get no role either.
        {"enable portauth=8021x port=3-6 type=authenticator", "Port authentication PAE already exists"},
    };
    // The ports' table of the system display.
    const auto ports = [] {
        const std::string shown = Command("show portauth");
        const size_t at = shown.find("PAE Capabilities");
        return at == std::string::npos ? std::string() : shown.substr(at);
    };
    const std::string before = ports();
    ASSERT_FALSE(before.empty()) << Command("show portauth");
    for (const refusalT &r : refusals) {
        const std::string shown = Command(r.command);
        EXPECT_TRUE(has(shown, "Error")) << r.command << "\n" << shown;
        EXPECT_TRUE(has(shown, r.message)) << r.command << "\n" << shown;
        EXPECT_FALSE(has(shown, PA_OK)) << r.command << "\n" << shown;
    }
    EXPECT_EQ(ports(), before);

    // An authenticator port joins no trunk and no second VLAN.
    EXPECT_TRUE(has(Command("create switch trunk=pa port=5-6"), "Port 6 is under port authentication control"));
    EXPECT_TRUE(has(Command("add vlan=20 port=6 frame=tagged"),
                    "Cannot assign multiple VLAN's to a port configured as an\r\nauthenticator PAE"));
}

// Last of the file: it turns the system off.
TEST_F(PaMultiPeersTest, DisablingTheSystemOpensEveryAuthenticatorPortAndLeavesTheGuestVlans)
{
    ASSERT_TRUE(has(Command("enable portauth=8021x port=3 type=authenticator guestvlan=20"), PA_OK));
    ASSERT_TRUE(TestWaitUntil([] { return PaUntaggedPorts(Command("show vlan=20")).count(3) == 1; }, 10s, 300ms))
        << Command("show vlan=20");
    EXPECT_TRUE(PaPingFails(Station(0), FrontHostsAddress(PLAIN)));

    const std::string off = Command("disable portauth=8021x");
    EXPECT_TRUE(has(off, "802.1X has been disabled")) << off;
    EXPECT_TRUE(TestWaitUntil([] { return PaUntaggedPorts(Command("show vlan=20")).count(3) == 0; }, 10s, 300ms))
        << Command("show vlan=20");
    // Both stations pass without a supplicant.
    EXPECT_TRUE(PaPingWithin(Station(0), FrontHostsAddress(PLAIN)));
    EXPECT_TRUE(PaPingWithin(Station(1), FrontHostsAddress(PLAIN)));
    EXPECT_TRUE(std::regex_search(Command("show portauth"), std::regex("SystemAuthControl\\.+ DISABLED")));
    EXPECT_TRUE(has(Command("disable portauth=8021x"), "802.1X is already disabled"));
}

}  // namespace
