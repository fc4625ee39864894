// ENABLE / DISABLE SYSTEM SECURITY_MODE with the file operations recorded:
// the refusals, the Security Officer the user database must hold, the
// marker on flash that enabling cannot do without, the security gate in
// front of DISABLE, and the web GUI's disable that needs no yes/no answer.
// The files on real volumes are the booted unit's tests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "shell_cmd_config.h"
#include "shim_nvs.h"
#include "sysctl_unit.h"
#include "user.h"
#include "userint.h"
#include "utlprint.h"

namespace {

constexpr char OFFICER_SETTING[] = "secoff:hidden";

// The file operations asked for, in order ("write <name>", "remove <name>"),
// and whether a write succeeds.
std::vector<std::string> fileOps_f;
bool writesSucceed_f = true;

bool markerWriteRecord(const char *name)
{
    fileOps_f.push_back("write " + std::string(name));
    return writesSucceed_f;
}

void removeRecord(const char *name)
{
    fileOps_f.push_back("remove " + std::string(name));
}

const sysSecModeFileOpsT recordingFileOps_f{markerWriteRecord, removeRecord};

bool loggedOnce(const std::vector<logRecordedT> &logs, const std::string &text)
{
    size_t count = 0;
    for (const logRecordedT &log : logs) {
        if (log.text == text) {
            ++count;
            EXPECT_EQ(log.module, 34u);
            EXPECT_EQ(log.type, 21u);
            EXPECT_EQ(log.subtype, 1u);
        }
    }
    return count == 1;
}

class sysSecModeTest : public sysctlTest {
protected:
    void SetUp() override
    {
        sysctlTest::SetUp();
        unsetenv(USER_TEST_OFFICER_ENV);
        userPurge();
        fileOps_f.clear();
        writesSucceed_f = true;
        sysSecModeFileOpsSet(&recordingFileOps_f);
    }
    void TearDown() override
    {
        sysSecModeFileOpsSet(nullptr);
        unsetenv(USER_TEST_OFFICER_ENV);
        userPurge();
        sysctlTest::TearDown();
    }

    static std::vector<std::string> Accounts()
    {
        std::vector<std::string> names;
        for (const userRecordT *user = userDatabaseList(nullptr); user != nullptr;
             user = userDatabaseList(user))
            names.push_back(std::string(user->name) + (user->securityOfficer != 0 ? "*" : ""));
        return names;
    }
};

TEST_F(sysSecModeTest, DatabaseListsAnOfficerOnlyWhenTheUnitIsGivenOne)
{
    EXPECT_EQ(Accounts(), std::vector<std::string>{"manager"});

    setenv(USER_TEST_OFFICER_ENV, OFFICER_SETTING, 1);
    userPurge();
    EXPECT_EQ(Accounts(), (std::vector<std::string>{"manager", "secoff*"}));
    const userRecordT *officer = userFindByName("SECOFF");
    ASSERT_NE(officer, nullptr);
    EXPECT_EQ(userPasswordCheck(officer, "hidden", 6), 1u);
    EXPECT_EQ(userPasswordCheck(officer, "hidde", 5), 0u);
    // A record that is not in the database has no successor.
    const userRecordT stranger{};
    EXPECT_EQ(userDatabaseList(&stranger), nullptr);

    const std::string malformed[] = {"secoff",
                                     ":hidden",
                                     "secoff:",
                                     "manager:hidden",
                                     std::string(USER_NAME_MAX + 1, 'a') + ":x",
                                     "secoff:" + std::string(USER_PASSWORD_SIZE + 1, 'p')};
    for (const std::string &setting : malformed) {
        SCOPED_TRACE(setting);
        setenv(USER_TEST_OFFICER_ENV, setting.c_str(), 1);
        userPurge();
        EXPECT_EQ(Accounts(), std::vector<std::string>{"manager"});
    }
}

TEST_F(sysSecModeTest, EnableNeedsAnOfficerAndDisableAnEnabledMode)
{
    std::string text = cmdDriverRun("enable system security_mode").text();
    EXPECT_NE(
        text.find("Error (3034061): Can not enable system secure mode - SecOff user not found."),
        std::string::npos)
        << text;
    EXPECT_EQ(monoAppSecurityMode_g, 0u);
    EXPECT_TRUE(fileOps_f.empty());

    text = cmdDriverRun("disable system security_mode").text();
    EXPECT_NE(text.find("Error (3034056): Security Mode already has been disabled."),
              std::string::npos)
        << text;

    monoAppSecurityMode_g = 1;
    text = cmdDriverRun("enable system security_mode").text();
    EXPECT_NE(text.find("Info (1034057): Security Mode already has been enabled."),
              std::string::npos)
        << text;
    EXPECT_EQ(monoAppSecurityMode_g, 1u);
}

TEST_F(sysSecModeTest, EnableNeedsTheMarkerOnFlash)
{
    setenv(USER_TEST_OFFICER_ENV, OFFICER_SETTING, 1);
    userPurge();
    const std::string nvsWrite = "write nvs:/enabled.sec";
    std::vector<std::string> writes;
    if (shellConfigNvsUsable())
        writes.push_back(nvsWrite);
    writes.push_back("write flash:/enabled.sec");

    // Start-up reads the flash copy alone: without it nothing is enabled,
    // and no copy of the marker is left behind.
    writesSucceed_f = false;
    cmdDriverResultT result = cmdDriverRun("enable system security_mode");
    std::vector<std::string> failed = writes;
    failed.push_back("remove flash:/enabled.sec");
    if (shellConfigNvsUsable())
        failed.push_back("remove " + nvsWrite.substr(6));
    EXPECT_EQ(fileOps_f, failed);
    EXPECT_EQ(monoAppSecurityMode_g, 0u);
    EXPECT_EQ(result.text().find("Operation successful"), std::string::npos) << result.text();
    EXPECT_FALSE(loggedOnce(result.logs, "Security Mode enabled"));

    writesSucceed_f = true;
    fileOps_f.clear();
    result = cmdDriverRun("enable system security_mode");
    EXPECT_EQ(fileOps_f, writes);
    EXPECT_EQ(monoAppSecurityMode_g, 1u);
    EXPECT_NE(result.text().find("Info (1034003): Operation successful."), std::string::npos)
        << result.text();
    EXPECT_TRUE(loggedOnce(result.logs, "Security Mode enabled"));
}

TEST_F(sysSecModeTest, DisableIsASecurityCommandFromTheConsole)
{
    // The console's session has nobody logged in: the security gate
    // refuses before anything is asked or deleted.
    monoAppSecurityMode_g = 1;
    const std::string text = cmdDriverRun("disable system security_mode").text();
    EXPECT_NE(text.find("Error (3045283)"), std::string::npos) << text;
    EXPECT_EQ(text.find("(y/n)"), std::string::npos) << text;
    EXPECT_TRUE(fileOps_f.empty());
    EXPECT_EQ(monoAppSecurityMode_g, 1u);
}

TEST_F(sysSecModeTest, GuiDisableNeedsNoAnswerAndDeletesTheProtectedFiles)
{
    monoAppSecurityMode_g = 1;
    const cmdDriverResultT result =
        cmdDriverRun("disable system security_mode", {UTL_PRINT_HANDLE_GUI, 2, true});
    EXPECT_EQ(monoAppSecurityMode_g, 0u);
    EXPECT_TRUE(loggedOnce(result.logs, "Security Mode disabled"));
    EXPECT_TRUE(result.guiAnswered);
    EXPECT_TRUE(result.guiErrors.empty());
    EXPECT_EQ(result.guiLastFailed, "0");

    std::vector<std::string> removed;
    if (shellConfigNvsUsable())
        removed.push_back("remove nvs:/enabled.sec");
    removed.push_back("remove flash:/enabled.sec");
    if (nvsIsPresent())
        removed.push_back("remove nvs:/*.ddo");
    for (const char *pattern : {"flash:/*.ddo", "flash:/*.stk", "flash:/*.ukf"})
        removed.push_back("remove " + std::string(pattern));
    EXPECT_EQ(fileOps_f, removed);
}

}  // namespace
