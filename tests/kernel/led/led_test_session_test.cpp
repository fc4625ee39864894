// The LED test session of the auxiliary component: the devices it opens
// leave their normal indication and flash the pattern's element, and each
// gets the indication in force back when the test restores it or the
// session closes, while the requests of other sessions and for LEDs that
// are not under test are refused.
#include <gtest/gtest.h>

#include <chrono>

#include "led_test_unit.h"

namespace {

using namespace std::chrono_literals;

constexpr uint32_t GREEN_ELEMENT = 0;
constexpr uint32_t RED_ELEMENT = 1;
constexpr ledStateT GREEN = {0, GREEN_ELEMENT};
constexpr ledStateT RED = {0, RED_ELEMENT};
constexpr ledStateT RED_BY_COLOUR = {1, LED_TEST_RED};
constexpr ledStateT BLUE_BY_COLOUR = {1, 7};
constexpr ledStateT THIRD_ELEMENT = {0, 2};

class LedTestSession : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(LedTestUnitStart()); }

    void SetUp() override
    {
        system_ = LedTestIdOf("LED_LIDX_SYSTEM_STATUS");
        card_ = LedTestIdOf("LED_LIDX_MEMORY_CARD");
        systemHistory_ = BoardLedFind("system_status");
        cardHistory_ = BoardLedFind("memory_card");
        ASSERT_EQ(LedAuxSessionOpen(&session_), LED_STATUS_SUCCESS);
        ASSERT_NE(session_, 0u);
    }

    void TearDown() override
    {
        if (session_ != 0)
            LedAuxSessionClose(session_);
        for (const uint32_t id : {system_, card_})
            LedIfaceDefaultRestore(0, id);
    }

    // Waits until the element of the board LED is lit (or dark).
    static bool ElementBecomes(uint32_t led, uint32_t element, bool lit)
    {
        return TestWaitUntil([&] { return LedTestLit(led, element) == lit; }, 3s);
    }

    uint32_t session_ = 0;
    uint32_t system_ = 0;
    uint32_t card_ = 0;
    uint32_t systemHistory_ = 0;
    uint32_t cardHistory_ = 0;
};

TEST_F(LedTestSession, RequestsOutsideTheSessionAreRefused)
{
    uint32_t second = 0;
    EXPECT_EQ(LedAuxSessionOpen(&second), LED_STATUS_INVALID_STATE) << "one session at a time";
    EXPECT_EQ(LedTestOpen(session_ + 1, system_, 0, 0), LED_STATUS_INVALID_PARAMETER);
    EXPECT_EQ(LedTestOpen(session_, 0xFFFF, 0, 0), LED_STATUS_NO_MATCH);
    EXPECT_EQ(LedTestPatternStart(session_, system_, &GREEN), LED_STATUS_NO_MATCH)
        << "a device the session did not open";
    EXPECT_EQ(LedTestStop(session_, system_), LED_STATUS_NO_MATCH);
    EXPECT_EQ(LedTestRestore(session_, system_, 0), LED_STATUS_NO_MATCH);

    ASSERT_EQ(LedTestOpen(session_, system_, 0, 0), LED_STATUS_SUCCESS);
    EXPECT_EQ(LedTestOpen(session_, system_, 0, 0), LED_STATUS_NOT_CONTROLLED)
        << "already under test";
    // A pattern must name an element the device has.
    for (const ledStateT &pattern : {THIRD_ELEMENT, BLUE_BY_COLOUR, ledStateT{2, 0}})
        EXPECT_EQ(LedTestPatternStart(session_, system_, &pattern), LED_STATUS_INVALID_PARAMETER)
            << pattern.selector << "/" << pattern.value;

    ASSERT_EQ(LedAuxSessionClose(session_), LED_STATUS_SUCCESS);
    EXPECT_EQ(LedTestOpen(session_, system_, 0, 0), LED_STATUS_NOT_CONTROLLED)
        << "no session any more";
    EXPECT_EQ(LedAuxSessionClose(session_), LED_STATUS_NOT_CONTROLLED);
    session_ = 0;
}

TEST_F(LedTestSession, PatternFlashesAndRestoreBringsBackTheIndicationInForce)
{
    ASSERT_EQ(LedIfaceStateSet(0, system_, &GREEN), LED_STATUS_SUCCESS);
    ASSERT_TRUE(ElementBecomes(systemHistory_, GREEN_ELEMENT, true));

    ASSERT_EQ(LedTestOpen(session_, system_, 0, 0), LED_STATUS_SUCCESS);
    EXPECT_TRUE(ElementBecomes(systemHistory_, GREEN_ELEMENT, false)) << "dark once opened";
    ASSERT_EQ(LedTestPatternStart(session_, system_, &RED), LED_STATUS_SUCCESS);
    // The red element flashes: lit, dark and lit again.
    EXPECT_TRUE(ElementBecomes(systemHistory_, RED_ELEMENT, true));
    EXPECT_TRUE(ElementBecomes(systemHistory_, RED_ELEMENT, false));
    EXPECT_TRUE(ElementBecomes(systemHistory_, RED_ELEMENT, true));
    EXPECT_FALSE(LedTestLit(systemHistory_, GREEN_ELEMENT));

    // The normal indication changes meanwhile without showing.
    ASSERT_EQ(LedIfaceStateSet(0, system_, &RED), LED_STATUS_SUCCESS);
    ASSERT_EQ(LedTestStop(session_, system_), LED_STATUS_SUCCESS);
    EXPECT_TRUE(ElementBecomes(systemHistory_, RED_ELEMENT, false)) << "dark once stopped";
    const size_t changes = LedTestHistory(systemHistory_).size();
    TestPollUntil([] { return false; }, 700ms);
    EXPECT_EQ(LedTestHistory(systemHistory_).size(), changes) << "no flashing after the stop";

    ASSERT_EQ(LedTestRestore(session_, system_, 0), LED_STATUS_SUCCESS);
    EXPECT_TRUE(ElementBecomes(systemHistory_, RED_ELEMENT, true)) << "the indication in force";
    EXPECT_FALSE(LedTestLit(systemHistory_, GREEN_ELEMENT));
    EXPECT_EQ(LedTestRestore(session_, system_, 0), LED_STATUS_NO_MATCH) << "restored once";
}

TEST_F(LedTestSession, ClosingTheSessionRestoresEveryDeviceItHolds)
{
    ASSERT_EQ(LedIfaceStateSet(0, card_, &GREEN), LED_STATUS_SUCCESS);
    ASSERT_TRUE(ElementBecomes(cardHistory_, GREEN_ELEMENT, true));
    for (const uint32_t id : {system_, card_}) {
        ASSERT_EQ(LedTestOpen(session_, id, 0, 0), LED_STATUS_SUCCESS);
        ASSERT_EQ(LedTestPatternStart(session_, id, &RED_BY_COLOUR), LED_STATUS_SUCCESS);
    }
    EXPECT_TRUE(ElementBecomes(cardHistory_, RED_ELEMENT, true));
    EXPECT_TRUE(ElementBecomes(systemHistory_, RED_ELEMENT, true));

    ASSERT_EQ(LedAuxSessionClose(session_), LED_STATUS_SUCCESS);
    session_ = 0;
    EXPECT_TRUE(ElementBecomes(cardHistory_, GREEN_ELEMENT, true));
    EXPECT_TRUE(ElementBecomes(cardHistory_, RED_ELEMENT, false));
    EXPECT_TRUE(ElementBecomes(systemHistory_, RED_ELEMENT, false));
    EXPECT_FALSE(LedTestLit(systemHistory_, GREEN_ELEMENT)) << "the system LED had no indication";
    // A new session starts clean.
    ASSERT_EQ(LedAuxSessionOpen(&session_), LED_STATUS_SUCCESS);
    EXPECT_EQ(LedTestOpen(session_, card_, 0, 0), LED_STATUS_SUCCESS);
}

}  // namespace
