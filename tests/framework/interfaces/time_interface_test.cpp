// The time client against a scripted time service in another process: the
// record's wire layout, replies that lack their status or record (a
// failure, never a success), and the loss of the server in mid-transaction
// (fatal to the calling thread; the event client only reports it).
#include <gtest/gtest.h>

#include <thread>

#include "event_test_unit.h"
#include "test_exception.h"
#include "utl_trap.h"

namespace {

using namespace eventtest;
using tmstest::Unit;

TEST(TimeRecord, ImageIsBigEndianAndReadsBack)
{
    utlCalendarTimeT record{};
    TimeRecordDecode(localImage_g, &record);
    EXPECT_EQ(record.year, 2009);
    EXPECT_EQ(record.month, 12u);
    EXPECT_EQ(record.day, 31);
    EXPECT_EQ(record.hour, 23);
    EXPECT_EQ(record.minute, 59);
    EXPECT_EQ(record.second, 58);
    EXPECT_EQ(record.hundredths, 7);
    EXPECT_EQ(record.dayOfWeek, 4u);
    uint8_t image[TIME_RECORD_SIZE];
    TimeRecordEncode(&record, image);
    EXPECT_EQ(std::memcmp(image, localImage_g, sizeof(image)), 0);
}

TEST(TimeClient, OperationsBeforeInitialiseFailWithoutAnyRequest)
{
    utlCalendarTimeT record{};
    int32_t offset = 0;
    svrHandleT key = 0;
    EXPECT_EQ(TimeIfaceSystemTimeGet(&record), TIME_FAILURE);
    EXPECT_EQ(TimeIfaceSystemTimeGet(nullptr), TIME_NULL_POINTER);
    EXPECT_EQ(TimeIfaceUtcOffsetGet(&offset), TIME_FAILURE);
    EXPECT_EQ(TimeIfaceUtcOffsetSet(0), TIME_FAILURE);
    EXPECT_FALSE(TimeIfaceDayChangeNotifyRegister([](svrHandleT) {}, &key));
    EXPECT_EQ(TimeIfaceNotifyCancel(key),
              SVR_STATUS_FRAMEWORK_INTERFACE_COMPONENT_NOT_INITIALISED);
}

void scriptedRepliesScenario()
{
    ClientStart();
    // A reply without its status element is a failure, not a success.
    int32_t offset = 0;
    EXPECT_EQ(TimeIfaceUtcOffsetGet(&offset), TIME_FAILURE);
    EXPECT_EQ(offset, static_cast<int32_t>(SCRIPTED_OFFSET));
    EXPECT_EQ(TimeIfaceUtcOffsetSet(5), TIME_FAILURE);
    // A status 0 without the record is a failure too; the record stays.
    utlCalendarTimeT record{};
    record.year = 1999;
    EXPECT_EQ(TimeIfaceSystemTimeGet(&record), TIME_FAILURE);
    EXPECT_EQ(record.year, 1999);

    ASSERT_EQ(TimeIfaceLocalTimeGet(&record), TIME_SUCCESS);
    EXPECT_EQ(record.year, 2009);
    EXPECT_EQ(record.hundredths, 7);
    utlCalendarTimeT set{};
    TimeRecordDecode(setImage_g, &set);
    EXPECT_EQ(TimeIfaceSystemTimeSet(&set), TIME_SUCCESS);  // the scripted server compared the bytes
}

TEST(TimeClient, RepliesWithoutStatusOrRecordAreFailures)
{
    Unit unit("time-replies");
    unit.Start(ServeScripted);
    const pid_t client = unit.Start(scriptedRepliesScenario);
    EXPECT_EQ(unit.Wait(client, 30s), 0);
}

// The server ends while a time request waits for its answer: the fatal trap
// UTL_TRAP_SERVER_CONNECTION_LOST on the requesting thread. The event client
// then only reports the failure: no trap.
void lostServerScenario()
{
    ClientStart();
    EXPECT_TRUE(EventIfaceLogSend(EVENT_TYPE_LOG, "f", 1, 0, 0, "before"));
    std::thread([] {
        ASSERT_EQ(SvrThreadAdopt(SVR_THREAD_KIND_FRAMEWORK), SVR_STATUS_SUCCESS);
        TimeIfaceUtcOffsetSet(OFFSET_THAT_ENDS_THE_SERVER);
        ADD_FAILURE() << "the thread went on after the trap";
    }).detach();
    const uint32_t lost = OS_EXCEPTION_FATAL | UTL_TRAP_SERVER_CONNECTION_LOST;
    ASSERT_TRUE(WaitForException(lost, nullptr, 10000));
    EXPECT_FALSE(EventIfaceLogSend(EVENT_TYPE_LOG, "f", 1, 0, 0, "after"));
    EXPECT_EQ(ExceptionHistory().size(), 1u);
}

TEST(TimeClient, LostServerIsFatalToTheCallerOnly)
{
    Unit unit("time-lost");
    unit.Start(ServeScripted);
    const pid_t client = unit.Start(lostServerScenario);
    EXPECT_EQ(unit.Wait(client, 30s), 0);
}

}  // namespace
