// The automated burn-in: its progress record as "burnin.log" holds it, the
// records a start-up refuses (and the run disarmed), the access code, and
// the run's steps across restarts with the switch, the restart and the
// clock played by the test.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "file_test_unit.h"
#include "shim_file.h"
#include "swi.h"
#include "tm.h"
#include "tmautoint.h"
#include "utlprint.h"

namespace {

constexpr char REFUSED_PREFIX[] = "\r\ntmauto:";
constexpr char REFUSED_SUFFIX[] = ": ERROR opening autoburn progress file burnin.log.";

// A results line as the text lays it out: label, dots, value.
std::string Line(const std::string &label, size_t dots, const std::string &value)
{
    return label + " " + std::string(dots, '.') + " " + value + "\r\n";
}

std::string Encoded(const tmBurnInProgressT &record)
{
    std::array<uint8_t, TM_AUTO_RECORD_BYTES> bytes{};
    tmAutoProgressEncode(record, bytes);
    return {bytes.begin(), bytes.end()};
}

tmBurnInProgressT Armed(uint32_t minutes)
{
    tmBurnInProgressT record{};
    record.targetDuration = minutes * 60;
    record.nextPhase = TM_AUTO_PHASE_BIST;
    record.startPending = 1;
    record.overallState = TM_AUTO_STATE_TESTING;
    return record;
}

// What the run asked of the unit, and what the unit answers.
struct unitT {
    uint32_t now = 1800000000;
    uint32_t cause = TM_AUTO_CAUSE_ORDERLY;
    std::vector<int32_t> bistReturns;  // taken one per call; 0 once empty
    uint32_t verdict = TM_AUTO_BIST_PASSED;
    uint32_t bistCalls = 0;
    uint32_t restarts = 0;
    uint32_t suspended = 0;
    uint32_t resumed = 0;
    std::vector<uint32_t> failRaised;
};
unitT unit_g;

tmAutoOpsT TestOps()
{
    return {
        [](uint32_t, uint32_t, uint32_t, uint32_t) {
            ++unit_g.bistCalls;
            if (unit_g.bistReturns.empty())
                return int32_t{0};
            const int32_t value = unit_g.bistReturns.front();
            unit_g.bistReturns.erase(unit_g.bistReturns.begin());
            return value;
        },
        [](uint32_t) { return unit_g.verdict; },
        [](uint32_t instance) { return instance == 0 ? TRUE : FALSE; },
        [](uint32_t *cause) {
            *cause = unit_g.cause;
            return TRUE;
        },
        [](BOOL *enabled) {
            *enabled = TRUE;
            return TRUE;
        },
        [] {
            ++unit_g.suspended;
            return TRUE;
        },
        [] {
            ++unit_g.resumed;
            return TRUE;
        },
        [] { ++unit_g.restarts; },
        [](uint32_t *seconds) {
            *seconds = unit_g.now;
            return TRUE;
        },
        [](uint32_t raised) { unit_g.failRaised.push_back(raised); },
        [] {},
        [] {},
    };
}

class TmAutoTest : public fileUnitTest {
protected:
    void SetUp() override
    {
        fileUnitTest::SetUp();
        saved_ = tmAutoOps_g;
        tmAutoOps_g = TestOps();
        unit_g = {};
        fileDelete(TM_AUTO_PROGRESS_FILE);
        fileDelete(TM_AUTO_RESULTS_FILE);
        tmWork_g = 0;
        utlPrintCaptureSet(true);
        utlPrintCaptureTake(UTL_PRINT_HANDLE_CONSOLE);
    }
    void TearDown() override
    {
        utlPrintCaptureSet(false);
        tmAutoCancel();
        tmAutoOps_g = saved_;
        unsetenv(TM_AUTO_ACCESS_CODE_ENV);
        unsetenv(TM_AUTO_START_SECONDS_ENV);
        tmAutoSettingsReread();
        fileUnitTest::TearDown();
    }
    static std::string Console() { return utlPrintCaptureTake(UTL_PRINT_HANDLE_CONSOLE); }
    // The record the file holds now.
    static tmBurnInProgressT Stored()
    {
        const std::string bytes = Content(std::string("flash:") + TM_AUTO_PROGRESS_FILE);
        tmBurnInProgressT record{};
        EXPECT_EQ(tmAutoProgressDecode({reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size()}, &record),
                  TM_OK);
        return record;
    }
    // Runs the steps the work word asks for, as tmService would, until none is left.
    static void Steps()
    {
        for (uint32_t pass = 0; pass < 50 && (tmWork_g & TM_WORK_AUTO) != 0; ++pass) {
            const uint32_t work = tmWork_g;
            tmWork_g = 0;
            tmAutoStep(work);
        }
    }
    // A start-up of the unit `seconds` after the last one: the resume check,
    // then the resume timer's expiry.
    static void StartUp(uint32_t seconds)
    {
        unit_g.now += seconds;
        tmWork_g = TM_WORK_AUTO | TM_WORK_RESUME;
        Steps();
        if (tmAutoResumeTimerRunning(nullptr)) {
            tmAutoNextPhaseStart(0);
            Steps();
        }
    }
    tmAutoOpsT saved_{};
};

// The record's words at their offsets, most significant byte first, and
// back again unchanged.
TEST_F(TmAutoTest, RecordIsTwentyTwoBigEndianWords)
{
    tmBurnInProgressT record = Armed(90);
    record.initiationTime = 0x01020304;
    record.overallState = TM_AUTO_STATE_TESTING;
    record.bistInstance = 3;
    const std::string bytes = Encoded(record);
    ASSERT_EQ(bytes.size(), 88u);
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x01\x02\x03\x04", 4));
    EXPECT_EQ(bytes.substr(12, 4), std::string("\x00\x00\x15\x18", 4));  // 5400 s
    EXPECT_EQ(bytes.substr(32, 4), std::string("\x00\x00\x00\x01", 4));  // next phase
    EXPECT_EQ(bytes.substr(36, 4), std::string("\x00\x00\x00\x01", 4));  // start pending
    EXPECT_EQ(bytes.substr(76, 4), std::string("\x00\x00\x00\x01", 4));  // overall state
    EXPECT_EQ(bytes.substr(84, 4), std::string("\x00\x00\x00\x03", 4));  // BIST instance
    tmBurnInProgressT back{};
    ASSERT_EQ(tmAutoProgressDecode({reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size()}, &back), TM_OK);
    EXPECT_EQ(Encoded(back), bytes);
}

// A record that does not fit the run is refused and leaves the one in hand as it was.
TEST_F(TmAutoTest, RecordsThatDoNotFitAreRefused)
{
    tmBurnInProgressT running = Armed(60);
    running.startPending = 0;
    struct caseT {
        const char *what;
        void (*damage)(tmBurnInProgressT &);
    };
    const caseT cases[] = {
        {"current phase 3", [](tmBurnInProgressT &r) { r.currentPhase = 3; }},
        {"next phase 0", [](tmBurnInProgressT &r) { r.nextPhase = 0; }},
        {"next phase 4", [](tmBurnInProgressT &r) { r.nextPhase = 4; }},
        {"countdown 5", [](tmBurnInProgressT &r) { r.restartCountdown = 5; }},
        {"state 0", [](tmBurnInProgressT &r) { r.overallState = 0; }},
        {"state 4", [](tmBurnInProgressT &r) { r.overallState = 4; }},
        {"start pending 2", [](tmBurnInProgressT &r) { r.startPending = 2; }},
        {"continue flag 2", [](tmBurnInProgressT &r) { r.bistContinue = 2; }},
        {"instance 4", [](tmBurnInProgressT &r) { r.bistInstance = SWITCH_INST_MAX; }},
        {"more crashes than failures", [](tmBurnInProgressT &r) { r.bistCrashes = 1; }},
        {"interface crashes", [](tmBurnInProgressT &r) { r.ifTestCrashes = 2, r.ifTestsFailed = 1; }},
        {"totals past 32 bits", [](tmBurnInProgressT &r) { r.bistPassed = 0xFFFFFFFF, r.bistFailed = 1; }},
        {"PASS with failures",
         [](tmBurnInProgressT &r) { r.overallState = TM_AUTO_STATE_PASS, r.elapsedDuration = 60, r.ifTestsFailed = 1; }},
        {"FAIL without failures", [](tmBurnInProgressT &r) { r.overallState = TM_AUTO_STATE_FAIL, r.elapsedDuration = 60; }},
        {"finished before its target", [](tmBurnInProgressT &r) { r.overallState = TM_AUTO_STATE_PASS; }},
        {"pending with a phase", [](tmBurnInProgressT &r) { r.startPending = 1, r.currentPhase = 1; }},
    };
    for (const caseT &c : cases) {
        tmBurnInProgressT damaged = running;
        c.damage(damaged);
        const std::string bytes = Encoded(damaged);
        tmBurnInProgressT kept = running;
        EXPECT_EQ(tmAutoProgressDecode({reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size()}, &kept),
                  TM_ERROR)
            << c.what;
        EXPECT_EQ(Encoded(kept), Encoded(running)) << c.what;
    }
    const std::string good = Encoded(running);
    for (const size_t size : {size_t{0}, size_t{4}, size_t{87}, size_t{89}}) {
        std::string bytes = good + good;
        bytes.resize(size);
        tmBurnInProgressT kept{};
        EXPECT_EQ(tmAutoProgressDecode({reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size()}, &kept),
                  TM_ERROR)
            << size;
    }
}

// At start-up a damaged or short "burnin.log" is refused with the error text
// and deleted, so that no later start resumes from it; a good one starts the
// resume timer, 300 s after arming and 10 s at any other start.
TEST_F(TmAutoTest, StartUpRefusesADamagedFileAndResumesAGoodOne)
{
    tmBurnInProgressT badPhase = Armed(60);
    badPhase.startPending = 0;
    badPhase.nextPhase = 9;
    for (const std::string &content : {Encoded(Armed(60)).substr(0, 40), Encoded(Armed(60)) + "x", Encoded(badPhase)}) {
        Make("flash:burnin.log", content);
        tmWork_g = TM_WORK_AUTO | TM_WORK_RESUME;
        Steps();
        const std::string printed = Console();
        EXPECT_EQ(printed.find(REFUSED_PREFIX), 0u) << printed;
        EXPECT_NE(printed.find(REFUSED_SUFFIX), std::string::npos) << printed;
        EXPECT_FALSE(fileExists(TM_AUTO_PROGRESS_FILE));
        EXPECT_FALSE(tmAutoResumeTimerRunning(nullptr));
        EXPECT_EQ(unit_g.restarts, 0u);
    }

    uint32_t ticks = 0;
    ASSERT_EQ(tmAutoStart(60), TM_OK);
    tmWork_g = TM_WORK_AUTO | TM_WORK_RESUME;
    Steps();
    ASSERT_TRUE(tmAutoResumeTimerRunning(&ticks));
    EXPECT_EQ(ticks, TM_AUTO_FIRST_RESUME_TICKS);
    // The test setting shortens that first wait; a value outside 1..300 s keeps it.
    struct waitT {
        const char *seconds;
        uint32_t ticks;
    };
    for (const waitT &wait : {waitT{"15", 150}, waitT{"300", 3000}, waitT{"301", 3000}, waitT{"0", 3000},
                              waitT{"1x", 3000}}) {
        setenv(TM_AUTO_START_SECONDS_ENV, wait.seconds, 1);
        tmAutoSettingsReread();
        tmWork_g = TM_WORK_AUTO | TM_WORK_RESUME;
        Steps();
        ASSERT_TRUE(tmAutoResumeTimerRunning(&ticks));
        EXPECT_EQ(ticks, wait.ticks) << wait.seconds;
    }
    tmBurnInProgressT resumed = Armed(60);
    resumed.startPending = 0;
    Make("flash:burnin.log", Encoded(resumed));
    tmWork_g = TM_WORK_AUTO | TM_WORK_RESUME;
    Steps();
    ASSERT_TRUE(tmAutoResumeTimerRunning(&ticks));
    EXPECT_EQ(ticks, TM_AUTO_RESUME_TICKS);
    EXPECT_EQ(Console(), "");
}

// The access code: exactly its twelve letters; the environment may set
// another code of twelve upper-case letters, anything else keeps the default.
TEST_F(TmAutoTest, AccessCodeMatchesOnlyExactly)
{
    struct caseT {
        const char *password;
        BOOL matches;
    };
    for (const caseT &c : {caseT{"QUIRMEDOLVEX", TRUE}, caseT{"QUIRMEDOLVE", FALSE}, caseT{"QUIRMEDOLVEXX", FALSE},
                           caseT{"quirmedolvex", FALSE}, caseT{"", FALSE}, caseT{"QUIRMEDOLVEY", FALSE}})
        EXPECT_EQ(tmAutoPasswordMatches(c.password), c.matches) << c.password;
    setenv(TM_AUTO_ACCESS_CODE_ENV, "ABCDEFGHIJKL", 1);
    tmAutoSettingsReread();
    EXPECT_TRUE(tmAutoPasswordMatches("ABCDEFGHIJKL"));
    EXPECT_FALSE(tmAutoPasswordMatches("QUIRMEDOLVEX"));
    setenv(TM_AUTO_ACCESS_CODE_ENV, "short", 1);
    tmAutoSettingsReread();
    EXPECT_TRUE(tmAutoPasswordMatches("QUIRMEDOLVEX"));
}

// Arming saves the record and starts nothing; the first start-up runs the
// BIST (called again while it asks, the watchdog suspended meanwhile) and
// restarts; the next runs the interface test (no base rows here: it passes
// at once) and begins the restart reboot cycle, five restarts, after which
// the run is back at the BIST; once the target is reached the start-up
// reports PASS, writes "autoburn.txt", and every later start-up only reports.
TEST_F(TmAutoTest, RunGoesThroughItsPhasesAcrossRestartsToItsResult)
{
    ASSERT_EQ(tmAutoStart(2), TM_OK);
    EXPECT_EQ(Stored().startPending, 1u);
    EXPECT_EQ(Stored().targetDuration, 120u);
    EXPECT_EQ(unit_g.restarts, 0u);

    unit_g.bistReturns = {TM_AUTO_BIST_RUNNING, TM_AUTO_BIST_RUNNING};
    StartUp(30);
    std::string printed = Console();
    EXPECT_NE(printed.find("Starting Switch BIST...\r\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find(Line("Overall Result", 19, "Testing In Progress")), std::string::npos)
        << printed;
    EXPECT_EQ(unit_g.bistCalls, 3u);
    EXPECT_EQ(unit_g.suspended, 1u);
    EXPECT_EQ(unit_g.resumed, 1u);
    EXPECT_EQ(unit_g.restarts, 1u);
    EXPECT_EQ(Stored().bistPassed, 1u);
    EXPECT_EQ(Stored().nextPhase, TM_AUTO_PHASE_IFTEST);

    StartUp(20);
    EXPECT_NE(Console().find("Starting interface test...\r\n"), std::string::npos);
    EXPECT_EQ(Stored().ifTestsPassed, 1u);
    EXPECT_EQ(Stored().restartCountdown, TM_AUTO_RESTARTS_PER_CYCLE);
    EXPECT_EQ(unit_g.restarts, 2u);
    EXPECT_EQ(Stored().elapsedDuration, 20u);

    for (uint32_t restart = 0; restart < TM_AUTO_RESTARTS_PER_CYCLE; ++restart)
        StartUp(10);
    EXPECT_EQ(unit_g.restarts, 6u);
    EXPECT_EQ(Stored().cyclesCompleted, 1u);
    EXPECT_EQ(Stored().nextPhase, TM_AUTO_PHASE_BIST);
    EXPECT_EQ(Stored().elapsedDuration, 60u);
    Console();

    StartUp(70);
    printed = Console();
    EXPECT_NE(printed.find(Line("Overall Result", 19, "PASS")), std::string::npos) << printed;
    EXPECT_EQ(unit_g.restarts, 6u);
    EXPECT_EQ(Stored().overallState, TM_AUTO_STATE_PASS);
    const std::string results = Content("flash:autoburn.txt");
    EXPECT_EQ(results.find("\r\nAutomated Factory Test Results\r\n"), 0u) << results;
    EXPECT_NE(results.find("Restart Reboot Cycles\r\n" + Line("  Number Completed", 15, "1")), std::string::npos)
        << results;
    EXPECT_TRUE(unit_g.failRaised.empty());

    StartUp(5);
    EXPECT_NE(Console().find("PASS\r\n"), std::string::npos);
    EXPECT_EQ(unit_g.restarts, 6u);

    tmAutoCancel();
    EXPECT_FALSE(fileExists(TM_AUTO_PROGRESS_FILE));
    EXPECT_FALSE(fileExists(TM_AUTO_RESULTS_FILE));
}

// Crashes count against the phase they broke (not on the first start);
// time the unit spent down for an hour or more is not elapsed; a failing
// run ends FAIL and raises BURNINFAIL.
TEST_F(TmAutoTest, CrashesAndLongGapsAreAccountedAndAFailedRunRaisesTheFault)
{
    ASSERT_EQ(tmAutoStart(1), TM_OK);
    unit_g.cause = 1;
    StartUp(30);  // the first start: an unexpected cause is not a crash
    EXPECT_EQ(Stored().otherCrashes, 0u);
    EXPECT_EQ(unit_g.restarts, 1u);

    // The unit crashed in the interface test and stayed down for two hours.
    tmAutoProgress_g.currentPhase = TM_AUTO_PHASE_IFTEST;
    tmAutoProgressSave();
    StartUp(7200);
    EXPECT_EQ(Stored().ifTestsFailed, 1u);
    EXPECT_EQ(Stored().ifTestCrashes, 1u);
    EXPECT_EQ(Stored().elapsedDuration, 0u);

    unit_g.cause = TM_AUTO_CAUSE_ORDERLY;
    StartUp(61);
    Console();
    EXPECT_EQ(Stored().overallState, TM_AUTO_STATE_FAIL);
    EXPECT_EQ(unit_g.failRaised, std::vector<uint32_t>{1});
    EXPECT_NE(Content("flash:autoburn.txt").find("FAIL\r\n"), std::string::npos);
}

// DISABLE while the BIST is still running: the BIST goes on to its restart,
// but nothing it saves arms the run again.
TEST_F(TmAutoTest, CancelDuringAPhaseStaysDisarmed)
{
    ASSERT_EQ(tmAutoStart(10), TM_OK);
    unit_g.bistReturns = {TM_AUTO_BIST_RUNNING};
    unit_g.now += 30;
    tmWork_g = TM_WORK_AUTO | TM_WORK_RESUME;
    Steps();
    tmAutoNextPhaseStart(0);
    const uint32_t work = tmWork_g;
    tmWork_g = 0;
    tmAutoStep(work);  // the first BIST call asks to be called again
    ASSERT_EQ(unit_g.restarts, 0u);
    tmAutoCancel();
    Steps();
    EXPECT_EQ(unit_g.restarts, 1u);
    EXPECT_FALSE(fileExists(TM_AUTO_PROGRESS_FILE));
    StartUp(10);
    EXPECT_EQ(unit_g.restarts, 1u);
}

// An operator's test that stops while the run is between phases counts
// nothing and restarts nothing.
TEST_F(TmAutoTest, TestStoppingOutsideTheInterfacePhaseDoesNothing)
{
    ASSERT_EQ(tmAutoStart(10), TM_OK);
    tmAutoProgress_g.startPending = 0;
    tmAutoIfTestDone();
    EXPECT_EQ(tmWork_g, 0u);
    EXPECT_EQ(Stored().ifTestsPassed + Stored().ifTestsFailed, 0u);
}

}  // namespace
