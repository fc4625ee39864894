// A port's egress queue settings (SET 1200, 1201, 1300..1303) as the kit
// receives them, and the stop, flush and restart of a port's queues that a
// shaper change on a 10-gigabit device takes.
#include <gtest/gtest.h>

#include "swmx_kit_unit.h"
#include "swmx_qos_egress_unit.h"
#include "swmxport.h"

namespace {

constexpr uint32_t NO_SHAPER = 0xFFFFFFFF;
constexpr uint32_t TEN_GIG_DEVICE_TYPE = 0x01D111AB;
constexpr uint32_t MODE_SPEED_SHIFT = 13;
constexpr uint32_t MODE_SPEED_MASK = 0xE000;
constexpr uint32_t SPEED_10G = 3;

class SwmxQosQueue : public swmxQosEgressTest {
protected:
    static int32_t Set(absPortNumT port, uint32_t parameter, uint32_t value)
    {
        return Send(SWMX_QOS_SET, port, parameter, &value);
    }
    static int32_t SetQueue(absPortNumT port, uint32_t parameter, uint32_t queue, uint32_t value)
    {
        return SendQueue(SWMX_QOS_SET, port, parameter, queue, value);
    }
    // Device 1 made a 10-gigabit device in the kit's records.
    static void TenGig()
    {
        SwmxKitDeviceMake(1, TEN_GIG_DEVICE_TYPE);
        SwitchKitCallLogClear();
    }
    static std::vector<std::string> Names(const std::vector<switchKitCallT> &calls)
    {
        std::vector<std::string> names;
        for (const switchKitCallT &call : calls)
            names.push_back(call.name);
        return names;
    }
    static uint16_t Limit(uint8_t device, uint32_t portOnDevice, uint8_t queue)
    {
        uint16_t limit = 0;
        EXPECT_EQ(gtTxPortQGetMaxDescNumber(device, portOnDevice, queue, &limit), GT_OK);
        return limit;
    }
};

// The queue limit in units of 16 descriptors, on the named queue only.
TEST_F(SwmxQosQueue, LengthLimitInUnitsOf16)
{
    const absPortNumT port = Abs(0, 3);
    const uint16_t before = Limit(0, 3, 4);
    const uint16_t otherPort = Limit(0, 4, 2);
    struct caseT {
        uint32_t descriptors;
        uint16_t units;
    };
    for (const caseT c : {caseT{128, 8}, caseT{15, 0}, caseT{100, 6}, caseT{0x100080, 8}}) {
        ASSERT_EQ(SetQueue(port, 1300, 2, c.descriptors), 2) << c.descriptors;
        EXPECT_EQ(Limit(0, 3, 2), c.units) << c.descriptors;
    }
    EXPECT_EQ(Limit(0, 3, 4), before);
    EXPECT_EQ(Limit(0, 4, 2), otherPort);
}

TEST_F(SwmxQosQueue, SchedulerWeightAndDefaultQueueReachTheKit)
{
    const absPortNumT port = Abs(0, 3);
    const uint32_t lport = Word(0, 3);
    for (uint32_t scheduler = 0; scheduler < 3; ++scheduler)
        ASSERT_EQ(SetQueue(port, 1302, scheduler + 4, scheduler), 2);
    ASSERT_EQ(SetQueue(port, 1303, 1, 0x11E), 2);
    ASSERT_EQ(Set(port, 1200, 0x105), 2);
    const std::vector<switchKitCallT> calls = EgressCalls();
    ASSERT_EQ(calls.size(), 5u);
    const std::vector<std::vector<uint32_t>> groups = {{lport, 4, SWITCHKIT_ARB_STRICT},
                                                       {lport, 5, SWITCHKIT_ARB_WRR0},
                                                       {lport, 6, SWITCHKIT_ARB_WRR1}};
    for (uint32_t n = 0; n < 3; ++n) {
        EXPECT_EQ(calls[n].name, "gtTxPortQSetArbGroup");
        EXPECT_EQ(calls[n].args, groups[n]) << n;
    }
    EXPECT_EQ(calls[3].name, "gtTxPortQSetWrrProfile");
    EXPECT_EQ(calls[3].args, (std::vector<uint32_t>{lport, 1, 0x1E}));
    EXPECT_EQ(calls[4].name, "coreSetPortDefaultTc");
    EXPECT_EQ(calls[4].args, (std::vector<uint32_t>{lport, 5}));
}

TEST_F(SwmxQosQueue, OverrideSetsTheSwitchWideAndThePortsOwn)
{
    const absPortNumT port = Abs(0, 3);
    const uint32_t lport = Word(0, 3);
    for (uint32_t enable : {1u, 0u}) {
        SwitchKitCallLogClear();
        ASSERT_EQ(Set(port, 1201, enable), 2);
        const std::vector<switchKitCallT> calls = EgressCalls();
        ASSERT_EQ(Names(calls), (std::vector<std::string>{"gcosSetMacEntryTcOverrideEnable", "gprtPortOverrideTcEnable"}));
        EXPECT_EQ(calls[0].args, (std::vector<uint32_t>{enable}));
        EXPECT_EQ(calls[1].args, (std::vector<uint32_t>{lport, enable}));
    }
    SwitchKitCallLogClear();
    SwitchKitCallFaultOnce("gcosSetMacEntryTcOverrideEnable", GT_FAIL, 0);
    EXPECT_EQ(Set(port, 1201, 1), -300);
    EXPECT_TRUE(CallsOf({"gprtPortOverrideTcEnable"}).empty()) << "the first refusal ends the request";
}

// Refused before any kit call: a queue outside 0..7 on every per-queue
// parameter, a scheduler outside 0..2, a missing value; a port of another
// instance reaches none of it.
TEST_F(SwmxQosQueue, BadRequestsReachNoKitCall)
{
    const absPortNumT port = Abs(0, 3);
    Errors();
    for (uint32_t parameter : {1300u, 1301u, 1302u, 1303u}) {
        for (uint32_t queue : {8u, 255u, 0x80000000u})
            EXPECT_EQ(SetQueue(port, parameter, queue, 1), -198) << parameter << " queue " << queue;
        EXPECT_EQ(Send(SWMX_QOS_SET, port, parameter, nullptr), -198) << parameter;
    }
    EXPECT_NE(Console().find("invalid queue 8"), std::string::npos);
    EXPECT_EQ(SetQueue(port, 1302, 2, 3), -198);
    EXPECT_NE(Console().find("invalid arbitration group value 3"), std::string::npos);
    EXPECT_EQ(Send(SWMX_QOS_SET, port, 1200, nullptr), -198);
    EXPECT_TRUE(EgressCalls().empty());

    swmxQosInfoT info = Info(SWMX_QOS_SET, port, 1200);
    uint32_t queue = 3;
    info.value = reinterpret_cast<uintptr_t>(&queue);
    EXPECT_EQ(swmxQosUpdate(Instance(1), &info), 2);
    EXPECT_TRUE(EgressCalls().empty());
}

// A kit failure of each per-queue parameter is answered -300.
TEST_F(SwmxQosQueue, KitRefusals)
{
    const absPortNumT port = Abs(0, 3);
    struct caseT {
        uint32_t parameter;
        uint32_t value;
        const char *call;
    };
    const caseT cases[] = {{1300, 64, "gtTxPort4TcMaxDescNumber"},  {1301, NO_SHAPER, "gtTxPortQShaperEnable"},
                           {1301, 2000, "gtTxPortQSetShaperProfile"}, {1301, 2000, "gtTxPortQShaperEnable"},
                           {1302, 1, "gtTxPortQSetArbGroup"},        {1303, 9, "gtTxPortQSetWrrProfile"}};
    for (const caseT &c : cases) {
        SwitchKitCallFaultOnce(c.call, GT_FAIL, 0);
        EXPECT_EQ(SetQueue(port, c.parameter, 1, c.value), -300) << c.parameter << " " << c.call;
        SwitchKitCallFaultsClear();
    }
    SwitchKitCallFaultOnce("coreSetPortDefaultTc", GT_FAIL, 0);
    EXPECT_EQ(Set(port, 1200, 2), -300);
}

// No shaper: only the queue's shaper goes off; the port's queues keep
// running. A rate on a gigabit device: the queue steps answer 2 and the
// shaper is still set (speed argument 3) and switched on.
TEST_F(SwmxQosQueue, ShaperOnAGigabitDevice)
{
    const absPortNumT port = Abs(0, 3);
    const uint32_t lport = Word(0, 3);
    ASSERT_EQ(SetQueue(port, 1301, 5, NO_SHAPER), 2);
    std::vector<switchKitCallT> calls = EgressCalls();
    ASSERT_EQ(Names(calls), std::vector<std::string>{"gtTxPortQShaperEnable"});
    EXPECT_EQ(calls[0].args, (std::vector<uint32_t>{lport, 5, 0}));

    SwitchKitCallLogClear();
    ASSERT_EQ(SetQueue(port, 1301, 5, 2000), 2);
    calls = EgressCalls();
    ASSERT_EQ(Names(calls), (std::vector<std::string>{"gtTxPortQSetShaperProfile", "gtTxPortQShaperEnable"}));
    EXPECT_EQ(calls[0].args[0], lport);
    EXPECT_EQ(calls[0].args[1], 5u);
    EXPECT_EQ(calls[0].args[2], 3u);
    EXPECT_EQ(calls[1].args, (std::vector<uint32_t>{lport, 5, 1}));
}

// On a 10-gigabit device a rate stops and flushes the port's queues in
// use, sets the shaper (speed argument 6 when the port asks for 10 Gbit/s)
// and starts the queues again; a refused shaper leaves them stopped.
TEST_F(SwmxQosQueue, ShaperOnATenGigabitDeviceStopsAndRestartsTheQueues)
{
    TenGig();
    const absPortNumT port = Abs(1, 1);
    switchPortT *record = switchPortGet(port);
    record->siModeReq = (record->siModeReq & ~MODE_SPEED_MASK) | SPEED_10G << MODE_SPEED_SHIFT;
    std::fill(std::begin(record->egressQueueEnable), std::end(record->egressQueueEnable), 0);
    record->egressQueueEnable[2] = record->egressQueueEnable[6] = 1;
    const uint32_t lport = Word(1, 1);

    ASSERT_EQ(SetQueue(port, 1301, 6, 3000), 0);
    std::vector<switchKitCallT> calls = EgressCalls();
    ASSERT_EQ(Names(calls), (std::vector<std::string>{"gtTxPortQueueTxEnable", "gtTxPortQueueTxEnable",
                                                      "gtTxPortQueuesFlush", "gtTxPortQSetShaperProfile",
                                                      "gtTxPortQShaperEnable", "gtTxPortQueueTxEnable",
                                                      "gtTxPortQueueTxEnable"}));
    EXPECT_EQ(calls[0].args, (std::vector<uint32_t>{lport, 2, 0}));
    EXPECT_EQ(calls[1].args, (std::vector<uint32_t>{lport, 6, 0}));
    EXPECT_EQ(calls[3].args[2], 6u);
    EXPECT_EQ(calls[6].args, (std::vector<uint32_t>{lport, 6, 1}));

    SwitchKitCallLogClear();
    SwitchKitCallFaultOnce("gtTxPortQSetShaperProfile", GT_FAIL, 0);
    EXPECT_EQ(SetQueue(port, 1301, 6, 3000), -300);
    EXPECT_EQ(Names(EgressCalls()), (std::vector<std::string>{"gtTxPortQueueTxEnable", "gtTxPortQueueTxEnable",
                                                               "gtTxPortQueuesFlush", "gtTxPortQSetShaperProfile"}));
}

TEST_F(SwmxQosQueue, QueueEnableAll)
{
    switchPortT *gigabit = switchPortGet(Abs(0, 3));
    EXPECT_EQ(swmxPortTxQueueEnableAll(&Dyn(0), gigabit, 0), 2);
    EXPECT_TRUE(EgressCalls().empty());
    EXPECT_EQ(swmxPortTxQueueEnableAll(nullptr, gigabit, 0), -195);
    EXPECT_EQ(swmxPortTxQueueEnableAll(&Dyn(0), nullptr, 0), -195);

    TenGig();
    switchPortT *record = switchPortGet(Abs(1, 1));
    std::fill(std::begin(record->egressQueueEnable), std::end(record->egressQueueEnable), 1);
    record->egressQueueEnable[0] = 0;
    EXPECT_EQ(swmxPortTxQueueEnableAll(&Dyn(1), record, 1), 0);
    EXPECT_EQ(CallsOf({"gtTxPortQueueTxEnable"}).size(), 7u);
    EXPECT_TRUE(CallsOf({"gtTxPortQueuesFlush"}).empty()) << "a start flushes nothing";

    // A refused queue is reported and the others still stop; the flush
    // runs; the result tells of the failure.
    SwitchKitCallLogClear();
    Errors();
    SwitchKitCallFaultOnce("gtTxPortQueueTxEnable", GT_FAIL, 2);
    EXPECT_EQ(swmxPortTxQueueEnableAll(&Dyn(1), record, 0), -200);
    EXPECT_EQ(CallsOf({"gtTxPortQueueTxEnable"}).size(), 7u);
    EXPECT_EQ(CallsOf({"gtTxPortQueuesFlush"}).size(), 1u);
    EXPECT_NE(Console().find("Failed to DISABLE queue transmission on port " + std::to_string(record->displayNum) +
                             " queue 3"),
              std::string::npos);
    SwitchKitCallFaultOnce("gtTxPortQueuesFlush", GT_FAIL, 0);
    EXPECT_EQ(swmxPortTxQueueEnableAll(&Dyn(1), record, 0), -200);
}

}  // namespace
