// The auxiliary component through its client: LED definitions loaded and
// withdrawn at run time, the status channels of the LEDs other software
// drives, and the loss notifications of unclaimed LEDs taken away.
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "led_test_unit.h"

namespace {

using namespace std::chrono_literals;

constexpr int32_t FAILURE = LED_STATUS_NULL_POINTER;            // 0xFFFF0001
constexpr int32_t BUSY = LED_STATUS_NOT_CONTROLLED;             // 0xFFFF0004
constexpr int32_t BAD_ARGUMENT = LED_STATUS_INVALID_PARAMETER;  // 0xFFFF0005

constexpr ledStateT FIRST = {0, 0};
constexpr ledStateT SECOND = {0, 1};
constexpr ledStateT GREEN = {1, LED_TEST_GREEN};

// LEDs of the tests' own, each defined once for the program.
constexpr ledTestLedT PORT_LED = {200, 1, 0, 0, 1, {LED_TEST_GREEN, 0}, {0, 0}};
constexpr ledTestLedT PAIR_LED = {201, 2, 1, 0, 2, {LED_TEST_GREEN, LED_TEST_GREEN}, {0, 0}};
constexpr uint32_t SPARE_ID = 202;
constexpr ledTestLedT SPARE_LED = {SPARE_ID, 1, 0, 0, 1, {LED_TEST_GREEN, 0}, {0, 0}};
// Drive path 3 names no way to drive an LED.
constexpr ledTestLedT UNDRIVEN_LED = {203, 1, 0, 0, 3, {LED_TEST_GREEN, 0}, {0, 0}};

struct seenT {
    std::vector<ledDisplayModeT> records;
};
std::vector<seenT> seen_g(4);

template <uint32_t slot>
void Seen(svrHandleT, const uint8_t *record)
{
    ledDisplayModeT mode = {};
    LedDisplayModeDecode(record, &mode);
    seen_g[slot].records.push_back(mode);
}

std::vector<std::array<uint32_t, 2>> losses_g;
void Lost(svrHandleT, const uint8_t *record)
{
    losses_g.push_back({UtlWireGetU32(record), UtlWireGetU32(record + 4)});
}

// Lets the main thread take the notifications that are on their way.
void Settle() { TestPollUntil([] { return false; }, 150ms); }

class LedAuxiliary : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(LedTestUnitStart());
        static bool defined = false;
        if (defined)
            return;
        defined = true;
        ASSERT_TRUE(LedTestLedDefine(PORT_LED));
        ASSERT_TRUE(LedTestLedDefine(PAIR_LED));
        ASSERT_TRUE(LedTestRecordAdd(SPARE_LED));
        ASSERT_TRUE(LedTestRecordAdd(UNDRIVEN_LED));
    }

    void SetUp() override
    {
        for (seenT &each : seen_g)
            each.records.clear();
        losses_g.clear();
    }

    void TearDown() override
    {
        for (const svrHandleT registration : registrations_)
            LedAuxNotifyCancel(registration);
        for (const uint32_t id : {PORT_LED.id, PAIR_LED.id})
            LedIfaceDefaultRestore(0, id);
        Settle();
    }

    svrHandleT Subscribe(uint32_t channel, ledAuxNotifyFuncT callback,
                         int32_t expected = LED_STATUS_SUCCESS)
    {
        svrHandleT registration = 0;
        EXPECT_EQ(LedAuxModeNotifyRegister(&registration, channel, callback), expected);
        if (expected == LED_STATUS_SUCCESS)
            registrations_.push_back(registration);
        Settle();
        return registration;
    }

    std::vector<svrHandleT> registrations_;
};

TEST_F(LedAuxiliary, StatusChannelsCarryTheVectorsOfLedsOthersDrive)
{
    Subscribe(0, Seen<0>);
    Subscribe(1, Seen<1>);
    ASSERT_EQ(LedIfaceStateSet(0, PORT_LED.id, &FIRST), LED_STATUS_SUCCESS);
    ASSERT_EQ(LedIfaceStateSet(0, PAIR_LED.id, &SECOND), LED_STATUS_SUCCESS);
    // Both elements green break the one-lit rule: reported, still sent.
    EXPECT_EQ(LedIfaceStateSet(0, PAIR_LED.id, &GREEN), BAD_ARGUMENT);
    ASSERT_TRUE(TestPollUntil([] { return seen_g[1].records.size() == 2; }));
    ASSERT_EQ(seen_g[0].records.size(), 1u);

    const ledDisplayModeT &port = seen_g[0].records[0];
    EXPECT_EQ(port.component, PORT_LED.id);
    EXPECT_EQ(port.elements, 1u);
    EXPECT_EQ(port.modes[0], 1u);
    const ledDisplayModeT &second = seen_g[1].records[0];
    EXPECT_EQ(second.component, PAIR_LED.id);
    EXPECT_EQ(second.elements, 2u);
    EXPECT_EQ(second.modes[0], 0u);
    EXPECT_EQ(second.modes[1], 1u);
    const ledDisplayModeT &both = seen_g[1].records[1];
    EXPECT_EQ(both.modes[0], 1u);
    EXPECT_EQ(both.modes[1], 1u);
}

TEST_F(LedAuxiliary, AChannelHasOneSubscriberAndIsFreeWhenItLeaves)
{
    const svrHandleT first = Subscribe(0, Seen<0>);
    Subscribe(0, Seen<1>, LED_STATUS_NOT_REGISTERED);  // occupied
    Subscribe(2, Seen<2>, LED_STATUS_NOT_REGISTERED);  // no such channel
    ASSERT_EQ(LedIfaceStateSet(0, PORT_LED.id, &FIRST), LED_STATUS_SUCCESS);
    ASSERT_TRUE(TestPollUntil([] { return seen_g[0].records.size() == 1; }));
    Settle();
    EXPECT_TRUE(seen_g[1].records.empty());
    EXPECT_TRUE(seen_g[2].records.empty());

    ASSERT_EQ(LedAuxNotifyCancel(first), LED_STATUS_SUCCESS);
    std::erase(registrations_, first);
    Settle();
    Subscribe(0, Seen<3>);
    ASSERT_EQ(LedIfaceDefaultRestore(0, PORT_LED.id), LED_STATUS_SUCCESS);
    ASSERT_TRUE(TestPollUntil([] { return seen_g[3].records.size() == 1; }));
    EXPECT_EQ(seen_g[3].records[0].modes[0], 2u) << "the deleted LED's element is released";
    EXPECT_EQ(seen_g[0].records.size(), 1u);
}

// A status requester: the context it was given and the replies, in order.
struct statusSeenT {
    void *context = nullptr;
    std::vector<ledDisplayModeT> replies;
};
statusSeenT statusSeen_g;
void StatusSeen(void *context, const ledDisplayModeT &reply)
{
    statusSeen_g.context = context;
    statusSeen_g.replies.push_back(reply);
}

TEST_F(LedAuxiliary, AStatusRequestStartsFromTheStatesInForceThenFollowsTheChanges)
{
    statusSeen_g = {};
    // Forced before the request: the drawer learns it from the request.
    ASSERT_EQ(LedIfaceStateSet(0, PAIR_LED.id, &SECOND), LED_STATUS_SUCCESS);
    int context = 0;
    ASSERT_EQ(LedAuxStatusRequest(&context, 1, StatusSeen), LED_STATUS_SUCCESS);
    ASSERT_TRUE(TestPollUntil([] { return statusSeen_g.replies.size() == 1; }));
    EXPECT_EQ(statusSeen_g.context, &context);
    const ledDisplayModeT &inForce = statusSeen_g.replies[0];
    EXPECT_EQ(inForce.component, PAIR_LED.id);
    EXPECT_EQ(inForce.elements, 2u);
    EXPECT_EQ(inForce.modes[0], 0u);
    EXPECT_EQ(inForce.modes[1], 1u);

    struct refusedT {
        uint32_t drawer;
        ledAuxStatusFuncT callback;
        int32_t expected;
    };
    for (const refusedT &c : {refusedT{1, StatusSeen, LED_STATUS_NOT_REGISTERED},  // asked already
                              refusedT{2, StatusSeen, LED_STATUS_NOT_REGISTERED},  // no such drawer
                              refusedT{0, nullptr, LED_STATUS_NULL_POINTER}})
        EXPECT_EQ(LedAuxStatusRequest(&context, c.drawer, c.callback), c.expected) << c.drawer;
    // The drawer's channel is taken by the request.
    Subscribe(1, Seen<0>, LED_STATUS_NOT_REGISTERED);

    ASSERT_EQ(LedIfaceDefaultRestore(0, PAIR_LED.id), LED_STATUS_SUCCESS);
    ASSERT_TRUE(TestPollUntil([] { return statusSeen_g.replies.size() == 2; }));
    EXPECT_EQ(statusSeen_g.replies[1].modes[0], 2u);
    EXPECT_EQ(statusSeen_g.replies[1].modes[1], 2u);

    ASSERT_EQ(LedAuxStatusCancel(1), LED_STATUS_SUCCESS);
    EXPECT_EQ(LedAuxStatusCancel(1), LED_STATUS_NOT_REGISTERED);
    Settle();
    // Released LEDs are not resent: a new request hears nothing.
    ASSERT_EQ(LedAuxStatusRequest(&context, 1, StatusSeen), LED_STATUS_SUCCESS);
    Settle();
    EXPECT_EQ(statusSeen_g.replies.size(), 2u);
    ASSERT_EQ(LedAuxStatusCancel(1), LED_STATUS_SUCCESS);
}

TEST_F(LedAuxiliary, DefinitionsComeAndGoAtRunTime)
{
    EXPECT_EQ(LedAuxInstanceAdd(0xFFFF), FAILURE) << "no record of that instance";
    ASSERT_EQ(LedAuxInstanceAdd(SPARE_ID), LED_STATUS_SUCCESS);
    EXPECT_EQ(LedAuxInstanceAdd(SPARE_ID), BUSY);
    EXPECT_EQ(LedAuxInstanceUnmark(SPARE_ID), BUSY) << "not enabled yet";
    EXPECT_EQ(LedIfaceStateSet(0, SPARE_ID, &FIRST), LED_STATUS_NO_MATCH);
    ASSERT_EQ(LedAuxInstanceMark(SPARE_ID), LED_STATUS_SUCCESS);
    EXPECT_EQ(LedAuxInstanceMark(SPARE_ID), BUSY);
    EXPECT_EQ(LedAuxInstanceRemove(SPARE_ID), BUSY) << "an enabled LED stays defined";

    // Disabling an LED without a logical LED only clears the flag.
    ASSERT_EQ(LedAuxInstanceUnmark(SPARE_ID), LED_STATUS_SUCCESS);
    ASSERT_EQ(LedAuxInstanceMark(SPARE_ID), LED_STATUS_SUCCESS);
    ASSERT_EQ(LedIfaceStateSet(0, SPARE_ID, &FIRST), LED_STATUS_SUCCESS);

    ASSERT_EQ(LedAuxInstanceUnmark(SPARE_ID), LED_STATUS_SUCCESS);
    ledRecordT record = {};
    ASSERT_EQ(LedIfaceRecordGet(SPARE_ID, &record), LED_STATUS_SUCCESS);
    EXPECT_EQ(record.served, 0u) << "its logical LED went with the disable";
    ASSERT_EQ(LedAuxInstanceRemove(SPARE_ID), LED_STATUS_SUCCESS);
    EXPECT_EQ(LedIfaceRecordGet(SPARE_ID, &record), LED_STATUS_NO_MATCH);
    EXPECT_EQ(LedAuxInstanceRemove(SPARE_ID), LED_STATUS_NO_MATCH);

    EXPECT_EQ(LedAuxInstanceAdd(UNDRIVEN_LED.id), FAILURE) << "an unknown drive path";
    EXPECT_EQ(LedAuxInstanceMark(UNDRIVEN_LED.id), LED_STATUS_NO_MATCH) << "nothing was kept";
}

TEST_F(LedAuxiliary, AnUnclaimedLedTakenAwayTellsItsSubscriber)
{
    // Subscribed with handle 0 through a claim of the unclaimed LED.
    ASSERT_EQ(LedIfaceStateSet(0, PORT_LED.id, &FIRST), LED_STATUS_SUCCESS);
    uint32_t handle = 0;
    svrHandleT registration = 0;
    ASSERT_EQ(LedIfaceOpen(&handle, PORT_LED.id, &registration, Lost), LED_STATUS_SUCCESS);
    ASSERT_EQ(handle, 0u);
    ASSERT_EQ(LedAuxInstanceUnmark(PORT_LED.id), LED_STATUS_SUCCESS);
    ASSERT_TRUE(TestPollUntil([] { return losses_g.size() == 1; }));
    EXPECT_EQ(losses_g[0], (std::array<uint32_t, 2>{PORT_LED.id, 0}));
    ASSERT_EQ(LedAuxInstanceMark(PORT_LED.id), LED_STATUS_SUCCESS);

    // Exclusive control given back: the auxiliary context's unclaimed LED
    // is lost, its claimed one goes without a word. The subscribers came
    // through the normal context, where both LEDs are unclaimed.
    svrHandleT pairRegistration = 0;
    for (const uint32_t id : {PORT_LED.id, PAIR_LED.id}) {
        ASSERT_EQ(LedIfaceStateSet(0, id, &FIRST), LED_STATUS_SUCCESS);
        uint32_t normal = 0;
        ASSERT_EQ(LedIfaceOpen(&normal, id, id == PORT_LED.id ? &registration : &pairRegistration,
                               Lost),
                  LED_STATUS_SUCCESS);
        ASSERT_EQ(normal, 0u);
    }
    uint32_t owner = 0;
    ASSERT_EQ(LedAuxOverrideTake(&owner), LED_STATUS_SUCCESS);
    for (const uint32_t id : {PORT_LED.id, PAIR_LED.id}) {
        handle = owner;
        ASSERT_EQ(LedIfaceOpen(&handle, id, nullptr, nullptr), LED_STATUS_SUCCESS);
        ASSERT_EQ(LedIfaceStateSet(owner, id, &FIRST), LED_STATUS_SUCCESS);
    }
    ASSERT_EQ(LedIfaceClose(owner, PORT_LED.id, nullptr), LED_STATUS_SUCCESS);
    ASSERT_EQ(LedAuxOverrideRelease(owner), LED_STATUS_SUCCESS);
    ASSERT_TRUE(TestPollUntil([] { return losses_g.size() == 2; }));
    EXPECT_EQ(losses_g[1], (std::array<uint32_t, 2>{PORT_LED.id, 0}));
    Settle();
    EXPECT_EQ(losses_g.size(), 2u);
    LedAuxNotifyCancel(pairRegistration);
}

}  // namespace
