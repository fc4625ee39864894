// The ring protection commands on a booted reference unit: one numbered
// message for each outcome of the commands that make, change and remove
// domains, SHOW ZOLT of the domains they leave, the refusals other layers
// make for ring ports and ring VLANs, the configuration writer's lines and
// the domains a reboot into the saved configuration brings back, and in
// secure mode the refusal of every ZOLT command. One unit.
#include <gtest/gtest.h>

#include <string>

#include "system_console.h"
#include "system_launch.h"
#include "system_session.h"

namespace {

constexpr char SUCCESS[] = "Info (1136003): Operation successful.";
constexpr char OFFICER_VARIABLE[] = "QUILLON_TEST_SECURITY_OFFICER=secoff:hidden";
constexpr char SECURE[] = "Error (3136064): Switch is in secure mode.";

bool Has(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

std::string Dots(const char *label, size_t count)
{
    return std::string(label) + " " + std::string(count, '.') + " ";
}

// A line typed at the manager prompt and the message its outcome prints.
struct lineT {
    const char *line;
    const char *message;
};

// VLAN ctl (100) and data10 (10) carry ports 1-2 tagged; VLANs 30 to 32
// are control VLANs the checks refuse or accept; data20 (20) has no port.
const lineT SETUP[] = {
    {"create vlan=ctl vid=100", "Operation successful"},
    {"create vlan=data10 vid=10", "Operation successful"},
    {"create vlan=data20 vid=20", "Operation successful"},
    {"create vlan=v30 vid=30", "Operation successful"},
    {"create vlan=v31 vid=31", "Operation successful"},
    {"create vlan=v32 vid=32", "Operation successful"},
    {"add vlan=100 port=1-2 frame=tagged", "Operation successful"},
    {"add vlan=10 port=1-2 frame=tagged", "Operation successful"},
    {"add vlan=30 port=5 frame=untagged", "Operation successful"},
    {"add vlan=30 port=6 frame=tagged", "Operation successful"},
    {"add vlan=31 port=6-8 frame=tagged", "Operation successful"},
    {"create switch trunk=t1 port=9-10", "Operation successful"},
    {"add vlan=32 port=9-11 frame=tagged", "Operation successful"},
};

const lineT LINES[] = {
    // No ring port where LACP runs.
    {"enable lacp", "Info (1122052): The LACP module has been enabled."},
    {"create zolt=r1 mode=master controlvlan=ctl primaryport=1",
     "Error (3136276): Port 1 cannot be a ring port because it is enabled by LACP."},
    {"disable lacp", "Info (1122053): The LACP module has been disabled."},
    // A transit node only: the master-only times are refused for ALL.
    {"create zolt=r3 mode=transit controlvlan=v32", SUCCESS},
    {"set zolt=all ringflaptime=5", "Error (3136268): RINGFLAPTIME parameter is not valid for transit nodes."},
    {"set zolt=all failovertime=5", "Error (3136268): FALIOVERTIME parameter is not valid for transit nodes."},
    {"set zolt=r3 trap=disabled", SUCCESS},
    {"create zolt=r4 mode=transit controlvlan=v32 hellotime=2",
     "Error (3136268): HELLOTIME parameter is not valid for transit nodes."},
    // CREATE's checks, in their order.
    {"create zolt=r1 mode=master primaryport=1", "Error (3136262): CONTROLVLAN parameter required with this command."},
    {"create zolt=r3 mode=transit controlvlan=ctl", "Error (3136275): The ZOLT specified already exists."},
    {"create zolt=all mode=transit controlvlan=ctl", "Error (3136281): Cannot create an ZOLT instance with the name ALL."},
    {"create zolt=r1 mode=master controlvlan=ctl", "Error (3136262): PRIMARYPORT parameter required with this command."},
    {"create zolt=r1 mode=master controlvlan=ctl primaryport=1 hellotime=150ms",
     "Error (3136122): Parameter HELLOTIME, value must be a multiple of "},
    {"create zolt=r1 mode=master controlvlan=ctl primaryport=1 hellotime=2",
     "Error (3136123): Parameter HELLOTIME value must be less than or equal to half the value of the FAILOVERTIME."},
    {"create zolt=r1 mode=master controlvlan=ctl primaryport=1 failovertime=1",
     "Error (3136123): Parameter FAILOVERTIME value must be at least twice the value of the HELLOTIME."},
    {"create zolt=r1 mode=master controlvlan=ctl primaryport=1 hellotime=100ms hellotime=200ms",
     "Error (3136000): Parameter HELLOTIME was incorrectly entered twice on the command line."},
    {"create zolt=r1 mode=master controlvlan=all primaryport=1",
     "Error (3136258): The VLAN specified does not exist."},
    {"create zolt=r1 mode=master controlvlan=4095 primaryport=1",
     "Error (3136257): Parameter VLAN, value too high; maximum is 4094."},
    {"create zolt=r1234567890abcdef mode=transit controlvlan=ctl", "Error (3136256): Parameter ZOLT, too long."},
    {"create zolt=r2 mode=transit controlvlan=v30", "Error (3136278): Control vlan must not have any untagged ports."},
    {"create zolt=r2 mode=transit controlvlan=v31", "Error (3136269): Control vlan must have only two tagged ports."},
    {"create zolt=r1 mode=master controlvlan=ctl primaryport=3",
     "Error (3136277): Port 3 is not in the specified control VLAN."},
    {"create zolt=r1 mode=master controlvlan=ctl primaryport=1-2",
     "Error (3136279): Multiple ports can only be specified if they are in the same trunk."},
    {"create zolt=r1 mode=master controlvlan=ctl primaryport=1 hellotime=1500ms failovertime=5",
     "Info (1136124): Parameter HELLOTIME, value has been rounded to 2s."},
    // Data VLANs.
    {"add zolt=r1 datavlan=data10", SUCCESS},
    {"add zolt=r1 datavlan=10", "Error (3136271): The VLAN has already been configured as a data VLAN for this \r\nZOLT instance."},
    {"add zolt=r1 datavlan=ctl", "Error (3136270): The VLAN has already been configured as a control VLAN."},
    {"add zolt=r1 datavlan=all", "Error (3136258): The VLAN specified does not exist."},
    {"add zolt=r1 datavlan=99", "Error (3136258): The VLAN specified does not exist."},
    {"add zolt=rx datavlan=10", "Error (3136259): The ZOLT specified does not exist."},
    {"add zolt=r1 datavlan=data20", SUCCESS},
    {"delete zolt=r1 datavlan=v30", "Error (3136261): The VLAN is not a data vlan for the specified ZOLT."},
    {"destroy zolt=r1", "Error (3136265): ZOLT 'r1' still contains one or more data VLANs."},
    {"destroy zolt=all", "Error (3136265): ZOLT 'r1' still contains one or more data VLANs."},
    // Other layers ask before they touch a ring VLAN or port.
    {"destroy vlan=data20", "Error (3089410): VLAN 20 is a data VLAN in ZOLT and cannot be destroyed."},
    {"add vlan=100 port=3 frame=tagged", "Error (3089409): VLAN 100 is a control VLAN in ZOLT and cannot be modified."},
    {"delete vlan=100 port=1", "Error (3089409): VLAN 100 is a control VLAN in ZOLT and cannot be modified."},
    {"enable lacp", "Error (3122265): Port 1 is an ZOLT ring port and cannot be enabled for LACP."},
    {"delete lacp port=all", "Info (1122003): Operation successful."},
    {"enable lacp", "Info (1122052): The LACP module has been enabled."},
    {"add lacp port=2", "Error (3122265): Port 2 is an ZOLT ring port and cannot be enabled for LACP."},
    {"disable lacp", "Info (1122053): The LACP module has been disabled."},
    {"enable stp=default", "Error (3092293): Port 1 is an ZOLT ring port and cannot be enabled for STP."},
    {"enable stp=default port=2", "Error (3092293): Port 2 is an ZOLT ring port and cannot be enabled for STP."},
    {"delete switch trunk=t1 port=10", "Error (3087431): Trunk is being used by ZOLT and cannot be directly modified."},
    // Times.
    {"set zolt=r1 hellotime=3", "Error (3136123): Parameter HELLOTIME value must be less than or equal to half the value of the FAILOVERTIME."},
    {"set zolt=r1 hellotime=4 failovertime=6", "Error (3136123): Parameter FAILOVERTIME value must be at least twice the value of the HELLOTIME."},
    {"set zolt=r3 hellotime=2", "Error (3136268): HELLOTIME parameter is not valid for transit nodes."},
    {"set zolt=r1 hellotime=500ms", SUCCESS},
    {"set zolt=r1", "Error (3136007): One or more parameters may be missing."},
    {"set zolt=r3 port=9 type=secondary", "Error (3136268): PORT parameter is not valid for transit nodes."},
    {"set zolt=r1 port=1", "Error (3136007): One or more parameters may be missing."},
    {"set zolt=r1 port=3 type=primary", "Error (3136277): Port 3 is not in the specified control VLAN."},
    // Enable, disable and debugging.
    {"enable zolt=all", SUCCESS},
    {"enable zolt=r1", "Error (3136267): ZOLT 'r1' is already enabled."},
    {"set zolt=r1 port=2 type=primary", "Error (3136273): ZOLT 'r1' is still enabled and must be disabled for this operation."},
    {"destroy zolt=r3", "Error (3136273): ZOLT 'r3' is still enabled and must be disabled for this operation."},
    {"enable zolt=r1 debug=info,pkt timeout=300", SUCCESS},
    {"disable zolt=r3", SUCCESS},
    {"disable zolt=r3", "Error (3136266): ZOLT 'r3' is already disabled."},
    {"enable zolt=r3", SUCCESS},
};

// Sixteen domains at most: fourteen more transit nodes on VLANs 201 to 214.
void FillDomains(systemProcessT *launcher)
{
    for (int vid = 201; vid <= 214; ++vid) {
        const std::string v = std::to_string(vid);
        SystemCheckedCommand(launcher, "create vlan=f" + v + " vid=" + v);
        SystemCheckedCommand(launcher, "add vlan=" + v + " port=13-14 frame=tagged");
        const std::string shown = SystemCheckedCommand(launcher, "create zolt=f" + v + " mode=transit controlvlan=" + v);
        EXPECT_TRUE(Has(shown, SUCCESS)) << shown;
    }
}

// The lines that change configuration, each refused in secure mode, and SHOW.
const char *const CHANGES[] = {
    "create zolt=r9 mode=transit controlvlan=v30", "destroy zolt=r1",       "purge zolt",
    "add zolt=r1 datavlan=data10",                 "delete zolt=r1 datavlan=data10",
    "enable zolt=r1",                              "disable zolt=r1",       "enable zolt=r1 debug=all",
    "disable zolt=r1 debug=all",                   "set zolt=r1 hellotime=1", "set zolt=r1 port=1 type=primary",
    "show zolt",                                   "show zolt counter",     "show zolt debug",
};

class SystemZoltCmdTest : public SystemBoardTest {};

TEST_F(SystemZoltCmdTest, CommandsShowWriterRebootAndSecureMode)
{
    systemProcessT *launcher = Boot({}, {OFFICER_VARIABLE});
    ASSERT_TRUE(ConsoleLogin(launcher, BOOT_LIMIT));
    SystemCheckedCommand(launcher, "set asyn=0 page=off");

    std::string shown = SystemCheckedCommand(launcher, "show zolt");
    EXPECT_TRUE(Has(shown, "Info (1136264): There were no ZOLT instances found.")) << shown;
    for (const lineT &line : SETUP) {
        shown = SystemCheckedCommand(launcher, line.line);
        ASSERT_TRUE(Has(shown, line.message)) << line.line << shown;
    }

    for (const lineT &line : LINES) {
        shown = SystemCheckedCommand(launcher, line.line);
        EXPECT_TRUE(Has(shown, line.message)) << line.line << shown;
        const std::string typed = line.line;
        if (typed.rfind("create zolt=r1 mode=master controlvlan=ctl primaryport=1 hellotime=1500ms", 0) == 0) {
            EXPECT_TRUE(Has(shown, SUCCESS)) << shown;
            // Disabled: the list order, both port statuses unknown.
            const std::string show = SystemPagedCommand(launcher, "show zolt=r1");
            EXPECT_TRUE(SystemInOrder(show, {"\r\n ZOLT Information\r\n", std::string(75, '-'),
                                             Dots(" Name", 24) + "r1\r\n", Dots(" Mode", 26) + "Master\r\n",
                                             Dots(" Status", 24) + "Disabled\r\n", Dots(" State", 25) + "Idle\r\n",
                                             Dots(" Control Vlan", 18) + "ctl (100)\r\n",
                                             Dots(" Data VLAN(s)", 18) + "None\r\n",
                                             Dots(" Primary Port", 18) + "1\r\n",
                                             Dots(" Primary Port Status", 11) + "Unknown \r\n",
                                             Dots(" Secondary Port", 16) + "2\r\n",
                                             Dots(" Secondary Port Status", 9) + "Unknown \r\n",
                                             Dots(" Hello Time", 20) + "2 s\r\n",
                                             Dots(" Failover Time", 17) + "5 s\r\n",
                                             Dots(" Ring Flap Time", 16) + "0 s\r\n",
                                             Dots(" Trap", 26) + "Enabled\r\n"}))
                << show;
        } else if (typed == "destroy zolt=all") {
            const std::string show = SystemPagedCommand(launcher, "show zolt");
            EXPECT_TRUE(SystemInOrder(show, {Dots(" Name", 24) + "r3\r\n", Dots(" Trap", 26) + "Disabled\r\n",
                                             Dots(" Name", 24) + "r1\r\n",
                                             Dots(" Data VLAN(s)", 18) + "data10 (10)\r\n",
                                             std::string(32, ' ') + " data20 (20)\r\n"}))
                << show;
        } else if (typed == "enable zolt=all") {
            // Everything already enabled: only the success message.
            const std::string again = SystemCheckedCommand(launcher, "enable zolt=all");
            EXPECT_TRUE(Has(again, SUCCESS)) << again;
            EXPECT_FALSE(Has(again, "Error")) << again;
        } else if (typed == "enable zolt=r1 debug=info,pkt timeout=300") {
            const std::string debug = SystemPagedCommand(launcher, "show zolt=r1 debug");
            EXPECT_TRUE(Has(debug, " r1                 INFO, PKT                 ")) << debug;
            EXPECT_TRUE(Has(debug, "300\r\n")) << debug;
            const std::string active = SystemPagedCommand(launcher, "show debug active");
            EXPECT_TRUE(SystemInOrder(active, {"\r\n  ZOLT\r\n", "    ZOLT Name          Enabled Debug Modes\r\n",
                                               "    r1                 INFO,PKT\r\n"}))
                << active;
            EXPECT_TRUE(Has(SystemCheckedCommand(launcher, "disable zolt=r1 debug=all"), SUCCESS));
            EXPECT_TRUE(Has(SystemPagedCommand(launcher, "show zolt=r1 debug"), " r1                 None\r\n"));
        } else if (typed == "disable zolt=r3") {
            const std::string show = SystemPagedCommand(launcher, "show zolt=r3");
            EXPECT_TRUE(SystemInOrder(show, {Dots(" Mode", 26) + "Transit\r\n", Dots(" First Port", 20) + "9-10\r\n",
                                             Dots(" First Port Status", 13) + "Unknown \r\n",
                                             Dots(" Second Port", 19) + "11\r\n",
                                             Dots(" Master Node", 19) + "Unknown\r\n"}))
                << show;
        }
    }

    // The enabled master's ring ports blocked: a ring port may not join a
    // VLAN of an enabled spanning tree.
    for (const char *line : {"create stp=s2", "create vlan=v40 vid=40", "add stp=s2 vlan=40", "enable stp=s2"})
        EXPECT_TRUE(Has(SystemCheckedCommand(launcher, line), "Operation successful")) << line;
    shown = SystemCheckedCommand(launcher, "add vlan=40 port=1 frame=tagged");
    EXPECT_TRUE(Has(shown, "Error (3089411): Port 1 is an ZOLT ring port and cannot be added to a vlan that "
                           "belongs to an enabled STP."))
        << shown;
    shown = SystemPagedCommand(launcher, "show zolt=r1 counter");
    EXPECT_TRUE(SystemInOrder(shown, {"\r\n ZOLT Counters \r\n", " Name: r1\r\n",
                                      "  Receive:                                Transmit:\r\n",
                                      "  Invalid ZOLT Packets              0\r\n"}))
        << shown;

    FillDomains(launcher);
    shown = SystemCheckedCommand(launcher, "create zolt=r17 mode=transit controlvlan=v30");
    EXPECT_TRUE(Has(shown, "Error (3136263): Creating the ZOLT would exceed the maximum number of ZOLT instances."))
        << shown;
    for (int vid = 201; vid <= 214; ++vid)
        EXPECT_TRUE(Has(SystemCheckedCommand(launcher, "destroy zolt=f" + std::to_string(vid)), SUCCESS));

    // The writer: the times that differ from their defaults, the data VLANs,
    // then ENABLE.
    shown = SystemPagedCommand(launcher, "show config dynamic=zolt");
    EXPECT_TRUE(SystemInOrder(shown, {"\r\n# ZOLT configuration\r\n",
                                      "create zolt=\"r3\" mode=transit controlvlan=\"v32\" trap=disabled\r\n",
                                      "enable zolt=\"r3\"\r\n",
                                      "create zolt=\"r1\" mode=master controlvlan=\"ctl\" primaryport=1 "
                                      "hellotime=500ms failovertime=5s\r\n",
                                      "add zolt=\"r1\" datavlan=\"data10\"\r\n", "add zolt=\"r1\" datavlan=\"data20\"\r\n",
                                      "enable zolt=\"r1\"\r\n"}))
        << shown;
    EXPECT_TRUE(Has(SystemCheckedCommand(launcher, "set zolt=r1 hellotime=3 failovertime=6"), SUCCESS));
    EXPECT_TRUE(Has(SystemPagedCommand(launcher, "show config dynamic=zolt"), " hellotime=3s failovertime=6s\r\n"));

    // Saved and rebooted into: the same domains come back.
    const std::string before = SystemPagedCommand(launcher, "show zolt");
    EXPECT_TRUE(Has(SystemCheckedCommand(launcher, "create config=zolt.cfg"), "Operation successful"));
    EXPECT_TRUE(Has(SystemCheckedCommand(launcher, "set config=zolt.cfg"), "Operation successful"));
    size_t rebooted = 0;
    ASSERT_TRUE(ConsoleRebootLogin(launcher, BOOT_LIMIT, &rebooted));
    const std::string console = SystemOutputGet(launcher).substr(rebooted);
    EXPECT_TRUE(Has(console, " Executing configuration script <zolt.cfg>")) << console;
    EXPECT_FALSE(Has(console, "ERR : ")) << "the saved configuration runs cleanly\n" << console;
    SystemCheckedCommand(launcher, "set asyn=0 page=off");
    const std::string after = SystemPagedCommand(launcher, "show zolt");
    const size_t start = before.find("\r\n ZOLT Information");
    ASSERT_NE(start, std::string::npos) << before;
    EXPECT_TRUE(Has(after, before.substr(start, before.rfind(std::string(75, '-')) - start))) << before << after;

    // PURGE disables and destroys every domain, data VLANs and all.
    EXPECT_TRUE(Has(SystemCheckedCommand(launcher, "purge zolt"), SUCCESS));
    EXPECT_TRUE(Has(SystemCheckedCommand(launcher, "show zolt"), "Info (1136264): There were no ZOLT instances found."));
    EXPECT_TRUE(Has(SystemCheckedCommand(launcher, "destroy vlan=data20"), "Operation successful"));
    EXPECT_TRUE(Has(SystemCheckedCommand(launcher, "add vlan=100 port=3 frame=tagged"), "Operation successful"));

    // Secure mode: the manager is no security officer; every ZOLT command,
    // SHOW included, is refused.
    ASSERT_TRUE(Has(SystemCheckedCommand(launcher, "enable system security_mode"), "Operation successful"));
    for (const char *line : CHANGES) {
        shown = SystemCheckedCommand(launcher, line);
        EXPECT_TRUE(Has(shown, SECURE)) << line << shown;
        EXPECT_FALSE(Has(shown, SUCCESS)) << line << shown;
    }
    PowerOff(launcher);
}

}  // namespace
