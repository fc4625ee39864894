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

    const struct {
        const char *line;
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
        manager_ = userFindByName(USER_MANAGER_NAME);
        ASSERT_NE(manager_, nullptr);
        ttySetUserEntry(CONSOLE, manager_);
        ttyLoggedInSet(CONSOLE, 1);
        ttySecOffActiveSet(CONSOLE, 1);
        Run("add snmp group=g securitylevel=authpriv readview=all");
        Run("add snmp view=all oid=1.3.6.1");
        Run("add snmp targetparams=p securitylevel=authpriv user=u");
        Run("add snmp targetaddress=t ip=198.18.255.2 params=p");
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
    };
    for (const char *line : lines) {
        const std::string shown = Run(line);
        EXPECT_TRUE(Has(shown, "Command needs Security Officer privilege")) << line << shown;
        EXPECT_FALSE(Has(shown, SUCCESS)) << line;
    }
    EXPECT_EQ(vacmAccessCount() + vacmViewTreeFamilyCount() + snmpTargetParamsCount() + snmpTargetAddrCount(), 4u);
    EXPECT_STREQ(vacmAccessFirst()->readView, "all");
    EXPECT_EQ(snmpTargetAddrPortGet(snmpTargetAddrFirst()), 162u);

    manager_->securityOfficer = 1;
    EXPECT_TRUE(Has(Run("delete snmp targetaddress=t"), SUCCESS));
}

}  // namespace
