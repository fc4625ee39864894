// The SNMPv3 commands on a booted unit: their closing messages at the
// console, SET SNMP ENGINEID answered at its question, and the SNMPv3
// lines CREATE CONFIG writes, with secrets only in their stored form,
// rebuilding the same tables after a reboot; and a unit whose flash volume
// is full.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "system_console.h"
#include "system_launch.h"
#include "system_session.h"

namespace {

using namespace std::chrono_literals;

constexpr char SUCCESS[] = "Info (1059003): Operation successful.";
constexpr char STARTED[] = " Switch startup complete";
constexpr char QUESTION[] = "Are you sure you wish to proceed? (y/n) > ";

bool Has(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

struct lineT {
    const char *line;
    const char *closing;
};

constexpr lineT LINES[] = {
    {"add snmp view=all oid=1.3.6.1 type=include", SUCCESS},
    {"add snmp view=nosys mib=Internet", SUCCESS},
    {"add snmp view=nosys mib=system type=exclude", SUCCESS},
    {"add snmp view=v", "Error (3059281): No sub tree specified on command line."},
    {"add snmp view=v mib=internet oid=1.3", "Error (3059093): Parameters OID and MIB are mutually exclusive."},
    {"add snmp group=g securitylevel=authpriv readview=all writeview=all notifyview=all", SUCCESS},
    {"add snmp group=g securitylevel=authpriv", "Error (3059262): SNMP group g with security level authPriv already exists."},
    {"add snmp group=r securitylevel=noauthnopriv readview=nosys", SUCCESS},
    {"add snmp user=u group=g authprotocol=sha authpassword=authpass12 privprotocol=des privpassword=privpass12",
     SUCCESS},
    {"add snmp user=u", "Error (3059275): SNMP user u already exists."},
    {"add snmp user=m group=g authprotocol=md5 authpassword=md5pass123", SUCCESS},
    {"add snmp user=p group=r", SUCCESS},
    {"add snmp user=x privprotocol=des privpassword=privpass12",
     "Error (3059276): No action because authentication protocol is set to NONE."},
    {"add snmp user=x authprotocol=md5",
     "Error (3059059): Parameter AUTHPASSWORD was required in the command line but not given."},
    {"add snmp user=x authprotocol=md5 authpassword=0123456789012345678901234567890123456789",
     "Error (3059022): Parameter AUTHPASSWORD, string too long; maximum length is 32."},
    {"set snmp user=u authprotocol=none",
     "Error (3059293): Authentication protocol can not be set to NONE if privacy protocol is not NONE."},
    {"add snmp targetparams=tp securitylevel=authpriv user=u", SUCCESS},
    {"add snmp targetaddress=t ip=198.18.255.2 params=missing", "Warning (2059289): SNMP target params missing not found."},
    {"set snmp targetaddress=t udp=1162 params=tp", SUCCESS},
    {"delete snmp view=nosys mib=all", SUCCESS},
    {"add snmp view=nosys mib=internet", SUCCESS},
    {"add snmp view=nosys oid=1.3.6.1.2.1.1 type=exclude", SUCCESS},
};

// The SNMPv3 lines the configuration must hold for the lines above, each
// written whole; users carry 64-character stored secrets.
constexpr const char *EXPECTED_LINES[] = {
    "add snmp view=all oid=1.3.6.1 type=include \r\n",
    "add snmp view=nosys oid=1.3.6.1 type=include \r\n",
    "add snmp view=nosys oid=1.3.6.1.2.1.1 type=exclude \r\n",
    "add snmp group=g securitylevel=authPriv readview=all writeview=all notifyview=all\r\n",
    "add snmp group=r securitylevel=noAuthNoPriv readview=nosys\r\n",
    "add snmp user=p group=r\r\n",
    "add snmp targetparams=tp securitylevel=authPriv user=u \r\n",
    "add snmp targetaddr=t IP=198.18.255.2 UDP=1162 params=tp \r\n",
};

// The lines of the text that start "add snmp", in order.
std::vector<std::string> SnmpV3Lines(const std::string &text)
{
    std::vector<std::string> lines;
    for (size_t at = text.find("add snmp "); at != std::string::npos; at = text.find("add snmp ", at + 1)) {
        const size_t end = text.find("\r\n", at);
        if (end == std::string::npos)
            break;
        lines.push_back(text.substr(at, end - at));
    }
    return lines;
}

class SystemSnmpV3CmdTest : public SystemBoardTest {
protected:
    // Fills the powered-off board's flash volume with one file as large as
    // it takes (the largest size that writes, found by halving); put
    // replaces the file of the same name.
    void FlashFill()
    {
        const std::string host = board_ + "/fill.host";
        const auto put = [&](uint64_t size) {
            std::filesystem::resize_file(host, size);
            const std::string command = std::string(QUILLON_FILES_PATH) + " --board '" + board_ +
                                        "' put flash:/fill.bin '" + host + "' >/dev/null 2>&1";
            const int status = std::system(command.c_str());
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        };
        // An empty file first gives the last try's room back.
        const auto fits = [&](uint64_t size) { return put(0) && put(size); };
        std::ofstream(host).close();
        uint64_t low = 0, high = uint64_t{64} << 20;
        while (high - low > 1) {
            const uint64_t middle = (low + high) / 2;
            (fits(middle) ? low : high) = middle;
        }
        ASSERT_GT(low, 0u);
        ASSERT_TRUE(fits(low));
        std::filesystem::remove(host);
    }
};

TEST_F(SystemSnmpV3CmdTest, CommandsCloseExactlyAndTheConfigurationRebuildsTheTables)
{
    systemProcessT *launcher = Boot();
    ASSERT_TRUE(ConsoleLogin(launcher, BOOT_LIMIT));
    SystemCheckedCommand(launcher, "set asyn=0 page=off");

    // A new engine ID, answered yes, deletes every user.
    ASSERT_TRUE(Has(SystemCheckedCommand(launcher, "add snmp user=old authprotocol=md5 authpassword=oldpass12"),
                    SUCCESS));
    const size_t questions = SystemOutputCount(launcher, QUESTION);
    ASSERT_TRUE(SystemInputWrite(launcher, "set snmp engineid=80007ed9040102030405\r"));
    ASSERT_TRUE(SystemOutputWait(launcher, QUESTION, 10s, questions + 1)) << SystemOutputGet(launcher);
    EXPECT_TRUE(Has(SystemCheckedCommand(launcher, "y"), SUCCESS));
    EXPECT_TRUE(Has(SystemCheckedCommand(launcher, "delete snmp user=old"), "Error (3059273): SNMP user old not found."));

    for (const lineT &line : LINES) {
        const std::string shown = SystemCheckedCommand(launcher, line.line);
        EXPECT_TRUE(Has(shown, line.closing)) << line.line << shown;
    }

    EXPECT_TRUE(Has(SystemCheckedCommand(launcher, "create config=v3.cfg"), "Operation successful"));
    const std::string written = SystemCheckedCommand(launcher, "show file=flash:v3.cfg");
    for (const char *line : EXPECTED_LINES)
        EXPECT_TRUE(Has(written, line)) << line << written;
    EXPECT_TRUE(Has(written, "add snmp user=u group=g authprotocol=SHA authpassword=")) << written;
    for (const char *secret : {"authpass12", "privpass12", "md5pass123"})
        EXPECT_FALSE(Has(written, secret)) << secret << written;

    EXPECT_TRUE(Has(SystemCheckedCommand(launcher, "set config=v3.cfg"), "Operation successful"));
    const size_t logins = SystemOutputCount(launcher, "login: ");
    const size_t prompts = SystemOutputCount(launcher, SYSTEM_MANAGER_PROMPT);
    ASSERT_TRUE(SystemInputWrite(launcher, "restart reboot\r"));
    ASSERT_TRUE(SystemOutputWait(launcher, STARTED, BOOT_LIMIT, 2)) << SystemOutputGet(launcher);
    ASSERT_TRUE(SystemOutputWait(launcher, "login: ", BOOT_LIMIT, logins + 1)) << SystemOutputGet(launcher);
    ASSERT_TRUE(SystemInputWrite(launcher, "manager\r"));
    ASSERT_TRUE(SystemOutputWait(launcher, "Password: ", 10s, 2));
    ASSERT_TRUE(SystemInputWrite(launcher, std::string(SYSTEM_MANAGER_PASSWORD) + "\r"));
    ASSERT_TRUE(SystemOutputWait(launcher, SYSTEM_MANAGER_PROMPT, 10s, prompts + 1)) << SystemOutputGet(launcher);
    EXPECT_EQ(SystemOutputCount(launcher, "ERR : "), 0u) << SystemOutputGet(launcher);

    // The script rebuilt the same users (passwords and keys) and entries:
    // they write the same lines again.
    SystemCheckedCommand(launcher, "set asyn=0 page=off");
    EXPECT_TRUE(Has(SystemCheckedCommand(launcher, "create config=again.cfg"), "Operation successful"));
    const std::string again = SystemCheckedCommand(launcher, "show file=flash:again.cfg");
    EXPECT_EQ(SnmpV3Lines(again), SnmpV3Lines(written));
    EXPECT_EQ(SnmpV3Lines(written).size(), std::size(EXPECTED_LINES) + 2);
    PowerOff(launcher);

    // The console log shows typed passwords masked.
    std::ifstream file(board_ + "/console.log", std::ios::binary);
    const std::string log{std::istreambuf_iterator<char>(file), {}};
    EXPECT_TRUE(Has(log, "authpassword=********")) << log;
    for (const char *secret : {"authpass12", "privpass12", "md5pass123"})
        EXPECT_FALSE(Has(log, secret)) << secret;
}

// With the flash volume full the engine cannot keep a boot or a new ID:
// the boot holds snmpEngineBoots at 2147483647 and logs why, and SET SNMP
// ENGINEID answers the file error, keeping the ID and the users.
TEST_F(SystemSnmpV3CmdTest, AFullFlashHoldsTheBootsAndRefusesANewEngineId)
{
    systemProcessT *launcher = Boot();
    ASSERT_TRUE(ConsoleLogin(launcher, BOOT_LIMIT));
    SystemCheckedCommand(launcher, "set asyn=0 page=off");
    for (const char *line : {"enable snmp", "add snmp user=keep authprotocol=md5 authpassword=keeppass12",
                             "create config=full.cfg", "set config=full.cfg"})
        EXPECT_TRUE(Has(SystemCheckedCommand(launcher, line), "successful")) << line;
    const std::string before = SystemCheckedCommand(launcher, "show snmp");
    EXPECT_TRUE(Has(before, "snmpEngineBoots")) << before;
    PowerOff(launcher);
    ASSERT_NO_FATAL_FAILURE(FlashFill());

    launcher = Boot();
    ASSERT_TRUE(ConsoleLogin(launcher, BOOT_LIMIT));
    SystemCheckedCommand(launcher, "set asyn=0 page=off");
    const std::string shown = SystemCheckedCommand(launcher, "show snmp");
    EXPECT_TRUE(Has(shown, "2147483647")) << shown;
    const std::string log = SystemPagedCommand(launcher, "show log full");
    EXPECT_TRUE(Has(log, "SNMP - engine file flash:snmpEngn.sec not written")) << log;
    EXPECT_TRUE(Has(log, "SNMP - engine boot not kept in flash:snmpEngn.sec")) << log;

    const size_t questions = SystemOutputCount(launcher, QUESTION);
    ASSERT_TRUE(SystemInputWrite(launcher, "set snmp engineid=80007ed9040102030405\r"));
    ASSERT_TRUE(SystemOutputWait(launcher, QUESTION, 10s, questions + 1)) << SystemOutputGet(launcher);
    const std::string answered = SystemCheckedCommand(launcher, "y");
    EXPECT_TRUE(Has(answered, "Error (3056265): file flash:snmpEngn.sec not created")) << answered;
    EXPECT_FALSE(Has(answered, SUCCESS)) << answered;
    EXPECT_FALSE(Has(SystemCheckedCommand(launcher, "show snmp"), "80007ed9040102030405"));
    const std::string user = SystemCheckedCommand(launcher, "show snmp user=keep");
    EXPECT_TRUE(Has(user, "keep") && !Has(user, "not found")) << user;
    PowerOff(launcher);
}

}  // namespace
