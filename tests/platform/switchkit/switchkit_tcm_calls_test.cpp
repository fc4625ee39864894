// The kit's traffic conditioner calls: the table's size by counting mode,
// create, update and delete with their refusals, the entry's words as
// device memory and the table-entry read show them, the rate calculation
// through the host, and the counters.
#include "board_description.h"
#include "switchkit_host.h"
#include "switchkit_iptables.h"
#include "switchkit_log.h"
#include "switchkit_path.h"
#include "switchkit_pce.h"
#include "switchkit_reg.h"
#include "switchkit_tcm_fixture.h"

using namespace switchkittcmtest;

namespace {

constexpr kitTcBucketsT NO_BUCKETS{0, 0, 0, 0};
constexpr uint32_t FRAME_UNITS_64 = (1518 + 4 + 63) / 64;  // one tagged frame in 64-byte units

TEST_F(SwitchKitTcmTest, TheTableHasTheCountingModesEntriesAndIsFilledLowestFirst)
{
    for (const uint32_t mode : {1u, 0u}) {
        Start(mode);
        const uint32_t entries = mode == 1 ? 682 : 256;
        kitTablesInfoT info{};
        ASSERT_EQ(SwitchKitPathDeviceCreate(0, 12), GT_OK);
        ASSERT_EQ(coreTablesInfoGet(0, &info), GT_OK);
        SwitchKitPathReset();
        EXPECT_EQ(info.tcBase, 0x0A700000u);
        EXPECT_EQ(info.tcEntrySize, 32u);
        EXPECT_EQ(info.tcEntries, entries);
        EXPECT_EQ(info.tcCountingMode, mode);
        const uint32_t limit = SwitchKitTcBurstLimit();
        for (uint32_t id = 1; id <= entries; id++)
            ASSERT_EQ(Make(Params(false, true), {0, 0, limit, limit}), id);
        uint32_t id = 0;
        EXPECT_EQ(gtcmCreateTcEntryExt(0, 1, 0, Params(false, true), 0, {0, 0, 0}, {0, 0, limit, limit}, &id),
                  GT_FULL);
        ASSERT_EQ(gtcmDeleteTcEntry(0, 5), GT_OK);
        EXPECT_EQ(gtcmDeleteTcEntry(0, 5), GT_NOT_FOUND);
        EXPECT_EQ(Make(Params(false, true), {0, 0, limit, limit}), 5u);
        ASSERT_EQ(gtcmCreateTcEntryExt(1, 1, 0, Params(false, true), 0, {0, 0, 0}, {0, 0, limit, limit}, &id), GT_OK);
        EXPECT_EQ(id, 1u) << "device 1 has its own table";
    }
}

TEST_F(SwitchKitTcmTest, TheBoardDescriptionGivesADevicesCountingMode)
{
    boardDescriptionT board;
    std::string reason;
    ASSERT_TRUE(BoardDescriptionParse(R"({"switch": {"devices": {"1": {"tc_counting_mode": 0}}}})", &board,
                                      &reason))
        << reason;
    EXPECT_EQ(board.switchModel.devices[0].tcCountingMode, 1u);
    EXPECT_EQ(board.switchModel.devices[1].tcCountingMode, 0u);
    EXPECT_FALSE(BoardDescriptionParse(R"({"switch": {"devices": {"0": {"tc_counting_mode": 2}}}})", &board,
                                       &reason));
    EXPECT_EQ(reason.rfind("\"switch.devices.0.tc_counting_mode\" is neither 0 nor 1", 0), 0u) << reason;
}

TEST_F(SwitchKitTcmTest, AConditionerMadeAsTheChipLayerMakesItHasTheLargestBucketsAtTheHighestRate)
{
    EXPECT_EQ(SwitchKitTcBurstLimit(), 166u * 512000);
    uint32_t lowest = 0, highest = 0;
    coreTcRateLimitsGet(&lowest, &highest);
    EXPECT_EQ(lowest, 3u);
    EXPECT_EQ(highest, 166u * 512000);
    const uint32_t limit = SwitchKitTcBurstLimit();
    const uint32_t id = Make({0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0}, {0, 0, limit, limit});
    const std::array<uint32_t, 8> words = EntryWords(0, id);
    const fieldsT f = Fields(words);
    EXPECT_EQ(f.w0 & 0x7F, 0x41u) << "metering, colour-aware, nothing else";
    EXPECT_EQ(f.w0 >> 9 & 1, 0u) << "single rate";
    EXPECT_EQ(f.l0, 0x0FFFFFFFu);
    EXPECT_EQ(f.l1, 0x0FFFFFFFu);
    EXPECT_EQ(f.i0, 1u);
    // Device memory shows the same words at the entry's place.
    std::array<uint32_t, 8> memory{};
    ASSERT_EQ(hwPpReadRam(0, 0x0A700000 + 32 * (id - 1), 8, memory.data()), GT_OK);
    EXPECT_EQ(memory, words);
    uint32_t four[4]{};
    EXPECT_EQ(coreTableEntryRead(0, SWITCHKIT_TABLE_TRAFFIC_COND, id - 1, four, 4), GT_OK);
    EXPECT_EQ(four[0], words[0]);
    EXPECT_EQ(coreTableEntryRead(0, SWITCHKIT_TABLE_TRAFFIC_COND, id - 1, four, 3), GT_BAD_PARAM);
    EXPECT_EQ(coreTableEntryRead(0, SWITCHKIT_TABLE_TRAFFIC_COND, 682, four, 4), GT_BAD_PARAM);
}

TEST_F(SwitchKitTcmTest, UpdateTurnsRatesAndBurstsIntoModesIntervalsAndLimits)
{
    const uint32_t id = Make(Params(false, true), NO_BUCKETS);
    const struct {
        kitTcParamsT params;
        kitTcBucketsT buckets;
        uint32_t w0;  // bits 0-9
        uint32_t l0, l1, i0, i1;
    } cases[] = {
        // 1000 kbps single rate, bursts of one frame: 64-byte units, x 8 ticks.
        {Params(true, false), {0, 0, 1000, 1000}, 0x1A1, FRAME_UNITS_64 * 10624, FRAME_UNITS_64 * 10624, 10624, 0},
        // Committed 1000 and peak 4000 with bursts of 6400 and 12800 bytes.
        {Params(false, true, {1, 1, 1}), {6400, 12800, 1000, 4000}, 0x3DD, 100 * 10624, 200 * 2656, 10624, 2656},
        // 64 kbps in bytes at single ticks, an excess burst of 3000 bytes.
        {Params(false, true), {2000, 3000, 64, 64}, 0x041, 2000 * 20750, 3000 * 20750, 20750, 0},
        // A burst past 28 bits is capped.
        {Params(false, true), {0xFFFFFFFF, 0, 64, 64}, 0x041, 0x0FFFFFFF, 1522 * 20750, 20750, 0},
    };
    for (const auto &c : cases) {
        ASSERT_EQ(gtcmUpdateTcEntryExt(0, id, 1, 0, c.params, 0, {0, 0, 0}, c.buckets), GT_OK);
        const fieldsT f = Fields(EntryWords(0, id));
        EXPECT_EQ(f.w0, c.w0) << c.buckets[2];
        EXPECT_EQ(f.l0, c.l0) << c.buckets[2];
        EXPECT_EQ(f.l1, c.l1) << c.buckets[2];
        EXPECT_EQ(f.i0, c.i0) << c.buckets[2];
        EXPECT_EQ(f.i1, c.i1) << c.buckets[2];
    }
}

struct rateCallT {
    uint32_t kind;  // 0 combined, 1 in mode
    uint32_t rate, base;
};
std::vector<rateCallT> rateCalls_f;

TEST_F(SwitchKitTcmTest, RatesGoThroughTheHostsCalculationsCommittedFirstThenThePeakInItsMode)
{
    switchKitHostT host = SwitchKitHost();
    // The host picks mode 1 (bytes, single ticks, base 1328000) for any rate.
    host.tcCombinedRateCalc = [](uint8_t, uint32_t *rate, uint8_t *du, uint8_t *tick, uint16_t *divisor,
                                 uint32_t *base) -> GT_STATUS {
        rateCalls_f.push_back({0, *rate, *base});
        *du = 0;
        *tick = 0;
        *base = 1328000;
        *divisor = static_cast<uint16_t>(1328000 / *rate);
        return GT_OK;
    };
    host.tcRateCalc = [](uint8_t, uint32_t du, uint32_t tick, uint32_t *rate, uint16_t *divisor, uint32_t *base,
                         uint32_t) {
        rateCalls_f.push_back({1 + du * 2 + tick * 4, *rate, *base});
        *base = 1328000;
        *divisor = static_cast<uint16_t>(1328000 / *rate);
    };
    SwitchKitHostSet(&host);
    rateCalls_f.clear();
    const uint32_t id = Make(Params(false, true), {100, 100, 1000, 2000000});
    ASSERT_EQ(rateCalls_f.size(), 2u);
    EXPECT_EQ(rateCalls_f[0].kind, 0u);
    EXPECT_EQ(rateCalls_f[0].rate, 1000u);
    EXPECT_EQ(rateCalls_f[0].base, 2000000u) << "the peak is the lowest acceptable base";
    EXPECT_EQ(rateCalls_f[1].kind, 1u) << "in the committed rate's mode";
    EXPECT_EQ(rateCalls_f[1].rate, 1328000u) << "the peak lowered to the mode's base";
    const fieldsT f = Fields(EntryWords(0, id));
    EXPECT_EQ(f.i0, 1328u);
    EXPECT_EQ(f.i1, 1u);
    rateCalls_f.clear();
    ASSERT_EQ(gtcmUpdateTcEntryExt(0, id, 1, 0, Params(false, true), 0, {0, 0, 0}, {100, 100, 500, 500}), GT_OK);
    ASSERT_EQ(rateCalls_f.size(), 1u) << "a single rate converts once";
    EXPECT_EQ(rateCalls_f[0].base, 0u);
}

std::vector<std::pair<uint8_t, uint32_t>> metering_f;

TEST_F(SwitchKitTcmTest, CallsTheKitCannotTakeAreRefusedAndChangeNothing)
{
    switchKitHostT host = SwitchKitHost();
    host.meteringEnable = [](uint8_t device, uint32_t enable) { metering_f.emplace_back(device, enable); };
    SwitchKitHostSet(&host);
    metering_f.clear();
    const uint32_t id = Make(Params(false, true), {0, 0, 1000, 1000});
    EXPECT_EQ(metering_f, (std::vector<std::pair<uint8_t, uint32_t>>{{0, 0}, {0, 1}})) << "off around the write";
    metering_f.clear();
    const std::array<uint32_t, 8> before = EntryWords(0, id);
    kitTcParamsT badFlag = Params(false, true);
    badFlag[0] = 2;
    kitTcParamsT badTail = Params(false, true);
    badTail[7] = 1;
    const struct {
        uint8_t device;
        uint32_t id, mode, flags;
        kitTcParamsT params;
        uint32_t reserved;
        kitTcRemarkT remark;
        kitTcBucketsT buckets;
        GT_STATUS status;
    } cases[] = {
        {9, id, 1, 0, Params(false, true), 0, {0, 0, 0}, {0, 0, 1000, 1000}, GT_BAD_PARAM},
        {0, id, 2, 0, Params(false, true), 0, {0, 0, 0}, {0, 0, 1000, 1000}, GT_BAD_PARAM},
        {0, id, 1, 1, Params(false, true), 0, {0, 0, 0}, {0, 0, 1000, 1000}, GT_BAD_PARAM},
        {0, id, 1, 0, badFlag, 0, {0, 0, 0}, {0, 0, 1000, 1000}, GT_BAD_PARAM},
        {0, id, 1, 0, badTail, 0, {0, 0, 0}, {0, 0, 1000, 1000}, GT_BAD_PARAM},
        {0, id, 1, 0, Params(false, true), 1, {0, 0, 0}, {0, 0, 1000, 1000}, GT_BAD_PARAM},
        {0, id, 1, 0, Params(false, true), 0, {1, 0, 0}, {0, 0, 1000, 1000}, GT_BAD_PARAM},
        {0, id, 1, 0, Params(false, true), 0, {0, 0, 0}, {0, 0, 4000, 1000}, GT_BAD_PARAM},  // peak below committed
        {0, 0, 1, 0, Params(false, true), 0, {0, 0, 0}, {0, 0, 1000, 1000}, GT_NOT_FOUND},
        {0, id + 1, 1, 0, Params(false, true), 0, {0, 0, 0}, {0, 0, 1000, 1000}, GT_NOT_FOUND},
        {0, 683, 1, 0, Params(false, true), 0, {0, 0, 0}, {0, 0, 1000, 1000}, GT_NOT_FOUND},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(gtcmUpdateTcEntryExt(c.device, c.id, c.mode, c.flags, c.params, c.reserved, c.remark, c.buckets),
                  c.status)
            << int(c.device) << " " << c.id;
        EXPECT_EQ(EntryWords(0, id), before);
    }
    uint32_t made = 0;
    EXPECT_EQ(gtcmCreateTcEntryExt(0, 1, 0, badFlag, 0, {0, 0, 0}, NO_BUCKETS, &made), GT_BAD_PARAM);
    EXPECT_EQ(gtcmCreateTcEntryExt(0, 1, 0, Params(false, true), 0, {0, 0, 0}, NO_BUCKETS, nullptr), GT_BAD_PARAM);
    EXPECT_TRUE(metering_f.empty()) << "a refused write leaves metering alone";
    EXPECT_EQ(Make(Params(false, true), NO_BUCKETS), id + 1) << "nothing was taken";
    EXPECT_EQ(gtcmPolicingEn(0, 2), GT_BAD_PARAM);
    EXPECT_EQ(gtcmPolicingEn(9, 1), GT_BAD_PARAM);
    SwitchKitCallFaultSet("gtcmDeleteTcEntry", GT_FAIL);
    EXPECT_EQ(gtcmDeleteTcEntry(0, id), GT_FAIL);
    SwitchKitCallFaultSet("gtcmDeleteTcEntry", GT_OK);
    EXPECT_EQ(EntryWords(0, id), before) << "a faulted delete keeps the conditioner";
}

TEST_F(SwitchKitTcmTest, CountersAreReadResetAndWrittenAsTheirSetLaysThemOut)
{
    const uint32_t id = Make(Params(false, true), NO_BUCKETS);
    const uint64_t big = (uint64_t{1} << 42) - 3;
    ASSERT_EQ(SwitchKitTcCountsPreset(0, id, big, 0x123456789, 7), GT_OK);
    EXPECT_EQ(Colours(0, id), (std::array<uint64_t, 3>{big, 0x123456789, 7}));
    // The counter words hold the three 42-bit counts back to back.
    const std::array<uint32_t, 8> w = EntryWords(0, id);
    EXPECT_EQ(w[4], uint32_t(big));
    EXPECT_EQ(w[5] & 0x3FF, uint32_t(big >> 32));
    EXPECT_EQ((w[5] >> 10 | uint64_t{w[6] & 0xFFFFF} << 22), 0x123456789u);
    EXPECT_EQ((w[6] >> 20 | uint64_t{w[7]} << 12), 7u);

    kitTcCountersT counters{};
    ASSERT_EQ(gtcmGetAndResetTrafficMeterCounters(0, id, 1, &counters), GT_OK);
    EXPECT_EQ(counters.words[0], uint32_t(big));
    EXPECT_EQ(Colours(0, id), (std::array<uint64_t, 3>{0, 0, 0}));

    kitTcCountersT written{};
    written.words = {5, 0xFFFFFFFF, 6, 0, 7, 0, 40, 3, 0, 0, 0, 0};
    ASSERT_EQ(gtcmSetTcEntryConfCounters(0, id, written), GT_OK);
    EXPECT_EQ(Colours(0, id), (std::array<uint64_t, 3>{(uint64_t{0x3FF} << 32) | 5, 6, 7})) << "42 bits kept";
    ASSERT_EQ(gtcmSetTcEntryFlowAggrCounters(0, id, written), GT_OK);
    ASSERT_EQ(gtcmGetTrafficMeterCounters(0, id, &counters), GT_OK);
    EXPECT_EQ(counters.words[6], 40u);
    EXPECT_EQ(counters.words[7], 3u);

    EXPECT_EQ(gtcmGetTrafficMeterCounters(0, id + 1, &counters), GT_NOT_FOUND);
    EXPECT_EQ(gtcmGetTrafficMeterCounters(0, id, nullptr), GT_BAD_PARAM);
    EXPECT_EQ(gtcmSetTcEntryConfCounters(9, id, written), GT_BAD_PARAM);
    EXPECT_EQ(SwitchKitTcCountsPreset(0, id + 1, 1, 1, 1), GT_NOT_FOUND);
}

TEST_F(SwitchKitTcmTest, AnUpdateKeepsTheBytesCountedWhenItsCountingUnitChanges)
{
    // 1000 kbps with bursts of a frame counts in 64-byte units (L0 bit 14);
    // 64 kbps with bursts of 2000 bytes in bytes.
    const uint32_t id = Make(Params(false, true), {0, 0, 1000, 1000});
    ASSERT_EQ(EntryWords(0, id)[0] >> 24 & 1, 1u);
    ASSERT_EQ(SwitchKitTcCountsPreset(0, id, 10, 20, 30), GT_OK);
    ASSERT_EQ(gtcmUpdateTcEntryExt(0, id, 1, 0, Params(false, true), 0, {0, 0, 0}, {2000, 2000, 64, 64}), GT_OK);
    ASSERT_EQ(EntryWords(0, id)[0] >> 24 & 1, 0u);
    EXPECT_EQ(Colours(0, id), (std::array<uint64_t, 3>{640, 1280, 1920}));
    ASSERT_EQ(gtcmUpdateTcEntryExt(0, id, 1, 0, Params(false, true), 0, {0, 0, 0}, {0, 0, 1000, 1000}), GT_OK);
    EXPECT_EQ(Colours(0, id), (std::array<uint64_t, 3>{10, 20, 30}));
}

TEST_F(SwitchKitTcmTest, ARawEntryWriteShowsItsWordsAndMakesAConditionerActionsBindTo)
{
    const kitTcEntryT raw{{0x00000041 | 100 << 10, 200 << 6, 7 << 2 | 9 << 18, 0x20000000, 11, 12 << 10, 13 << 20, 14}};
    ASSERT_EQ(gtcmSetTcEntry(0, 9, raw), GT_OK);
    const std::array<uint32_t, 8> w = EntryWords(0, 9);
    EXPECT_EQ(w, raw.words);
    const fieldsT f = Fields(w);
    EXPECT_EQ(f.l0, 100u);
    EXPECT_EQ(f.l1, 200u);
    EXPECT_EQ(f.i0, 7u);
    EXPECT_EQ(f.i1, 9u);
    EXPECT_EQ(Colours(0, 9), (std::array<uint64_t, 3>{11, 12, 13 + (uint64_t{14} << 12)}));
    EXPECT_EQ(gtcmSetTcEntry(0, 0, raw), GT_BAD_PARAM);
    EXPECT_EQ(gtcmSetTcEntry(0, 683, raw), GT_BAD_PARAM);
}

}  // namespace
