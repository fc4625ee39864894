// The egress board: board 255 through the kit's start-up (the path board's
// settings), its port 0.4 the egress under test at a speed the test sets.
// Frames go out of it from the CPU with the traffic class that picks
// their queue, each carrying its queue and a sequence number, and are read
// back in the order they left as the test's clock moves on.
#pragma once

#include <algorithm>
#include <vector>

#include "switchkit_egress.h"
#include "switchkit_pce_board.h"
#include "switchkit_portlimits.h"
#include "switchkit_portmode.h"

namespace switchkitegresstest {

constexpr uint8_t OUT_PORT = 4;
constexpr uint32_t OUT = OUT_PORT;  // its port word on device 0
constexpr uint32_t QUEUE_BYTE = 14;
constexpr uint32_t SEQUENCE_BYTE = 15;
// Speed codes of corePortSpeedSet.
constexpr uint32_t SPEED_10 = 0;
constexpr uint32_t SPEED_100 = 1;

// A frame of length bytes (without CRC) that says its queue and number.
inline std::vector<uint8_t> QueueFrame(uint8_t queue, uint32_t number, uint32_t length)
{
    std::vector<uint8_t> f(length, 0);
    const macT destination = Station(2), source = Station(1);
    std::copy(destination.begin(), destination.end(), f.begin());
    std::copy(source.begin(), source.end(), f.begin() + 6);
    f[12] = uint8_t(ETHERTYPE_TEST >> 8);
    f[13] = uint8_t(ETHERTYPE_TEST);
    f[QUEUE_BYTE] = queue;
    f[SEQUENCE_BYTE] = uint8_t(number);
    return f;
}

// Wire time of a frame at a speed, in microseconds (preamble, gap, CRC).
constexpr double WireMicroseconds(uint32_t length, uint32_t mbps)
{
    return double(length + 24) * 8 / mbps;
}

class SwitchKitEgress : public SwitchKitPceBoard {
protected:
    void SetUp() override
    {
        SwitchKitPceBoard::SetUp();
        SwitchKitTestFramesTake();
    }

    static void SpeedSet(uint32_t speed)
    {
        ASSERT_EQ(corePortSpeedAnSet(0, OUT_PORT, 0), GT_OK);
        ASSERT_EQ(corePortSpeedSet(0, OUT_PORT, speed), GT_OK);
    }

    // count frames from the CPU into a queue of the port.
    static void Send(uint8_t queue, uint32_t count, uint32_t length = 1000)
    {
        switchKitTxTargetT target{};
        target.port = OUT_PORT;
        target.vid = 1;
        target.trafficClass = queue;
        for (uint32_t n = 0; n < count; n++) {
            const std::vector<uint8_t> f = QueueFrame(queue, n, length);
            ASSERT_EQ(SwitchKitPathCpuTransmit(0, f.data(), uint32_t(f.size()), target), GT_OK);
        }
    }

    // The queues of the frames that left the port since the last look, in
    // the order they left, after the clock moved on by ms.
    static std::vector<uint8_t> Left(uint64_t ms = 0)
    {
        if (ms != 0) {
            SwitchKitTestClockAdvance(ms);
        }
        SwitchKitTestStep();
        std::vector<uint8_t> queues;
        for (const switchKitTestFrameT &f : SwitchKitTestFramesTake()) {
            if (f.device == 0 && f.port == OUT_PORT && f.data.size() > QUEUE_BYTE) {
                queues.push_back(f.data[QUEUE_BYTE]);
            }
        }
        return queues;
    }

    static size_t CountOf(const std::vector<uint8_t> &queues, uint8_t queue)
    {
        size_t n = 0;
        for (uint8_t q : queues) {
            n += q == queue;
        }
        return n;
    }

    static switchKitEgressCountersT Counters(uint8_t queue)
    {
        switchKitEgressCountersT c{};
        EXPECT_EQ(SwitchKitEgressCountersGet(0, OUT_PORT, queue, &c), GT_OK);
        return c;
    }

    static uint16_t QueueLength(uint8_t queue)
    {
        uint16_t n = 0;
        EXPECT_EQ(gtTxPortQGetDescNumber(OUT, queue, &n), GT_OK);
        return n;
    }
};

}  // namespace switchkitegresstest
