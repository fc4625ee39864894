// The time service over the board's clock chip, driven through the client
// library from the main thread (a non-framework thread that polls its
// events). Each test starts its own unit in a process of its own, over a
// chip it chooses; time passes for the service through the test hook that
// shifts virtual clocks.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "board_page.h"
#include "os.h"
#include "svr_config.h"
#include "time_server_int.h"
#include "time_test_unit.h"
#include "utl_calendar.h"

namespace {

using namespace std::chrono_literals;

// A chip that keeps the host's time with the valid mark set, and one whose
// registers decode to 1980-01-00 (before 1980 through the unchecked date
// conversion).
const std::string RAM_VALID = "3133303255" + std::string(52, '0');
const std::string CHIP_RUNNING = "{\"offset\": 0, \"registers\": \"0000000101010000\", \"ram\": \"" +
                                 RAM_VALID + "\", \"writeProtect\": 0}\n";
const std::string CHIP_BEFORE_1980 = "{\"offset\": 0, \"registers\": \"0000000001018000\", "
                                     "\"ram\": \"" + RAM_VALID + "\", \"writeProtect\": 0}\n";

struct offsetChangeT {
    int32_t previous;
    int32_t current;
};
std::vector<offsetChangeT> offsetChanges_g;
std::vector<std::pair<utlCalendarTimeT, utlCalendarTimeT>> timeChanges_g;
int dayChanges_g = 0;

void OffsetChanged(svrHandleT, int32_t previous, int32_t current)
{
    offsetChanges_g.push_back({previous, current});
}
void TimeChanged(svrHandleT, const utlCalendarTimeT *previous, const utlCalendarTimeT *current)
{
    timeChanges_g.emplace_back(*previous, *current);
}
void DayChanged(svrHandleT) { ++dayChanges_g; }

utlCalendarTimeT Date(uint16_t year, uint32_t month, uint8_t day, uint8_t hour = 12,
                      uint8_t minute = 0, uint8_t second = 0)
{
    utlCalendarTimeT record{};
    record.year = year;
    record.month = month;
    record.day = day;
    record.hour = hour;
    record.minute = minute;
    record.second = second;
    return record;
}

uint32_t Seconds(const utlCalendarTimeT &record) { return UtlCalendarTimeToSeconds(&record, 0); }

// Primitive 1: the status and the time in seconds.
std::pair<timeStatusT, uint32_t> SystemTime()
{
    utlCalendarTimeT record{};
    const timeStatusT status = TimeIfaceSystemTimeGet(&record);
    return {status, Seconds(record)};
}

// The chip's own clock, as another caller of "VekRealTimeClock" sets it.
void ChipSet(uint32_t seconds)
{
    osObjectT clock = 0;
    ASSERT_EQ(OsResourceRequest(BOARD_RTC_CLOCK_NAME, SvrResourcePasswordGet(), &clock), Success);
    const osTimeT time{static_cast<int32_t>(seconds), 0};
    ASSERT_EQ(OsClockTimeSet(clock, &time), Success);
    OsObjectClose(clock);
}

TEST(TimeServiceChip, BlankChipStartsIn1980NotSetUntilTheTimeIsSet)
{
    ASSERT_TRUE(TimeTestUnitStart(""));
    EXPECT_NE(TimeTestChipFile().find("\"ram\": \"3133303200"), std::string::npos)
        << "signature and byte 4 = 0: " << TimeTestChipFile();
    auto [status, seconds] = SystemTime();
    EXPECT_EQ(status, TIME_NOT_SET);
    EXPECT_GE(seconds, TIME_EPOCH_SECONDS);
    EXPECT_LE(seconds, TIME_EPOCH_SECONDS + 5);
    EXPECT_EQ(SystemTime().first, TIME_NOT_SET);
    int32_t offset = -1;
    ASSERT_EQ(TimeIfaceUtcOffsetGet(&offset), TIME_SUCCESS);
    EXPECT_EQ(offset, 0);

    svrHandleT key = 0;
    ASSERT_TRUE(TimeIfaceTimeChangeNotifyRegister(&TimeChanged, &key));
    const utlCalendarTimeT set = Date(2010, 6, 15, 8, 30, 0);
    ASSERT_EQ(TimeIfaceSystemTimeSet(&set), TIME_SUCCESS);
    std::tie(status, seconds) = SystemTime();
    EXPECT_EQ(status, TIME_SUCCESS);
    EXPECT_GE(seconds, Seconds(set));
    EXPECT_LE(seconds, Seconds(set) + 5);
    // The time before a set of a chip not set is all zero but 1 January.
    ASSERT_TRUE(TestPollUntil([] { return !timeChanges_g.empty(); }, 5s));
    EXPECT_EQ(timeChanges_g[0].first.year, 0);
    EXPECT_EQ(timeChanges_g[0].first.month, 1u);
    EXPECT_EQ(timeChanges_g[0].first.day, 1);
    EXPECT_EQ(Seconds(timeChanges_g[0].second), Seconds(set));
    EXPECT_EQ(timeChanges_g[0].second.dayOfWeek, 2u);  // a Tuesday
    EXPECT_NE(TimeTestChipFile().find("\"ram\": \"3133303255"), std::string::npos)
        << "the chip is marked valid: " << TimeTestChipFile();
}

// Before 1980, or past what the system time can hold (2050 here).
struct chipFileT {
    const char *name;
    std::string text;
};
// Shown by name: the second file's offset follows the host's time.
void PrintTo(const chipFileT &file, std::ostream *out) { *out << file.name; }
std::string ChipFileName(const testing::TestParamInfo<chipFileT> &info) { return info.param.name; }

class TimeServiceChipOutOfBounds : public testing::TestWithParam<chipFileT> {};

TEST_P(TimeServiceChipOutOfBounds, ChipTimeIsReplacedByTheEpoch)
{
    ASSERT_TRUE(TimeTestUnitStart(GetParam().text));
    const auto [status, seconds] = SystemTime();
    EXPECT_EQ(status, TIME_SUCCESS);
    EXPECT_GE(seconds, TIME_EPOCH_SECONDS);
    EXPECT_LE(seconds, TIME_EPOCH_SECONDS + 5);
    // The chip now runs from 1980-01-01 00:00:01: date, month and year.
    const std::string chip = TimeTestChipFile();
    const size_t at = chip.find("\"registers\": \"");
    ASSERT_NE(at, std::string::npos) << chip;
    const std::string registers = chip.substr(at + 14, 16);
    EXPECT_EQ(registers.substr(6, 4), "0101") << chip;
    EXPECT_EQ(registers.substr(12, 2), "80") << chip;
}

INSTANTIATE_TEST_SUITE_P(
    Chips, TimeServiceChipOutOfBounds,
    testing::Values(chipFileT{"Before1980", CHIP_BEFORE_1980},
                    chipFileT{"In2050", "{\"offset\": " +
                                            std::to_string(2524608000 - std::time(nullptr)) +
                                            ", \"registers\": \"0000000101010000\", \"ram\": \"" +
                                            RAM_VALID + "\", \"writeProtect\": 0}\n"}),
    ChipFileName);

// The chip is read again once the time is an hour past the last read: a
// chip that has lost its time makes every reading "not set" (told once);
// a chip in step gives its time back.
TEST(TimeServiceChip, HourlyReadOfAChipThatLostItsTimeAnswersNotSet)
{
    ASSERT_TRUE(TimeTestUnitStart(CHIP_RUNNING));
    const uint32_t host = static_cast<uint32_t>(std::time(nullptr));
    auto [status, seconds] = SystemTime();
    EXPECT_EQ(status, TIME_SUCCESS);
    EXPECT_NEAR(seconds, host, 5);

    OsVirtualClocksShiftForTest(3601);
    std::tie(status, seconds) = SystemTime();
    EXPECT_EQ(status, TIME_SUCCESS);
    EXPECT_NEAR(seconds, host, 5) << "the chip's time replaces the drifted one";

    BoardPageAttach()->rtcBatteryFailed = 1;
    OsVirtualClocksShiftForTest(3601);
    EXPECT_EQ(SystemTime().first, TIME_NOT_SET);
    EXPECT_EQ(SystemTime().first, TIME_NOT_SET);

    BoardPageAttach()->rtcBatteryFailed = 0;
    const utlCalendarTimeT set = Date(2012, 2, 29, 10, 0, 0);
    ASSERT_EQ(TimeIfaceSystemTimeSet(&set), TIME_SUCCESS);
    EXPECT_EQ(SystemTime().first, TIME_SUCCESS);
}

// A chip that has fallen behind a time already handed out does not take
// the time back: it is held at the last time handed out.
TEST(TimeServiceChip, ChipBehindATimeHandedOutHoldsTheTime)
{
    ASSERT_TRUE(TimeTestUnitStart(CHIP_RUNNING));
    const utlCalendarTimeT set = Date(2020, 3, 1, 12, 0, 0);
    ASSERT_EQ(TimeIfaceSystemTimeSet(&set), TIME_SUCCESS);
    ChipSet(Seconds(set) - 1000);
    OsVirtualClocksShiftForTest(3601);
    const auto [status, seconds] = SystemTime();
    EXPECT_EQ(status, TIME_SUCCESS);
    EXPECT_GE(seconds, Seconds(set));
    EXPECT_LE(seconds, Seconds(set) + 5);
    EXPECT_GE(SystemTime().second, seconds);
}

TEST(TimeServiceChip, SetTimeChecksDateBeforeTimeOfDay)
{
    ASSERT_TRUE(TimeTestUnitStart(CHIP_RUNNING));
    struct {
        utlCalendarTimeT record;
        timeStatusT status;
    } cases[] = {
        {Date(2005, 2, 30), TIME_INVALID_DATE},
        {Date(2005, 2, 29), TIME_INVALID_DATE},
        {Date(1979, 12, 31), TIME_INVALID_DATE},
        {Date(2038, 1, 1), TIME_INVALID_DATE},
        {Date(2005, 13, 1), TIME_INVALID_DATE},
        {Date(2005, 2, 30, 24), TIME_INVALID_DATE},
        {Date(2005, 2, 28, 24), TIME_INVALID_TIME},
        {Date(2005, 2, 28, 23, 60), TIME_INVALID_TIME},
        {Date(2005, 2, 28, 23, 59, 60), TIME_INVALID_TIME},
    };
    const uint32_t before = SystemTime().second;
    for (const auto &c : cases)
        EXPECT_EQ(TimeIfaceSystemTimeSet(&c.record), c.status)
            << c.record.year << "-" << c.record.month << "-" << int(c.record.day) << " "
            << int(c.record.hour);
    EXPECT_NEAR(SystemTime().second, before, 5) << "a refused set changes nothing";
}

TEST(TimeServiceChip, UtcOffsetBoundsAndEveryRequestNotified)
{
    ASSERT_TRUE(TimeTestUnitStart(CHIP_RUNNING));
    svrHandleT key = 0;
    ASSERT_TRUE(TimeIfaceUtcOffsetNotifyRegister(&OffsetChanged, &key));
    struct {
        int32_t offset;
        timeStatusT status;
        int32_t after;
    } cases[] = {
        {43200, TIME_SUCCESS, 43200},
        {43201, TIME_OUT_OF_RANGE, 43200},
        {-50401, TIME_OUT_OF_RANGE, 43200},
        {-50400, TIME_SUCCESS, -50400},
        {-50400, TIME_SUCCESS, -50400},
    };
    int32_t previous = 0;
    for (const auto &c : cases) {
        EXPECT_EQ(TimeIfaceUtcOffsetSet(c.offset), c.status) << c.offset;
        int32_t offset = 0;
        ASSERT_EQ(TimeIfaceUtcOffsetGet(&offset), TIME_SUCCESS);
        EXPECT_EQ(offset, c.after) << c.offset;
        ASSERT_TRUE(TestPollUntil([] { return !offsetChanges_g.empty(); }, 5s)) << c.offset;
        ASSERT_EQ(offsetChanges_g.size(), 1u);
        EXPECT_EQ(offsetChanges_g[0].previous, previous) << c.offset;
        EXPECT_EQ(offsetChanges_g[0].current, c.after) << c.offset;
        offsetChanges_g.clear();
        previous = c.after;
    }
    // UTC is the system time plus the offset.
    utlCalendarTimeT system{};
    utlCalendarTimeT utc{};
    ASSERT_EQ(TimeIfaceSystemTimeGet(&system), TIME_SUCCESS);
    ASSERT_EQ(TimeIfaceLocalTimeGet(&utc), TIME_SUCCESS);
    EXPECT_NEAR(static_cast<int64_t>(Seconds(utc)) - Seconds(system), -50400, 2);
}

// The day tick comes 999 ms into the next day.
TEST(TimeServiceChip, DayTickFollowsTheLastSecondOfTheDay)
{
    ASSERT_TRUE(TimeTestUnitStart(CHIP_RUNNING));
    svrHandleT key = 0;
    ASSERT_TRUE(TimeIfaceDayChangeNotifyRegister(&DayChanged, &key));
    const utlCalendarTimeT set = Date(2010, 6, 15, 23, 59, 59);
    ASSERT_EQ(TimeIfaceSystemTimeSet(&set), TIME_SUCCESS);
    ASSERT_TRUE(TestPollUntil([] { return dayChanges_g > 0; }, 5s));
    EXPECT_EQ(dayChanges_g, 1);
    utlCalendarTimeT now{};
    ASSERT_EQ(TimeIfaceSystemTimeGet(&now), TIME_SUCCESS);
    EXPECT_EQ(now.day, 16);
}

TEST(TimeServiceDay, RemainingTimeRunsToTheNextDayPlus999Ms)
{
    const uint32_t at2359_30 = Seconds(Date(2010, 6, 15, 23, 59, 30));
    const uint32_t noon = Seconds(Date(2010, 6, 15, 12, 0, 0));
    const uint32_t at2359_59 = Seconds(Date(2010, 6, 15, 23, 59, 59));
    const struct {
        uint32_t seconds;
        uint32_t dayReference;
        uint64_t milliseconds;
    } cases[] = {
        {at2359_30, at2359_30 - TIME_HALF_DAY_SECONDS, 30999},
        {noon, noon - TIME_HALF_DAY_SECONDS, 43200999},
        // Within half a day after a tick, noon is the first second whose
        // end of day lies a day further.
        {noon, noon - 100, 129600999},
        {noon - 1, noon - 100, 43201999},
        // Just after a tick that came a second early: the next day's end.
        {at2359_59, at2359_59 - 1, 86401999},
        {at2359_30, at2359_30 - 100, 86430999},
        // No date for it.
        {1000, 0, 86400000},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TimeServerDayRemainingMs(c.seconds, c.dayReference), c.milliseconds)
            << c.seconds << " " << c.dayReference;
}

}  // namespace
