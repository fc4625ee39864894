// The per-port settings: a port beyond the per-port tables is refused
// before any table is read, a port's RED curve list follows what the chip
// holds, and egress queue values are kept only once the chip took them.
#include <gtest/gtest.h>

#include "qos_module_unit.h"
#include "qosdata.h"
#include "swiportop.h"
#include "swmxport.h"
#include "switchkit_log.h"

class qosHwPortTest : public qosModuleTest {
protected:
    static qosPortQueueT Queue(absPortNumT port, uint32_t defaultQueue, uint32_t force, uint32_t red)
    {
        return {defaultQueue, force, red, port};
    }
    static void RefuseParameter(uint32_t parameter)
    {
        Answer() = [parameter](uint32_t, const swmxQosInfoT &info) { return info.parameter == parameter ? -1 : 0; };
    }
};

TEST_F(qosHwPortTest, PortBeyondTheTablesIsRefusedBeforeIndexing)
{
    for (const absPortNumT port : {QOS_PORT_TABLE_SIZE, QOS_PORT_TABLE_SIZE + 1, 0x7FFFFFFFu, QOS_NONE}) {
        const qosPortQueueT queue = Queue(port, 1, 1, QOS_NONE);
        EXPECT_EQ(qosPortQueueParamsSet(0, &queue), QOS_BAD_ARGUMENT) << port;
        qosEgressQueueParamsT egress{};
        egress.port = port;
        for (uint32_t &slot : egress.queues)
            slot = QOS_NOT_SET;
        egress.queues[0] = 0;
        egress.values = {64, QOS_NOT_SET, QOS_NOT_SET, QOS_NOT_SET};
        EXPECT_EQ(qosEgressQueueParamsSet(0, &egress), QOS_BAD_ARGUMENT) << port;
        qosPortQueueT out{};
        EXPECT_EQ(qosPortQueueSettingsGet(port, &out), 0u) << port;
        uint32_t counters[26] = {};
        EXPECT_EQ(qosPortEgressQueueCountersGet(0, port, counters), QOS_BAD_ARGUMENT) << port;
    }
    EXPECT_TRUE(Sent().empty());
}

TEST_F(qosHwPortTest, RedMoveIsUndoneWhenTheChipRefuses)
{
    const absPortNumT port = Abs(0, 1);
    uint32_t defaultKey = 0;
    ASSERT_EQ(qosPortDefaultRedGet(port, &defaultKey), 0);
    const qosRedCurveT *speedDefault = qosRedCurveFind(defaultKey);
    ASSERT_NE(speedDefault, nullptr);
    const qosRedCurveT *curve = qosRedCurveCreate(0, qosKey(3));
    ASSERT_NE(curve, nullptr);
    ASSERT_EQ(qosListHas(speedDefault->tailDropPorts, qosKey(port)), 1u);

    const auto where = [&] {
        return std::make_pair(qosListHas(speedDefault->tailDropPorts, qosKey(port)),
                              qosListHas(curve->ports, qosKey(port)));
    };
    Seen().clear();
    RefuseParameter(1202);
    qosPortQueueT queue = Queue(port, QOS_NOT_SET, QOS_NOT_SET, 3);
    EXPECT_EQ(qosPortQueueParamsSet(0, &queue), QOS_FAILED);
    EXPECT_EQ(where(), std::make_pair(1u, 0u));
    EXPECT_EQ(qosHwSettings_g.portQueue[port].redId, QOS_NONE);

    Answer() = nullptr;
    EXPECT_EQ(qosPortQueueParamsSet(0, &queue), 0);
    EXPECT_EQ(where(), std::make_pair(0u, 1u));
    EXPECT_EQ(qosHwSettings_g.portQueue[port].redId, 3u);
    EXPECT_EQ(Sent().back().info.port, port);

    // The curve it already uses: nothing to send.
    Seen().clear();
    EXPECT_EQ(qosPortQueueParamsSet(0, &queue), 0);
    EXPECT_TRUE(Sent().empty());

    // Back to the speed's default as tail drop, refused and then taken.
    RefuseParameter(1202);
    queue.redId = QOS_NONE;
    EXPECT_EQ(qosPortQueueParamsSet(0, &queue), QOS_FAILED);
    EXPECT_EQ(where(), std::make_pair(0u, 1u));
    EXPECT_EQ(qosHwSettings_g.portQueue[port].redId, 3u);
    Answer() = nullptr;
    EXPECT_EQ(qosPortQueueParamsSet(0, &queue), 0);
    EXPECT_EQ(where(), std::make_pair(1u, 0u));
    EXPECT_EQ(qosHwSettings_g.portQueue[port].redId, QOS_NONE);

    // A curve that does not exist.
    queue.redId = 4;
    EXPECT_EQ(qosPortQueueParamsSet(0, &queue), QOS_FAILED);
    EXPECT_EQ(where(), std::make_pair(1u, 0u));
}

TEST_F(qosHwPortTest, QueueSettingsAreKeptOnlyOnceTaken)
{
    const absPortNumT port = Abs(0, 2);
    RefuseParameter(1201);
    qosPortQueueT queue = Queue(port, 5, 1, QOS_NOT_SET);
    EXPECT_EQ(qosPortQueueParamsSet(0, &queue), QOS_FAILED);
    EXPECT_EQ(qosHwSettings_g.portQueue[port].defaultQueue, 5u);
    EXPECT_EQ(qosHwSettings_g.portQueue[port].forceDefaultQueue, 0u);

    qosEgressQueueParamsT egress{};
    egress.port = port;
    for (uint32_t &slot : egress.queues)
        slot = QOS_NOT_SET;
    egress.queues[1] = 1;
    egress.queues[3] = 3;
    egress.values = {64, 2000, 1, QOS_NOT_SET};
    // Queue 1 goes through, queue 3's scheduler is refused.
    Answer() = [](uint32_t, const swmxQosInfoT &info) {
        const auto *value = reinterpret_cast<const swmxQosQueueValueT *>(info.value);
        return info.parameter == 1302 && value->queue == 3 ? -193 : 0;
    };
    Seen().clear();
    EXPECT_EQ(qosEgressQueueParamsSet(0, &egress), QOS_HW_FULL);
    const qosEgressQueueT &one = qosHwSettings_g.portEgressQueue[port][1];
    const qosEgressQueueT &three = qosHwSettings_g.portEgressQueue[port][3];
    EXPECT_EQ(one.length, 64u);
    EXPECT_EQ(one.maxBandwidth, 2000u);
    EXPECT_EQ(one.scheduler, 1u);
    EXPECT_EQ(one.wrrWeight, 6u);
    EXPECT_EQ(three.maxBandwidth, 2000u);
    EXPECT_EQ(three.scheduler, 0u);
    ASSERT_EQ(Sent().size(), 6u);
    EXPECT_EQ(Sent()[0].words[0], 1u);
    EXPECT_EQ(Sent()[0].pointed, 64u);
    EXPECT_EQ(Sent()[0].info.port, port);
}

// The port's reset after a queue change sets it up again with the QoS
// module's queue settings, on the chip itself.
TEST_F(qosHwPortTest, PortSetUpAgainCarriesTheQueueSettings)
{
    RealChip();
    // The board fakes the port reset slot: the chip layer's own for this test.
    auto *const saved = Instance(0)->rtn.portReset;
    Instance(0)->rtn.portReset = swmxPortReset;
    const absPortNumT port = Abs(0, 3);
    const qosPortQueueT queue = Queue(port, 5, 1, QOS_NOT_SET);
    SwitchKitCallLogClear();
    EXPECT_EQ(qosPortQueueParamsSet(0, &queue), 0);
    std::vector<uint32_t> defaultClasses;
    std::vector<uint32_t> forced;
    for (const switchKitCallT &call : SwitchKitCallLogGet()) {
        if (call.name == "coreSetPortDefaultTc")
            defaultClasses.push_back(call.args.at(1));
        if (call.name == "gprtPortOverrideTcEnable")
            forced.push_back(call.args.at(1));
    }
    // The message programs the queue, the reset's set-up programs it again.
    EXPECT_EQ(defaultClasses, (std::vector<uint32_t>{5, 5}));
    EXPECT_EQ(forced, (std::vector<uint32_t>{1, 1}));

    SwitchKitCallLogClear();
    switchPortReset(port, 2);  // counters only: no set-up
    for (const switchKitCallT &call : SwitchKitCallLogGet())
        EXPECT_NE(call.name, "coreSetPortDefaultTc");
    Instance(0)->rtn.portReset = saved;
}
