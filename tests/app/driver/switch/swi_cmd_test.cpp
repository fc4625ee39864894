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

TEST_F(SwitchCmdPorts, RefusalsByBoardKind)
{
    struct caseT {
        uint32_t board;
        std::vector<uint32_t> list;
        uint32_t result;
        const char *text;
    };
    const caseT cases[] = {
        {255, {0, 0}, 0, "The specified port(s) were not found"},
        {255, {25, 25}, 0, "Port 25 was not found"},
        {255, {20, 30}, 0, "The specified ports 20-30 were not found"},
        {255, {0x101, 0x101}, 0, "The specified port(s) were not found"},
        {FIXED_BOARD, {0, 0}, 0, "Port 0 does not exist; minimum port is 1"},
        {FIXED_BOARD, {25, 25}, 0, "Port 25 does not exist; maximum port is 24"},
        {FIXED_BOARD, {3, 26}, 0, "Port 26 does not exist; maximum port is 24"},
        {255, {1, 3}, 1, ""},
        {FIXED_BOARD, {1, 3}, 1, ""},
    };
    const uint32_t board = switchInstBoardType_g[0];
    for (const caseT &c : cases) {
        switchInstBoardType_g[0] = c.board;
        const auto [result, output] = Check(c.list);
        EXPECT_EQ(result, c.result) << c.text;
        EXPECT_NE(output.find(c.text), std::string::npos) << c.text << ": " << output;
        if (c.result == 1)
            EXPECT_EQ(switchPortMapCountPorts(&map_), 3u);
    }
    switchInstBoardType_g[0] = board;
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
