// The switch layer of a booted reference unit: module 87's initialiser runs
// at start-up, the 24 front ports are interfaces the operator sees, and
// boot options put into NVS from the host switch debugging on at the next
// start and stay as they were.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "system_console.h"
#include "system_launch.h"
#include "system_session.h"

namespace {

class SystemSwitchPortsTest : public SystemBoardTest {
protected:
    // Runs quillon-files on the powered-off board; its exit status.
    int Files(const std::string &arguments)
    {
        const int status = std::system((std::string(QUILLON_FILES_PATH) + " --board '" + board_ + "' " +
                                        arguments + " >/dev/null 2>&1")
                                           .c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    static std::string Read(const std::string &path)
    {
        std::ifstream file(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }
};

// The boot options record with persistent debugging of the packet path:
// big-endian words at 60 (persistent), 64 (device) and 68 (settings).
std::string BootOptions()
{
    std::string image(336, '\0');
    const auto word = [&image](size_t at, uint32_t value) {
        for (size_t i = 0; i < 4; ++i)
            image[at + i] = static_cast<char>(value >> (24 - 8 * i));
    };
    word(4, 1);
    word(8, 16);
    word(60, 1);
    word(64, 16);
    word(68, 0x4);
    return image;
}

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

    const std::string options = BootOptions();
    const std::string local = board_ + "/switch.ins";
    std::ofstream(local, std::ios::binary) << options;
    ASSERT_EQ(Files("put nvs:/switch.ins '" + local + "'"), 0);
    launcher = Boot();
    ASSERT_TRUE(ConsoleLogin(launcher, BOOT_LIMIT));
    const std::string debug = SystemPagedCommand(launcher, "show debug active");
    EXPECT_TRUE(has(debug, "\r\n  SWITCH\r\n")) << debug;
    EXPECT_TRUE(has(debug, "    SWITCH Debug Modes:\r\n      dma\r\n")) << debug;
    PowerOff(launcher);
    const std::string back = board_ + "/switch.back";
    ASSERT_EQ(Files("get nvs:/switch.ins '" + back + "'"), 0);
    EXPECT_EQ(Read(back), options);
}

}  // namespace
