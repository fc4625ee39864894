// The OID helpers and the notification binding pool: comparison and
// equality at their boundaries, the conversions and their refusals, the
// DisplayString check, and lists taken from and given back to the pool.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "snmp_varbind.h"

namespace {

snmpOidT oidOf(const std::vector<uint32_t> &subIds)
{
    snmpOidT oid{};
    snmpOidSet(&oid, subIds.data(), static_cast<uint32_t>(subIds.size()));
    return oid;
}

TEST(snmpOid, CompareOrdersAsUnsignedNumbersThenByLength)
{
    struct caseT {
        std::vector<uint32_t> a;
        std::vector<uint32_t> b;
        uint32_t expected;
    };
    const caseT cases[] = {
        {{1, 3, 6}, {1, 3, 6, 1}, SNMP_OID_SMALLER},
        {{1, 3, 7}, {1, 3, 6, 1}, SNMP_OID_LARGER},
        {{1, 3, 6, 1}, {1, 3, 6, 1}, SNMP_OID_EQUAL},
        {{1, 3, 6, 1}, {1, 3, 6}, SNMP_OID_LARGER},
        {{1, 0xffffffff}, {1, 2}, SNMP_OID_LARGER},
        {{1, 2}, {1, 0x80000000}, SNMP_OID_SMALLER},
        {{}, {}, SNMP_OID_EQUAL},
        {{}, {0}, SNMP_OID_SMALLER},
    };
    for (const caseT &c : cases) {
        EXPECT_EQ(snmpOidCompare(c.a.data(), static_cast<uint32_t>(c.a.size()), c.b.data(),
                                 static_cast<uint32_t>(c.b.size())),
                  c.expected)
            << c.a.size() << " against " << c.b.size();
    }
}

TEST(snmpOid, EqualNeedsTheSameCountAndSubIdentifiers)
{
    const snmpOidT oid = oidOf({1, 3, 6, 1});
    const uint32_t same[] = {1, 3, 6, 1};
    const uint32_t longer[] = {1, 3, 6, 1, 2};
    const uint32_t other[] = {1, 3, 6, 2};
    EXPECT_EQ(snmpOidEqual(&oid, same, 4), 1u);
    EXPECT_EQ(snmpOidEqual(&oid, same, 3), 0u) << "an equal prefix with another count";
    EXPECT_EQ(snmpOidEqual(&oid, longer, 5), 0u);
    EXPECT_EQ(snmpOidEqual(&oid, other, 4), 0u);
}

TEST(snmpOid, AppendBuildsAnInstanceAndRefusesToPassTheRecordsEnd)
{
    snmpOidT oid = oidOf({1, 3, 6, 1, 2, 1, 2, 2, 1, 2});
    const uint32_t index[] = {7};
    snmpOidAppend(&oid, index, 1);
    const uint8_t mac[] = {0, 0xcd, 0x12, 0x34, 0x56, 0xff};
    snmpOidAppendBytes(&oid, mac, 6);
    const uint32_t expected[] = {1, 3, 6, 1, 2, 1, 2, 2, 1, 2, 7, 0, 0xcd, 0x12, 0x34, 0x56, 0xff};
    EXPECT_EQ(snmpOidEqual(&oid, expected, 17), 1u);

    std::vector<uint32_t> full(SNMP_OID_MAX, 5);
    snmpOidT filled = oidOf(full);
    ASSERT_EQ(filled.count, SNMP_OID_MAX);
    snmpOidAppend(&filled, index, 1);
    snmpOidAppendBytes(&filled, mac, 1);
    EXPECT_EQ(filled.count, SNMP_OID_MAX) << "nothing is written past the 128 sub-identifiers";
    snmpOidT unset = oidOf({9});
    std::vector<uint32_t> tooMany(SNMP_OID_MAX + 1, 1);
    snmpOidSet(&unset, tooMany.data(), SNMP_OID_MAX + 1);
    EXPECT_EQ(unset.count, 1u);
}

TEST(snmpOid, TrapEnterpriseDropsOnlyAFinalZero)
{
    const snmpOidT trap = oidOf({1, 3, 6, 1, 4, 1, 32473, 8, 4, 4, 4, 53, 0});
    snmpOidT enterprise = oidOf({99});
    EXPECT_EQ(snmpOidTrapEnterpriseGet(&trap, &enterprise), 1u);
    const uint32_t expected[] = {1, 3, 6, 1, 4, 1, 32473, 8, 4, 4, 4, 53};
    EXPECT_EQ(snmpOidEqual(&enterprise, expected, 12), 1u);

    const snmpOidT endsInOne = oidOf({1, 3, 6, 1, 6, 3, 1, 1, 5, 1});
    snmpOidT untouched = oidOf({99});
    EXPECT_EQ(snmpOidTrapEnterpriseGet(&endsInOne, &untouched), 0u);
    EXPECT_EQ(untouched.count, 1u);
    EXPECT_EQ(untouched.subIds[0], 99u);
    const snmpOidT empty{};
    EXPECT_EQ(snmpOidTrapEnterpriseGet(&empty, &untouched), 0u);
}

TEST(snmpOid, FormatWritesDecimalSubIdentifiers)
{
    char text[SNMP_OID_TEXT_MAX];
    const uint32_t oid[] = {1, 3, 6, 1};
    EXPECT_EQ(snmpOidFormat(oid, 4, text), 0u);
    EXPECT_STREQ(text, "1.3.6.1");
    EXPECT_EQ(snmpOidFormat(oid, 0, text), 0u);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(snmpOidFormat(nullptr, 1, text), 5u);
    EXPECT_EQ(snmpOidFormat(oid, SNMP_OID_MAX + 1, text), 5u);

    std::vector<uint32_t> widest(SNMP_OID_MAX, 4294967295u);
    EXPECT_EQ(snmpOidFormat(widest.data(), SNMP_OID_MAX, text), 0u);
    EXPECT_EQ(std::string(text).size(), SNMP_OID_TEXT_MAX - 1) << "the longest text fits";
}

TEST(snmpOid, TextIndexesConvertBothWaysAndRefuseUnprintableOctets)
{
    const uint8_t name[] = {'a', 'd', 'm', '!', '~'};
    uint32_t subIds[5] = {};
    snmpOidFromBytes(subIds, name, 5);
    char text[6];
    EXPECT_EQ(snmpOidToString(subIds, 5, text), 0u);
    EXPECT_STREQ(text, "adm!~");

    uint8_t back[5] = {};
    const uint32_t wide[] = {0x141, 0x2ff};
    snmpOidToBytes(wide, 2, back);
    EXPECT_EQ(back[0], 0x41);
    EXPECT_EQ(back[1], 0xff);

    for (uint32_t bad : {32u, 127u, 0u, 0x120u}) {
        const uint32_t withBad[] = {'a', bad};
        EXPECT_EQ(snmpOidToString(withBad, 2, text), 3u) << bad;
    }
    EXPECT_EQ(snmpOidToString(subIds, SNMP_OID_MAX + 1, text), 5u);
    EXPECT_EQ(snmpOidToString(nullptr, 1, text), 5u);
}

TEST(snmpOid, DisplayStringAcceptsNvtAsciiWithCrOnlyBeforeLfOrNul)
{
    struct caseT {
        std::string text;
        uint32_t expected;
    };
    const caseT cases[] = {
        {"Rack 4, row B", 1},
        {"line\r\nnext", 1},
        {std::string("line\r\0", 6), 1},
        {"\a\b\t\n\v\f", 1},
        {"", 1},
        {"line\rnext", 0},
        {"ends in\r", 0},
        {"del\x7f", 0},
        {"high\xe9", 0},
        {"\xff", 0},
        {"ctl\x01", 0},
        {"ctl\x06", 0},
        {"esc\x1b", 0},
    };
    for (const caseT &c : cases) {
        EXPECT_EQ(snmpDisplayStringCheck(reinterpret_cast<const uint8_t *>(c.text.data()),
                                         static_cast<uint32_t>(c.text.size())),
                  c.expected)
            << c.text;
    }
}

TEST(snmpVarBind, ListOfTenIsTakenAndElevenTakesNothing)
{
    const uint32_t free = snmpVarBindFreeCountGet();
    const uint32_t refused = snmpVarBindAllocRefusedGet();
    snmpVarBindListT list{};
    ASSERT_EQ(snmpVarBindListAlloc(&list, SNMP_VARBIND_LIST_MAX), 1u);
    EXPECT_EQ(list.count, SNMP_VARBIND_LIST_MAX);
    for (uint32_t i = 0; i < SNMP_VARBIND_LIST_MAX; ++i) {
        ASSERT_NE(list.bindings[i], nullptr);
        EXPECT_EQ(list.bindings[i]->name.count, 0u) << "a binding starts cleared";
    }
    EXPECT_EQ(snmpVarBindFreeCountGet(), free - SNMP_VARBIND_LIST_MAX);

    snmpVarBindListT tooLong{};
    EXPECT_EQ(snmpVarBindListAlloc(&tooLong, SNMP_VARBIND_LIST_MAX + 1), 0u);
    EXPECT_EQ(snmpVarBindListAlloc(nullptr, 1), 0u);
    EXPECT_EQ(snmpVarBindFreeCountGet(), free - SNMP_VARBIND_LIST_MAX);
    EXPECT_EQ(snmpVarBindAllocRefusedGet(), refused + 2);

    snmpVarBindListFree(&list);
    EXPECT_EQ(snmpVarBindFreeCountGet(), free);
    snmpVarBindListFree(&list);
    EXPECT_EQ(snmpVarBindFreeCountGet(), free) << "a list freed twice gives nothing back twice";
}

TEST(snmpVarBind, AnEmptyPoolRefusesAndFreeingSkipsForeignBindings)
{
    std::vector<snmpVarBindListT> held;
    snmpVarBindListT list{};
    while (snmpVarBindListAlloc(&list, SNMP_VARBIND_LIST_MAX) == 1)
        held.push_back(list);
    const uint32_t left = snmpVarBindFreeCountGet();
    ASSERT_LT(left, SNMP_VARBIND_LIST_MAX);
    if (left > 0) {
        ASSERT_EQ(snmpVarBindListAlloc(&list, left), 1u);
        held.push_back(list);
    }
    EXPECT_EQ(snmpVarBindListAlloc(&list, 1), 0u);

    snmpNotifyBindT own{};
    snmpVarBindListT foreign{};
    foreign.count = 2;
    foreign.bindings[0] = &own;
    snmpVarBindListFree(&foreign);
    EXPECT_EQ(snmpVarBindFreeCountGet(), 0u);

    for (snmpVarBindListT &taken : held)
        snmpVarBindListFree(&taken);
    EXPECT_EQ(snmpVarBindListAlloc(&list, 3), 1u);
    snmpVarBindListFree(&list);
}

}  // namespace
