// The SNMP commands on a booted unit: each line's closing message at the
// console and through a telnet session, the SNMP section that CREATE
// CONFIG writes and a reboot into it, and the engine file read off the
// powered-off flash with its boot count.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "system_console.h"
#include "system_launch.h"
#include "system_session.h"

namespace {

using namespace std::chrono_literals;

constexpr char SUCCESS[] = "Info (1059003): Operation successful.";
constexpr char STARTED[] = " Switch startup complete";

bool Has(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

// A line typed at the manager prompt and the closing message it must end with.
struct lineT {
    const char *line;
    const char *closing;
};

constexpr lineT LINES[] = {
    {"enable snmp", SUCCESS},
    {"create snmp community=public", SUCCESS},
    {"create snmp community=public", "Error (3059256): SNMP community creation failed."},
    {"add snmp community=nosuch manager=198.18.255.3", "Error (3059257): SNMP community nosuch not found."},
    {"add snmp community=public", "Warning (2059258): No action specified on command line."},
    {"create snmp community=x traphost=0.0.0.0", "Error (3059259): SNMP community addition failed."},
    {"destroy snmp community=x", "Error (3059261): SNMP community destruction failed."},
    {"add snmp community=public manager=198.18.0.0/16", SUCCESS},
    {"add snmp community=public manager=198.18.1.1", SUCCESS},
    {"create snmp community=y traphost=198.18.1.1 v1traphost=198.18.1.2",
     "Error (3059000): Parameter V1TRAPHOST was incorrectly entered twice on the command line."},
    {"set snmp version=v1", "Error (3059059): Parameter LOCAL was required in the command line but not given."},
    {"set snmp local=3", "Error (3059104): The local interface 3 does not exist."},
    {"set snmp engineid=0000000000", "Error (3059066): Parameter ENGINEID has been entered with incorrect syntax."},
    {"set snmp engineid=FFFFFFFFFF", "Error (3059066): Parameter ENGINEID has been entered with incorrect syntax."},
    {"create snmp community=\"a b\"", "Error (3059066): Parameter COMMUNITY has been entered with incorrect syntax."},
    {"create snmp community=w access=write", SUCCESS},
    {"add snmp community=public traphost=198.18.255.2", SUCCESS},
    {"enable snmp community=public trap", SUCCESS},
    {"enable snmp authenticate_trap", SUCCESS},
    {"disable snmp community=w", SUCCESS},
};

// The SNMP lines CREATE CONFIG writes for the lines above.
constexpr char SNMP_SECTION[] =
    "enable snmp\r\n"
    "enable snmp authenticate_trap\r\n"
    "create snmp community=public\r\n"
    "enable snmp community=public trap\r\n"
    "add snmp community=public manager=198.18.0.0/16\r\n"
    "add snmp community=public manager=198.18.1.1\r\n"
    "add snmp community=public traphost=198.18.255.2\r\n"
    "create snmp community=w access=write\r\n"
    "disable snmp community=w\r\n";

class SystemSnmpCmdTest : public SystemBoardTest {
protected:
    // Copies a file off the powered-off board's flash; "" when that fails.
    std::string FlashFile(const std::string &name)
    {
        const std::string copy = board_ + "/" + name + ".copy";
        const std::string command = std::string(QUILLON_FILES_PATH) + " --board '" + board_ + "' get flash:" + name +
                                    " '" + copy + "' >/dev/null 2>&1";
        const int status = std::system(command.c_str());
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return "";
        std::ifstream file(copy, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), {}};
    }

    static void Login(systemProcessT *launcher, size_t logins, size_t passwords)
    {
        ASSERT_TRUE(SystemOutputWait(launcher, "login: ", 10s, logins)) << SystemOutputGet(launcher);
        ASSERT_TRUE(SystemInputWrite(launcher, "manager\r"));
        ASSERT_TRUE(SystemOutputWait(launcher, "Password: ", 10s, passwords)) << SystemOutputGet(launcher);
        ASSERT_TRUE(SystemInputWrite(launcher, std::string(SYSTEM_MANAGER_PASSWORD) + "\r"));
    }
};

TEST_F(SystemSnmpCmdTest, CommandsCloseExactlyAndTheConfigurationAndEngineFileSurviveAReboot)
{
    systemProcessT *launcher = Boot();
    ASSERT_TRUE(ConsoleLogin(launcher, BOOT_LIMIT));
    for (const lineT &line : LINES) {
        const std::string shown = SystemCheckedCommand(launcher, line.line);
        EXPECT_TRUE(Has(shown, line.closing)) << line.line << shown;
    }
    // A manager inside a manager subnet is reported, then added.
    std::string shown = SystemCheckedCommand(launcher, "add snmp community=w manager=198.18.0.0/16");
    shown = SystemCheckedCommand(launcher, "add snmp community=w manager=198.18.3.3");
    EXPECT_TRUE(SystemInOrder(shown, {"Info (1059295): Manager resides within an existing manager subnet.", SUCCESS}))
        << shown;
    SystemCheckedCommand(launcher, "delete snmp community=w manager=198.18.0.0/16");
    // Sixteen communities at most.
    for (uint32_t n = 3; n <= 16; ++n)
        EXPECT_TRUE(Has(SystemCheckedCommand(launcher, "create snmp community=c" + std::to_string(n)), SUCCESS)) << n;
    EXPECT_TRUE(Has(SystemCheckedCommand(launcher, "create snmp community=c17"),
                    "Error (3059256): SNMP community creation failed."));
    for (uint32_t n = 3; n <= 16; ++n)
        SystemCheckedCommand(launcher, "destroy snmp community=c" + std::to_string(n));

    // The same lines typed through a telnet session to the unit itself.
    SystemCheckedCommand(launcher, "enable ip");
    SystemCheckedCommand(launcher, "add ip interface=eth0 ipaddress=198.18.254.15 mask=255.255.255.0");
    const size_t logins = SystemOutputCount(launcher, "login: ");
    const size_t passwords = SystemOutputCount(launcher, "Password: ");
    ASSERT_TRUE(SystemInputWrite(launcher, "telnet 198.18.254.15\r"));
    Login(launcher, logins + 1, passwords + 1);
    ASSERT_TRUE(SystemOutputWait(launcher, "Warning (2045301): User 'manager' is already logged in on ", 10s))
        << SystemOutputGet(launcher);
    for (const lineT &line : {LINES[3], LINES[4], LINES[9], LINES[11]}) {
        shown = SystemCheckedCommand(launcher, line.line);
        EXPECT_TRUE(Has(shown, line.closing)) << "telnet: " << line.line << shown;
    }
    ASSERT_TRUE(SystemInputWrite(launcher, "logoff\r"));
    ASSERT_TRUE(SystemOutputWait(launcher, "TELNET session now CLOSED.", 10s)) << SystemOutputGet(launcher);
    SystemCheckedCommand(launcher, "");

    EXPECT_TRUE(Has(SystemCheckedCommand(launcher, "create config=snmp.cfg"), "Operation successful"));
    EXPECT_TRUE(Has(SystemCheckedCommand(launcher, "set config=snmp.cfg"), "Operation successful"));
    const size_t rebootLogins = SystemOutputCount(launcher, "login: ");
    const size_t rebootPasswords = SystemOutputCount(launcher, "Password: ");
    ASSERT_TRUE(SystemInputWrite(launcher, "restart reboot\r"));
    ASSERT_TRUE(SystemOutputWait(launcher, STARTED, BOOT_LIMIT, 2)) << SystemOutputGet(launcher);
    Login(launcher, rebootLogins + 1, rebootPasswords + 1);
    ASSERT_TRUE(SystemOutputWait(launcher, SYSTEM_MANAGER_PROMPT, 10s)) << SystemOutputGet(launcher);
    EXPECT_EQ(SystemOutputCount(launcher, "ERR : "), 0u) << SystemOutputGet(launcher);
    // The script rebuilt the same SNMP state, lists in the same order: it
    // writes the same lines again.
    EXPECT_TRUE(Has(SystemCheckedCommand(launcher, "create config=again.cfg"), "Operation successful"));
    PowerOff(launcher);

    const std::string written = FlashFile("snmp.cfg");
    EXPECT_TRUE(Has(written, std::string("# SNMP configuration\r\n") + SNMP_SECTION)) << written;
    const std::string again = FlashFile("again.cfg");
    EXPECT_TRUE(Has(again, SNMP_SECTION)) << again;

    // Two enables, one in each boot: the file counts two boots of the
    // default engine ID.
    const std::string engine = FlashFile("snmpEngn.sec");
    ASSERT_EQ(engine.size(), 40u);
    EXPECT_EQ(engine[0], 11);
    EXPECT_EQ(engine.substr(1, 5), std::string("\x80\x00\x7E\xD9\x03", 5));
    EXPECT_EQ(engine.substr(36, 4), std::string("\x00\x00\x00\x02", 4));
}

}  // namespace
