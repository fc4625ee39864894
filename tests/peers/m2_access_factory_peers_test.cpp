// The factory boot configuration: a flash volume the launcher or the board
// generator formats for the package gets "boot.cfg" with the two lines that
// give eth0 its address, so a new unit answers telnet on its forward with
// nothing typed at the console. It is an ordinary file of the volume: the
// unit runs it as the current configuration, DELETE FILE removes it, and a
// volume that holds files never gets it back; --no-factory-config leaves it
// out. While telnet runs over eth0, after the first boot and after a
// restart, SHOW IP INTERFACE names it without the not-up mark.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "system_console.h"
#include "system_launch.h"
#include "system_session.h"
#include "system_shell.h"
#include "system_tmux_pane.h"

namespace {

using namespace std::chrono_literals;

constexpr char FACTORY_TEXT[] =
    "enable ip\r\nadd ip interface=eth0 ipaddress=198.18.254.15 mask=255.255.255.0\r\n";

bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

class M2FactoryConfigPeersTest : public SystemBoardTest {
protected:
    M2FactoryConfigPeersTest() { factoryConfig_ = true; }
    // The volume's boot.cfg as mtools reads it from flash.bin; "(none)"
    // when the volume has no such file.
    std::string BootCfg(const std::string &board) const
    {
        const shellRunT read = Shell("MTOOLS_SKIP_CHECK=1 mtype -i " + board + "/flash.bin ::boot.cfg");
        return read.status == 0 ? read.output : "(none)";
    }
    shellRunT Generator(const std::string &arguments, const std::string &board) const
    {
        return Shell(std::string(QUILLON_BOARD_PATH) + " " + arguments + " " + board);
    }
    // Both displays of eth0, which has just carried a telnet session, name
    // it without the not-up mark.
    static void ExpectEth0Up(systemProcessT *console)
    {
        const std::string rows = SystemCheckedCommand(console, "show ip interface");
        const std::string counters = SystemCheckedCommand(console, "show ip interface counter");
        EXPECT_TRUE(has(rows, "\r\neth0          Static   198.18.254.15")) << rows;
        EXPECT_TRUE(has(counters, "\r\neth0  ")) << counters;
        EXPECT_FALSE(has(rows + counters, "eth0#")) << rows << counters;
    }
    // RESTART REBOOT at the logged-in console, then the login once the
    // boot script has run again.
    static ::testing::AssertionResult RestartAndLogin(systemProcessT *console)
    {
        const size_t started = SystemOutputCount(console, " Switch startup complete");
        const size_t logins = SystemOutputCount(console, "login: ");
        const size_t passwords = SystemOutputCount(console, "Password: ");
        const size_t prompts = SystemOutputCount(console, SYSTEM_MANAGER_PROMPT);
        if (!SystemInputWrite(console, "restart reboot\r") ||
            !SystemOutputWait(console, " Switch startup complete", BOOT_LIMIT, started + 1) ||
            !SystemOutputWait(console, "login: ", BOOT_LIMIT, logins + 1) || !SystemInputWrite(console, "manager\r") ||
            !SystemOutputWait(console, "Password: ", BOOT_LIMIT, passwords + 1) ||
            !SystemInputWrite(console, std::string(SYSTEM_MANAGER_PASSWORD) + "\r") ||
            !SystemOutputWait(console, SYSTEM_MANAGER_PROMPT, BOOT_LIMIT, prompts + 1))
            return ::testing::AssertionFailure() << SystemOutputGet(console);
        return ::testing::AssertionSuccess();
    }
};

TEST_F(M2FactoryConfigPeersTest, TheBoardGeneratorWritesItOnlyIntoAVolumeItFormats)
{
    const std::string package = std::string("--package ") + QUILLON_PKG_PATH;
    struct caseT {
        const char *what;
        const char *arguments;
        bool volumeWithAFile;  // the flash's volume is formatted and holds a file first
        const char *expected;
    };
    const caseT cases[] = {
        {"a new board", "", false, FACTORY_TEXT},
        {"a new board without it", "--no-factory-config", false, "(none)"},
        {"a volume that holds a file", "", true, "(none)"},
    };
    for (const caseT &c : cases) {
        const std::string board = board_ + "/" + std::to_string(&c - cases);
        std::filesystem::create_directory(board);
        if (c.volumeWithAFile) {
            ASSERT_EQ(Generator("", board).status, 0);
            const std::string files = std::string(QUILLON_FILES_PATH) + " --board " + board;
            ASSERT_EQ(Shell(files + " format flash QUILLON").status, 0);
            FileWrite(board + "/keep.txt", "keep me\n");
            ASSERT_EQ(Shell(files + " put flash:/keep.txt " + board + "/keep.txt").status, 0);
        }
        const shellRunT made = Generator(package + " " + c.arguments, board);
        ASSERT_EQ(made.status, 0) << c.what << ": " << made.output;
        EXPECT_EQ(BootCfg(board), c.expected) << c.what;
    }
}

TEST_F(M2FactoryConfigPeersTest, ANewUnitAnswersTelnetOutOfTheBoxAndKeepsItsDeletion)
{
    std::ofstream(board_ + "/board.json")
        << "{ \"main_board_type\": 255, \"ethernet\": { \"tsec1\": { \"attach\": \"slirp\", \"slirp\": {"
           " \"forwards\": [ { \"proto\": \"tcp\", \"host_port\": 0, \"guest_port\": 23 } ] } } } }\n";
    systemProcessT *console = Boot();
    ASSERT_TRUE(SystemOutputWait(console, " login: ", BOOT_LIMIT)) << SystemOutputGet(console);
    const std::string boot = SystemOutputGet(console);
    EXPECT_TRUE(has(boot, " Executing configuration script <boot.cfg>")) << boot;
    EXPECT_FALSE(has(boot, "ERR :")) << boot;
    const std::regex forward("tsec1: forward tcp 127\\.0\\.0\\.1:([0-9]+) -> 23");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(boot, match, forward)) << boot;

    {
        systemTmuxPaneT telnet(unitId_);
        telnet.Start("telnet 127.0.0.1 " + match[1].str());
        EXPECT_TRUE(telnet.Shows("TELNET session now in ESTABLISHED state"));
        EXPECT_TRUE(telnet.Shows(" login: "));
    }

    ASSERT_TRUE(ConsoleLogin(console));
    ExpectEth0Up(console);
    // After a restart the PHY is up already when the port starts; the
    // interface's name loses its mark once telnet runs over it again.
    ASSERT_TRUE(RestartAndLogin(console));
    const std::string restarted = SystemOutputGet(console);
    std::string port;
    for (auto it = std::sregex_iterator(restarted.begin(), restarted.end(), forward); it != std::sregex_iterator(); ++it)
        port = (*it)[1].str();
    {
        systemTmuxPaneT telnet(unitId_);
        telnet.Start("telnet 127.0.0.1 " + port);
        EXPECT_TRUE(telnet.Shows("TELNET session now in ESTABLISHED state"));
    }
    ExpectEth0Up(console);
    std::string shown = SystemCheckedCommand(console, "show config");
    EXPECT_TRUE(has(shown, "Current configuration: boot.cfg")) << shown;
    shown = SystemCheckedCommand(console, "delete file=flash:boot.cfg");
    EXPECT_FALSE(has(shown, "Error")) << shown;
    PowerOff(console);
    EXPECT_EQ(BootCfg(board_), "(none)");

    // The volume holds files now: the next boot brings no factory file back.
    console = Boot();
    ASSERT_TRUE(SystemOutputWait(console, " login: ", BOOT_LIMIT)) << SystemOutputGet(console);
    EXPECT_FALSE(has(SystemOutputGet(console), "Executing configuration script")) << SystemOutputGet(console);
    PowerOff(console);
    EXPECT_EQ(BootCfg(board_), "(none)");
}

}  // namespace
