// The MSTP commands on a booted reference unit: one numbered message for
// each refusal of ENABLE MSTP (a running STP instance, a ring protection
// domain), BPDU forwarding switched off by it, the notes and refusals of
// the MSTI, VLAN, port and bridge commands with their exact texts, a list
// of more than 4094 VIDs refused, the saved configuration (MSTIs, one of
// every other VID, CIST settings, a name ending in a blank) the same after
// CREATE CONFIG, SET CONFIG and a reboot, and in secure mode the refusal of
// every MSTP command that changes configuration. One unit.
#include <gtest/gtest.h>

#include <string>

#include "system_console.h"
#include "system_launch.h"
#include "system_session.h"

namespace {

constexpr char SUCCESS[] = "Info (1124003): Operation successful.";
constexpr char OFFICER_VARIABLE[] = "QUILLON_TEST_SECURITY_OFFICER=secoff:hidden";
constexpr char SECURE[] = "Error (3124064): Switch is in secure mode.";

bool Has(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

// A line typed at the manager prompt and the message its outcome prints.
struct lineT {
    const char *line;
    const char *message;
};

// Ports 11 and 12 form trunk t1, 11 its master.
const lineT LINES[] = {
    // ENABLE MSTP: refused beside a running STP instance and a ring domain.
    {"enable stp=default", "Operation successful"},
    {"enable mstp", "Error (3124260): MSTP cannot be enabled while STP instances are enabled."},
    {"disable stp=default", "Operation successful"},
    {"create vlan=ctl vid=100", "Operation successful"},
    {"add vlan=100 port=1-2 frame=tagged", "Operation successful"},
    {"create zolt=r1 mode=master controlvlan=ctl primaryport=1", "Operation successful"},
    {"enable mstp", "Error (3124283): Cannot enable MSTP while PVSTPM instances are enabled."},
    {"destroy zolt=r1", "Operation successful"},
    {"enable switch stpforward", "Operation successful"},
    {"enable mstp", "Info (1124273): BDPU forwarding has been disabled."},
    {"enable mstp", "Error (3124276): MSTP has already been enabled."},
    {"disable mstp", SUCCESS},
    {"disable mstp", "Error (3124276): MSTP has already been disabled."},
    // MSTIs and their VLANs.
    {"create mstp msti=3 priority=5000", "Info (1124256): Specified PRIORITY value has been rounded to 4096."},
    {"create mstp msti=3", "Error (3124063): Specified MSTI already exists."},
    {"create mstp", "Error (3124059): Parameter MSTI was required in the command line but not given."},
    {"create mstp msti=4", SUCCESS},
    {"add mstp msti=4 vlan=6-7", SUCCESS},
    {"add mstp msti=3 vlan=5,6", "Error (3124278): The specified VLAN is already mapped to MSTI 4."},
    {"delete mstp msti=3 vlan=7", "Error (3124267): The vlan is not mapped to MSTI 3."},
    {"add mstp msti=3 vlan=1-4094,1-4094", "Error (3124071)"},
    {"add mstp msti=3 vlan=4095", "Error (3124068)"},
    {"add mstp msti=3 vlan=5", SUCCESS},
    {"add mstp msti=8 vlan=9", "Error (3124258): The specified MSTI instance MSTI8 doesn't exist."},
    {"destroy mstp msti=4", "Error (3124277): MSTI 4 still has one or more VLANs mapped to it."},
    {"delete mstp msti=4 vlan=all", SUCCESS},
    {"destroy mstp msti=4", SUCCESS},
    // Port and bridge settings.
    {"set mstp cist port=1 priority=130", "Info (1124256): Specified PRIORITY value has been rounded to 128."},
    {"set mstp cist port=1", "Info (1124007): One or more parameters may be missing."},
    {"set mstp cist port=1 priority=16 priority=32",
     "Error (3124000): Parameter PRIORITY was incorrectly entered twice on the command line."},
    {"set mstp hellotime=10 maxage=6",
     "Info (1124262): Invalid times setting, MAXAGE and HELLOTIME timer criterion is not met."},
    {"set mstp hellotime=1 forwarddelay=4 maxage=6", SUCCESS},
    {"set mstp msti=3 priority=8192", SUCCESS},
    {"set mstp msti=3 port=2 pathcost=default priority=64", SUCCESS},
    {"set mstp configname=region1 revisionlevel=2", SUCCESS},
    {"enable mstp msti=3 port=2", "Warning (2124049): The MSTP module is not enabled."},
    {"enable mstp msti=3", "Error (3124259): PORT parameter required with this command."},
    {"create switch trunk=t1 port=11-12", "Operation successful"},
    {"enable mstp cist port=12", "Error (3124257): Port 12 is a Non-Master port in a trunk group - must be disabled."},
    {"activate mstp migrationcheck port=1", SUCCESS},
    {"enable mstp debug=msg msti=5", "Error (3124264): Parameter MSTI requires a valid MSTI name."},
    {"enable mstp debug=msg msti=msti3 port=1 timeout=30", SUCCESS},
    {"disable mstp debug=all msti=all", SUCCESS},
    {"reset mstp counter port=all", SUCCESS},
    {"purge mstp", SUCCESS},
};

// The lines that change MSTP, each refused in secure mode.
const char *const CHANGES[] = {
    "enable mstp",
    "disable mstp",
    "purge mstp",
    "create mstp msti=5",
    "destroy mstp msti=5",
    "add mstp msti=5 vlan=9",
    "delete mstp msti=5 vlan=9",
    "set mstp hellotime=3",
    "set mstp cist priority=4096",
    "set mstp msti=5 priority=4096",
    "set mstp cist port=1 priority=64",
    "set mstp msti=5 port=1 priority=64",
    "enable mstp cist port=1",
    "disable mstp cist port=1",
    "enable mstp msti=5 port=1",
    "disable mstp msti=5 port=1",
    "enable mstp port=1",
    "disable mstp port=1",
    "reset mstp counter port=1",
    "activate mstp migrationcheck port=1",
    "enable mstp debug=all msti=all",
    "disable mstp debug=all msti=all",
};

// The saved configuration's settings; MSTI 1 gets every other VID after them.
const char *const SAVED[] = {
    "create mstp msti=1",
    "create mstp msti=2 priority=4096",
    "add mstp msti=2 vlan=11,13,15",
    "set mstp msti=2 port=4 priority=64",
    "set mstp cist priority=4096",
    "set mstp cist port=3 edgeport=true pointtopoint=false",
    "set mstp configname=\"Region1 \" revisionlevel=7",
    "enable mstp",
};
constexpr uint32_t VIDS_PER_ADD = 60;
constexpr char STARTED[] = " Switch startup complete";

// What SHOW MSTP, SHOW MSTP TABLE and SHOW MSTP CONFIGID print: the
// configuration alone, nothing the protocol learns or the clock moves.
std::string Displays(systemProcessT *launcher)
{
    std::string shown;
    for (const char *line : {"show mstp", "show mstp table", "show mstp configid"})
        shown += SystemPagedCommand(launcher, line);
    return shown;
}

class SystemMstpCmdTest : public SystemBoardTest {};

TEST_F(SystemMstpCmdTest, RefusalsNotesAndSecureMode)
{
    systemProcessT *launcher = Boot({}, {OFFICER_VARIABLE});
    ASSERT_TRUE(ConsoleLogin(launcher, BOOT_LIMIT));
    SystemCheckedCommand(launcher, "set asyn=0 page=off");

    for (const lineT &line : LINES) {
        const std::string shown = SystemCheckedCommand(launcher, line.line);
        EXPECT_TRUE(Has(shown, line.message)) << line.line << shown;
        // A note comes before the success it goes with.
        if (Has(line.message, "(1124273)") || Has(line.message, "(1124256)")) {
            EXPECT_LT(shown.find(line.message), shown.find(SUCCESS)) << line.line << shown;
        }
    }
    // ENABLE MSTP switched BPDU forwarding off.
    const std::string config = SystemPagedCommand(launcher, "show config dynamic=switch");
    EXPECT_FALSE(Has(config, "stpforward")) << config;

    // Saved configuration (before secure mode, which refuses the changes):
    // MSTIs, one of them holding every other VID given in several ADD
    // commands, CIST settings and a name ending in a blank, which the name
    // check leaves untested. CREATE CONFIG, SET CONFIG and a reboot give
    // the same MSTP configuration again.
    for (const char *line : SAVED)
        EXPECT_TRUE(Has(SystemCheckedCommand(launcher, line), SUCCESS)) << line;
    for (uint32_t first = 2; first <= 4094; first += 2 * VIDS_PER_ADD) {
        std::string line = "add mstp msti=1 vlan=";
        for (uint32_t vid = first; vid < first + 2 * VIDS_PER_ADD && vid <= 4094; vid += 2)
            line += (vid == first ? "" : ",") + std::to_string(vid);
        EXPECT_TRUE(Has(SystemCheckedCommand(launcher, line), SUCCESS)) << line;
    }
    const std::string saved = SystemPagedCommand(launcher, "show config dynamic=mstp");
    EXPECT_TRUE(Has(saved, "\r\nset mstp configname=\"Region1 \" revisionlevel=7  \r\n")) << saved;
    EXPECT_TRUE(Has(saved, "\r\nset mstp cist port=3 edgeport=true pointtopoint=false  \r\n")) << saved;
    EXPECT_TRUE(Has(saved, "\r\nadd mstp msti=1 vlan=2,4,6,")) << saved;
    EXPECT_TRUE(Has(saved, ",4094 \r\n")) << saved;
    const std::string shown = Displays(launcher);
    EXPECT_TRUE(Has(shown, " Region1 \r\n")) << shown;
    EXPECT_TRUE(Has(shown, "Configuration Digest ............. 0x")) << shown;
    EXPECT_TRUE(Has(SystemCheckedCommand(launcher, "create config=mstp.cfg"), "Operation successful"));
    EXPECT_TRUE(Has(SystemCheckedCommand(launcher, "set config=mstp.cfg"), "Operation successful"));
    const size_t rebooted = SystemOutputGet(launcher).size();
    const size_t logins = SystemOutputCount(launcher, "login: ");
    ASSERT_TRUE(SystemInputWrite(launcher, "restart reboot\r"));
    ASSERT_TRUE(SystemOutputWait(launcher, STARTED, BOOT_LIMIT, 2)) << SystemOutputGet(launcher);
    ASSERT_TRUE(SystemOutputWait(launcher, "login: ", BOOT_LIMIT, logins + 1)) << SystemOutputGet(launcher);
    const std::string boot = SystemOutputGet(launcher).substr(rebooted);
    EXPECT_FALSE(Has(boot, "Error (")) << boot;
    const size_t prompts = SystemOutputCount(launcher, SYSTEM_MANAGER_PROMPT);
    ASSERT_TRUE(SystemInputWrite(launcher, "manager\r"));
    ASSERT_TRUE(SystemOutputWait(launcher, "Password: ", BOOT_LIMIT, 2));
    ASSERT_TRUE(SystemInputWrite(launcher, std::string(SYSTEM_MANAGER_PASSWORD) + "\r"));
    ASSERT_TRUE(SystemOutputWait(launcher, SYSTEM_MANAGER_PROMPT, BOOT_LIMIT, prompts + 1)) << SystemOutputGet(launcher);
    SystemCheckedCommand(launcher, "set asyn=0 page=off");
    EXPECT_EQ(SystemPagedCommand(launcher, "show config dynamic=mstp"), saved);
    EXPECT_EQ(Displays(launcher), shown);  // the same name, map and digest

    // Secure mode: the manager is no security officer, so every MSTP change
    // is refused.
    ASSERT_TRUE(Has(SystemCheckedCommand(launcher, "create mstp msti=5"), SUCCESS));
    ASSERT_TRUE(Has(SystemCheckedCommand(launcher, "enable system security_mode"), "Operation successful"));
    for (const char *line : CHANGES) {
        const std::string shown = SystemCheckedCommand(launcher, line);
        EXPECT_TRUE(Has(shown, SECURE)) << line << shown;
        EXPECT_FALSE(Has(shown, SUCCESS)) << line << shown;
    }
    PowerOff(launcher);
}

}  // namespace
