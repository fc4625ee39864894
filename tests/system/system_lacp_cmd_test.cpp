// The LACP commands on a booted reference unit (24 front ports): LACP as
// SHOW LACP shows it after start-up, one numbered message for each outcome
// of the commands that change it, the thrash settings as SHOW LACP prints
// them, the debug categories, the handover of a port to a manual trunk,
// LACP's configuration lines, saved and replayed by a reboot, and in secure
// mode the refusal of every command that changes configuration while SHOW
// LACP still answers. One unit.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>

#include "system_console.h"
#include "system_launch.h"
#include "system_session.h"

namespace {

using namespace std::chrono_literals;

constexpr char SUCCESS[] = "Info (1122003): Operation successful.";
constexpr char OFFICER_VARIABLE[] = "QUILLON_TEST_SECURITY_OFFICER=secoff:hidden";
constexpr char SECURE[] = "Error (3122064): Switch is in secure mode.";

bool Has(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

// A line typed at the manager prompt and the message its outcome prints.
struct lineT {
    const char *line;
    const char *message;
};

// Port 10 is the mirror port; ports 11 and 12 go to a manual trunk.
const lineT LINES[] = {
    {"enable lacp", "Info (1122052): The LACP module has been enabled."},
    {"enable lacp", "Info (1122054): The LACP module is already enabled."},
    {"disable lacp", "Info (1122053): The LACP module has been disabled."},
    {"disable lacp", "Info (1122055): The LACP module is already disabled."},
    {"set lacp thrashtimeout=none",
     "Error (3122114): The THRASHTIMEOUT parameter cannot be set to NONE while THRASHACTION is LEARNDISABLE."},
    {"set lacp thrashaction=learndisable thrashtimeout=none",
     "Error (3122114): The THRASHTIMEOUT parameter cannot be set to NONE while THRASHACTION is LEARNDISABLE."},
    {"set lacp thrashaction=none thrashtimeout=none", SUCCESS},
    {"set lacp thrashaction=learndisable", SUCCESS},
    {"set lacp priority=100 priority=200",
     "Error (3087000): Parameter PRIORITY was incorrectly entered twice on the command line."},
    {"add lacp port=1 port=2", "Error (3087000): Parameter PORT was incorrectly entered twice on the command line."},
    {"add lacp port=1", "Warning (2122258): Port(s) 1 are already managed by LACP."},
    {"delete lacp port=3", SUCCESS},
    {"delete lacp port=3", "Warning (2122257): Port(s) 3 are not managed by LACP."},
    {"reset lacp port=1-4 counter", "Error (3122257): Port(s) 3 are not managed by LACP."},
    {"reset lacp port=1-2", "Error (3122007): One or more parameters may be missing."},
    {"reset lacp port=1-2 counter", SUCCESS},
    {"set lacp port=3 adminkey=5", "Error (3122257): Port(s) 3 are not managed by LACP."},
    {"set lacp port=1", "Error (3122007): One or more parameters may be missing."},
    {"set lacp port=1-2 adminkey=5 priority=100 mode=passive periodic=slow", SUCCESS},
    {"delete lacp port=10", SUCCESS},
    {"set switch mirror=10", "Operation successful"},
    {"add lacp port=10", "Warning (2122260): Port(s) 10 are mirroring."},
    {"enable lacp debug=packet,state", SUCCESS},
    {"disable lacp debug=all", SUCCESS},
    {"enable lacp", "Info (1122052): The LACP module has been enabled."},
    {"create switch trunk=t1 port=11-12", "Warning (2087376): LACP disabled on Port(s) 11-12."},
    {"delete lacp port=all", SUCCESS},
    {"set lacp port adminkey=5", "Error (3122256): No Ports are managed by LACP."},
    {"show lacp port", "Error (3122256): No Ports are managed by LACP."},
    {"purge lacp", "Info (1122051): The LACP module has been purged."},
};

// The lines that change configuration, each refused in secure mode.
const char *const CHANGES[] = {
    "add lacp port=1",       "delete lacp port=1",          "enable lacp",
    "disable lacp",          "enable lacp debug=all",       "disable lacp debug=all",
    "purge lacp",            "reset lacp port=1 counter",   "set lacp port=1 adminkey=3",
    "set lacp priority=100", "set lacp thrashtimeout=30",
};

// LACP's part of the configuration after the settings of the lines below.
const char *const SETTINGS[] = {"set lacp port=1-4 adminkey=2 mode=passive", "enable lacp",
                                "set lacp thrashaction=portdisable thrashtimeout=none"};
constexpr char SECTION[] = "# LACP configuration\r\n"
                           "set lacp port=1-4 adminkey=2 mode=passive \r\n"
                           "set lacp thrashaction=portdisable thrashtimeout=none\r\n"
                           "enable lacp\r\n\r\n";

class SystemLacpCmdTest : public SystemBoardTest {
protected:
    // Logs in again after the unit restarted into its boot configuration.
    static void Relogin(systemProcessT *launcher, size_t logins, size_t passwords)
    {
        ASSERT_TRUE(SystemOutputWait(launcher, " Switch startup complete", BOOT_LIMIT, 2)) << SystemOutputGet(launcher);
        ASSERT_TRUE(SystemOutputWait(launcher, "login: ", 10s, logins + 1)) << SystemOutputGet(launcher);
        ASSERT_TRUE(SystemInputWrite(launcher, "manager\r"));
        ASSERT_TRUE(SystemOutputWait(launcher, "Password: ", 10s, passwords + 1)) << SystemOutputGet(launcher);
        ASSERT_TRUE(SystemInputWrite(launcher, std::string(SYSTEM_MANAGER_PASSWORD) + "\r"));
        ASSERT_TRUE(SystemOutputWait(launcher, SYSTEM_MANAGER_PROMPT, 10s)) << SystemOutputGet(launcher);
    }
};

TEST_F(SystemLacpCmdTest, DefaultsCommandsShowAndSecureMode)
{
    systemProcessT *launcher = Boot({}, {OFFICER_VARIABLE});
    ASSERT_TRUE(ConsoleLogin(launcher, BOOT_LIMIT));

    // Boot: LACP disabled, every port managed and active.
    std::string shown = SystemPagedCommand(launcher, "show lacp");
    EXPECT_TRUE(SystemInOrder(shown, {"\r\nLACP Information\r\n", std::string(78, '-'),
                                      "  Status .......................... Disabled\r\n",
                                      "  Actor System Priority ........... 32768\r\n", "  Actor System .................... ",
                                      "  Address learn thrash action ..... Learn Disable\r\n",
                                      "  Address learn thrash timeout .... 1 second\r\n",
                                      "  LACP Ports " + std::string(22, '.') + " 1-24\r\n",
                                      "    Active " + std::string(24, '.') + " 1-24\r\n", "    Passive "}))
        << shown;

    for (const lineT &line : LINES) {
        shown = SystemCheckedCommand(launcher, line.line);
        EXPECT_TRUE(Has(shown, line.message)) << line.line << shown;
        const std::string typed = line.line;
        if (typed == "set lacp thrashaction=none thrashtimeout=none") {
            const std::string show = SystemPagedCommand(launcher, "show lacp");
            EXPECT_TRUE(SystemInOrder(show, {"  Address learn thrash action ..... None\r\n",
                                             "  Address learn thrash timeout .... None\r\n"}))
                << show;
        } else if (typed == "set lacp thrashaction=learndisable") {
            // Learn disable needs a timeout: NONE became 1 second.
            EXPECT_TRUE(Has(SystemPagedCommand(launcher, "show lacp"), "thrash timeout .... 1 second\r\n"));
            EXPECT_TRUE(Has(SystemCheckedCommand(launcher, "set lacp thrashtimeout=30"), SUCCESS));
            EXPECT_TRUE(Has(SystemPagedCommand(launcher, "show lacp"), "thrash timeout .... 30 seconds\r\n"));
        } else if (typed == "delete lacp port=3") {
            const std::string show = SystemPagedCommand(launcher, "show lacp");
            EXPECT_TRUE(Has(show, "  LACP Ports " + std::string(22, '.') + " 1-2,4-24\r\n")) << show;
        } else if (typed == "set lacp port=1-2 adminkey=5 priority=100 mode=passive periodic=slow") {
            const std::string show = SystemPagedCommand(launcher, "show lacp");
            EXPECT_TRUE(SystemInOrder(show, {"    Active " + std::string(24, '.') + " 4-24\r\n",
                                             "    Passive " + std::string(23, '.') + " 1-2\r\n"}))
                << show;
        } else if (typed == "enable lacp debug=packet,state") {
            const std::string debug = SystemPagedCommand(launcher, "show debug active");
            EXPECT_TRUE(SystemInOrder(debug, {"  LACP\r\n", "    LACP Debug Options:\r\n", "      packet\r\n",
                                              "      state\r\n"}))
                << debug;
        } else if (typed == "create switch trunk=t1 port=11-12") {
            // The handed-over ports stay managed but LACP keeps off them.
            const std::string port = SystemPagedCommand(launcher, "show lacp port=11");
            EXPECT_TRUE(Has(port, "Port is LACP Disabled - Port in a Manual Trunk")) << port;
        }
    }

    // The purge restored the defaults and left LACP disabled.
    shown = SystemPagedCommand(launcher, "show lacp");
    EXPECT_TRUE(SystemInOrder(shown, {"  Status .......................... Disabled\r\n",
                                      "  Actor System Priority ........... 32768\r\n",
                                      "  LACP Ports " + std::string(22, '.') + " 1-24\r\n",
                                      "    Active " + std::string(24, '.') + " 1-24\r\n"}))
        << shown;

    // At the defaults LACP writes its heading alone (the purge keeps the
    // thrash timeout, set back here); the settings write their lines, which
    // CREATE CONFIG saves and a reboot into the file replays.
    EXPECT_TRUE(Has(SystemCheckedCommand(launcher, "set lacp thrashtimeout=1"), SUCCESS));
    shown = SystemPagedCommand(launcher, "show config dynamic=lacp");
    EXPECT_TRUE(Has(shown, "# LACP configuration\r\n\r\n")) << shown;
    EXPECT_FALSE(Has(shown, " lacp")) << shown;
    for (const char *line : SETTINGS)
        EXPECT_TRUE(Has(SystemCheckedCommand(launcher, line), "Info (1122")) << line;
    shown = SystemPagedCommand(launcher, "show config dynamic=lacp");
    EXPECT_TRUE(Has(shown, SECTION)) << shown;
    EXPECT_TRUE(Has(SystemCheckedCommand(launcher, "create config=lacp.cfg"), "Operation successful"));
    EXPECT_TRUE(Has(SystemCheckedCommand(launcher, "set config=lacp.cfg"), "Operation successful"));
    const size_t logins = SystemOutputCount(launcher, "login: ");
    const size_t passwords = SystemOutputCount(launcher, "Password: ");
    ASSERT_TRUE(SystemInputWrite(launcher, "restart reboot\r"));
    Relogin(launcher, logins, passwords);
    shown = SystemPagedCommand(launcher, "show config dynamic=lacp");
    EXPECT_TRUE(Has(shown, SECTION)) << shown;
    shown = SystemPagedCommand(launcher, "show lacp");
    EXPECT_TRUE(SystemInOrder(shown, {"  Status .......................... Enabled\r\n",
                                      "  Address learn thrash action ..... Port Disable\r\n",
                                      "  Address learn thrash timeout .... None\r\n",
                                      "    Passive " + std::string(23, '.') + " 1-4\r\n"}))
        << shown;
    shown = SystemPagedCommand(launcher, "show lacp port=3");
    EXPECT_TRUE(std::regex_search(shown, std::regex("\nAdmin Key \\.+ 2 "))) << shown;
    EXPECT_TRUE(Has(SystemCheckedCommand(launcher, "purge lacp"), "has been purged."));

    // Secure mode: the manager is no security officer, so every change is
    // refused; SHOW LACP still answers.
    ASSERT_TRUE(Has(SystemCheckedCommand(launcher, "enable system security_mode"), "Operation successful"));
    for (const char *line : CHANGES) {
        shown = SystemCheckedCommand(launcher, line);
        EXPECT_TRUE(Has(shown, SECURE)) << line << shown;
        EXPECT_FALSE(Has(shown, SUCCESS)) << line << shown;
    }
    EXPECT_TRUE(Has(SystemPagedCommand(launcher, "show lacp"), "  Status .......................... Disabled\r\n"));
}

}  // namespace
