// The stacking commands on one booted unit: each line's closing message,
// SHOW STACK and its debug form, the displays, the stacking lines CREATE
// CONFIG writes (the password only as its key text) and a reboot into
// them, for MD5 and for a plain-text password.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "system_console.h"
#include "system_launch.h"
#include "system_session.h"

namespace {

using namespace std::chrono_literals;

constexpr char SUCCESS[] = "Info (1120003): Operation successful.";
constexpr char STARTED[] = " Switch startup complete";
constexpr char PASSWORD[] = "s3cret";

bool Has(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

struct lineT {
    const char *line;
    const char *closing;
};

// In order: each depends on the state the lines before it left.
constexpr lineT LINES[] = {
    {"disable stack", "Error (3120055): The Stack module is already disabled."},
    {"enable stack", "Error (3120258): The system host id must be set before enabling stacking."},
    {"set system hostid=3", "Operation successful."},
    {"enable stack", "Error (3120259): A stacking interface must be added before stacking can be enabled."},
    {"add stack interface=eth0", "Error (3120004): Invalid interface."},
    {"create vlan=stack vid=4000", "Operation successful."},
    {"add vlan=4000 port=23-24", ""},
    // A logical interface of the VLAN is refused, not stored as the VLAN.
    {"add stack interface=vlan4000-1", "Error (3120004): Invalid interface."},
    {"add stack interface=vlan4000", SUCCESS},
    {"add stack interface=vlan4000", "Error (3120260): An interface(vlan4000) has already been added to stacking."},
    {"set stack stackid=17", "Parameter STACKID, value too high; maximum is 16."},
    {"set stack stackid=1", "Error (3120096): Stack Id is already set to that stack Id."},
    {"set stack authentication=none", "Error (3120096): SET STACK AUTHENTICATION is already set to NONE."},
    {"set stack authentication=md5",
     "Error (3120047): Parameter AUTHENTICATION=MD5 was present in the command, but requires the presence of "
     "PASSWORD parameter(s)."},
    {"set stack authentication=md5 password=123456789",
     "Error (3120022): Parameter PASSWORD, string too long; maximum length is 8."},
    // 64 characters that are not hex digits: neither a password nor key text.
    {"set stack authentication=md5 password=zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz",
     "Error (3120022): Parameter PASSWORD, string too long; maximum length is 8."},
    {"set stack stackid=2 authentication=md5 password=s3cret", SUCCESS},
    {"show stack data id0=1", "Error (3120047): Parameter ID0 was present in the command, but requires the "
                              "presence of HOSTID and TYPE parameter(s)."},
    {"enable stack", SUCCESS},
    {"enable stack", "module is already enabled."},
    {"set stack stackid=3", "Error (3120262): Stacking must be disabled to SET STACK STACKID."},
    {"set stack authentication=none", "Error (3120262): Stacking must be disabled to SET STACK AUTHENTICATION."},
    {"delete stack interface=vlan4000", "Error (3120262): Stacking must be disabled to DELETE STACK INTERFACE."},
    {"set system hostid=4", "SET SYSTEM HOSTID"},
    {"enable stack debug=state", SUCCESS},
    {"enable stack debug=state", "The debug option STATE is already set to enabled."},
    {"enable stack debug=info detail=full",
     "Parameter DETAIL was present in the command, but requires the presence of DEBUG=PACKET|ALL parameter(s)."},
};

class SystemStackCmdTest : public SystemBoardTest {
protected:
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

    // Writes the configuration, boots into it and logs in again.
    void RebootInto(systemProcessT *launcher, const std::string &file)
    {
        const std::string created = SystemCheckedCommand(launcher, "create config=" + file);
        ASSERT_TRUE(Has(created, "Operation successful")) << created;
        // While stacking SET CONFIG answers nothing when it succeeds.
        const std::string set = SystemCheckedCommand(launcher, "set config=" + file);
        ASSERT_FALSE(Has(set, "Error")) << set;
        const size_t started = SystemOutputCount(launcher, STARTED);
        const size_t logins = SystemOutputCount(launcher, "login: ");
        const size_t passwords = SystemOutputCount(launcher, "Password: ");
        const size_t prompts = SystemOutputCount(launcher, SYSTEM_MANAGER_PROMPT);
        ASSERT_TRUE(SystemInputWrite(launcher, "restart reboot\r"));
        ASSERT_TRUE(SystemOutputWait(launcher, STARTED, BOOT_LIMIT, started + 1)) << SystemOutputGet(launcher);
        ASSERT_TRUE(SystemOutputWait(launcher, "login: ", 10s, logins + 1)) << SystemOutputGet(launcher);
        ASSERT_TRUE(SystemInputWrite(launcher, "manager\r"));
        ASSERT_TRUE(SystemOutputWait(launcher, "Password: ", 10s, passwords + 1)) << SystemOutputGet(launcher);
        ASSERT_TRUE(SystemInputWrite(launcher, std::string(SYSTEM_MANAGER_PASSWORD) + "\r"));
        ASSERT_TRUE(SystemOutputWait(launcher, SYSTEM_MANAGER_PROMPT, 10s, prompts + 1)) << SystemOutputGet(launcher);
    }
};

TEST_F(SystemStackCmdTest, CommandsCloseExactlyAndTheStackingLinesSurviveAReboot)
{
    systemProcessT *launcher = Boot();
    ASSERT_TRUE(ConsoleLogin(launcher, BOOT_LIMIT));
    SystemCheckedCommand(launcher, "set asyn=0 page=off");
    for (const lineT &line : LINES) {
        const std::string shown = SystemCheckedCommand(launcher, line.line);
        EXPECT_TRUE(Has(shown, line.closing)) << line.line << shown;
    }

    // The ports have no link here: this unit is the only member. With
    // debugging on the member table shows the masters too.
    std::string shown = SystemCheckedCommand(launcher, "show stack");
    EXPECT_TRUE(SystemInOrder(shown, {"\r\nStacking information", "Module status", "Enabled", "Stack id", "2",
                                      "Current SNMP host", "Authentication", "MD5", "Authentication password",
                                      "****", "Direct connected host", "3", "Stacking interfaces", "vlan4000",
                                      "\r\n\r\nStack Members:\r\n", "HostId MacAddress           DM   BDM  State",
                                      " 3 ", "full"}))
        << shown;
    EXPECT_FALSE(Has(shown, PASSWORD)) << shown;
    EXPECT_TRUE(Has(SystemCheckedCommand(launcher, "show stack debug"), "State")) << shown;
    EXPECT_TRUE(Has(SystemCheckedCommand(launcher, "disable stack debug"), SUCCESS));
    EXPECT_TRUE(Has(SystemCheckedCommand(launcher, "show stack debug"), "None"));
    shown = SystemCheckedCommand(launcher, "show stack");
    EXPECT_TRUE(SystemInOrder(shown, {"HostId MacAddress           State\r\n", " 3 ", "up"})) << shown;
    shown = SystemCheckedCommand(launcher, "show stack counters");
    EXPECT_TRUE(SystemInOrder(shown, {"General stacking counters", "stkTimeSyncs", "txStkPktHello",
                                      "SDR Type counters", "  SDR Type           Add    Local"}))
        << shown;
    shown = SystemCheckedCommand(launcher, "show stack data hostid=1-3,5");
    EXPECT_TRUE(SystemInOrder(shown, {"Stacking SDR Type Info:",
                                      "SDR name      Type   Id0   Id1 HostId Sequence   Age Length Check Timer"}))
        << shown;
    EXPECT_TRUE(Has(SystemCheckedCommand(launcher, "show stack data hostid=33"),
                    "The value of HOSTID is not within the range of 1 and 32."));

    // CREATE CONFIG while stacking is enabled writes this unit's file. The
    // MD5 password is written as key text and read back from it.
    RebootInto(launcher, "stkmd5.cfg");
    shown = SystemCheckedCommand(launcher, "show stack");
    EXPECT_TRUE(SystemInOrder(shown, {"Module status", "Enabled", "Stack id", "2", "Authentication", "MD5",
                                      "Authentication password", "****", "Stacking interfaces", "vlan4000"}))
        << shown;
    EXPECT_TRUE(Has(SystemCheckedCommand(launcher, "disable stack"), SUCCESS));
    EXPECT_TRUE(Has(SystemCheckedCommand(launcher, "set stack stackid=1 authentication=plaintext password=abc"),
                    SUCCESS));
    EXPECT_TRUE(Has(SystemCheckedCommand(launcher, "enable stack"), SUCCESS));

    // The plain-text stack is written as "simple", which SET STACK takes.
    RebootInto(launcher, "stkplain.cfg");
    shown = SystemCheckedCommand(launcher, "show stack");
    EXPECT_TRUE(SystemInOrder(shown, {"Module status", "Enabled", "Stack id", "1", "Authentication", "PlainText",
                                      "Authentication password", "****"}))
        << shown;
    EXPECT_EQ(SystemOutputCount(launcher, "ERR : "), 0u) << SystemOutputGet(launcher);
    PowerOff(launcher);

    const std::regex md5Line("set stack stackid=2 authentication=md5 password=[0-9a-f]{64}\r\n"
                             "add stack interface=vlan4000\r\n"
                             "enable stack\r\n");
    const std::string md5 = FlashFile("stkmd5.cfg");
    EXPECT_TRUE(std::regex_search(md5, md5Line)) << md5;
    EXPECT_FALSE(Has(md5, PASSWORD)) << md5;
    const std::regex plainLine("set stack authentication=simple password=[0-9a-f]{64}\r\n"
                               "add stack interface=vlan4000\r\n"
                               "enable stack\r\n");
    const std::string plain = FlashFile("stkplain.cfg");
    EXPECT_TRUE(std::regex_search(plain, plainLine)) << plain;
    EXPECT_FALSE(Has(plain, "password=abc")) << plain;
}

}  // namespace
