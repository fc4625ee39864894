// The switch commands' port lists on the reference board's 24 ports: the
// checks where ports may be absent (this board) and where they may not
// (the same ports under another board type), the stack host rule, and
// PORT=ALL against a list of every port.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "cmd.h"
#include "swicmd.h"
#include "switch_unit.h"
#include "sysmod.h"
#include "utlprint.h"
#include "utlval.h"

namespace {

constexpr uint32_t OUT = 0x1F02;
// A board type whose ports all exist.
constexpr uint32_t FIXED_BOARD = 133;
constexpr utlCmdParamT PORT_P{"\002PORT", 1, 0, 10, SWITCH_P_PORT, 0, switchCmdPortListParse, 0, 0, nullptr, nullptr};

class SwitchCmdPorts : public switchUnitTest {
protected:
    void SetUp() override
    {
        switchUnitTest::SetUp();
        Boot(255);
        utlPrintCaptureSet(true);
        context_.handle = OUT;
        switchCmdParamsBegin(&context_, nullptr);
    }
    void TearDown() override
    {
        sysHostIdSet(0);
        switchUnitTest::TearDown();
    }
    // Checks the pairs; the result and what was printed.
    std::pair<uint32_t, std::string> Check(std::vector<uint32_t> list)
    {
        switchPortMapClear(&map_);
        const uint32_t result = switchCmdProcessPortNumList(&context_, list.data(),
                                                            static_cast<uint32_t>(list.size()), 1, &map_);
        return {result, utlPrintCaptureTake(OUT)};
    }
    cmdContextT context_{};
    switchPortMapT map_{};
};

// Each text goes through the PORT parser and the store, as a command line's
// value does, on both board kinds; one message set whichever module asks.
TEST_F(SwitchCmdPorts, PortListTextsByBoardKind)
{
    struct caseT {
        uint32_t board;
        const char *text;
        uint32_t ports;  // accepted: the ports in the map; 0 refused
        const char *message;
    };
    const caseT cases[] = {
        {255, "1-3,5", 4, ""},
        {FIXED_BOARD, "1-3,5", 4, ""},
        {255, "all", 24, ""},
        {255, "0.2", 1, ""},
        {255, "0", 0, "Error (3087260): Port 0 does not exist; minimum port is 1."},
        {FIXED_BOARD, "0", 0, "Error (3087260): Port 0 does not exist; minimum port is 1."},
        {255, "0-3", 0, "Error (3087260): Port 0 does not exist; minimum port is 1."},
        {255, "25", 0, "Error (3087061): Port 25 was not found."},
        {FIXED_BOARD, "25", 0, "Error (3087258): Port 25 does not exist; maximum port is 24."},
        {255, "20-30", 0, "Error (3087061): The specified ports 20-30 were not found."},
        {FIXED_BOARD, "3-26", 0, "Error (3087258): Port 26 does not exist; maximum port is 24."},
        // A bay names no port of a unit without bays: never an internal number.
        {255, "1.2", 0, "Error (3087061): The specified port(s) were not found."},
        {FIXED_BOARD, "1.2", 0, "Error (3087061): The specified port(s) were not found."},
        {FIXED_BOARD, "2-1.2", 0, "Error (3087061): The specified port(s) were not found."},
        {255, "1.2.3", 0, "Error (3087061): The specified port(s) were not found."},
        {255, "5-3", 0, "Error (3087070): Parameter PORT, contains an invalid range."},
        {255, "2-2", 0, "Error (3087070): Parameter PORT, contains an invalid range."},
        {255, "1-4,3", 0, "Error (3087071): Parameter PORT, a number is specified twice."},
        {255, "2,2", 0, "Error (3087071): Parameter PORT, a number is specified twice."},
        {255, "256", 0, "Error (3087068): Parameter PORT, contains an invalid number."},
        {255, "1,,2", 0, "Error (3087067): Parameter PORT requires a number but another character was found instead."},
        {255, "1x", 0, "Error (3087069): Parameter PORT, contains an invalid character."},
    };
    const uint32_t board = switchInstBoardType_g[0];
    const utlCmdRecordT record{"SET SWITCH", nullptr, switchCmdParamsBegin, switchCmdParamStore, nullptr, nullptr};
    for (const caseT &c : cases) {
        switchInstBoardType_g[0] = c.board;
        switchCmdParamsBegin(&context_, nullptr);
        utlCmdItemT item{};
        item.value.strPt = c.text;
        item.value.length = static_cast<uint32_t>(std::string(c.text).size());
        const int32_t result = switchCmdPortListParse(&context_, &record, &PORT_P, &item);
        const std::string output = utlPrintCaptureTake(OUT);
        EXPECT_EQ(result, c.ports != 0 ? 1 : 0) << c.board << " " << c.text << ": " << output;
        if (c.ports != 0)
            EXPECT_EQ(switchPortMapCountPorts(&switchCmd_g.portMap), c.ports) << c.board << " " << c.text;
        EXPECT_NE(output.find(c.message), std::string::npos) << c.board << " " << c.text << ": " << output;
    }
    switchInstBoardType_g[0] = board;
}

// Message 61 carries the module of the command that named the ports.
TEST_F(SwitchCmdPorts, NotFoundCarriesTheCommandsModule)
{
    context_.module = 89;
    EXPECT_EQ(Check({20, 30}).second, "\r\nError (3089061): The specified ports 20-30 were not found.\r\n");
}

TEST_F(SwitchCmdPorts, AStackedUnitSkipsOtherHostsPortsAndStopsWhenNoneAreLeft)
{
    sysHostIdSet(1);
    // 2.0.1-2.0.5 is another unit's; 1.0.2 is this one's.
    auto [result, output] = Check({0x2001, 0x2005, 0x1002, 0x1002});
    EXPECT_EQ(result, 1u);
    EXPECT_NE(output.find("Ports 2.0.1-2.0.5 not applicable to this host"), std::string::npos) << output;
    EXPECT_EQ(switchPortMapCountPorts(&map_), 1u);
    std::tie(result, output) = Check({0x2001, 0x2005});
    EXPECT_EQ(result, 0u) << output;
    // A port without a host id is refused on a stacked unit.
    std::tie(result, output) = Check({2, 2});
    EXPECT_EQ(result, 0u);
    EXPECT_NE(output.find("The specified port(s) were not found"), std::string::npos) << output;
}

TEST_F(SwitchCmdPorts, HostThirtyTwoNamesItsOwnPorts)
{
    // Port words carry host ids 1 to 32 as the stack numbers its units.
    uint32_t words[4] = {};
    uint32_t count = 0;
    const utlTokenT own{"32.0.23-32.0.24", 15};
    ASSERT_EQ(utlCmdPortListParse(&own, words, 4, &count), UTL_CMD_LIST_OK);
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(words[0], 32u << 12 | 23u);
    const utlTokenT beyond{"33.0.1", 6};
    EXPECT_EQ(utlCmdPortListParse(&beyond, words, 4, &count), UTL_CMD_LIST_BAD_NUMBER);
    sysHostIdSet(32);
    auto [result, output] = Check({32u << 12 | 23u, 32u << 12 | 24u, 16u << 12 | 1u, 16u << 12 | 1u});
    EXPECT_EQ(result, 1u) << output;
    EXPECT_EQ(switchPortMapCountPorts(&map_), 2u) << output;
    EXPECT_NE(output.find("Port 16.0.1 not applicable to this host"), std::string::npos) << output;
}

TEST_F(SwitchCmdPorts, AllAndAListOfEveryPortSetTheAllPortsFlag)
{
    const utlCmdRecordT record{"SHOW SWITCH", nullptr, switchCmdParamsBegin, switchCmdParamStore, nullptr, nullptr};
    for (const char *text : {"all", "1-24", "1-3"}) {
        switchCmdParamsBegin(&context_, nullptr);
        utlCmdItemT item{};
        item.value.strPt = text;
        item.value.length = static_cast<uint32_t>(std::string(text).size());
        EXPECT_EQ(switchCmdPortListParse(&context_, &record, &PORT_P, &item), 1) << text;
        EXPECT_EQ(switchCmd_g.allPorts, std::string(text) == "1-3" ? 0 : 1) << text;
    }
    // The parameter a second time stops the command.
    utlCmdItemT item{};
    item.value.strPt = "2";
    item.value.length = 1;
    EXPECT_EQ(switchCmdPortListParse(&context_, &record, &PORT_P, &item), 0);
    EXPECT_NE(utlPrintCaptureTake(OUT).find("Parameter PORT was incorrectly entered twice"), std::string::npos);
}

}  // namespace

namespace {

class SwitchConfig : public switchUnitTest {
protected:
    void SetUp() override
    {
        switchUnitTest::SetUp();
        Boot(255);
        utlPrintCaptureSet(true);
    }
    static std::string Write(uint8_t sequence)
    {
        switchConfigWrite(OUT, sequence);
        return utlPrintCaptureTake(OUT);
    }
};

TEST_F(SwitchConfig, DefaultsWriteOnlyTheHeadingsAndChangesTheirCommands)
{
    EXPECT_EQ(Write(1), "\r\n# SWITCH (pre-VLAN) configuration\r\n");
    EXPECT_EQ(Write(2), "\r\n# SWITCH (post-VLAN) configuration\r\n");
    EXPECT_EQ(Write(3), "\r\n# SWITCH (post-IP) configuration\r\n");
    EXPECT_EQ(Write(4), "");
    EXPECT_EQ(Write(0).rfind("\r\n# L3 switch configuration\r\n", 0), 0u);

    switchSettings_g.ageingEnabled = 0;
    switchSettings_g.ageingTime = 200;
    for (const uint32_t display : {3u, 4u, 7u}) {
        switchPortT *port = switchPortGet(switchPortGetAbsPortNum(display));
        ASSERT_NE(port, nullptr);
        port->enabled = 0;
        port->linkMode = display == 7 ? SWITCH_LINK_MODE_DISABLE : SWITCH_LINK_MODE_ENABLE;
    }
    const std::string lines = "disable switch ageingtimer\r\nset switch ageingtimer=200\r\n"
                              "disable switch port=3-4\r\ndisable switch port=7 link=disable\r\n";
    EXPECT_EQ(Write(1), "\r\n# SWITCH (pre-VLAN) configuration\r\n" + lines);
    EXPECT_EQ(Write(4), lines);
    EXPECT_EQ(Write(2), "\r\n# SWITCH (post-VLAN) configuration\r\n");
}

}  // namespace
