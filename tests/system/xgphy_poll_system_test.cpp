// The 10-gigabit expansion module of a booted reference unit (board 255)
// in its left bay: its XFP uplink cage (25) is switch port 101, whose
// module's serial ID SHOW SWITCH PORT shows in the XFP layout. The
// 10-gigabit PHY reset poll runs from the switch start-up: the module
// port's PHY, whose status register reports a fault, gets the reset
// sequence; the gigabit ports draw no read and no write from it even with
// a fault set in their PHY; the poll ends once the unit has been up 100
// seconds, telling so on the switch trace.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <thread>

#include "system_boardctl.h"
#include "system_console.h"
#include "system_launch.h"
#include "system_session.h"
#include "test_unit.h"

namespace {

using namespace std::chrono_literals;

constexpr uint32_t BOARD_TYPE = 255;
constexpr char MODULE_TYPE[] = "265";
// The left bay's first uplink cage, its switch port and its port in the
// switch-chip model (the bay module's packet processor is device 2).
constexpr char MODULE_CAGE[] = "25";
constexpr char MODULE_PORT[] = "101";
constexpr char MODULE_KIT_PORT[] = "2.0";
// The poll ends at the first expiry after 100 s of the unit's uptime.
constexpr auto POLL_WINDOW = 100s;
constexpr auto END_LIMIT = 180s;
constexpr auto SOCKET_LIMIT = 20s;
constexpr auto LOGIN_LIMIT = 20s;
// The ports are polled every second by the switch.
constexpr auto CHANGE_LIMIT = 20s;
constexpr char TERMINATING[] = "swmxVornakB47ForceResetPoll_Timing: ";
constexpr char TERMINATING_END[] = " Terminating";
// The writes one reset makes: the PCS, the PHY XS, the XFI transmit path
// three times, then bit 0 of the reset-done register.
constexpr char RESET_WRITES[] =
    R"("3.0000 = 8040","4.0000 = 8000","3.FE31 = 8040","3.FE31 = 8000","3.FE31 = 0000","3.8300 = 0001")";
// A read of the module port's PHY status register (3.8127) in the kit's
// call log; each poll reads it twice before it decides on a reset.
constexpr char STATUS_READ[] = R"({"args":[2,0,1,0,33063,3])";

bool has(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

// Whether a write-log reply holds one or more whole reset sequences and
// nothing else.
bool resetsOnly(const std::string &reply)
{
    const std::string head = "{\"writes\":[";
    const std::string tail = "]}\n";
    if (reply.size() <= head.size() + tail.size() || reply.compare(0, head.size(), head) != 0 ||
        reply.compare(reply.size() - tail.size(), tail.size(), tail) != 0)
        return false;
    const std::string list = reply.substr(head.size(), reply.size() - head.size() - tail.size());
    const std::string one = RESET_WRITES;
    for (size_t at = 0;; at += one.size() + 1) {
        if (list.compare(at, one.size(), one) != 0)
            return false;
        if (at + one.size() == list.size())
            return true;
        if (list[at + one.size()] != ',')
            return false;
    }
}

class SystemXgphyPollTest : public SystemLaunchTest {
protected:
    void SetUp() override
    {
        board_ = std::filesystem::temp_directory_path().string() + "/board-xgphy-XXXXXX";
        ASSERT_NE(mkdtemp(board_.data()), nullptr);
        std::ofstream(board_ + "/board.json") << "{\"main_board_type\": " << BOARD_TYPE
                                              << ", \"module_bays\": 1}\n";
    }
    void TearDown() override
    {
        SystemLaunchTest::TearDown();
        std::filesystem::remove_all(board_);
    }
    boardctlRunT Switch(const std::vector<std::string> &words) const
    {
        std::vector<std::string> all = {"--board", board_, "switch"};
        all.insert(all.end(), words.begin(), words.end());
        return Boardctl(all);
    }
    boardctlRunT Xcvr(const std::vector<std::string> &words) const
    {
        std::vector<std::string> all = {"--board", board_, "xcvr"};
        all.insert(all.end(), words.begin(), words.end());
        return Boardctl(all);
    }
    // The poll's reads of the module port's status register so far.
    size_t StatusReads() const
    {
        const std::string calls = Switch({"calls", "coreReadPort10GSmiPhyRegisterExt"}).reply;
        size_t count = 0;
        for (size_t at = calls.find(STATUS_READ); at != std::string::npos; at = calls.find(STATUS_READ, at + 1))
            ++count;
        return count;
    }
    bool SocketUp() const
    {
        struct stat status {};
        return lstat((board_ + "/switchkit.sock").c_str(), &status) == 0 && S_ISSOCK(status.st_mode);
    }

    std::string board_;
};

TEST_F(SystemXgphyPollTest, TheModulePortIsShownAndResetAndTheGigabitPortsAreLeftAlone)
{
    ASSERT_NO_FATAL_FAILURE(Launch({"QUILLON_BOARD_DIR=" + board_}));
    // The module is in its bay from the power-on that follows; the unit's
    // uptime starts after it.
    const boardctlRunT plugged = Boardctl({"--board", board_, "module", "insert", "1", MODULE_TYPE, "SN-XG1"});
    ASSERT_EQ(plugged.status, 0) << plugged.reply;
    const auto powerOn = std::chrono::steady_clock::now();
    const boardctlRunT reset = Boardctl({"--board", board_, "reset"});
    ASSERT_EQ(reset.status, 0) << reset.reply;
    ASSERT_NO_FATAL_FAILURE(StartupExpect(2));
    ASSERT_TRUE(TestWaitUntil([this] { return SocketUp(); }, SOCKET_LIMIT));

    // A status fault in the PHYs of a front port and of the module's port,
    // well inside the window.
    for (const char *port : {"0.3", MODULE_KIT_PORT}) {
        const boardctlRunT set = Switch({"xgphy", port, "3", "0x8127", "0x0001"});
        ASSERT_EQ(set.status, 0) << set.reply;
        EXPECT_EQ(set.reply, "{\"ok\":\"xgphy\"}\n") << port;
    }
    // The module port's PHY is reset while the poll runs; once its status
    // is clear again it is left alone.
    std::string writes;
    ASSERT_TRUE(TestWaitUntil(
        [&] {
            writes = Switch({"xgphy", MODULE_KIT_PORT}).reply;
            return has(writes, "\"3.8300 = 0001\"");
        },
        CHANGE_LIMIT, 200ms))
        << writes;
    EXPECT_LT(std::chrono::steady_clock::now() - powerOn, POLL_WINDOW);
    ASSERT_EQ(Switch({"xgphy", MODULE_KIT_PORT, "3", "0x8127", "0x0000"}).status, 0);
    // A poll that read the fault before the change has finished its resets
    // once a later poll has read the status.
    const size_t readsBefore = StatusReads();
    ASSERT_TRUE(TestWaitUntil([&] { return StatusReads() >= readsBefore + 2; }, CHANGE_LIMIT, 200ms))
        << Switch({"calls", "coreReadPort10GSmiPhyRegisterExt"}).reply.substr(0, 400);
    const std::string resets = Switch({"xgphy", MODULE_KIT_PORT}).reply;
    EXPECT_TRUE(resetsOnly(resets)) << resets;

    // An XFP module in the module's first cage: its serial ID in the XFP
    // layout.
    ASSERT_TRUE(ConsoleLogin(&launcher_, LOGIN_LIMIT));
    const std::string command = std::string("show switch port=") + MODULE_PORT;
    const boardctlRunT inserted = Xcvr({MODULE_CAGE, "insert", "xfp", "vendor=FINISAR CORP.", "part=FTLX8511D3"});
    ASSERT_EQ(inserted.status, 0) << inserted.reply;
    std::string shown;
    TestWaitUntil(
        [&] {
            shown = SystemPagedCommand(&launcher_, command);
            return has(shown, "FTLX8511D3");
        },
        CHANGE_LIMIT, 200ms);
    EXPECT_TRUE(has(shown, "\r\n   Transceiver Serial ID Information\r\n")) << shown;
    EXPECT_TRUE(has(shown, "   VendorName ....... FINISAR CORP.   \r\n")) << shown;
    EXPECT_TRUE(has(shown, "   VendorPart ....... FTLX8511D3      \r\n")) << shown;
    for (const char *xfpField : {"   DeviceTech ", "   CdrSupport ", "   Wavelength "})
        EXPECT_TRUE(has(shown, xfpField)) << xfpField << shown;
    for (const char *sfpOnly : {"   Bit rate .", "   Options ", "   VendorSerial "})
        EXPECT_FALSE(has(shown, sfpOnly)) << sfpOnly << shown;

    const std::string enabled =
        SystemPagedCommand(&launcher_, "enable switch debug=ext trace=Terminating");
    ASSERT_NE(enabled.find("Operation successful"), std::string::npos) << enabled;

    const std::string end = std::string(TERMINATING);
    ASSERT_TRUE(TestWaitUntil(
        [this, &end] {
            const std::string output = SystemOutputGet(&launcher_);
            const size_t at = output.find(end);
            return at != std::string::npos && output.find(TERMINATING_END, at) != std::string::npos;
        },
        END_LIMIT, 100ms))
        << SystemOutputGet(&launcher_).substr(0, 4000);
    const std::string output = SystemOutputGet(&launcher_);
    const size_t at = output.find(end) + end.size();
    const unsigned long seconds = std::strtoul(output.c_str() + at, nullptr, 10);
    EXPECT_GE(seconds, 100u) << output.substr(at, 40);
    EXPECT_EQ(output.compare(at + std::to_string(seconds).size(), std::string(TERMINATING_END).size(),
                             TERMINATING_END),
              0)
        << output.substr(at, 40);
    EXPECT_EQ(SystemOutputCount(&launcher_, TERMINATING_END), 1u);

    // The module port's PHY got no write once its status was clear; no
    // gigabit port's PHY was read or written by the poll.
    EXPECT_EQ(Switch({"xgphy", MODULE_KIT_PORT}).reply, resets);
    EXPECT_EQ(Switch({"xgphy", "0.3"}).reply, "{\"writes\":[]}\n");
    for (const char *call : {"coreReadPort10GSmiPhyRegisterExt", "coreWritePort10GSmiPhyRegisterEX"}) {
        const std::string calls = Switch({"calls", call}).reply;
        EXPECT_TRUE(has(calls, "{\"args\":[2,0,1,0,")) << call << calls.substr(0, 400);
        EXPECT_FALSE(has(calls, "{\"args\":[0,")) << call;
        EXPECT_FALSE(has(calls, "{\"args\":[1,")) << call;
    }
}

}  // namespace
