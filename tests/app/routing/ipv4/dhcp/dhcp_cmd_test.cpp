// The DHCP command lines through the real parser and handlers: the list
// parsers' limits and messages, a parameter twice, quotes inside values,
// the value area's bound, the configuration output read back as it was
// written, and the texts of the displays.
#include <gtest/gtest.h>

#include <string>

#include "dhcp_records_fixture.h"
#include "dhcpcmd.h"
#include "ipgarp.h"
#include "utlsprint.h"
#include "utlparam.h"

namespace {

class dhcpCmdTest : public dhcpRecordsTest {
protected:
    void SetUp() override
    {
        dhcpRecordsTest::SetUp();
        ipArpInit();  // a static entry takes its address out of the ARP cache
    }

    static std::string Run(const std::string &line) { return cmdDriverRun(line).text(OUT); }

    // The configuration lines of both parts, without the headers.
    static std::string Config()
    {
        cmdDriverDiscard();
        dhcpConfigWrite(OUT, 0);
        return Output();
    }

    static std::string Addresses(uint32_t count)
    {
        std::string list;
        for (uint32_t i = 1; i <= count; ++i)
            list += (i > 1 ? "," : "") + std::string("198.18.51.") + std::to_string(i);
        return list;
    }
    static std::string Numbers(uint32_t count)
    {
        std::string list;
        for (uint32_t i = 0; i < count; ++i)
            list += (i > 0 ? "," : "") + std::to_string(576 + i);
        return list;
    }
};

constexpr char SUCCESS[] = "Operation successful";

TEST_F(dhcpCmdTest, ListValuesAreCheckedByTheirParsers)
{
    ASSERT_TRUE(Says(Run("create dhcp poli=base lease=7200"), SUCCESS));
    const struct {
        std::string line;
        const char *answer;
    } cases[] = {
        {"add dhcp poli=base router=10.1.1", "Parameter ROUTER, invalid IP address or netmask \"10.1.1\""},
        {"add dhcp poli=base router=10.1.1.1,", "Parameter ROUTER, invalid IP address or netmask \"10.1.1.1,\""},
        {"add dhcp poli=base router=10.1.1.256", "invalid IP address or netmask \"10.1.1.256\""},
        {"add dhcp poli=base router=10.1.1.1.1", "invalid IP address or netmask"},
        {"add dhcp poli=base router=10.1.1.1;10.1.1.2", "invalid IP address or netmask"},
        {"add dhcp poli=base router=10..1.1", "invalid IP address or netmask"},
        {"add dhcp poli=base dnsserver=" + Addresses(33), "Too many IP addresses specified for Parameter DNSSERVER"},
        {"add dhcp poli=base staticroute=10.0.0.0,10.1.1.1,10.2.0.0",
         "Parameter STATICROUTE, invalid IP address or netmask"},
        {"add dhcp poli=base ipplateau=576,65536", "Parameter IPPLATEAU, invalid IP address or netmask \"576,65536\""},
        {"add dhcp poli=base ipplateau=576,,1000", "invalid IP address or netmask"},
        {"add dhcp poli=base ipplateau=" + Numbers(128), "Too many IP addresses specified for Parameter IPPLATEAU"},
        {"add dhcp poli=base router=10.1.1.1 router=10.1.1.2",
         "Parameter ROUTER was incorrectly entered twice on the command line"},
        {"create dhcp poli=other lease=60 poli=again", "Parameter POLICY was incorrectly entered twice"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        const std::string answer = Run(c.line);
        EXPECT_TRUE(Says(answer, c.answer));
        EXPECT_EQ(answer.find(SUCCESS), std::string::npos) << answer;
    }
    // Nothing of the refused lines reached the policy.
    EXPECT_EQ(dhcpPolicyFind("base")->optionLength[DHCP_OPT_ROUTER], 0);
    EXPECT_EQ(dhcpPolicyFind("other"), nullptr);

    // The bounds themselves are accepted: 32 addresses, 127 MTU values.
    EXPECT_TRUE(Says(Run("add dhcp poli=base dnsserver=" + Addresses(32)), SUCCESS));
    EXPECT_TRUE(Says(Config(), "add dhcp policy=\"base\" dnsserver=" + Addresses(32) + "\r\n"));
    EXPECT_TRUE(Says(Run("add dhcp poli=base ipplateau=" + Numbers(127)), SUCCESS));
    const dhcpPolicyT *base = dhcpPolicyFind("base");
    EXPECT_EQ(base->optionLength[DHCP_OPT_DNS], 32 * 4);
    EXPECT_EQ(base->optionLength[25], 127 * 2);
    EXPECT_EQ(base->value[DHCP_OPT_DNS].copy[4 * 31 + 3], 32);
    EXPECT_EQ(base->value[25].copy[0], 576 >> 8);
    EXPECT_EQ(base->value[25].copy[1], 576 & 0xFF);
}

// A double quote inside a value could not be written back in quotes, so
// neither names nor string options take one.
TEST_F(dhcpCmdTest, AQuoteInsideAValueIsRefused)
{
    ASSERT_TRUE(Says(Run("create dhcp poli=base lease=60"), SUCCESS));
    for (const char *line : {"add dhcp poli=base hostname=\"a\"\"b\"", "add dhcp poli=base hostname=a\"b",
                             "create dhcp poli=\"x\"\"y\" lease=60", "add dhcp poli=base domainname=\"one\"two\""}) {
        SCOPED_TRACE(line);
        const std::string answer = Run(line);
        EXPECT_EQ(answer.find(SUCCESS), std::string::npos) << answer;
        EXPECT_NE(answer.find("Error"), std::string::npos) << answer;
    }
    EXPECT_EQ(dhcpPolicyFind("base")->optionLength[12], 0);
    EXPECT_TRUE(Says(Run("add dhcp poli=base hostname=\"a b's\""), SUCCESS));
    EXPECT_TRUE(Says(Config(), "add dhcp policy=\"base\" hostname=\"a b's\"\r\n"));
}

// The value area holds what one line can carry; a value that does not fit
// is refused with the parser's own message and nothing is written past it.
TEST_F(dhcpCmdTest, AValueThatDoesNotFitTheAreaIsRefused)
{
    cmdContextT context{};
    context.handle = OUT;
    context.module = DHCP_MODULE_ID;
    dhcpCmdParamsReset(&context, nullptr);
    const std::string text(254, 'x');
    uint32_t stored = 0;
    for (uint8_t code : {12, 14, 15, 17, 18}) {
        const utlCmdParamT param{dhcpOptionInfo_g[code].keyword, 1, 0, 2, code, 0, 0, 0, 0, nullptr, nullptr};
        if (dhcpCmdParamStore(&context, &param, 1, text.data(), static_cast<uint32_t>(text.size()), 0) == 0)
            break;
        ++stored;
    }
    const dhcpCmdParamsT *params = dhcpCmdParams(&context);
    EXPECT_EQ(stored, DHCP_CMD_VALUE_AREA_SIZE / 255);
    EXPECT_LE(params->valueUsed, DHCP_CMD_VALUE_AREA_SIZE);
    EXPECT_EQ(params->slot[18].hasValue, 0);
    EXPECT_TRUE(Says(Output(), "Parameter EXTENSIONPATH, string too long; maximum length is 3"));
}

TEST_F(dhcpCmdTest, TheConfigurationReadsBackAsItWasWritten)
{
    for (const char *line :
         {"create dhcp poli=base lease=7200", "create dhcp poli=forever lease=infinity inherit=base",
          "add dhcp poli=base router=198.18.50.1 subnetmask=255.255.255.0 dnsserver=198.18.50.2,198.18.50.3",
          "add dhcp poli=base domainname=example.test timeoffset=-3600 ipforwarding=enabled nbnodetype=h-node",
          "add dhcp poli=base ipplateau=1006,576 t1time=infinity staticroute=10.0.0.0,198.18.50.1",
          "add dhcp poli=forever sublocal=on server=198.18.50.9 file=\"boot file\"",
          "create dhcp range=lan poli=base ip=198.18.50.100 number=8",
          "create dhcp range=arp poli=base ip=198.18.50.200 number=4 probe=arp",
          "create dhcp range=far poli=base ip=198.18.60.10 number=2 gateway=198.18.50.254",
          "add dhcp range=lan ip=198.18.50.101 address=00-11-22-aa-bb-cc",
          "add dhcp range=lan ip=198.18.50.102 address=00-11-22-aa-bb-cd poli=forever", "set dhcp extendid=on",
          "enable dhcp bootp"}) {
        SCOPED_TRACE(line);
        ASSERT_TRUE(Says(Run(line), SUCCESS));
    }
    const std::string written = Config();
    for (const char *line : {
             "\r\n# DHCP (Pre IP) configuration\r\nset dhcp extendid=on\r\n",
             "\r\n# DHCP (Post IP) configuration\r\nenable dhcp bootp\r\n",
             "create dhcp policy=\"base\" leasetime=7200\r\n",
             "add dhcp policy=\"base\" subnetmask=255.255.255.0\r\n",
             "add dhcp policy=\"base\" timeoffset=-3600\r\n",
             "add dhcp policy=\"base\" router=198.18.50.1\r\n",
             "add dhcp policy=\"base\" dnsserver=198.18.50.2,198.18.50.3\r\n",
             "add dhcp policy=\"base\" domainname=\"example.test\"\r\n",
             "add dhcp policy=\"base\" ipforwarding=enabled\r\n",
             "add dhcp policy=\"base\" staticroute=10.0.0.0,198.18.50.1\r\n",
             "add dhcp policy=\"base\" ipplateau=1006,576\r\n",
             "add dhcp policy=\"base\" nbnodetype=h-node\r\n",
             "add dhcp policy=\"base\" t1time=4294967295\r\n",
             "create dhcp policy=\"forever\" leasetime=infinity inherit=\"base\"\r\n",
             "add dhcp policy=\"forever\" sublocal=on\r\nadd dhcp policy=\"forever\" server=198.18.50.9\r\n"
             "add dhcp policy=\"forever\" file=\"boot file\"\r\n",
             "create dhcp range=\"arp\" policy=\"base\" ip=198.18.50.200 number=4 probe=ARP\r\n"
             "create dhcp range=\"far\" policy=\"base\" ip=198.18.60.10 number=2 gateway=198.18.50.254\r\n"
             "create dhcp range=\"lan\" policy=\"base\" ip=198.18.50.100 number=8\r\n",
             "add dhcp range=\"lan\" ip=198.18.50.101 address=00-11-22-aa-bb-cc\r\n"
             "add dhcp range=\"lan\" ip=198.18.50.102 address=00-11-22-aa-bb-cd policy=\"forever\"\r\n",
         })
        EXPECT_TRUE(Says(written, line));
    // The inherited options are not written again for the policy that inherits them.
    EXPECT_EQ(written.find("add dhcp policy=\"forever\" router"), std::string::npos);
    EXPECT_EQ(written.find("add dhcp policy=\"base\" leasetime"), std::string::npos);

    // A fresh module fed the written lines writes the same lines.
    dhcpInit();
    size_t at = 0;
    while (at < written.size()) {
        const size_t end = written.find("\r\n", at);
        const std::string line = written.substr(at, end - at);
        at = end + 2;
        if (line.empty() || line[0] == '#')
            continue;
        SCOPED_TRACE(line);
        const std::string answer = Run(line);
        EXPECT_TRUE(Says(answer, SUCCESS));
        EXPECT_EQ(answer.find("Error"), std::string::npos) << answer;
    }
    EXPECT_EQ(Config(), written);
}

TEST_F(dhcpCmdTest, TheServerDisplayAndItsSettings)
{
    EXPECT_EQ(Run("show dhcp"),
              "\r\nDHCP Server\r\n\r\n"
              "  State .................. disabled\r\n"
              "  BOOTP Status ........... disabled\r\n"
              "  Extended Client ID ..... disabled\r\n"
              "  Debug Status ........... disabled\r\n"
              "  Policies ............... none currently defined\r\n"
              "  Ranges ................. none currently defined\r\n"
              "  In Messages ............ 0\r\n"
              "  Out Messages ........... 0\r\n"
              "  In DHCP Messages ....... 0\r\n"
              "  Out DHCP Messages ...... 0\r\n"
              "  In BOOTP Messages ...... 0\r\n"
              "  Out BOOTP Messages ..... 0\r\n");
    EXPECT_TRUE(Says(Run("enable dhcp"), SUCCESS));
    EXPECT_TRUE(Says(Run("enable dhcp"), "The DHCP module is already enabled"));
    EXPECT_TRUE(Says(Run("show dhcp"), "  State .................. enabled\r\n"));
    EXPECT_TRUE(Says(Run("disable dhcp"), SUCCESS));
    for (const char *line : {"create dhcp poli=base lease=60", "create dhcp poli=second lease=60",
                             "create dhcp range=lan poli=base ip=198.18.50.100 number=8",
                             "create dhcp range=alpha poli=base ip=198.18.50.10 number=2"})
        ASSERT_TRUE(Says(Run(line), SUCCESS));
    const std::string shown = Run("show dhcp");
    EXPECT_TRUE(Says(shown, "  Policies ............... base\r\n                           second\r\n"));
    EXPECT_TRUE(Says(shown, "  Ranges ................. alpha ( 198.18.50.10 - 198.18.50.11 )\r\n"
                            "                           lan ( 198.18.50.100 - 198.18.50.107 )\r\n"));

    const struct {
        const char *line;
        const char *answer;
    } cases[] = {
        {"disable dhcp", "The DHCP module is not enabled"},
        {"disable dhcp bootp", "BOOTP is already disabled"},
        {"enable dhcp bootp", SUCCESS},
        {"enable dhcp bootp", "BOOTP is already enabled"},
        {"set dhcp extendid=on", SUCCESS},
        {"enable dhcp debug", SUCCESS},
        {"show dhcp", "  Extended Client ID ..... enabled\r\n  Debug Status ........... enabled\r\n"},
        {"disable dhcp debug", SUCCESS},
        {"disable dhcp debug", SUCCESS},
        {"show dhcp policy=nothing", "POLICY nothing not found"},
        {"show dhcp range=nothing", "RANGE nothing not found"},
        {"show dhcp client range=nothing", "RANGE nothing not found"},
        {"show dhcp client=198.18.50.99", "\r\n\r\nDHCP client entry not defined.\r\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_TRUE(Says(Run(c.line), c.answer));
    }
    EXPECT_EQ(dhcp_g.bootpEnabled, 1u);
    EXPECT_EQ(dhcp_g.extendedClientId, 1u);
    EXPECT_EQ(dhcp_g.debugEnabled, 0u);
}

TEST_F(dhcpCmdTest, ThePolicyDisplayNamesTheSupplierAndWrapsLongLists)
{
    EXPECT_EQ(Run("show dhcp policy"), "\r\n\r\nNo DHCP policies are currently defined\r\n");
    for (const char *line : {"create dhcp poli=base lease=infinity", "create dhcp poli=child lease=60 inherit=base",
                             "add dhcp poli=base router=198.18.50.1 domainname=example.test",
                             "add dhcp poli=child dnsserver=198.18.50.101,198.18.50.102,198.18.50.103,198.18.50.104"})
        ASSERT_TRUE(Says(Run(line), SUCCESS));
    EXPECT_EQ(Run("show dhcp policy=base"),
              "\r\n\r\nDHCP Policies\r\n"
              "\r\nName: base\r\n"
              "  Base Policy: none\r\n"
              "  03 router ........... 198.18.50.1  \r\n"
              "  15 domainname ....... example.test\r\n"
              "  51 leasetime ........ infinity\r\n"
              "\r\n");
    EXPECT_EQ(Run("show dhcp policy=CHILD"),
              "\r\n\r\nDHCP Policies\r\n"
              "\r\nName: child\r\n"
              "  Base Policy: base\r\n"
              "  03 router ........... (base) 198.18.50.1  \r\n"
              "  06 dnsserver ........ (child) 198.18.50.101  198.18.50.102  198.18.50.103  \r\n"
              "                                198.18.50.104  \r\n"
              "  15 domainname ....... (base) example.test\r\n"
              "  51 leasetime ........ (child) 60\r\n"
              "\r\n");
}

TEST_F(dhcpCmdTest, TheRangeAndClientDisplays)
{
    EXPECT_EQ(Run("show dhcp client"), "\r\n\r\nNo DHCP ranges are currently defined\r\n");
    EXPECT_EQ(Run("show dhcp range"), "\r\n\r\nNo DHCP ranges are currently defined\r\n");
    for (const char *line : {"create dhcp poli=base lease=60", "create dhcp poli=static lease=infinity",
                             "create dhcp range=lan poli=base ip=198.18.50.100 number=4 probe=arp",
                             "create dhcp range=other poli=base ip=198.18.50.200 number=1",
                             "add dhcp range=lan ip=198.18.50.102 address=00-11-22-aa-bb-cc poli=static"})
        ASSERT_TRUE(Says(Run(line), SUCCESS));
    EXPECT_EQ(Run("show dhcp range=lan"),
              "\r\nName: lan\r\n"
              "  Policy ..................... base\r\n"
              "  Probe Type ................. ARP\r\n"
              "  Start Address .............. 198.18.50.100\r\n"
              "  End Address ................ 198.18.50.103\r\n"
              "  Reclaim status ............. Stopped\r\n"
              "  Used Address(es) ........... 198.18.50.102   \r\n"
              "  Free Address(es) ........... none\r\n"
              "  Reclaiming Address(es) ..... 198.18.50.100   198.18.50.101   198.18.50.103   \r\n"
              "  In DHCP Messages ........... 0\r\n"
              "  In Discover Messages ....... 0\r\n"
              "  In Request Messages ........ 0\r\n"
              "  In Decline Messages ........ 0\r\n"
              "  In Release Messages ........ 0\r\n"
              "  Out DHCP Messages .......... 0\r\n"
              "  Out Offer Messages ......... 0\r\n"
              "  Out Ack Messages ........... 0\r\n"
              "  Out Nak Messages ........... 0\r\n"
              "  In BOOTP Messages .......... 0\r\n"
              "  Out BOOTP Messages ......... 0\r\n");
    const std::string heading = "IP Address      ClientId                   State   Type   Expiry\r\n" +
                                std::string(79, '-') + "\r\n";
    EXPECT_EQ(Run("show dhcp client range=lan"),
              "\r\n\r\nDHCP Client Entries\r\n\r\n" + heading +
                  "198.18.50.100                              reclaim dyn    \r\n"
                  "198.18.50.101                              reclaim dyn    \r\n"
                  "198.18.50.102   00-11-22-aa-bb-cc          inuse   static never\r\n"
                  "198.18.50.103                              reclaim dyn    \r\n"
                  "\r\n");
    const std::string all = Run("show dhcp client");
    EXPECT_TRUE(Says(all, "198.18.50.103                              reclaim dyn    \r\n\r\n"
                          "198.18.50.200                              reclaim dyn    \r\n\r\n"));
    EXPECT_EQ(Run("show dhcp client=198.18.50.102"),
              "\r\n\r\nDHCP Client Entry\r\n\r\n" + heading +
                  "198.18.50.102   00-11-22-aa-bb-cc          inuse   static never\r\n");

    // A binding in use shows where its lease ends; an offer shows no end.
    dhcpEntryT *bound = dhcpEntryFindByAddress(Host(100));
    bound->state = DHCP_STATE_IN_USE;
    bound->clientIdLength = 7;
    for (uint8_t i = 0; i < 7; ++i)
        bound->clientId[i] = static_cast<uint8_t>(0x10 + i);
    bound->leaseTime = 0;
    bound->leaseStart = {0, 23, 59, 58, 12, 31, 26, 4, 0};
    char end[40];
    utlSprint(end, "%D %T", &bound->leaseStart, &bound->leaseStart);
    dhcpEntryFindByAddress(Host(101))->state = DHCP_STATE_OFFERED;
    const std::string lines = Run("show dhcp client range=lan");
    EXPECT_TRUE(Says(lines, "198.18.50.100   10-11-12-13-14-15-16       inuse   dyn    " + std::string(end) + "\r\n"));
    EXPECT_TRUE(Says(lines, "198.18.50.101                              offered dyn    \r\n"));
}

}  // namespace
