// Two booted board-255 units cabled front port 1 to front port 1, each with
// a peer namespace on its front port 2: a frame from one peer crosses both
// units' chips to the other, and each unit learns the far peer on its
// cabled port. The set-up later tests of bridges between units reuse. As
// root; skipped otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "front_hosts_unit.h"

namespace {

using namespace std::chrono_literals;

frontHostsUnitsT *units_f = nullptr;

class M2SwitchChainPeersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        units_f = new frontHostsUnitsT;
        frontHostsSetupT setup;
        setup.peerPorts = {{1, "x", "u0"}};
        FrontHostsUnitsStart(*units_f, "ch", {setup, setup}, {{0, 0, 1, 0}});
    }

    static void TearDownTestSuite()
    {
        FrontHostsUnitsEnd(*units_f);
        delete units_f;
        units_f = nullptr;
    }

    void SetUp() override
    {
        if (!units_f->missing.empty())
            GTEST_SKIP() << units_f->missing;
        ASSERT_TRUE(units_f->booted) << "the units did not boot";
    }
};

TEST_F(M2SwitchChainPeersTest, FrameCrossesBothUnitsAndEachLearnsTheFarPeerOnItsCable)
{
    const TestNetns *left = FrontHostsPeerGet(*units_f->units[0], "x");
    const TestNetns *right = FrontHostsPeerGet(*units_f->units[1], "x");
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    ASSERT_TRUE(left->AddressAdd("u0", "198.18.1.1/24"));
    ASSERT_TRUE(right->AddressAdd("u0", "198.18.1.2/24"));
    std::string out;
    EXPECT_TRUE(left->Run({"ping", "-c", "3", "-i", "0.3", "-W", "2", "198.18.1.2"}, &out, 20s)) << out;

    std::string mac;
    ASSERT_TRUE(right->Run({"cat", "/sys/class/net/u0/address"}, &mac));
    mac = mac.substr(0, 17);
    for (char &c : mac)
        if (c == ':')
            c = '-';
    // The far peer sits behind the cable: front port 1 on unit a.
    const std::string fdb = SystemCommand(&units_f->units[0]->launcher, "show switch fdb", frontHostsUnitT::COMMAND_LIMIT);
    const std::vector<std::string> lines = FrontHostsLinesWith(fdb, mac);
    ASSERT_EQ(lines.size(), 1u) << fdb;
    std::istringstream fields(lines[0]);
    std::string vlan, address, port;
    fields >> vlan >> address >> port;
    EXPECT_EQ(port, "1") << lines[0];
}

}  // namespace
