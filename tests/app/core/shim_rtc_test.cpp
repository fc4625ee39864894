// The clock shim against a scripted "TimeService" on its own framework
// thread, reached through the real time client library: the test thread is
// a non-framework thread that serves its notifications while it polls.
#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "cmd.h"
#include "cmd_driver.h"
#include "log.h"
#include "logint.h"
#include "shim_rtc.h"
#include "sys.h"
#include "svr_api.h"
#include "svr_context.h"
#include "svr_interface.h"
#include "test_unit.h"
#include "time_interface.h"
#include "utl_calendar.h"
#include "utlcmd.h"
#include "utlprint.h"

namespace {

constexpr utlPrintHandleT CONSOLE = 16;

// ---------------------------------------------------------------- a scripted time service

// The clock it answers with (UTC), the status of its readings, every set it
// was given, and its subscribers by primitive 6, 7, 8.
struct timeStandInT {
    const svrApiV2T *api = nullptr;
    svrHandleT component = 0;
    std::mutex lock;
    timeStatusT readStatus = TIME_NOT_SET;
    utlCalendarTimeT utc{};
    int32_t offset = 0;
    std::vector<utlCalendarTimeT> sets;
    std::vector<svrHandleT> subscribers[3];
    int dayChangesPending = 0;
    int localReads = 0;  // local-time requests answered
};
timeStandInT service_g;

void Reply(svrHandleT transaction, svrHandleT reply)
{
    if (service_g.api->MsgSend(transaction, reply) != SVR_STATUS_SUCCESS)
        service_g.api->messages.MsgClose(reply);
    service_g.api->transactions.TransactionStop(transaction);
}

void StatusReply(svrHandleT transaction, timeStatusT status)
{
    svrHandleT reply = 0;
    service_g.api->messages.MsgCreate(&reply);
    service_g.api->messages.MsgAddValue(reply, status);
    Reply(transaction, reply);
}

void RecordReply(svrHandleT transaction, svrHandleT request, bool local)
{
    service_g.api->messages.MsgClose(request);
    utlCalendarTimeT record{};
    timeStatusT status = TIME_SUCCESS;
    {
        std::lock_guard hold(service_g.lock);
        status = service_g.readStatus;
        record = service_g.utc;
        if (local && status == TIME_SUCCESS && service_g.offset != 0)
            UtlSecondsToCalendarTime(UtlCalendarTimeToSeconds(&service_g.utc, 0), &record, service_g.offset);
        if (status != TIME_SUCCESS)
            record = {};
    }
    uint8_t image[TIME_RECORD_SIZE];
    TimeRecordEncode(&record, image);
    svrHandleT reply = 0;
    service_g.api->messages.MsgCreate(&reply);
    service_g.api->messages.MsgAddStructure(reply, image, sizeof image);
    service_g.api->messages.MsgAddValue(reply, status);
    Reply(transaction, reply);
}

// One notification to each subscriber of the primitive, its elements added by fill.
template <typename Fill>
void Notify(uint16_t primitive, Fill fill)
{
    std::vector<svrHandleT> subscribers;
    {
        std::lock_guard hold(service_g.lock);
        subscribers = service_g.subscribers[primitive - TIME_PRIM_TIME_CHANGE_NOTIFY];
    }
    for (const svrHandleT subscriber : subscribers) {
        svrHandleT message = 0;
        svrHandleT transaction = 0;
        service_g.api->messages.MsgCreate(&message);
        fill(message);
        if (service_g.api->transactions.TransactionStartNotificationOneWay(subscriber, &transaction) !=
            SVR_STATUS_SUCCESS) {
            service_g.api->messages.MsgClose(message);
            continue;
        }
        if (service_g.api->MsgSend(transaction, message) != SVR_STATUS_SUCCESS)
            service_g.api->messages.MsgClose(message);
        service_g.api->transactions.TransactionStop(transaction);
    }
}

void RecordAdd(svrHandleT message, const utlCalendarTimeT &record)
{
    uint8_t image[TIME_RECORD_SIZE];
    TimeRecordEncode(&record, image);
    service_g.api->messages.MsgAddStructure(message, image, sizeof image);
}

void SystemTimeGet(svrHandleT transaction, svrHandleT request) { RecordReply(transaction, request, false); }
void LocalTimeGet(svrHandleT transaction, svrHandleT request)
{
    {
        std::lock_guard hold(service_g.lock);
        ++service_g.localReads;
    }
    RecordReply(transaction, request, true);
}

// Takes every set as it comes (the checks are the real service's), so the
// test sees exactly what the shim wrote.
void SystemTimeSet(svrHandleT transaction, svrHandleT request)
{
    uint8_t image[TIME_RECORD_SIZE] = {};
    service_g.api->messages.MsgRemoveStructure(request, image, sizeof image);
    service_g.api->messages.MsgClose(request);
    utlCalendarTimeT record{};
    TimeRecordDecode(image, &record);
    utlCalendarTimeT previous{};
    {
        std::lock_guard hold(service_g.lock);
        previous = service_g.utc;
        service_g.utc = record;
        service_g.readStatus = TIME_SUCCESS;
        service_g.sets.push_back(record);
    }
    StatusReply(transaction, TIME_SUCCESS);
    Notify(TIME_PRIM_TIME_CHANGE_NOTIFY, [&](svrHandleT message) {
        RecordAdd(message, previous);
        RecordAdd(message, record);
    });
}

void UtcOffsetGet(svrHandleT transaction, svrHandleT request)
{
    service_g.api->messages.MsgClose(request);
    svrHandleT reply = 0;
    service_g.api->messages.MsgCreate(&reply);
    {
        std::lock_guard hold(service_g.lock);
        service_g.api->messages.MsgAddValue(reply, static_cast<valueT>(service_g.offset));
    }
    service_g.api->messages.MsgAddValue(reply, TIME_SUCCESS);
    Reply(transaction, reply);
}

void UtcOffsetSet(svrHandleT transaction, svrHandleT request)
{
    valueT value = 0;
    service_g.api->messages.MsgRemoveValue(request, &value);
    service_g.api->messages.MsgClose(request);
    const int32_t offset = static_cast<int32_t>(value);
    int32_t previous = 0;
    int32_t current = 0;
    timeStatusT status = TIME_OUT_OF_RANGE;
    {
        std::lock_guard hold(service_g.lock);
        previous = service_g.offset;
        if (offset >= TIME_UTC_OFFSET_MIN && offset <= TIME_UTC_OFFSET_MAX) {
            service_g.offset = offset;
            status = TIME_SUCCESS;
        }
        current = service_g.offset;
    }
    StatusReply(transaction, status);
    Notify(TIME_PRIM_UTC_OFFSET_NOTIFY, [&](svrHandleT message) {
        service_g.api->messages.MsgAddValue(message, static_cast<valueT>(previous));
        service_g.api->messages.MsgAddValue(message, static_cast<valueT>(current));
    });
}

template <uint16_t primitive>
BOOL Subscribe(svrHandleT notification, svrHandleT request)
{
    service_g.api->messages.MsgClose(request);
    std::lock_guard hold(service_g.lock);
    service_g.subscribers[primitive - TIME_PRIM_TIME_CHANGE_NOTIFY].push_back(notification);
    return TRUE;
}

void SubscriptionStop(svrHandleT notification)
{
    std::lock_guard hold(service_g.lock);
    for (auto &list : service_g.subscribers)
        std::erase(list, notification);
}

void DayChangesSend(svrHandleT, uintptr_t)
{
    {
        std::lock_guard hold(service_g.lock);
        if (service_g.dayChangesPending == 0)
            return;
        --service_g.dayChangesPending;
    }
    Notify(TIME_PRIM_DAY_CHANGE_NOTIFY, [](svrHandleT) {});
}

void TimeStandInStartup(const void *api)
{
    service_g.api = static_cast<const svrApiV2T *>(api);
    const auto &transactions = service_g.api->transactions;
    const svrHandleT component = service_g.component;
    EXPECT_EQ(transactions.TransactionRegisterTwoWay(component, TIME_PRIM_SYSTEM_TIME_GET, SystemTimeGet),
              SVR_STATUS_SUCCESS);
    EXPECT_EQ(transactions.TransactionRegisterTwoWay(component, TIME_PRIM_SYSTEM_TIME_SET, SystemTimeSet),
              SVR_STATUS_SUCCESS);
    EXPECT_EQ(transactions.TransactionRegisterTwoWay(component, TIME_PRIM_LOCAL_TIME_GET, LocalTimeGet),
              SVR_STATUS_SUCCESS);
    EXPECT_EQ(transactions.TransactionRegisterTwoWay(component, TIME_PRIM_UTC_OFFSET_GET, UtcOffsetGet),
              SVR_STATUS_SUCCESS);
    EXPECT_EQ(transactions.TransactionRegisterTwoWay(component, TIME_PRIM_UTC_OFFSET_SET, UtcOffsetSet),
              SVR_STATUS_SUCCESS);
    EXPECT_EQ(transactions.TransactionRegisterNotification(component, TIME_PRIM_TIME_CHANGE_NOTIFY,
                                                           Subscribe<TIME_PRIM_TIME_CHANGE_NOTIFY>,
                                                           SubscriptionStop),
              SVR_STATUS_SUCCESS);
    EXPECT_EQ(transactions.TransactionRegisterNotification(component, TIME_PRIM_UTC_OFFSET_NOTIFY,
                                                           Subscribe<TIME_PRIM_UTC_OFFSET_NOTIFY>,
                                                           SubscriptionStop),
              SVR_STATUS_SUCCESS);
    EXPECT_EQ(transactions.TransactionRegisterNotification(component, TIME_PRIM_DAY_CHANGE_NOTIFY,
                                                           Subscribe<TIME_PRIM_DAY_CHANGE_NOTIFY>,
                                                           SubscriptionStop),
              SVR_STATUS_SUCCESS);
    svrHandleT timer = 0;
    EXPECT_EQ(service_g.api->timers.TimerCreate(5, TRUE, DayChangesSend, 0, &timer), SVR_STATUS_SUCCESS);
    EXPECT_EQ(service_g.api->timers.TimerStart(timer), SVR_STATUS_SUCCESS);
}

const svrRequiredInterfaceT timeStandIn_f = {TimeStandInStartup, nullptr, nullptr, nullptr, nullptr};

// The stand-in's clock as a test sets it.
void ServiceClockSet(timeStatusT readStatus, const utlCalendarTimeT &utc = {}, int32_t offset = 0)
{
    std::lock_guard hold(service_g.lock);
    service_g.readStatus = readStatus;
    service_g.utc = utc;
    service_g.offset = offset;
    service_g.sets.clear();
}

std::vector<utlCalendarTimeT> ServiceSets()
{
    std::lock_guard hold(service_g.lock);
    return service_g.sets;
}

int32_t ServiceOffset()
{
    std::lock_guard hold(service_g.lock);
    return service_g.offset;
}

utlCalendarTimeT Clock(uint16_t year, uint32_t month, uint8_t day, uint8_t hour, uint8_t minute,
                       uint8_t second)
{
    utlCalendarTimeT record{};
    record.year = year;
    record.month = month;
    record.day = day;
    record.hour = hour;
    record.minute = minute;
    record.second = second;
    record.dayOfWeek = UtlDateDayOfWeek(year, month, day);
    return record;
}

// ---------------------------------------------------------------- commands and the fixture

// Runs one line from the console at manager privilege and returns its output.
std::string LineRun(const std::string &text)
{
    return cmdDriverRun(text).text();
}

std::string Printed()
{
    return cmdDriverCollect().text(CONSOLE);
}

std::vector<uint32_t> stackReports_g;
void StackReport(uint32_t source) { stackReports_g.push_back(source); }

class ShimRtc : public cmdDriverTest {
protected:
    static void SetUpTestSuite()
    {
        cmdDriverTest::SetUpTestSuite();
        static bool started = false;
        if (started)
            return;
        started = true;
        ASSERT_TRUE(TestFrameworkStart());
        uint32_t thread = 0;
        ASSERT_EQ(SvrThreadCreate("Time_Service", 127, 0, 0, 20, 10, &thread), SVR_STATUS_SUCCESS);
        ASSERT_EQ(SvrComponentCreateV2(thread, TIME_INTERFACE_NAME, TIME_INTERFACE_VERSION, &timeStandIn_f,
                                       &service_g.component),
                  SVR_STATUS_SUCCESS);
        ASSERT_EQ(SvrStartThreads(), SVR_STATUS_SUCCESS);
        ASSERT_EQ(TimeInitialise(), TIME_SUCCESS);
        ASSERT_EQ(SvrNonFrameworkThreadRegister(0, 16, 10, nullptr), SVR_STATUS_SUCCESS);
        ASSERT_TRUE(rtcInitialise());
    }

    void SetUp() override
    {
        cmdDriverTest::SetUp();
        sysMessagesInstall();
        rtcFixtureSet(nullptr, 0);
        ServiceClockSet(TIME_NOT_SET);
        rtcStackTimeSetHookSet(StackReport);
        stackReports_g.clear();
        TestPollUntil([] { return false; }, std::chrono::milliseconds(20));  // earlier notifications
        cmdDriverDiscard();
    }

    void TearDown() override { rtcStackTimeSetHookSet(nullptr); }
};

// ---------------------------------------------------------------- the tests

TEST_F(ShimRtc, NeverSetClockShowsNotSetAndSetTimeAloneStartsOnFirstJanuary2000)
{
    utlDateTimeT reading{};
    reading.kind = UTL_DATE_TIME_KIND_DATE_TIME;
    rtcDateTimeGet(&reading);
    EXPECT_EQ(reading.kind, UTL_DATE_TIME_KIND_NONE);
    EXPECT_NE(LineRun("SHOW TIME").find("Info (1034319): System time is not set."), std::string::npos);

    const std::string shown = LineRun("SET TIME=10:20:30");
    const std::vector<utlCalendarTimeT> sets = ServiceSets();
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].year, 2000);
    EXPECT_EQ(sets[0].month, 1u);
    EXPECT_EQ(sets[0].day, 1);
    EXPECT_EQ(sets[0].hour, 10);
    EXPECT_EQ(sets[0].minute, 20);
    EXPECT_EQ(sets[0].second, 30);
    EXPECT_EQ(sysMsOfDay_g, 37230000u);
    EXPECT_EQ(stackReports_g, std::vector<uint32_t>{RTC_SOURCE_LOCAL});
    EXPECT_NE(shown.find("System time is 10:20:30 on Saturday 01-Jan-2000, Time zone is UTC/GMT"),
              std::string::npos)
        << shown;
    rtcDateTimeGet(&reading);
    EXPECT_EQ(reading.kind, UTL_DATE_TIME_KIND_DATE_TIME);
    EXPECT_EQ(std::memcmp(rtcDateTimeCacheGet(), &reading, sizeof reading), 0);
}

// The two-digit year's century, and a part not given kept from the clock.
TEST_F(ShimRtc, SettingTakesTheCenturyFromTheYearAndKeepsThePartNotGiven)
{
    struct caseT {
        uint8_t year;
        uint16_t full;
    };
    for (const caseT c : {caseT{80, 1980}, caseT{99, 1999}, caseT{0, 2000}, caseT{79, 2079}}) {
        ServiceClockSet(TIME_SUCCESS, Clock(2024, 3, 5, 11, 22, 33));
        const utlDateTimeT date{0, 0, 0, 0, 2, 14, c.year, 0, UTL_DATE_TIME_KIND_DATE_TIME};
        EXPECT_EQ(rtcDateTimeSet(&date, FALSE, TRUE), TIME_SUCCESS);
        const std::vector<utlCalendarTimeT> sets = ServiceSets();
        ASSERT_EQ(sets.size(), 1u) << int{c.year};
        EXPECT_EQ(sets[0].year, c.full) << int{c.year};
        EXPECT_EQ(sets[0].month, 2u);
        EXPECT_EQ(sets[0].day, 14);
        EXPECT_EQ(sets[0].hour, 11);  // the clock's time stays
        EXPECT_EQ(sets[0].second, 33);
    }
}

// Local time goes to the service as UTC.
TEST_F(ShimRtc, LocalTimeIsWrittenAsUtc)
{
    ServiceClockSet(TIME_SUCCESS, Clock(2024, 3, 5, 11, 22, 33), 32400);
    const utlDateTimeT time{0, 8, 15, 0, 0, 0, 0, 0, UTL_DATE_TIME_KIND_TIME};
    EXPECT_EQ(rtcDateTimeSet(&time, TRUE, FALSE), TIME_SUCCESS);
    const std::vector<utlCalendarTimeT> sets = ServiceSets();
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].day, 4);  // 08:15 in Japan is 23:15 the day before in UTC
    EXPECT_EQ(sets[0].hour, 23);
    EXPECT_EQ(sets[0].minute, 15);
}

// A clock that cannot be read is not written back, and stacking hears
// nothing; the caller sees the failure.
TEST_F(ShimRtc, FailedReadingWritesNothingAndTellsStackingNothing)
{
    ServiceClockSet(TIME_CLOCK_ERROR);
    const utlDateTimeT time{0, 9, 0, 0, 0, 0, 0, 0, UTL_DATE_TIME_KIND_TIME};
    EXPECT_EQ(rtcDateTimeSet(&time, TRUE, FALSE), TIME_CLOCK_ERROR);
    EXPECT_EQ(rtcDateTimeSetFromStack(&time, TRUE, FALSE), TIME_CLOCK_ERROR);
    EXPECT_TRUE(ServiceSets().empty());
    EXPECT_TRUE(stackReports_g.empty());

    // With both parts given nothing is read, so the setting goes through.
    const utlDateTimeT both{0, 9, 0, 0, 6, 1, 24, 6, UTL_DATE_TIME_KIND_DATE_TIME};
    EXPECT_EQ(rtcDateTimeSetFromStack(&both, TRUE, TRUE), TIME_SUCCESS);
    EXPECT_EQ(ServiceSets().size(), 1u);
    EXPECT_EQ(stackReports_g, std::vector<uint32_t>{RTC_SOURCE_STACK});
}

TEST_F(ShimRtc, SetCommandRefusesBadValuesAndRepeatedParameters)
{
    ServiceClockSet(TIME_SUCCESS, Clock(2024, 3, 5, 11, 22, 33));
    struct caseT {
        const char *line;
        const char *message;
    };
    for (const caseT c : {
             caseT{"SET DATE=31-FEB-2001", "Error (3034273): Invalid date."},
             caseT{"SET DATE=01-JAN-2050", "Error (3034273): Invalid date."},
             caseT{"SET TIME=25:00:00", "Error (3034274): Invalid time."},
             caseT{"SET DATE=01-MAR-2001 TIME=10:61", "Error (3034274): Invalid time."},
             caseT{"SET TIME=10:00:00 TIME=11:00:00",
                   "Parameter TIME was incorrectly entered twice on the command line"},
             caseT{"SET DATE=01-MAR-2001 DATE=02-MAR-2001",
                   "Parameter DATE was incorrectly entered twice on the command line"},
         }) {
        const std::string shown = LineRun(c.line);
        EXPECT_NE(shown.find(c.message), std::string::npos) << c.line << "\n" << shown;
    }
    EXPECT_TRUE(ServiceSets().empty());
}

TEST_F(ShimRtc, SetDateAndTimeTogether)
{
    const std::string shown = LineRun("SET DATE=14-FEB-2001 TIME=07:08:09");
    const std::vector<utlCalendarTimeT> sets = ServiceSets();
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].year, 2001);
    EXPECT_EQ(sets[0].day, 14);
    EXPECT_EQ(sets[0].hour, 7);
    EXPECT_NE(shown.find("System time is 07:08:09 on Wednesday 14-Feb-2001"), std::string::npos) << shown;
}

TEST_F(ShimRtc, UtcOffsetParseTakesZonesAndOffsetsWithinTheirBounds)
{
    struct caseT {
        const char *value;
        BOOL accepted;
        int32_t offset;  // the offset afterwards
    };
    const caseT cases[] = {
        {"+12:00:00", TRUE, 43200},  {"+12:00:01", FALSE, 43200}, {"-14:00:00", TRUE, -50400},
        {"-14:00:01", FALSE, -50400}, {"05:30", TRUE, 19800},     {"JST", TRUE, 32400},
        {"jap", TRUE, 32400},         {"UK", TRUE, 0},            {"NZDT", FALSE, 0},
        {"Mars", FALSE, 0},           {"+24:00:00", FALSE, 0},
    };
    for (const caseT &c : cases) {
        EXPECT_EQ(rtcUtcOffsetParse(CONSOLE, c.value), c.accepted) << c.value;
        EXPECT_EQ(ServiceOffset(), c.offset) << c.value;
        const std::string printed = Printed();
        EXPECT_EQ(printed.find("Error (3034317): Illegal time zone.") != std::string::npos, !c.accepted)
            << c.value << "\n" << printed;
    }
}

// An offset that a keyword has is shown by the first such keyword (+09:30:00
// is 34200 seconds, ACST's); any other by its sign and hh:mm:ss.
TEST_F(ShimRtc, ShowTimeNamesTheZoneOrTheOffset)
{
    ServiceClockSet(TIME_SUCCESS, Clock(2024, 3, 5, 0, 0, 0));
    struct caseT {
        const char *value;
        const char *text;
    };
    for (const caseT c : {caseT{"JST", "Time zone is JST"}, caseT{"+09:15:00", "UTC offset is +09:15:00"},
                          caseT{"-03:30", "UTC offset is -03:30:00"}, caseT{"+09:30:00", "Time zone is ACST"},
                          caseT{"CDT", "Time zone is EST/CDT"}}) {
        ASSERT_TRUE(rtcUtcOffsetParse(CONSOLE, c.value)) << c.value;
        const std::string shown = LineRun("SHOW TIME");
        EXPECT_NE(shown.find(c.text), std::string::npos) << c.value << "\n" << shown;
    }
}

TEST_F(ShimRtc, ConfigurationWritesOnlyANonZeroOffset)
{
    struct caseT {
        int32_t offset;
        const char *line;
    };
    for (const caseT c : {caseT{0, ""}, caseT{-18000, "set system utcoffset=-05:00:00\r\n"},
                          caseT{19800, "set system utcoffset=+05:30:00\r\n"}}) {
        ASSERT_EQ(rtcUtcOffsetSet(c.offset), TIME_SUCCESS);
        rtcConfigWrite(CONSOLE);
        EXPECT_EQ(Printed(), c.line) << c.offset;
    }
}

std::vector<logRecordedT> clockLogs_g;

// Serves notifications until a clock log message with this start arrives.
bool ClockLogArrives(const std::string &start)
{
    return TestPollUntil([&] {
        for (logRecordedT &record : logRecordedTake())
            if (record.source == "shim_rtc")
                clockLogs_g.push_back(record);
        for (const logRecordedT &record : clockLogs_g)
            if (record.text.rfind(start, 0) == 0)
                return true;
        return false;
    });
}

TEST_F(ShimRtc, ChangeNotificationsLogAndKeepTheClockCurrent)
{
    clockLogs_g.clear();
    ServiceClockSet(TIME_SUCCESS, Clock(2024, 3, 5, 11, 22, 33));
    ASSERT_EQ(rtcUtcOffsetSet(3600), TIME_SUCCESS);
    ASSERT_TRUE(ClockLogArrives("Utc offset changed"));
    EXPECT_EQ(clockLogs_g.back().text, "Utc offset changed from: UTC/GMT to BST/MET");
    EXPECT_EQ(clockLogs_g.back().module, 34u);
    EXPECT_EQ(clockLogs_g.back().type, 51u);
    EXPECT_EQ(clockLogs_g.back().severity, 2u);
    EXPECT_EQ(logUtcOffsetGet(), 3600);

    // A refused offset changes nothing and logs nothing.
    clockLogs_g.clear();
    EXPECT_NE(rtcUtcOffsetSet(60000), TIME_SUCCESS);
    TestPollUntil([] { return false; }, std::chrono::milliseconds(50));
    for (logRecordedT &record : logRecordedTake())
        EXPECT_NE(record.source, "shim_rtc") << record.text;

    const utlDateTimeT time{0, 14, 0, 0, 0, 0, 0, 0, UTL_DATE_TIME_KIND_TIME};
    sysMsOfDay_g = 0;
    ASSERT_EQ(rtcDateTimeSet(&time, TRUE, FALSE), TIME_SUCCESS);
    ASSERT_TRUE(ClockLogArrives("Time changed"));
    const logRecordedT &changed = clockLogs_g.back();
    EXPECT_EQ(changed.text, "Time changed from 12:22:33 05-Mar-2024 to 14:00:00 05-Mar-2024");
    EXPECT_EQ(changed.format, "Time changed from %T %D to %T %D");
    EXPECT_EQ(changed.module, 34u);
    EXPECT_EQ(changed.type, 51u);
    EXPECT_EQ(changed.severity, 2u);
    EXPECT_EQ(rtcDateTimeCacheGet()->hour, 14);
    EXPECT_EQ(sysMsOfDay_g, 14u * 3600000);

    // Local midnight: the cache and the time of day are read again.
    ServiceClockSet(TIME_SUCCESS, Clock(2024, 3, 6, 0, 0, 5), 3600);
    {
        std::lock_guard hold(service_g.lock);
        ++service_g.dayChangesPending;
    }
    ASSERT_TRUE(TestPollUntil([] { return rtcDateTimeCacheGet()->day == 6; }));
    EXPECT_EQ(rtcDateTimeCacheGet()->hour, 1);
    EXPECT_EQ(sysMsOfDay_g, 3605000u);
}

}  // namespace

namespace {

int LocalReads()
{
    std::lock_guard hold(service_g.lock);
    return service_g.localReads;
}

// One log record's date and time of day, as the log stamps it.
logRecordedT Stamped()
{
    logTextGenerate(1, "stamp");
    std::vector<logRecordedT> records = logRecordedTake();
    EXPECT_FALSE(records.empty());
    return records.empty() ? logRecordedT{} : records.back();
}

// The log stamps its records with the time the shim keeps: a run of
// records asks the service at most once, and a SET TIME or SET DATE shows
// in the very next record. The service's clock stands still here while the
// kept one runs on, so a reading may be a second on.
TEST_F(ShimRtc, LogRecordsTakeTheKeptTimeAndASettingAtOnce)
{
    logUtcOffsetStore(LOG_UTC_OFFSET_NONE);
    ServiceClockSet(TIME_SUCCESS, Clock(2024, 3, 5, 11, 22, 33));
    logRecordedTake();
    const int reads = LocalReads();
    for (int i = 0; i < 100; ++i) {
        const logRecordedT record = Stamped();
        EXPECT_EQ(record.date, logDatePack(5, 3, 24));
        EXPECT_NEAR(record.timeOfDay, 11 * 3600 + 22 * 60 + 33, 1);
        EXPECT_EQ(record.timeFlags, LOG_FLAG_LOCTIME);
    }
    EXPECT_LE(LocalReads() - reads, 1);

    LineRun("SET TIME=14:00:00");
    EXPECT_NEAR(Stamped().timeOfDay, 14 * 3600, 1);
    LineRun("SET DATE=06-MAR-2024");
    const logRecordedT dated = Stamped();
    EXPECT_EQ(dated.date, logDatePack(6, 3, 24));
    EXPECT_NEAR(dated.timeOfDay, 14 * 3600, 2);

    // A clock without a valid time is asked again at every record.
    ServiceClockSet(TIME_NOT_SET);
    rtcFixtureSet(nullptr, 0);
    EXPECT_EQ(Stamped().timeFlags, LOG_FLAG_INVALID_TIME);
    ServiceClockSet(TIME_SUCCESS, Clock(2024, 3, 7, 9, 0, 0));
    EXPECT_EQ(Stamped().date, logDatePack(7, 3, 24));
}

// A boot run keeps a clock never set as it keeps a set one: one request for
// its records, and a setting taken at once; after the run every record asks.
TEST_F(ShimRtc, BootRunRecordsTakeANeverSetClockWithoutAskingEach)
{
    ServiceClockSet(TIME_NOT_SET);
    rtcFixtureSet(nullptr, 0);
    rtcNotSetKeepBegin();
    int reads = LocalReads();
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(Stamped().timeFlags, LOG_FLAG_INVALID_TIME);
    EXPECT_LE(LocalReads() - reads, 1);
    LineRun("SET TIME=14:00:00");
    EXPECT_NEAR(Stamped().timeOfDay, 14 * 3600, 1);
    rtcNotSetKeepEnd();

    ServiceClockSet(TIME_NOT_SET);
    reads = LocalReads();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Stamped().timeFlags, LOG_FLAG_INVALID_TIME);
    EXPECT_EQ(LocalReads() - reads, 3);
}

}  // namespace
