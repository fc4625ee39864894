// Two units in the star, each booted with its own boot.cfg: VLAN 4000 on
// front ports 23 and 24 with an address of 198.18.40.0/24, and eth0 on the
// lan bridge. Both answer on VLAN 4000 across the hub's bridge and on eth0
// across the lan's, each with its own MAC address. One stack for the whole
// file, as root; skipped otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "stack_units.h"

namespace {

using namespace std::chrono_literals;

constexpr char HUB_ADDRESS[] = "198.18.40.254";

std::string VlanAddressOf(size_t k)
{
    return "198.18.40." + std::to_string(k + 1);
}

std::vector<std::string> PairBootLines(size_t k, uint32_t host)
{
    return {"set system hostid=" + std::to_string(host), "create vlan=stack vid=4000", StackPortsLine(host),
            "add ip interface=vlan4000 ipaddress=" + VlanAddressOf(k) + " mask=255.255.255.0"};
}

bool Has(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

stackUnitsT *stack_f = nullptr;

class StackPairPeersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        stack_f = new stackUnitsT;
        stackSetupT setup;
        setup.hosts = {3, 7};
        setup.bootLines = PairBootLines;
        StackUnitsStart(*stack_f, "sp", setup);
        if (stack_f->hub)
            stack_f->hub->AddressAdd(STACK_HUB_BRIDGE, std::string(HUB_ADDRESS) + "/24");
    }

    static void TearDownTestSuite()
    {
        StackUnitsEnd(*stack_f);
        delete stack_f;
        stack_f = nullptr;
    }

    void SetUp() override
    {
        if (!stack_f->missing.empty())
            GTEST_SKIP() << stack_f->missing;
        ASSERT_TRUE(StackUnitsUp(*stack_f));
    }
};

TEST_F(StackPairPeersTest, EachUnitAnswersOnTheStackVlanAndOnEth0WithItsOwnMac)
{
    std::vector<std::string> macs;
    for (size_t k = 0; k < stack_f->units.size(); k++) {
        const std::string boot = SystemOutputGet(StackConsole(*stack_f, k));
        EXPECT_TRUE(Has(boot, " Executing configuration script <boot.cfg>")) << boot;
        EXPECT_FALSE(Has(boot, "ERR :")) << boot;
        std::string output;
        // The first frames of a port may meet its link not yet seen up.
        stack_f->hub->Run({"ping", "-c", "2", "-i", "0.2", "-W", "1", VlanAddressOf(k)}, &output, 10s);
        EXPECT_TRUE(stack_f->hub->Run({"ping", "-c", "3", "-i", "0.2", "-W", "2", VlanAddressOf(k)}, &output, 15s))
            << output << SystemOutputGet(StackConsole(*stack_f, k));
        EXPECT_TRUE(stack_f->lan->Run({"ping", "-c", "3", "-i", "0.2", "-W", "2", StackLanAddressOf(k)}, &output, 15s))
            << output;
        std::string neighbour;
        stack_f->hub->Run({"ip", "neigh", "show", VlanAddressOf(k)}, &neighbour);
        const size_t at = neighbour.find("lladdr ");
        ASSERT_NE(at, std::string::npos) << neighbour;
        macs.push_back(neighbour.substr(at + 7, 17));
    }
    EXPECT_NE(macs[0], macs[1]);

}

}  // namespace
