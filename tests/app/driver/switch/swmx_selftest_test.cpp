// The factory tests' chip operations on a started board 255 over the kit
// model: the self test and its verdict table, the fabric self test, PCI
// stress, DMA stress and the CPU queue counters, each sound and with the
// model's fault set; and the PCI and DMA stress tests of the test manager
// over them, ended by their time.
#include "swmx_boot_unit.h"
#include "switchkit_selftest.h"
#include "swiprim.h"
#include "switest.h"
#include "swmxtest.h"
#include "tmstress.h"
#include "utlmsg.h"
#include "utlprint.h"

namespace {

constexpr uint32_t HANDLE = 0x40;

class SwmxSelfTest : public swmxBootTest {
protected:
    void SetUp() override
    {
        swmxBootTest::SetUp();
        Start();
        ASSERT_NE(swmxDevTable[0], nullptr);
        ASSERT_TRUE(tmStressInit());
        utlPrintCaptureTake(HANDLE);
    }
    // Polls the self test of the instance to its end: the polls it took.
    static uint32_t SelfTest(uint32_t instance)
    {
        uint32_t polls = 1;
        int32_t answer = switchBistRun(instance, 16, 1, 0);
        while (answer == SWITCH_BIST_RUNNING && polls < 10) {
            answer = switchBistRun(instance, 16, 1, 1);
            ++polls;
        }
        EXPECT_EQ(answer, SWITCH_OK);
        return polls;
    }
    // Ticks of the test manager until the test's time (in minutes) is up.
    static void Minutes(uint32_t minutes)
    {
        for (uint32_t tick = 0; tick < minutes * TM_STRESS_MINUTE / 10; ++tick)
            tmStressTick();
    }
};

TEST_F(SwmxSelfTest, SelfTestVerdictsFollowTheModel)
{
    EXPECT_EQ(switchBistVerdictGet(0), SWITCH_BIST_NONE);
    EXPECT_EQ(SelfTest(0), SWITCHKIT_BIST_POLLS);
    EXPECT_EQ(switchBistVerdictGet(0), SWITCH_BIST_PASSED);
    ASSERT_EQ(SwitchKitBistVerdictSet(1, false), GT_OK);
    SelfTest(1);
    EXPECT_EQ(switchBistVerdictGet(1), SWITCH_BIST_FAILED);
    EXPECT_EQ(switchBistVerdictGet(0), SWITCH_BIST_PASSED);
    EXPECT_EQ(switchBistRun(3, 16, 1, 0), SWITCH_ERR_NO_DEVICE);
    EXPECT_EQ(switchBistVerdictGet(SWITCH_INST_MAX), SWITCH_BIST_NONE);

    EXPECT_EQ(vekAppFabricSelfTest(SWMX_FABRIC_FRONT), 0);
    EXPECT_NE(vekAppFabricSelfTest(4), 0);
    SwitchKitFabricVerdictSet(false);
    EXPECT_NE(vekAppFabricSelfTest(SWMX_FABRIC_BOTH), 0);
}

TEST_F(SwmxSelfTest, PciStressCountsTheWordsReadBackWrong)
{
    uint32_t words[SWITCH_STRESS_PCI_WORDS] = {};
    uint32_t errors = 0;
    EXPECT_LT(switchPciStressStep(1, 1000, SWITCH_STRESS_PCI_WORDS, &errors), 0);  // not started
    ASSERT_EQ(switchPciStressStart(words, SWITCH_STRESS_PCI_WORDS), SWITCH_OK);
    EXPECT_EQ(switchPciStressStep(1, 1000, SWITCH_STRESS_PCI_WORDS, &errors), SWITCH_OK);
    EXPECT_EQ(errors, 0u);
    ASSERT_EQ(SwitchKitPciStressCorruptSet(0, true), GT_OK);
    EXPECT_EQ(switchPciStressStep(1, 1000, SWITCH_STRESS_PCI_WORDS, &errors), SWITCH_OK);
    EXPECT_EQ(errors, 1000u);
    EXPECT_EQ(switchPciStressStop(words, SWITCH_STRESS_PCI_WORDS), SWITCH_OK);
}

TEST_F(SwmxSelfTest, DmaStressLeavesTheQueueCountersAsTheyWereUnlessFramesAreLost)
{
    uint32_t rx[SWITCH_CPU_QUEUES];
    uint32_t tx[SWITCH_CPU_QUEUES];
    uint32_t rxAfter[SWITCH_CPU_QUEUES];
    uint32_t txAfter[SWITCH_CPU_QUEUES];
    ASSERT_EQ(switchCpuQueueCountersGet(rx, tx), SWITCH_OK);
    EXPECT_GT(rx[0], 0u);
    EXPECT_GT(tx[0], 0u);
    ASSERT_EQ(switchDmaStressRun(512), SWITCH_OK);
    ASSERT_EQ(switchCpuQueueCountersGet(rxAfter, txAfter), SWITCH_OK);
    EXPECT_TRUE(std::equal(rx, rx + SWITCH_CPU_QUEUES, rxAfter));
    EXPECT_TRUE(std::equal(tx, tx + SWITCH_CPU_QUEUES, txAfter));

    ASSERT_EQ(SwitchKitDmaStressLossSet(0, 3), GT_OK);
    ASSERT_EQ(switchDmaStressRun(512), SWITCH_OK);
    ASSERT_EQ(switchCpuQueueCountersGet(rxAfter, txAfter), SWITCH_OK);
    EXPECT_EQ(rxAfter[0], rx[0] - 3);
    ASSERT_EQ(SwitchKitDmaStressLossSet(0, 0), GT_OK);
    ASSERT_EQ(switchCpuQueueCountersGet(rxAfter, txAfter), SWITCH_OK);
    EXPECT_EQ(rxAfter[0], rx[0]);
}

// The PCI and DMA stress tests of the test manager end by their time with
// the verdict the chips give: good on a sound model, BAD with its fault.
TEST_F(SwmxSelfTest, StressTestsEndWithTheChipsVerdict)
{
    struct caseT {
        const char *name;
        uint32_t index;
        bool fault;
        uint32_t result;
    };
    const caseT cases[] = {
        {"PCI sound", TM_STRESS_PCI, false, TM_STRESS_RESULT_GOOD},
        {"PCI corrupt", TM_STRESS_PCI, true, TM_STRESS_RESULT_BAD},
        {"DMA sound", TM_STRESS_DMA, false, TM_STRESS_RESULT_GOOD},
        {"DMA losing", TM_STRESS_DMA, true, TM_STRESS_RESULT_BAD},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(SwitchKitPciStressCorruptSet(0, c.fault && c.index == TM_STRESS_PCI), GT_OK);
        ASSERT_EQ(SwitchKitDmaStressLossSet(0, c.fault && c.index == TM_STRESS_DMA ? 2 : 0), GT_OK);
        tmStressTestReset(c.index, HANDLE);
        ASSERT_EQ(tmStressTestStart(c.index, HANDLE, 1, FALSE, 0), 1);
        Minutes(1);
        const tmStressTestT *test = tmStressTestGet(c.index);
        EXPECT_EQ(test->state, TM_STRESS_STATE_COMPLETE);
        EXPECT_EQ(test->result, c.result);
        if (c.index == TM_STRESS_PCI) {
            uint32_t rate = 0;
            EXPECT_TRUE(tmStressPciRateGet(&rate));
            EXPECT_EQ(test->pciTransfers, 599u * 24000u);  // a step on every tick but the last
            EXPECT_EQ(test->errorCount != 0, c.fault);
        } else {
            EXPECT_EQ(test->rxLost[0] != 0, c.fault);
            EXPECT_EQ(test->rxGained[0], 0u);
        }
    }
}

}  // namespace
