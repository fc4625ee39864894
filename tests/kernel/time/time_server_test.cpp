// The time service on its own framework thread, driven through the client
// library from the main thread (a non-framework thread that polls its
// events), with its state in a board directory of the test's own.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "../../framework/interfaces/tms_test_unit.h"
#include "svr_event.h"
#include "svr_interface.h"
#include "test_exception.h"
#include "test_unit.h"
#include "time_interface.h"
#include "time_server.h"
#include "utl_calendar.h"

namespace {

using namespace std::chrono_literals;

// The board directory, made before the service starts and removed when the
// process ends; it starts with an offset of one hour kept.
char boardDirectory_g[256] = "";
constexpr int32_t keptOffset_g = 3600;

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

std::string StateFile()
{
    std::ifstream file(std::string(boardDirectory_g) + "/time_service.txt");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class TimeService : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        const std::filesystem::path directory =
            std::filesystem::temp_directory_path() / ("time-service-" + std::to_string(getpid()));
        std::filesystem::create_directories(directory);
        std::snprintf(boardDirectory_g, sizeof boardDirectory_g, "%s", directory.c_str());
        std::ofstream(directory / "time_service.txt")
            << "correction_ms 0\nutc_offset " << keptOffset_g << "\n";
        setenv("QUILLON_BOARD_DIR", boardDirectory_g, 1);
        ASSERT_TRUE(TestFrameworkStart([] {
            std::error_code error;
            std::filesystem::remove_all(boardDirectory_g, error);
        }));
        ASSERT_EQ(TimeServiceCreate(), SVR_STATUS_SUCCESS);
        ASSERT_EQ(TimeServiceCreate(), SVR_STATUS_FUNCTION_CAN_ONLY_BE_CALLED_ONCE);
        ASSERT_EQ(SvrStartThreads(), SVR_STATUS_SUCCESS);
        ASSERT_EQ(TimeInitialise(), TIME_SUCCESS);
        ASSERT_EQ(SvrNonFrameworkThreadRegister(0, 16, 10, nullptr), SVR_STATUS_SUCCESS);
    }

    void SetUp() override
    {
        offsetChanges_g.clear();
        timeChanges_g.clear();
        dayChanges_g = 0;
    }

    // The test's subscriptions end with it.
    void TearDown() override
    {
        for (const svrHandleT key : subscriptions_)
            TimeIfaceNotifyCancel(key);
    }

    template <typename Function>
    void Subscribe(BOOL (*subscribe)(Function, svrHandleT *), Function function)
    {
        svrHandleT key = 0;
        ASSERT_TRUE(subscribe(function, &key));
        subscriptions_.push_back(key);
    }

    std::vector<svrHandleT> subscriptions_;
};

TEST_F(TimeService, KeptOffsetIsReadAtStartAndNullPointersAreRefused)
{
    int32_t offset = 0;
    ASSERT_EQ(TimeIfaceUtcOffsetGet(&offset), TIME_SUCCESS);
    EXPECT_EQ(offset, keptOffset_g);
    EXPECT_EQ(TimeIfaceUtcOffsetGet(nullptr), TIME_NULL_POINTER);
    EXPECT_EQ(TimeIfaceSystemTimeGet(nullptr), TIME_NULL_POINTER);
    EXPECT_EQ(TimeIfaceLocalTimeGet(nullptr), TIME_NULL_POINTER);
    EXPECT_EQ(TimeIfaceSystemTimeSet(nullptr), TIME_NULL_POINTER);
    svrHandleT key = 0;
    EXPECT_FALSE(TimeIfaceDayChangeNotifyRegister(nullptr, &key));
    EXPECT_FALSE(TimeIfaceDayChangeNotifyRegister(&DayChanged, nullptr));
}

TEST_F(TimeService, UtcOffsetBoundsAndEveryRequestNotified)
{
    Subscribe(TimeIfaceUtcOffsetNotifyRegister, &OffsetChanged);
    struct {
        int32_t offset;
        timeStatusT status;
        int32_t after;
    } cases[] = {
        {43200, TIME_SUCCESS, 43200},
        {43201, TIME_OUT_OF_RANGE, 43200},
        {-50401, TIME_OUT_OF_RANGE, 43200},
        {-50400, TIME_SUCCESS, -50400},
    };
    int32_t previous = keptOffset_g;
    for (const auto &c : cases) {
        EXPECT_EQ(TimeIfaceUtcOffsetSet(c.offset), c.status) << c.offset;
        int32_t offset = 0;
        ASSERT_EQ(TimeIfaceUtcOffsetGet(&offset), TIME_SUCCESS);
        EXPECT_EQ(offset, c.after) << c.offset;
        ASSERT_TRUE(TestPollUntil([&] { return !offsetChanges_g.empty(); }, 5s)) << c.offset;
        ASSERT_EQ(offsetChanges_g.size(), 1u);
        EXPECT_EQ(offsetChanges_g[0].previous, previous) << c.offset;
        EXPECT_EQ(offsetChanges_g[0].current, c.after) << c.offset;
        offsetChanges_g.clear();
        previous = c.after;
    }
    EXPECT_NE(StateFile().find("utc_offset -50400\n"), std::string::npos) << StateFile();
}

TEST_F(TimeService, SystemTimeSetChecksDateBeforeTimeOfDay)
{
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
    Subscribe(TimeIfaceTimeChangeNotifyRegister, &TimeChanged);
    for (const auto &c : cases)
        EXPECT_EQ(TimeIfaceSystemTimeSet(&c.record), c.status)
            << c.record.year << "-" << c.record.month << "-" << int(c.record.day) << " "
            << int(c.record.hour);
    utlCalendarTimeT hundredths = Date(2004, 2, 29);
    hundredths.hundredths = 100;
    EXPECT_EQ(TimeIfaceSystemTimeSet(&hundredths), TIME_INVALID_TIME);

    // A refused set changes nothing and tells no one; an accepted one tells
    // the time before and after it.
    utlCalendarTimeT before{};
    ASSERT_EQ(TimeIfaceSystemTimeGet(&before), TIME_SUCCESS);
    const utlCalendarTimeT leapDay = Date(2004, 2, 29, 10, 30, 15);
    ASSERT_EQ(TimeIfaceSystemTimeSet(&leapDay), TIME_SUCCESS);
    ASSERT_TRUE(TestPollUntil([] { return !timeChanges_g.empty(); }, 5s));
    ASSERT_EQ(timeChanges_g.size(), 1u);
    EXPECT_LE(Seconds(before), Seconds(timeChanges_g[0].first));
    EXPECT_LE(Seconds(timeChanges_g[0].first), Seconds(before) + 5);
    EXPECT_EQ(Seconds(timeChanges_g[0].second), Seconds(leapDay));
    EXPECT_EQ(timeChanges_g[0].second.dayOfWeek, 0u);  // a Sunday

    utlCalendarTimeT now{};
    ASSERT_EQ(TimeIfaceSystemTimeGet(&now), TIME_SUCCESS);
    EXPECT_GE(Seconds(now), Seconds(leapDay));
    EXPECT_LE(Seconds(now), Seconds(leapDay) + 5);
    EXPECT_EQ(now.year, 2004);
    EXPECT_EQ(now.dayOfWeek, 0u);
    EXPECT_NE(StateFile().find("correction_ms -"), std::string::npos) << StateFile();
}

TEST_F(TimeService, LocalTimeIsSystemTimePlusTheOffset)
{
    for (const int32_t offset : {7200, -50400, 0}) {
        ASSERT_EQ(TimeIfaceUtcOffsetSet(offset), TIME_SUCCESS);
        // Two system reads in the same second hold the local read between them.
        bool sameSecond = false;
        for (int attempt = 0; attempt < 20 && !sameSecond; ++attempt) {
            utlCalendarTimeT first{};
            utlCalendarTimeT local{};
            utlCalendarTimeT last{};
            ASSERT_EQ(TimeIfaceSystemTimeGet(&first), TIME_SUCCESS);
            ASSERT_EQ(TimeIfaceLocalTimeGet(&local), TIME_SUCCESS);
            ASSERT_EQ(TimeIfaceSystemTimeGet(&last), TIME_SUCCESS);
            sameSecond = Seconds(first) == Seconds(last);
            if (sameSecond) {
                EXPECT_EQ(static_cast<int64_t>(Seconds(local)) - Seconds(first), offset);
            }
        }
        EXPECT_TRUE(sameSecond);
    }
}

// The clock set to one second before local midnight: the day-change
// subscribers are told when the local day turns.
TEST_F(TimeService, DayChangeIsToldAtLocalMidnight)
{
    ASSERT_EQ(TimeIfaceUtcOffsetSet(keptOffset_g), TIME_SUCCESS);
    Subscribe(TimeIfaceDayChangeNotifyRegister, &DayChanged);
    const utlCalendarTimeT utc = Date(2010, 6, 15, 22, 59, 59);  // 23:59:59 local
    ASSERT_EQ(TimeIfaceSystemTimeSet(&utc), TIME_SUCCESS);
    utlCalendarTimeT local{};
    ASSERT_EQ(TimeIfaceLocalTimeGet(&local), TIME_SUCCESS);
    EXPECT_EQ(local.day, 15);
    EXPECT_EQ(local.hour, 23);
    ASSERT_TRUE(TestPollUntil([] { return dayChanges_g > 0; }, 5s));
    EXPECT_EQ(dayChanges_g, 1);
    ASSERT_EQ(TimeIfaceLocalTimeGet(&local), TIME_SUCCESS);
    EXPECT_EQ(local.day, 16);
    EXPECT_EQ(local.hour, 0);
}

}  // namespace

namespace {

// A fresh service over a state file that does not read back: recoverable
// trap 3, the clock and offset start from 0, the file stays as it was until
// the next change replaces it whole. Exits 0 when all of that held.
[[noreturn]] void BadStateFileScenario()
{
    const std::filesystem::path directory =
        std::filesystem::temp_directory_path() / ("time-bad-state-" + std::to_string(getpid()));
    std::filesystem::create_directories(directory);
    const std::filesystem::path state = directory / "time_service.txt";
    std::ofstream(state) << "correction_ms twelve\n";
    setenv("QUILLON_BOARD_DIR", directory.c_str(), 1);
    int failures = 0;
    const auto check = [&failures](bool ok, const char *what) {
        if (!ok) {
            std::fprintf(stderr, "failed: %s\n", what);
            ++failures;
        }
    };
    check(static_cast<bool>(TestStartupSemaphoresPublish()), "start-up semaphores");
    check(SvrInitialise(1) != FALSE, "framework");
    SvrIfaceInitialise();
    check(TimeServiceCreate() == SVR_STATUS_SUCCESS, "service");
    check(SvrStartThreads() == SVR_STATUS_SUCCESS, "threads");
    check(TimeInitialise() == TIME_SUCCESS, "client");
    check(SvrNonFrameworkThreadRegister(0, 16, 10, nullptr) == SVR_STATUS_SUCCESS, "thread");
    check(WaitForException(OS_EXCEPTION_RECOVERABLE | 3), "trap 3");
    int32_t offset = -1;
    check(TimeIfaceUtcOffsetGet(&offset) == TIME_SUCCESS && offset == 0, "offset 0");
    std::ifstream before(state);
    std::string text((std::istreambuf_iterator<char>(before)), {});
    check(text == "correction_ms twelve\n", "file untouched");
    check(TimeIfaceUtcOffsetSet(60) == TIME_SUCCESS, "set");
    std::ifstream after(state);
    text.assign(std::istreambuf_iterator<char>(after), {});
    check(text == "correction_ms 0\nutc_offset 60\n", "file replaced");
    std::error_code error;
    std::filesystem::remove_all(directory, error);
    std::_Exit(failures == 0 ? 0 : 1);
}

TEST(TimeServiceState, BadStateFileIsReportedAndKeptUntilReplaced)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(BadStateFileScenario(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
