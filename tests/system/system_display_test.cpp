// Large displays are whole: a display far longer than the console's pace
// waits for its reader instead of dropping rows, with the pager off and a
// reader slower than the line, and with the pager on (each --More-- holds
// the display until it is answered). One unit, its tables made by its boot
// configuration; the unit's ARP error text is checked on it too.
#include <chrono>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

#include "system_console.h"
#include "system_files.h"
#include "system_launch.h"
#include "system_session.h"

namespace {

using namespace std::chrono_literals;

constexpr uint32_t ROUTES = 5000;
constexpr uint32_t FDB_ENTRIES = 2000;
// The filter entries go on ports 1 to 8 (at most 320 a port).
constexpr uint32_t FDB_PORTS = 8;
constexpr auto DISPLAY_LIMIT = 120s;
// The reader sleeps this long after each 4 KB: about 80 KB/s, slower than
// the console's line.
constexpr int SLOW_READ_PAUSE_MS = 50;

std::string routeAddress(uint32_t index)
{
    return "198.19." + std::to_string(index / 256) + "." + std::to_string(index % 256);
}

std::string macOf(uint32_t index)
{
    char text[18];
    std::snprintf(text, sizeof text, "02-00-00-00-%02x-%02x", index >> 8, index & 0xFF);
    return text;
}

std::string bootConfig()
{
    std::string text = "enable ip\r\nadd ip interface=eth0 ipaddress=198.18.254.15 mask=255.255.255.0\r\n"
                       "set asyn=0 speed=115200\r\n";
    for (uint32_t index = 0; index < ROUTES; ++index)
        text += "add ip route=" + routeAddress(index) +
                " mask=255.255.255.255 interface=eth0 nexthop=198.18.254.2\r\n";
    for (uint32_t index = 0; index < FDB_ENTRIES; ++index)
        text += "add switch filter dest=" + macOf(index) + " port=" + std::to_string(1 + index % FDB_PORTS) +
                " action=forward\r\n";
    return text;
}

// How many of the texts the display shows, each at the start of a line
// (after a line end, or after the wipe of a --More--, which ends in CR).
size_t rowsShown(const std::string &shown, const std::vector<std::string> &rows)
{
    size_t count = 0;
    for (const std::string &row : rows)
        count += shown.find("\n" + row) != std::string::npos || shown.find("\r" + row) != std::string::npos ? 1 : 0;
    return count;
}

class SystemDisplayTest : public SystemBoardTest {
protected:
    void SetUp() override
    {
        SystemBoardTest::SetUp();
        factoryConfig_ = true;
        systemProcessT *first = Boot();
        ASSERT_TRUE(SystemOutputWait(first, " Switch startup complete", BOOT_LIMIT)) << SystemOutputGet(first);
        ASSERT_TRUE(SystemFilesPut(unitId_, {{"flash:/boot.cfg", bootConfig()}}));
        PowerOff(first);
        launcher_ = Boot();
        ASSERT_TRUE(SystemOutputWait(launcher_, " Switch startup complete", BOOT_LIMIT))
            << SystemOutputGet(launcher_);
        EXPECT_EQ(SystemOutputCount(launcher_, "ERR : "), 0u) << SystemOutputGet(launcher_).substr(0, 4000);
        ASSERT_TRUE(ConsoleLogin(launcher_, BOOT_LIMIT));
        for (uint32_t index = 0; index < ROUTES; ++index)
            routes_.push_back(routeAddress(index) + " ");
        for (uint32_t index = 0; index < FDB_ENTRIES; ++index)
            macs_.push_back("  1    " + macOf(index));
    }

    systemProcessT *launcher_ = nullptr;
    std::vector<std::string> routes_;
    std::vector<std::string> macs_;
};

TEST_F(SystemDisplayTest, LargeTablesAreWholeForASlowReaderAndPageByPage)
{
    SystemCheckedCommand(launcher_, "set asyn=0 page=off");
    launcher_->readPauseMs = SLOW_READ_PAUSE_MS;
    std::string shown = SystemCommand(launcher_, "show ip route", DISPLAY_LIMIT);
    ASSERT_FALSE(shown.empty()) << "no prompt after the route display";
    EXPECT_EQ(rowsShown(shown, routes_), ROUTES);
    shown = SystemCommand(launcher_, "show switch fdb", DISPLAY_LIMIT);
    ASSERT_FALSE(shown.empty()) << "no prompt after the FDB display";
    EXPECT_EQ(rowsShown(shown, macs_), FDB_ENTRIES);
    launcher_->readPauseMs = 0;

    // With the pager on the display waits at each --More--: after the first
    // page nothing more comes until it is answered; C lets the rest run.
    SystemCheckedCommand(launcher_, "set asyn=0 page=on");
    const size_t from = SystemOutputGet(launcher_).size();
    const size_t pages = SystemOutputCount(launcher_, "--More--");
    ASSERT_TRUE(SystemInputWrite(launcher_, "show ip route\r"));
    ASSERT_TRUE(SystemOutputWait(launcher_, "--More--", 30s, pages + 1)) << SystemOutputGet(launcher_).substr(from);
    // Nothing more for a while is what is checked.
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(SystemOutputCount(launcher_, "--More--"), pages + 1);
    EXPECT_EQ(SystemOutputGet(launcher_).find(routes_.back(), from), std::string::npos);
    shown = SystemPagedCommand(launcher_, "", DISPLAY_LIMIT);
    EXPECT_EQ(rowsShown(SystemOutputGet(launcher_).substr(from), routes_), ROUTES);

    // A value that is no address is named in its error as typed.
    SystemCheckedCommand(launcher_, "set asyn=0 page=off");
    shown = SystemCheckedCommand(launcher_, "delete ip arp=all");
    EXPECT_NE(shown.find("Parameter ARP, invalid IP address or netmask \"all\"."), std::string::npos) << shown;
}

}  // namespace
