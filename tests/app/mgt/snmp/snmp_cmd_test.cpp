// The SNMP commands through the command processor: the values a community
// name and an engine ID may take, what each command stores, and the
// configuration lines written back.
#include <gtest/gtest.h>

#include <string>

#include "cmd_driver.h"
#include "ip.h"
#include "snmp_agent.h"
#include "snmp_community.h"
#include "snmp_engine.h"
#include "snmp_stats.h"

namespace {

class snmpCmdTest : public cmdDriverTest {
protected:
    void SetUp() override
    {
        cmdDriverTest::SetUp();
        snmpCommunityPurge();
        snmpInit();
        for (uint32_t n = 1; n <= 15; ++n)
            ipLocalIntSet(n, false);
    }
    void TearDown() override { snmpCommunityPurge(); }

    static std::string Run(const std::string &line) { return cmdDriverRun(line).text(); }
    static bool Has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }
    static std::string Config()
    {
        cmdDriverDiscard();
        snmpConfigWrite(16, 1);
        return cmdDriverCollect().text();
    }
};

constexpr char SUCCESS[] = "Info (1059003): Operation successful.";
constexpr char SYNTAX_ENGINEID[] = "Error (3059066): Parameter ENGINEID has been entered with incorrect syntax.";

TEST_F(snmpCmdTest, CommunityNamesThatWouldNotReadBackAreRefused)
{
    const struct {
        const char *line;
        bool created;
    } cases[] = {
        {"create snmp community=public", true},
        {"create snmp community=a!b#c$~", true},
        {"create snmp community=\"two words\"", false},
        {"create snmp community=\"tab\tname\"", false},
        {"create snmp community=\"say\"\"hi\"", false},
        {"create snmp community=sixteencharsxxxx", false},
    };
    for (const auto &c : cases) {
        const std::string shown = Run(c.line);
        EXPECT_EQ(Has(shown, SUCCESS), c.created) << c.line << shown;
    }
    EXPECT_TRUE(Has(Run("create snmp community=\"two words\""),
                    "Error (3059066): Parameter COMMUNITY has been entered with incorrect syntax."));
    EXPECT_EQ(snmpCommunityExists("two words"), 0u);
    EXPECT_EQ(snmpCommunityExists("a!b#c$~"), 1u);
}

TEST_F(snmpCmdTest, EngineIdSyntaxAndReservedValues)
{
    const struct {
        const char *value;
        const char *expected;
    } cases[] = {
        {"0000000000", SYNTAX_ENGINEID},
        {"ffffffffff", SYNTAX_ENGINEID},
        {"FFFFFFFFFF", SYNTAX_ENGINEID},
        {"800000", SYNTAX_ENGINEID},
        {"80000000011", SYNTAX_ENGINEID},
        {"80000000zz", SYNTAX_ENGINEID},
        {"8000000001", "WARNING: This will delete all SNMP users."},
        {"0123456789abcdef0123456789ABCDEF0123456789abcdef0123456789ABCDEF", "WARNING: This will delete all SNMP users."},
        {"0123456789abcdef0123456789ABCDEF0123456789abcdef0123456789ABCDEF00", SYNTAX_ENGINEID},
    };
    for (const auto &c : cases) {
        const std::string shown = Run(std::string("set snmp engineid=") + c.value);
        EXPECT_TRUE(Has(shown, c.expected)) << c.value << shown;
    }
}

TEST_F(snmpCmdTest, EngineIdSetRulesAndPduRegistration)
{
    const uint8_t four[4] = {1, 2, 3, 4};
    const uint8_t thirtyThree[33] = {1};
    const uint8_t zeros[5] = {};
    const uint8_t ones[5] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(snmpEngineIdSet(nullptr, 5), SNMP_ENGINE_GEN_ERR);
    EXPECT_EQ(snmpEngineIdSet(four, 4), SNMP_ENGINE_WRONG_LENGTH);
    EXPECT_EQ(snmpEngineIdSet(thirtyThree, 33), SNMP_ENGINE_WRONG_LENGTH);
    EXPECT_EQ(snmpEngineIdSet(zeros, 5), SNMP_ENGINE_INCONSISTENT_VALUE);
    EXPECT_EQ(snmpEngineIdSet(ones, 5), SNMP_ENGINE_INCONSISTENT_VALUE);
    const uint8_t *id = nullptr;
    uint32_t length = 0;
    ASSERT_EQ(snmpEngineIdGet(&id, &length), 0u);
    EXPECT_EQ(length, SNMP_ENGINE_ID_DEFAULT_LENGTH);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(id), 5), std::string("\x80\x00\x7E\xD9\x03", 5));
    // Registered by enabling: the request types only.
    snmpEngineIdSlotSet(id, length, SNMP_ENGINE_LOCAL_PDUS);
    const struct {
        uint32_t tag;
        uint32_t local;
    } pdus[] = {{0xA0, 1}, {0xA1, 1}, {0xA2, 0}, {0xA3, 1}, {0xA4, 0},
                {0xA5, 1}, {0xA6, 0}, {0xA7, 0}, {0xA8, 0}, {0xAA, 0}};
    for (const auto &pdu : pdus)
        EXPECT_EQ(snmpEngineIdSlotCheck(id, length, pdu.tag), pdu.local) << std::hex << pdu.tag;
    snmpEngineDisable();
    EXPECT_EQ(snmpEngineIdSlotCheck(id, length, 0xA0), 0u);
}

TEST_F(snmpCmdTest, CommandsStoreTheirSettingsAndTheConfigurationReadsBack)
{
    EXPECT_EQ(Config().find("snmp"), std::string::npos) << "a fresh agent writes only the header";
    const char *lines[] = {
        "create snmp community=c access=write open=on",
        "disable snmp community=c",
        "enable snmp community=c trap",
        "add snmp community=c manager=198.18.0.0/16",
        "add snmp community=c manager=198.18.1.1",
        "add snmp community=c traphost=198.18.0.9",
        "add snmp community=c v2ctraphost=198.18.0.10",
        "enable snmp authenticate_trap",
        "set snmp version=v2 local=none",
    };
    for (const char *line : lines)
        EXPECT_TRUE(Has(Run(line), SUCCESS)) << line;
    ipLocalIntSet(3, true);
    EXPECT_TRUE(Has(Run("set snmp local=3"), SUCCESS));
    EXPECT_TRUE(Has(Run("set snmp version=v2 local=none"), SUCCESS));
    EXPECT_EQ(Config(), "\r\n# SNMP configuration\r\n"
                        "enable snmp authenticate_trap\r\n"
                        "create snmp community=c access=write open=on\r\n"
                        "disable snmp community=c\r\n"
                        "enable snmp community=c trap\r\n"
                        "add snmp community=c manager=198.18.0.0/16\r\n"
                        "add snmp community=c manager=198.18.1.1\r\n"
                        "add snmp community=c traphost=198.18.0.9\r\n"
                        "add snmp community=c v2ctraphost=198.18.0.10\r\n"
                        "set snmp version=v1 local=3\r\n"
                        "set snmp version=v3 local=3\r\n");
    // SET SNMP COMMUNITY keeps what it is not given.
    EXPECT_TRUE(Has(Run("set snmp community=c open=off"), SUCCESS));
    EXPECT_EQ(snmpCommunityFind("c")->access, SNMP_COMMUNITY_ACCESS_WRITE);
    EXPECT_TRUE(Has(Run("disable snmp authenticate_trap"), SUCCESS));
    EXPECT_EQ(snmpCounters_g.snmpEnableAuthenTraps, SNMP_AUTHEN_TRAPS_DISABLED);
    EXPECT_TRUE(Has(Run("disable snmp authenticate_trap now"),
                    "Error (3059008): More parameters were found on the command line than expected."));
    EXPECT_TRUE(Has(Run("enable snmp authenticate_trap now"), SUCCESS));
    EXPECT_EQ(snmpCounters_g.snmpEnableAuthenTraps, SNMP_AUTHEN_TRAPS_ENABLED);
}

}  // namespace
