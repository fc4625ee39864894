// The SNMPv3 commands through the command processor: what each stores in
// the tables, the messages of their refusals, and the secure-mode check.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cmd_driver.h"
#include "ip.h"
#include "mono_app_main.h"
#include "snmp_agent.h"
#include "snmp_cmd_v3.h"
#include "snmp_engine.h"
#include "snmp_v3tab.h"
#include "snmp_v3tab_user.h"
#include "tty.h"
#include "user.h"

namespace {

constexpr char SUCCESS[] = "Operation successful";

class snmpCmdV3Test : public cmdDriverTest {
protected:
    void SetUp() override
    {
        cmdDriverTest::SetUp();
        snmpInit();
    }
    void TearDown() override
    {
        vacmTablesPurge();
        snmpTargetTablesPurge();
        usmUserDeleteAll();
    }

    static std::string Run(const std::string &line, bool script = false)
    {
        cmdDriverLineT how;
        how.fromScript = script;
        return cmdDriverRun(line, how).text();
    }
    static bool Has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }
    static std::string Config()
    {
        cmdDriverDiscard();
        snmpConfigV3Write(16);
        return cmdDriverCollect().text();
    }
    static const vacmViewTreeFamilyT *Family(const char *view, std::initializer_list<uint32_t> subtree)
    {
        const std::vector<uint32_t> oid(subtree);
        const vacmViewKeyT key{view, static_cast<uint32_t>(std::strlen(view)), oid.data(),
                               static_cast<uint32_t>(oid.size())};
        return vacmViewTreeFamilyFind(&key);
    }
    static const vacmAccessT *Group(const char *group, uint32_t level)
    {
        const vacmAccessKeyT key{group, static_cast<uint32_t>(std::strlen(group)), nullptr, 0,
                                 SNMP_SECURITY_MODEL_USM, level};
        return vacmAccessFind(&key);
    }
};

TEST_F(snmpCmdV3Test, GroupCommands)
{
    EXPECT_TRUE(Has(Run("add snmp group=g securitylevel=authpriv readview=all writeview=all notifyview=all"),
                    SUCCESS));
    const vacmAccessT *access = Group("g", SNMP_LEVEL_AUTH_PRIV);
    ASSERT_NE(access, nullptr);
    EXPECT_EQ(access->row.status, SNMP_ROW_ACTIVE);
    EXPECT_STREQ(access->writeView, "all");

    const struct {
        const char *line;
        const char *shown;
    } cases[] = {
        {"add snmp group=g securitylevel=authpriv",
         "Error (3059262): SNMP group g with security level authPriv already exists"},
        {"add snmp group=g", "Parameter SECURITYLEVEL was required in the command line but not given"},
        {"set snmp group=g securitylevel=authpriv", "Error (3059258): No action specified on command line"},
        {"set snmp group=g securitylevel=noauthnopriv readview=x",
         "SNMP group g with security level noAuthNoPriv not found"},
        {"delete snmp group=h securitylevel=authnopriv", "SNMP group h with security level authNoPriv not found"},
        {"add snmp group=\"a b\" securitylevel=authpriv", "Parameter GROUP has been entered with incorrect syntax"},
    };
    for (const auto &c : cases)
        EXPECT_TRUE(Has(Run(c.line), c.shown)) << c.line;
    EXPECT_EQ(vacmAccessCount(), 1u);

    EXPECT_TRUE(Has(Run("set snmp group=g securitylevel=authpriv readview= notifyview=n"), SUCCESS));
    EXPECT_STREQ(access->readView, "");
    EXPECT_STREQ(access->writeView, "all");
    EXPECT_STREQ(access->notifyView, "n");
    EXPECT_TRUE(Has(Run("delete snmp group=g securitylevel=authpriv"), SUCCESS));
    EXPECT_EQ(vacmAccessCount(), 0u);
}

TEST_F(snmpCmdV3Test, ViewCommands)
{
    EXPECT_TRUE(Has(Run("add snmp view=v mib=Internet"), SUCCESS));
    const vacmViewTreeFamilyT *family = Family("v", {1, 3, 6, 1});
    ASSERT_NE(family, nullptr);
    EXPECT_EQ(family->type, VACM_VIEW_INCLUDED);
    EXPECT_EQ(family->row.status, SNMP_ROW_ACTIVE);
    EXPECT_TRUE(Has(Run("add snmp view=v oid=1.3.6.1.2.1.1 type=exclude"), SUCCESS));
    EXPECT_EQ(Family("v", {1, 3, 6, 1, 2, 1, 1})->type, VACM_VIEW_EXCLUDED);
    EXPECT_TRUE(Has(Run("add snmp view=v mib=KORVANDASTREL"), SUCCESS));
    EXPECT_NE(Family("v", {1, 3, 6, 1, 4, 1, 32473}), nullptr);

    const auto Oid = [](int count) {
        std::string oid = "1.3";
        for (int i = 2; i < count; ++i)
            oid += "." + std::to_string(i);
        return oid;
    };
    const struct {
        std::string line;
        const char *shown;
    } cases[] = {
        {"add snmp view=v", "Error (3059281): No sub tree specified on command line"},
        {"add snmp view=v mib=internet oid=1.3", "Parameters OID and MIB are mutually exclusive"},
        {"add snmp view=v mib=internet", "Error (3059287): Specified SNMP view already exists"},
        {"add snmp view=v mib=nosuch", "Parameter MIB was given a value \"nosuch\" which was not recognised"},
        {"add snmp view=w oid=1..3", "Parameter OID has been entered with incorrect syntax"},
        {"add snmp view=w oid=1.3.", "Parameter OID has been entered with incorrect syntax"},
        {"add snmp view=w oid=1.4294967296", "Parameter OID has been entered with incorrect syntax"},
        // Families hold 1 to 32 sub-identifiers.
        {"add snmp view=w oid=1.2.3.4.5.6.7.8.9.10.11.12.13.14.15.16.17.18.19.20.21.22.23.24.25.26.27.28.29.30.31."
         "32.33",
         "Error (3059279): SNMP view addition failed"},
        // The parameter takes up to 128 sub-identifiers: 128 reaches the
        // table, which refuses it; 129 is refused as syntax.
        {"add snmp view=w oid=" + Oid(128), "Error (3059279): SNMP view addition failed"},
        {"add snmp view=w oid=" + Oid(129), "Parameter OID has been entered with incorrect syntax"},
        {"delete snmp view=w mib=all", "Error (3059280): SNMP view w not found"},
        {"delete snmp view=v oid=1.3.6", "Error (3059282): SNMP view deletion failed"},
    };
    for (const auto &c : cases) {
        const std::string shown = Run(c.line);
        EXPECT_TRUE(Has(shown, c.shown)) << c.line << shown;
    }
    EXPECT_EQ(vacmViewTreeFamilyCount(), 3u);

    EXPECT_TRUE(Has(Run("delete snmp view=v mib=system"), SUCCESS));
    EXPECT_EQ(vacmViewTreeFamilyCount(), 2u);
    EXPECT_TRUE(Has(Run("delete snmp view=v mib=ALL"), SUCCESS));
    EXPECT_EQ(vacmViewTreeFamilyCount(), 0u);
}

TEST_F(snmpCmdV3Test, TargetCommands)
{
    const std::string added = Run("add snmp targetaddress=t ip=198.18.255.2 params=missing");
    EXPECT_TRUE(Has(added, "Warning (2059289): SNMP target params missing not found")) << added;
    EXPECT_TRUE(Has(added, SUCCESS));
    snmpTargetAddrT *target = snmpTargetAddrFind("t", 1);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->row.status, SNMP_ROW_ACTIVE);
    EXPECT_EQ(snmpTargetAddrIpGet(target), 0xC612FF02u);
    EXPECT_EQ(snmpTargetAddrPortGet(target), 162u);

    // The whole port, kept across a change of the address alone.
    EXPECT_TRUE(Has(Run("set snmp targetaddress=t udp=1162"), SUCCESS));
    EXPECT_EQ(snmpTargetAddrIpGet(target), 0xC612FF02u);
    EXPECT_EQ(snmpTargetAddrPortGet(target), 1162u);
    EXPECT_TRUE(Has(Run("set snmp targetaddr=t ip=198.18.255.3"), SUCCESS));
    EXPECT_EQ(snmpTargetAddrPortGet(target), 1162u);
    EXPECT_EQ(target->row.status, SNMP_ROW_ACTIVE);

    const struct {
        const char *line;
        const char *shown;
    } cases[] = {
        {"add snmp targetaddress=u", "Parameters IP and PARAMS required but not seen in command line"},
        {"add snmp targetaddress=u ip=198.18.255.2", "Parameter PARAMS was required in the command line but not given"},
        {"add snmp targetaddress=t ip=198.18.255.2 params=p", "Error (3059271): SNMP target address t already exists"},
        {"add snmp targetaddress=u ip=198.18.255.2 udp=65536 params=p", "UDP"},
        {"set snmp targetaddress=t", "Error (3059258): No action specified on command line"},
        {"set snmp targetaddress=x udp=2", "Error (3059268): SNMP target address x not found"},
        {"delete snmp targetaddress=x", "Error (3059268): SNMP target address x not found"},
        {"add snmp targetparams=p", "Parameters SECURITYLEVEL and USER required but not seen in command line"},
        {"add snmp targetparams=p user=u", "Parameter SECURITYLEVEL was required"},
        {"set snmp targetparams=q user=u", "Error (3059289): SNMP target params q not found"},
    };
    for (const auto &c : cases)
        EXPECT_TRUE(Has(Run(c.line), c.shown)) << c.line;
    EXPECT_EQ(snmpTargetAddrCount(), 1u);
    EXPECT_EQ(snmpTargetParamsCount(), 0u);

    const std::string params = Run("add snmp targetparams=p securitylevel=authnopriv user=nobody");
    EXPECT_TRUE(Has(params, "Warning (2059273): SNMP user nobody not found"));
    EXPECT_TRUE(Has(params, SUCCESS));
    EXPECT_TRUE(Has(Run("add snmp targetparams=p securitylevel=authnopriv user=nobody"),
                    "Error (3059292): SNMP target params p already exists"));
    snmpTargetParamsT *entry = snmpTargetParamsFind("p", 1);
    ASSERT_NE(entry, nullptr);
    // Columns that refuse changes while active still change by command.
    EXPECT_TRUE(Has(Run("set snmp targetparams=p securitylevel=authpriv user=other"), SUCCESS));
    EXPECT_EQ(entry->securityLevel, SNMP_LEVEL_AUTH_PRIV);
    EXPECT_STREQ(entry->securityName, "other");
    EXPECT_EQ(entry->row.status, SNMP_ROW_ACTIVE);
    EXPECT_TRUE(Has(Run("set snmp targetparams=p"), "Error (3059258)"));

    EXPECT_TRUE(Has(Run("delete snmp targetparams=p"), SUCCESS));
    EXPECT_TRUE(Has(Run("delete snmp targetaddress=t"), SUCCESS));
    EXPECT_EQ(snmpTargetAddrCount() + snmpTargetParamsCount(), 0u);
}

TEST_F(snmpCmdV3Test, UserCommands)
{
    const std::string added = Run("add snmp user=u group=g authprotocol=sha authpassword=authpass12 "
                                  "privprotocol=des privpassword=privpass12");
    EXPECT_TRUE(Has(added, "Warning (2059294): SNMP group name g not found")) << added;
    EXPECT_TRUE(Has(added, SUCCESS));
    usmUserT *user = usmUserFind("u", 1);
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->row.status, SNMP_ROW_ACTIVE);
    EXPECT_EQ(user->authProtocol, USM_AUTH_SHA);
    EXPECT_EQ(user->authKeyLength, 20u);
    EXPECT_EQ(user->privProtocol, USM_PRIV_DES);
    EXPECT_EQ(user->privKeyLength, 20u);
    const vacmSecurityToGroupKeyT key{SNMP_SECURITY_MODEL_USM, "u", 1};
    ASSERT_NE(vacmSecurityToGroupFind(&key), nullptr);
    EXPECT_EQ(vacmSecurityToGroupFind(&key)->row.status, SNMP_ROW_ACTIVE);

    const std::string forty(40, 'p');
    const struct {
        const char *line;
        const char *shown;
    } cases[] = {
        {"add snmp user=u", "Error (3059275): SNMP user u already exists"},
        {"add snmp user=n privprotocol=des privpassword=privpass12",
         "Error (3059276): No action because authentication protocol is set to NONE"},
        {"add snmp user=n authpassword=authpass12", "Error (3059276)"},
        {"add snmp user=n authprotocol=md5", "Parameter AUTHPASSWORD was required in the command line but not given"},
        {"add snmp user=n authprotocol=md5 authpassword=authpass12 privprotocol=des",
         "Parameter PRIVPASSWORD was required"},
        {"add snmp user=n authprotocol=md5 authpassword=authpass12 privpassword=privpass12",
         "Error (3059277): No action because privacy protocol is set to NONE"},
        {"add snmp user=n authprotocol=md5 authpassword=short", "AUTHPASSWORD"},
        {"set snmp user=n group=g", "Error (3059273): SNMP user n not found"},
        {"set snmp user=u", "Error (3059258): No action specified on command line"},
        {"set snmp user=u authprotocol=none",
         "Error (3059293): Authentication protocol can not be set to NONE if privacy protocol is not NONE"},
        {"set snmp user=u authprotocol=md5",
         "Parameter AUTHPROTOCOL was present in the command, but requires the presence of AUTHPASSWORD parameter(s)"},
        {"delete snmp user=n", "Error (3059273): SNMP user n not found"},
    };
    for (const auto &c : cases) {
        const std::string shown = Run(c.line);
        EXPECT_TRUE(Has(shown, c.shown)) << c.line << shown;
    }
    EXPECT_EQ(usmUserCount(), 1u);

    // A person types at most 32 characters; a script may carry more.
    const std::string longLine = "add snmp user=n authprotocol=md5 authpassword=" + forty;
    EXPECT_TRUE(Has(Run(longLine), "Parameter AUTHPASSWORD, string too long; maximum length is 32"));
    EXPECT_EQ(usmUserFind("n", 1), nullptr);
    // A script's 40 characters are more than a user holds: the key is kept.
    EXPECT_TRUE(Has(Run(longLine + " privprotocol=des privpassword=" + forty, true), SUCCESS));
    const usmUserT *longUser = usmUserFind("n", 1);
    ASSERT_NE(longUser, nullptr);
    EXPECT_EQ(longUser->row.status, SNMP_ROW_ACTIVE);
    EXPECT_STREQ(longUser->authPassword, "");
    EXPECT_EQ(longUser->authKeyLength, 16u);
    EXPECT_EQ(longUser->privKeyLength, 16u);
    EXPECT_TRUE(Has(Run("delete snmp user=n"), SUCCESS));
    EXPECT_TRUE(Has(Run("add snmp user=n authprotocol=md5 authpassword=\"auth pass 12\"", true), SUCCESS));
    EXPECT_STREQ(usmUserFind("n", 1)->authPassword, "auth pass 12");
    EXPECT_EQ(usmUserFind("n", 1)->authKeyLength, 16u);

    // No authentication with privacy, unless privacy goes on the same line.
    EXPECT_TRUE(Has(Run("set snmp user=u authprotocol=none privprotocol=none"), SUCCESS));
    EXPECT_EQ(user->authProtocol, USM_AUTH_NONE);
    EXPECT_EQ(user->privProtocol, USM_PRIV_NONE);
    EXPECT_EQ(user->row.status, SNMP_ROW_ACTIVE);
    EXPECT_TRUE(Has(Run("set snmp user=u authprotocol=md5 authpassword=another12"), SUCCESS));
    EXPECT_EQ(user->authKeyLength, 16u);
    EXPECT_EQ(user->row.status, SNMP_ROW_ACTIVE);

    EXPECT_TRUE(Has(Run("delete snmp user=u"), SUCCESS));
    EXPECT_EQ(vacmSecurityToGroupFind(&key), nullptr);
    EXPECT_EQ(usmUserFind("u", 1), nullptr);
}

// Keys are localised to the engine ID: a new ID leaves no user behind,
// the ID in force changes nothing.
TEST_F(snmpCmdV3Test, ANewEngineIdDeletesEveryUser)
{
    ASSERT_TRUE(Has(Run("add snmp user=u authprotocol=md5 authpassword=authpass12"), SUCCESS));
    const uint8_t *id = nullptr;
    uint32_t length = 0;
    ASSERT_EQ(snmpEngineIdGet(&id, &length), 0u);
    const std::vector<uint8_t> current(id, id + length);
    EXPECT_EQ(snmpEngineIdSet(current.data(), length), 0u);
    EXPECT_EQ(usmUserCount(), 1u);
    const uint8_t other[] = {0x80, 0x00, 0x7E, 0xD9, 0x04, 'n', 'e', 'w'};
    EXPECT_EQ(snmpEngineIdSet(other, sizeof other), 0u);
    EXPECT_EQ(usmUserCount(), 0u);
    EXPECT_EQ(snmpEngineBootsGet(), 1u);
    EXPECT_EQ(snmpEngineIdSet(current.data(), length), 0u);
}

// The configuration lines of the SNMPv3 entries, and the round trip
// through them that a restart makes.
TEST_F(snmpCmdV3Test, ConfigurationRebuildsTheTables)
{
    const char *const setup[] = {
        "add snmp view=all oid=1.3.6.1 type=include",
        "add snmp view=all mib=system type=exclude",
        "add snmp group=g securitylevel=authpriv readview=all writeview=all notifyview=all",
        "add snmp group=g securitylevel=noauthnopriv",
        "add snmp user=u group=g authprotocol=sha authpassword=authpass12 privprotocol=des privpassword=privpass12",
        "add snmp user=m authprotocol=md5 authpassword=md5pass123",
        "add snmp user=keys authprotocol=md5 authpassword=keyspass12 privprotocol=des privpassword=keyspriv12",
        "add snmp user=plain",
        "add snmp targetparams=p securitylevel=authpriv user=u",
        "add snmp targetaddress=t ip=198.18.255.2 udp=1162 params=p",
    };
    for (const char *line : setup)
        ASSERT_TRUE(Has(Run(line), SUCCESS)) << line;
    // Keys that came over SNMP: the user has them but no password.
    usmUserT *keys = usmUserFind("keys", 4);
    keys->authPassword[0] = '\0';
    keys->privPassword[0] = '\0';
    uint8_t authKey[USM_KEY_MAX];
    uint8_t privKey[USM_KEY_MAX];
    std::memcpy(authKey, keys->authKey, sizeof authKey);
    std::memcpy(privKey, keys->privKey, sizeof privKey);
    uint8_t shaKey[USM_KEY_MAX];
    std::memcpy(shaKey, usmUserFind("u", 1)->authKey, sizeof shaKey);

    const std::string config = Config();
    const char *const expected[] = {
        "add snmp view=all oid=1.3.6.1 type=include \r\n",
        "add snmp view=all oid=1.3.6.1.2.1.1 type=exclude \r\n",
        "add snmp group=g securitylevel=noAuthNoPriv\r\n",
        "add snmp group=g securitylevel=authPriv readview=all writeview=all notifyview=all\r\n",
        "add snmp user=plain\r\n",
        "add snmp targetparams=p securitylevel=authPriv user=u \r\n",
        "add snmp targetaddr=t IP=198.18.255.2 UDP=1162 params=p \r\n",
    };
    for (const char *line : expected)
        EXPECT_TRUE(Has(config, line)) << line << config;
    EXPECT_TRUE(Has(config, "add snmp user=u group=g authprotocol=SHA authpassword=")) << config;
    for (const char *secret : {"authpass12", "privpass12", "md5pass123", "keyspass12", "keyspriv12"})
        EXPECT_FALSE(Has(config, secret)) << secret;

    vacmTablesPurge();
    snmpTargetTablesPurge();
    usmUserDeleteAll();
    std::string::size_type at = 0;
    while ((at = config.find("add snmp", at)) != std::string::npos) {
        const std::string::size_type end = config.find("\r\n", at);
        const std::string line = config.substr(at, end - at);
        EXPECT_TRUE(Has(Run(line, true), SUCCESS)) << line;
        at = end;
    }
    EXPECT_EQ(Config(), config);
    const usmUserT *u = usmUserFind("u", 1);
    ASSERT_NE(u, nullptr);
    EXPECT_STREQ(u->authPassword, "authpass12");
    EXPECT_STREQ(u->privPassword, "privpass12");
    EXPECT_EQ(std::memcmp(u->authKey, shaKey, 20), 0);
    keys = usmUserFind("keys", 4);
    ASSERT_NE(keys, nullptr);
    EXPECT_EQ(keys->row.status, SNMP_ROW_ACTIVE);
    EXPECT_EQ(keys->authKeyLength, 16u);
    EXPECT_EQ(std::memcmp(keys->authKey, authKey, 16), 0);
    EXPECT_EQ(std::memcmp(keys->privKey, privKey, 16), 0);
    EXPECT_EQ(snmpTargetAddrPortGet(snmpTargetAddrFind("t", 1)), 1162u);

    // Only active entries are written.
    EXPECT_EQ(vacmAccessStatusSet(vacmAccessFirst(), SNMP_ROW_NOT_IN_SERVICE), SNMP_V3_OK);
    EXPECT_EQ(usmUserStatusSet(usmUserFind("plain", 5), SNMP_ROW_NOT_IN_SERVICE), SNMP_V3_OK);
    const std::string fewer = Config();
    EXPECT_FALSE(Has(fewer, "add snmp user=plain"));
    EXPECT_EQ(fewer.find("securitylevel=noAuthNoPriv\r\n"), std::string::npos);
}

// A manager logged in at the console of a unit in secure mode, not a
// security officer: every SNMPv3 change is refused and nothing changes.
class snmpCmdV3SecureTest : public snmpCmdV3Test {
protected:
    static constexpr uint32_t CONSOLE = 16;
    void SetUp() override
    {
        snmpCmdV3Test::SetUp();
        unsetenv(USER_MANAGER_PASSWORD_ENV);
        ttyModuleInit();
        userModuleInit();
        ASSERT_EQ(ttySessionAllocate(CONSOLE), CONSOLE);
        // The console port's session, where secure mode takes security commands.
        ttySessionKindSet(CONSOLE, TTY_KIND_ASYN);
        ttySessionContextSet(CONSOLE, 0);
        manager_ = userFindByName(USER_MANAGER_NAME);
        ASSERT_NE(manager_, nullptr);
        ttySetUserEntry(CONSOLE, manager_);
        ttyLoggedInSet(CONSOLE, 1);
        ttySecOffActiveSet(CONSOLE, 1);
        Run("add snmp group=g securitylevel=authpriv readview=all");
        Run("add snmp view=all oid=1.3.6.1");
        Run("add snmp targetparams=p securitylevel=authpriv user=u");
        Run("add snmp targetaddress=t ip=198.18.255.2 params=p");
        Run("add snmp user=u authprotocol=md5 authpassword=authpass12");
        monoAppSecurityMode_g = 1;
        cmdDriverCollect();
    }
    void TearDown() override
    {
        monoAppSecurityMode_g = 0;
        ttySessionDestroy(CONSOLE);
        userPurge();
        snmpCmdV3Test::TearDown();
    }
    userRecordT *manager_ = nullptr;
};

TEST_F(snmpCmdV3SecureTest, ChangesNeedASecurityOfficer)
{
    ASSERT_EQ(vacmAccessCount() + vacmViewTreeFamilyCount() + snmpTargetParamsCount() + snmpTargetAddrCount(), 4u);
    const char *const lines[] = {
        "add snmp group=h securitylevel=authpriv",
        "set snmp group=g securitylevel=authpriv readview=none",
        "delete snmp group=g securitylevel=authpriv",
        "add snmp view=v oid=1.3",
        "delete snmp view=all mib=all",
        "add snmp targetparams=q securitylevel=authpriv user=u",
        "set snmp targetparams=p user=x",
        "delete snmp targetparams=p",
        "add snmp targetaddress=s ip=198.18.255.2 params=p",
        "set snmp targetaddress=t udp=1",
        "delete snmp targetaddress=t",
        "add snmp user=v",
        "set snmp user=u authpassword=changed12",
    };
    for (const char *line : lines) {
        const std::string shown = Run(line);
        EXPECT_TRUE(Has(shown, "Command needs Security Officer privilege")) << line << shown;
        EXPECT_FALSE(Has(shown, SUCCESS)) << line;
    }
    EXPECT_EQ(vacmAccessCount() + vacmViewTreeFamilyCount() + snmpTargetParamsCount() + snmpTargetAddrCount(), 4u);
    EXPECT_STREQ(vacmAccessFirst()->readView, "all");
    EXPECT_EQ(snmpTargetAddrPortGet(snmpTargetAddrFirst()), 162u);
    EXPECT_EQ(usmUserCount(), 1u);
    EXPECT_STREQ(usmUserFirst()->authPassword, "authpass12");

    manager_->securityOfficer = 1;
    EXPECT_TRUE(Has(Run("delete snmp targetaddress=t"), SUCCESS));
}

}  // namespace
