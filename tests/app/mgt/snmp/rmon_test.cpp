// The RMON tables against the agent's own set phases and the RMON timer
// queue: EntryStatus row creation and its errors, the bucket budget, the
// hour-aligned history sampling and its bucket cap, utilization without
// overflow, alarm hysteresis on a test counter, events, traps and the log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mono.h"
#include "rmon_int.h"
#include "snmp_message.h"
#include "snmp_mib.h"
#include "snmp_process.h"
#include "snmp_stats.h"
#include "snmp_trap.h"
#include "sys.h"
#include "utldate.h"

namespace {

using subIdsT = std::vector<uint32_t>;

constexpr uint32_t WRITE = SNMP_ACCESS_WRITE_BIT | 1;
const subIdsT STATS = {1, 3, 6, 1, 2, 1, 16, 1, 1, 1};
const subIdsT CONTROL = {1, 3, 6, 1, 2, 1, 16, 2, 1, 1};
const subIdsT BUCKETS = {1, 3, 6, 1, 2, 1, 16, 2, 2, 1};
const subIdsT ALARM = {1, 3, 6, 1, 2, 1, 16, 3, 1, 1};
const subIdsT EVENT = {1, 3, 6, 1, 2, 1, 16, 9, 1, 1};
const subIdsT LOG = {1, 3, 6, 1, 2, 1, 16, 9, 2, 1};
// The test objects: a counter an alarm samples (absent while gone_f is set)
// and a text object no alarm may sample.
const subIdsT COUNTER_OID = {1, 3, 6, 1, 4, 1, 4242, 1, 0};
const subIdsT TEXT_OID = {1, 3, 6, 1, 4, 1, 4242, 2, 0};
uint32_t counter_f = 0;
bool gone_f = false;

std::vector<std::vector<uint8_t>> sent_f;

void capture(const snmpRequestT *, const uint8_t *data, uint32_t length)
{
    sent_f.emplace_back(data, data + length);
}

uint32_t counterHandler(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType, uint32_t mode,
                        snmpValueT *value)
{
    if (gone_f)
        return SNMP_HANDLER_NO_INSTANCE;
    return snmpScalarHandler(descriptor, binding, pduType, mode, value);
}

uint32_t textHandler(const snmpMibObjectT *, snmpVarBindT *, uint32_t, uint32_t mode, snmpValueT *value)
{
    static const uint8_t text[] = "text";
    if (mode != SNMP_MODE_EXACT)
        return SNMP_HANDLER_BAD_INDEX;
    value->type = SNMP_TYPE_OCTET_STRING;
    value->u.string = {text, 4};
    return SNMP_HANDLER_OK;
}

snmpMibObjectT object(subIdsT oid, uint8_t type, snmpMibHandlerT handler, void *data)
{
    snmpMibObjectT descriptor{};
    for (uint32_t sub : oid)
        descriptor.oid[descriptor.oidLength++] = sub;
    descriptor.type = type;
    descriptor.access = handler != nullptr ? SNMP_ACCESS_READ : SNMP_ACCESS_NONE;
    descriptor.data = data;
    descriptor.handler = handler;
    return descriptor;
}

const std::vector<snmpMibObjectT> &testObjects()
{
    static const std::vector<snmpMibObjectT> objects = {
        object({1, 3, 6, 1, 4, 1, 4242}, 0, nullptr, nullptr),
        object({1, 3, 6, 1, 4, 1, 4242, 1}, 0, nullptr, nullptr),
        object(COUNTER_OID, SNMP_TYPE_COUNTER32, counterHandler, &counter_f),
        object({1, 3, 6, 1, 4, 1, 4242, 2}, 0, nullptr, nullptr),
        object(TEXT_OID, SNMP_TYPE_OCTET_STRING, textHandler, nullptr),
        {},
    };
    return objects;
}

subIdsT at(const subIdsT &entry, std::initializer_list<uint32_t> tail)
{
    subIdsT name = entry;
    name.insert(name.end(), tail);
    return name;
}

snmpTestBindingT integer(subIdsT name, int32_t value)
{
    return {std::move(name), snmpTestInteger(value), {}};
}

snmpTestBindingT text(subIdsT name, std::string octets)
{
    snmpValueT value{};
    value.type = SNMP_TYPE_OCTET_STRING;
    return {std::move(name), value, std::vector<uint8_t>(octets.begin(), octets.end())};
}

snmpTestBindingT oid(subIdsT name, const subIdsT &target)
{
    snmpValueT value{};
    value.type = SNMP_TYPE_OID;
    snmpOidSet(&value.u.oid, target.data(), static_cast<uint32_t>(target.size()));
    return {std::move(name), value, {}};
}

snmpTestBindingT null(subIdsT name)
{
    return {std::move(name), snmpTestNull(), {}};
}

class rmonTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static bool initialised = false;
        if (!initialised) {
            monoAppBufferPoolCreate(monoAppBufferPoolSizeGet());
            sysUtilitiesInitialise();
            initialised = true;
        }
    }

    void SetUp() override
    {
        monoAppBufferLevelsCompute(0);
        utlTimerModuleInit();
        snmpMibInit();
        ASSERT_EQ(snmpMibObjectsRegister(testObjects().data()), SNMP_REGISTER_OK);
        snmpPktInit();
        snmpCountersInit();
        snmpAnswerSenderSet(capture);
        rmonInit();
        counter_f = 0;
        gone_f = false;
        snmpTrapRecordedTake();
        utlDateTimeT now{};
        now.hour = 10;
        now.second = 7;
        rtcFixtureSet(&now, 0);
    }

    void TearDown() override
    {
        rmonEntriesDeleteAll();
        rtcFixtureSet(nullptr, 0);
        snmpAnswerSenderSet(nullptr);
        EXPECT_EQ(snmpVarBindInUseGet(), 0u);
        snmpMibTreeCreate();
    }

    static snmpTestAnswerT ask(uint8_t pduType, const std::vector<snmpTestBindingT> &bindings)
    {
        snmpTestAnswerT answer{};
        snmpRequestT *record =
            snmpTestRequest(snmpTestMessage({SNMP_VERSION_2C, "private", pduType, 7, 0, 0}, bindings), WRITE);
        EXPECT_NE(record, nullptr);
        if (record == nullptr)
            return answer;
        sent_f.clear();
        snmpV2RequestProcess(record);
        EXPECT_EQ(sent_f.size(), 1u);
        if (sent_f.size() == 1) {
            EXPECT_TRUE(snmpTestAnswerDecode(sent_f[0], &answer));
        }
        return answer;
    }

    static int32_t set(const std::vector<snmpTestBindingT> &bindings)
    {
        return ask(SNMP_BER_SET_REQUEST, bindings).errorStatus;
    }

    static snmpTestAnswerBindingT get(const subIdsT &name)
    {
        const snmpTestAnswerT answer = ask(SNMP_BER_GET_REQUEST, {null(name)});
        return answer.bindings.empty() ? snmpTestAnswerBindingT{} : answer.bindings[0];
    }

    static snmpTestAnswerBindingT next(const subIdsT &name)
    {
        const snmpTestAnswerT answer = ask(SNMP_BER_GETNEXT_REQUEST, {null(name)});
        return answer.bindings.empty() ? snmpTestAnswerBindingT{} : answer.bindings[0];
    }

    // Ticks of the 100-ms tick queue, each followed by the callbacks due.
    static void ticks(uint32_t n)
    {
        for (uint32_t i = 0; i < n; ++i) {
            sysTimerFlagsSet(UTL_TIMER_FLAG_TICK_100MS);
            utlTimerProcess();
            for (int pass = 0; pass < 100 && (sysTimerFlags_g & UTL_TIMER_FLAG_EXPIRED) != 0; ++pass)
                utlTimerProcess();
        }
    }

    static size_t buckets(uint32_t index)
    {
        auto it = rmon_g.historyHolders.find(index);
        return it == rmon_g.historyHolders.end() ? 0 : it->second.buckets.size();
    }
};

TEST_F(rmonTest, RowsAreCreatedByCreateRequestThenMadeValid)
{
    EXPECT_EQ(set({integer(at(STATS, {21, 5}), RMON_CREATE_REQUEST), text(at(STATS, {20, 5}), "me")}), 0);
    EXPECT_EQ(get(at(STATS, {21, 5})).integer, static_cast<int32_t>(RMON_UNDER_CREATION));
    EXPECT_EQ(set({integer(at(STATS, {21, 5}), RMON_VALID)}), 0);
    EXPECT_EQ(get(at(STATS, {21, 5})).integer, static_cast<int32_t>(RMON_VALID));
    EXPECT_EQ(get(at(STATS, {20, 5})).octets, (std::vector<uint8_t>{'m', 'e'}));
    const snmpTestAnswerBindingT packets = get(at(STATS, {5, 5}));
    EXPECT_EQ(packets.type, SNMP_TYPE_COUNTER32);
    EXPECT_EQ(packets.integer, 0);
    // A getnext from the table's start finds the row; invalid removes it.
    EXPECT_EQ(next(at(STATS, {21})).name, at(STATS, {21, 5}));
    EXPECT_EQ(set({integer(at(STATS, {21, 5}), RMON_INVALID)}), 0);
    EXPECT_EQ(get(at(STATS, {21, 5})).type, SNMP_TYPE_NO_SUCH_INSTANCE);
    EXPECT_TRUE(rmon_g.etherStats.rows.empty());
    EXPECT_TRUE(rmon_g.etherStats.pending.empty());
}

TEST_F(rmonTest, SetErrorsLeaveNoRowBehind)
{
    rmonHistoryControlCreate("m", nullptr, 7, RMON_VALID, 50, 30);
    struct caseT {
        const char *what;
        std::vector<snmpTestBindingT> bindings;
        int32_t status;
    };
    const subIdsT ifIndex = {1, 3, 6, 1, 2, 1, 2, 2, 1, 1};
    const std::vector<caseT> cases = {
        {"valid on an absent row", {integer(at(STATS, {21, 5}), RMON_VALID)}, 10},
        {"owner without the status", {text(at(STATS, {20, 5}), "me")}, 5},
        {"status out of range", {integer(at(STATS, {21, 5}), 5)}, 10},
        {"wrong type", {text(at(STATS, {21, 5}), "x")}, 7},
        {"data source of ten sub-identifiers",
         {integer(at(STATS, {21, 5}), RMON_CREATE_REQUEST), oid(at(STATS, {2, 5}), ifIndex)},
         8},
        {"data source of no Ethernet interface",
         {integer(at(STATS, {21, 5}), RMON_CREATE_REQUEST), oid(at(STATS, {2, 5}), at(ifIndex, {4000}))},
         10},
        {"owner of 128 octets",
         {integer(at(STATS, {21, 5}), RMON_CREATE_REQUEST), text(at(STATS, {20, 5}), std::string(128, 'a'))},
         8},
        {"index 0", {integer(at(STATS, {21, 0}), RMON_CREATE_REQUEST)}, 6},
        {"index 65536", {integer(at(STATS, {21, 65536}), RMON_CREATE_REQUEST)}, 6},
        {"history interval 3601",
         {integer(at(CONTROL, {7, 5}), RMON_CREATE_REQUEST), integer(at(CONTROL, {5, 5}), 3601)},
         10},
        {"history buckets 0",
         {integer(at(CONTROL, {7, 5}), RMON_CREATE_REQUEST), integer(at(CONTROL, {3, 5}), 0)},
         10},
        {"interval of a valid history row", {integer(at(CONTROL, {5, 7}), 60)}, 12},
        {"alarm interval 0", {integer(at(ALARM, {12, 5}), RMON_CREATE_REQUEST), integer(at(ALARM, {2, 5}), 0)}, 10},
        {"alarm interval whose ticks overflow",
         {integer(at(ALARM, {12, 5}), RMON_CREATE_REQUEST), integer(at(ALARM, {2, 5}), 214748365)},
         10},
        {"alarm variable of a text object",
         {integer(at(ALARM, {12, 5}), RMON_CREATE_REQUEST), oid(at(ALARM, {3, 5}), TEXT_OID)},
         10},
        {"alarm sample type 3",
         {integer(at(ALARM, {12, 5}), RMON_CREATE_REQUEST), integer(at(ALARM, {4, 5}), 3)},
         10},
        {"event description not ASCII",
         {integer(at(EVENT, {7, 5}), RMON_CREATE_REQUEST), text(at(EVENT, {2, 5}), "caf\xE9")},
         10},
        {"event type 5", {integer(at(EVENT, {7, 5}), RMON_CREATE_REQUEST), integer(at(EVENT, {3, 5}), 5)}, 10},
        {"a read-only column of an absent row", {integer(at(STATS, {1, 5}), 5)}, 11},
        {"a read-only column", {integer(at(CONTROL, {4, 7}), 5)}, 17},
    };
    for (const caseT &c : cases) {
        EXPECT_EQ(set(c.bindings), c.status) << c.what;
        EXPECT_TRUE(rmon_g.etherStats.rows.empty() && rmon_g.alarms.rows.empty() && rmon_g.events.rows.empty())
            << c.what;
        EXPECT_EQ(rmon_g.historyControl.rows.size(), 1u) << c.what;
        EXPECT_TRUE(rmon_g.etherStats.pending.empty() && rmon_g.historyControl.pending.empty() &&
                    rmon_g.alarms.pending.empty() && rmon_g.events.pending.empty())
            << c.what;
    }
    // The longest interval whose ticks fit is taken.
    EXPECT_EQ(set({integer(at(ALARM, {12, 5}), RMON_CREATE_REQUEST), integer(at(ALARM, {2, 5}), 214748364)}), 0);
    // A valid alarm refuses changes to anything but its owner and status.
    rmonAlarmT *alarm = rmonAlarmCreate("m", nullptr, 9, RMON_UNDER_CREATION);
    snmpOidSet(&alarm->variable, COUNTER_OID.data(), static_cast<uint32_t>(COUNTER_OID.size()));
    EXPECT_EQ(set({integer(at(ALARM, {12, 9}), RMON_VALID)}), 0);
    EXPECT_EQ(set({integer(at(ALARM, {2, 9}), 20)}), 5);
    EXPECT_EQ(set({text(at(ALARM, {11, 9}), "new owner")}), 0);
}

TEST_F(rmonTest, BucketBudgetIsSharedByAllHistoryRows)
{
    ASSERT_EQ(rmonBucketBudgetGet(), 3000u);
    for (uint32_t i = 1; i <= 59; ++i)
        rmonHistoryControlCreate("m", nullptr, i, RMON_UNDER_CREATION, 50, 30);
    EXPECT_EQ(rmonBucketsGrant(100, 0), 50u);
    EXPECT_EQ(set({integer(at(CONTROL, {7, 100}), RMON_CREATE_REQUEST), integer(at(CONTROL, {3, 100}), 100)}), 0);
    EXPECT_EQ(get(at(CONTROL, {4, 100})).integer, 50);
    EXPECT_EQ(rmonBucketsGrant(100, 0), 0u);
    // A row's own grant counts as free when it asks again.
    EXPECT_EQ(rmonBucketsGrant(100, 50), 50u);
}

TEST_F(rmonTest, HistorySamplesOnHourBoundariesAndKeepsItsGrant)
{
    struct alignT {
        uint32_t interval, minute, second, hundredths, ticks;
    };
    for (const alignT &c : std::vector<alignT>{{30, 0, 7, 0, 230},
                                                {30, 0, 30, 0, 300},
                                                {1800, 0, 7, 0, 17930},
                                                {1800, 59, 59, 99, 1},
                                                {3600, 0, 0, 0, 36000},
                                                {7, 59, 58, 0, 20}})
        EXPECT_EQ(rmonHistoryFirstTimeout(c.interval, c.minute, c.second, c.hundredths), c.ticks)
            << c.interval << " at " << c.minute << ":" << c.second;

    // Started at 10:00:07: the 30-s row samples at 10:00:30 (the baseline)
    // and gives its first bucket at 10:01:00; the 1800-s row at 10:30 and 11:00.
    rmonHistoryControlCreate("m", nullptr, 1, RMON_VALID, 50, 30);
    rmonHistoryControlCreate("m", nullptr, 2, RMON_VALID, 50, 1800);
    ticks(229);
    EXPECT_EQ(rmon_g.historyControl.rows[1].firstSample, 1);
    ticks(1);
    EXPECT_EQ(rmon_g.historyControl.rows[1].firstSample, 0);
    EXPECT_EQ(buckets(1), 0u);
    ticks(300);
    ASSERT_EQ(buckets(1), 1u);
    const snmpTestAnswerBindingT first = next(at(BUCKETS, {2}));
    EXPECT_EQ(first.name, at(BUCKETS, {2, 1, 1}));
    EXPECT_EQ(get(at(BUCKETS, {15, 1, 1})).integer, 0);
    ticks(17930 - 530);
    EXPECT_EQ(buckets(2), 0u);
    ticks(18000);
    EXPECT_EQ(buckets(2), 1u);
    // 119 buckets of the 30-s row so far: the newest 50 stay.
    EXPECT_EQ(buckets(1), 50u);
    EXPECT_EQ(rmon_g.historyHolders[1].buckets.begin()->first, 70u);
    // A getnext below a bucket's index and past the largest indexes.
    EXPECT_EQ(next(at(BUCKETS, {2, 1, 100, 4})).name, at(BUCKETS, {2, 1, 101}));
    EXPECT_EQ(next(at(BUCKETS, {2, 1, 4294967295u})).name, at(BUCKETS, {2, 2, 1}));
    EXPECT_EQ(next(at(BUCKETS, {2, 4294967295u, 4294967295u})).name, at(BUCKETS, {3, 1, 70}));
    // Fewer buckets requested drops the oldest at once.
    EXPECT_EQ(set({integer(at(CONTROL, {3, 1}), 10)}), 0);
    EXPECT_EQ(buckets(1), 10u);
}

TEST_F(rmonTest, UtilizationDoesNotOverflowAndIsCapped)
{
    struct caseT {
        uint32_t octets, packets, interval, utilization;
    };
    for (const caseT &c : std::vector<caseT>{{0, 0, 30, 0},
                                              {37500000, 0, 30, 100},
                                              {1000000000, 1000000, 30, 2720},
                                              {3750000000u, 0, 30, 10000},
                                              {4000000000u, 100000000, 1, 10000}})
        EXPECT_EQ(rmonUtilization(c.octets, c.packets, c.interval), c.utilization) << c.octets;
}

class rmonAlarmTest : public rmonTest {
protected:
    void SetUp() override
    {
        rmonTest::SetUp();
        rmonEventCreate("crossing", "public", 1, "m", RMON_VALID);
        rmonEventFind(1)->type = RMON_EVENT_LOG_AND_TRAP;
    }

    static rmonEventT *rmonEventFind(uint32_t index)
    {
        auto it = rmon_g.events.rows.find(index);
        return it == rmon_g.events.rows.end() ? nullptr : &it->second;
    }

    // A valid alarm on the test counter made through SETs.
    static void alarmMake(uint32_t sampleType, uint32_t startup, int32_t rising, int32_t falling)
    {
        ASSERT_EQ(set({integer(at(ALARM, {12, 3}), RMON_CREATE_REQUEST), integer(at(ALARM, {2, 3}), 10),
                       oid(at(ALARM, {3, 3}), COUNTER_OID), integer(at(ALARM, {4, 3}), static_cast<int32_t>(sampleType)),
                       integer(at(ALARM, {6, 3}), static_cast<int32_t>(startup)), integer(at(ALARM, {7, 3}), rising),
                       integer(at(ALARM, {8, 3}), falling), integer(at(ALARM, {9, 3}), 1),
                       integer(at(ALARM, {10, 3}), 1)}),
                  0);
        ASSERT_EQ(set({integer(at(ALARM, {12, 3}), RMON_VALID)}), 0);
    }

    // The specific numbers of the RMON traps sent since the last call.
    static std::vector<uint32_t> traps()
    {
        std::vector<uint32_t> numbers;
        for (const snmpTrapRecordT &trap : snmpTrapRecordedTake())
            numbers.push_back(trap.number);
        return numbers;
    }
};

TEST_F(rmonAlarmTest, AbsoluteAlarmFiresWithHysteresis)
{
    alarmMake(RMON_ALARM_ABSOLUTE, 1, 40, 10);
    std::vector<uint32_t> fired;
    for (uint32_t sample : {5u, 50u, 60u, 4u, 70u}) {
        counter_f = sample;
        ticks(100);
        for (uint32_t n : traps())
            fired.push_back(n);
    }
    EXPECT_EQ(fired, (std::vector<uint32_t>{1, 2, 1}));
    EXPECT_EQ(get(at(ALARM, {5, 3})).integer, 70);
    EXPECT_EQ(rmonEventFind(1)->log.size(), 3u);
    EXPECT_EQ(get(at(LOG, {4, 1, 2})).octets.size(), std::string("crossing").size());

    // The rising trap's bindings: index, variable, sample type, value and
    // rising threshold, each of instance 3, under 1.3.6.1.2.1.16.0.
    counter_f = 0;
    ticks(100);
    counter_f = 45;
    ticks(100);
    std::vector<snmpTrapRecordT> records = snmpTrapRecordedTake();
    ASSERT_EQ(records.size(), 2u);
    const snmpTrapRecordT &rising = records[1];
    EXPECT_EQ(rising.number, 1u);
    EXPECT_EQ(subIdsT(rising.trap.subIds, rising.trap.subIds + rising.trap.count),
              (subIdsT{1, 3, 6, 1, 2, 1, 16, 0}));
    ASSERT_EQ(rising.bindings.size(), 5u);
    const uint32_t columns[] = {1, 3, 4, 5, 7};
    for (size_t i = 0; i < 5; ++i) {
        const snmpOidT &name = rising.bindings[i].name;
        EXPECT_EQ(subIdsT(name.subIds, name.subIds + name.count), at(ALARM, {columns[i], 3}));
    }
    EXPECT_EQ(rising.bindings[3].value.u.integer, 45);
    EXPECT_EQ(rising.bindings[4].value.u.integer, 40);
}

TEST_F(rmonAlarmTest, DeltaAlarmComparesFirstAtItsThirdSample)
{
    alarmMake(RMON_ALARM_DELTA, 3, 900, 100);
    // 100 a second, sampled every half interval (5 s).
    for (int sample = 1; sample <= 2; ++sample) {
        counter_f += 500;
        ticks(50);
    }
    EXPECT_TRUE(traps().empty()) << "a delta alarm fires nothing during its first two samples";
    counter_f += 500;
    ticks(50);
    EXPECT_EQ(get(at(ALARM, {5, 3})).integer, 1000);
    EXPECT_EQ(traps(), (std::vector<uint32_t>{1}));
}

TEST_F(rmonAlarmTest, AnAlarmWhoseObjectDisappearsIsDeleted)
{
    alarmMake(RMON_ALARM_ABSOLUTE, 3, 40, 10);
    gone_f = true;
    ticks(100);
    EXPECT_EQ(get(at(ALARM, {12, 3})).type, SNMP_TYPE_NO_SUCH_INSTANCE);
    EXPECT_EQ(rmon_g.timerQueue.first, nullptr);
}

TEST_F(rmonAlarmTest, TheLogKeepsTheNewestFiftyEntries)
{
    alarmMake(RMON_ALARM_ABSOLUTE, 3, 40, 10);
    for (int crossing = 0; crossing < 60; ++crossing) {
        counter_f = crossing % 2 == 0 ? 50 : 5;
        ticks(100);
    }
    const rmonEventT *event = rmonEventFind(1);
    ASSERT_EQ(event->log.size(), 50u);
    EXPECT_EQ(event->log.begin()->first, 11u);
    EXPECT_EQ(event->log.rbegin()->first, 60u);
    EXPECT_EQ(next(at(LOG, {2})).name, at(LOG, {2, 1, 11}));
    EXPECT_EQ(get(at(LOG, {2, 1, 10})).type, SNMP_TYPE_NO_SUCH_INSTANCE);
    // An event leaving valid drops its log.
    EXPECT_EQ(set({integer(at(EVENT, {7, 1}), RMON_UNDER_CREATION)}), 0);
    EXPECT_TRUE(event->log.empty());
    EXPECT_EQ(get(at(EVENT, {5, 1})).integer, 0);
    traps();
}

TEST_F(rmonAlarmTest, DeletingEverythingStopsEveryTimer)
{
    alarmMake(RMON_ALARM_ABSOLUTE, 3, 40, 10);
    rmonHistoryControlCreate("m", nullptr, 1, RMON_VALID, 50, 30);
    rmonEntriesDeleteAll();
    EXPECT_EQ(rmonDefaultEntriesPresent(), 0u);
    EXPECT_TRUE(rmon_g.alarms.rows.empty() && rmon_g.events.rows.empty() && rmon_g.historyControl.rows.empty() &&
                rmon_g.historyHolders.empty());
    EXPECT_EQ(rmon_g.timerQueue.first, nullptr);
    counter_f = 50;
    ticks(400);
    EXPECT_TRUE(traps().empty());
}

}  // namespace
