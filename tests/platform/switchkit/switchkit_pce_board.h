// The path board for the policy engine's tests: what a frame in on a port
// came to (the frames out, those to the CPU, whether a policy action
// dropped it), and board 255 brought up through the kit's start-up so that
// its devices have the engine's search memory, with the path board's
// settings and the user-defined fields of switchkit_pce_frames.h.
#pragma once

#include <vector>

#include "switchkit_model.h"
#include "switchkit_pce_fixture.h"
#include "switchkit_pce_frames.h"

struct pceFateT {
    std::vector<switchKitTestFrameT> out;
    std::vector<switchKitTestCpuFrameT> cpu;
    bool dropped;
};

inline pceFateT PceFate(uint8_t device, uint8_t port, const std::vector<uint8_t> &frame)
{
    switchKitPathCountersT before{};
    switchKitPathCountersT after{};
    EXPECT_EQ(SwitchKitPathCountersGet(device, &before), GT_OK);
    EXPECT_EQ(SwitchKitPortFrameIn(device, port, frame.data(), uint32_t(frame.size())), GT_OK);
    SwitchKitTestStep();
    EXPECT_EQ(SwitchKitPathCountersGet(device, &after), GT_OK);
    return {SwitchKitTestFramesTake(), SwitchKitTestCpuFramesTake(), after.policyDropped != before.policyDropped};
}

class SwitchKitPceBoard : public SwitchKitBoard {
protected:
    void SetUp() override
    {
        ASSERT_EQ(SwitchKitModelCreate(255), GT_OK);
        switchkitdevtest::TestHostInstall();
        switchkitdevtest::Board255Start();
        BoardConfigure(DEVICES);
        PceUdfsLoad();
    }
    void TearDown() override
    {
        SwitchKitHostSet(nullptr);
        SwitchKitDevTransmitRoutineSet(nullptr);
        SwitchKitBoard::TearDown();
    }
};
