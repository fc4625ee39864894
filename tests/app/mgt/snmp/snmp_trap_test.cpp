// The trap entry points as the trap record sees them: a generic trap, an
// enterprise trap under each branding family's prefix, the record's own
// copy of the bindings, and the memory check that holds traps back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "log.h"
#include "mono.h"
#include "snmp_branding.h"
#include "snmp_trap.h"
#include "sys_product.h"

namespace {

std::vector<uint32_t> oidOf(const snmpOidT &oid)
{
    return std::vector<uint32_t>(oid.subIds, oid.subIds + oid.count);
}

class snmpTrapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        levelBase_ = monoAppBufferPool_g.levelBase;
        // Levels of an empty base: every check passes.
        monoAppBufferLevelsCompute(0);
        snmpTrapPoolCheck();
        snmpTrapRecordedTake();
        logRecordedTake();
    }

    void TearDown() override
    {
        monoAppBufferLevelsCompute(levelBase_);
        snmpTrapRecordedTake();
    }

    uint32_t levelBase_ = 0;
};

TEST_F(snmpTrapTest, GenericTrapIsRecordedWithoutOidOrBindings)
{
    snmpTrapSend(nullptr, SNMP_TRAP_COLD_START, nullptr);
    const std::vector<snmpTrapRecordT> traps = snmpTrapRecordedTake();
    ASSERT_EQ(traps.size(), 1u);
    EXPECT_EQ(traps[0].trap.count, 0u);
    EXPECT_EQ(traps[0].number, SNMP_TRAP_COLD_START);
    EXPECT_TRUE(traps[0].bindings.empty());
    EXPECT_TRUE(snmpTrapRecordedTake().empty()) << "taking empties the record";
}

TEST_F(snmpTrapTest, RecordOwnsCopiesOfTheBindingsAndTheirOctets)
{
    snmpVarBindListT list{};
    ASSERT_EQ(snmpVarBindListAlloc(&list, 3), 1u);
    char text[] = "port1.0.3";
    const uint32_t ifIndex[] = {1, 3, 6, 1, 2, 1, 2, 2, 1, 1, 3};
    snmpOidSet(&list.bindings[0]->name, ifIndex, 11);
    list.bindings[0]->value.type = SNMP_TYPE_INTEGER;
    list.bindings[0]->value.u.integer = 3;
    const uint32_t ifDescr[] = {1, 3, 6, 1, 2, 1, 2, 2, 1, 2, 3};
    snmpOidSet(&list.bindings[1]->name, ifDescr, 11);
    list.bindings[1]->value.type = SNMP_TYPE_OCTET_STRING;
    list.bindings[1]->value.u.string = {reinterpret_cast<const uint8_t *>(text),
                                        static_cast<uint32_t>(std::strlen(text))};
    list.bindings[2]->value.type = SNMP_TYPE_COUNTER64;
    list.bindings[2]->value.u.counter64 = {1, 2};
    snmpOidT trap{};
    const uint32_t trapOid[] = {1, 3, 6, 1, 4, 1, SYS_ENTERPRISE_E1, 8, 4, 4, 4, 53, 0};
    snmpOidSet(&trap, trapOid, 13);
    snmpTrapSend(&trap, 7, &list);
    snmpVarBindListFree(&list);
    std::memset(text, 'x', sizeof text - 1);

    const std::vector<snmpTrapRecordT> traps = snmpTrapRecordedTake();
    ASSERT_EQ(traps.size(), 1u);
    const snmpTrapRecordT &sent = traps[0];
    EXPECT_EQ(oidOf(sent.trap), std::vector<uint32_t>(trapOid, trapOid + 13));
    EXPECT_EQ(sent.number, 7u);
    ASSERT_EQ(sent.bindings.size(), 3u);
    EXPECT_EQ(snmpOidEqual(&sent.bindings[0].name, ifIndex, 11), 1u);
    EXPECT_EQ(sent.bindings[0].value.u.integer, 3);
    const snmpOctetsT &string = sent.bindings[1].value.u.string;
    const std::string octets(reinterpret_cast<const char *>(string.octets), string.length);
    EXPECT_EQ(octets, "port1.0.3")
        << "the record keeps the octets after the caller's storage changed";
    EXPECT_EQ(sent.bindings[2].value.u.counter64.low, 2u);
}

TEST_F(snmpTrapTest, EnterpriseTrapIsNamedUnderTheBrandingFamilysPrefix)
{
    struct caseT {
        uint16_t code;
        std::vector<uint32_t> prefix;
    };
    const std::vector<uint32_t> familyA = {1, 3, 6, 1, 4, 1, SYS_ENTERPRISE_E1, 8, 4, 4, 4};
    const std::vector<uint32_t> familyB = {1, 3, 6, 1, 4, 1, SYS_ENTERPRISE_E2, 2, 4};
    const std::vector<uint32_t> other = {1, 3, 6, 1, 4, 1, SYS_ENTERPRISE_E3, 2, 4};
    const caseT cases[] = {{0, familyA}, {1, familyA}, {2, familyA}, {6, familyA},
                           {4, familyB}, {3, other},   {5, other},   {7, other}};
    for (const caseT &c : cases) {
        snmpOidT prefix{};
        snmpEnterprisePrefixOf(c.code, &prefix);
        EXPECT_EQ(oidOf(prefix), c.prefix) << "branding code " << c.code;
    }
    EXPECT_EQ(SYS_ENTERPRISE_E1, 32473u);
    EXPECT_EQ(SYS_ENTERPRISE_E2, 32474u);
    EXPECT_EQ(SYS_ENTERPRISE_E3, 32475u);

    // Every board of this build is of family A.
    EXPECT_EQ(sysBrandingIsFamilyA(), 1u);
    EXPECT_EQ(sysBrandingIsFamilyB(), 0u);
    snmpEnterpriseTrapSend(53, 2, nullptr);
    const std::vector<snmpTrapRecordT> traps = snmpTrapRecordedTake();
    ASSERT_EQ(traps.size(), 1u);
    std::vector<uint32_t> expected = familyA;
    expected.insert(expected.end(), {53, 0});
    EXPECT_EQ(oidOf(traps[0].trap), expected);
    EXPECT_EQ(traps[0].number, 2u);
}

TEST_F(snmpTrapTest, ShortPoolHoldsTrapsBackAndLogsOncePerShortage)
{
    const uint32_t free = monoAppBufferFreeCountGet();
    // The largest levels: level 0 at 1500 and level 1 at 500, a mean of 1000.
    if (free >= 1000)
        GTEST_SKIP() << "the pool has too many free buffers to run short";
    monoAppBufferLevelsCompute(100000);
    snmpTrapSend(nullptr, SNMP_TRAP_LINK_UP, nullptr);
    snmpEnterpriseTrapSend(53, 1, nullptr);
    EXPECT_EQ(snmpTrapMemoryCheck(), 0u);
    EXPECT_TRUE(snmpTrapRecordedTake().empty());
    std::vector<logRecordedT> logged = logRecordedTake();
    ASSERT_EQ(logged.size(), 1u) << "one shortage, one message";
    EXPECT_EQ(logged[0].text, "SNMP Trap not sent due to excessive memory usage");
    EXPECT_EQ(logged[0].module, 59u);
    EXPECT_EQ(logged[0].type, 89u);
    EXPECT_EQ(logged[0].subtype, 1u);
    EXPECT_EQ(logged[0].severity & LOG_SEVERITY_MASK, 5u);

    monoAppBufferLevelsCompute(0);
    snmpTrapSend(nullptr, SNMP_TRAP_LINK_UP, nullptr);
    EXPECT_EQ(snmpTrapRecordedTake().size(), 1u);
    monoAppBufferLevelsCompute(100000);
    snmpTrapSend(nullptr, SNMP_TRAP_LINK_UP, nullptr);
    EXPECT_EQ(logRecordedTake().size(), 1u) << "a good check re-arms the message";
}

TEST_F(snmpTrapTest, RecordKeepsTheMostRecentTraps)
{
    for (uint32_t i = 0; i < 70; ++i)
        snmpTrapSend(nullptr, i, nullptr);
    const std::vector<snmpTrapRecordT> traps = snmpTrapRecordedTake();
    ASSERT_EQ(traps.size(), 64u);
    EXPECT_EQ(traps.front().number, 6u);
    EXPECT_EQ(traps.back().number, 69u);
}

}  // namespace
