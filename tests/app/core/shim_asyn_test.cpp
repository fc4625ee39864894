// The asyn port shim's session side: each port's terminal session with the
// port defaults and the shim's routines, line events passed to the
// session's owner, and the line operations' answers for a bad port.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "cmd_driver.h"
#include "portcmd.h"
#include "shim_asyn_int.h"
#include "tty.h"
#include "tty_int.h"
#include "uart_stand_in.h"
#include "user.h"

namespace {

struct eventT {
    uint32_t context;
    uint32_t event;
};
std::vector<eventT> events_f;

void receive(uint32_t, switchPktT *) {}
void event(uint32_t context, uint32_t code) { events_f.push_back({context, code}); }

class asynShimTest : public cmdDriverTest {
protected:
    static void SetUpTestSuite()
    {
        cmdDriverTest::SetUpTestSuite();
        UartStandInStart();
        ASSERT_EQ(UartApiAuxInitialise(), UART_STATUS_SUCCESS);
    }

    void SetUp() override
    {
        cmdDriverTest::SetUp();
        ttyModuleInit();
        userModuleInit();
        events_f.clear();
        saved_ = asynPortTable_g;
        asynPortTable_g.fill(nullptr);
        asynLineRecordInit(&record_, 0);
        asynPortTable_g[0] = &record_;
    }
    void TearDown() override
    {
        utlTimerStop(&record_.enableTimer);
        utlTimerStop(&record_.restartTimer);
        asynPortTable_g = saved_;
        userPurge();
        ttyReset();
    }

    asynPortT record_{};
    std::array<asynPortT *, ASYN_PORT_TABLE_SIZE> saved_{};
};

TEST_F(asynShimTest, PortSessionStartsWithThePortDefaultsAtTheLoginPrompt)
{
    asynPortModuleInitialise();
    const uint32_t tty = ttyFindByAsynPort(0);
    ASSERT_EQ(tty, TTY_FIRST);
    const ttySessionT *session = ttySessionFind(tty);
    EXPECT_EQ(session->ownerModule, TTY_OWNER_TERMINAL_SERVER);
    EXPECT_EQ(session->kind, TTY_KIND_ASYN);
    EXPECT_EQ(session->ownerContext, 0u);
    EXPECT_EQ(session->writeFn, asynLineTransmit);
    EXPECT_NE(session->stopInputFn, nullptr);
    EXPECT_NE(session->resumeInputFn, nullptr);
    EXPECT_EQ(session->closeFn, asynLineSessionRelease);
    EXPECT_EQ(ttySecureGet(tty), 1u);
    EXPECT_EQ(ttyInputModeGet(tty), 2u) << "the login name is asked for";
    uint8_t value = 0;
    ttyEchoGet(tty, &value);
    EXPECT_EQ(value, 1u);
    ttyTerminalTypeGet(tty, &value);
    EXPECT_EQ(value, 1u) << "VT100";
    ttyHistoryLengthGet(tty, &value);
    EXPECT_EQ(value, 20u);
    ttyPageLengthGet(tty, &value);
    EXPECT_EQ(value, 22u);
    uint8_t mode = 0;
    ttyAttentionGet(tty, &mode, nullptr);
    EXPECT_EQ(mode, 1u) << "attention by break";
    char *description = nullptr;
    ttyNamesGet(tty, &description);
    EXPECT_STREQ(description, "Asyn 0");
    EXPECT_TRUE(record_.attached);
    EXPECT_EQ(record_.attachment.context, tty);
    EXPECT_EQ(record_.attachment.event, ttyAsynLineEvent);
}

TEST_F(asynShimTest, LineEventsReachAnOwnerThatAskedForThem)
{
    record_.attached = true;
    record_.channel.word[0] = 7;
    record_.channel.word[1] = 9;
    record_.attachment.context = 16;
    record_.attachment.event = event;
    record_.attachment.receive = receive;
    const uartPortHandleT other = {{8, 9}};
    // The line notification tells of the signal event, and of the inactive
    // event as well when the line went down.
    struct caseT {
        uint8_t asked;  // which option byte is set: 1, 2 or 4
        std::vector<uint32_t> expected;
    };
    const caseT cases[] = {{1, {ASYN_EVENT_ATTENTION}},
                           {2, {ASYN_EVENT_SIGNALS, ASYN_EVENT_SIGNALS}},
                           {4, {ASYN_EVENT_INACTIVE}}};
    for (const caseT &c : cases) {
        record_.attachment.event1 = c.asked == 1 ? 1 : 0;
        record_.attachment.event2 = c.asked == 2 ? 1 : 0;
        record_.attachment.event4 = c.asked == 4 ? 1 : 0;
        events_f.clear();
        asynBreakNotified(0, 0, nullptr);
        asynLineNotified(0, &record_.channel, 0, nullptr);  // line up
        asynLineNotified(0, &record_.channel, 1, nullptr);  // line down
        asynLineNotified(0, &other, 1, nullptr);
        asynBreakNotified(0, 1, nullptr);
        asynBreakNotified(0, ASYN_PORT_TABLE_SIZE, nullptr);
        std::vector<uint32_t> seen;
        for (const eventT &e : events_f) {
            EXPECT_EQ(e.context, 16u);
            seen.push_back(e.event);
        }
        EXPECT_EQ(seen, c.expected) << "asked for event " << int(c.asked);
    }
    record_.attachment.event2 = 1;
    events_f.clear();
    asynLineNotified(0, &record_.channel, 1, nullptr);
    EXPECT_EQ(events_f.size(), 2u) << "both events, signals first";
    EXPECT_EQ(events_f.back().event, ASYN_EVENT_INACTIVE);
}

TEST_F(asynShimTest, LineOperationsRefuseAPortWithoutARecord)
{
    EXPECT_EQ(asynLineFlowControlClear(5), ASYN_FLOW_BAD_PORT);
    EXPECT_EQ(asynLineFlowControlSet(5), ASYN_FLOW_BAD_PORT);
    EXPECT_EQ(asynLineSessionSet(5, 1), ASYN_BAD_PORT);
    EXPECT_EQ(asynLineTxEmpty(5), 1u);
    EXPECT_EQ(asynLineTxEmpty(0), 1u) << "a port without a channel";
    uint8_t states[ASYN_SIGNAL_COUNT] = {9, 9, 9, 9, 9};
    EXPECT_EQ(asynLineSignalsGet(ASYN_PORT_TABLE_SIZE, &states[0], &states[1], &states[2], &states[3], &states[4]),
              ASYN_BAD_PORT);
    for (uint8_t state : states)
        EXPECT_EQ(state, 0u);

    EXPECT_EQ(asynLineSessionSet(0, 1), ASYN_OK);
    EXPECT_EQ(record_.sessionWord, 1u);
}

}  // namespace
