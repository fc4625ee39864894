// The SSH commands' host address parser and counter item printer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "cmd.h"
#include "ip.h"
#include "ipghostint.h"
#include "ipv6.h"
#include "ipv6host.h"
#include "mono.h"
#include "sec_test_setup.h"
#include "ssh_cmd.h"
#include "sys.h"
#include "utlprint.h"

namespace {

constexpr uint16_t HANDLE = 16;

class sshCmdTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        secTestUtilitiesReady();
        utlPrintCaptureSet(true);
    }
    void SetUp() override
    {
        ipHostTableInit();
        ipEnabledSet(1);
        ipv6Enabled_g = 1;
        utlPrintCaptureTake(HANDLE);
    }
    void TearDown() override
    {
        ipHostTableFlush();
        ipEnabledSet(0);
        ipv6Enabled_g = 0;
        ipv6HostTable_g = nullptr;
    }
    struct parsedT {
        int32_t answer;
        sshCmdParamsT block;
        std::string messages;
    };
    // Parses `text` as the value of IPADDRESS (number 13) or as the
    // client's keywordless host (number 8).
    static parsedT Parse(const std::string &text, uint8_t number = SSH_PARAM_IPADDRESS)
    {
        parsedT parsed{};
        std::memset(&parsed.block, 0xee, sizeof parsed.block);
        parsed.block.given[SSH_PARAM_IPADDRESS] = 0;
        cmdContextT context{};
        context.handle = HANDLE;
        context.valueArea = &parsed.block;
        utlCmdParamT param{};
        param.id = number;
        utlCmdItemT item{};
        const std::string word = "IPADDRESS";
        if (number == SSH_PARAM_IPADDRESS) {
            item.par = {word.c_str(), static_cast<uint32_t>(word.size())};
            item.value = {text.c_str(), static_cast<uint32_t>(text.size())};
        } else {
            item.par = {text.c_str(), static_cast<uint32_t>(text.size())};
        }
        parsed.answer = sshCmdIpAddressParse(&context, nullptr, &param, &item);
        parsed.messages = utlPrintCaptureTake(HANDLE);
        return parsed;
    }
    static std::string Item(uint32_t kind, const char *label, uint32_t value)
    {
        sshCounterLinePrint(HANDLE, kind, label, "%u", value);
        return utlPrintCaptureTake(HANDLE);
    }
};

const char BAD_INTERFACE[] = "Error (3075004): Invalid interface.";
const char NO_IPV6[] = "Warning (2075049): The IPv6 module is not enabled.";
const char NO_IP[] = "Error (3075049): The IP module is not enabled.";
const char BAD_HOST[] = "Error (3075268): The hostname or IP address is invalid.";

TEST_F(sshCmdTest, AddressesAndHostNamesWithTheirRefusals)
{
    ipHostEntryAppend("Server1", 0xc6120007);
    ipHostEntryAppend("both", 0xc6120008);
    ipv6HostT both6{{0x20, 0x01, 0x0d, 0xb8}, 0xFFFF, "both", nullptr};
    ipv6HostT only6{{0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9}, 0xFFFF, "six", &both6};
    ipv6HostT gone6{{0xfe, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5}, 3, "linklocal", &only6};
    ipv6HostTable_g = &gone6;

    struct caseT {
        const char *text;
        uint32_t ip, ipv6;  // the modules enabled
        int32_t answer;
        uint32_t family;
        uint8_t first, last;  // address bytes 0 and 15 (IPv4: 0 and 3)
        const char *message;  // "" for none
    };
    const caseT cases[] = {
        {"2001:db8::9", 1, 1, 1, SSH_FAMILY_IPV6, 0x20, 9, ""},
        {"fe80::1", 1, 1, 1, SSH_FAMILY_IPV6, 0xfe, 1, ""},  // link-local without a zone
        {"fe80::1%", 1, 1, 0, SSH_FAMILY_IPV6, 0xfe, 1, BAD_INTERFACE},
        {"fe80::1%nowhere", 1, 1, 0, SSH_FAMILY_IPV6, 0xfe, 1, BAD_INTERFACE},
        {"fe80::1%nowhere", 1, 0, 0, SSH_FAMILY_IPV6, 0xfe, 1, BAD_INTERFACE},  // the zone first
        {"fe80::1", 1, 0, 0, SSH_FAMILY_IPV6, 0xfe, 1, NO_IPV6},
        {"1.2.3.4", 1, 1, 1, SSH_FAMILY_IPV4, 1, 4, ""},
        {"1.2.3.4", 0, 1, 0, SSH_FAMILY_NONE, 0, 0, NO_IP},
        {"198.18.0.7%vlan1", 1, 1, 0, SSH_FAMILY_NONE, 0, 0, BAD_HOST},
        {"Server1", 1, 1, 1, SSH_FAMILY_IPV4, 198, 7, ""},
        {"server1", 1, 1, 0, SSH_FAMILY_NONE, 0, 0, BAD_HOST},
        {"Server", 1, 1, 0, SSH_FAMILY_NONE, 0, 0, BAD_HOST},
        {"both", 1, 1, 1, SSH_FAMILY_IPV4, 198, 8, ""},  // the IPv4 table first
        {"both", 0, 1, 0, SSH_FAMILY_NONE, 0, 0, NO_IP},
        {"six", 1, 1, 1, SSH_FAMILY_IPV6, 0x20, 9, ""},
        {"six", 1, 0, 0, SSH_FAMILY_IPV6, 0x20, 9, NO_IPV6},
        {"linklocal", 1, 1, 1, SSH_FAMILY_IPV6, 0xfe, 5, ""},  // its interface has no IPv6 address
        {"", 1, 1, 0, SSH_FAMILY_NONE, 0, 0, BAD_HOST},
    };
    for (const caseT &c : cases) {
        ipEnabledSet(c.ip);
        ipv6Enabled_g = c.ipv6;
        const parsedT parsed = Parse(c.text);
        const std::string what = std::string(c.text) + " ip " + std::to_string(c.ip) + " ipv6 " +
                                 std::to_string(c.ipv6);
        EXPECT_EQ(parsed.answer, c.answer) << what;
        EXPECT_EQ(parsed.block.given[SSH_PARAM_IPADDRESS], 1u) << what;
        EXPECT_EQ(parsed.block.family, c.family) << what;
        EXPECT_EQ(parsed.block.address[0], c.first) << what;
        const uint32_t lastAt = c.family == SSH_FAMILY_IPV4 ? 3 : 15;
        EXPECT_EQ(parsed.block.address[lastAt], c.last) << what;
        if (c.family == SSH_FAMILY_IPV4)
            EXPECT_EQ(parsed.block.address[4] | parsed.block.address[15], 0) << "the other twelve bytes zero";
        EXPECT_EQ(parsed.block.ipv6Interface, SSH_IPV6_INTERFACE_NONE) << what;
        if (c.message[0] == '\0')
            EXPECT_EQ(parsed.messages, "") << what;
        else
            EXPECT_NE(parsed.messages.find(c.message), std::string::npos) << what << ": " << parsed.messages;
    }
}

TEST_F(sshCmdTest, TheClientsHostIsTheWordItself)
{
    const parsedT parsed = Parse("1.2.3.4", SSH_PARAM_HOST);
    EXPECT_EQ(parsed.answer, 1);
    EXPECT_EQ(parsed.block.family, SSH_FAMILY_IPV4);
    EXPECT_EQ(parsed.block.given[SSH_PARAM_IPADDRESS], 1u) << "IPADDRESS is marked whichever called";
}

TEST_F(sshCmdTest, CounterItemsAreThirtySevenColumnsWithTheValueRightAligned)
{
    struct caseT {
        uint32_t kind;
        const char *label;
        uint32_t value;
        std::string expected;
    };
    const std::string label24 = "abcdefghijklmnopqrstuvwx";
    const std::string label30 = "abcdefghijklmnopqrstuvwxyz0123";
    const std::string label31 = label30 + "4";
    const std::string label34 = label31 + "xyz";
    const caseT cases[] = {
        {1, "inOctets", 123, "  inOctets " + std::string(22, '.') + " 123"},
        {2, "inOctets", 123, "      inOctets " + std::string(22, '.') + " 123\r\n"},
        {7, "inOctets", 123, "  inOctets " + std::string(22, '.') + " 123"},  // any other kind is a left one
        {1, label24.c_str(), 4000000000u, "  " + label24 + " 4000000000"},
        {1, label30.c_str(), 123, "  " + label30 + "  123"},             // 33 together: no dot
        {1, label31.c_str(), 123, "  " + label31 + " 123"},              // 34: one space
        {1, label34.c_str(), 123, "  " + label31 + " 123"},   // cut to 34 - V
        {1, "", 5, "   " + std::string(32, '.') + " 5"},
    };
    for (const caseT &c : cases) {
        const std::string printed = Item(c.kind, c.label, c.value);
        EXPECT_EQ(printed, c.expected) << c.kind << " " << c.label;
        const size_t width = printed.size() - (c.kind == 2 ? 6 : 0);
        EXPECT_EQ(width, 37u) << c.label;
    }
}

}  // namespace
