// The User module's displays, configuration output and GUI pages: which
// accounts SHOW USER selects and how one is printed, the security display,
// the logged-in users, the configuration lines of accounts (their password
// only in a stored form that reads back) and the order of the module's
// sections, and the three GUI pages.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cmd_driver.h"
#include "gui_objects_read.h"
#include "guiobject.h"
#include "mono_app_main.h"
#include "tty.h"
#include "user.h"
#include "user_rso.h"
#include "userint.h"
#include "utldate.h"

namespace {

constexpr uint16_t CONFIG_HANDLE = 40;

// An account of the class with a clear password, added to the database.
userRecordT *Add(const char *name, uint16_t manager, const char *password, uint32_t login = 1)
{
    userRecordT record{};
    std::strcpy(record.name, name);
    record.manager = manager;
    record.mtu = USER_MTU_DEFAULT;
    record.netmask = USER_NETMASK_DEFAULT;
    record.login = login;
    userPasswordStore(&record, password, static_cast<uint32_t>(std::strlen(password)));
    return userAccountAdd(&record);
}

// The account names of a listing, in the order printed.
std::vector<std::string> Listed(const std::string &text)
{
    std::vector<std::string> names;
    for (size_t at = text.find("Username: "); at != std::string::npos; at = text.find("Username: ", at + 1)) {
        const size_t start = at + std::strlen("Username: ");
        names.push_back(text.substr(start, text.find(" (", start) - start));
    }
    return names;
}

class userShowTest : public cmdDriverTest {
protected:
    void SetUp() override
    {
        cmdDriverTest::SetUp();
        ttyModuleInit();
        userModuleInit();
    }
    void TearDown() override
    {
        monoAppSecurityMode_g = 0;
        userPurge();
        ttyReset();
    }
    static std::string Script(const std::string &line)
    {
        cmdDriverLineT how;
        how.fromScript = true;
        return cmdDriverRun(line, how).text();
    }
    static std::string Config()
    {
        cmdDriverDiscard();
        userConfigWrite(CONFIG_HANDLE, 0);
        return cmdDriverCollect().text(CONFIG_HANDLE);
    }
    static std::string Shown(const userRecordT *record, uint32_t accounting)
    {
        cmdDriverDiscard();
        userShowHeaderDoneSet(false);
        userRecordShow(CONFIG_HANDLE, record, accounting);
        return cmdDriverCollect().text(CONFIG_HANDLE);
    }
};

TEST_F(userShowTest, ShowUserSelectsOneAccountAPrefixOrEveryAccount)
{
    Add("Fred", 0, "secret1");
    Add("Admin", 1, "secret2");
    Add("Mark", 0, "secret3");
    const std::vector<std::string> all = {"Admin", "Fred", "Mark", "manager"};
    struct caseT {
        const char *line;
        std::vector<std::string> listed;
        const char *message;  // a message code printed instead of a list, or nullptr
        bool sessions;        // the logged-in users follow
    } cases[] = {
        {"show user", all, nullptr, true},
        {"show user=*", all, nullptr, true},
        {"show user=nobody", all, nullptr, true},
        {"show user=ma*", {"Mark", "manager"}, nullptr, true},
        {"show user=MA*", {"Mark", "manager"}, nullptr, true},
        {"show user=zz*", {}, "(1045272)", true},
        {"show user=fred", {"Fred"}, nullptr, false},
        {"show user=FRED accounting", {}, nullptr, false},
    };
    for (const caseT &c : cases) {
        const std::string text = cmdDriverRun(c.line).text();
        EXPECT_EQ(Listed(text), c.listed) << c.line << "\n" << text;
        if (c.message != nullptr) {
            EXPECT_NE(text.find(c.message), std::string::npos) << c.line << "\n" << text;
        }
        EXPECT_EQ(text.find("Active (logged in) Users") != std::string::npos, c.sessions) << c.line << "\n" << text;
    }
    const std::string accounting = cmdDriverRun("show user=FRED accounting").text();
    EXPECT_NE(accounting.find("Username            IPAddress"), std::string::npos) << accounting;
    EXPECT_NE(accounting.find("Fred                0.0.0.0"), std::string::npos) << accounting;

    EXPECT_NE(cmdDriverRun("show user=fred configuration").text().find("(3045258)"), std::string::npos)
        << "the security display is of no one account";
    userAccountsClear();
    userAccountDelete(userFindByName(USER_MANAGER_NAME));
    EXPECT_NE(cmdDriverRun("show user").text().find("(3045273)"), std::string::npos) << "an empty database";
}

TEST_F(userShowTest, AnAccountIsPrintedWithEveryAttributeItHas)
{
    userRecordT filled{};
    std::strcpy(filled.name, "alice");
    std::strcpy(filled.description, "Accounts");
    filled.telnet = 1;
    filled.login = 1;
    filled.radiusBackup = 1;
    filled.mtu = 576;
    filled.ipAddress = 0xC6120005;
    filled.netmask = 0xFFFFFF00;
    filled.ipxNetwork = 0xAB;
    filled.appleNetwork = 42;
    filled.appleZoneSet = 4;
    std::strcpy(filled.appleZone, "Lab2");
    std::strcpy(filled.callbackNumber, "5551234");
    std::strcpy(filled.callingNumber, "5559876");
    filled.logins = 12;
    filled.loginFails = 3;
    filled.bytesSent = 123456;
    filled.bytesReceived = 7890;
    filled.authentications = 1234567;
    filled.authenticationFails = 2;
    userPasswordStore(&filled, "secret1", 7);
    const userRecordT *alice = userAccountAdd(&filled);
    ASSERT_NE(alice, nullptr);

    const std::string rule(79, '-');
    EXPECT_EQ(Shown(alice, 0),
              "\r\nNumber of Radius-backup users..... 1\r\n\r\nUser Authentication Database\r\n" + rule + "\r\n"
              "Username: alice (Accounts)\r\n"
              "   Status: enabled    Privilege: user      Telnet: yes   Login: yes   RBU: yes\r\n"
              "   Ip address: 198.18.0.5  Netmask: 255.255.255.0  Mtu: 576\r\n"
              "   IPX network: 000000ab\r\n"
              "   Apple network: 42   Apple zone: Lab2\r\n"
              "   Callback number: 5551234\r\n"
              "   Calling number: 5559876\r\n"
              "   Logins: 12         Fails: 3        Sent: 123456       Rcvd: 7890        \r\n"
              "   Authentications: 1234567 Fails: 2       \r\n");
    EXPECT_EQ(Shown(alice, 1),
              "\r\nUsername            IPAddress               BytesSent          ByteReceived\r\n" + rule + "\r\n"
              "alice               198.18.0.5              123456             7890\r\n");

    // In secure mode the heading counts the active security officers first;
    // the manager's line has no attribute lines.
    monoAppSecurityMode_g = 1;
    const std::string manager = Shown(userFindByName("MANAGER"), 0);
    EXPECT_EQ(manager.substr(0, manager.find("\r\nNumber of Radius")),
              "\r\nNumber of logged in Security Officers currently active.....0\r\n");
    EXPECT_NE(manager.find("Username: manager (Manager Account)\r\n   Status: enabled    Privilege: manager   Telnet: "
                           "yes   Login: yes   RBU: no\r\n   Logins: "),
              std::string::npos)
        << manager;
    EXPECT_EQ(manager.find("Ip address"), std::string::npos);
}

TEST_F(userShowTest, SecurityDisplayShowsEverySettingAndCounter)
{
    userSecurityParamsT staging = *userSecurityParamsGet();
    staging.loginFail = 7;
    staging.lockoutPeriod = 30000;
    staging.minPasswordLength = 12;
    staging.tacacsRetries = 0;
    staging.tacacsTimeout = 60;
    ASSERT_EQ(userSecurityParamsApply(&staging), 1u);
    userCountersT *counters = userCountersGet();
    const uint32_t before = counters->defaultAcctRecoveries;
    counters->logins = 4;
    counters->authentications = 1234567890;
    counters->unknownLoginNames = 2;
    counters->tacacsReqTimeouts = 9;
    counters->databaseClearTotallys = 1;

    const std::string dashes(80, '-');
    const std::string expected =
        "\r\nUser module configuration and counters\r\n" + dashes + "\r\nSecurity parameters\r\n"
        "  login failures before lockout ............     7            (LOGINFAIL)\r\n"
        "  lockout period ........................... 30000 seconds    (LOCKOUTPD)\r\n"
        "  manager password failures before logoff ..     3            (MANPWDFAIL)\r\n"
        "  maximum security command interval ........    60 seconds    (SECURDELAY)\r\n"
        "  minimum password length ..................    12 characters (MINPWDLEN)\r\n"
        "  TACACS retries ...........................     0            (TACRETRIES)\r\n"
        "  TACACS timeout period ....................    60 seconds    (TACTIMEOUT)\r\n"
        "  semi-permanent manager port .............. none\r\n\r\n"
        "Security counters\r\n"
        "  logins                          4     authentications        1234567890\r\n"
        "  managerPwdChanges               0     defaultAcctRecoveries  " + std::string(9, ' ') +
        std::to_string(before) + "\r\n"
        "  unknownLoginNames               2     tacacsLoginReqs                 0\r\n"
        "  totalPwdFails                   0     tacacsLoginRejs                 0\r\n"
        "  managerPwdFails                 0     tacacsReqTimeouts               9\r\n"
        "  securityCmdLogoffs              0     tacacsReqFails                  0\r\n"
        "  loginLockouts                   0     databaseClearTotallys           1\r\n" + dashes + "\r\n";
    ASSERT_LT(before, 10u);
    EXPECT_EQ(cmdDriverRun("show user configuration").text(), expected);
}

TEST_F(userShowTest, LoggedInUsersAreListedWithTheirDeviceTimeAndLocation)
{
    const uint32_t tty = ttySessionAllocate(30);
    ASSERT_NE(tty, 0u);
    ttyLoginNameSet(tty, "alice");
    ttyDescriptionSet(tty, "Lab terminal");
    utlDateTimeT when{};
    when.hour = 9;
    when.minute = 5;
    when.second = 7;
    when.day = 3;
    when.month = 1;
    when.year = 27;
    when.kind = UTL_DATE_TIME_KIND_DATE_TIME;
    ttyLoginTimeSet(tty, &when);
    const std::string before = cmdDriverRun("show user").text();
    EXPECT_EQ(before.find("alice          Lab terminal"), std::string::npos) << "not logged in yet";
    ttyLoggedInSet(tty, 1);

    const std::string text = cmdDriverRun("show user").text();
    const std::string rule(72, '-');
    const size_t at = text.find("\r\nActive (logged in) Users\r\n" + std::string(24, '-') +
                                "\r\n\r\nUser           Port/Device\r\n    Login Time               Location         "
                                "\r\n" + rule + "\r\n");
    ASSERT_NE(at, std::string::npos) << text;
    const size_t entry = text.find("alice          Lab terminal\r\n    ", at);
    ASSERT_NE(entry, std::string::npos) << text;
    const std::string line = text.substr(entry, text.find("\r\n" + rule, entry) - entry);
    EXPECT_NE(line.find("09:05:07 03-Jan-2027     Unknown"), std::string::npos) << "a session of no terminal kind: " << line;
    EXPECT_EQ(text.substr(text.size() - rule.size() - 2), rule + "\r\n");
}

TEST_F(userShowTest, ConfigurationWritesEveryAccountInItsStoredForms)
{
    Add("bob", 1, "secret2");
    Add("alice", 0, "secret1");
    userRecordT *officer = Add("Chief", 1, "secret3");
    officer->securityOfficer = 1;
    userRecordT *dialIn = Add("dial", 0, "secret4", 0);
    dialIn->radiusBackup = 1;
    userRecordT *full = Add("zed", 0, "secret5");
    full->telnet = 1;
    std::strcpy(full->description, "Far office");
    full->ipAddress = 0xC6120007;
    full->netmask = 0xFFFFFF00;
    full->mtu = 1400;
    full->ipxNetwork = 0x1F;
    full->appleNetwork = 9;
    full->appleZoneSet = 3;
    std::strcpy(full->appleZone, "Two");
    std::strcpy(full->callbackNumber, "123");
    std::strcpy(full->callingNumber, "456");
    full->disabled = 1;

    char bobForm[USER_PASSWORD_FORM_MAX + 1], aliceForm[USER_PASSWORD_FORM_MAX + 1];
    ASSERT_EQ(userPasswordFormWrite(userFindByName("bob"), bobForm), USER_PASSWORD_FORM_DIGEST_LENGTH);
    ASSERT_EQ(userPasswordFormWrite(userFindByName("alice"), aliceForm), USER_PASSWORD_FORM_MASKED_LENGTH);
    const std::string config = Config();
    for (const char *clear : {"secret1", "secret2", "secret3", "secret4", "secret5"})
        EXPECT_EQ(config.find(clear), std::string::npos) << clear << " in the clear:\n" << config;

    // Accounts in ascending order of name, upper case first; the built-in
    // one is set, the others added.
    std::vector<std::string> first;
    for (size_t line = 0, end = 0; (end = config.find("\r\n", line)) != std::string::npos; line = end + 2) {
        const std::string text = config.substr(line, end - line);
        const size_t pass = text.find(" pass=");
        if (pass != std::string::npos)
            first.push_back(text.substr(0, pass));
    }
    EXPECT_EQ(first, (std::vector<std::string>{"add user=Chief", "add user=alice", "add user=bob", "add user=dial",
                                                "set user=manager", "add user=zed"}))
        << config;

    EXPECT_NE(config.find("add user=bob pass=" + std::string(bobForm) + " priv=manager lo=yes\r\n"
                          "set user=bob telnet=no\r\n"),
              std::string::npos)
        << config;
    EXPECT_EQ(std::string(bobForm).substr(32), "ff");
    EXPECT_NE(config.find("add user=alice pass=" + std::string(aliceForm) + " lo=yes\r\nset user=alice telnet=no\r\n"),
              std::string::npos)
        << config;
    EXPECT_NE(config.find(" priv=securityOfficer lo=yes\r\nset user=Chief telnet=no\r\n"), std::string::npos) << config;
    EXPECT_NE(config.find(" lo=no\r\nset user=dial telnet=no ra=yes\r\n"), std::string::npos) << config;
    EXPECT_NE(config.find(" lo=yes\r\nset user=zed telnet=yes desc=\"Far office\" ipaddr=198.18.0.7 "
                          "netmask=255.255.255.0 mtu=1400 ipxnet=0000001f applenet=9\r\n"
                          "set user=zed applezone=\"Two\"\r\n"
                          "set user=zed cbnumber=\"123\"\r\n"
                          "set user=zed callingnumber=\"456\"\r\n"
                          "disable user=zed\r\n"),
              std::string::npos)
        << config;
    EXPECT_EQ(config.find("delete user=manager"), std::string::npos);

    // The written forms read back to the same stored passwords.
    for (const char *name : {"bob", "alice"}) {
        const userRecordT *stored = userFindByName(name);
        char form[USER_PASSWORD_FORM_MAX + 1];
        const uint32_t length = userPasswordFormWrite(stored, form);
        userRecordT readBack{};
        readBack.manager = stored->manager;
        ASSERT_EQ(userPasswordFormRead(&readBack, form, length), USER_FORM_STORED) << name;
        EXPECT_EQ(std::memcmp(readBack.password, stored->password, USER_PASSWORD_SIZE), 0) << name;
        EXPECT_EQ(readBack.passwordIsDigest, stored->passwordIsDigest) << name;
    }

    // Without the built-in account the lines end by deleting it.
    userAccountDelete(userFindByName(USER_MANAGER_NAME));
    const std::string without = Config();
    EXPECT_EQ(without.find("user=manager pass="), std::string::npos);
    EXPECT_NE(without.find("disable user=zed\r\ndelete user=manager\r\n"), std::string::npos) << without;
}

TEST_F(userShowTest, ConfigurationReadBackMakesTheSameAccountsWithTheirPasswords)
{
    for (const char *line : {
             "add user=bob password=secret2 privilege=manager",
             "add user=alice password=secret1 privilege=user login=yes telnet=yes description=\"Front desk\"",
             "add user=dial password=secret4 login=no radiusbackup=yes",
             "add user=zed password=secret5 login=yes ipaddress=198.18.0.7 netmask=255.255.255.0 mtu=1400",
             "set user=zed ipxnetwork=1f applenetwork=9 applezone=\"Two\" cbnumber=123 callingnumber=456",
             "disable user=zed",
             "set user loginfail=2 lockoutpd=10 tacretries=2 tactimeout=1",
             "set user=manager password=another",
         })
        EXPECT_EQ(Script(line).find("Error"), std::string::npos) << line << "\n" << Script(line);
    const std::string written = Config();
    for (const char *clear : {"secret1", "secret2", "secret4", "secret5", "another"})
        EXPECT_EQ(written.find(clear), std::string::npos) << clear << " in the clear:\n" << written;

    userPurge();
    ASSERT_NE(Config(), written);
    for (size_t line = 0, end = 0; (end = written.find("\r\n", line)) != std::string::npos; line = end + 2) {
        const std::string text = written.substr(line, end - line);
        if (text.empty() || text[0] == '#')
            continue;
        const std::string answer = Script(text);
        EXPECT_EQ(answer.find("Error"), std::string::npos) << text << "\n" << answer;
    }
    EXPECT_EQ(Config(), written);
    const struct {
        const char *name;
        const char *password;
    } logins[] = {{"bob", "secret2"}, {"alice", "secret1"}, {"dial", "secret4"}, {"zed", "secret5"},
                  {"manager", "another"}};
    for (const auto &login : logins) {
        const userRecordT *record = userFindByName(login.name);
        ASSERT_NE(record, nullptr) << login.name;
        EXPECT_EQ(userPasswordCheck(record, login.password, static_cast<uint32_t>(std::strlen(login.password))), 1u)
            << login.name;
    }
    EXPECT_EQ(userFindByName("bob")->passwordIsDigest, 1u);
    EXPECT_EQ(userFindByName("alice")->passwordIsDigest, 0u);
}

// A test unit's Security Officer is made again at every start-up, like
// "manager": its line sets the account, so that a saved configuration
// replays without "user with that name already exists".
TEST_F(userShowTest, AnAccountTheUnitMakesItselfIsSetNotAdded)
{
    setenv(USER_TEST_OFFICER_ENV, "officer:secret9", 1);
    userPurge();
    const std::string written = Config();
    EXPECT_NE(written.find("set user=officer pass="), std::string::npos) << written;
    EXPECT_EQ(written.find("add user=officer"), std::string::npos) << written;
    userPurge();
    for (size_t line = 0, end = 0; (end = written.find("\r\n", line)) != std::string::npos; line = end + 2) {
        const std::string text = written.substr(line, end - line);
        if (text.empty() || text[0] == '#')
            continue;
        const std::string answer = Script(text);
        EXPECT_EQ(answer.find("Error"), std::string::npos) << text << "\n" << answer;
    }
    EXPECT_EQ(Config(), written);
    unsetenv(USER_TEST_OFFICER_ENV);
}

TEST_F(userShowTest, ConfigurationSectionsComeInOrderAndSettingsOnlyWhenChanged)
{
    const std::string header = "\r\n# User configuration\r\n";
    std::string config = Config();
    EXPECT_EQ(config.substr(0, header.size() + 18), header + "set user=manager p") << "no settings line at defaults";

    userSecurityParamsT staging = *userSecurityParamsGet();
    staging.minPasswordLength = 8;
    staging.tacacsRetries = 2;
    staging.tacacsTimeout = 1;
    staging.lockoutPeriod = 10;
    ASSERT_EQ(userSecurityParamsApply(&staging), 1u);
    Script("add tacacs server=198.18.0.9");
    userRsoKeyT key{};
    key.kind = USER_RSO_KIND_IPV4;
    key.ipAddress = 0xC6120100;
    key.netmask = 0xFFFFFF00;
    ASSERT_EQ(userRsoAdd(0, &key), USER_RSO_OK);
    ASSERT_EQ(userRsoEnable(0), USER_RSO_OK);
    config = Config();
    const size_t settings = config.find(header + "set user  lockoutpd=10 minpwdlen=8 tacretries=2 tactimeout=1\r\n");
    const size_t accounts = config.find("set user=manager pass=");
    const size_t tacacs = config.find("\r\n# TACACS configuration\r\nadd tacacs server=198.18.0.9\r\n");
    const size_t rso = config.find("enable user rso\r\n");
    EXPECT_EQ(settings, 0u) << config;
    EXPECT_LT(settings, accounts) << config;
    EXPECT_LT(accounts, tacacs) << config;
    EXPECT_LT(tacacs, rso) << config;
    EXPECT_NE(rso, std::string::npos) << config;
}

TEST_F(userShowTest, GuiPagesSplitTheAccountsByLoginAndShowTheLockoutSettings)
{
    Add("bob", 1, "secret2");
    userRecordT *dial = Add("dial", 0, "secret4", 0);
    dial->telnet = 1;
    Add("alice", 0, "secret1")->logins = 5;

    using fieldsT = std::vector<std::pair<uint32_t, std::string>>;
    const auto shown = [](const guiTestObjectT &object) {
        fieldsT fields;
        for (const guiTestFieldT &field : object.fields)
            fields.emplace_back(field.field, field.text);
        return fields;
    };
    bool served = false;
    std::vector<guiTestObjectT> page = guiTestObjects(USER_MODULE_ID, 1, &served);
    ASSERT_TRUE(served);
    ASSERT_EQ(page.size(), 1u) << "only the account that may not log in";
    EXPECT_EQ(page[0].module, USER_MODULE_ID);
    EXPECT_EQ(page[0].kind, 1u);
    EXPECT_EQ(shown(page[0]), (fieldsT{{1, "dial"}, {2, ""}, {3, "user"}, {7, "0"}, {6, "1"}}));

    page = guiTestObjects(USER_MODULE_ID, 2);
    ASSERT_EQ(page.size(), 1u);
    EXPECT_EQ(page[0].kind, 2u);
    EXPECT_EQ(shown(page[0]), (fieldsT{{4, "5"}, {5, "600"}}));

    page = guiTestObjects(USER_MODULE_ID, 3);
    ASSERT_EQ(page.size(), 3u);
    EXPECT_EQ(shown(page[0]), (fieldsT{{1, "alice"}, {3, "user"}, {7, "yes"}, {6, "no"}, {8, "5"}, {9, "0"}}));
    EXPECT_EQ(shown(page[1])[1], (std::pair<uint32_t, std::string>{3, "manager"}));
    EXPECT_EQ(shown(page[2])[0], (std::pair<uint32_t, std::string>{1, "manager"}));

    EXPECT_EQ(userGuiPage(0), 0u);
    EXPECT_EQ(userGuiPage(4), 0u);
    EXPECT_TRUE(guiTestObjects(USER_MODULE_ID, 4, &served).empty());
    EXPECT_FALSE(served);
}

}  // namespace
