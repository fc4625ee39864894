// The INTERFACE commands on a booted unit: the interface summary at the
// console, refusals of interfaces the unit does not have, and the dynamic
// link-trap settings reaching the running configuration.
#include <chrono>
#include <gtest/gtest.h>
#include <string>

#include "system_console.h"
#include "system_launch.h"
#include "system_session.h"

namespace {

using namespace std::chrono_literals;

using SystemInterfaceTest = SystemBoardTest;

bool has(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

TEST_F(SystemInterfaceTest, SummaryRefusalsAndDynamicTrapConfiguration)
{
    systemProcessT *launcher = Boot();
    ASSERT_TRUE(ConsoleLogin(launcher, BOOT_LIMIT));

    std::string text = SystemPagedCommand(launcher, "show interface");
    EXPECT_TRUE(has(text, "\r\n  Interfaces                                 sysUpTime: ")) << text;
    EXPECT_TRUE(has(text,
                    "  ifIndex Interface      ifAdminStatus   ifOperStatus     ifLastChange\r\n" +
                        std::string(78, '-')))
        << text;

    text = SystemPagedCommand(launcher, "set interface=port99 traplimit=5");
    EXPECT_TRUE(has(text, "Error (3071004): Invalid interface.")) << text;
    text = SystemPagedCommand(launcher, "set interface=dynamic traplimit=61");
    EXPECT_TRUE(has(text, "Error (3071017): Parameter TRAPLIMIT, value too high; maximum is 60."))
        << text;

    text = SystemPagedCommand(launcher, "enable interface=dynamic linktrap");
    EXPECT_TRUE(has(text, "Info (1071003): Operation successful.")) << text;
    SystemPagedCommand(launcher, "set interface=dynamic traplimit=7");
    // One page: the pager's prompt stays out of the lines checked.
    SystemPagedCommand(launcher, "set asyn=0 page=off");
    text = SystemPagedCommand(launcher, "show config dynamic");
    EXPECT_TRUE(has(text,
                    "# INTERFACE configuration\r\n#\r\nenable int=dynamic linktrap\r\n"
                    "set int=dynamic traplimit=7\r\n"))
        << text;
    PowerOff(launcher);
}

}  // namespace
