// The test manager's Ethernet loopback row on eth0 of the TSEC model: in
// mode 0 (the wire) the frames go out as the test frame, to the port's own
// address from the test MAC, and count good only when the wire sends them
// back (the test plays the plug); with nothing sent back the eleventh loss
// warns once and the row goes on. At a mode change the next enabled mode
// takes over; the MAC loopback mode needs no plug. A frame back that the
// full received-data queue cannot take is a loss, never a stalled row.
#include <array>
#include <cstring>

#include "eth_unit.h"
#include "tm.h"
#include "tmiface.h"
#include "utlmsg.h"
#include "utlprint.h"

namespace {

constexpr utlPrintHandleT HANDLE = 0x1F08;

// The loss warning's text of module 18 (the command module installs the
// whole table in the unit).
std::array<const char *, 275 - UTL_MSG_MODULE_BASE> texts_f = [] {
    std::array<const char *, 275 - UTL_MSG_MODULE_BASE> texts{};
    texts[274 - UTL_MSG_MODULE_BASE] = "Warning test on %s%P; data signal failure or\r\ntransceiver not connected";
    return texts;
}();

class EthTmTest : public ethUnitTest {
protected:
    void SetUp() override
    {
        Boot();
        LinkUp();
        tmBoardCountsT counts{};
        counts.ethPresent[0] = true;
        counts.ethBase = 1;
        ASSERT_EQ(tmRowsBuild(counts), 1u);
        utlMsgModuleTableSet(18, utlMsgTableT(texts_f.data(), texts_f.size()));
        utlPrintCaptureSet(true);
    }
    void TearDown() override
    {
        tmTestStop(1, 1);
        tmRowsFree();
        tmRxQueueFlush();
        utlMsgModuleTableSet(18, utlMsgTableT());
        utlPrintCaptureSet(false);
        ethUnitTest::TearDown();
    }
    // ETH, the test manager's queue and its step, until `done`; with
    // `plug` every frame the wire got goes back in.
    bool RunUntil(const std::function<bool()> &done, bool plug)
    {
        return ServeUntil([&] {
            if (plug)
                for (const frameT &frame : Sent())
                    EthModelWireReceive(controller_, frame.data(), static_cast<uint32_t>(frame.size()));
            while (tmRxQueuePending())
                tmService();
            tmTick();
            return done();
        });
    }
};

TEST_F(EthTmTest, TheWireModeCountsGoodOnlyWithThePlugAndWarnsOnceWithout)
{
    ASSERT_EQ(tmTestStart(HANDLE, 1, TM_TEST_FULL, 1, 0, nullptr), TM_OK);
    tmTestT *row = tmTestRowGet(1);
    ASSERT_EQ(row->mode, 0u);
    ASSERT_TRUE(RunUntil([&] { return row->modes[0].good >= 3; }, true)) << row->modes[0].bad;

    // Without the plug: lost, the warning once at the eleventh, the row runs on.
    std::vector<frameT> sent;
    ASSERT_TRUE(RunUntil([&] {
        for (frameT &frame : Sent())
            sent.push_back(frame);
        return row->lossRun >= 13;
    }, false));
    EXPECT_EQ(row->running, 1u);
    const std::string printed = utlPrintCaptureTake(HANDLE);
    EXPECT_NE(printed.find("eth0"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("eth0"), printed.rfind("eth0")) << printed;
    ASSERT_FALSE(sent.empty());
    const frameT &frame = sent.front();
    ASSERT_GE(frame.size(), 18u + 14u);
    EXPECT_EQ(0, std::memcmp(frame.data(), Eth()->config->macAddress, 6));
    EXPECT_EQ(0, std::memcmp(frame.data() + 6, TM_TEST_MAC, 6));
    EXPECT_EQ(frame[12], 0x81);
    EXPECT_EQ(frame[13], 0x58);
    EXPECT_EQ(0, std::memcmp(frame.data() + 18, "<Testing eth0>", 14));
}

TEST_F(EthTmTest, AtTheModeChangeTheNextEnabledModeTakesOverAndTheMacLoopbackNeedsNoPlug)
{
    // Only mode 3 (the MAC loopback) enabled; the mode period ends at the next result.
    static constexpr uint32_t ONLY_MAC[TM_MODES_MAX] = {0, 0, 0, 1};
    ASSERT_EQ(tmTestStart(HANDLE, 1, TM_TEST_FULL, 1, 0, ONLY_MAC), TM_OK);
    tmTestT *row = tmTestRowGet(1);
    row->modeEnable = ONLY_MAC;
    row->modeChangePending = 1;
    ASSERT_TRUE(RunUntil([&] { return row->mode == 3; }, false));
    EXPECT_TRUE(RunUntil([&] { return row->modes[3].good >= 3; }, false)) << row->modes[3].bad;
    EXPECT_EQ(row->modes[3].foreign, 0u);
}

TEST_F(EthTmTest, AFrameTheFullQueueCannotTakeIsLostAndTheRowGoesOn)
{
    ASSERT_EQ(tmTestStart(HANDLE, 1, TM_TEST_FULL, 1, 0, nullptr), TM_OK);
    tmTestT *row = tmTestRowGet(1);
    const uint8_t filler[1] = {0};
    uint32_t queued = 0;
    while (tmRxQueueAppend(1, filler) == TM_OK && queued < 1000)
        ++queued;
    ASSERT_LT(queued, 1000u);
    // The plug sends each frame back and the queue drops it: each reply
    // time runs out and the row sends its next frame (a frame may also be
    // lost before it is sent back, when the host is slow).
    uint32_t returned = 0;
    ASSERT_TRUE(ServeUntil([&] {
        for (const frameT &frame : Sent()) {
            EthModelWireReceive(controller_, frame.data(), static_cast<uint32_t>(frame.size()));
            ++returned;
        }
        tmTick();
        return returned >= 3;
    })) << "the row stalled after " << returned << " frame(s)";
    EXPECT_GE(row->lossRun, 2u);
    EXPECT_EQ(row->modes[0].good, 0u);
}

}  // namespace
