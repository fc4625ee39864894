// The factory boot configuration: a flash volume the launcher or the board
// generator formats for the package gets "boot.cfg" with the two lines that
// give eth0 its address, so a new unit answers telnet on its forward with
// nothing typed at the console. It is an ordinary file of the volume: the
// unit runs it as the current configuration, DELETE FILE removes it, and a
// volume that holds files never gets it back; --no-factory-config leaves it
// out. SHOW IP INTERFACE names eth0 without the not-up mark while telnet
// runs over it.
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
};

bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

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
    std::smatch match;
    ASSERT_TRUE(std::regex_search(boot, match, std::regex("tsec1: forward tcp 127\\.0\\.0\\.1:([0-9]+) -> 23")))
        << boot;

    {
        systemTmuxPaneT telnet(unitId_);
        telnet.Start("telnet 127.0.0.1 " + match[1].str());
        EXPECT_TRUE(telnet.Shows("TELNET session now in ESTABLISHED state"));
        EXPECT_TRUE(telnet.Shows(" login: "));
    }

    ASSERT_TRUE(ConsoleLogin(console));
    // eth0 has just carried the telnet session: both displays name it unmarked.
    const std::string rows = SystemCheckedCommand(console, "show ip interface");
    const std::string counters = SystemCheckedCommand(console, "show ip interface counter");
    EXPECT_TRUE(has(rows, "\r\neth0          Static   198.18.254.15")) << rows;
    EXPECT_TRUE(has(counters, "\r\neth0  ")) << counters;
    EXPECT_FALSE(has(rows + counters, "eth0#")) << rows << counters;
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
