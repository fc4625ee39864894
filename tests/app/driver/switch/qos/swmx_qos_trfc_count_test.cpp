// The traffic conditioner counters over the kit model: totals that keep
// growing past the hardware's 42-bit counts through the kit's counter
// events, the duplicate events of one conditioner, fresh reads, the
// red-dropped split, clearing, the counting unit, and what a missing
// record, an id outside the table or a kit failure answers.
#include <cstring>
#include <string>

#include "swmx_qos_trfc_unit.h"
#include "switchkit_log.h"
#include "switchkit_tcmint.h"

namespace {

constexpr uint64_t WRAP = uint64_t{1} << 42;

class SwmxQosTrfcCounters : public swmxTrfcTest {
protected:
    void Preset(uint32_t id, uint64_t green, uint64_t yellow, uint64_t red)
    {
        ASSERT_EQ(SwitchKitTcCountsPreset(Device(), id, green, yellow, red), GT_OK);
    }
    void Event(uint32_t id, uint32_t colour = 0)
    {
        swmxTrfCondCountersUpdateAndZeroHwCallBack(0, 0, Device(), (id - 1) * 3 + colour, 0);
    }
    uint64_t HardwareGreen(uint32_t id)
    {
        kitTcCountersT set{};
        EXPECT_EQ(gtcmGetTrafficMeterCounters(Device(), id, &set), GT_OK);
        return uint64_t{set.words[1]} << 32 | set.words[0];
    }
    swmxTrfCondCountersT Get(uint32_t id)
    {
        swmxTrfCondCountersT out{1, 0, 0, 0, 0, 0};
        EXPECT_EQ(swmxTrfCondCountersGet(&Dyn(0), id, &out), 0);
        EXPECT_EQ(out.status, 0u);
        return out;
    }
};

// A count that reaches the alarm limit near the hardware's wrap queues a
// counter event; the meter cause reaches the callback through the kit's
// counter handler, which reads and zeroes the conditioner into its record.
TEST_F(SwmxQosTrfcCounters, TotalsGrowPastTheHardwareWidthAcrossCounterEvents)
{
    const uint32_t id = MakeConditioner();
    const uint64_t unit = Record(id).countDuSize;
    const uint64_t limit = WRAP - 64;
    ASSERT_EQ(gtcmSetTcAlarmLimits(Device(), {static_cast<uint32_t>(limit), static_cast<uint32_t>(limit >> 32), 0, 0}),
              GT_OK);
    Dyn(0).intrCounters.fill(0);
    uint64_t expected = 0;
    for (uint32_t round = 0; round < 3; ++round) {
        Preset(id, limit - 1, 0, 0);
        skTcVerdictT verdict{};
        ASSERT_TRUE(skTcMeterFrame(Device(), id, 1500, skCosT{}, 1000 * (round + 1), &verdict));
        ASSERT_EQ(verdict.bandwidthClass, 1);
        expected += (limit - 1 + 1500 / unit) * unit;
        MeterEvent();
        EXPECT_EQ(HardwareGreen(id), 0u) << round;
        EXPECT_EQ(Record(id).accGreen, expected) << round;
        SecondsPass(61);
    }
    EXPECT_GT(expected, 2 * WRAP);
    EXPECT_EQ(Dyn(0).intrCounters[SWMX_INTR_METER], 3u);
    const swmxTrfCondCountersT out = Get(id);
    EXPECT_EQ(out.green, expected);
    EXPECT_EQ(out.aggregate, expected);
    EXPECT_EQ(out.yellow + out.red + out.dropped, 0u);
}

// Counter indexes 0, 1 and 2 are conditioner 1's, 3 is conditioner 2's.
// Within 60 seconds of a read-and-zero the other events of the same
// conditioner are duplicates: not read, and taken off the event count.
TEST_F(SwmxQosTrfcCounters, EventsOfOneConditionerWithinAMinuteCauseOneReadAndZero)
{
    const uint32_t first = MakeConditioner();
    const uint32_t second = MakeConditioner();
    ASSERT_EQ(first, 1u);
    ASSERT_EQ(second, 2u);
    const uint64_t unit = Record(first).countDuSize;
    Preset(first, 10, 20, 30);
    Preset(second, 1, 0, 0);
    Dyn(0).intrCounters[SWMX_INTR_METER] = 4;
    SwitchKitCallLogClear();
    for (uint32_t colour = 0; colour < 3; ++colour)
        Event(first, colour);
    EXPECT_EQ(Calls("gtcmGetAndResetTrafficMeterCounters").size(), 1u);
    EXPECT_EQ(Dyn(0).intrCounters[SWMX_INTR_METER], 2u);
    EXPECT_EQ(Record(first).accAggregate, 60 * unit);
    Event(second);
    EXPECT_EQ(Calls("gtcmGetAndResetTrafficMeterCounters").size(), 2u);
    EXPECT_EQ(Record(second).accGreen, unit);
    SecondsPass(59);
    Event(first);
    EXPECT_EQ(Calls("gtcmGetAndResetTrafficMeterCounters").size(), 2u);
    SecondsPass(1);
    Event(first);
    EXPECT_EQ(Calls("gtcmGetAndResetTrafficMeterCounters").size(), 3u);
    EXPECT_EQ(Dyn(0).intrCounters[SWMX_INTR_METER], 1u);
}

// A fresh read adds what the hardware holds since the last reset to the
// accumulated totals and changes neither; a second read shows the same.
TEST_F(SwmxQosTrfcCounters, FreshReadAddsTheHardwareSinceTheLastReset)
{
    const uint32_t id = MakeConditioner();
    const uint64_t unit = Record(id).countDuSize;
    Preset(id, 100, 200, 300);
    Event(id);
    const uint32_t reset = Record(id).lastReset;
    Preset(id, 1, 2, 3);
    for (uint32_t read = 0; read < 2; ++read) {
        const swmxTrfCondCountersT out = Get(id);
        EXPECT_EQ(out.green, 101 * unit);
        EXPECT_EQ(out.yellow, 202 * unit);
        EXPECT_EQ(out.red, 303 * unit);
        EXPECT_EQ(out.aggregate, 606 * unit);
        EXPECT_EQ(out.dropped, 0u);
    }
    EXPECT_EQ(Record(id).accGreen, 100 * unit);
    EXPECT_EQ(Record(id).accAggregate, 600 * unit);
    EXPECT_EQ(Record(id).lastReset, reset);
    EXPECT_EQ(HardwareGreen(id), 1u);
}

// While red is dropped its bytes count in red and dropped, not in the
// aggregate; otherwise in red and the aggregate, and dropped keeps its
// value. The same split holds for the hardware's part in a fresh read.
// (Counts in the kit's counting units, scaled by the record's unit.)
TEST_F(SwmxQosTrfcCounters, RedDroppedMovesRedBytesFromTheAggregateToDropped)
{
    struct caseT {
        uint8_t redDropped;
        uint64_t aggregate;
        uint64_t dropped;
        uint64_t freshAggregate;
        uint64_t freshDropped;
    };
    const caseT cases[] = {{0, 60, 7, 66, 7}, {1, 30, 30, 33, 33}};
    for (const caseT &c : cases) {
        const uint32_t id = MakeConditioner();
        const uint64_t unit = Record(id).countDuSize;
        Record(id).redDropped = c.redDropped;
        Record(id).dropped = 7 * unit;
        Preset(id, 10, 20, 30);
        Event(id);
        EXPECT_EQ(Record(id).aggregate, c.aggregate * unit) << int{c.redDropped};
        EXPECT_EQ(Record(id).red, 30 * unit);
        EXPECT_EQ(Record(id).dropped, c.dropped * unit) << int{c.redDropped};
        Preset(id, 1, 2, 3);
        const swmxTrfCondCountersT out = Get(id);
        EXPECT_EQ(out.aggregate, c.freshAggregate * unit) << int{c.redDropped};
        EXPECT_EQ(out.dropped, c.freshDropped * unit) << int{c.redDropped};
        EXPECT_EQ(out.red, 33 * unit);
    }
}

TEST_F(SwmxQosTrfcCounters, ClearZeroesHardwareAndRecordButKeepsUnitAndRedFlag)
{
    const uint32_t id = MakeConditioner();
    const uint16_t unit = Record(id).countDuSize;
    Record(id).redDropped = 1;
    Preset(id, 5, 6, 7);
    Event(id);
    Preset(id, 8, 9, 10);
    ASSERT_EQ(swmxTrfCondCountersClear(&Dyn(0), id), 0);
    EXPECT_EQ(HardwareGreen(id), 0u);
    swmxTcMeteringCounterT expected{};
    expected.countDuSize = unit;
    expected.redDropped = 1;
    EXPECT_EQ(std::memcmp(&Record(id), &expected, sizeof expected), 0);
    SwitchKitCallLogClear();
    Event(id);
    EXPECT_EQ(Calls("gtcmGetAndResetTrafficMeterCounters").size(), 1u) << "the first event after clearing is read";
}

// The counting unit the record scales by, from the conditioner's entry:
// bit 24 of the first word (64 bytes), or on a 10-gigabit device bit 0 of
// the fourth (16 bytes).
TEST_F(SwmxQosTrfcCounters, CountingUnitFollowsTheEntry)
{
    struct caseT {
        uint32_t deviceType;
        uint32_t word0;
        uint32_t word3;
        uint16_t unit;
    };
    const caseT cases[] = {{TRFC_GIGABIT_TYPE, 1 | 1u << 24, 0, 64}, {TRFC_GIGABIT_TYPE, 1, 1, 1},
                           {PCL_SHOW_FAMILY6_TYPE, 1 | 1u << 24, 1, 16}, {PCL_SHOW_FAMILY6_TYPE, 1 | 1u << 24, 0, 1}};
    for (const caseT &c : cases) {
        KitBoard({}, c.deviceType);
        Counting();
        kitTcEntryT entry{};
        entry.words[0] = c.word0;
        entry.words[3] = c.word3;
        ASSERT_EQ(gtcmSetTcEntry(Device(), 3, entry), GT_OK);
        ASSERT_EQ(swmxTrfCondCounterCreate(&Dyn(0), 3), 0);
        Extended("countDuSize");
        Console();
        EXPECT_EQ(swmxTrfcCountingDataUnitConfigure(&Dyn(0), 3), 0);
        EXPECT_EQ(Record(3).countDuSize, c.unit) << c.deviceType << " " << c.word0 << " " << c.word3;
        EXPECT_NE(Console().find("countDuSize for TC 3 counters = " + std::to_string(c.unit) + "\r\n"),
                  std::string::npos);
        Preset(3, 2, 0, 0);
        Event(3);
        EXPECT_EQ(Record(3).green, 2u * c.unit);
    }
}

// Without the device's array or a record, or for an id outside the table:
// a status and a line, nothing touched. The last conditioner of the table
// is served like the others.
TEST_F(SwmxQosTrfcCounters, MissingRecordsAndIdsOutsideTheTableAnswerAStatus)
{
    swmxDynT &dyn = Dyn(0);
    const uint32_t last = dyn.tcEntries;
    swmxTrfCondCountersT out{1, 0, 0, 0, 0, 0};
    Extended("none");
    for (const uint32_t id : {0u, 5u, last + 1, 0xFFFFFFFFu}) {
        EXPECT_EQ(swmxTrfCondCountersUpdateAndZeroHw(&dyn, id), -198) << id;
        EXPECT_EQ(swmxTrfCondCountersClear(&dyn, id), -198) << id;
        EXPECT_EQ(swmxTrfCondCountersGet(&dyn, id, &out), -198) << id;
    }
    EXPECT_EQ(swmxTrfCondCountersUpdate(&dyn, 5), 2);
    EXPECT_EQ(swmxTrfCondCountersUpdate(&dyn, 0), -198);
    EXPECT_EQ(swmxTrfCondCountersUpdate(&dyn, last + 1), -198);
    EXPECT_EQ(swmxTrfCondCountersUpdate(nullptr, 1), -198);
    EXPECT_EQ(swmxTrfCondCountersDisplayRawData(&dyn, last + 1, 1), -194);
    EXPECT_EQ(swmxTrfCondCountersDisplayRawData(nullptr, 1, 1), -194);
    std::string lines = Console();
    EXPECT_EQ(PclShowCount(lines, "swmxTrfCondCountersClear: ("), 4u) << lines;
    EXPECT_EQ(PclShowCount(lines, "unexpected NULL tcMeteringcounter[5]\r\n"), 1u) << lines;
    EXPECT_EQ(out.status, 1u);

    kitTcEntryT entry{};
    entry.words[0] = 1;
    ASSERT_EQ(gtcmSetTcEntry(Device(), last, entry), GT_OK);
    ASSERT_EQ(swmxTrfCondCounterCreate(&dyn, last), 0);
    ASSERT_EQ(swmxTrfcCountingDataUnitConfigure(&dyn, last), 0);
    Preset(last, 4, 0, 0);
    EXPECT_EQ(Get(last).green, 4u);

    dyn.tcMeteringCounter = nullptr;
    EXPECT_EQ(swmxTrfCondCounterCreate(&dyn, 5), 0) << "no records on a device not counting";
    EXPECT_EQ(swmxTrfCondCountersUpdate(&dyn, last), 2);
    EXPECT_EQ(swmxTrfCondCountersGet(&dyn, last, &out), -198);
    EXPECT_EQ(swmxTrfCondCountersUpdateAndZeroHw(&dyn, last), -198);
    lines = Console();
    EXPECT_EQ(PclShowCount(lines, "unexpected NULL tcMeteringCounter.\r\n"), 1u) << lines;
}

// A failed kit call leaves the record as it was and answers -200.
TEST_F(SwmxQosTrfcCounters, KitFailuresLeaveTheRecord)
{
    const uint32_t id = MakeConditioner();
    Preset(id, 10, 0, 0);
    Event(id);
    SecondsPass(61);
    Preset(id, 3, 0, 0);
    const swmxTcMeteringCounterT before = Record(id);
    Extended("none");
    Console();
    struct caseT {
        const char *call;
        int32_t (*operation)(swmxDynT *, uint32_t);
    };
    const caseT cases[] = {{"gtcmGetAndResetTrafficMeterCounters", swmxTrfCondCountersUpdateAndZeroHw},
                           {"gtcmGetTrafficMeterCounters", swmxTrfCondCountersUpdate},
                           {"gtcmSetTcEntryConfCounters", swmxTrfCondCountersClear},
                           {"gtcmSetTcEntryFlowAggrCounters", swmxTrfCondCountersClear}};
    for (const caseT &c : cases) {
        SwitchKitCallFaultSet(c.call, GT_FAIL);
        EXPECT_EQ(c.operation(&Dyn(0), id), -200) << c.call;
        EXPECT_EQ(std::memcmp(&Record(id), &before, sizeof before), 0) << c.call;
        SwitchKitCallFaultsClear();
        const std::string line = Console();
        EXPECT_NE(line.find(std::string(c.call) + " failed, tcId " + std::to_string(id) + ", code "),
                  std::string::npos)
            << line;
    }
    SwitchKitCallFaultSet("gtcmGetTrafficMeterCounters", GT_FAIL);
    swmxTrfCondCountersT out{1, 0, 0, 0, 0, 0};
    EXPECT_EQ(swmxTrfCondCountersGet(&Dyn(0), id, &out), -200);
    EXPECT_EQ(out.status, 1u);
    EXPECT_NE(Console().find("(200) swmxTrfCondCountersGet: ("), std::string::npos);
    SwitchKitCallFaultSet("gtcmGetAndResetTrafficMeterCounters", GT_FAIL);
    Event(id);
    EXPECT_NE(Console().find("swmxTrfCondCountersUpdateAndZeroHwCallBack - \r\n  Failed to update TC 1 counters"),
              std::string::npos);
    SwitchKitCallFaultsClear();
}

// The callback's stops: an unknown device, a device without counters, a
// conditioner without a record (any counter index, however large). With
// the raw dump's trace selected, the hardware set shows before and after
// the read-and-zero.
TEST_F(SwmxQosTrfcCounters, CallbackStopsQuietlyAndTracesTheRawSet)
{
    Extended("none");
    Console();
    swmxTrfCondCountersUpdateAndZeroHwCallBack(0, 0, 9, 0, 0);
    swmxTrfCondCountersUpdateAndZeroHwCallBack(0, 0, Device(), 0xFFFFFFFF, 0);
    swmxTrfCondCountersUpdateAndZeroHwCallBack(0, 0, Device(), 12, 0);
    swmxTcMeteringCounterT **slots = Dyn(0).tcMeteringCounter;
    Dyn(0).tcMeteringCounter = nullptr;
    swmxTrfCondCountersUpdateAndZeroHwCallBack(0, 0, Device(), 0, 0);
    Dyn(0).tcMeteringCounter = slots;
    const std::string lines = Console();
    EXPECT_NE(lines.find("swmxTrfCondCountersUpdateAndZeroHwCallBack - \r\n  Invalid switch device 9"),
              std::string::npos)
        << lines;
    EXPECT_NE(lines.find("\r\n  Traffic conditioner 1431655766 not active on device 0"), std::string::npos) << lines;
    EXPECT_NE(lines.find("\r\n  Traffic conditioner 5 not active on device 0"), std::string::npos) << lines;
    EXPECT_NE(lines.find("\r\n  Metering not active on device 0"), std::string::npos) << lines;

    const uint32_t id = MakeConditioner();
    Preset(id, 0x0102, 0, 0);
    EXPECT_EQ(swmxTrfCondCountersDisplayRawData(&Dyn(0), id, 0), 2);
    Extended("swmxTrfCondCountersDisplayRawData");
    Console();
    Event(id);
    const std::string raw = Console();
    EXPECT_EQ(PclShowCount(raw, "\r\nQoS Counter Read: tcId = 1\r\n"), 2u) << raw;
    EXPECT_NE(raw.find("tcId = 1\r\n02010000 00000000 "), std::string::npos) << raw;
    EXPECT_NE(raw.find("tcId = 1\r\n00000000 00000000 "), std::string::npos) << raw;
}

}  // namespace
