// The IPv6 hardware entries on every instance with recording driver slots:
// boards without IPv6 hardware, the retry queue of a busy driver (one job
// per entry, 20 retries 10 ticks apart, then dropped), the MLD word, and
// the group MAC prefix test.
#include <cstring>
#include <vector>

#include "shim_board_info_int.h"
#include "swiip6.h"
#include "switch_unit.h"
#include "sys.h"
#include "utltimer.h"

namespace {

struct callT {
    uint32_t instance;
    uint32_t slot;
};
std::vector<callT> calls_f;
int32_t answer_f = 0;

template <uint32_t N>
int32_t entrySlot(switchInstanceT *instance, switchIp6EntryT *)
{
    calls_f.push_back({instance->index, N});
    return answer_f;
}

template <uint32_t N>
int32_t valueSlot(switchInstanceT *instance, uint32_t)
{
    calls_f.push_back({instance->index, N});
    return answer_f;
}

class SwiIp6 : public switchUnitTest {
protected:
    void SetUp() override
    {
        switchUnitTest::SetUp();
        Boot(255);
        for (uint32_t index = 0; index < 2; ++index) {
            switchInstanceT *instance = switchInstTable_g[index];
            ASSERT_NE(instance, nullptr);
            SlotSet(instance, 160, reinterpret_cast<void *>(entrySlot<160>));
            SlotSet(instance, 161, reinterpret_cast<void *>(entrySlot<161>));
            SlotSet(instance, 164, reinterpret_cast<void *>(valueSlot<164>));
        }
        calls_f.clear();
        answer_f = 0;
    }
    void TearDown() override
    {
        switchHwUpdateQueueInit();
        boardRecords_g[0] = boardRecordT{};
        boardUsed_g[0] = false;
        switchUnitTest::TearDown();
    }
    static void SlotSet(switchInstanceT *instance, uint32_t n, void *function)
    {
        void *slots[SWITCH_DRIVER_SLOTS];
        std::memcpy(slots, &instance->rtn, sizeof slots);
        slots[n] = function;
        std::memcpy(&instance->rtn, slots, sizeof slots);
    }
    static void Board(uint16_t type)
    {
        boardRecords_g[0].typeCode = type;
        boardUsed_g[0] = true;
    }
    static void Ticks(uint32_t ticks)
    {
        for (uint32_t i = 0; i < ticks; ++i) {
            sysTimerFlagsSet(UTL_TIMER_FLAG_TICK_100MS);
            utlTimerProcess();
            for (int pass = 0; pass < 100 && (sysTimerFlags_g & UTL_TIMER_FLAG_EXPIRED) != 0; ++pass)
                utlTimerProcess();
        }
    }
};

TEST_F(SwiIp6, OnlyBoardsWithIpv6HardwareCallTheDriver)
{
    for (uint16_t type : {255, 216}) {
        Board(type);
        switchIp6EntryT entry{};
        EXPECT_EQ(switchIp6HwEntryUpdate(&entry), 0) << type;
        EXPECT_TRUE(calls_f.empty()) << type;
    }
    for (uint16_t type : {202, 270}) {
        Board(type);
        calls_f.clear();
        switchIp6EntryT entry{};
        EXPECT_EQ(switchIp6HwEntryUpdate(&entry), 0) << type;
        ASSERT_EQ(calls_f.size(), 2U) << type;
        EXPECT_EQ(calls_f[0].slot, 161U);
        EXPECT_EQ(calls_f[1].instance, 1U);
    }
}

TEST_F(SwiIp6, ABusyDriverGetsTwentyRetriesOfOneJob)
{
    Board(202);
    answer_f = SWITCH_HW_BUSY;
    switchIp6EntryT entry{};
    entry.word3 = 1;
    entry.source = &entry;
    EXPECT_EQ(switchIp6HwEntryUpdate(&entry), 6);
    EXPECT_EQ(switchIp6HwEntryUpdate(&entry), 6);
    EXPECT_NE(entry.flags & SWITCH_IP6_PENDING, 0U);
    switchHwUpdateQueueT *queue = switchHwUpdateQueueGet(SWITCH_HWQ_IP6);
    ASSERT_NE(queue, nullptr);
    EXPECT_EQ(queue->jobs, 1U) << "the second call found the entry waiting";
    EXPECT_EQ(queue->first->copy->source, nullptr);
    calls_f.clear();
    Ticks(9);
    EXPECT_TRUE(calls_f.empty());
    Ticks(1);
    EXPECT_EQ(calls_f.size(), 2U) << "one retry on each instance";
    Ticks(10 * 25);
    EXPECT_EQ(calls_f.size(), 2U * SWITCH_HWQ_TRIES);
    EXPECT_EQ(queue->jobs, 0U) << "no retry made a job of its own";
    EXPECT_EQ(queue->dropped, 1U);
}

TEST_F(SwiIp6, ARetryThatSucceedsEndsTheJob)
{
    Board(202);
    answer_f = SWITCH_HW_BUSY;
    switchIp6EntryT entry{};
    ASSERT_EQ(switchIp6HwEntryRemove(&entry), 6);
    answer_f = 0;
    Ticks(10);
    const switchHwUpdateQueueT *queue = switchHwUpdateQueueGet(SWITCH_HWQ_IP6);
    EXPECT_EQ(queue->jobs, 0U);
    EXPECT_EQ(queue->dropped, 0U);
    calls_f.clear();
    Ticks(30);
    EXPECT_TRUE(calls_f.empty());
}

TEST_F(SwiIp6, MldStateAndPrefixMatch)
{
    EXPECT_EQ(switchIp6MldHwSet(5), 0);
    EXPECT_EQ(switchSettings_g.mldHwWord, 1U);
    answer_f = -200;
    EXPECT_EQ(switchIp6MldHwSet(0), -200);
    EXPECT_EQ(switchSettings_g.mldHwWord, 1U) << "a refusal keeps the word";

    const uint8_t v4[6] = {0x01, 0x00, 0x5E, 0x7F, 0x00, 0x01};
    const uint8_t v6[6] = {0x33, 0x33, 0x00, 0x00, 0x00, 0x01};
    EXPECT_EQ(switchMacMulticastPrefixMatch(v4, 1), 1U);
    EXPECT_EQ(switchMacMulticastPrefixMatch(v6, 1), 0U);
    EXPECT_EQ(switchMacMulticastPrefixMatch(v6, 2), 1U);
    EXPECT_EQ(switchMacMulticastPrefixMatch(v6, 0), 1U);
    EXPECT_EQ(switchMacMulticastPrefixMatch(v4, 3), 0U);
}

}  // namespace
