// The spanning-tree commands on a booted reference unit (24 front ports):
// the default instance after start-up as SHOW STP shows it, one numbered
// message for each outcome of the commands that change instances, ports
// and settings, the SHOW STP frames for a missing instance or port, the
// instance limit, and in secure mode the refusal of every command that
// changes configuration while SHOW STP still answers. One unit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "system_console.h"
#include "system_launch.h"
#include "system_session.h"

namespace {

constexpr char SUCCESS[] = "Info (1092003): Operation successful.";
constexpr char OFFICER_VARIABLE[] = "QUILLON_TEST_SECURITY_OFFICER=secoff:hidden";
constexpr char SECURE[] = "Error (3092064): Switch is in secure mode.";
constexpr uint32_t STP_LIMIT = 256;

bool Has(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

// A line typed at the manager prompt and the message its outcome prints.
struct lineT {
    const char *line;
    const char *message;
};

// Instance x holds VLAN 10 (port 1 tagged, so also in the default
// instance); y is a second user instance; ports 3 and 4 form trunk t1.
const lineT LINES[] = {
    {"create stp=all", "Error (3092258): Cannot create an STP with the name ALL."},
    {"create stp=default", "Error (3092259): The STP specified already exists."},
    {"create stp=abcdefghijklmnop", "Error (3092256): Parameter STP, too long."},
    {"create stp=cist", "Error (3092288): Invalid STP name - The string of cist is reserved for MSTP instances."},
    {"create stp=x stp=y", "Error (3092000): Parameter STP was incorrectly entered twice on the command line."},
    {"create stp=x", SUCCESS},
    {"create stp=y", SUCCESS},
    {"destroy stp=default", "Error (3092263): Cannot destroy the default STP."},
    {"destroy stp=nosuch", "Error (3092260): The STP specified does not exist."},
    {"add stp=x vlan=1", "Error (3092268): Parameter VLAN, cannot specify the default VLAN for ADD command."},
    {"add stp=x vlan=default", "Error (3092268): Parameter VLAN, cannot specify the default VLAN for ADD command."},
    {"add stp=x vlan=4095", "Error (3092257): Parameter VLAN, value too high; maximum is 4094."},
    {"add stp=x vlan=nosuch", "Error (3092264): The VLAN specified does not exist."},
    {"add stp=x", "Error (3092266): VLAN parameter required with this command."},
    {"add stp=default vlan=10", "Error (3092263): Cannot modify the default STP."},
    {"add stp=x vlan=10", SUCCESS},
    {"add stp=x vlan=v10", "Error (3092269): The VLAN specified is already associated with this STP."},
    {"add stp=y vlan=10", "Error (3092269): The VLAN specified is already associated with another STP."},
    {"delete stp=y vlan=10", "Error (3092270): The specified VLAN is not associated with the specified STP."},
    {"destroy stp=x", "Info (1092274): The x STP still contains one or more VLANs."},
    {"destroy stp=all", "Info (1092274): The x STP still contains one or more VLANs."},
    {"set stp=x maxage=40", "Error (3092275): x STP: FORWARDDELAY and MAXAGE timer criterion is not met."},
    {"set stp=x hellotime=10", "Error (3092275): x STP: HELLOTIME and MAXAGE timer criterion is not met."},
    {"set stp=x", "Error (3092267): Additional parameter(s) required for the SET STP command."},
    {"set stp maxage=20", "Error (3092010): Parameter STP requires a value."},
    {"set stp=x rstptype=normal", "Error (3092281): Cannot set RSTP Type unless in Rapid Mode."},
    {"set stp=x mode=standard", "Error (3092280): The STP is already in Standard Mode."},
    {"set stp=x forwarddelay=4 hellotime=1 maxage=6", SUCCESS},
    {"set stp=x port=1", "Error (3092267): Additional parameter(s) required for the SET STP PORT command."},
    {"set stp=x port=1 edgeport=yes", "Error (3092281): Cannot set Edgeport unless in Rapid Mode."},
    {"set stp=x port=1 ptp=yes", "Error (3092281): Cannot set PTP unless in Rapid Mode."},
    {"set stp=x port=1 pathcost=2000000", "Error (3092017): Parameter PATHCOST, value too high; maximum is 1000000."},
    {"set stp=x port=2 pathcost=10", "Error (3092278): Port 2 is not a member of STP x."},
    {"set stp=x port=1 pathcost=10 portpriority=64", SUCCESS},
    {"set stp=default port=3 pathcost=10", "Error (3092286): Must specify all or none of the ports in trunk group t1."},
    {"set stp=default port=3-4 pathcost=10", SUCCESS},
    {"set stp=default port=3-4 default", SUCCESS},
    {"enable stp=x", SUCCESS},
    {"enable stp=x", "Info (1092291): STP 'x' is already enabled."},
    {"enable stp", "Error (3092010): Parameter STP requires a value."},
    {"disable stp=x", SUCCESS},
    {"disable stp=x", "Info (1092290): STP 'x' is already disabled."},
    {"disable stp=nosuch", "Error (3092260): The STP specified does not exist."},
    {"enable stp=x port=1", "Error (3092273): The STP that port 1 belongs to must be enabled first."},
    {"enable stp=x debug=msg port=2", "Error (3092278): Port 2 is not a member of STP x."},
    {"enable stp=x debug=all port=1 timeout=100", SUCCESS},
    {"disable stp=x debug=all", SUCCESS},
    {"reset stp=x", SUCCESS},
    {"reset stp=nosuch", "Error (3092260): The STP specified does not exist."},
    {"delete stp=x vlan=10", SUCCESS},
    {"destroy stp=all", SUCCESS},
    {"destroy stp=all", "Info (1092262): There are no user created STPs to be destroyed."},
    {"purge stp", SUCCESS},
    {"purge stp=x", "Error (3092011): Value not allowed on parameter STP."},
};

// The lines that change configuration, each refused in secure mode.
const char *const CHANGES[] = {
    "create stp=z",           "destroy stp=all",          "add stp=default vlan=10",
    "delete stp=x vlan=10",   "purge stp",                "reset stp=default",
    "set stp=default priority=4096", "set stp=default default", "set stp=default port=1 pathcost=5",
    "set stp=default port=1 default", "enable stp=default",  "disable stp=default",
    "enable stp=default port=1",      "disable stp=default port=1", "enable stp=default debug=all",
    "disable stp=default debug=all",  "disable stp=default debug=all port=1",
};

class SystemStpCmdTest : public SystemBoardTest {};

TEST_F(SystemStpCmdTest, DefaultsCommandsShowsLimitAndSecureMode)
{
    systemProcessT *launcher = Boot({}, {OFFICER_VARIABLE});
    ASSERT_TRUE(ConsoleLogin(launcher, BOOT_LIMIT));

    // Boot and defaults: one disabled standard instance holding every port.
    std::string shown = SystemPagedCommand(launcher, "show stp");
    EXPECT_TRUE(SystemInOrder(shown, {"\r\n STP Information\r\n", std::string(75, '-'), " Name .................. default\r\n",
                                      " Mode .................. Standard\r\n", " VLAN members .......... default (1)\r\n",
                                      " Status ................ OFF\r\n", " Number of Ports ....... 24\r\n",
                                      " Root Port ............. (n/a)\r\n", " TC .................... (n/a)\r\n",
                                      std::string(75, '-')}))
        << shown;
    shown = SystemPagedCommand(launcher, "show stp port=1");
    EXPECT_TRUE(SystemInOrder(shown, {"\r\n STP Port Information\r\n", " STP ..................... default\r\n",
                                      "   STP Status ............ OFF\r\n", "   Port .................. 1\r\n",
                                      "     State ............... Disabled\r\n",
                                      "     Pathcost ............ ", " (auto configured)\r\n"}))
        << shown;
    EXPECT_FALSE(Has(shown, "   Port .................. 2\r\n")) << shown;

    // Every outcome of the instance, VLAN, port and debug commands.
    for (const char *line : {"create vlan=v10 vid=10", "add vlan=10 port=1 frame=tagged",
                             "create switch trunk=t1 port=3-4"})
        EXPECT_TRUE(Has(SystemCheckedCommand(launcher, line), "Operation successful")) << line;
    for (const lineT &line : LINES) {
        shown = SystemCheckedCommand(launcher, line.line);
        EXPECT_TRUE(Has(shown, line.message)) << line.line << shown;
        if (std::string(line.line) == "enable stp=x debug=all port=1 timeout=100") {
            const std::string debug = SystemPagedCommand(launcher, "show stp=x debug");
            EXPECT_TRUE(SystemInOrder(debug, {"  STP Name\r\n", "  x\r\n", "          Port1   MSG, PKT, STATE        ",
                                              "100\r\n"}))
                << debug;
        }
        if (std::string(line.line) == "set stp=x port=1 pathcost=10 portpriority=64") {
            const std::string port = SystemPagedCommand(launcher, "show stp=x port=1");
            EXPECT_TRUE(SystemInOrder(port, {"     Port Priority ....... 64\r\n", "     Port Identifier ..... 4001\r\n",
                                             "     Pathcost ............ 10 (set by user)\r\n"}))
                << port;
            const std::string bridge = SystemPagedCommand(launcher, "show stp=x");
            EXPECT_TRUE(SystemInOrder(bridge, {" VLAN members .......... v10 (10)\r\n", " Number of Ports ....... 1\r\n",
                                               " Switch Max Age ........ 6\r\n", " Switch Hello Time ..... 1\r\n",
                                               " Switch Forward Delay .. 4\r\n"}))
                << bridge;
        }
    }

    // SHOW STP frames: a missing instance, and no port to show.
    shown = SystemPagedCommand(launcher, "show stp=nosuch");
    EXPECT_TRUE(Has(shown, "Error (3092260): The STP specified does not exist.")) << shown;
    EXPECT_FALSE(Has(shown, "STP Information")) << shown;
    shown = SystemPagedCommand(launcher, "show stp=nosuch summary");
    EXPECT_TRUE(SystemInOrder(shown, {" STP Name          Mode       Ports Enabled   Ports Disabled   Bridge Role \r\n",
                                      std::string(75, '-'), "Error (3092260): The STP specified does not exist."}))
        << shown;
    SystemCheckedCommand(launcher, "create stp=empty");
    shown = SystemPagedCommand(launcher, "show stp=empty port=5");
    EXPECT_TRUE(SystemInOrder(shown, {"\r\n STP Port Information\r\n", std::string(75, '-'),
                                      "   No port(s) to display.\r\n", std::string(75, '-')}))
        << shown;
    shown = SystemPagedCommand(launcher, "show stp summary");
    EXPECT_TRUE(SystemInOrder(shown, {" default           Standard               0               24   Root Bridge \r\n",
                                      " empty             Standard               0                0   Root Bridge \r\n"}))
        << shown;
    shown = SystemPagedCommand(launcher, "show stp=default counter");
    EXPECT_TRUE(SystemInOrder(shown, {"\r\n STP Counters\r\n", " STP Name: default\r\n",
                                      "  Total STP Packets                0     Total STP Packets                0\r\n",
                                      "  Config BPDU length               0\r\n"}))
        << shown;

    // The instance limit: the MSTP CIST (which holds an index from start-up),
    // the default instance, "empty" and the ones made here fill the 256
    // indexes; the next is refused before any is sought.
    for (uint32_t n = 2; n < STP_LIMIT - 1; ++n)
        ASSERT_TRUE(Has(SystemCheckedCommand(launcher, "create stp=s" + std::to_string(n)), SUCCESS)) << n;
    EXPECT_TRUE(Has(SystemCheckedCommand(launcher, "create stp=extra"),
                    "Error (3092261): Creating the STP would exceed the maximum number of STPs."));
    EXPECT_TRUE(Has(SystemCheckedCommand(launcher, "destroy stp=all"), SUCCESS));

    // BPDU forwarding and the protocol exclude each other: enabling an
    // instance switches forwarding off (said once), and while one is
    // enabled forwarding is refused, naming it.
    EXPECT_TRUE(Has(SystemCheckedCommand(launcher, "enable switch stpforward"), "Operation successful"));
    shown = SystemCheckedCommand(launcher, "enable stp=default");
    EXPECT_TRUE(SystemInOrder(shown, {"Info (1092287): STP enabled - BDPU forwarding has been disabled.", SUCCESS}))
        << shown;
    EXPECT_EQ(SystemOutputCount(launcher, "(1092287)"), 1u) << shown;
    EXPECT_TRUE(Has(SystemCheckedCommand(launcher, "enable switch stpforward"),
                    "Error (3087372): BPDU Forwarding not allowed - default STP is enabled."));
    EXPECT_TRUE(Has(SystemCheckedCommand(launcher, "disable stp=default"), SUCCESS));

    // A rapid instance without a peer: the machines' states by name and the
    // rapid port lines.
    for (const char *line : {"set stp=default mode=rapid", "enable stp=default"})
        EXPECT_TRUE(Has(SystemCheckedCommand(launcher, line), SUCCESS)) << line;
    shown = SystemPagedCommand(launcher, "show stp=default port=1 rstpstate");
    EXPECT_TRUE(SystemInOrder(shown, {"\r\n RSTP State Information \r\n", " STP Name: default \r\n",
                                      "   Bridge Level State Machine ............ STATE \r\n",
                                      "     Port Role Selection ................. Role Selection \r\n",
                                      "   Port .................................. 1\r\n",
                                      "     Port Information ....................",
                                      "     Port Protocol Migration .............", "     Port Transmit .......................",
                                      std::string(75, '-')}))
        << shown;
    shown = SystemPagedCommand(launcher, "show stp=default port=1");
    EXPECT_TRUE(SystemInOrder(shown, {"     RSTP Port Role ...... ", "     State ............... ",
                                      "     Point To Point ...... ", "     EdgePort ............ No\r\n",
                                      "     Counters:\r\n", "       Loopback Disabled            0\r\n"}))
        << shown;
    for (const char *line : {"disable stp=default", "set stp=default mode=standard"})
        EXPECT_TRUE(Has(SystemCheckedCommand(launcher, line), SUCCESS)) << line;

    // Secure mode: the manager is no security officer, so every change is
    // refused with nothing changed; SHOW STP still answers.
    ASSERT_TRUE(Has(SystemCheckedCommand(launcher, "enable system security_mode"), "Operation successful"));
    for (const char *line : CHANGES) {
        shown = SystemCheckedCommand(launcher, line);
        EXPECT_TRUE(Has(shown, SECURE)) << line << shown;
        EXPECT_FALSE(Has(shown, SUCCESS)) << line << shown;
    }
    shown = SystemPagedCommand(launcher, "show stp");
    EXPECT_TRUE(Has(shown, " Status ................ OFF\r\n")) << shown;
    EXPECT_TRUE(Has(shown, " Bridge Priority ....... 32768\r\n")) << shown;
}

}  // namespace
