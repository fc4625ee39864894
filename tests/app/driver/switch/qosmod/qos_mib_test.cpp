// The QoS MIB through the agent's registry: the rows of each table in index
// order whatever the lists' order, the column values with the MIB's "none"
// values, the handler results for bad and missing indexes, sets refused,
// and the counter tables asking the chip afresh on each request.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "qos_module_unit.h"
#include "qosmib.h"
#include "qosmsg.h"
#include "snmp_mib.h"
#include "switchkit_qos.h"
#include "swmxtrfcint.h"

namespace {

using tailT = std::vector<uint32_t>;

constexpr uint32_t PID_POLICY_COUNTERS = 29;
constexpr uint32_t PID_TC_COUNTERS = 126;

// The entries below the branch.
const tailT PORT_POLICY = {1, 1, 1};
const tailT POLICY = {1, 2, 1};
const tailT TRAFFIC_CLASS = {1, 3, 1};
const tailT PORT_COUNTERS = {1, 4, 1, 1};
const tailT TC_COUNTERS = {1, 4, 2, 1};

tailT Join(tailT head, std::initializer_list<uint32_t> more)
{
    head.insert(head.end(), more);
    return head;
}

class qosMibTest : public qosModuleTest {
protected:
    void SetUp() override
    {
        qosModuleTest::SetUp();
        // The tree as the system's start leaves it, then the module's start
        // as the application runs it.
        snmpMibInit();
        qosModuleInit();
        Seen().clear();
    }

    static snmpVarBindT Binding(const tailT &tail)
    {
        snmpVarBindT binding{};
        snmpOidSet(&binding.name, QOS_MIB_BRANCH, QOS_MIB_BRANCH_LENGTH);
        snmpOidAppend(&binding.name, tail.data(), static_cast<uint32_t>(tail.size()));
        return binding;
    }
    // The name below the branch; empty when the name left it.
    static tailT TailOf(const snmpVarBindT &binding)
    {
        if (binding.name.count < QOS_MIB_BRANCH_LENGTH ||
            snmpOidCompare(binding.name.subIds, QOS_MIB_BRANCH_LENGTH, QOS_MIB_BRANCH, QOS_MIB_BRANCH_LENGTH) !=
                SNMP_OID_EQUAL)
            return {};
        return tailT(binding.name.subIds + QOS_MIB_BRANCH_LENGTH, binding.name.subIds + binding.name.count);
    }
    // A request as the agent answers it (SNMPv2c): the status and the binding.
    static snmpVarBindT Access(const tailT &tail, uint32_t pduType, uint32_t *status = nullptr)
    {
        snmpVarBindT binding = Binding(tail);
        const uint32_t result = snmpMibObjectAccess(&binding, pduType, SNMP_VERSION_2C);
        if (status != nullptr)
            *status = result;
        return binding;
    }
    static int32_t Integer(const tailT &tail)
    {
        const snmpVarBindT binding = Access(tail, SNMP_PDU_GET);
        EXPECT_EQ(binding.value.type, SNMP_TYPE_INTEGER) << ::testing::PrintToString(tail);
        return binding.value.u.integer;
    }
    static uint64_t Counter64(const tailT &tail)
    {
        const snmpVarBindT binding = Access(tail, SNMP_PDU_GET);
        EXPECT_EQ(binding.value.type, SNMP_TYPE_COUNTER64) << ::testing::PrintToString(tail);
        return static_cast<uint64_t>(binding.value.u.counter64.high) << 32 | binding.value.u.counter64.low;
    }
    static std::string Octets(const tailT &tail)
    {
        const snmpVarBindT binding = Access(tail, SNMP_PDU_GET);
        EXPECT_EQ(binding.value.type, SNMP_TYPE_OCTET_STRING) << ::testing::PrintToString(tail);
        return std::string(reinterpret_cast<const char *>(binding.value.u.string.octets),
                           binding.value.u.string.length);
    }
    // The registered handler of the column, called directly with the
    // column's OID and the instance as the request name: its result.
    static uint32_t Handler(const tailT &column, const tailT &instance, uint32_t pduType, uint32_t mode)
    {
        const snmpVarBindT named = Binding(column);
        snmpMibNodeT *node = nullptr;
        snmpMibNodeT *previous = nullptr;
        EXPECT_EQ(snmpMibLookup(named.name.subIds, static_cast<int32_t>(named.name.count), &node, &previous),
                  SNMP_LOOKUP_EXACT);
        tailT full = column;
        full.insert(full.end(), instance.begin(), instance.end());
        snmpVarBindT binding = Binding(full);
        snmpValueT value{};
        return node->descriptor->handler(node->descriptor, &binding, pduType, mode, &value);
    }
    // The instances a GETNEXT walk of one column finds, in order.
    static std::vector<tailT> Rows(const tailT &column)
    {
        std::vector<tailT> rows;
        tailT at = column;
        for (uint32_t step = 0; step < 200; ++step) {
            const snmpVarBindT binding = Access(at, SNMP_PDU_GETNEXT);
            const tailT next = TailOf(binding);
            if (next.size() <= column.size() || !std::equal(column.begin(), column.end(), next.begin()))
                break;
            rows.emplace_back(next.begin() + static_cast<std::ptrdiff_t>(column.size()), next.end());
            at = next;
        }
        return rows;
    }
    static void Lines(std::initializer_list<const char *> lines)
    {
        for (const char *line : lines)
            EXPECT_TRUE(Has(Line(line), "Operation successful")) << line;
    }
    static uint32_t PortOf(uint32_t display) { return switchPortGetAbsPortNum(display); }
    static size_t QueriesOf(uint32_t parameter)
    {
        size_t count = 0;
        for (const qosSeenT &seen : Sent())
            count += seen.info.action == SWMX_QOS_GET && seen.info.parameter == parameter ? 1 : 0;
        return count;
    }
    // Policies 1 and 2 on ports 1 and 3; traffic classes 2 and 6 in policy 1,
    // 4 in policy 2, 9 in none.
    static void TwoPortsWithPolicies()
    {
        Lines({"CREATE QOS POLICY=2", "CREATE QOS POLICY=1", "CREATE QOS TRAFFICCLASS=6",
               "CREATE QOS TRAFFICCLASS=2 MAXBANDWIDTH=1000kbps", "CREATE QOS TRAFFICCLASS=4",
               "CREATE QOS TRAFFICCLASS=9", "ADD QOS POLICY=1 TRAFFICCLASS=6", "ADD QOS POLICY=1 TRAFFICCLASS=2",
               "ADD QOS POLICY=2 TRAFFICCLASS=4", "SET QOS PORT=3 POLICY=2", "SET QOS PORT=1 POLICY=1"});
    }
};

TEST_F(qosMibTest, ObjectTablesGoByNumberPlusOneWhateverTheCreationOrder)
{
    Lines({"CREATE QOS POLICY=5 DESCRIPTION=five", "CREATE QOS POLICY=0 DESCRIPTION=zero",
           "CREATE QOS POLICY=2 DESCRIPTION=two", "CREATE QOS TRAFFICCLASS=7", "CREATE QOS TRAFFICCLASS=1"});
    // A getnext on the table without an index gives the lowest policy: 0 as row 1.
    EXPECT_EQ(TailOf(Access({1, 2}, SNMP_PDU_GETNEXT)), Join(POLICY, {2, 1}));
    EXPECT_EQ(Rows(Join(POLICY, {2})), (std::vector<tailT>{{1}, {3}, {6}}));
    EXPECT_EQ(Octets(Join(POLICY, {2, 1})), "zero");
    EXPECT_EQ(Octets(Join(POLICY, {2, 6})), "five");
    EXPECT_EQ(Rows(Join(TRAFFIC_CLASS, {3})), (std::vector<tailT>{{2}, {8}}));
    // From inside the table: the row after the given index, missing parts 0.
    EXPECT_EQ(TailOf(Access(Join(POLICY, {2, 3}), SNMP_PDU_GETNEXT)), Join(POLICY, {2, 6}));
    EXPECT_EQ(TailOf(Access(Join(POLICY, {2, 6}), SNMP_PDU_GETNEXT)), Join(POLICY, {3, 1}));
}

TEST_F(qosMibTest, PolicyColumnsShowTheDefaultClassWithTheMibsNoneValues)
{
    Lines({"CREATE QOS POLICY=1",
           "CREATE QOS POLICY=3 MARKVALUE=10 DTCMAXBANDWIDTH=2000kbps DTCMAXBURSTSIZE=1500B DTCDROPBWCLASS3=YES "
           "DTCPREMARKING=USEDSCP DTCREMARKING=PRIO+BWCLASS"});
    qosPolicyT *given = qosPolicyFind(qosKey(3));
    ASSERT_NE(given, nullptr);
    const struct {
        uint32_t column;
        int32_t plain;  // policy 1, nothing given
        int32_t given;  // policy 3
    } cases[] = {
        {3, 0, 1},  {4, 0, 0},  {5, 256, 10},
        {6, 0x7FFFFFFF, 2000},  {7, static_cast<int32_t>(qosPolicyFind(qosKey(1))->p.dtcMaxBurstSize),
         static_cast<int32_t>(given->p.dtcMaxBurstSize)},
        {8, 0x7FFFFFFF, 0x7FFFFFFF},
        {10, static_cast<int32_t>(qosPolicyFind(qosKey(1))->p.dtcPremarking + 1), 2},
        {11, static_cast<int32_t>(qosPolicyFind(qosKey(1))->p.dtcRemarking + 1), 4},
        {12, 1, 1},  {13, 0, 0},  {14, 0, 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Integer(Join(POLICY, {c.column, 2})), c.plain) << c.column;
        EXPECT_EQ(Integer(Join(POLICY, {c.column, 4})), c.given) << c.column;
    }
    // The action as the OR of its four flags, 1 without any; SENDVLANPORT's
    // VLAN, and its port as the display number.
    const struct {
        uint32_t flags;
        int32_t shown;
    } actions[] = {
        {0, 1},
        {QOS_ACTION_NONE, 1},
        {QOS_ACTION_FORWARD, 1},
        {QOS_ACTION_DISCARD, 2},
        {QOS_ACTION_FORWARD | QOS_ACTION_SENDMIRROR, 5},
        {QOS_ACTION_SENDVLANPORT | QOS_ACTION_DISCARD, 10},
    };
    for (const auto &a : actions) {
        given->p.dtcAction = qosActionT{a.flags, 12, PortOf(5)};
        EXPECT_EQ(Integer(Join(POLICY, {12, 4})), a.shown) << a.flags;
    }
    EXPECT_EQ(Integer(Join(POLICY, {13, 4})), 12);
    EXPECT_EQ(Integer(Join(POLICY, {14, 4})), 5);
    EXPECT_EQ(Octets(Join(POLICY, {2, 2})), "");
}

TEST_F(qosMibTest, TrafficClassColumnsNameTheirPolicyAndBandwidth)
{
    TwoPortsWithPolicies();
    EXPECT_EQ(Integer(Join(TRAFFIC_CLASS, {2, 3})), 2);   // class 2 in policy 1
    EXPECT_EQ(Integer(Join(TRAFFIC_CLASS, {2, 10})), 0);  // class 9 in none
    EXPECT_EQ(Integer(Join(TRAFFIC_CLASS, {7, 3})), 1000);
    EXPECT_EQ(Integer(Join(TRAFFIC_CLASS, {7, 5})), 0x7FFFFFFF);
    EXPECT_EQ(Integer(Join(TRAFFIC_CLASS, {9, 3})), 0x7FFFFFFF);
    EXPECT_EQ(Integer(Join(TRAFFIC_CLASS, {6, 3})), 256);
    EXPECT_EQ(Integer(Join(TRAFFIC_CLASS, {13, 3})), 1);
    qosTrafficClassFind(qosKey(2))->p.action = qosActionT{QOS_ACTION_SENDVLANPORT, 7, PortOf(2)};
    EXPECT_EQ(Integer(Join(TRAFFIC_CLASS, {13, 3})), 8);
    EXPECT_EQ(Integer(Join(TRAFFIC_CLASS, {14, 3})), 7);
    EXPECT_EQ(Integer(Join(TRAFFIC_CLASS, {15, 3})), 2);
}

TEST_F(qosMibTest, OnlyPortsWithAPolicyAreRowsOfThePortTables)
{
    TwoPortsWithPolicies();
    EXPECT_EQ(Rows(Join(PORT_POLICY, {2})), (std::vector<tailT>{{1}, {3}}));
    EXPECT_EQ(Integer(Join(PORT_POLICY, {2, 1})), 2);
    EXPECT_EQ(Integer(Join(PORT_POLICY, {2, 3})), 3);
    EXPECT_EQ(Access(Join(PORT_POLICY, {2, 2}), SNMP_PDU_GET).value.type, SNMP_TYPE_NO_SUCH_INSTANCE);
    EXPECT_EQ(Rows(Join(PORT_COUNTERS, {1})), (std::vector<tailT>{{1}, {3}}));
    EXPECT_EQ(Rows(Join(PORT_COUNTERS, {14})), (std::vector<tailT>{{1}, {3}}));
    // By port, then policy, then traffic class; classes outside the port's policy are no rows.
    EXPECT_EQ(Rows(Join(TC_COUNTERS, {4})), (std::vector<tailT>{{1, 2, 3}, {1, 2, 7}, {3, 3, 5}}));
    // A getnext in column 4 from the index after the entry: the column and index answered.
    const struct {
        tailT after;
        tailT next;
    } cases[] = {
        {{1}, {4, 1, 2, 3}},       {{1, 2}, {4, 1, 2, 3}},     {{1, 2, 3}, {4, 1, 2, 7}},
        {{1, 2, 3, 99}, {4, 1, 2, 7}}, {{1, 3}, {4, 3, 3, 5}}, {{1, 1, 99}, {4, 1, 2, 3}},
        {{2}, {4, 3, 3, 5}},       {{3, 3, 5}, {5, 1, 2, 3}},
    };
    for (const auto &c : cases) {
        tailT asked = Join(TC_COUNTERS, {4});
        asked.insert(asked.end(), c.after.begin(), c.after.end());
        tailT expected = TC_COUNTERS;
        expected.insert(expected.end(), c.next.begin(), c.next.end());
        EXPECT_EQ(TailOf(Access(asked, SNMP_PDU_GETNEXT)), expected) << ::testing::PrintToString(c.after);
    }
    // A port that loses its policy leaves every port table.
    Lines({"SET QOS PORT=3 POLICY=NONE"});
    EXPECT_EQ(Rows(Join(PORT_POLICY, {2})), (std::vector<tailT>{{1}}));
    EXPECT_EQ(Rows(Join(TC_COUNTERS, {8})), (std::vector<tailT>{{1, 2, 3}, {1, 2, 7}}));
}

TEST_F(qosMibTest, HandlersAnswerBadMissingAndUnwritableIndexes)
{
    TwoPortsWithPolicies();
    const uint32_t last = switchPortGetDisplayNum(switchGetLastPortNum());
    const uint32_t GET = SNMP_PDU_GET;
    const uint32_t SET = SNMP_PDU_SET;
    const uint32_t NEXT = SNMP_PDU_GETNEXT;
    const uint32_t EXACT = SNMP_MODE_EXACT;
    const struct {
        const char *what;
        tailT column;
        tailT instance;
        uint32_t pduType;
        uint32_t mode;
        uint32_t result;
    } cases[] = {
        {"a port row", Join(PORT_POLICY, {2}), {1}, GET, EXACT, SNMP_HANDLER_OK},
        {"the index column", Join(PORT_POLICY, {1}), {1}, GET, EXACT, SNMP_HANDLER_NO_INSTANCE},
        {"a port without policy", Join(PORT_POLICY, {2}), {2}, GET, EXACT, SNMP_HANDLER_NO_INSTANCE},
        {"port 0", Join(PORT_POLICY, {2}), {0}, GET, EXACT, SNMP_HANDLER_BAD_INDEX},
        {"beyond the last port", Join(PORT_COUNTERS, {1}), {last + 1}, GET, EXACT, SNMP_HANDLER_BAD_INDEX},
        {"no index", Join(PORT_COUNTERS, {1}), {}, GET, EXACT, SNMP_HANDLER_BAD_INDEX},
        {"an index too long", Join(PORT_POLICY, {2}), {1, 0}, GET, EXACT, SNMP_HANDLER_BAD_INDEX},
        {"set on a row", Join(PORT_POLICY, {2}), {1}, SET, EXACT, SNMP_HANDLER_NOT_WRITABLE},
        {"set on a missing row", Join(PORT_POLICY, {2}), {2}, SET, EXACT, SNMP_HANDLER_NO_CREATION},
        {"next past the last row", Join(PORT_POLICY, {2}), {3}, NEXT, SNMP_MODE_NEXT, SNMP_HANDLER_END},
        {"policy 0 is no row", Join(POLICY, {2}), {0}, GET, EXACT, SNMP_HANDLER_NO_INSTANCE},
        {"a policy index column", Join(POLICY, {1}), {2}, GET, EXACT, SNMP_HANDLER_NO_INSTANCE},
        {"set on a policy", Join(POLICY, {6}), {2}, SET, EXACT, SNMP_HANDLER_NOT_WRITABLE},
        {"set on a missing policy", Join(POLICY, {6}), {9}, SET, EXACT, SNMP_HANDLER_NO_CREATION},
        {"a huge policy index", Join(POLICY, {6}), {0xFFFFFFFF}, GET, EXACT, SNMP_HANDLER_NO_INSTANCE},
        {"next after a huge index", Join(TRAFFIC_CLASS, {2}), {0xFFFFFFFF}, NEXT, SNMP_MODE_NEXT,
         SNMP_HANDLER_END},
        {"set on a traffic class", Join(TRAFFIC_CLASS, {2}), {10}, SET, EXACT, SNMP_HANDLER_NOT_WRITABLE},
        {"a class row", Join(TC_COUNTERS, {4}), {1, 2, 7}, GET, EXACT, SNMP_HANDLER_OK},
        {"a class of another policy", Join(TC_COUNTERS, {4}), {1, 2, 5}, GET, EXACT, SNMP_HANDLER_NO_INSTANCE},
        {"not the port's policy", Join(TC_COUNTERS, {4}), {1, 3, 5}, GET, EXACT, SNMP_HANDLER_NO_INSTANCE},
        {"class index 0", Join(TC_COUNTERS, {4}), {1, 2, 0}, GET, EXACT, SNMP_HANDLER_NO_INSTANCE},
        {"a class index too short", Join(TC_COUNTERS, {4}), {1, 2}, GET, EXACT, SNMP_HANDLER_BAD_INDEX},
        {"a class on port 0", Join(TC_COUNTERS, {4}), {0, 2, 3}, GET, EXACT, SNMP_HANDLER_BAD_INDEX},
        {"a class index column", Join(TC_COUNTERS, {2}), {1, 2, 3}, GET, EXACT, SNMP_HANDLER_NO_INSTANCE},
        {"set on a class row", Join(TC_COUNTERS, {4}), {3, 3, 5}, SET, EXACT, SNMP_HANDLER_NOT_WRITABLE},
        {"set on a missing class row", Join(TC_COUNTERS, {4}), {3, 3, 3}, SET, EXACT, SNMP_HANDLER_NO_CREATION},
        {"next past the last class row", Join(TC_COUNTERS, {4}), {3, 3, 5}, NEXT, SNMP_MODE_NEXT,
         SNMP_HANDLER_END},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Handler(c.column, c.instance, c.pduType, c.mode), c.result) << c.what;
}

TEST_F(qosMibTest, NothingIsWritable)
{
    TwoPortsWithPolicies();
    const tailT existing[] = {Join(PORT_POLICY, {2, 1}), Join(POLICY, {2, 2}), Join(TRAFFIC_CLASS, {7, 3}),
                              Join(PORT_COUNTERS, {1, 1}), Join(TC_COUNTERS, {4, 1, 2, 3})};
    for (const tailT &object : existing) {
        uint32_t status = 0;
        Access(object, SNMP_PDU_SET, &status);
        EXPECT_EQ(status, SNMP_ERR_NOT_WRITABLE) << ::testing::PrintToString(object);
    }
    uint32_t status = 0;
    Access(Join(POLICY, {2, 50}), SNMP_PDU_SET, &status);
    EXPECT_EQ(status, SNMP_ERR_NO_CREATION);
    EXPECT_EQ(Integer(Join(PORT_POLICY, {2, 1})), 2);
}

TEST_F(qosMibTest, CounterColumnsAskTheChipOnEveryRequest)
{
    TwoPortsWithPolicies();
    const uint32_t port1 = PortOf(1);
    bool queuesFail = false;
    Answer() = [&](uint32_t, const swmxQosInfoT &info) -> int32_t {
        if (info.action != SWMX_QOS_GET)
            return 0;
        auto *words = reinterpret_cast<uint32_t *>(info.value);
        if (info.parameter == PID_POLICY_COUNTERS || info.parameter == PID_TC_COUNTERS) {
            EXPECT_EQ(words[0], 1u);
            auto *counters = reinterpret_cast<uint64_t *>(words + 2);
            const uint64_t base = info.parameter == PID_POLICY_COUNTERS ? 0x100000000ull * info.port
                                                                        : 1000ull * info.trafficClass;
            for (uint32_t i = 0; i < 5; ++i)
                counters[i] = base + 0x500000000ull + i;
            return 0;
        }
        if (info.parameter == QOS_PID_EGRESS_COUNTERS) {
            if (queuesFail)
                return -100;
            words[0] = 40 + info.port;
            for (uint32_t q = 0; q < 8; ++q) {
                EXPECT_EQ(words[2 + 3 * q], 1u) << q;
                words[3 + 3 * q] = 10 * q + 1;
            }
        }
        return 0;
    };
    const uint64_t port1Base = 0x100000000ull * port1 + 0x500000000ull;
    EXPECT_EQ(Counter64(Join(PORT_COUNTERS, {1, 1})), port1Base);
    EXPECT_EQ(Counter64(Join(PORT_COUNTERS, {5, 1})), port1Base + 4);
    EXPECT_EQ(Integer(Join(PORT_COUNTERS, {6, 1})), static_cast<int32_t>(40 + port1));
    EXPECT_EQ(Integer(Join(PORT_COUNTERS, {7, 1})), 1);
    EXPECT_EQ(Integer(Join(PORT_COUNTERS, {14, 1})), 71);
    // The traffic class counters are the class's own.
    EXPECT_EQ(Counter64(Join(TC_COUNTERS, {4, 1, 2, 7})), 6000ull + 0x500000000ull);
    EXPECT_EQ(Counter64(Join(TC_COUNTERS, {8, 3, 3, 5})), 4000ull + 0x500000000ull + 4);

    const size_t before = QueriesOf(PID_POLICY_COUNTERS);
    Counter64(Join(PORT_COUNTERS, {2, 1}));
    Counter64(Join(PORT_COUNTERS, {2, 1}));
    EXPECT_EQ(QueriesOf(PID_POLICY_COUNTERS), before + 2);

    // A failed queue query: no such object in the queue columns, the counters still there.
    queuesFail = true;
    EXPECT_EQ(Access(Join(PORT_COUNTERS, {7, 1}), SNMP_PDU_GET).value.type, SNMP_TYPE_NO_SUCH_INSTANCE);
    EXPECT_EQ(Counter64(Join(PORT_COUNTERS, {1, 1})), port1Base);
    // A failed counter query answers 0.
    Answer() = [](uint32_t, const swmxQosInfoT &info) { return info.action == SWMX_QOS_GET ? -100 : 0; };
    EXPECT_EQ(Counter64(Join(PORT_COUNTERS, {3, 1})), 0u);
    EXPECT_EQ(Counter64(Join(TC_COUNTERS, {6, 1, 2, 3})), 0u);
}

TEST_F(qosMibTest, TheChipsConditionerCountsGrowInTheCounter64Columns)
{
    RealChip();
    Lines({"CREATE QOS POLICY=1", "SET QOS PORT=1 POLICY=1"});
    const absPortNumT port = PortOf(1);
    swmxQosPolicyT **slot = swmxQosPortSlot(port);
    ASSERT_TRUE(slot != nullptr && *slot != nullptr);
    uint32_t index = 0;
    switchPortGetDevNum(port, &index);
    swmxDynT &dyn = Dyn(index);
    const uint32_t id = (*slot)->dtcTrafficCondId;
    if (swmxTrfcRecord(&dyn, id) == nullptr) {
        ASSERT_EQ(swmxTrfCondCounterCreate(&dyn, id), 0);
    }
    swmxTcMeteringCounterT &record = *swmxTrfcRecord(&dyn, id);
    record.countDuSize = 16;
    // Beyond 32 bits, then more in the hardware.
    record.accGreen = uint64_t{5} << 32;
    record.accAggregate = record.accGreen;
    const auto device = static_cast<uint8_t>(dyn.tcDevNum);
    ASSERT_EQ(SwitchKitTcCountsPreset(device, id, 10, 0, 0), GT_OK);
    const uint64_t first = Counter64(Join(PORT_COUNTERS, {2, 1}));
    EXPECT_EQ(first, (uint64_t{5} << 32) + 160);
    EXPECT_EQ(Counter64(Join(PORT_COUNTERS, {1, 1})), first);
    ASSERT_EQ(SwitchKitTcCountsPreset(device, id, 30, 0, 0), GT_OK);
    EXPECT_EQ(Counter64(Join(PORT_COUNTERS, {2, 1})), first + 320);
    // The idle port's queues, read from the chip.
    EXPECT_EQ(Integer(Join(PORT_COUNTERS, {6, 1})), 0);
    EXPECT_EQ(Integer(Join(PORT_COUNTERS, {14, 1})), 0);
}

TEST_F(qosMibTest, AWalkOfTheBranchVisitsEveryReadableColumnInOrderAndLeaves)
{
    TwoPortsWithPolicies();
    std::vector<tailT> visited;
    tailT at = {};
    for (uint32_t step = 0; step < 500; ++step) {
        const tailT next = TailOf(Access(at, SNMP_PDU_GETNEXT));
        if (next.empty())
            break;
        ASSERT_EQ(snmpOidCompare(next.data(), static_cast<uint32_t>(next.size()), at.data(),
                                 static_cast<uint32_t>(at.size())),
                  SNMP_OID_LARGER);
        visited.push_back(next);
        at = next;
    }
    // Port policy 1 column x 2 ports, policy 13 x 2, traffic class 14 x 4,
    // port counters 14 x 2, traffic class counters 5 x 3.
    EXPECT_EQ(visited.size(), 2u + 26u + 56u + 28u + 15u);
    for (const tailT &name : visited) {
        const bool indexColumn = (name.size() > 3 && name[3] == 1 && name[1] != 4) ||
                                 (name.size() > 4 && name[1] == 4 && name[2] == 2 && name[4] <= 3);
        EXPECT_FALSE(indexColumn) << ::testing::PrintToString(name);
    }
}

}  // namespace
