// The switch ports of a booted reference unit: module 87's initialiser runs
// at start-up and the 24 front ports are interfaces the operator sees.
#include <gtest/gtest.h>

#include <string>

#include "system_console.h"
#include "system_launch.h"
#include "system_session.h"

namespace {

using SystemSwitchPortsTest = SystemBoardTest;

bool has(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

TEST_F(SystemSwitchPortsTest, ModuleStartMakesTwentyFourPortInterfaces)
{
    systemProcessT *launcher = Boot({}, {"QUILLON_TEST_INIT_TRACE=1"});
    ASSERT_TRUE(ConsoleLogin(launcher, BOOT_LIMIT));
    EXPECT_TRUE(has(SystemOutputGet(launcher), "quillon: module 87 ")) << SystemOutputGet(launcher);

    const std::string summary = SystemPagedCommand(launcher, "show interface");
    for (uint32_t n = 1; n <= 24; ++n)
        EXPECT_TRUE(has(summary, " port" + std::to_string(n) + " ")) << n << summary;
    // The display shows the name, MTU and the two states; the record's type,
    // address and specific object are checked by the layer's own tests.
    for (const char *name : {"port1", "port24"}) {
        const std::string port = SystemPagedCommand(launcher, std::string("show interface=") + name);
        EXPECT_TRUE(has(port, std::string("Interface.................. ") + name + " ")) << port;
        EXPECT_TRUE(has(port, "ifMTU.................... 1500 ")) << port;
        EXPECT_TRUE(has(port, "ifAdminStatus............ Up ")) << port;
        EXPECT_TRUE(has(port, "ifOperStatus............. Down ")) << port;
    }
    PowerOff(launcher);
}

}  // namespace
