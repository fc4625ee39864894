// The unit's time on its battery-backed clock chip: a new board's chip
// holds no time (the time service answers "not set" from 1980 on and a
// client's read of the chip's clock answers 118), a time set is kept by the
// chip across a power cycle, and a chip whose registers hold a date before
// 1980 is reported and set to the start of 1980.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>

#include "os.h"
#include "svr_config.h"
#include "system_client.h"
#include "system_launch.h"
#include "time_interface.h"
#include "utl_calendar.h"

namespace {

using namespace std::chrono_literals;

constexpr auto CLIENT_LIMIT = 20s;
constexpr char STARTED[] = " Switch startup complete";
constexpr char CHIP_CLOCK[] = "VekRealTimeClock";
constexpr uint32_t EPOCH = 315532801;  // 1980-01-01 00:00:01

utlCalendarTimeT Date(uint16_t year, uint32_t month, uint8_t day, uint8_t hour, uint8_t minute)
{
    utlCalendarTimeT record{};
    record.year = year;
    record.month = month;
    record.day = day;
    record.hour = hour;
    record.minute = minute;
    return record;
}

uint32_t Seconds(const utlCalendarTimeT &record) { return UtlCalendarTimeToSeconds(&record, 0); }

// The chip's clock as a client process reads it: the OS layer's answer
// and the seconds.
osErrorT ChipRead(int32_t *seconds)
{
    osObjectT clock = 0;
    const osErrorT requested = OsResourceRequest(CHIP_CLOCK, SvrResourcePasswordGet(), &clock);
    if (requested != Success)
        return requested;
    osTimeT time{};
    const osErrorT error = OsClockTimeGet(clock, &time);
    *seconds = time.seconds;
    OsObjectClose(clock);
    return error;
}

class SystemTimeTest : public SystemBoardTest {
protected:
    systemProcessT *Started(size_t count = 1)
    {
        systemProcessT *launcher = launchers_.empty() ? Boot() : &launchers_.back();
        EXPECT_TRUE(SystemOutputWait(launcher, STARTED, BOOT_LIMIT, count))
            << SystemOutputGet(launcher);
        return launcher;
    }
};

const utlCalendarTimeT SET = Date(2021, 5, 4, 10, 20);

TEST_F(SystemTimeTest, TimeSetIsKeptByTheChipAcrossAPowerCycle)
{
    Started();
    ASSERT_EQ(SystemClientRun(
                  unitId_,
                  [] {
                      int32_t chip = 0;
                      EXPECT_EQ(ChipRead(&chip), ClockTimeNotValid);
                      ASSERT_EQ(TimeInitialise(), TIME_SUCCESS);
                      utlCalendarTimeT now{};
                      EXPECT_EQ(TimeIfaceSystemTimeGet(&now), TIME_NOT_SET);
                      EXPECT_GE(Seconds(now), EPOCH);
                      EXPECT_LT(Seconds(now), EPOCH + 120);
                      ASSERT_EQ(TimeIfaceSystemTimeSet(&SET), TIME_SUCCESS);
                      EXPECT_EQ(TimeIfaceSystemTimeGet(&now), TIME_SUCCESS);
                      EXPECT_NEAR(Seconds(now), Seconds(SET), 5);
                      EXPECT_EQ(ChipRead(&chip), Success);
                      EXPECT_NEAR(chip, Seconds(SET), 5);
                  },
                  CLIENT_LIMIT),
              0);

    const boardctlRunT run = Control({"power-cycle"});
    ASSERT_EQ(run.status, 0) << run.reply;
    systemProcessT *launcher = Started(2);
    ASSERT_EQ(SystemClientRun(
                  unitId_,
                  [] {
                      ASSERT_EQ(TimeInitialise(), TIME_SUCCESS);
                      utlCalendarTimeT now{};
                      EXPECT_EQ(TimeIfaceSystemTimeGet(&now), TIME_SUCCESS);
                      EXPECT_GE(Seconds(now), Seconds(SET));
                      EXPECT_LT(Seconds(now), Seconds(SET) + 120);
                  },
                  CLIENT_LIMIT),
              0);
    PowerOff(launcher);
}

// Registers 00:00:00 on day 0 of January 1980, with the valid mark.
TEST_F(SystemTimeTest, ChipDateBefore1980IsReportedAndReplaced)
{
    std::ofstream(board_ + "/rtc.json")
        << "{\"offset\": 0, \"registers\": \"0000000001018000\", \"ram\": \"3133303255"
        << std::string(52, '0') << "\", \"writeProtect\": 0}\n";
    systemProcessT *launcher = Started();
    ASSERT_EQ(SystemClientRun(
                  unitId_,
                  [] {
                      ASSERT_EQ(TimeInitialise(), TIME_SUCCESS);
                      utlCalendarTimeT now{};
                      EXPECT_EQ(TimeIfaceSystemTimeGet(&now), TIME_SUCCESS);
                      EXPECT_GE(Seconds(now), EPOCH);
                      EXPECT_LT(Seconds(now), EPOCH + 120);
                      int32_t chip = 0;
                      EXPECT_EQ(ChipRead(&chip), Success);
                      EXPECT_GE(static_cast<uint32_t>(chip), EPOCH);
                      EXPECT_LT(static_cast<uint32_t>(chip), EPOCH + 120);
                  },
                  CLIENT_LIMIT),
              0);
    EXPECT_TRUE(SystemOutputWait(
        launcher, "[TimeService:Info] Time out of bounds (315446400) resetting to epoch.", 5s))
        << SystemOutputGet(launcher);
    PowerOff(launcher);
}

}  // namespace
