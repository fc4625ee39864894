// The utilisation monitor on crafted task listings: how lines are read, the
// samples a listing gives, the history of 30 samples and its averages, the
// memory sums and the AddressSpaces of primitive 20 with their records.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "sms_interface.h"
#include "sms_utilisation_int.h"
#include "utl_wire.h"

namespace {

constexpr char HEADING[] = "AddressSpace size/in use\n"
                           "------------------------\n"
                           "System\n";

// The table holds "system" and "Quillon".
BOOL TableFind(const char *read, char *name, uint32_t size)
{
    for (const char *known : {"system", "Quillon"}) {
        if (strcasecmp(read, known) == 0) {
            std::snprintf(name, size, "%s", known);
            return TRUE;
        }
    }
    return FALSE;
}

std::vector<smsTaskLineT> TasksOf(const std::string &body)
{
    const std::string text = HEADING + body;
    smsListingCursorT cursor;
    SmsListingStart(text.data(), text.size(), &cursor);
    std::vector<smsTaskLineT> tasks;
    smsAddressSpaceLineT addressSpace;
    smsTaskLineT task;
    for (smsLineKindT kind = SmsListingNext(&cursor, TableFind, &addressSpace, &task);
         kind != SMS_LINE_END; kind = SmsListingNext(&cursor, TableFind, &addressSpace, &task))
        if (kind == SMS_LINE_TASK)
            tasks.push_back(task);
    return tasks;
}

struct taskCaseT {
    const char *line;
    const char *name;
    const char *lastWord;
    uint32_t id, priority, first, second, cpu;
};

TEST(SmsListing, TaskLinesWithAndWithoutThePair)
{
    const taskCaseT cases[] = {
        {"  0x1f3a  Pended  249 5/2 12.5% Software_Manage", "Pended", "Software_Manage", 0x1f3a,
         249, 5, 2, 13},
        // The current task's marker; the pair is hexadecimal; 0.4 rounds down.
        {"* 0x10  Running  100 a/1b 0.4% Debug_Agent", "Running", "Debug_Agent", 0x10, 100, 10,
         27, 0},
        // No pair: a word in its place gives 0 and 0.
        {"  0x2a  Ready  100 none 3.0% Timer", "Ready", "Timer", 0x2a, 100, 0, 0, 3},
        {"  0x2b  Ready  100 abc 2.5% Timer", "Ready", "Timer", 0x2b, 100, 0, 0, 3},
        // A name longer than 23 characters is cut; two spaces end a name.
        {"  0x2c  ABCDEFGHIJKLMNOPQRSTUVWXYZ  7 1/1 1.0% T", "ABCDEFGHIJKLMNOPQRSTUVW", "T", 0x2c,
         7, 1, 1, 1},
        {"  0x2d  Pended  Extra words  7 1/1 1.0% T", "Pended", "T", 0x2d, 7, 1, 1, 1},
        // The last word keeps 35 characters.
        {"  0x2e  Pended  7 1/1 99.5% 0123456789012345678901234567890123456789", "Pended",
         "01234567890123456789012345678901234", 0x2e, 7, 1, 1, 100},
    };
    for (const taskCaseT &c : cases) {
        SCOPED_TRACE(c.line);
        const std::vector<smsTaskLineT> tasks = TasksOf(std::string(c.line) + "\n");
        ASSERT_EQ(tasks.size(), 1u);
        EXPECT_STREQ(tasks[0].name, c.name);
        EXPECT_STREQ(tasks[0].lastWord, c.lastWord);
        EXPECT_EQ(tasks[0].taskId, c.id);
        EXPECT_EQ(tasks[0].priority, c.priority);
        EXPECT_EQ(tasks[0].pairFirst, c.first);
        EXPECT_EQ(tasks[0].pairSecond, c.second);
        EXPECT_EQ(tasks[0].cpuPercent, c.cpu);
    }
}

TEST(SmsListing, LinesOfNeitherFormAndOverlongLinesArePassedOver)
{
    const std::string longLine = "  0x30  Pended  7 1/1 1.0% " + std::string(300, 'x');
    const std::vector<smsTaskLineT> tasks = TasksOf("nonsense\n"
                                                    "  0xzz  Pended  7 1/1 1.0% T\n"
                                                    "  0x31  Pended  7 1/1 nan T\n"
                                                    "  0x32  Pended\n" +
                                                    longLine +
                                                    "\n"
                                                    "  0x33  Pended  7 1/1 1.0% Kept\n");
    ASSERT_EQ(tasks.size(), 1u);
    EXPECT_STREQ(tasks[0].lastWord, "Kept");
}

TEST(SmsListing, HeadingSystemLineAndEmptyLineBoundTheListing)
{
    const char *task = "  0x1  Running  1 0/0 60.0% Idle\n";
    struct {
        std::string text;
        size_t tasks;
    } cases[] = {
        {HEADING + std::string(task), 1},
        {std::string("no underline\nSystem\n") + task, 0},
        {std::string("heading\n-------\nno such line\n") + task, 0},
        {std::string("heading\n---\nsystem\n") + task, 1},
        // An empty line ends the listing.
        {HEADING + std::string("\n") + task, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        smsListingCursorT cursor;
        SmsListingStart(c.text.data(), c.text.size(), &cursor);
        size_t count = 0;
        smsAddressSpaceLineT addressSpace;
        smsTaskLineT line;
        while (SmsListingNext(&cursor, TableFind, &addressSpace, &line) != SMS_LINE_END)
            ++count;
        EXPECT_EQ(count, c.tasks);
    }
}

TEST(SmsListing, UtilisationIsWhatTheIdleTaskLeaves)
{
    const struct {
        const char *idle;
        uint32_t sample;
    } cases[] = {
        {"  0x0  Running  0 0/0 37.5% Idle\n", 62},
        {"  0x0  Running  0 0/0 37.5% IDLE\n", 62},
        {"  0x0  Running  0 0/0 0.0% idle\n", 100},
        // More than the whole is no use at all, not a wrapped count.
        {"  0x0  Running  0 0/0 150.0% Idle\n", 0},
        {"  0x0  Running  0 0/0 20.0% NotIdle\n", 0},
        {"", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.idle);
        const std::string text = HEADING + std::string("system 1000/800\n") + c.idle;
        EXPECT_EQ(SmsListingUtilisation(text.data(), text.size()), c.sample);
    }
}

// A listing whose Idle task leaves `sample` percent in use.
std::string ListingOf(uint32_t sample)
{
    return HEADING + std::string("  0x0  Running  0 0/0 ") + std::to_string(100 - sample) +
           ".0% Idle\nsystem 1000/800\n  0x5  Pended  1 0/0 0.0% T\n";
}

struct SmsMonitor : ::testing::Test {
    std::unique_ptr<smsMonitorT> monitor = std::make_unique<smsMonitorT>();
    void SetUp() override { SmsMonitorClear(monitor.get()); }
    void Take(uint32_t sample)
    {
        const std::string text = ListingOf(sample);
        SmsMonitorListingTake(monitor.get(), text.data(), text.size());
    }
    smsCpuUtilisationT Utilisation()
    {
        smsCpuUtilisationT record{};
        EXPECT_TRUE(SmsHistoryUtilisationGet(&monitor->history, &record));
        return record;
    }
};

TEST_F(SmsMonitor, TheFirstListingOnlyPrimes)
{
    smsCpuUtilisationT record{};
    EXPECT_FALSE(monitor->snapshotTaken);
    Take(50);
    EXPECT_TRUE(monitor->snapshotTaken);
    EXPECT_FALSE(SmsHistoryUtilisationGet(&monitor->history, &record));
    Take(40);
    record = Utilisation();
    EXPECT_EQ(record.averageLast10Seconds, 40u);
    EXPECT_EQ(record.maximumSinceStart, 40u);
}

TEST_F(SmsMonitor, ThirtyOneSamplesKeepTheLastThirty)
{
    Take(0);
    for (uint32_t sample = 1; sample <= 31; ++sample)
        Take(sample);
    for (uint32_t slot : monitor->history.ring)
        EXPECT_NE(slot, 1u);
    const smsCpuUtilisationT record = Utilisation();
    EXPECT_EQ(record.maximumSinceStart, 31u);
    EXPECT_EQ(record.averageSinceStart, (31u * 32 / 2) / 31);
    EXPECT_EQ(record.maximumLast5Minutes, 31u);
    EXPECT_EQ(record.averageLast5Minutes, (31u * 32 / 2 - 1) / 30);  // 2 to 31
    EXPECT_EQ(record.averageLastMinute, (26u + 27 + 28 + 29 + 30 + 31) / 6);
    EXPECT_EQ(record.averageLast10Seconds, 31u);
}

TEST_F(SmsMonitor, AResetAnswersNothingUntilTheNextSample)
{
    Take(0);
    Take(90);
    Take(80);
    SmsHistoryReset(&monitor->history);
    smsCpuUtilisationT record{};
    EXPECT_FALSE(SmsHistoryUtilisationGet(&monitor->history, &record));
    Take(30);
    record = Utilisation();
    EXPECT_EQ(record.maximumSinceStart, 30u);
    EXPECT_EQ(record.maximumLast5Minutes, 30u);
    EXPECT_EQ(record.averageLast5Minutes, 30u);
    EXPECT_EQ(record.averageLastMinute, 30u);
}

TEST_F(SmsMonitor, TotalsThatWouldOverflowStartAgainFromTheRing)
{
    Take(0);
    Take(10);
    Take(20);
    monitor->history.sum = UINT32_MAX - 5;
    Take(30);
    EXPECT_EQ(monitor->history.count, SMS_SAMPLES_KEPT + 1);
    EXPECT_EQ(monitor->history.sum, 60u);
}

TEST(SmsListing, MemorySumsCountTheTableAddressSpacesOnly)
{
    const std::string text = HEADING + std::string("system 1000/800\n"
                                                   "stranger 5000/5000\n"
                                                   "quillon fffffff0/20\n"
                                                   "Quillon 100/30\n");
    uint32_t first = 0;
    uint32_t second = 0;
    SmsListingMemorySum(text.data(), text.size(), TableFind, &first, &second);
    EXPECT_EQ(first, UINT32_MAX);
    EXPECT_EQ(second, 0x800u + 0x20 + 0x30);
}

TEST(SmsListing, AddressSpacesOfPrimitive20)
{
    const std::string text =
        HEADING + std::string("  0x0  Running  0 0/0 50.0% Idle\n"
                              "system 1000/800\n"
                              "  0x1  Pended  5 1/2 1.0% Main\n"
                              "  0x2  Pended  5 1/2 1.0% Software_Manage\n"
                              "stranger 10/10\n"
                              "  0x3  Pended  5 1/2 1.0% NotOurs\n"
                              "QUILLON 2000/900\n"
                              "  0x4  Running  9 3/4 40.0% CLI_Shell\n"
                              "averyveryverylongaddressspacename 10/10\n"
                              "  0x5  Pended  5 1/2 1.0% NotOursEither\n");
    std::vector<smsListedAddressSpaceT> listed;
    SmsListingCollect(text.data(), text.size(), TableFind, nullptr, &listed);
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_STREQ(listed[0].line.name, "system");
    EXPECT_EQ(listed[0].tasks.size(), 2u);
    // The table's spelling replaces the listing's.
    EXPECT_STREQ(listed[1].line.name, "Quillon");
    ASSERT_EQ(listed[1].tasks.size(), 1u);
    EXPECT_STREQ(listed[1].tasks[0].lastWord, "CLI_Shell");

    SmsListingCollect(text.data(), text.size(), TableFind, "quillon", &listed);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].line.first, 0x2000u);
    EXPECT_EQ(listed[0].tasks.size(), 1u);
    SmsListingCollect(text.data(), text.size(), TableFind, "SYSTEM", &listed);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].tasks.size(), 2u);
}

TEST(SmsListing, RecordImagesAreBigEndianWithAnIndexAsReference)
{
    const smsAddressSpaceLineT line{"Quillon", 0x2000, 0x900};
    uint8_t record[SMS_PARTITION_RECORD_SIZE];
    std::memset(record, 0xAA, sizeof record);
    SmsAddressSpaceRecordEncode(&line, 3, record);
    EXPECT_STREQ(reinterpret_cast<const char *>(record), "Quillon");
    EXPECT_EQ(record[23], 0);
    EXPECT_EQ(UtlWireGetU32(record + 24), 0x2000u);
    EXPECT_EQ(UtlWireGetU32(record + 28), 0x900u);
    EXPECT_EQ(UtlWireGetU32(record + 32), 3u);

    const smsTaskLineT task{"CLI_Shell", "Running", 0x44, 3, 4, 40, 9};
    uint8_t image[SMS_THREAD_RECORD_SIZE];
    std::memset(image, 0xAA, sizeof image);
    SmsTaskRecordEncode(&task, image);
    EXPECT_STREQ(reinterpret_cast<const char *>(image), "CLI_Shell");
    EXPECT_EQ(image[35], 0);
    EXPECT_STREQ(reinterpret_cast<const char *>(image + 36), "Running");
    const uint32_t words[] = {0x44, 3, 4, 40, 9, 0};
    for (uint32_t i = 0; i < 6; ++i)
        EXPECT_EQ(UtlWireGetU32(image + 60 + 4 * i), words[i]) << i;

    // The client library reads the same record back field by field.
    smsThreadInfoT thread{};
    SmsThreadInfoDecode(image, &thread);
    EXPECT_STREQ(thread.name, "CLI_Shell");
    EXPECT_STREQ(thread.state, "Running");
    EXPECT_EQ(thread.threadId, 0x44u);
    EXPECT_EQ(thread.stackSize, 3u);
    EXPECT_EQ(thread.stackHighWater, 4u);
    EXPECT_EQ(thread.cpuPercent, 40u);
    EXPECT_EQ(thread.priority, 9u);
}

}  // namespace
