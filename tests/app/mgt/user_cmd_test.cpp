// The User module's security settings at the command line: SET USER from a
// script, SHOW USER and its security display, and the configuration writer
// that brings changed settings back.
#include <gtest/gtest.h>

#include <string>

#include "cmd_driver.h"
#include "tty.h"
#include "user.h"

namespace {

constexpr uint16_t CONFIG_HANDLE = 40;

class userCmdTest : public cmdDriverTest {
protected:
    void SetUp() override
    {
        cmdDriverTest::SetUp();
        ttyModuleInit();
        userModuleInit();
    }
    void TearDown() override
    {
        userPurge();
        ttyReset();
    }
    static std::string Script(const std::string &line)
    {
        cmdDriverLineT how;
        how.fromScript = true;
        return cmdDriverRun(line, how).text();
    }
    // The module's configuration up to its account lines.
    static std::string Config()
    {
        cmdDriverDiscard();
        userConfigWrite(CONFIG_HANDLE, 0);
        const std::string text = cmdDriverCollect().text(CONFIG_HANDLE);
        return text.substr(0, text.find("set user=manager "));
    }
};

TEST_F(userCmdTest, ConfigurationWritesOnlyTheSettingsThatDifferFromTheDefaults)
{
    const std::string header = "\r\n# User configuration\r\n";
    EXPECT_EQ(Config(), header) << "the module header alone at the defaults";

    Script("set user loginfail=3 securedelay=100");
    EXPECT_EQ(Config(), header + "set user  loginfail=3 securedelay=100\r\n");
    Script("set user lockoutpd=30000 manpwdfail=1 loginfail=5");
    EXPECT_EQ(Config(), header + "set user  lockoutpd=30000 manpwdfail=1 securedelay=100\r\n");

    // The written line, run as a script after a purge, brings the settings back.
    const std::string written = Config().substr(header.size());
    userPurge();
    EXPECT_EQ(Script(written.substr(0, written.size() - 2)), "");
    const userSecurityParamsT *params = userSecurityParamsGet();
    EXPECT_EQ(params->loginFail, 5u);
    EXPECT_EQ(params->lockoutPeriod, 30000u);
    EXPECT_EQ(params->managerPasswordFail, 1u);
    EXPECT_EQ(params->secureDelay, 100u);
}

TEST_F(userCmdTest, ShowUserListsTheAccountsOrTheSecuritySettings)
{
    Script("set user loginfail=7 lockoutpd=42");
    const std::string settings = cmdDriverRun("show user configuration").text();
    for (const char *line : {
             "User module configuration and counters\r\n",
             "  login failures before lockout ............     7            (LOGINFAIL)\r\n",
             "  lockout period ...........................    42 seconds    (LOCKOUTPD)\r\n",
             "  manager password failures before logoff ..     3            (MANPWDFAIL)\r\n",
             "  maximum security command interval ........    60 seconds    (SECURDELAY)\r\n",
             "  loginLockouts          ",
         })
        EXPECT_NE(settings.find(line), std::string::npos) << line << "\n" << settings;

    const std::string accounts = cmdDriverRun("show user").text();
    EXPECT_NE(accounts.find("User Authentication Database\r\n"), std::string::npos) << accounts;
    EXPECT_NE(accounts.find("Username: manager ("), std::string::npos) << accounts;
    EXPECT_NE(accounts.find("Privilege: manager"), std::string::npos) << accounts;
    EXPECT_NE(cmdDriverRun("show user configuration configuration").text().find("(3045000)"), std::string::npos);
}

}  // namespace
