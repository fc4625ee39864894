// GET 1304 through the switch layer's QoS update: a port's egress queue
// lengths and limits as the kit's egress stage holds them, limits in
// descriptors (the kit's units of 16 multiplied out), only the queues the
// asker wanted read, and a failing kit read ending the request with what
// was read before it kept.
#include <string>

#include "swmx_qos_unit.h"
#include "swmxmain.h"
#include "switchkit_egress.h"
#include "switchkit_log.h"
#include "switchkit_portlimits.h"
#include "switchkit_portmode.h"
#include "switchkit_seam.h"

namespace {

constexpr uint32_t PORT_K = 1;  // instance 0's port on device port 1
constexpr uint32_t UNSET = 0xA5A5A5A5;

class SwmxQosQueueLengths : public swmxQosTest {
protected:
    void TearDown() override
    {
        SwitchKitCallFaultsClear();
        swmxQosTest::TearDown();
    }
    uint32_t Word() { return swmxPortWord(&Dyn(0), switchPortGet(Abs(0, PORT_K))->portOnDevice); }
    // A record with every word unset and the given queues wanted.
    static swmxQosPortQueueLengthsT Asked(std::initializer_list<uint32_t> wanted)
    {
        swmxQosPortQueueLengthsT record{UNSET, UNSET, {}};
        for (swmxQosQueueStateT &queue : record.queues)
            queue = {0, UNSET, UNSET};
        for (uint32_t q : wanted)
            record.queues[q].wanted = 1;
        return record;
    }
    static int32_t Get(swmxQosPortQueueLengthsT *record)
    {
        swmxQosInfoT info = Info(SWMX_QOS_GET, Abs(0, PORT_K), SWMX_QOS_PID_QUEUE_LENGTHS,
                                 reinterpret_cast<uintptr_t>(record));
        return swmxQosUpdate(Instance(0), &info);
    }
};

TEST_F(SwmxQosQueueLengths, LimitsComeInDescriptorsForTheWantedQueuesOnly)
{
    ASSERT_EQ(gtTxPortMaxDescNumber(Word(), 40), GT_OK);
    for (uint32_t q = 0; q < 8; ++q)
        ASSERT_EQ(gtTxPort4TcMaxDescNumber(Word(), q, q + 1), GT_OK);
    swmxQosPortQueueLengthsT record = Asked({2, 7});
    ASSERT_EQ(Get(&record), SWMX_QOS_DONE);
    EXPECT_EQ(record.portLength, 0u);
    EXPECT_EQ(record.portLimit, 40u * 16);
    for (uint32_t q = 0; q < 8; ++q) {
        const bool wanted = q == 2 || q == 7;
        EXPECT_EQ(record.queues[q].length, wanted ? 0 : UNSET) << q;
        EXPECT_EQ(record.queues[q].limit, wanted ? (q + 1) * 16 : UNSET) << q;
        EXPECT_EQ(record.queues[q].wanted, wanted ? 1u : 0u) << q;
    }
}

// A burst from the CPU into queue 2 of a 10 Mbit/s port, the clock held:
// what the wire has not taken waits in queue 2 and counts on the port.
TEST_F(SwmxQosQueueLengths, LengthsAreTheDescriptorsWaitingNow)
{
    const uint8_t k = static_cast<uint8_t>(switchPortGet(Abs(0, PORT_K))->portOnDevice);
    ASSERT_EQ(corePortSpeedAnSet(0, k, 0), GT_OK);
    ASSERT_EQ(corePortSpeedSet(0, k, 0), GT_OK);
    switchKitTxTargetT target{};
    target.port = k;
    target.vid = 1;
    target.trafficClass = 2;
    constexpr uint32_t BURST = 40;
    for (uint32_t n = 0; n < BURST; ++n) {
        const std::vector<uint8_t> frame = EthFrame(STATION_B, STATION_A, 0x88B5, -1, 0, 1000);
        ASSERT_EQ(SwitchKitPathCpuTransmit(0, frame.data(), uint32_t(frame.size()), target), GT_OK);
    }
    SwitchKitTestStep();
    swmxQosPortQueueLengthsT record = Asked({2, 5});
    ASSERT_EQ(Get(&record), SWMX_QOS_DONE);
    EXPECT_GT(record.queues[2].length, BURST / 2);
    EXPECT_LT(record.queues[2].length, BURST);
    EXPECT_EQ(record.portLength, record.queues[2].length);
    EXPECT_EQ(record.queues[5].length, 0u);
    // Once the wire has taken them all, nothing waits.
    SwitchKitTestClockAdvance(1000);
    SwitchKitTestStep();
    ASSERT_EQ(Get(&record), SWMX_QOS_DONE);
    EXPECT_EQ(record.queues[2].length, 0u);
    EXPECT_EQ(record.portLength, 0u);
    ASSERT_EQ(corePortSpeedAnSet(0, k, 1), GT_OK);
}

TEST_F(SwmxQosQueueLengths, AFailingReadEndsTheRequestKeepingWhatWasWritten)
{
    Extended();
    struct caseT {
        const char *call;
        uint32_t skip;
        const char *line;
        uint32_t portLimit;    // expected after the failure
        uint32_t queue3Limit;  // expected after the failure
    };
    const caseT cases[] = {
        {"gtTxPortGetDescNumber", 0, "could not retrieve current descriptor count.\r\n", UNSET, UNSET},
        {"gtTxPortGetMaxDescNumber", 0, "could not retrieve max descriptors.\r\n", UNSET, UNSET},
        {"gtTxPortQGetDescNumber", 1, "could not retrieve current descriptor count.\r\n", 32, UNSET},
        {"gtTxPortQGetMaxDescNumber", 1, "could not retrieve max descriptors.\r\n", 32, UNSET},
    };
    ASSERT_EQ(gtTxPortMaxDescNumber(Word(), 2), GT_OK);
    ASSERT_EQ(gtTxPort4TcMaxDescNumber(Word(), 1, 3), GT_OK);
    for (const caseT &c : cases) {
        SwitchKitCallFaultOnce(c.call, GT_FAIL, c.skip);
        Console();
        swmxQosPortQueueLengthsT record = Asked({1, 3});
        EXPECT_EQ(Get(&record), SWMX_QOS_KIT_FAILED) << c.call;
        EXPECT_NE(Console().find(std::string("SWI ERROR:\x1b[0m (1) swmxQosUpdate: (")), std::string::npos) << c.call;
        EXPECT_EQ(record.portLimit, c.portLimit) << c.call;
        EXPECT_EQ(record.queues[3].limit, c.queue3Limit) << c.call;
        if (c.skip == 1)
            EXPECT_EQ(record.queues[1].length, 0u) << c.call;
        SwitchKitCallFaultsClear();
    }
}

TEST_F(SwmxQosQueueLengths, ARequestWithoutARecordIsRefused)
{
    EXPECT_EQ(Get(nullptr), SWMX_QOS_BAD_ARGUMENT);
}

}  // namespace
