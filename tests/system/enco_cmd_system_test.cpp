// The ENCO commands on a booted unit, one unit shared by the suite: the
// module configuration with the processes the engine started, refusals,
// the lines CREATE CONFIG writes for the module's settings, and the
// configuration surviving a reboot (the boot script replaying without an
// error), and a key listed without its value.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "system_console.h"
#include "system_launch.h"
#include "system_session.h"
#include "system_shown_file.h"

namespace {

constexpr char SUCCESS[] = "Operation successful";

bool Has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

class EncoCmdSystemTest : public SystemSuiteUnitTest<EncoCmdSystemTest, SystemBoardTest> {
public:
    static void SuiteUnitStart(systemSuiteUnitT *unit)
    {
        ASSERT_TRUE(SystemSuiteUnitStart(unit, {"--no-factory-config"}));
        ASSERT_TRUE(ConsoleLogin(&unit->launcher, BOOT_LIMIT));
        SystemCheckedCommand(&unit->launcher, "set asyn=0 page=off");
    }

protected:
    static std::string Command(const std::string &line) { return SystemPagedCommand(Launcher(), line); }

    // The module's lines CREATE CONFIG writes into the file.
    static std::vector<std::string> Written(const std::string &name)
    {
        const std::string made = Command("create config=" + name);
        EXPECT_TRUE(Has(made, SUCCESS)) << made;
        std::vector<std::string> lines;
        for (const std::string &line : SystemShownFileLines(Command("show file=flash:" + name), "flash:" + name))
            if (Has(line, " enco "))
                lines.push_back(line);
        return lines;
    }
};

TEST_F(EncoCmdSystemTest, TheModuleConfigurationAndItsRefusals)
{
    const std::string shown = Command("show enco");
    for (const char *line : {"  Hardware ............................... NOT PRESENT\r\n",
                             "  Diffie Hellman Priority ................ HIGH\r\n",
                             "  SW Processes available\r\n", "    DES  - DES Encryption\r\n",
                             "    3DES - Triple DES Encryption\r\n", "    RSA  - RSA Encryption\r\n",
                             "    DH   - Diffie Hellman\r\n", "    HMAC - Message Digest\r\n"})
        EXPECT_TRUE(Has(shown, line)) << line << shown;
    EXPECT_FALSE(Has(shown, "Stac LZS channels available")) << shown;
    for (const char *line : {"set enco sw stacchannels=5", "set enco stacchannels=2", "create enco type=des key=1"})
        EXPECT_FALSE(Has(Command(line), SUCCESS)) << line;
    EXPECT_TRUE(Written("enco1.cfg").empty());
}

// Last: the settings as the boot script, across a reboot.
TEST_F(EncoCmdSystemTest, SettingsSurviveARebootThroughTheBootScript)
{
    for (const char *line : {"set enco sw stacchannels=2", "set enco sw predchannels=1", "enable enco compstatistics",
                             "set enco dhpriority=low dhpadding=off"})
        EXPECT_TRUE(Has(Command(line), SUCCESS)) << line;
    // A key is listed with its description and never with its value.
    const std::string made = Command("create enco key=7 type=des value=0x0123456789abcdef description=\"uplink\"");
    const std::string keys = Command("show enco key") + Command("show enco key=7");
    EXPECT_TRUE(Has(keys, "uplink")) << made << keys;
    EXPECT_FALSE(Has(keys, "0123456789")) << keys;
    EXPECT_FALSE(Has(keys, "01 23 45 67")) << keys;
    Command("destroy enco key=7");
    EXPECT_FALSE(Has(Command("show enco key"), "uplink"));
    const std::vector<std::string> expected = Written("enco2.cfg");
    EXPECT_EQ(expected, (std::vector<std::string>{"set enco sw stacchannels=2", "set enco sw predchannels=1",
                                                  "enable enco compstatistics", "set enco dhpadding=off",
                                                  "set enco dhpriority=low"}));
    EXPECT_TRUE(Has(Command("set config=enco2.cfg"), SUCCESS));
    size_t from = 0;
    ASSERT_TRUE(ConsoleRebootLogin(Launcher(), BOOT_LIMIT, &from));
    const std::string boot = SystemOutputGet(Launcher()).substr(from);
    EXPECT_FALSE(Has(boot, "Error (")) << boot;
    SystemCheckedCommand(Launcher(), "set asyn=0 page=off");
    EXPECT_EQ(Written("enco3.cfg"), expected);
    const std::string shown = Command("show enco");
    for (const char *line : {"  Stac LZS channels configured ........... 2\r\n",
                             "  Predictor channels configured .......... 1\r\n",
                             "  Diffie Hellman Priority ................ LOW\r\n",
                             "  Diffie Hellman Padding ................. OFF\r\n"})
        EXPECT_TRUE(Has(shown, line)) << line << shown;
}

}  // namespace
