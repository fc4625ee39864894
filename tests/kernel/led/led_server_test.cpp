// The LED control service through its client libraries, on the board
// model's board logic: claims and their release, timed and held states,
// the element writes in the board's LED history, the status records, and
// exclusive control with the auxiliary component.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "led_alarm_driver.h"
#include "led_test_unit.h"
#include "svr_communication_int.h"
#include "svr_context.h"
#include "utl_memory.h"

namespace {

using namespace std::chrono_literals;

constexpr int32_t BUSY = LED_STATUS_NOT_CONTROLLED;          // 0xFFFF0004
constexpr int32_t BAD_ARGUMENT = LED_STATUS_INVALID_PARAMETER;  // 0xFFFF0005
constexpr int32_t MISMATCH = LED_STATUS_INVALID_STATE;       // 0xFFFF0006
constexpr int32_t UNCHANGED = 2;

constexpr ledStateT GREEN = {0, 0};  // element 0
constexpr ledStateT RED = {0, 1};    // element 1

class LedService : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(LedTestUnitStart()); }

    void SetUp() override
    {
        system_ = LedTestIdOf("LED_LIDX_SYSTEM_STATUS");
        card_ = LedTestIdOf("LED_LIDX_MEMORY_CARD");
        systemHistory_ = BoardLedFind("system_status");
        cardHistory_ = BoardLedFind("memory_card");
    }

    // The claims a test left are released and its LEDs withdrawn by
    // disabling their definitions, whatever their state.
    void TearDown() override
    {
        for (const auto &[id, handle] : claims_)
            LedIfaceClose(handle, id, nullptr);
        for (const uint32_t id : {system_, card_}) {
            EXPECT_EQ(LedAuxInstanceUnmark(id), LED_STATUS_SUCCESS);
            EXPECT_EQ(LedAuxInstanceMark(id), LED_STATUS_SUCCESS);
        }
    }

    uint32_t Claim(uint32_t id)
    {
        uint32_t handle = 0;
        EXPECT_EQ(LedIfaceOpen(&handle, id, nullptr, nullptr), LED_STATUS_SUCCESS) << id;
        claims_.push_back({id, handle});
        return handle;
    }

    void Release(uint32_t id, uint32_t handle)
    {
        EXPECT_EQ(LedIfaceClose(handle, id, nullptr), LED_STATUS_SUCCESS);
        std::erase_if(claims_, [id](const auto &claim) { return claim.first == id; });
    }

    static ledRecordT Record(uint32_t id)
    {
        ledRecordT record = {};
        EXPECT_EQ(LedIfaceRecordGet(id, &record), LED_STATUS_SUCCESS) << id;
        return record;
    }

    static void ExpectUnshown(uint32_t id)
    {
        const ledRecordT record = Record(id);
        EXPECT_EQ(record.instance, id);
        EXPECT_EQ(record.served, 0u);
        EXPECT_EQ(record.driven, 0u);
        EXPECT_EQ(record.programmed, 0u);
        EXPECT_EQ(record.litCode, LED_CODE_NONE);
    }

    static void ExpectShown(uint32_t id, uint32_t lit, uint32_t colour)
    {
        const ledRecordT record = Record(id);
        EXPECT_EQ(record.served, 1u);
        EXPECT_EQ(record.driven, lit);
        EXPECT_EQ(record.litCode, colour);
    }

    uint32_t system_ = 0;
    uint32_t card_ = 0;
    uint32_t systemHistory_ = 0;
    uint32_t cardHistory_ = 0;
    std::vector<std::pair<uint32_t, uint32_t>> claims_;
};

TEST_F(LedService, AClaimOwnsTheLedUntilItsHandleIsReleased)
{
    const uint32_t handle = Claim(system_);
    EXPECT_EQ(handle, 1u) << "handles start at 1";
    ExpectShown(system_, 0, LED_CODE_NONE);
    uint32_t other = 0;
    EXPECT_EQ(LedIfaceOpen(&other, system_, nullptr, nullptr), BUSY);
    EXPECT_EQ(LedIfaceStateSet(0, system_, &GREEN), MISMATCH);
    EXPECT_EQ(LedIfaceStateSet(handle + 1, system_, &GREEN), MISMATCH);
    EXPECT_EQ(LedIfaceClose(handle + 1, system_, nullptr), BAD_ARGUMENT);
    uint32_t held = handle;
    EXPECT_EQ(LedIfaceOpen(&held, card_, nullptr, nullptr), BUSY)
        << "a claim with a handle needs exclusive control";
    uint32_t none = 0;
    EXPECT_EQ(LedIfaceOpen(&none, 0xFFFF, nullptr, nullptr), LED_STATUS_NO_MATCH);
    EXPECT_EQ(LedIfaceStateSet(0, 0xFFFF, &GREEN), LED_STATUS_NO_MATCH);
    EXPECT_EQ(LedIfaceDefaultRestore(0, card_), LED_STATUS_NO_MATCH) << "no LED to darken";

    // Handle 1 is released like any other and is the next claim's again.
    Release(system_, handle);
    ExpectUnshown(system_);
    EXPECT_EQ(Claim(system_), handle);
}

TEST_F(LedService, ClaimingAnUnclaimedLedLeavesItUnclaimed)
{
    ASSERT_EQ(LedIfaceStateSet(0, system_, &GREEN), LED_STATUS_SUCCESS);
    uint32_t handle = 0;
    EXPECT_EQ(LedIfaceOpen(&handle, system_, nullptr, nullptr), LED_STATUS_SUCCESS);
    EXPECT_EQ(handle, 0u);
    EXPECT_EQ(LedIfaceStateSet(0, system_, &RED), LED_STATUS_SUCCESS) << "still unclaimed";
    ExpectShown(system_, 1, LED_TEST_RED);
}

TEST_F(LedService, ReleasingDeletesADarkLedAndLeavesALitOneLitAndUnclaimed)
{
    Release(system_, Claim(system_));
    ExpectUnshown(system_);

    const uint32_t handle = Claim(system_);
    ASSERT_EQ(LedIfaceStateSet(handle, system_, &RED), LED_STATUS_SUCCESS);
    Release(system_, handle);
    ExpectShown(system_, 1, LED_TEST_RED);
    EXPECT_TRUE(LedTestLit(systemHistory_, 1));
    EXPECT_EQ(LedIfaceStateSet(0, system_, &GREEN), LED_STATUS_SUCCESS) << "unclaimed now";
}

TEST_F(LedService, DurationsAreTenthsOfASecondUpToADay)
{
    for (const uint32_t refused : {50u, 150u, 90000000u, 0u}) {
        EXPECT_EQ(LedIfaceTimedStateSet(0, card_, &GREEN, refused), BAD_ARGUMENT) << refused;
        EXPECT_EQ(LedIfaceTimedModeSet(0, card_, &GREEN, refused), BAD_ARGUMENT) << refused;
    }
    ExpectUnshown(card_);
    // Accepted (a hold restarted with the value shown reports nothing to
    // change).
    for (const uint32_t accepted : {100u, 86400000u}) {
        EXPECT_GE(LedIfaceTimedStateSet(0, card_, &GREEN, accepted), 0) << accepted;
        EXPECT_GE(LedIfaceTimedModeSet(0, card_, &GREEN, accepted), 0) << accepted;
    }
}

TEST_F(LedService, ATimedLedDisappearsUnclaimedAndGoesDarkClaimed)
{
    ASSERT_EQ(LedIfaceTimedStateSet(0, card_, &GREEN, 200), LED_STATUS_SUCCESS);
    ExpectShown(card_, 1, LED_TEST_GREEN);
    EXPECT_TRUE(LedTestLit(cardHistory_, 0));
    ASSERT_TRUE(TestWaitUntil([this] { return Record(card_).served == 0; }));
    ExpectUnshown(card_);
    EXPECT_FALSE(LedTestLit(cardHistory_, 0)) << "released elements are written dark";

    const uint32_t handle = Claim(card_);
    ASSERT_EQ(LedIfaceTimedStateSet(handle, card_, &RED, 200), LED_STATUS_SUCCESS);
    EXPECT_TRUE(LedTestLit(cardHistory_, 1));
    ASSERT_TRUE(TestWaitUntil([this] { return Record(card_).driven == 0; }));
    ExpectShown(card_, 0, LED_CODE_NONE);
    EXPECT_FALSE(LedTestLit(cardHistory_, 1));
}

TEST_F(LedService, ASteadyRequestWaitsForTheHoldAndASecondHoldRestartsIt)
{
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(LedIfaceTimedModeSet(0, card_, &GREEN, 300), LED_STATUS_SUCCESS);
    ASSERT_EQ(LedIfaceStateSet(0, card_, &RED), LED_STATUS_SUCCESS);
    ExpectShown(card_, 1, LED_TEST_GREEN);
    ASSERT_TRUE(TestWaitUntil([this] { return Record(card_).litCode == LED_TEST_RED; }));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 250ms);
    EXPECT_TRUE(LedTestLit(cardHistory_, 1));
    EXPECT_FALSE(LedTestLit(cardHistory_, 0));

    ASSERT_EQ(LedIfaceTimedModeSet(0, card_, &GREEN, 10000), LED_STATUS_SUCCESS);
    ASSERT_EQ(LedIfaceTimedModeSet(0, card_, &RED, 10000), LED_STATUS_SUCCESS);
    ExpectShown(card_, 1, LED_TEST_RED);
}

// A value of a kind that selects nothing is refused before the LED is
// looked at: no logical LED is made for it and a timed LED keeps its time.
TEST_F(LedService, AValueOfNoKnownKindChangesNoLed)
{
    const ledStateT noKind = {7, 0};
    EXPECT_EQ(LedIfaceStateSet(0, system_, &noKind), BAD_ARGUMENT);
    EXPECT_EQ(LedIfaceTimedStateSet(0, system_, &noKind, 1000), BAD_ARGUMENT);
    EXPECT_EQ(LedIfaceTimedModeSet(0, system_, &noKind, 1000), BAD_ARGUMENT);
    EXPECT_NE(Claim(system_), 0u) << "a claim of its own: no unclaimed LED was left";

    ASSERT_EQ(LedIfaceTimedStateSet(0, card_, &GREEN, 300), LED_STATUS_SUCCESS);
    EXPECT_EQ(LedIfaceTimedStateSet(0, card_, &noKind, 300), BAD_ARGUMENT);
    EXPECT_EQ(LedIfaceTimedModeSet(0, card_, &noKind, 300), BAD_ARGUMENT);
    ExpectShown(card_, 1, LED_TEST_GREEN);
    EXPECT_TRUE(TestWaitUntil([this] { return Record(card_).served == 0; }))
        << "the timed LED still goes when its time ends";
}

TEST_F(LedService, TheVectorAlreadyAppliedWritesNothing)
{
    ASSERT_EQ(LedIfaceStateSet(0, card_, &GREEN), LED_STATUS_SUCCESS);
    const size_t before = LedTestHistory(cardHistory_).size();
    EXPECT_EQ(LedIfaceStateSet(0, card_, &GREEN), UNCHANGED);
    const ledStateT byColour = {1, LED_TEST_GREEN};
    EXPECT_EQ(LedIfaceStateSet(0, card_, &byColour), UNCHANGED);
    EXPECT_EQ(LedTestHistory(cardHistory_).size(), before);
}

// The last two changes of the LED's history: (element, lit) in order.
std::vector<std::pair<uint32_t, uint32_t>> LastTwo(uint32_t led)
{
    const std::vector<boardLedChangeT> changes = LedTestHistory(led);
    std::vector<std::pair<uint32_t, uint32_t>> last;
    for (size_t at = changes.size() >= 2 ? changes.size() - 2 : 0; at < changes.size(); ++at)
        last.push_back({changes[at].element, changes[at].lit});
    return last;
}

TEST_F(LedService, LightingAnElementDarkensTheLitOneFirst)
{
    using pairs = std::vector<std::pair<uint32_t, uint32_t>>;
    const uint32_t handle = Claim(system_);
    ASSERT_EQ(LedIfaceStateSet(handle, system_, &RED), LED_STATUS_SUCCESS);
    ASSERT_EQ(LedIfaceStateSet(handle, system_, &GREEN), LED_STATUS_SUCCESS);
    EXPECT_EQ(LastTwo(systemHistory_), (pairs{{1, 0}, {0, 1}}));
    ASSERT_EQ(LedIfaceStateSet(handle, system_, &RED), LED_STATUS_SUCCESS);
    EXPECT_EQ(LastTwo(systemHistory_), (pairs{{0, 0}, {1, 1}}));
}

TEST_F(LedService, StatusRecordsOfOneAndOfEveryLed)
{
    ExpectUnshown(system_);
    ledRecordT record = {};
    EXPECT_EQ(LedIfaceRecordGet(0xFFFFFFFF, &record), BAD_ARGUMENT);
    EXPECT_EQ(LedIfaceRecordGet(0xFFFF, &record), LED_STATUS_NO_MATCH);

    ASSERT_EQ(LedIfaceStateSet(0, card_, &RED), LED_STATUS_SUCCESS);
    uint8_t *list = nullptr;
    uint32_t count = 0;
    ASSERT_EQ(LedIfaceRecordListGet(&list, &count), LED_STATUS_SUCCESS);
    ASSERT_NE(list, nullptr);
    // The board's LEDs at least (tests add their own).
    uint32_t board = 0;
    ASSERT_EQ(UisComptCountGet(LED_TEST_CLASS, &board), UIS_STATUS_SUCCESS);
    EXPECT_GE(count, 50u);
    EXPECT_LE(count, board);
    uint32_t previous = 0;
    for (uint32_t at = 0; at < count; ++at) {
        ledRecordT each = {};
        LedRecordDecode(list + at * LED_RECORD_SIZE, &each);
        if (at != 0) {
            EXPECT_GT(each.instance, previous) << "in id order";
        }
        previous = each.instance;
        const bool lit = each.instance == card_;
        EXPECT_EQ(each.served, lit ? 1u : 0u) << each.instance;
        EXPECT_EQ(each.litCode, lit ? LED_TEST_RED : LED_CODE_NONE) << each.instance;
    }
    UtlFree(list);
}

TEST_F(LedService, ExclusiveControlReleasesTheNormalLedsAndGivesThemBack)
{
    ASSERT_EQ(LedIfaceStateSet(0, system_, &GREEN), LED_STATUS_SUCCESS);
    ASSERT_EQ(LedIfaceStateSet(0, card_, &RED), LED_STATUS_SUCCESS);
    uint32_t owner = 0;
    ASSERT_EQ(LedAuxOverrideTake(&owner), LED_STATUS_SUCCESS);
    EXPECT_NE(owner, 0u);
    EXPECT_FALSE(LedTestLit(systemHistory_, 0));
    EXPECT_FALSE(LedTestLit(cardHistory_, 1));
    ExpectUnshown(system_);
    ExpectUnshown(card_);
    uint32_t second = 0;
    EXPECT_EQ(LedAuxOverrideTake(&second), MISMATCH);

    // The owner's claims land in the auxiliary context.
    uint32_t handle = owner;
    ASSERT_EQ(LedIfaceOpen(&handle, system_, nullptr, nullptr), LED_STATUS_SUCCESS);
    EXPECT_EQ(handle, owner);
    ASSERT_EQ(LedIfaceStateSet(owner, system_, &RED), LED_STATUS_SUCCESS);
    EXPECT_TRUE(LedTestLit(systemHistory_, 1));
    uint32_t stranger = owner + 1;
    EXPECT_EQ(LedIfaceOpen(&stranger, card_, nullptr, nullptr), BAD_ARGUMENT);

    // Another handle does not give control back.
    EXPECT_EQ(LedAuxOverrideRelease(owner + 1), BAD_ARGUMENT);
    EXPECT_EQ(LedAuxOverrideRelease(0), BAD_ARGUMENT);
    ExpectShown(system_, 1, LED_TEST_RED);

    ASSERT_EQ(LedAuxOverrideRelease(owner), LED_STATUS_SUCCESS);
    EXPECT_EQ(LedAuxOverrideRelease(owner), BUSY);
    ExpectShown(system_, 1, LED_TEST_GREEN);
    EXPECT_TRUE(LedTestLit(systemHistory_, 0));
    EXPECT_FALSE(LedTestLit(systemHistory_, 1));
    ExpectShown(card_, 1, LED_TEST_RED);
    EXPECT_TRUE(LedTestLit(cardHistory_, 1));
}

// Under exclusive control a normal client's claims and requests are kept
// for later: its LEDs light only once control is given back.
TEST_F(LedService, OnlyTheExclusiveOwnerDrivesTheLeds)
{
    uint32_t owner = 0;
    ASSERT_EQ(LedAuxOverrideTake(&owner), LED_STATUS_SUCCESS);
    const uint32_t handle = Claim(card_);
    EXPECT_NE(handle, 0u);
    EXPECT_GE(LedIfaceStateSet(handle, card_, &RED), 0);
    EXPECT_GE(LedIfaceStateSet(0, system_, &GREEN), 0);
    EXPECT_FALSE(LedTestLit(cardHistory_, 1));
    EXPECT_FALSE(LedTestLit(systemHistory_, 0));
    ExpectUnshown(card_);
    ExpectUnshown(system_);

    // The owner takes the same LED in its own context and drives it.
    uint32_t claim = owner;
    ASSERT_EQ(LedIfaceOpen(&claim, card_, nullptr, nullptr), LED_STATUS_SUCCESS);
    ASSERT_EQ(LedIfaceStateSet(owner, card_, &GREEN), LED_STATUS_SUCCESS);
    EXPECT_TRUE(LedTestLit(cardHistory_, 0));

    ASSERT_EQ(LedAuxOverrideRelease(owner), LED_STATUS_SUCCESS);
    ExpectShown(card_, 1, LED_TEST_RED);
    EXPECT_TRUE(LedTestLit(cardHistory_, 1));
    EXPECT_FALSE(LedTestLit(cardHistory_, 0));
    ExpectShown(system_, 1, LED_TEST_GREEN);
    EXPECT_TRUE(LedTestLit(systemHistory_, 0));
}

// A claimed LED taken away by disabling its definition gives its handle
// back: the claim cannot be released any more.
TEST_F(LedService, DisablingAClaimedLedFreesItsHandle)
{
    const uint32_t handle = Claim(system_);
    ASSERT_EQ(LedAuxInstanceUnmark(system_), LED_STATUS_SUCCESS);
    ASSERT_EQ(LedAuxInstanceMark(system_), LED_STATUS_SUCCESS);
    EXPECT_EQ(LedIfaceClose(handle, system_, nullptr), LED_STATUS_NO_MATCH);
    claims_.clear();
    EXPECT_EQ(Claim(card_), handle) << "the smallest free handle is the lost claim's";
}

TEST_F(LedService, ExclusiveControlEndsWhenTheOwnerGoesAway)
{
    ASSERT_EQ(LedIfaceStateSet(0, system_, &GREEN), LED_STATUS_SUCCESS);
    uint32_t owner = 0;
    ASSERT_EQ(LedAuxOverrideTake(&owner), LED_STATUS_SUCCESS);
    ASSERT_FALSE(LedTestLit(systemHistory_, 0));

    // The owner's end of its channels is lost; the service learns it when
    // the thread connects afresh (the old channel goes first), as it does
    // when a client's thread or AddressSpace ends.
    svrThreadContextT *context = SvrThreadContextGet();
    while (auto *channel = static_cast<svrClientChannelT *>(
               UtlContainerSortedGetFirst(context->client.channelTable)))
        SvrCommClientChannelDropAll(context, channel);
    ledRecordT record = {};
    ASSERT_EQ(LedIfaceRecordGet(system_, &record), LED_STATUS_SUCCESS);

    EXPECT_TRUE(TestWaitUntil([this] { return LedTestLit(systemHistory_, 0); }));
    ExpectShown(system_, 1, LED_TEST_GREEN);
    uint32_t again = 0;
    ASSERT_EQ(LedAuxOverrideTake(&again), LED_STATUS_SUCCESS);
    EXPECT_EQ(LedAuxOverrideRelease(again), LED_STATUS_SUCCESS);
}

// The application's alarm sequences on the system LED: the first raise
// makes the LED follow its run, a second raise and its clear only touch
// the run's patterns, the last clear takes everything down.
TEST_F(LedService, AlarmRaiseAndClearSequences)
{
    ledAlarmDriverT alarm = {system_};
    ASSERT_EQ(LedAlarmRaise(&alarm, "ENVMONFAIL"), LED_STATUS_SUCCESS);
    claims_.push_back({system_, alarm.clientId});
    EXPECT_TRUE(TestWaitUntil([this] { return Record(system_).programmed == 1; }));
    ASSERT_EQ(LedAlarmRaise(&alarm, "TEMPALARM"), LED_STATUS_SUCCESS);
    EXPECT_EQ(alarm.count, 2u);
    ASSERT_EQ(LedAlarmClear(&alarm, "TEMPALARM"), LED_STATUS_SUCCESS);
    EXPECT_EQ(Record(system_).programmed, 1u);

    ASSERT_EQ(LedAlarmClear(&alarm, "ENVMONFAIL"), LED_STATUS_SUCCESS);
    EXPECT_EQ(alarm.count, 0u);
    EXPECT_TRUE(TestWaitUntil([this] { return Record(system_).programmed == 0; }));
    EXPECT_EQ(LedIfaceGroupStart(alarm.group), LED_STATUS_NO_MATCH);
    EXPECT_EQ(LedIfaceProgramDelete(alarm.program), LED_STATUS_NO_MATCH);
}

}  // namespace
