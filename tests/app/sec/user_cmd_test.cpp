// The User commands walked from the verb table as the console runs them:
// accounts added, changed, switched, deleted and purged with every refusal
// of the command set, the password values of typed and of configuration
// lines, the settings, the counters, the remote security officer's forms
// and the gate of security commands in secure mode.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "cmd.h"
#include "log.h"
#include "mono_app_main.h"
#include "scr.h"
#include "sec_test_setup.h"
#include "telnet.h"
#include "tty.h"
#include "tty_login.h"
#include "user.h"
#include "user_rso.h"
#include "userint.h"
#include "utlcmd.h"
#include "utlprint.h"

namespace {

uint32_t writeNothing(uint32_t, switchPktT *chain)
{
    monoAppBufferChainFree(chain);
    return 1;
}

bool has(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

class userCommandsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { secTestUtilitiesReady(); }
    void SetUp() override
    {
        unsetenv(USER_MANAGER_PASSWORD_ENV);
        unsetenv(USER_TEST_OFFICER_ENV);
        ttyModuleInit();
        userModuleInit();
        scrStartupConfigStarted_g = 1;
        console_ = session(TTY_KIND_ASYN, 0);
        logIn(console_, USER_MANAGER_NAME);
        utlPrintCaptureSet(true);
        logRecordedTake();
    }
    void TearDown() override
    {
        monoAppSecurityMode_g = 0;
        scrStartupConfigStarted_g = 0;
        utlPrintCaptureSet(false);
        userPurge();
        ttyReset();
    }

    static uint32_t session(uint16_t kind, uint32_t context, uint32_t owner = TTY_OWNER_TERMINAL_SERVER)
    {
        const ttySessionParamsT params = {TTY_STATE_COMMAND, owner, kind, context, writeNothing,
                                          nullptr, nullptr, nullptr, nullptr, 0};
        return ttyAttach(&params);
    }
    static void logIn(uint32_t tty, const char *name)
    {
        ttyLoginNameSet(tty, name);
        ttyLoggedInSet(tty, 1);
        ttySetUserEntry(tty, userFindByName(name));
    }
    // Runs a command line on the session (a script's line with fromScript);
    // what it printed there.
    std::string line(std::string text, uint32_t fromScript = 0) const { return lineOn(console_, text, fromScript); }
    static std::string lineOn(uint32_t tty, std::string text, uint32_t fromScript = 0)
    {
        text += "\r";
        utlPrintCaptureTake(tty);
        cmdContextT context{};
        context.line = text.data();
        context.lineLimit = text.data() + text.size();
        context.handle = static_cast<uint16_t>(tty);
        context.privilege = 2;
        context.mode = CMD_MODE_EXECUTE;
        context.cmdFromScript = fromScript;
        utlCmdItemT item{};
        cmdServiceSelectTable(&context, utlCmdVerbTable_g, &item);
        return utlPrintCaptureTake(tty);
    }
    static std::string logTexts()
    {
        std::string texts;
        for (const logRecordedT &record : logRecordedTake())
            texts += record.text + "\n";
        return texts;
    }

    uint32_t console_ = 0;
};

TEST_F(userCommandsTest, AddUserStoresEachClassInItsFormAndRefusesANameThatExists)
{
    const std::string added = line("add user=alice password=secret1 privilege=user description=\"Alice A\"");
    EXPECT_TRUE(has(added, "Username: alice (Alice A)")) << added;
    EXPECT_TRUE(has(added, "Privilege: user      Telnet: no    Login: yes")) << added;
    EXPECT_TRUE(has(logTexts(), "A new user alice has been added to the user database"));
    EXPECT_TRUE(has(line("add user=bob password=secret2 privilege=manager login=no"), "Username: bob"));
    EXPECT_TRUE(has(line("add user=ALICE password=other12"), "ADD USER, user with that name already exists"));

    const userRecordT *alice = userFindByName("alice");
    const userRecordT *bob = userFindByName("bob");
    ASSERT_NE(alice, nullptr);
    ASSERT_NE(bob, nullptr);
    EXPECT_EQ(alice->manager, 0);
    EXPECT_EQ(alice->passwordIsDigest, 0u);
    EXPECT_EQ(alice->login, 1u);
    EXPECT_EQ(userPasswordCheck(alice, "secret1", 7), 1u);
    EXPECT_EQ(bob->manager, 1);
    EXPECT_EQ(bob->passwordIsDigest, 1u);
    EXPECT_EQ(bob->login, 0u) << "LOGIN=NO of a manager is kept";
    EXPECT_EQ(userPasswordCheck(bob, "secret2", 7), 1u);
    // Neither the display nor the log shows a password in any form.
    EXPECT_FALSE(has(added, "secret1"));
    EXPECT_EQ(userAccountCount(), 3u);
}

TEST_F(userCommandsTest, AUserClassAccountNeedsLoginBeforeTheStartUpConfigurationBegins)
{
    scrStartupConfigStarted_g = 0;
    EXPECT_TRUE(has(line("add user=carol password=secret1"), "login setting must be specified for a user"));
    EXPECT_EQ(userFindByName("carol"), nullptr);
    EXPECT_TRUE(has(line("add user=carol password=secret1 login=no"), "Username: carol"));
    EXPECT_EQ(userFindByName("carol")->login, 0u);
}

TEST_F(userCommandsTest, EachRefusalPrintsItsMessageAndChangesNothing)
{
    ASSERT_TRUE(has(line("add user=alice password=secret1"), "Username: alice"));
    userRecordT *alice = userFindByName("alice");
    alice->logins = 4;
    const userRecordT before = *alice;
    const struct {
        const char *line;
        const char *message;
    } cases[] = {
        {"disable user=MANAGER", "MANAGER account may not be disabled"},
        {"delete user=manager", "Cannot delete last Manager privilege user when not in system secure mode"},
        {"set user=manager privilege=user password=secret9", "MANAGER account may not have privilege set to USER"},
        {"set user=alice privilege=manager", "PASSWORD parameter is required with PRIVILEGE parameter"},
        {"set user=alice loginfail=3", "SET USER, USER parameter must not have value to set global"},
        {"set user password=secret9", "SET USER, must specify user login name to set"},
        {"set user=nobody telnet=yes", "SET USER, user name not found in database"},
        {"delete user", "Parameter USER requires a value"},
        {"reset user=alice counters=global", "RESET USER, if specific user is given COUNTER value must be USER"},
        {"reset user", "RESET USER, command must be in the form of:"},
        {"add user=dave", "ADD USER, password required"},
        {"add user=dave password=secret1 ipaddress=198.18.0.1", "ADD USER, both IPADDRESS and NETMASK are required"},
        {"add user=dave password=abc", "User password should have length of 6 or more chars"},
        {"add user=dave password=123456789012345678901234567890123", "Invalid password for user"},
        {"add user=\"da ve\" password=secret1", "The username is invalid"},
        {"add user=dave password=secret1 description=1234567890123456789012345", "string too long"},
        {"add user=dave password=secret1 cbnumber=12a4", "invalid character"},
        {"add user=dave password=secret1 password=secret2", "entered twice"},
    };
    for (const auto &c : cases) {
        const std::string shown = line(c.line);
        EXPECT_TRUE(has(shown, c.message)) << c.line << "\n" << shown;
        EXPECT_FALSE(has(shown, "Username:")) << c.line;
    }
    EXPECT_EQ(userAccountCount(), 2u);
    EXPECT_EQ(userFindByName("dave"), nullptr);
    EXPECT_EQ(std::memcmp(&before, alice, sizeof before), 0) << "alice unchanged";
    EXPECT_EQ(userFindByName("manager")->manager, 1);
    EXPECT_EQ(userFindByName("manager")->disabled, 0);
}

TEST_F(userCommandsTest, SetUserChangesTheClassWithThePasswordInTheNewForm)
{
    ASSERT_TRUE(has(line("add user=alice password=secret1"), "Username: alice"));
    const std::string shown = line("set user=alice privilege=manager password=secret3 telnet=yes mtu=576 "
                                   "ipaddress=198.18.0.9 mask=255.255.255.0 cbnumber=0123");
    EXPECT_TRUE(has(shown, "Privilege: manager   Telnet: yes")) << shown;
    EXPECT_TRUE(has(shown, "Ip address: 198.18.0.9  Netmask: 255.255.255.0  Mtu: 576")) << shown;
    EXPECT_TRUE(has(shown, "Callback number: 0123")) << shown;
    const userRecordT *alice = userFindByName("alice");
    EXPECT_EQ(alice->passwordIsDigest, 1u);
    EXPECT_EQ(userPasswordCheck(alice, "secret3", 7), 1u);
    EXPECT_EQ(userPasswordCheck(alice, "secret1", 7), 0u);

    EXPECT_TRUE(has(line("set user=alice privilege=user password=secret4"), "Privilege: user"));
    EXPECT_EQ(alice->passwordIsDigest, 0u);
    EXPECT_EQ(userPasswordCheck(alice, "secret4", 7), 1u);

    // A new password of the built-in account is counted.
    const uint32_t changes = userCountersGet()->managerPwdChanges;
    EXPECT_TRUE(has(line("set user=Manager password=newpass"), "Username: manager"));
    EXPECT_EQ(userCountersGet()->managerPwdChanges, changes + 1);
}

// The configuration writes each class's stored form; a script line gives
// it back as it was, and a form that does not read is refused whole.
TEST_F(userCommandsTest, ScriptLinesReadTheStoredFormsOfTheConfiguration)
{
    ASSERT_TRUE(has(line("add user=alice password=secret1"), "Username: alice"));
    ASSERT_TRUE(has(line("add user=bob password=secret2 privilege=manager"), "Username: bob"));
    char aliceForm[USER_PASSWORD_FORM_MAX + 1];
    char bobForm[USER_PASSWORD_FORM_MAX + 1];
    ASSERT_EQ(userPasswordFormWrite(userFindByName("alice"), aliceForm), USER_PASSWORD_FORM_MASKED_LENGTH);
    ASSERT_EQ(userPasswordFormWrite(userFindByName("bob"), bobForm), USER_PASSWORD_FORM_DIGEST_LENGTH);
    ASSERT_TRUE(has(line("purge user"), "PURGE USER, user database has been purged"));

    EXPECT_EQ(line(std::string("add user=alice pass=") + aliceForm + " lo=yes", 1), "");
    EXPECT_EQ(line(std::string("add user=bob pass=") + bobForm + " priv=manager lo=yes", 1), "");
    ASSERT_NE(userFindByName("alice"), nullptr);
    ASSERT_NE(userFindByName("bob"), nullptr);
    EXPECT_EQ(userPasswordCheck(userFindByName("alice"), "secret1", 7), 1u);
    EXPECT_EQ(userPasswordCheck(userFindByName("bob"), "secret2", 7), 1u);
    // A masked form given to a manager-class account is kept as its digest.
    EXPECT_EQ(line(std::string("add user=carol pass=") + aliceForm + " priv=manager", 1), "");
    EXPECT_EQ(userFindByName("carol")->passwordIsDigest, 1u);
    EXPECT_EQ(userPasswordCheck(userFindByName("carol"), "secret1", 7), 1u);

    std::string badDigest = bobForm;
    badDigest[3] = 'g';
    EXPECT_TRUE(has(line("add user=dave pass=" + badDigest + " priv=manager", 1), "Invalid password for user"));
    EXPECT_EQ(userFindByName("dave"), nullptr);
    // Typed by a person the same text is far too long for a password.
    EXPECT_TRUE(has(line(std::string("add user=erin pass=") + bobForm), "Invalid password for user"));
    EXPECT_EQ(userFindByName("erin"), nullptr);
}

TEST_F(userCommandsTest, DeleteKeepsTheLastManagerAndPurgeLeavesOnlyTheBuiltInAccount)
{
    ASSERT_TRUE(has(line("add user=bob password=secret2 privilege=manager radiusbackup=yes"), "Username: bob"));
    ASSERT_TRUE(has(line("add user=alice password=secret1 radiusbackup=yes"), "RBU: yes"));
    EXPECT_EQ(userRadiusBackupCount(), 2u);
    EXPECT_TRUE(has(line("delete user=manager"), "DELETE USER, user manager has been deleted"));
    EXPECT_TRUE(has(logTexts(), "User manager has been deleted from the user database"));
    EXPECT_TRUE(has(line("delete user=bob"), "Cannot delete last Manager privilege user"));
    EXPECT_TRUE(has(line("delete user=alice"), "DELETE USER, user alice has been deleted"));
    EXPECT_EQ(userRadiusBackupCount(), 1u);

    const uint32_t clears = userCountersGet()->databaseClearTotallys;
    EXPECT_TRUE(has(line("purge user"), "PURGE USER, user database has been purged"));
    EXPECT_EQ(userCountersGet()->databaseClearTotallys, clears + 1);
    EXPECT_EQ(userAccountCount(), 1u);
    EXPECT_EQ(userRadiusBackupCount(), 0u);
    const userRecordT *manager = userFindByName(USER_MANAGER_NAME);
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(userPasswordCheck(manager, USER_MANAGER_PASSWORD_DEFAULT, 6), 1u);
}

TEST_F(userCommandsTest, EnableDisableAndResetCounters)
{
    ASSERT_TRUE(has(line("add user=alice password=secret1"), "Username: alice"));
    userRecordT *alice = userFindByName("alice");
    EXPECT_TRUE(has(line("disable user=alice"), "Status: disabled"));
    EXPECT_EQ(alice->disabled, 1);
    EXPECT_TRUE(has(line("enable user=ALICE"), "Status: enabled"));
    EXPECT_EQ(alice->disabled, 0);

    alice->logins = 3;
    alice->bytesSent = 9;
    userFindByName(USER_MANAGER_NAME)->loginFails = 2;
    userCountersGet()->logins = 5;
    EXPECT_TRUE(has(line("reset user counters=user"), "RESET USER, specified counters have been reset"));
    EXPECT_EQ(alice->logins, 0u);
    EXPECT_EQ(alice->bytesSent, 0u);
    EXPECT_EQ(userFindByName(USER_MANAGER_NAME)->loginFails, 0u);
    EXPECT_EQ(userCountersGet()->logins, 5u) << "the global counters are left";
    alice->logins = 3;
    EXPECT_TRUE(has(line("reset user counters=global"), "specified counters have been reset"));
    EXPECT_EQ(userCountersGet()->logins, 0u);
    EXPECT_EQ(alice->logins, 3u);
    EXPECT_TRUE(has(line("reset user=alice"), "specified counters have been reset"));
    EXPECT_EQ(alice->logins, 0u);
}

TEST_F(userCommandsTest, SetUserWithoutANameAppliesTheSettingsAndLoginOfUserAccounts)
{
    ASSERT_TRUE(has(line("add user=alice password=secret1"), "Username: alice"));
    ASSERT_TRUE(has(line("add user=bob password=secret2 privilege=manager"), "Username: bob"));
    const std::string shown = line("set user loginfail=2 lockoutpd=10 minpwdlen=8 tacretries=0 tactimeout=1");
    EXPECT_TRUE(has(shown, "User module configuration and counters")) << shown;
    const userSecurityParamsT *params = userSecurityParamsGet();
    EXPECT_EQ(params->loginFail, 2);
    EXPECT_EQ(params->lockoutPeriod, 10);
    EXPECT_EQ(params->minPasswordLength, 8);
    EXPECT_EQ(params->tacacsRetries, 0);
    EXPECT_EQ(params->tacacsTimeout, 1);
    EXPECT_EQ(params->managerPasswordFail, USER_SECURITY_PARAMS_DEFAULT.managerPasswordFail);
    EXPECT_TRUE(has(line("add user=carol password=secret1"), "length of 8 or more"));
    EXPECT_TRUE(has(line("set user loginfail=11"), "value too high"));
    EXPECT_EQ(params->loginFail, 2);

    const std::string logins = line("set user login=no");
    EXPECT_TRUE(has(logins, "User Authentication Database")) << logins;
    EXPECT_EQ(userFindByName("alice")->login, 0u);
    EXPECT_EQ(userFindByName("bob")->login, 1u);
    EXPECT_EQ(userFindByName(USER_MANAGER_NAME)->login, 1u);
}

TEST_F(userCommandsTest, RsoFormsMapTheListsAnswers)
{
    const struct {
        const char *line;
        const char *message;
    } cases[] = {
        {"add user rso ipaddress=198.18.1.0 mask=255.255.255.0", "Operation successful"},
        {"add user rso ipaddress=198.18.1.0 mask=255.255.255.0", "RSO already exists"},
        {"add user rso ipaddress=198.18.2.1 mask=255.255.255.0", "Parameter MASK, invalid IP address or netmask \"255.255.255.0\""},
        {"add user rso ipaddress=198.18.3.1-198.18.3.9 mask=255.255.255.0", "Cannot specify MASK if a RANGE has been specified"},
        {"add user rso ipaddress=2001:db8::1 mask=255.255.255.0", "Cannot specify MASK if a IPV6 ADDRESS has been specified"},
        {"add user rso ipaddress=none", "invalid IP address or netmask \"NONE or OFF\""},
        {"add user rso ipaddress=198.18.400.1", "invalid IP address or netmask"},
        {"add user rso", "Parameter IPADDRESS was required in the command line but not given"},
        {"add user=alice rso ipaddress=198.18.1.1", "A value was given for parameter USER, but it does not accept values"},
        {"add user rso ipaddress=198.18.3.1-198.18.3.9", "Operation successful"},
        {"add user rso ipaddress=2001:db8::1", "Operation successful"},
        {"delete user rso ipaddress=2001:db8::1", "Parameter IPV6/PREFIX was required"},
        {"delete user rso ipaddress=2001:db8::1/128", "Operation successful"},
        {"delete user rso ipaddress=198.18.9.9", "RSO 198.18.9.9 not found"},
        {"delete user rso ipaddress=198.18.3.1-198.18.3.9", "Operation successful"},
        {"enable user rso", "RSO has been enabled"},
        {"enable user rso", "RSO is already enabled"},
        {"disable user rso", "RSO has been disabled"},
        {"disable user rso", "RSO is already disabled"},
    };
    for (const auto &c : cases)
        EXPECT_TRUE(has(line(c.line), c.message)) << c.line << "\n" << line("show user rso");
    EXPECT_TRUE(has(line("show user rso"), "198.18.1.0/255.255.255.0"));
}

// In secure mode security commands come only from the console port, SSH
// and network sessions the remote security officer's list admits.
TEST_F(userCommandsTest, SecureModeTakesSecurityCommandsOnlyFromAdmittedSessions)
{
    setenv(USER_TEST_OFFICER_ENV, "secoff:officer1", 1);
    userPurge();
    unsetenv(USER_TEST_OFFICER_ENV);
    logIn(console_, "secoff");
    const uint32_t telnet = session(TTY_KIND_NETWORK, 0, TTY_OWNER_TELNET);
    logIn(telnet, "secoff");
    ttySecOffActiveSet(console_, 1);
    ttySecOffActiveSet(telnet, 1);
    monoAppSecurityMode_g = 1;

    EXPECT_TRUE(has(lineOn(telnet, "add user=alice password=secret1"), "Invalid port - command not executed"));
    EXPECT_EQ(userFindByName("alice"), nullptr);
    EXPECT_TRUE(has(lineOn(console_, "add user=alice password=secret1"), "Username: alice"));
    // The last security officer stays.
    EXPECT_TRUE(has(lineOn(console_, "delete user=secoff"), "At least one user with Security Officer privilege"));
    EXPECT_TRUE(has(lineOn(console_, "delete user=manager"), "user manager has been deleted"));
    // A user without the officer's privilege is refused even on the console.
    logIn(console_, "alice");
    EXPECT_TRUE(has(lineOn(console_, "delete user=alice"), "Command needs Security Officer privilege"));
}

// The dialogue of SET PASSWORD: one at a time, every way it ends, and the
// account's password changed only by a confirmed new one.
TEST_F(userCommandsTest, SetPasswordChangesThePasswordOnlyWhenConfirmed)
{
    ASSERT_TRUE(has(line("add user=alice password=secret1"), "Username: alice"));
    logIn(console_, "alice");
    const uint32_t other = session(TTY_KIND_NETWORK, 0, TTY_OWNER_TELNET);
    ASSERT_NE(other, 0u);
    logIn(other, USER_MANAGER_NAME);
    const userRecordT *alice = userFindByName("alice");
    auto answer = [this](const char *text) {
        utlPrintCaptureTake(console_);
        userPasswordChangeInput(console_, text);
        return utlPrintCaptureTake(console_);
    };

    EXPECT_TRUE(has(line("set password=x"), "SET PASSWORD, no value allowed"));
    const struct {
        const char *old;
        const char *fresh;    // nullptr: the dialogue ends before
        const char *confirm;  // nullptr: the dialogue ends before
        const char *message;
        const char *works;    // the password afterwards
    } cases[] = {
        {"wrong99\r", nullptr, nullptr, "Invalid password for user", "secret1"},
        {"secret1\r", "abc\r", nullptr, "User password should have length of 6 or more chars", "secret1"},
        {"secret1\r", "secret5\r", "secret6\r", "SET PASSWORD, confirm password incorrect", "secret1"},
        {"secret1\r", "secret5\r", "secret5\r", "", "secret5"},
    };
    for (const auto &c : cases) {
        const std::string asked = line("set password");
        EXPECT_TRUE(has(asked, "Old password: ")) << c.old << asked;
        EXPECT_TRUE(has(lineOn(other, "set password"), "SET PASSWORD, password being set by another user"));
        std::string said = answer(c.old);
        if (c.fresh != nullptr) {
            EXPECT_TRUE(has(said, "New password: ")) << said;
            said = answer(c.fresh);
        }
        if (c.confirm != nullptr) {
            EXPECT_TRUE(has(said, "Confirm: ")) << said;
            said = answer(c.confirm);
        }
        EXPECT_TRUE(has(said, c.message)) << c.old << " " << said;
        EXPECT_EQ(userPasswordCheck(alice, c.works, 7), 1u) << c.works;
        EXPECT_EQ(alice->passwordIsDigest, 0u) << "the stored form keeps its kind";
        uint8_t echo = 0;
        ttyEchoGet(console_, &echo);
        EXPECT_EQ(echo, 1u) << "echo is back on";
    }
    EXPECT_TRUE(has(logTexts(), "The password has been changed for manager account (alice)"));
    // A dialogue whose session has ended holds nobody up.
    EXPECT_TRUE(has(lineOn(other, "set password"), "Old password: "));
    ttySessionEnd(other);
    ttySessionDestroy(other);
    EXPECT_TRUE(has(line("set password"), "Old password: "));
}

TEST_F(userCommandsTest, LoginStartsTheDialogueAtTheNameOrAtThePassword)
{
    ASSERT_TRUE(has(line("add user=alice password=secret1"), "Username: alice"));
    const uint32_t port = session(TTY_KIND_NETWORK, 1, TTY_OWNER_TELNET);
    ASSERT_NE(port, 0u);
    lineOn(port, "login alice");
    EXPECT_STREQ(ttyLoginNameGet(port), "alice");
    uint8_t echo = 1;
    ttyEchoGet(port, &echo);
    EXPECT_EQ(echo, 0u) << "the password is not echoed";
    userLoginInput(port, "secret1\r");
    EXPECT_EQ(ttyGetUserEntry(port), userFindByName("alice"));

    // Logged in, LOGIN logs the user off first and asks for the name.
    lineOn(port, "login");
    uint8_t method = 9;
    ttyLoggedInGet(port, &method);
    EXPECT_EQ(method, 0u);
    EXPECT_STREQ(ttyLoginNameGet(port), "");
    userLoginInput(port, "alice\r");
    userLoginInput(port, "secret1\r");
    EXPECT_EQ(ttyGetUserEntry(port), userFindByName("alice"));
}

}  // namespace
