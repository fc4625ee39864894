// Interrupts of the model: tree set-up by PCI id, the scan, the pending
// list and post handler, the again flag, default handlers and link causes.
#include "switchkit_dev_fixture.h"

using namespace switchkitdevtest;

namespace {

constexpr uint32_t AU_CAUSE = 0x121;
constexpr uint32_t RX_ERROR_CAUSE = 0x14B;
constexpr uint32_t TX_CAUSE = 0x161;
constexpr uint32_t OTHER_CAUSE = 0x50;

class SwitchKitDevIntrTest : public SwitchKitDevTest {
  protected:
    void SetUp() override
    {
        SwitchKitDevTest::SetUp();
        Board255Start({.fabric = false});
    }
    static kitIntNodeT *Take()
    {
        kitIntNodeT *node = nullptr;
        uint8_t quota = 0, level = 0;
        return coreIntPendingTake(SWITCHKIT_SCHED_PP, &node, &quota, &level) == GT_OK ? node : nullptr;
    }
};

}  // namespace

TEST_F(SwitchKitDevIntrTest, TheTreeFollowsTheFamilyTableOfThePciId)
{
    struct caseT {
        uint16_t pciId;
        GT_STATUS status;
        uint32_t causes;
    } cases[] = {{0x00AB, GT_FAIL, 0}, {0x00D1, GT_OK, 416}, {0x0111, GT_OK, 704}, {0x0155, GT_OK, 736}};
    for (const caseT &c : cases) {
        EXPECT_EQ(coreIntTreeInit(0, c.pciId), c.status) << std::hex << c.pciId;
        kitIntNodeT *nodes = nullptr;
        uint32_t count = 0;
        if (c.status == GT_OK) {
            ASSERT_EQ(coreIntNodesGet(0, &nodes, &count), GT_OK);
            EXPECT_EQ(count, c.causes);
        }
    }
    EXPECT_EQ(coreIntTreeInit(9, 0x00D1), GT_BAD_PARAM);
    ASSERT_EQ(coreIntTreeInit(0, 0x00D1), GT_OK);
    kitIntNodeT *rx = coreIntNodeGet(0, 0x149);
    EXPECT_EQ(rx->handler, coreIntRxHandler);
    EXPECT_EQ(rx->queue, 7);
    EXPECT_EQ(coreIntNodeGet(0, TX_CAUSE + 2)->handler, coreIntTxHandler);
    EXPECT_EQ(coreIntNodeGet(0, AU_CAUSE)->handler, coreIntAuHandler);
    EXPECT_EQ(coreIntNodeGet(0, RX_ERROR_CAUSE + 1)->queue, 1);
    EXPECT_EQ(coreIntNodeGet(0, OTHER_CAUSE)->family, 2);
    EXPECT_EQ(coreIntNodeGet(0, 416), nullptr);
}

TEST_F(SwitchKitDevIntrTest, AScannedCauseStaysMaskedUntilThePostHandler)
{
    SwitchKitCauseRaise(0, OTHER_CAUSE);
    EXPECT_EQ(TestHost().lineRaises[0], 1u);
    kitIntScanRoutineT scan = coreIntScanRoutineGet();
    EXPECT_EQ(scan(0, SWITCHKIT_SCHED_PP), 1u);
    EXPECT_EQ(scan(0, SWITCHKIT_SCHED_PP), 0u);
    SwitchKitCauseRaise(0, OTHER_CAUSE);  // masked: no line
    EXPECT_EQ(TestHost().lineRaises[0], 1u);

    kitIntNodeT *node = Take();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->cause, OTHER_CAUSE);
    EXPECT_EQ(node->again, 0u);
    EXPECT_EQ(node->handler(node), GT_OK);
    ASSERT_EQ(TestHost().ppEvents.size(), 1u);
    EXPECT_EQ(TestHost().ppEvents[0].group, 2u);
    EXPECT_EQ(TestHost().ppEvents[0].cause, OTHER_CAUSE);
    SwitchKitCauseRaise(0, OTHER_CAUSE);  // while in hand
    EXPECT_EQ(node->again, 1u);
    EXPECT_EQ(coreIntNodeRemove(node), GT_OK);
    EXPECT_EQ(node->state, SWITCHKIT_NODE_REMOVED);
    EXPECT_EQ(Take(), nullptr);
    node->postHandler(node);
    EXPECT_EQ(TestHost().lineRaises[0], 2u) << "the cause fired meanwhile";
    EXPECT_EQ(scan(0, SWITCHKIT_SCHED_PP), 1u);
    EXPECT_EQ(Take(), node);
    EXPECT_EQ(node->again, 0u);
}

TEST_F(SwitchKitDevIntrTest, ThePendingListGivesReceiveErrorsFirstAndSkipsStateOne)
{
    static int depth, takes;
    depth = takes = 0;
    switchKitHostT host = SwitchKitHost();
    host.intLockUnlock = [](uint32_t mode, uint32_t *) -> uint32_t {
        depth += mode == 0 ? 1 : -1;
        takes += mode == 0 ? 1 : 0;
        return 0;
    };
    SwitchKitHostSet(&host);
    for (uint32_t cause : {TX_CAUSE, AU_CAUSE, RX_ERROR_CAUSE, OTHER_CAUSE})
        SwitchKitCauseRaise(0, cause);
    ASSERT_EQ(coreIntScanRoutineGet()(0, SWITCHKIT_SCHED_PP), 1u);
    kitIntNodeT *node = Take();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->cause, RX_ERROR_CAUSE);
    node->state = SWITCHKIT_NODE_SKIP;
    node = Take();
    EXPECT_EQ(node->cause, AU_CAUSE);
    coreIntNodeRemove(node);
    node = Take();
    EXPECT_TRUE(node->cause == TX_CAUSE || node->cause == OTHER_CAUSE);
    coreIntNodeRemove(node);
    node = Take();
    ASSERT_NE(node, nullptr);
    coreIntNodeRemove(node);
    EXPECT_EQ(Take(), nullptr);
    EXPECT_EQ(depth, 0) << "the pending lists leave the interrupt lock as they found it";
    EXPECT_GE(takes, 7);
}

TEST_F(SwitchKitDevIntrTest, TheAddressUpdateHandlerCallsItsCallbackPerWaitingMessage)
{
    switchKitAuMessageT message{};
    message.device = 0;
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(SwitchKitDeviceSideGet()->auMessagePush(message), GT_OK);
    static int calls;
    calls = 0;
    kitIntNodeT *node = coreIntNodeGet(0, AU_CAUSE);
    node->auCallback = [](kitIntNodeT *n, uint32_t *out) -> GT_STATUS {
        ++calls;
        out[0] = 0;
        switchKitAuMessageT read{};
        return coreAuMsgGet(n->device, &read);
    };
    EXPECT_EQ(node->handler(node), SWITCHKIT_AGAIN);
    EXPECT_EQ(node->handler(node), SWITCHKIT_AGAIN);
    EXPECT_EQ(node->handler(node), GT_OK);
    EXPECT_EQ(node->handler(node), GT_OK);
    EXPECT_EQ(calls, 3);
}

TEST_F(SwitchKitDevIntrTest, TheReceiveHandlerHandsEachPacketToItsCallback)
{
    std::vector<uint8_t> data(60, 0x11);
    switchKitCpuFrameT frame{0, 1, 0, 0, 1, 0, data.data(), 60};
    ASSERT_EQ(SwitchKitDeviceSideGet()->cpuFrameDeliver(frame), GT_OK);
    ASSERT_EQ(SwitchKitDeviceSideGet()->cpuFrameDeliver(frame), GT_OK);
    static uint32_t packets;
    packets = 0;
    kitIntNodeT *node = coreIntNodeGet(0, 0x142);
    node->descCallback = [](kitIntNodeT *, kitSwDescT *first, uint32_t count) -> GT_STATUS {
        packets += count;
        EXPECT_NE(first->word0 & SWITCHKIT_DESC_FIRST, 0u);
        EXPECT_EQ((first->word1 >> 16) & 0x3FFF, 76u);
        return GT_OK;
    };
    EXPECT_EQ(node->handler(node), SWITCHKIT_AGAIN);
    EXPECT_EQ(node->handler(node), SWITCHKIT_AGAIN);
    EXPECT_EQ(node->handler(node), GT_OK);
    EXPECT_EQ(packets, 2u);
    kitRxQueueCtrlT *rx = nullptr;
    ASSERT_EQ(coreRxQueueCtrlGet(0, 0, &rx), GT_OK);
    EXPECT_EQ(rx->next, rx->first + 2);
    EXPECT_EQ(rx->dmaOwnedCount, 30u);
}

TEST_F(SwitchKitDevIntrTest, FabricAdapterNodesGiveTheirEventsToTheirHook)
{
    EXPECT_EQ(coreFaIntNodesInit(0, 4), GT_FAIL);
    ASSERT_EQ(coreFaIntNodesInit(0, 3), GT_OK);
    kitIntNodeT *nodes = nullptr;
    uint32_t count = 0;
    ASSERT_EQ(coreFaIntNodesGet(0, &nodes, &count), GT_OK);
    EXPECT_EQ(count, 128u);
    EXPECT_EQ(nodes[0x61].handler(&nodes[0x61]), GT_OK);
    ASSERT_EQ(TestHost().faEvents.size(), 1u);
    EXPECT_EQ(TestHost().faEvents[0].group, 0u);
    EXPECT_EQ(TestHost().faEvents[0].cause, 0x61u);
}

TEST(SwitchKitDevLinkCauseTest, LinkCausesByFamily)
{
    struct caseT {
        uint32_t deviceType;
        uint8_t port;
        bool present;
        uint32_t cause;
    } cases[] = {{0x00D111AB, 0, true, 0x8B},  {0x00D111AB, 11, true, 0x96}, {0x00D111AB, 12, false, 0},
                 {0x011111AB, 0, true, 0xAB},  {0x011111AB, 11, true, 0xB6}, {0x015111AB, 0, true, 0xBB},
                 {0x00E111AB, 0, false, 0}};
    for (const caseT &c : cases) {
        ASSERT_EQ(SwitchKitBoardCreate(255), GT_OK);
        kitPpPhase1ParamsT record{};
        record.deviceType = c.deviceType;
        uint32_t type = 0;
        ASSERT_EQ(corePpPhase1Init(record, &type), GT_OK);
        uint32_t cause = 0;
        EXPECT_EQ(SwitchKitLinkCauseGet(0, c.port, &cause), c.present) << std::hex << c.deviceType;
        if (c.present) {
            EXPECT_EQ(cause, c.cause) << std::hex << c.deviceType << " port " << int(c.port);
        }
    }
}
