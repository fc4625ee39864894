// ARP's commands, counters display, log messages and configuration lines.
#include "cmd.h"
#include "ipg.h"
#include "ipgarp_fixture.h"
#include "mib_ii.h"

namespace {

class ArpCmd : public arpFixture {
protected:
    void SetUp() override
    {
        arpFixture::SetUp();
        ipgMessagesInstall();
    }
    static constexpr uint32_t OUT = 0x1F01;
    // Runs a handler with the flags of its parameter record; its result and output.
    std::pair<uint32_t, std::string> Run(uint32_t (*handler)(cmdContextT *), uint32_t log, uint32_t agePoll)
    {
        ipArpCmdParamsT params{log, agePoll};
        cmdContextT context{};
        context.handle = OUT;
        context.valueArea = &params;
        const uint32_t result = handler(&context);
        return {result, utlPrintCaptureTake(OUT)};
    }
    std::string Config()
    {
        ipArpConfigWrite(OUT);
        return utlPrintCaptureTake(OUT);
    }
};

TEST_F(ArpCmd, EnableAndDisableLogAndAgePoll)
{
    struct caseT {
        uint32_t (*handler)(cmdContextT *);
        uint32_t log, agePoll;
        uint32_t result;
        const char *text;
    };
    const caseT cases[] = {
        {ipArpEnableCmd, 1, 0, 1, "Info (1005287): Arp logging has been enabled."},
        {ipArpEnableCmd, 1, 0, 1, "Info (1005283): Arp logging is already enabled."},
        {ipArpEnableCmd, 0, 0, 0, "Error (3005257): Must specify LOG or AGEPOLL."},
        {ipArpDisableCmd, 1, 0, 1, "Info (1005288): Arp logging has been disabled."},
        {ipArpDisableCmd, 1, 0, 1, "Info (1005284): Arp logging is already disabled."},
        {ipArpDisableCmd, 0, 0, 0, "Error (3005257): Must specify LOG or AGEPOLL."},
        {ipArpEnableCmd, 0, 1, 1, "Arp age polling has been enabled"},
        {ipArpDisableCmd, 0, 1, 1, "Arp age polling has been disabled"},
    };
    for (const caseT &c : cases) {
        const auto [result, output] = Run(c.handler, c.log, c.agePoll);
        EXPECT_EQ(result, c.result) << c.text;
        EXPECT_NE(output.find(c.text), std::string::npos) << output;
    }
    EXPECT_NE(Run(ipArpEnableCmd, 0, 0).second.find("Error"), std::string::npos);
    EXPECT_EQ(ipArpLoggingGet(), 0u);
    EXPECT_EQ(ipArpAgePollingGet(), 0u);
}

TEST_F(ArpCmd, CountersShowAndClear)
{
    Request(1, MAC_H1, H1, OWN);
    ipArpCountersShow(OUT);
    const std::string shown = utlPrintCaptureTake(OUT);
    EXPECT_EQ(shown.rfind("\r\nIP ARP counters\r\n", 0), 0u);
    size_t at = 0;
    for (const char *label : {"arpRxPkts", "arpTxPkts", "arpRxReqPkts", "arpTxReqPkts", "arpRxRespPkts",
                              "arpTxRespPkts", "arpRxDiscPkts", "arpTxDiscPkts"}) {
        at = shown.find(label, at);
        ASSERT_NE(at, std::string::npos) << label;
    }
    ipArpCountersClear();
    const ipArpCountersT zero{};
    EXPECT_EQ(std::memcmp(&ipArpCounters_g, &zero, sizeof zero), 0);
}

TEST_F(ArpCmd, LoggingWritesOneRecordPerAddAndRemoval)
{
    sysGroupTextSet(&sysGroup_g.sysLocation, "rack7", 5);
    ipArp_g.logging = 1;
    logRecordedTake();
    Request(1, MAC_H1, H1, OWN);
    ipArpDeleteByIpAddress(H1);
    std::vector<logRecordedT> records;
    for (logRecordedT &record : logRecordedTake())
        if (record.source == "ipgarp")
            records.push_back(record);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].line, 7114u);
    EXPECT_EQ(records[0].module, 5u);
    EXPECT_EQ(records[0].type, 61u);
    EXPECT_EQ(records[0].subtype, 1u);
    EXPECT_EQ(records[0].severity & 0xF, 3u);
    EXPECT_EQ(records[0].text, "rack7 p1 v1 add 02-00-00-00-01-01 (198.18.1.1)");
    EXPECT_EQ(records[1].line, 7130u);
    EXPECT_EQ(records[1].text, "rack7 p1 v1 del 02-00-00-00-01-01 (198.18.1.1)");
    sysGroupTextSet(&sysGroup_g.sysLocation, "", 0);
}

TEST_F(ArpCmd, ConfigurationLines)
{
    EXPECT_EQ(Config(), "");
    AddStatic(H1, MAC_H1, 1);
    ipArpAdd(MAC_H2.data(), H2, IfIndex(), 0, IP_ARP_HW_ETHERNET, IP_ARP_TYPE_STATIC, IP_ARP_NO_PORT, 0);
    Learn(ArpIp(198, 18, 1, 3), MAC_H2, 3);
    const std::string statics = Config();
    EXPECT_NE(statics.find("add ip arp=198.18.1.1 int=vlan1 eth=02-00-00-00-01-01 port=1\r\n"), std::string::npos)
        << statics;
    EXPECT_NE(statics.find("add ip arp=198.18.1.2 int=vlan1 eth=02-00-00-00-01-02\r\n"), std::string::npos) << statics;
    EXPECT_EQ(statics.find("198.18.1.3"), std::string::npos) << "learned entries are not configuration";
    ipArp_g.logging = 1;
    ipArpTimeoutSet(10);
    arpCore_g.refresh = 0;
    const std::string all = Config();
    EXPECT_EQ(all.rfind("enable ip arp log\r\nSET IP arp timeo=10\r\nset ip arp ref=no\r\n", 0), 0u) << all;
}

}  // namespace
