// Policies and ranges of the DHCP module in the test process: the IP module
// with vlan10 at 198.18.50.1/24, the DHCP module started afresh for each
// test, the operations called as the command handlers call them with the
// console's output, and what they printed taken back.
#pragma once

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "dhcpint.h"
#include "ipg_fixture.h"
#include "ipgarp.h"

class dhcpRecordsTest : public ipgTest {
protected:
    static constexpr utlPrintHandleT OUT = 16;

    void SetUp() override
    {
        ipgTest::SetUp();
        ipArpInit();
        VlanNetwork(10, Host(1), 0xFFFFFF00);
        dhcpInit();
        cmdDriverDiscard();
    }
    void TearDown() override
    {
        ipArpReset();
        ipgTest::TearDown();
    }

    static constexpr uint32_t Host(uint32_t n) { return ipgAddr(198, 18, 50, n); }
    // What the operations printed since the last take.
    static std::string Output() { return cmdDriverCollect().text(OUT); }
    static ::testing::AssertionResult Says(const std::string &out, const std::string &text)
    {
        if (out.find(text) != std::string::npos)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "no \"" << text << "\" in:\n" << out;
    }

    static uint32_t Policy(const char *name, uint32_t lease = 3600, const char *base = nullptr)
    {
        return dhcpPolicyCreate(OUT, name, 1, lease, base);
    }
    // A range of the policy: the result of the create.
    static uint32_t Range(const char *name, const char *policy, uint32_t first, uint32_t count,
                          uint32_t gateway = 0)
    {
        dhcpRangeGivenT given{};
        given.name = name;
        given.policyName = policy;
        given.addressGiven = 1;
        given.address = first;
        given.numberGiven = 1;
        given.number = count;
        given.gatewayGiven = gateway != 0;
        given.gateway = gateway;
        return dhcpRangeCreate(OUT, &given);
    }
    static std::vector<uint32_t> Addresses(utlListT list)
    {
        std::vector<uint32_t> addresses;
        utlListIterT walk;
        utlListIterInit(&walk, list);
        while (auto *entry = reinterpret_cast<const dhcpEntryT *>(utlListIterNext(&walk)))
            addresses.push_back(entry->address);
        return addresses;
    }
    static std::vector<std::string> RangeNames()
    {
        std::vector<std::string> names;
        utlListIterT walk;
        utlListIterInit(&walk, dhcp_g.ranges);
        while (auto *range = reinterpret_cast<const dhcpRangeT *>(utlListIterNext(&walk)))
            names.emplace_back(range->name);
        return names;
    }
};

// One option given with a value: a number, or bytes (a string with its NUL,
// a list of addresses or MTU values).
inline dhcpOptionGivenT dhcpNumberGiven(uint8_t code, uint32_t number)
{
    return {code, 1, 4, number, nullptr};
}
inline dhcpOptionGivenT dhcpBytesGiven(uint8_t code, const std::vector<uint8_t> &bytes)
{
    return {code, 1, static_cast<uint32_t>(bytes.size()), 0, bytes.data()};
}
inline std::vector<uint8_t> dhcpAddressBytes(std::initializer_list<uint32_t> addresses)
{
    std::vector<uint8_t> bytes;
    for (uint32_t address : addresses) {
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(static_cast<uint8_t>(address >> shift));
    }
    return bytes;
}
