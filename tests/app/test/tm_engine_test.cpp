// Starting and stopping tests on rows, the countdown slots of the 100 ms
// step, and the received-data queue the work service empties.
#include <tuple>

#include "sysmod.h"
#include "tm_core_fixture.h"

namespace {

using tmcore::calls_g;
using tmcore::HANDLE;
using tmcore::TmCore;

TEST_F(TmCore, StartRunsTheProcedureAndSetsTheDuration)
{
    build(1);
    const uint32_t eth0 = rowOf(TM_TYPE_ETH, 0);
    ASSERT_EQ(tmTestStart(HANDLE, eth0, TM_TEST_FULL, 2, 1, nullptr), TM_OK);
    const tmTestT *row = tmTestRowGet(eth0);
    EXPECT_EQ(row->running, 1u);
    EXPECT_EQ(row->resultState, TM_RESULT_TESTING);
    EXPECT_EQ(row->slots[TM_SLOT_DURATION], 2 * TM_MINUTE_HUNDREDTHS);
    EXPECT_EQ(row->more, 1u);
    EXPECT_EQ(row->handle, HANDLE);
    EXPECT_EQ(row->announce, 0u);  // not a serial terminal
    EXPECT_EQ(calls_g.attaches, 1u);
    EXPECT_EQ(calls_g.begins, 1u);
    // A running row does not start again.
    EXPECT_EQ(tmTestStart(HANDLE, eth0, TM_TEST_FULL, 2, 0, nullptr), TM_ERROR);
    EXPECT_EQ(calls_g.attaches, 1u);

    const uint32_t asyn0 = rowOf(TM_TYPE_ASYN, 0);
    ASSERT_EQ(tmTestStart(HANDLE, asyn0, TM_TEST_FULL, TM_MINUTES_CONTINUOUS, 0, nullptr), TM_OK);
    EXPECT_EQ(tmTestRowGet(asyn0)->slots[TM_SLOT_DURATION], TM_SLOT_NEVER);
    EXPECT_EQ(printed(), "");
}

TEST_F(TmCore, RefusedStartsLeaveTheRowIdle)
{
    build(1);
    const uint32_t eth0 = rowOf(TM_TYPE_ETH, 0);
    EXPECT_EQ(tmTestStart(HANDLE, eth0, TM_TEST_BASIC, 1, 0, nullptr), TM_ERROR);
    EXPECT_NE(printed().find("BASIC tests are not implemented"), std::string::npos);
    EXPECT_EQ(tmTestStart(HANDLE, eth0, 3, 1, 0, nullptr), TM_ERROR);
    EXPECT_EQ(printed(), "");

    calls_g.attachResult = TM_ERROR;
    EXPECT_EQ(tmTestStart(HANDLE, eth0, TM_TEST_FULL, 1, 0, nullptr), TM_ERROR);
    EXPECT_NE(printed().find("eth0 is already assigned"), std::string::npos);
    EXPECT_EQ(tmTestRowGet(eth0)->running, 0u);
    EXPECT_EQ(tmTestRowGet(eth0)->resultState, TM_RESULT_NONE);
    EXPECT_EQ(calls_g.begins, 0u);

    // A type without a procedure never starts.
    tmProcedureTable_g[TM_TYPE_ASYN] = nullptr;
    EXPECT_EQ(tmTestStart(HANDLE, rowOf(TM_TYPE_ASYN, 1), TM_TEST_FULL, 1, 0, nullptr), TM_ERROR);
    EXPECT_NE(printed().find("asyn1 is already assigned"), std::string::npos);
    EXPECT_EQ(tmTestStart(HANDLE, 99, TM_TEST_FULL, 1, 0, nullptr), TM_ERROR);
}

// Once a stack host id is set "%P" prints unit.bay.port, the form of a
// switch port: the messages of the Ethernet and serial rows still name
// their unit as a plain number, as the displays do.
TEST_F(TmCore, RowMessagesNameEthernetAndSerialUnitsPlainlyOnAStack)
{
    struct hostIdT {
        hostIdT() { sysHostIdSet(3); }
        ~hostIdT() { sysHostIdSet(0); }
    } onAStack;
    build(1);
    calls_g.attachResult = TM_ERROR;
    for (const auto &[type, unit, name] : {std::tuple{TM_TYPE_ETH, 0u, "eth0"}, std::tuple{TM_TYPE_ETH, 1u, "eth1"},
                                           std::tuple{TM_TYPE_ASYN, 1u, "asyn1"}}) {
        EXPECT_EQ(tmTestStart(HANDLE, rowOf(type, unit), TM_TEST_FULL, 1, 0, nullptr), TM_ERROR);
        const std::string shown = printed();
        EXPECT_NE(shown.find(std::string(": ") + name + " is already assigned"), std::string::npos) << shown;
    }
    calls_g.attachResult = TM_OK;
    const uint32_t asyn1 = rowOf(TM_TYPE_ASYN, 1);
    ASSERT_EQ(tmTestStart(HANDLE, asyn1, TM_TEST_FULL, 1, 0, nullptr), TM_OK);
    tmTestRowGet(asyn1)->announce = 1;
    tmTestAnnounce(asyn1, 278);
    const std::string shown = printed();
    EXPECT_NE(shown.find("Test on asyn1 complete"), std::string::npos) << shown;
}

TEST_F(TmCore, StopCompletesOrHaltsAndTakesBackAnUnansweredFrame)
{
    build(1);
    const uint32_t eth0 = rowOf(TM_TYPE_ETH, 0);
    const uint32_t eth1 = rowOf(TM_TYPE_ETH, 1);
    ASSERT_EQ(tmTestStart(HANDLE, eth0, TM_TEST_FULL, 1, 0, nullptr), TM_OK);
    ASSERT_EQ(tmTestStart(HANDLE, eth1, TM_TEST_FULL, 1, 0, nullptr), TM_OK);
    tmTestT *row = tmTestRowGet(eth0);
    row->modes[0].framesSent = 5;
    row->slots[TM_SLOT_REPLY] = 30;
    tmTestStop(eth0, 1);
    EXPECT_EQ(row->resultState, TM_RESULT_COMPLETE);
    EXPECT_EQ(row->running, 0u);
    EXPECT_EQ(row->modes[0].framesSent, 4u);
    for (uint32_t slot : row->slots)
        EXPECT_EQ(slot, TM_SLOT_IDLE);
    // A reply awaited before any frame was counted takes nothing back.
    tmTestRowGet(eth1)->slots[TM_SLOT_REPLY] = 30;
    tmTestStop(eth1, 0);
    EXPECT_EQ(tmTestRowGet(eth1)->resultState, TM_RESULT_HALTED);
    EXPECT_EQ(tmTestRowGet(eth1)->modes[0].framesSent, 0u);
    EXPECT_EQ(calls_g.detaches, 2u);
    // Stopping an idle row changes nothing.
    tmTestStop(eth0, 0);
    EXPECT_EQ(row->resultState, TM_RESULT_COMPLETE);
    EXPECT_EQ(calls_g.detaches, 2u);

    tmTestResultReset(eth0);
    EXPECT_EQ(row->resultState, TM_RESULT_NONE);
    EXPECT_EQ(row->modes[0].framesSent, 0u);
}

// The receive callbacks end the reply wait when they queue the reply: a
// row stopped before its reply was checked takes that frame back too, so
// that the frames sent match the results. A serial row's wait runs until
// its text matched, so its queued bytes take nothing back.
TEST_F(TmCore, AReplyQueuedButNotCheckedWhenTheRowStopsTakesItsFrameBack)
{
    build(1);
    const uint32_t eth0 = rowOf(TM_TYPE_ETH, 0);
    const uint32_t asyn0 = rowOf(TM_TYPE_ASYN, 0);
    ASSERT_EQ(tmTestStart(HANDLE, eth0, TM_TEST_FULL, 1, 0, nullptr), TM_OK);
    ASSERT_EQ(tmTestStart(HANDLE, asyn0, TM_TEST_FULL, 1, 0, nullptr), TM_OK);
    const uint8_t reply[] = {1, 2, 3};
    for (const uint32_t n : {eth0, asyn0}) {
        tmTestRowGet(n)->modes[0].framesSent = 5;
        ASSERT_EQ(tmRxQueueAppend(n, reply), TM_OK);
    }
    tmTestStop(eth0, 1);
    tmTestStop(asyn0, 1);
    EXPECT_EQ(tmTestRowGet(eth0)->modes[0].framesSent, 4u);
    EXPECT_EQ(tmTestRowGet(asyn0)->modes[0].framesSent, 5u);
    // Stopped again (a rebuild stops every row) with its reply still queued: nothing more.
    tmTestStop(eth0, 1);
    EXPECT_EQ(tmTestRowGet(eth0)->modes[0].framesSent, 4u);
    // The reply is dropped, not counted.
    tmService();
    tmService();
    EXPECT_TRUE(calls_g.received.empty());
}

TEST_F(TmCore, SlotsExpireAtTheirTickAndCallTheirHandlers)
{
    build(1);
    const uint32_t eth0 = rowOf(TM_TYPE_ETH, 0);
    const uint32_t asyn0 = rowOf(TM_TYPE_ASYN, 0);
    ASSERT_EQ(tmTestStart(HANDLE, eth0, TM_TEST_FULL, TM_MINUTES_CONTINUOUS, 0, nullptr), TM_OK);
    ASSERT_EQ(tmTestStart(HANDLE, asyn0, TM_TEST_FULL, TM_MINUTES_CONTINUOUS, 0, nullptr), TM_OK);
    tmTestT *eth = tmTestRowGet(eth0);
    tmTestT *asyn = tmTestRowGet(asyn0);
    eth->slots[TM_SLOT_MODE] = 10;      // the next tick
    eth->slots[TM_SLOT_REPLY] = 11;     // two ticks
    eth->slots[TM_SLOT_FAILURES] = 20;
    eth->failureRun = 3;
    asyn->slots[TM_SLOT_SIGNAL] = 10;
    asyn->slots[TM_SLOT_FAILURES] = 10;
    asyn->failureRun = 3;
    tmTick();
    EXPECT_EQ(eth->modeChangePending, 1u);
    EXPECT_EQ(eth->slots[TM_SLOT_REPLY], 1u);
    EXPECT_EQ(calls_g.replies, 0u);
    EXPECT_EQ(calls_g.signals, 1u);
    EXPECT_EQ(asyn->failureRun, 3u);  // the failure window is the Ethernet and port rows'
    tmTick();
    EXPECT_EQ(calls_g.replies, 1u);
    EXPECT_EQ(eth->failureRun, 0u);
    EXPECT_EQ(eth->elapsed, 20u);
    // A never-expiring duration keeps counting; nothing else does.
    ticks(1000);
    EXPECT_EQ(eth->slots[TM_SLOT_DURATION], TM_SLOT_NEVER);
    EXPECT_EQ(eth->running, 1u);
    EXPECT_EQ(calls_g.replies, 1u);
}

// A handler that sets its slot again keeps the step counting.
uint32_t periods_g = 0;
void periodAgain(uint32_t, tmTestT *row)
{
    ++periods_g;
    row->slots[TM_SLOT_SIGNAL] = TM_SIGNAL_PERIOD;
}

constexpr tmProcedureT reloading = {tmcore::attach, tmcore::begin, tmcore::detach, tmcore::receive,
                                    tmcore::replyExpired, periodAgain};

TEST_F(TmCore, AHandlerThatReloadsItsSlotKeepsTheStepGoing)
{
    build(1);
    tmProcedureTable_g[TM_TYPE_ASYN] = &reloading;
    periods_g = 0;
    const uint32_t asyn0 = rowOf(TM_TYPE_ASYN, 0);
    ASSERT_EQ(tmTestStart(HANDLE, asyn0, TM_TEST_FULL, 0, 0, nullptr), TM_OK);  // TIME=0: until stopped
    tmTestRowGet(asyn0)->slots[TM_SLOT_SIGNAL] = TM_SIGNAL_PERIOD;
    ticks(12 * 5);
    EXPECT_EQ(periods_g, 5u);
    EXPECT_EQ(tmTestRowGet(asyn0)->running, 1u);
}

TEST_F(TmCore, TheDurationEndsTheTestAndAnnouncesOnlyToASerialTerminal)
{
    build(1);
    const uint32_t eth0 = rowOf(TM_TYPE_ETH, 0);
    const uint32_t asyn0 = rowOf(TM_TYPE_ASYN, 0);
    ASSERT_EQ(tmTestStart(HANDLE, eth0, TM_TEST_FULL, 1, 0, nullptr), TM_OK);
    ASSERT_EQ(tmTestStart(HANDLE, asyn0, TM_TEST_FULL, 1, 0, nullptr), TM_OK);
    tmTestRowGet(asyn0)->announce = 1;
    ticks(TM_MINUTE_HUNDREDTHS / TM_TICK_HUNDREDTHS - 1);
    EXPECT_EQ(tmTestRowGet(eth0)->running, 1u);
    tmTick();
    EXPECT_EQ(tmTestRowGet(eth0)->resultState, TM_RESULT_COMPLETE);
    EXPECT_EQ(tmTestRowGet(asyn0)->resultState, TM_RESULT_COMPLETE);
    const std::string text = printed();
    EXPECT_NE(text.find("Test on asyn0 complete"), std::string::npos) << text;
    EXPECT_EQ(text.find("eth0"), std::string::npos) << text;
}

TEST_F(TmCore, QueuedDataReachesItsRowOneBufferPerPass)
{
    build(1);
    const uint32_t eth0 = rowOf(TM_TYPE_ETH, 0);
    const uint32_t eth1 = rowOf(TM_TYPE_ETH, 1);
    ASSERT_EQ(tmTestStart(HANDLE, eth0, TM_TEST_FULL, 1, 0, nullptr), TM_OK);
    const uint8_t first[] = {1, 2, 3};
    const uint8_t second[] = {4};
    EXPECT_EQ(tmRxQueueAppend(eth0, first), TM_OK);
    EXPECT_EQ(tmRxQueueAppend(eth1, second), TM_OK);  // its row is not running: dropped
    EXPECT_EQ(tmRxQueueAppend(eth0, second), TM_OK);
    EXPECT_EQ(tmWork_g & TM_WORK_RX, TM_WORK_RX);
    tmService();
    EXPECT_EQ(calls_g.received.size(), 1u);
    EXPECT_EQ(tmWork_g, TM_WORK_RX);
    tmService();
    tmService();
    EXPECT_EQ(tmWork_g, 0u);
    ASSERT_EQ(calls_g.received.size(), 2u);
    EXPECT_EQ(calls_g.received[0], (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(calls_g.received[1], (std::vector<uint8_t>{4}));

    EXPECT_EQ(tmRxQueueAppend(99, first), TM_ERROR);
    std::vector<uint8_t> huge(tmRxQueueCapacity() + 1);
    EXPECT_EQ(tmRxQueueAppend(eth0, huge), TM_NO_MEMORY);
    huge.pop_back();
    EXPECT_EQ(tmRxQueueAppend(eth0, huge), TM_OK);
    tmService();
    ASSERT_EQ(calls_g.received.size(), 3u);
    EXPECT_EQ(calls_g.received[2].size(), tmRxQueueCapacity());
}

// A sender faster than the main loop loses its own frames, not the pool.
TEST_F(TmCore, AFloodIsCappedAndGivesItsBuffersBack)
{
    build(1);
    const uint32_t eth0 = rowOf(TM_TYPE_ETH, 0);
    ASSERT_EQ(tmTestStart(HANDLE, eth0, TM_TEST_FULL, 1, 0, nullptr), TM_OK);
    const uint32_t freeBefore = monoAppBufferFreeCountGet();
    const uint8_t frame[] = {0xAA};
    uint32_t queued = 0;
    for (uint32_t i = 0; i < 200; ++i)
        queued += tmRxQueueAppend(eth0, frame) == TM_OK ? 1 : 0;
    EXPECT_LT(queued, 200u);
    EXPECT_GT(freeBefore - monoAppBufferFreeCountGet(), 0u);
    EXPECT_GE(monoAppBufferFreeCountGet(), freeBefore - queued);
    while (tmWork_g != 0)
        tmService();
    EXPECT_EQ(calls_g.received.size(), queued);
    EXPECT_EQ(monoAppBufferFreeCountGet(), freeBefore);
}

// A card change stops every running row as complete, drops what was
// queued and builds the rows again from the unit's boards. The burn-in's
// step still pending (a BIST that polls again) stays asked for, and the
// start-up resume check is not asked for again: a lost BIST step would
// leave the run stalled with the watchdog suspended.
TEST_F(TmCore, RebuildStopsTheRowsAndDropsQueuedData)
{
    build(1);
    const uint32_t eth0 = rowOf(TM_TYPE_ETH, 0);
    ASSERT_EQ(tmTestStart(HANDLE, eth0, TM_TEST_FULL, 1, 0, nullptr), TM_OK);
    const uint8_t frame[] = {1};
    ASSERT_EQ(tmRxQueueAppend(eth0, frame), TM_OK);
    tmWork_g = tmWork_g | TM_WORK_AUTO | TM_WORK_BIST;
    const uint32_t freeBefore = monoAppBufferFreeCountGet();
    tmReinit();
    EXPECT_EQ(calls_g.detaches, 1u);
    EXPECT_FALSE(tmRxQueuePending());
    EXPECT_EQ(monoAppBufferFreeCountGet(), freeBefore + 1);
    EXPECT_EQ(tmWork_g, TM_WORK_AUTO | TM_WORK_BIST);
    for (uint32_t n = 1; n <= tmTestRowCount(); ++n)
        EXPECT_EQ(tmTestRowGet(n)->running, 0u);
    tmWork_g = 0;
}

}  // namespace
