// Two devices of the kit model in step mode for RED: a profile written to
// every queue of a set, a port put in RED mode on a set, and a queue's
// decisions over a number of frames offered at one length.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "switchkit_egress.h"
#include "switchkit_path.h"
#include "switchkit_red.h"
#include "switchkit_test.h"

constexpr uint32_t RED_UNIT_BYTES = 256;

// The thresholds the default curve of a RED curve has (start 100, 60, 20 and
// stop 120, 100, 60), with the given factors and averaging.
inline kitDropProfileT DefaultShapedProfile(uint8_t factor, uint8_t averaging)
{
    return {{100, 60, 20}, {120, 100, 60}, {factor, factor, factor}, averaging};
}

inline uint32_t RedPortWord(uint8_t device, uint8_t port)
{
    return uint32_t{device} << 8 | port;
}

class SwitchKitRedTest : public ::testing::Test {
  protected:
    static constexpr uint8_t PORTS = 12;

    void SetUp() override
    {
        SwitchKitPathReset();
        for (uint8_t d = 0; d < 2; d++) {
            ASSERT_EQ(SwitchKitPathDeviceCreate(d, PORTS), GT_OK);
        }
    }
    void TearDown() override { SwitchKitPathReset(); }

    static void SetWrite(uint32_t set, const kitDropProfileT &profile)
    {
        for (uint8_t q = 0; q < SWITCHKIT_EGRESS_QUEUES; q++) {
            ASSERT_EQ(gtTxPortConfigTrafficClassDropProfileSet(set, q, profile), GT_OK);
        }
    }
    static void PortRed(uint8_t device, uint8_t port, uint32_t set)
    {
        ASSERT_EQ(gtTxPortDropMode(RedPortWord(device, port), SWITCHKIT_DROP_MODE_RED), GT_OK);
        ASSERT_EQ(gtTxPortBindPortToDropProfileSet(RedPortWord(device, port), set), GT_OK);
    }
    // How many of `frames` offered at once to a queue holding `units` of
    // 256 bytes RED drops.
    static uint32_t Dropped(uint8_t device, uint8_t port, uint8_t queue, uint8_t bandwidthClass, uint32_t units,
                            uint32_t frames)
    {
        uint32_t dropped = 0;
        for (uint32_t i = 0; i < frames; i++) {
            dropped += skRedAdmit(device, port, queue, bandwidthClass, units * RED_UNIT_BYTES) ? 0 : 1;
        }
        return dropped;
    }
};
