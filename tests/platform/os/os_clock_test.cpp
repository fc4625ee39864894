// Time-of-day clocks: the system clock, virtual clocks on it and on a
// clock driver, and a clock driver registered and requested by name.
#include <gtest/gtest.h>

#include <atomic>
#include <ctime>

#include "os.h"

namespace {

// A clock driver that keeps a time and a valid mark.
struct fakeDriverT {
    std::atomic<int32_t> seconds{0};
    std::atomic<bool> valid{false};
    std::atomic<int> sets{0};
};

void FakeSet(void *driver, const osTimeT *time)
{
    auto *fake = static_cast<fakeDriverT *>(driver);
    fake->seconds = time->seconds;
    fake->valid = true;
    ++fake->sets;
}

BOOL FakeRead(void *driver, osTimeT *time)
{
    auto *fake = static_cast<fakeDriverT *>(driver);
    *time = osTimeT{fake->seconds, 0};
    return fake->valid ? TRUE : FALSE;
}

void FakeResolution(void *, osTimeT *resolution) { *resolution = osTimeT{1, 0}; }

constexpr osClockDriverT fakeOps_g = {FakeSet, FakeRead, FakeResolution};

int32_t Seconds(osObjectT clock)
{
    osTimeT now{};
    EXPECT_EQ(OsClockTimeGet(clock, &now), Success);
    return now.seconds;
}

TEST(OsClock, SystemClockStartsAtTheHostTimeAndVirtualClocksAddTheirOffset)
{
    osObjectT system = 0;
    ASSERT_EQ(OsSystemClockGet(&system), Success);
    const int32_t host = static_cast<int32_t>(std::time(nullptr));
    EXPECT_NEAR(Seconds(system), host, 2);

    osObjectT virtualClock = 0;
    ASSERT_EQ(OsVirtualClockCreate(system, &virtualClock), Success);
    EXPECT_NEAR(Seconds(virtualClock), host, 2);
    const osTimeT wanted{315532801, 0};
    ASSERT_EQ(OsClockTimeSet(virtualClock, &wanted), Success);
    EXPECT_NEAR(Seconds(virtualClock), 315532801, 2);
    EXPECT_NEAR(Seconds(system), host, 2);  // the base is not set through it

    // The test hook moves virtual clocks only.
    OsVirtualClocksShiftForTest(3600);
    EXPECT_NEAR(Seconds(virtualClock), 315532801 + 3600, 2);
    EXPECT_NEAR(Seconds(system), host, 2);
    OsVirtualClocksShiftForTest(-3600);

    // Setting the system clock moves every clock on it.
    const osTimeT earlier{host - 86400, 0};
    ASSERT_EQ(OsClockTimeSet(system, &earlier), Success);
    EXPECT_NEAR(Seconds(system), host - 86400, 2);
    EXPECT_NEAR(Seconds(virtualClock), 315532801 - 86400, 2);
    const osTimeT back{host, 0};
    ASSERT_EQ(OsClockTimeSet(system, &back), Success);

    osTimeT resolution{};
    ASSERT_EQ(OsClockResolutionGet(virtualClock, &resolution), Success);
    EXPECT_EQ(resolution.seconds, 0);
    EXPECT_GT(resolution.fraction, 0u);
    // Time-of-day clocks have no alarm.
    EXPECT_EQ(OsClockAlarmClear(system), OperationNotSupported);
    OsObjectClose(virtualClock);
    OsObjectClose(system);
}

TEST(OsClock, OnlyClocksAreReadOrSet)
{
    osObjectT semaphore = 0;
    ASSERT_EQ(OsSemaphoreCreateBinary(&semaphore), Success);
    osTimeT time{};
    EXPECT_EQ(OsClockTimeGet(semaphore, &time), IllegalObjectType);
    EXPECT_EQ(OsClockTimeSet(semaphore, &time), IllegalObjectType);
    osObjectT clock = 0;
    EXPECT_EQ(OsVirtualClockCreate(semaphore, &clock), IllegalObjectType);

    // A device that is no clock driver is not taken for one.
    const osDeviceModelT plain = {nullptr, nullptr, nullptr, nullptr};
    osObjectT device = 0;
    ASSERT_EQ(OsIoDeviceModelCreate(&plain, nullptr, &device), Success);
    EXPECT_EQ(OsClockTimeGet(device, &time), IllegalObjectType);
    EXPECT_EQ(OsClockTimeSet(device, &time), IllegalObjectType);

    osObjectT monotonic = 0;
    ASSERT_EQ(OsClockCreate(&monotonic), Success);
    EXPECT_EQ(OsClockTimeSet(monotonic, &time), OperationNotSupported);
    OsObjectClose(monotonic);
    OsObjectClose(device);
    OsObjectClose(semaphore);
}

// The driver's clock as another caller gets it: requested by name with the
// password, read (118 while the driver holds no valid time, with the time
// it read), set, and measured.
TEST(OsClock, RegisteredDriverIsRequestedByNameAndReadThroughIt)
{
    static fakeDriverT fake;
    fake.seconds = 946684800;
    ASSERT_EQ(OsClockDriverRegister("test.clock", &fakeOps_g, &fake, "secret"), Success);
    EXPECT_EQ(OsClockDriverRegister("test.clock", &fakeOps_g, &fake, "secret"),
              ResourceAlreadyExists);
    osObjectT clock = 0;
    EXPECT_NE(OsResourceRequest("test.clock", "wrong", &clock), Success);
    ASSERT_EQ(OsResourceRequest("test.clock", "secret", &clock), Success);

    osTimeT time{};
    EXPECT_EQ(OsClockTimeGet(clock, &time), ClockTimeNotValid);
    EXPECT_EQ(ClockTimeNotValid, 118);
    EXPECT_EQ(time.seconds, 946684800);

    const osTimeT wanted{1000000000, 0};
    ASSERT_EQ(OsClockTimeSet(clock, &wanted), Success);
    EXPECT_EQ(fake.sets, 1);
    ASSERT_EQ(OsClockTimeGet(clock, &time), Success);
    EXPECT_EQ(time.seconds, 1000000000);

    osTimeT resolution{};
    ASSERT_EQ(OsClockResolutionGet(clock, &resolution), Success);
    EXPECT_EQ(resolution.seconds, 1);
    EXPECT_EQ(resolution.fraction, 0u);

    // A virtual clock on the driver reads the driver plus its offset.
    osObjectT virtualClock = 0;
    ASSERT_EQ(OsVirtualClockCreate(clock, &virtualClock), Success);
    const osTimeT later{1000000060, 0};
    ASSERT_EQ(OsClockTimeSet(virtualClock, &later), Success);
    fake.seconds = 1000000100;
    EXPECT_EQ(Seconds(virtualClock), 1000000160);
    fake.valid = false;
    EXPECT_EQ(OsClockTimeGet(virtualClock, &time), ClockTimeNotValid);
    OsObjectClose(virtualClock);
    OsObjectClose(clock);
}

}  // namespace
