// A booted unit of the main board with transceiver cages (type 271): a
// module that "boardctl xcvr" puts into a cage is found by the switch
// ports' transceiver management, its serial ID shown by SHOW SWITCH PORT,
// a copper module's PHY set up, its link brought to the port, its
// transmitter switched with the port, its fault seen, and its removal
// taking the port down; a vendor name filling its field prints whole; an
// optical module in a port configured for a speed it cannot run turns the
// port to autonegotiation with one log line.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "system_boardctl.h"
#include "system_console.h"
#include "system_launch.h"
#include "system_session.h"
#include "test_unit.h"

namespace {

using namespace std::chrono_literals;

constexpr uint32_t CAGE_BOARD_TYPE = 271;
constexpr auto BOOT = 60s;
// The cages are polled every 100 ms by the service and the ports every
// second by the switch; a change shows well within this on a loaded host.
constexpr auto CHANGE_LIMIT = 20s;
// The log display wraps the message: its two halves.
constexpr char INCOMPATIBLE[] = "Port5: configured speed and duplex setting has been changed to";
constexpr char INCOMPATIBLE_END[] = "'autonegotiate' due to incompatible SFP inserted";

class SystemXcvrModulesTest : public SystemBoardTest {
protected:
    void SetUp() override
    {
        SystemBoardTest::SetUp();
        std::ofstream(board_ + "/board.json") << "{\"main_board_type\": " << CAGE_BOARD_TYPE << "}\n";
    }
    boardctlRunT Xcvr(const std::vector<std::string> &arguments) const
    {
        std::vector<std::string> all = {"--board", board_, "xcvr"};
        all.insert(all.end(), arguments.begin(), arguments.end());
        return Boardctl(all);
    }
    // Waits until the command's output holds (or, with `holds` false, no
    // longer holds) the text; the last output.
    std::string CommandWait(systemProcessT *unit, const std::string &command, const std::string &text,
                            bool holds = true)
    {
        std::string shown;
        TestWaitUntil(
            [&] {
                shown = SystemPagedCommand(unit, command);
                return (shown.find(text) != std::string::npos) == holds;
            },
            CHANGE_LIMIT, 200ms);
        return shown;
    }
    std::string ShowWait(const std::string &cage, const std::string &text)
    {
        std::string shown;
        TestWaitUntil(
            [&] {
                shown = Xcvr({cage, "show"}).reply;
                return shown.find(text) != std::string::npos;
            },
            CHANGE_LIMIT, 100ms);
        return shown;
    }
};

bool has(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

size_t count(const std::string &text, const std::string &part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

TEST_F(SystemXcvrModulesTest, ModulesFollowTheirPorts)
{
    systemProcessT *unit = Boot();
    ASSERT_TRUE(ConsoleLogin(unit, BOOT));

    // A copper module: its serial ID in the port display.
    const boardctlRunT insert = Xcvr({"3", "insert", "sfp", "vendor=FINISAR CORP.", "part=FCMJ-8521-3"});
    ASSERT_EQ(insert.status, 0) << insert.reply;
    std::string port = CommandWait(unit, "show switch port=3", "FCMJ-8521-3");
    EXPECT_TRUE(has(port, "\r\n   Transceiver Serial ID Information\r\n")) << port;
    // The module pads its texts with blanks.
    EXPECT_TRUE(has(port, "   VendorName ....... FINISAR CORP.   \r\n")) << port;
    EXPECT_TRUE(has(port, "   VendorPart ....... FCMJ-8521-3     \r\n")) << port;
    EXPECT_TRUE(has(port, "   Id ............... 3\r\n")) << port;
    EXPECT_TRUE(has(port, "   Ext. Id .......... 4\r\n")) << port;
    EXPECT_TRUE(has(port, "   Length62dot5u) ... ")) << port;
    for (const char *xfpOnly : {"DeviceTech", "CdrSupport", "Wavelength"})
        EXPECT_FALSE(has(port, xfpOnly)) << xfpOnly << port;

    // The module's own PHY is set up (the port's LEDs are the board PHY's).
    std::string shown = ShowWait("3", "\"0 = 9140\"");
    EXPECT_TRUE(has(shown, "\"27 = 9084\"")) << shown;

    // The module's link is the port's.
    ASSERT_EQ(Xcvr({"3", "link", "up", "speed=1000", "duplex=full"}).status, 0);
    port = CommandWait(unit, "show switch port=3", "Link State .................... Up");
    EXPECT_TRUE(has(port, "1000 Mbps, full duplex")) << port;

    // The transmitter follows the port.
    SystemPagedCommand(unit, "disable switch port=3");
    shown = ShowWait("3", "\"tx_disabled\":true");
    EXPECT_TRUE(has(shown, "\"tx_disabled\":true")) << shown;
    SystemPagedCommand(unit, "enable switch port=3");
    shown = ShowWait("3", "\"tx_disabled\":false");
    EXPECT_TRUE(has(shown, "\"tx_disabled\":false")) << shown;

    // The module reports a transmit fault.
    ASSERT_EQ(Xcvr({"3", "txfault", "on"}).status, 0);
    shown = ShowWait("3", "\"tx_fault\":true");
    EXPECT_TRUE(has(shown, "\"tx_fault\":true")) << shown;

    // Removal takes the port down and clears the serial ID.
    ASSERT_EQ(Xcvr({"3", "remove"}).status, 0);
    port = CommandWait(unit, "show switch port=3", "FCMJ-8521-3", false);
    EXPECT_TRUE(has(port, "Link State .................... Down")) << port;

    // A vendor name of sixteen bytes without a blank or a zero prints whole.
    ASSERT_EQ(Xcvr({"7", "insert", "sfp", "vendor-bytes=41,42,43,44,45,46,47,48,49,4a,4b,4c,4d,4e,4f,50"}).status, 0);
    port = CommandWait(unit, "show switch port=7", "   VendorName ....... A");
    EXPECT_TRUE(has(port, "   VendorName ....... ABCDEFGHIJKLMNOP\r\n")) << port;

    // An optical module into a port set to 100 Mbit/s full duplex.
    const std::string set = SystemPagedCommand(unit, "set switch port=5 speed=100mfull");
    EXPECT_TRUE(has(set, "Operation successful")) << set;
    ASSERT_EQ(Xcvr({"5", "insert", "sfp", "media=sx"}).status, 0);
    const std::string log = CommandWait(unit, "show log full", INCOMPATIBLE);
    EXPECT_EQ(count(log, INCOMPATIBLE), 1u) << log;
    EXPECT_EQ(count(log, INCOMPATIBLE_END), 1u) << log;
    port = SystemPagedCommand(unit, "show switch port=5");
    EXPECT_TRUE(has(port, "Autonegotiate")) << port;
}

}  // namespace
