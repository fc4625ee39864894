// The ping MIB's settings table as a manager walks, reads and writes it:
// the two rows and their order, the values each column stores in the form
// of the row's address type, the rules a SET is refused by, and row 1's
// writes reaching row 2 only while no SNMP ping runs.
#include "ping_mib_fixture.h"

namespace {

using pingMibSettingsTest = pingMibTest;

pingMibOidT tailOf(const pingMibOidT &name)
{
    return pingMibOidT(name.begin() + PING_MIB_BRANCH_LENGTH, name.end());
}

bool below(const pingMibOidT &name)
{
    return name.size() > PING_MIB_BRANCH_LENGTH &&
           std::equal(PING_MIB_BRANCH, PING_MIB_BRANCH + PING_MIB_BRANCH_LENGTH, name.begin());
}

TEST_F(pingMibSettingsTest, AWalkGivesBothRowsOfEachColumnThenTheControlAndTheResults)
{
    std::vector<pingMibOidT> names;
    std::vector<uint32_t> types;
    pingMibOidT at = pingMibOid({});
    for (int i = 0; i < 40; ++i) {
        const snmpTestAnswerT answer = Ask(SNMP_BER_GETNEXT_REQUEST, {{at, snmpTestNull(), {}}});
        ASSERT_EQ(answer.errorStatus, 0);
        ASSERT_EQ(answer.bindings.size(), 1u);
        at = answer.bindings[0].name;
        if (!below(at))
            break;
        names.push_back(tailOf(at));
        types.push_back(answer.bindings[0].type);
    }
    std::vector<pingMibOidT> expected;
    std::vector<uint32_t> expectedTypes;
    for (uint32_t column = 1; column <= 10; ++column) {
        const uint32_t type = column == PING_MIB_COL_DESTINATION ? SNMP_TYPE_OCTET_STRING
                              : column == PING_MIB_COL_PATTERN   ? SNMP_TYPE_GAUGE32
                                                                 : SNMP_TYPE_INTEGER;
        for (uint32_t row = 1; row <= 2; ++row) {
            expected.push_back({1, 1, column, row});
            expectedTypes.push_back(type);
        }
    }
    expected.push_back({2, 0});
    for (uint32_t n = 1; n <= 5; ++n)
        expected.push_back({3, n, 0});
    expectedTypes.resize(expected.size(), SNMP_TYPE_INTEGER);
    EXPECT_EQ(names, expected);
    EXPECT_EQ(types, expectedTypes);
    // The index column names the rows; row 1 shows the SET PING defaults.
    EXPECT_EQ(GetInteger(pingMibColumn(PING_MIB_COL_INDEX, 2)), 2);
    EXPECT_EQ(GetInteger(pingMibColumn(PING_MIB_COL_NUMBER, 1)), 5);
    EXPECT_EQ(GetInteger(pingMibColumn(PING_MIB_COL_LENGTH, 1)), 24);
    EXPECT_EQ(GetInteger(pingMibColumn(PING_MIB_COL_TRAP, 1)), PING_MIB_TRAP_NO);
    EXPECT_TRUE(Get(pingMibColumn(PING_MIB_COL_DESTINATION, 1)).octets.empty());
    // A getnext from inside a row's instance goes on with the next row.
    const snmpTestAnswerT next =
        Ask(SNMP_BER_GETNEXT_REQUEST, {{pingMibOid({1, 1, PING_MIB_COL_TOS, 1, 7}), snmpTestNull(), {}}});
    ASSERT_EQ(next.bindings.size(), 1u);
    EXPECT_EQ(tailOf(next.bindings[0].name), (pingMibOidT{1, 1, PING_MIB_COL_TOS, 2}));
    // A row that does not exist is no instance.
    EXPECT_EQ(Get(pingMibColumn(PING_MIB_COL_NUMBER, 3)).type, SNMP_TYPE_NO_SUCH_INSTANCE);
}

// Each type's destination forms: what a SET accepts, what a GET answers
// and how the row keeps it.
TEST_F(pingMibSettingsTest, DestinationsTakeTheFormOfTheRowsType)
{
    const std::vector<uint8_t> ones(6, 0xff);
    const struct {
        const char *what;
        pingAddrTypeT type;
        std::vector<uint8_t> written;
        bool accepted;
        std::vector<uint8_t> read;
    } cases[] = {
        {"AppleTalk network and node", PING_ADDR_APPLETALK, {0x12, 0x34, 0x56}, true, {0x12, 0x34, 0x56}},
        {"AppleTalk network only", PING_ADDR_APPLETALK, {0x12, 0x34}, true, {0x12, 0x34, 0xff}},
        {"AppleTalk too long", PING_ADDR_APPLETALK, {1, 2, 3, 4}, false, {}},
        {"AppleTalk too short", PING_ADDR_APPLETALK, {1}, false, {}},
        {"IP", PING_ADDR_IP, {198, 18, 1, 2}, true, {198, 18, 1, 2}},
        {"IP too short", PING_ADDR_IP, {198, 18, 1}, false, {}},
        {"IP too long", PING_ADDR_IP, {198, 18, 1, 2, 0}, false, {}},
        {"IPX network and node", PING_ADDR_IPX, {0, 0, 0, 9, 1, 2, 3, 4, 5, 6}, true,
         {0, 0, 0, 9, 1, 2, 3, 4, 5, 6}},
        {"IPX network only", PING_ADDR_IPX, {0, 0, 0, 9}, true, {0, 0, 0, 9, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}},
        {"IPX part of a node", PING_ADDR_IPX, {0, 0, 0, 9, 1, 2}, true,
         {0, 0, 0, 9, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}},
        {"IPX too long", PING_ADDR_IPX, std::vector<uint8_t>(11, 1), false, {}},
        {"OSI-CLNS shortest", PING_ADDR_OSI, {0x49, 0, 1, 2}, true, {0x49, 0, 1, 2}},
        {"OSI-CLNS longest", PING_ADDR_OSI, std::vector<uint8_t>(20, 7), true, std::vector<uint8_t>(20, 7)},
        {"OSI-CLNS too short", PING_ADDR_OSI, {0x49, 0, 1}, false, {}},
        {"OSI-CLNS too long", PING_ADDR_OSI, std::vector<uint8_t>(21, 7), false, {}},
        {"empty", PING_ADDR_IP, {}, false, {}},
    };
    for (const auto &c : cases) {
        ASSERT_EQ(Set({pingMibInteger(pingMibColumn(PING_MIB_COL_TYPE, 2), c.type)}), 0) << c.what;
        const int32_t status = Set({pingMibOctets(pingMibColumn(PING_MIB_COL_DESTINATION, 2), c.written)});
        EXPECT_EQ(status, c.accepted ? 0 : static_cast<int32_t>(SNMP_ERR_BAD_VALUE)) << c.what;
        const snmpTestAnswerBindingT read = Get(pingMibColumn(PING_MIB_COL_DESTINATION, 2));
        EXPECT_EQ(read.type, SNMP_TYPE_OCTET_STRING) << c.what;
        EXPECT_EQ(read.octets, c.read) << c.what;
        EXPECT_EQ(pingMibRow_g.destinationSet, c.accepted ? 1 : 0) << c.what;
    }
    // The forms the engine reads: the IPv4 word, the AppleTalk node of all
    // ones when none was given, the IPX node and the OSI-CLNS length.
    ASSERT_EQ(Set({pingMibInteger(pingMibColumn(PING_MIB_COL_TYPE, 2), PING_ADDR_IP),
                   pingMibOctets(pingMibColumn(PING_MIB_COL_DESTINATION, 2), {198, 18, 1, 2})}),
              0);
    EXPECT_EQ(pingMibRow_g.destination.ipv4, 0xC6120102u);
    ASSERT_EQ(Set({pingMibInteger(pingMibColumn(PING_MIB_COL_TYPE, 2), PING_ADDR_APPLETALK),
                   pingMibOctets(pingMibColumn(PING_MIB_COL_DESTINATION, 2), {0x12, 0x34})}),
              0);
    EXPECT_EQ(pingMibRow_g.destination.appletalk.network, 0x1234);
    EXPECT_EQ(pingMibRow_g.destination.appletalk.node, 0xff);
    ASSERT_EQ(Set({pingMibInteger(pingMibColumn(PING_MIB_COL_TYPE, 2), PING_ADDR_OSI),
                   pingMibOctets(pingMibColumn(PING_MIB_COL_DESTINATION, 2), {0x49, 0, 1, 2, 3})}),
              0);
    EXPECT_EQ(pingMibRow_g.destination.osi.length, 5);
    EXPECT_EQ(pingMibRow_g.destination.osi.nsap[4], 3);
    // A type write leaves the row without a destination.
    ASSERT_EQ(Set({pingMibInteger(pingMibColumn(PING_MIB_COL_TYPE, 2), PING_ADDR_IPX)}), 0);
    EXPECT_EQ(pingMibRow_g.destinationSet, 0);
    EXPECT_TRUE(Get(pingMibColumn(PING_MIB_COL_DESTINATION, 2)).octets.empty());
}

// A destination checked against the type written before it in the same
// request; written before the type, it is checked against the stored type
// and then cleared by the type.
TEST_F(pingMibSettingsTest, ATypeAndADestinationInOneRequest)
{
    EXPECT_EQ(Set({pingMibInteger(pingMibColumn(PING_MIB_COL_TYPE, 2), PING_ADDR_IP),
                   pingMibOctets(pingMibColumn(PING_MIB_COL_DESTINATION, 2), {198, 18, 1, 2})}),
              0);
    EXPECT_EQ(Get(pingMibColumn(PING_MIB_COL_DESTINATION, 2)).octets, (std::vector<uint8_t>{198, 18, 1, 2}));
    const snmpTestAnswerT refused =
        Ask(SNMP_BER_SET_REQUEST, {pingMibInteger(pingMibColumn(PING_MIB_COL_TYPE, 2), PING_ADDR_APPLETALK),
                                   pingMibOctets(pingMibColumn(PING_MIB_COL_DESTINATION, 2), {198, 18, 1, 3})});
    EXPECT_EQ(refused.errorStatus, static_cast<int32_t>(SNMP_ERR_BAD_VALUE));
    EXPECT_EQ(refused.errorIndex, 2);
    EXPECT_EQ(pingMibRow_g.type, PING_ADDR_IP);
    EXPECT_EQ(pingMibRow_g.destination.ipv4, 0xC6120102u);
    // The refused request's type does not linger for the next one.
    EXPECT_EQ(Set({pingMibOctets(pingMibColumn(PING_MIB_COL_DESTINATION, 2), {0x12, 0x34})}),
              static_cast<int32_t>(SNMP_ERR_BAD_VALUE));
    EXPECT_EQ(Set({pingMibOctets(pingMibColumn(PING_MIB_COL_DESTINATION, 2), {198, 18, 1, 4}),
                   pingMibInteger(pingMibColumn(PING_MIB_COL_TYPE, 2), PING_ADDR_IP)}),
              0);
    EXPECT_EQ(pingMibRow_g.destinationSet, 0);
}

TEST_F(pingMibSettingsTest, ValuesOutsideTheRulesAreRefusedAndLeaveTheRowAsItWas)
{
    ASSERT_EQ(Set({pingMibInteger(pingMibColumn(PING_MIB_COL_NUMBER, 2), 4),
                   pingMibInteger(pingMibColumn(PING_MIB_COL_LENGTH, 2), 64),
                   pingMibInteger(pingMibColumn(PING_MIB_COL_TIMEOUT, 2), 3),
                   pingMibInteger(pingMibColumn(PING_MIB_COL_DELAY, 2), 2),
                   pingMibInteger(pingMibColumn(PING_MIB_COL_TOS, 2), 16),
                   pingMibInteger(pingMibColumn(PING_MIB_COL_TYPE, 2), PING_ADDR_IP)}),
              0);
    // The stored settings, to compare after the refusals.
    const auto settings = [] {
        const pingSessionT &r = pingMibRow_g;
        return std::vector<uint32_t>{r.type,  r.destinationSet, r.number, r.length,        r.timeout,
                                     r.delay, r.tos,            r.pattern, r.patternNotSet, pingMibTrapFlags_g[1]};
    };
    const std::vector<uint32_t> before = settings();
    constexpr int32_t BAD = SNMP_ERR_BAD_VALUE;
    const struct {
        const char *what;
        snmpTestBindingT binding;
        int32_t status;
    } cases[] = {
        {"type none", pingMibInteger(pingMibColumn(PING_MIB_COL_TYPE, 2), PING_ADDR_NONE), BAD},
        {"type IPV6", pingMibInteger(pingMibColumn(PING_MIB_COL_TYPE, 2), PING_ADDR_IPV6), BAD},
        {"type IPV6 on row 1", pingMibInteger(pingMibColumn(PING_MIB_COL_TYPE, 1), PING_ADDR_IPV6), BAD},
        {"type 6", pingMibInteger(pingMibColumn(PING_MIB_COL_TYPE, 2), 6), BAD},
        {"number 0", pingMibInteger(pingMibColumn(PING_MIB_COL_NUMBER, 2), 0), BAD},
        {"number -1", pingMibInteger(pingMibColumn(PING_MIB_COL_NUMBER, 2), -1), BAD},
        {"length 1501", pingMibInteger(pingMibColumn(PING_MIB_COL_LENGTH, 2), 1501), BAD},
        {"length -1", pingMibInteger(pingMibColumn(PING_MIB_COL_LENGTH, 2), -1), BAD},
        {"timeout 0", pingMibInteger(pingMibColumn(PING_MIB_COL_TIMEOUT, 2), 0), BAD},
        {"timeout beyond the field", pingMibInteger(pingMibColumn(PING_MIB_COL_TIMEOUT, 2), 65536), BAD},
        {"delay -1", pingMibInteger(pingMibColumn(PING_MIB_COL_DELAY, 2), -1), BAD},
        {"trap 0", pingMibInteger(pingMibColumn(PING_MIB_COL_TRAP, 2), 0), BAD},
        {"trap 3", pingMibInteger(pingMibColumn(PING_MIB_COL_TRAP, 2), 3), BAD},
        {"TOS 256", pingMibInteger(pingMibColumn(PING_MIB_COL_TOS, 2), 256), BAD},
        {"number as a string", pingMibOctets(pingMibColumn(PING_MIB_COL_NUMBER, 2), {5}),
         static_cast<int32_t>(SNMP_ERR_WRONG_TYPE)},
        {"pattern as an INTEGER", pingMibInteger(pingMibColumn(PING_MIB_COL_PATTERN, 2), 5),
         static_cast<int32_t>(SNMP_ERR_WRONG_TYPE)},
        {"the index column", pingMibInteger(pingMibColumn(PING_MIB_COL_INDEX, 2), 2),
         static_cast<int32_t>(SNMP_ERR_NOT_WRITABLE)},
        {"row 3", pingMibInteger(pingMibColumn(PING_MIB_COL_NUMBER, 3), 5),
         static_cast<int32_t>(SNMP_ERR_NO_CREATION)},
        {"a result", pingMibInteger(pingMibResultOid(PING_MIB_RES_SENT), 5),
         static_cast<int32_t>(SNMP_ERR_NOT_WRITABLE)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Set({c.binding}), c.status) << c.what;
    EXPECT_EQ(settings(), before);
    // SNMPv1 managers get the v1 statuses: badValue, and noSuchName for the
    // objects that cannot be written.
    EXPECT_EQ(Set({pingMibInteger(pingMibColumn(PING_MIB_COL_TYPE, 2), PING_ADDR_IPV6)}, SNMP_VERSION_1), BAD);
    EXPECT_EQ(Set({pingMibInteger(pingMibColumn(PING_MIB_COL_INDEX, 2), 2)}, SNMP_VERSION_1),
              static_cast<int32_t>(SNMP_ERR_NO_SUCH_NAME));
    // The edges that are kept.
    EXPECT_EQ(Set({pingMibInteger(pingMibColumn(PING_MIB_COL_LENGTH, 2), 1500),
                   pingMibInteger(pingMibColumn(PING_MIB_COL_TIMEOUT, 2), 65535),
                   pingMibInteger(pingMibColumn(PING_MIB_COL_DELAY, 2), 0),
                   pingMibInteger(pingMibColumn(PING_MIB_COL_TOS, 2), 255),
                   pingMibInteger(pingMibColumn(PING_MIB_COL_TRAP, 2), PING_MIB_TRAP_YES),
                   pingMibGauge(pingMibColumn(PING_MIB_COL_PATTERN, 2), 0xdeadbeef)}),
              0);
    EXPECT_EQ(pingMibRow_g.length, 1500);
    EXPECT_EQ(pingMibRow_g.timeout, 65535);
    EXPECT_EQ(pingMibRow_g.delay, 0u);
    EXPECT_EQ(pingMibRow_g.tos, 255);
    EXPECT_EQ(pingMibTrapFlags_g[1], 1);
    EXPECT_EQ(pingMibRow_g.pattern, 0xdeadbeefu);
    EXPECT_EQ(pingMibRow_g.patternNotSet, 0);
    EXPECT_EQ(Get(pingMibColumn(PING_MIB_COL_PATTERN, 2)).octets,
              (std::vector<uint8_t>{0x00, 0xde, 0xad, 0xbe, 0xef}));
}

TEST_F(pingMibSettingsTest, RowOneReachesRowTwoOnlyWhileNoSnmpPingRuns)
{
    ASSERT_EQ(Set({pingMibInteger(pingMibColumn(PING_MIB_COL_TYPE, 1), PING_ADDR_IP),
                   pingMibOctets(pingMibColumn(PING_MIB_COL_DESTINATION, 1), {198, 18, 7, 7}),
                   pingMibInteger(pingMibColumn(PING_MIB_COL_NUMBER, 1), 9),
                   pingMibInteger(pingMibColumn(PING_MIB_COL_TRAP, 1), PING_MIB_TRAP_YES)}),
              0);
    for (uint32_t row = 1; row <= 2; ++row) {
        EXPECT_EQ(GetInteger(pingMibColumn(PING_MIB_COL_NUMBER, row)), 9) << row;
        EXPECT_EQ(GetInteger(pingMibColumn(PING_MIB_COL_TRAP, row)), PING_MIB_TRAP_YES) << row;
        EXPECT_EQ(Get(pingMibColumn(PING_MIB_COL_DESTINATION, row)).octets,
                  (std::vector<uint8_t>{198, 18, 7, 7}))
            << row;
    }
    EXPECT_EQ(pingDefaults_g.destination.ipv4, 0xC6120707u);
    EXPECT_EQ(pingDefaults_g.destinationSet, 1);
    // Row 2 alone.
    ASSERT_EQ(Set({pingMibInteger(pingMibColumn(PING_MIB_COL_NUMBER, 2), 3)}), 0);
    EXPECT_EQ(GetInteger(pingMibColumn(PING_MIB_COL_NUMBER, 1)), 9);
    // While the SNMP ping runs, row 2 is refused and row 1 kept to itself.
    pingMibRow_g.result->active = 1;
    EXPECT_EQ(Set({pingMibInteger(pingMibColumn(PING_MIB_COL_NUMBER, 2), 4)}),
              static_cast<int32_t>(SNMP_ERR_BAD_VALUE));
    EXPECT_EQ(Set({pingMibInteger(pingMibColumn(PING_MIB_COL_LENGTH, 1), 100)}), 0);
    EXPECT_EQ(GetInteger(pingMibColumn(PING_MIB_COL_LENGTH, 1)), 100);
    EXPECT_EQ(pingMibRow_g.number, 3u);
    EXPECT_NE(pingMibRow_g.length, 100);
    pingMibRow_g.result->active = 0;
}

// Row 1 holds what SET PING stored, IPv6 included, which the MIB shows but
// cannot write; a destination written over a typed host name drops the
// name, so the configuration no longer names the old host.
TEST_F(pingMibSettingsTest, RowOneShowsAnIpv6DestinationAndAWrittenDestinationDropsTheHostName)
{
    pingDefaults_g.type = PING_ADDR_IPV6;
    pingDefaults_g.destinationIsIpv6 = 1;
    pingDefaults_g.destinationSet = 1;
    for (uint8_t i = 0; i < 16; ++i)
        pingDefaults_g.destination.ipv6[i] = static_cast<uint8_t>(0x20 + i);
    EXPECT_EQ(GetInteger(pingMibColumn(PING_MIB_COL_TYPE, 1)), PING_ADDR_IPV6);
    const snmpTestAnswerBindingT ipv6 = Get(pingMibColumn(PING_MIB_COL_DESTINATION, 1));
    ASSERT_EQ(ipv6.octets.size(), 16u);
    EXPECT_EQ(ipv6.octets[15], 0x2f);
    EXPECT_EQ(Set({pingMibOctets(pingMibColumn(PING_MIB_COL_DESTINATION, 1), std::vector<uint8_t>(16, 1))}),
              static_cast<int32_t>(SNMP_ERR_BAD_VALUE));

    pingDefaults_g.type = PING_ADDR_IP;
    pingDefaults_g.destinationIsIpv6 = 0;
    std::strcpy(pingDefaults_g.hostName, "router.example");
    ASSERT_EQ(Set({pingMibOctets(pingMibColumn(PING_MIB_COL_DESTINATION, 1), {198, 18, 1, 9})}), 0);
    EXPECT_EQ(pingDefaults_g.hostName[0], '\0');
    EXPECT_EQ(pingDefaults_g.destination.ipv4, 0xC6120109u);
}

}  // namespace
