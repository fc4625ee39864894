// The host table through the command line: its names compared with and
// without regard to case, the display, PURGE IP, the configuration lines
// that restore it, a pool too short for a new entry, and the look-up other
// modules use.
#include <string>
#include <vector>

#include "ip.h"
#include "ipg.h"
#include "ipg_fixture.h"
#include "ipghost.h"
#include "mono.h"

namespace {

constexpr uint16_t CONSOLE = 16;
constexpr uint16_t CONFIG_HANDLE = 40;
const std::string RULE(78, '-');

bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

class ipgHostTest : public ipgTest {
protected:
    void SetUp() override
    {
        ipgTest::SetUp();
        cmdDriverCollect();
    }
    void TearDown() override
    {
        Give();
        ipHostTableFlush();
        ipgTest::TearDown();
    }
    static std::string Run(const std::string &line) { return cmdDriverRun(line).text(CONSOLE); }
    // The host lines of the IP configuration, in order.
    static std::vector<std::string> HostLines()
    {
        return ipgConfigLines(CONFIG_HANDLE, [](const std::string &line) {
            return line.rfind("add ip host=", 0) == 0;
        });
    }
    // Takes pool buffers until `leave` are free; Give returns them.
    void Drain(uint32_t leave)
    {
        while (monoAppBufferFreeCountGet() > leave)
            held_.push_back(monoAppBufferGet());
    }
    void Give()
    {
        for (void *buffer : held_)
            monoAppBufferFree(buffer);
        held_.clear();
    }
    std::vector<void *> held_;
};

TEST_F(ipgHostTest, AddAndDeleteIgnoreCaseWhileSetMatchesExactly)
{
    struct stepT {
        const char *line;
        const char *answer;
    };
    const stepT steps[] = {
        {"add ip host=Alpha ipaddress=198.18.3.10", "Info (1005275): Host entry successfully added."},
        {"add ip host=ALPHA ipaddress=198.18.3.12", "Error (3005264): Host entry already exists."},
        {"set ip host=ALPHA ipaddress=198.18.3.11", "Error (3005268): No matching Host entry found."},
        {"set ip host=Alpha ipaddress=198.18.3.11", "Info (1005282): Host entry successfully updated."},
        {"delete ip host=alpha", "Info (1005272): Host entry successfully deleted."},
        {"delete ip host=alpha", "Error (3005268): No matching Host entry found."},
        {"set ip host=Alpha ipaddress=198.18.3.11", "Error (3005268): No matching Host entry found."},
    };
    for (const stepT &step : steps)
        EXPECT_TRUE(has(Run(step.line), step.answer)) << step.line;
}

TEST_F(ipgHostTest, MissingOrUnusableValuesAreRefusedAndAddNothing)
{
    struct stepT {
        const char *line;
        const char *answer;
    };
    const stepT steps[] = {
        {"add ip host=beta", "Error (3005257): Must specify HOST and IPADDRESS."},
        {"set ip host=beta", "Error (3005257): Must specify HOST and IPADDRESS."},
        {"add ip host=beta ipaddress=0.0.0.0", "Error (3005294): Invalid IP address 0.0.0.0."},
        {"add ip host=beta ipaddress=255.255.255.255", "Error (3005294): Invalid IP address 255.255.255.255."},
    };
    for (const stepT &step : steps)
        EXPECT_TRUE(has(Run(step.line), step.answer)) << step.line;
    EXPECT_TRUE(has(Run("add ip host=beta ipaddress=198.18.3.20"), "Host entry successfully added"));
    EXPECT_TRUE(has(Run("set ip host=beta ipaddress=0.0.0.0"), "Invalid IP address 0.0.0.0"));
    EXPECT_EQ(HostLines(), std::vector<std::string>{"add ip host=beta ipaddress=198.18.3.20"});
}

TEST_F(ipgHostTest, NamesOfSixtyCharactersFitAndSixtyOneAreRefusedByTheParser)
{
    const std::string sixty(60, 'h');
    EXPECT_TRUE(has(Run("add ip host=" + sixty + "x ipaddress=198.18.3.10"),
                    "Parameter HOST, string too long; maximum length is 60"));
    EXPECT_TRUE(has(Run("add ip host=" + sixty + " ipaddress=198.18.3.10"), "Host entry successfully added"));
    EXPECT_EQ(HostLines(), std::vector<std::string>{"add ip host=" + sixty + " ipaddress=198.18.3.10"});
}

TEST_F(ipgHostTest, ShowListsTheEntriesInOrderOrSaysThereAreNone)
{
    const std::string empty = Run("show ip host");
    EXPECT_EQ(empty, "\r\nInfo (1005268): No matching host entries found.\r\n") << empty;

    Run("add ip host=Alpha ipaddress=198.18.3.10");
    Run("add ip host=gw ipaddress=198.18.2.1");
    EXPECT_EQ(Run("show ip host"), "\r\n  IP Address         Host Name\r\n" + RULE +
                                       "\r\n"
                                       "  198.18.3.10        Alpha\r\n"
                                       "  198.18.2.1         gw\r\n" +
                                       RULE + "\r\n\r\n");
    ipEnabledSet(0);
    EXPECT_TRUE(has(Run("show ip host"), "Warning (2005267): The IP module is not enabled."));
}

TEST_F(ipgHostTest, PurgeEmptiesTheTableAndALaterAddStartsANewList)
{
    Run("add ip host=Alpha ipaddress=198.18.3.10");
    Run("add ip host=beta ipaddress=198.18.3.20");
    Run("purge ip");
    EXPECT_EQ(Run("show ip host"), "\r\nInfo (1005268): No matching host entries found.\r\n");
    EXPECT_TRUE(HostLines().empty());
    Run("add ip host=gamma ipaddress=198.18.3.30");
    EXPECT_EQ(HostLines(), std::vector<std::string>{"add ip host=gamma ipaddress=198.18.3.30"});
    uint32_t address = 0;
    ipEnabledSet(1);
    EXPECT_EQ(ipHostTableFind("alpha", &address), 0u);
}

TEST_F(ipgHostTest, ConfigurationLinesRestoreTheTableInOrder)
{
    Run("add ip host=Alpha ipaddress=198.18.3.10");
    Run("add ip host=beta ipaddress=198.18.3.20");
    Run("add ip host=gamma ipaddress=198.18.3.30");
    Run("delete ip host=BETA");
    Run("add ip host=beta ipaddress=198.18.3.21");
    const std::vector<std::string> written = HostLines();
    EXPECT_EQ(written, (std::vector<std::string>{"add ip host=Alpha ipaddress=198.18.3.10",
                                                 "add ip host=gamma ipaddress=198.18.3.30",
                                                 "add ip host=beta ipaddress=198.18.3.21"}));
    ipHostTableFlush();
    for (const std::string &line : written)
        EXPECT_TRUE(has(Run(line), "Host entry successfully added")) << line;
    EXPECT_EQ(HostLines(), written);
}

TEST_F(ipgHostTest, LookUpIgnoresCaseAndFindsNothingWhileIpIsDisabled)
{
    Run("add ip host=Alpha ipaddress=198.18.3.10");
    Run("add ip host=beta ipaddress=198.18.3.20");
    uint32_t address = 0;
    EXPECT_EQ(ipHostTableFind("ALPHA", &address), 1u);
    EXPECT_EQ(address, ipgAddr(198, 18, 3, 10));
    EXPECT_EQ(ipHostTableFind("Beta", &address), 1u);
    EXPECT_EQ(address, ipgAddr(198, 18, 3, 20));
    address = 7;
    EXPECT_EQ(ipHostTableFind("alph", &address), 0u);
    EXPECT_EQ(ipHostTableFind("alphax", &address), 0u);
    EXPECT_EQ(address, 7u);
    ipEnabledSet(0);
    EXPECT_EQ(ipHostTableFind("alpha", &address), 0u);
    EXPECT_EQ(address, 7u);
}

TEST_F(ipgHostTest, AnEntryThePoolCannotHoldIsRefusedAndLogged)
{
    Run("add ip host=first ipaddress=198.18.3.1");
    // At the record floor the table takes what its current block holds, then
    // refuses the entry with its message and a log line.
    Drain(monoAppBufferRecordFloorGet());
    std::string text;
    std::vector<logRecordedT> logs;
    uint32_t added = 0;
    for (uint32_t n = 0; n < 200; ++n) {
        const cmdDriverResultT result = cmdDriverRun("add ip host=h" + std::to_string(n) + " ipaddress=198.18.4.1");
        text = result.text(CONSOLE);
        logs = result.logs;
        if (!has(text, "Host entry successfully added"))
            break;
        ++added;
    }
    ASSERT_LT(added, 200u) << "every entry fitted";
    EXPECT_TRUE(has(text, "Error (3005271): Internal Error: Unable to allocate new host record.")) << text;
    bool logged = false;
    for (const logRecordedT &record : logs)
        logged = logged || has(record.text, "IP, Couldn't allocate new RAM host entry");
    EXPECT_TRUE(logged);
    EXPECT_EQ(HostLines().size(), added + 1);
    Give();
    EXPECT_TRUE(has(Run("add ip host=late ipaddress=198.18.4.2"), "Host entry successfully added"));
}

}  // namespace
