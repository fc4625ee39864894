// Pattern runs and groups through the LED client, timed on the board
// logic's LED history: the steps of a pattern, runs of one group kept in
// step, playlists replayed or used up, requests while following, and the
// errors of the run and group primitives.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <utility>
#include <vector>

#include "led_test_unit.h"

namespace {

using namespace std::chrono_literals;

constexpr int32_t NOT_FOUND = LED_STATUS_NO_MATCH;   // 0xFFFF0003
constexpr int32_t BUSY = LED_STATUS_NOT_CONTROLLED;  // 0xFFFF0004
constexpr int32_t UNCHANGED = 2;

constexpr ledStateT GREEN = {0, 0};
constexpr ledStateT RED = {0, 1};

using playlistT = std::vector<std::pair<const char *, uint32_t>>;

class LedPatterns : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(LedTestUnitStart()); }

    void SetUp() override
    {
        first_ = LedTestIdOf("LED_LIDX_PSU_1_STATUS");
        second_ = LedTestIdOf("LED_LIDX_PSU_2_STATUS");
        firstHistory_ = BoardLedFind("psu_1_status");
        secondHistory_ = BoardLedFind("psu_2_status");
        start_ = BoardModelMicrosecondsNow();
    }

    // Groups go first (their runs stop), then the runs (their LEDs go
    // dark), then the LEDs by withdrawing their definitions.
    void TearDown() override
    {
        for (const uint32_t group : groups_)
            EXPECT_EQ(LedIfaceGroupDelete(group), LED_STATUS_SUCCESS);
        for (const uint32_t run : runs_)
            EXPECT_EQ(LedIfaceProgramDelete(run), LED_STATUS_SUCCESS);
        for (const uint32_t id : {first_, second_}) {
            EXPECT_EQ(LedAuxInstanceUnmark(id), LED_STATUS_SUCCESS);
            EXPECT_EQ(LedAuxInstanceMark(id), LED_STATUS_SUCCESS);
        }
    }

    uint32_t Run(const playlistT &playlist)
    {
        uint32_t run = 0;
        EXPECT_EQ(LedIfaceProgramCreate(0, &run), LED_STATUS_SUCCESS);
        for (const auto &[name, repeat] : playlist)
            EXPECT_EQ(LedIfaceProgramEntryAdd(run, name, repeat), LED_STATUS_SUCCESS) << name;
        runs_.push_back(run);
        return run;
    }

    uint32_t Group(std::initializer_list<uint32_t> runs)
    {
        uint32_t group = 0;
        EXPECT_EQ(LedIfaceGroupCreate(0, &group), LED_STATUS_SUCCESS);
        for (const uint32_t run : runs)
            EXPECT_EQ(LedIfaceGroupProgramLink(group, run), LED_STATUS_SUCCESS);
        groups_.push_back(group);
        return group;
    }

    // Milliseconds since the test began at which the element was written
    // lit (or dark).
    std::vector<double> Edges(uint32_t led, uint32_t element, bool lit) const
    {
        std::vector<double> times;
        for (const boardLedChangeT &change : LedTestHistory(led))
            if (change.microseconds > start_ && change.element == element &&
                (change.lit != 0) == lit)
                times.push_back(static_cast<double>(change.microseconds - start_) / 1000.0);
        return times;
    }

    bool RisesReach(uint32_t led, size_t count, std::chrono::milliseconds limit) const
    {
        return TestWaitUntil([&] { return Edges(led, 0, true).size() >= count; }, limit);
    }

    static ledRecordT Record(uint32_t id)
    {
        ledRecordT record = {};
        EXPECT_EQ(LedIfaceRecordGet(id, &record), LED_STATUS_SUCCESS) << id;
        return record;
    }

    uint32_t first_ = 0;
    uint32_t second_ = 0;
    uint32_t firstHistory_ = 0;
    uint32_t secondHistory_ = 0;
    uint64_t start_ = 0;
    std::vector<uint32_t> runs_;
    std::vector<uint32_t> groups_;
};

::testing::AssertionResult Within(double measured, double low, double high)
{
    if (measured >= low && measured <= high)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << measured << " ms is outside " << low << ".." << high << " ms";
}

// Lit 150 ms, dark 500 ms, over and over; a stop lets the pattern end and
// the LED stays dark.
TEST_F(LedPatterns, HeatSinkFanPatternIsLitShortlyThenDarkAndStopsAtItsEnd)
{
    const uint32_t run = Run({{"HSINKFANFAIL", 0}});
    EXPECT_EQ(LedIfaceProgramAttach(0, first_, run), LED_STATUS_SUCCESS);
    const uint32_t group = Group({run});
    EXPECT_EQ(LedIfaceGroupStart(group), LED_STATUS_SUCCESS);
    ASSERT_TRUE(RisesReach(firstHistory_, 3, 3s));

    const std::vector<double> rises = Edges(firstHistory_, 0, true);
    const std::vector<double> falls = Edges(firstHistory_, 0, false);
    ASSERT_GE(falls.size(), 2u);
    for (size_t pass = 0; pass < 2; ++pass) {
        EXPECT_TRUE(Within(falls[pass] - rises[pass], 120, 400));
        EXPECT_TRUE(Within(rises[pass + 1] - falls[pass], 450, 900));
    }
    EXPECT_TRUE(Edges(firstHistory_, 1, true).empty()) << "the steps light element 0 only";
    EXPECT_EQ(Record(first_).programmed, 1u);
    EXPECT_EQ(LedIfaceProgramDelete(run), BUSY) << "a stepping run stays";

    EXPECT_EQ(LedIfaceGroupStop(group), LED_STATUS_SUCCESS);
    EXPECT_EQ(LedIfaceGroupStop(group), UNCHANGED);
    std::this_thread::sleep_for(1500ms);
    const size_t stopped = Edges(firstHistory_, 0, true).size();
    std::this_thread::sleep_for(1000ms);
    EXPECT_EQ(Edges(firstHistory_, 0, true).size(), stopped);
    EXPECT_FALSE(LedTestLit(firstHistory_, 0));

    EXPECT_EQ(LedIfaceProgramDelete(run), LED_STATUS_SUCCESS) << "a stopped run goes";
    std::erase(runs_, run);
    EXPECT_EQ(Record(first_).programmed, 0u) << "its LED is dark";
    EXPECT_EQ(Record(first_).served, 1u);
}

// A group destroyed in the middle of a step stops its runs at once: the
// 3-second lit step ends dark, and the runs can go.
TEST_F(LedPatterns, DestroyingAGroupStopsItsRunsAtOnce)
{
    const uint32_t run = Run({{"TEST_3SEC", 0}});
    EXPECT_EQ(LedIfaceProgramAttach(0, first_, run), LED_STATUS_SUCCESS);
    const uint32_t group = Group({run});
    EXPECT_EQ(LedIfaceGroupStart(group), LED_STATUS_SUCCESS);
    ASSERT_TRUE(RisesReach(firstHistory_, 1, 2s));
    EXPECT_EQ(LedIfaceGroupDelete(group), LED_STATUS_SUCCESS);
    groups_.clear();
    EXPECT_FALSE(LedTestLit(firstHistory_, 0));
    const std::vector<double> rises = Edges(firstHistory_, 0, true);
    const std::vector<double> falls = Edges(firstHistory_, 0, false);
    ASSERT_EQ(falls.size(), 1u);
    EXPECT_TRUE(Within(falls[0] - rises[0], 0, 1500));
    EXPECT_EQ(LedIfaceGroupStart(group), NOT_FOUND);
}

// Joining another run while following one: the LED plays its pattern to
// the end, is dark for the gap, then follows the other run's patterns.
TEST_F(LedPatterns, AFollowerJoinsAnotherRunAfterItsPatternEnds)
{
    const uint32_t slow = Run({{"NODIMM", 0}});
    const uint32_t fast = Run({{"HSINKFANFAIL", 0}});
    EXPECT_EQ(LedIfaceGroupStart(Group({fast})), LED_STATUS_SUCCESS);
    EXPECT_EQ(LedIfaceProgramAttach(0, first_, slow), LED_STATUS_SUCCESS);
    EXPECT_EQ(LedIfaceGroupStart(Group({slow})), LED_STATUS_SUCCESS);
    ASSERT_TRUE(RisesReach(firstHistory_, 1, 2s));
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(LedIfaceProgramAttach(0, first_, fast), LED_STATUS_SUCCESS);
    ASSERT_TRUE(RisesReach(firstHistory_, 4, 5s));

    const std::vector<double> rises = Edges(firstHistory_, 0, true);
    const std::vector<double> falls = Edges(firstHistory_, 0, false);
    EXPECT_TRUE(Within(falls[0] - rises[0], 450, 800)) << "the slow pattern played on";
    EXPECT_TRUE(Within(rises[1] - rises[0], 1450, 2400)) << "its end, the gap, a fast start";
    for (size_t pass = 1; pass < 3; ++pass)
        EXPECT_TRUE(Within(rises[pass + 1] - rises[pass], 600, 1000)) << pass;
}

// 650 ms against 1000 ms: the short run's LED waits dark for the long
// one, then both start their next pass together.
TEST_F(LedPatterns, RunsOfOneGroupStartTheirPatternsTogether)
{
    const uint32_t shortRun = Run({{"HSINKFANFAIL", 0}});
    const uint32_t longRun = Run({{"NODIMM", 0}});
    EXPECT_EQ(LedIfaceProgramAttach(0, first_, shortRun), LED_STATUS_SUCCESS);
    EXPECT_EQ(LedIfaceProgramAttach(0, second_, longRun), LED_STATUS_SUCCESS);
    const uint32_t group = Group({shortRun, longRun});
    EXPECT_EQ(LedIfaceGroupStart(group), LED_STATUS_SUCCESS);
    EXPECT_EQ(LedIfaceGroupStart(group), UNCHANGED);
    // Both LEDs rise together, but each on its own: wait for both.
    ASSERT_TRUE(RisesReach(firstHistory_, 3, 4s));
    ASSERT_TRUE(RisesReach(secondHistory_, 3, 1s));

    const std::vector<double> shortRises = Edges(firstHistory_, 0, true);
    const std::vector<double> longRises = Edges(secondHistory_, 0, true);
    ASSERT_GE(longRises.size(), 3u);
    // Generous bounds: a loaded machine delays ticks, but not by half a pass.
    for (size_t pass = 0; pass < 3; ++pass)
        EXPECT_TRUE(Within(shortRises[pass] - longRises[pass], -300, 300)) << pass;
    for (size_t pass = 0; pass < 2; ++pass) {
        EXPECT_TRUE(Within(shortRises[pass + 1] - shortRises[pass], 950, 2500)) << pass;
        EXPECT_TRUE(Within(longRises[pass + 1] - longRises[pass], 950, 2500)) << pass;
    }
}

// Repeat 0 plays for ever; repeat 2 plays two passes and is gone.
TEST_F(LedPatterns, PlaylistEntriesRepeatForEverOrForTheirCount)
{
    const uint32_t forEver = Run({{"HSINKFANFAIL", 0}});
    const uint32_t twice = Run({{"NODIMM", 2}});
    EXPECT_EQ(LedIfaceProgramAttach(0, first_, forEver), LED_STATUS_SUCCESS);
    EXPECT_EQ(LedIfaceProgramAttach(0, second_, twice), LED_STATUS_SUCCESS);
    EXPECT_EQ(LedIfaceGroupStart(Group({forEver})), LED_STATUS_SUCCESS);
    EXPECT_EQ(LedIfaceGroupStart(Group({twice})), LED_STATUS_SUCCESS);
    ASSERT_TRUE(RisesReach(firstHistory_, 6, 6s));

    const std::vector<double> rises = Edges(firstHistory_, 0, true);
    for (size_t pass = 0; pass + 1 < rises.size(); ++pass)
        EXPECT_TRUE(Within(rises[pass + 1] - rises[pass], 600, 1000)) << pass;
    const std::vector<double> twiceRises = Edges(secondHistory_, 0, true);
    ASSERT_EQ(twiceRises.size(), 2u);
    EXPECT_TRUE(Within(twiceRises[1] - twiceRises[0], 950, 1500));
    EXPECT_FALSE(LedTestLit(secondHistory_, 0));
    EXPECT_EQ(LedIfaceProgramEntryRemove(twice, "NODIMM", 1), NOT_FOUND) << "the entry is gone";
    EXPECT_EQ(LedIfaceProgramEntryRemove(forEver, "HSINKFANFAIL", 2), NOT_FOUND);
}

// The steady request waits for the pattern's end, the LED is dark for
// 500 ms, then lit steadily; the run goes on without it.
TEST_F(LedPatterns, ASteadyRequestWhileFollowingWaitsForThePatternEndAndAGap)
{
    const uint32_t run = Run({{"NODIMM", 0}});
    EXPECT_EQ(LedIfaceProgramAttach(0, first_, run), LED_STATUS_SUCCESS);
    EXPECT_EQ(LedIfaceGroupStart(Group({run})), LED_STATUS_SUCCESS);
    ASSERT_TRUE(RisesReach(firstHistory_, 1, 2s));
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(LedIfaceStateSet(0, first_, &RED), LED_STATUS_SUCCESS);
    ASSERT_TRUE(TestWaitUntil([this] { return LedTestLit(firstHistory_, 1); }, 3s));

    const std::vector<double> greenRises = Edges(firstHistory_, 0, true);
    const std::vector<double> greenFalls = Edges(firstHistory_, 0, false);
    const std::vector<double> redRises = Edges(firstHistory_, 1, true);
    ASSERT_EQ(greenRises.size(), 1u) << "it left the run at the pattern's end";
    ASSERT_EQ(greenFalls.size(), 1u);
    ASSERT_EQ(redRises.size(), 1u);
    EXPECT_TRUE(Within(greenFalls[0] - greenRises[0], 450, 800)) << "the lit step ran its time";
    EXPECT_TRUE(Within(redRises[0] - greenRises[0], 1400, 2100)) << "pattern end, then the gap";
    EXPECT_FALSE(LedTestLit(firstHistory_, 0));
    EXPECT_EQ(Record(first_).programmed, 0u);
}

// The group stopped, no pattern end comes: a steady request lets the LED
// go at once, dark for the gap, then lit.
TEST_F(LedPatterns, ASteadyRequestToTheLedOfAStoppedGroupLightsItAfterTheGap)
{
    const uint32_t run = Run({{"HSINKFANFAIL", 0}});
    EXPECT_EQ(LedIfaceProgramAttach(0, first_, run), LED_STATUS_SUCCESS);
    const uint32_t group = Group({run});
    EXPECT_EQ(LedIfaceGroupStart(group), LED_STATUS_SUCCESS);
    ASSERT_TRUE(RisesReach(firstHistory_, 1, 2s));
    EXPECT_EQ(LedIfaceGroupStop(group), LED_STATUS_SUCCESS);
    std::this_thread::sleep_for(1000ms);
    ASSERT_EQ(Edges(firstHistory_, 0, true).size(), 1u) << "stopped at the pattern's end";

    const double asked = static_cast<double>(BoardModelMicrosecondsNow() - start_) / 1000.0;
    EXPECT_EQ(LedIfaceStateSet(0, first_, &RED), LED_STATUS_SUCCESS);
    ASSERT_TRUE(TestWaitUntil([this] { return LedTestLit(firstHistory_, 1); }, 3s));
    const std::vector<double> redRises = Edges(firstHistory_, 1, true);
    ASSERT_EQ(redRises.size(), 1u);
    EXPECT_TRUE(Within(redRises[0] - asked, 400, 1500)) << "the gap";
    EXPECT_FALSE(LedTestLit(firstHistory_, 0));
    EXPECT_EQ(Record(first_).programmed, 0u);
}

// The one member a waiting group waits for leaves its run: the others
// start at once.
TEST_F(LedPatterns, AWaitingGroupRunsWhenItsUnreadyMemberLeaves)
{
    const uint32_t run = Run({{"HSINKFANFAIL", 0}});
    EXPECT_EQ(LedIfaceProgramAttach(0, first_, run), LED_STATUS_SUCCESS);
    EXPECT_EQ(LedIfaceStateSet(0, second_, &RED), LED_STATUS_SUCCESS);
    EXPECT_EQ(LedIfaceProgramAttach(0, second_, run), LED_STATUS_SUCCESS);
    const uint32_t group = Group({run});
    EXPECT_EQ(LedIfaceGroupStart(group), LED_STATUS_SUCCESS);
    EXPECT_EQ(LedIfaceGroupStart(group), UNCHANGED) << "waiting for the joining LED";
    EXPECT_EQ(LedIfaceStateSet(0, second_, &GREEN), LED_STATUS_SUCCESS);
    ASSERT_TRUE(RisesReach(firstHistory_, 2, 3s));
    EXPECT_TRUE(LedTestLit(secondHistory_, 0));
    EXPECT_EQ(Record(second_).programmed, 0u);
}

TEST_F(LedPatterns, ARunInNoGroupNeverSteps)
{
    const uint32_t run = Run({{"HSINKFANFAIL", 0}});
    EXPECT_EQ(LedIfaceProgramAttach(0, first_, run), LED_STATUS_SUCCESS);
    std::this_thread::sleep_for(1000ms);
    EXPECT_TRUE(Edges(firstHistory_, 0, true).empty());
    EXPECT_EQ(Record(first_).programmed, 0u);
    uint32_t group = 0;
    EXPECT_EQ(LedIfaceGroupCreate(0, &group), LED_STATUS_SUCCESS);
    groups_.push_back(group);
    EXPECT_EQ(LedIfaceGroupProgramUnlink(group, run), BUSY) << "it is in no group";
}

// ENVMONFAIL (three flashes 300 ms apart, 1250 ms) is removed while it
// plays: the pass finishes it, later passes play HSINKFANFAIL alone.
TEST_F(LedPatterns, RemovingTheCurrentEntryOfASteppingRunLetsThePassFinish)
{
    const uint32_t run = Run({{"ENVMONFAIL", 0}, {"HSINKFANFAIL", 0}});
    EXPECT_EQ(LedIfaceProgramAttach(0, first_, run), LED_STATUS_SUCCESS);
    EXPECT_EQ(LedIfaceGroupStart(Group({run})), LED_STATUS_SUCCESS);
    ASSERT_TRUE(RisesReach(firstHistory_, 1, 2s));
    EXPECT_EQ(LedIfaceProgramEntryRemove(run, "ENVMONFAIL", 1), LED_STATUS_SUCCESS);
    EXPECT_EQ(LedIfaceProgramEntryRemove(run, "ENVMONFAIL", 1), NOT_FOUND);
    ASSERT_TRUE(RisesReach(firstHistory_, 6, 5s));

    const std::vector<double> rises = Edges(firstHistory_, 0, true);
    EXPECT_TRUE(Within(rises[1] - rises[0], 250, 500));
    EXPECT_TRUE(Within(rises[2] - rises[1], 250, 500));
    for (size_t pass = 2; pass < 5; ++pass)
        EXPECT_TRUE(Within(rises[pass + 1] - rises[pass], 600, 1000)) << pass;
}

// Started while its LED is still in the 500 ms gap of joining, the group
// waits; the LED getting ready starts it, and it keeps running past the
// first pattern's end.
TEST_F(LedPatterns, AWaitingGroupRunsOnceItsLastMemberIsReady)
{
    EXPECT_EQ(LedIfaceStateSet(0, first_, &RED), LED_STATUS_SUCCESS);
    const uint32_t run = Run({{"HSINKFANFAIL", 0}});
    EXPECT_EQ(LedIfaceProgramAttach(0, first_, run), LED_STATUS_SUCCESS);
    const uint32_t group = Group({run});
    EXPECT_EQ(LedIfaceGroupStart(group), LED_STATUS_SUCCESS);
    EXPECT_EQ(LedIfaceGroupStart(group), UNCHANGED) << "waiting";
    ASSERT_TRUE(RisesReach(firstHistory_, 4, 4s));

    const std::vector<double> redFalls = Edges(firstHistory_, 1, false);
    const std::vector<double> rises = Edges(firstHistory_, 0, true);
    ASSERT_EQ(redFalls.size(), 1u);
    EXPECT_TRUE(Within(rises[0] - redFalls[0], 450, 900)) << "the joining gap";
    for (size_t pass = 0; pass < 3; ++pass)
        EXPECT_TRUE(Within(rises[pass + 1] - rises[pass], 600, 1000)) << pass;
    EXPECT_EQ(LedIfaceGroupStart(group), UNCHANGED) << "running";
}

// A hold keeps its time; the join waits for its end, then the gap.
TEST_F(LedPatterns, AHeldLedJoinsWhenTheHoldEnds)
{
    const uint32_t run = Run({{"HSINKFANFAIL", 0}});
    EXPECT_EQ(LedIfaceGroupStart(Group({run})), LED_STATUS_SUCCESS);
    EXPECT_EQ(LedIfaceTimedModeSet(0, first_, &RED, 1000), LED_STATUS_SUCCESS);
    EXPECT_EQ(LedIfaceProgramAttach(0, first_, run), LED_STATUS_SUCCESS);
    ASSERT_TRUE(RisesReach(firstHistory_, 2, 4s));

    const std::vector<double> redRises = Edges(firstHistory_, 1, true);
    const std::vector<double> redFalls = Edges(firstHistory_, 1, false);
    const std::vector<double> rises = Edges(firstHistory_, 0, true);
    ASSERT_EQ(redRises.size(), 1u);
    ASSERT_EQ(redFalls.size(), 1u);
    EXPECT_TRUE(Within(redFalls[0] - redRises[0], 950, 1400)) << "the hold ran its time";
    EXPECT_TRUE(Within(rises[0] - redFalls[0], 450, 1300)) << "the gap, then a pattern start";
    EXPECT_TRUE(Within(rises[1] - rises[0], 600, 1000));
}

// Runs and groups made under exclusive control live in its context and go
// with it when control is given back, stepping or not.
TEST_F(LedPatterns, RunsUnderExclusiveControlGoWithIt)
{
    uint32_t run = 0;
    EXPECT_EQ(LedIfaceProgramCreate(7, &run), BUSY) << "no exclusive owner";
    uint32_t owner = 0;
    ASSERT_EQ(LedAuxOverrideTake(&owner), LED_STATUS_SUCCESS);
    EXPECT_EQ(LedIfaceProgramCreate(owner + 1, &run), LED_STATUS_INVALID_PARAMETER);
    ASSERT_EQ(LedIfaceProgramCreate(owner, &run), LED_STATUS_SUCCESS);
    EXPECT_EQ(LedIfaceProgramEntryAdd(run, "HSINKFANFAIL", 0), LED_STATUS_SUCCESS);
    EXPECT_EQ(LedIfaceProgramAttach(0, first_, run), NOT_FOUND) << "another context's run";
    uint32_t claim = owner;
    EXPECT_EQ(LedIfaceOpen(&claim, first_, nullptr, nullptr), LED_STATUS_SUCCESS);
    EXPECT_EQ(LedIfaceProgramAttach(owner, first_, run), LED_STATUS_SUCCESS);
    uint32_t group = 0;
    ASSERT_EQ(LedIfaceGroupCreate(owner, &group), LED_STATUS_SUCCESS);
    EXPECT_EQ(LedIfaceGroupProgramLink(group, run), LED_STATUS_SUCCESS);
    EXPECT_EQ(LedIfaceGroupStart(group), LED_STATUS_SUCCESS);
    ASSERT_TRUE(RisesReach(firstHistory_, 2, 3s));

    EXPECT_EQ(LedAuxOverrideRelease(owner), LED_STATUS_SUCCESS);
    EXPECT_EQ(LedIfaceGroupStart(group), NOT_FOUND);
    EXPECT_EQ(LedIfaceProgramDelete(run), NOT_FOUND);
    const size_t rises = Edges(firstHistory_, 0, true).size();
    std::this_thread::sleep_for(1000ms);
    EXPECT_EQ(Edges(firstHistory_, 0, true).size(), rises);
    EXPECT_FALSE(LedTestLit(firstHistory_, 0));
}

TEST_F(LedPatterns, HandlesAreCountedAndCheckedInEveryRequest)
{
    const uint32_t run = Run({{"NODIMM", 1}});
    const uint32_t other = Run({});
    const uint32_t group = Group({});
    for (const uint32_t handle : {run, other, group}) {
        EXPECT_NE(handle, 0u);
        EXPECT_LT(handle, 0x80000000u);
    }
    EXPECT_NE(run, other);
    EXPECT_NE(run, group);

    uint32_t gone = 0;
    EXPECT_EQ(LedIfaceGroupCreate(0, &gone), LED_STATUS_SUCCESS);
    EXPECT_EQ(LedIfaceGroupDelete(gone), LED_STATUS_SUCCESS);
    const uint32_t unknown = 0x7FFFFFF0;
    struct caseT {
        const char *what;
        int32_t status;
        int32_t expected;
    };
    const caseT cases[] = {
        {"destroy an unknown run", LedIfaceProgramDelete(unknown), NOT_FOUND},
        {"a group handle as run", LedIfaceProgramDelete(group), NOT_FOUND},
        {"a run handle as group", LedIfaceGroupStart(run), NOT_FOUND},
        {"a destroyed group", LedIfaceGroupStop(gone), NOT_FOUND},
        {"link an unknown run", LedIfaceGroupProgramLink(group, unknown), NOT_FOUND},
        {"add to an unknown run", LedIfaceProgramEntryAdd(unknown, "NODIMM", 1), NOT_FOUND},
        {"add an unknown pattern", LedIfaceProgramEntryAdd(run, "NOSUCHPATTERN", 1), NOT_FOUND},
        {"remove occurrence 0", LedIfaceProgramEntryRemove(run, "NODIMM", 0), NOT_FOUND},
        {"remove occurrence 2", LedIfaceProgramEntryRemove(run, "NODIMM", 2), NOT_FOUND},
        {"join an unknown run", LedIfaceProgramAttach(0, first_, unknown), NOT_FOUND},
        {"join an unknown LED", LedIfaceProgramAttach(0, 0xFFFFFF00, run), NOT_FOUND},
        {"join", LedIfaceProgramAttach(0, first_, run), LED_STATUS_SUCCESS},
        {"join the same run again", LedIfaceProgramAttach(0, first_, run), BUSY},
        {"link", LedIfaceGroupProgramLink(group, run), LED_STATUS_SUCCESS},
        {"link a linked run", LedIfaceGroupProgramLink(group, run), BUSY},
        {"stop an idle group", LedIfaceGroupStop(group), UNCHANGED},
        {"unlink a run of no group", LedIfaceGroupProgramUnlink(group, other), BUSY},
        {"unlink", LedIfaceGroupProgramUnlink(group, run), LED_STATUS_SUCCESS},
        {"unlink again", LedIfaceGroupProgramUnlink(group, run), BUSY},
        {"remove an entry", LedIfaceProgramEntryRemove(run, "NODIMM", 1), LED_STATUS_SUCCESS},
    };
    for (const caseT &each : cases)
        EXPECT_EQ(each.status, each.expected) << each.what;
}

}  // namespace
