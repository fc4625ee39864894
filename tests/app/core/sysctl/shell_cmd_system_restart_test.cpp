// RESTART on the command line: the refusals restart nothing; the accepted
// forms reach the software manager as a reboot or as a warm restart with
// the right configuration name; in security mode a warm restart with a
// configuration waits for its yes/no answer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell_cmd_system.h"
#include "sysctl_unit.h"

namespace {

constexpr char QUESTION[] =
    "\r\nWarning: Config file MUST add a user with SECURITY OFFICER privilege.\r\n"
    "Do you wish to proceed with restart using specified config?(y/n)  ";

using sysRestartTest = sysctlTest;

TEST_F(sysRestartTest, RefusalsNameTheirReasonAndRestartNothing)
{
    struct caseT {
        const char *line;
        const char *message;
    };
    const caseT cases[] = {
        {"restart reboot router",
         "Error (3034046): Parameters REBOOT and ROUTER are mutually exclusive."},
        {"restart switch immediately",
         "Error (3034046): Parameters SWITCH and IMMEDIATELY are mutually exclusive."},
        {"restart reboot config=x.cfg",
         "Error (3034046): Parameters REBOOT and CONFIG are mutually exclusive."},
        {"restart immediately config=x.cfg",
         "Error (3034046): Parameters IMMEDIATELY and CONFIG are mutually exclusive."},
        {"restart router config=nofile.cfg",
         "Error (3056257): The specified file was not found on the system."},
        {"restart config=none", "Error (3034007): One or more parameters may be missing."},
        {"restart", "Error (3034007): One or more parameters may be missing."},
        {"restart reboot reboot",
         "Parameter REBOOT was incorrectly entered twice on the command line"},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.line);
        const std::string text = cmdDriverRun(c.line).text();
        EXPECT_NE(text.find(c.message), std::string::npos) << text;
    }
    EXPECT_TRUE(sysctlRequests_g.empty());
}

TEST_F(sysRestartTest, ColdRebootsAndWarmPassesTheConfigurationName)
{
    struct caseT {
        const char *line;
        const char *request;
    };
    const caseT cases[] = {
        {"restart reboot", "reboot"},
        {"restart immed", "reboot"},
        {"restart router", "warm"},
        {"restart switch", "warm"},
        // NONE in any case: a start without a configuration.
        {"restart router config=NONE", "warm:"},
        {"restart switch config=none", "warm:"},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.line);
        sysctlRequests_g.clear();
        const std::string text = cmdDriverRun(c.line).text();
        EXPECT_EQ(sysctlRequests_g, std::vector<std::string>{c.request}) << text;
        EXPECT_EQ(text.find("Error"), std::string::npos) << text;
    }
}

TEST_F(sysRestartTest, ExecuteTellsKindsApart)
{
    sysRestartExecute(16, "", SYS_RESTART_WARM);
    sysRestartExecute(16, "None", SYS_RESTART_WARM);
    sysRestartExecute(16, "flash:x.cfg", 2);
    sysRestartExecute(16, "flash:x.cfg", SYS_RESTART_COLD);
    sysRestartExecute(16, "", 7);
    EXPECT_EQ(sysctlRequests_g,
              (std::vector<std::string>{"warm", "warm:", "warm:flash:x.cfg", "reboot", "reboot"}));
}

TEST_F(sysRestartTest, SecurityModeAsksBeforeAWarmRestartWithAConfiguration)
{
    monoAppSecurityMode_g = 1;
    std::string text = cmdDriverRun("restart router config=none").text();
    EXPECT_NE(text.find(QUESTION), std::string::npos) << text;
    EXPECT_TRUE(sysctlRequests_g.empty());

    // Only the first character counts; anything but Y or N asks again.
    for (const char *answer : {"\r", "maybe\r"}) {
        sysRestartConfirm(16, answer);
        text = cmdDriverCollect().text();
        EXPECT_NE(text.find(QUESTION), std::string::npos) << answer;
        EXPECT_TRUE(sysctlRequests_g.empty());
    }
    sysRestartConfirm(16, "no\r");
    EXPECT_TRUE(sysctlRequests_g.empty());

    cmdDriverRun("restart switch config=none");
    sysRestartConfirm(16, "Yes\r");
    EXPECT_EQ(sysctlRequests_g, std::vector<std::string>{"warm:"});

    // A second session's question replaces the first one's request: the
    // first answer restarts nothing, the second runs its own request.
    sysctlRequests_g.clear();
    cmdDriverRun("restart router config=none");
    const std::string other = cmdDriverRun("restart router config=none", {17, 2, false}).text(17);
    EXPECT_NE(other.find(QUESTION), std::string::npos) << other;
    sysRestartConfirm(16, "y\r");
    EXPECT_TRUE(sysctlRequests_g.empty());
    sysRestartConfirm(17, "y\r");
    EXPECT_EQ(sysctlRequests_g, std::vector<std::string>{"warm:"});

    // Without CONFIG, and for a cold restart, nothing is asked.
    sysctlRequests_g.clear();
    for (const char *line : {"restart router", "restart reboot"}) {
        text = cmdDriverRun(line).text();
        EXPECT_EQ(text.find("(y/n)"), std::string::npos) << line;
    }
    EXPECT_EQ(sysctlRequests_g, (std::vector<std::string>{"warm", "reboot"}));
}

}  // namespace
