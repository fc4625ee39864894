// The test mode of a port: every frame it receives, tagged or not, goes to
// the CPU as it came and nowhere else, without learning its source; the
// other ports and the port itself after the test mode work as before.
#include "switchkit_path_board.h"

namespace {

class SwitchKitTestMode : public SwitchKitBoard {};

TEST_F(SwitchKitTestMode, PortUnderTestTrapsEveryFrameToTheCpuUnlearned)
{
    ASSERT_EQ(gprtTestCaptureSet(PortWord(0, 1), 1), GT_OK);
    const std::vector<uint8_t> tagged = EthFrame(STATION_B, STATION_A, 0x9000, 106);
    const std::vector<uint8_t> untagged = EthFrame(BROADCAST, STATION_A);
    for (const std::vector<uint8_t> *frame : {&tagged, &untagged}) {
        In(0, 1, *frame);
        EXPECT_TRUE(SwitchKitTestFramesTake().empty()) << "a frame under test was forwarded";
        const std::vector<switchKitTestCpuFrameT> cpu = SwitchKitTestCpuFramesTake();
        ASSERT_EQ(cpu.size(), 1u);
        EXPECT_EQ(cpu[0].frame.sourcePort, 1);
        EXPECT_EQ(cpu[0].frame.vid, frame == &tagged ? 106 : 1);
        // The frame's own bytes, its tag included, up to where the CPU's
        // copy adds the CRC and trailer.
        ASSERT_GE(cpu[0].data.size(), frame->size());
        if (frame == &tagged)
            EXPECT_TRUE(std::equal(frame->begin(), frame->end(), cpu[0].data.begin()));
    }
    EXPECT_TRUE(SwitchKitTestAuMessagesTake().empty()) << "a source under test was learned";
    std::array<uint32_t, 4> words{};
    uint32_t index = 0;
    EXPECT_FALSE(SwitchKitTestFdbRead(1, STATION_A, &words, &index));

    // Another port floods as before; the port itself once out of test mode.
    In(0, 2, untagged);
    EXPECT_EQ(OutPorts(SwitchKitTestFramesTake()), AllBut(0, 2));
    SwitchKitTestCpuFramesTake();
    ASSERT_EQ(gprtTestCaptureSet(PortWord(0, 1), 0), GT_OK);
    In(0, 1, untagged);
    EXPECT_EQ(OutPorts(SwitchKitTestFramesTake()), AllBut(0, 1));

    EXPECT_EQ(gprtTestCaptureSet(PortWord(0, 99), 1), GT_BAD_PARAM);
    EXPECT_EQ(gprtTestCaptureSet(PortWord(0, 1), 2), GT_BAD_PARAM);
}

}  // namespace
