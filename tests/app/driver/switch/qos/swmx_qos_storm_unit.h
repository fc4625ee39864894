// Storm protection over the chip QoS update: a policy made on instance 0's
// port through the switch layer's requests (its default traffic class and
// traffic class 1 each with a conditioner and counter record), the storm
// settings sent as SET 31 and 128, the conditioner's byte count preset or
// grown by real frames, and the virtual clock's 100 ms ticks driving the
// polls and the restore.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "cmd_driver.h"
#include "log.h"
#include "swmx_qos_add_unit.h"
#include "swmxqspint.h"
#include "swmxtrfcint.h"
#include "sys.h"
#include "utltimerint.h"

class swmxQosStormTest : public swmxQosAddTest {
protected:
    using wordsT = std::array<int32_t, 5>;  // status, action, rate kbit/s, timeout s, window ms
    static constexpr uint32_t TC = 1;
    static constexpr uint32_t UDP_CLASSIFIER = 40;
    static constexpr uint16_t UDP_PORT = 5000;

    void SetUp() override
    {
        swmxQosAddTest::SetUp();
        UdpClassifier(UDP_CLASSIFIER, UDP_PORT);
        Collect();
    }

    // The policy of the port with traffic class 1 and its flow group 1,
    // holding the classifiers given.
    static void PolicyWith(absPortNumT port, std::initializer_list<uint32_t> classifiers)
    {
        PolicyMake(port, TC, 1);
        for (uint32_t classifier : classifiers)
            ASSERT_EQ(ClAdd(port, TC, 1, classifier), 0) << classifier;
    }
    static uint32_t DtcId(absPortNumT port) { return PolicyOf(port)->dtcTrafficCondId; }
    static uint32_t TcId(absPortNumT port) { return swmxQosTcFind(PolicyOf(port), TC)->trafficCondId; }

    // SET 31 (the default traffic class) or 128 (traffic class 1).
    static int32_t Storm(absPortNumT port, uint32_t parameter, const wordsT &words)
    {
        const uint32_t tc = parameter == SWMX_QOS_PID_TC_STORM ? TC : SWMX_QOS_NOT_APPLICABLE;
        return Send(Info(SWMX_QOS_SET, port, parameter, tc, SWMX_QOS_NOT_APPLICABLE,
                         reinterpret_cast<uintptr_t>(words.data())));
    }
    static swmxQspConfigT *Record(uint32_t trafCondId) { return swmxQspConfigFind(trafCondId); }
    static uint32_t Records() { return utlListCountGet(swmxQspConfigList_f); }

    // The conditioner's byte count as storm protection reads it (instance
    // 0's device; no frame has reached the hardware counters).
    void CountSet(uint32_t trafCondId, uint64_t bytes)
    {
        swmxTcMeteringCounterT *record = swmxTrfcRecord(&Dyn(0), trafCondId);
        ASSERT_NE(record, nullptr);
        record->accAggregate = bytes;
    }

    // The virtual clock: ticks of the 100 ms queue, each with all the
    // expiries it brings (a timer step runs only a budget of callbacks).
    static void Ticks(uint32_t ticks)
    {
        for (uint32_t t = 0; t < ticks; ++t) {
            utlTimerTick(&utlTimerTickQueues_g[UTL_TIMER_TICK_100MS]);
            for (uint32_t step = 0; step < 100 && (sysTimerFlags_g & UTL_TIMER_FLAG_EXPIRED) != 0; ++step)
                utlTimerProcess();
        }
    }

    // What the switch debug output and the log received since the last call.
    struct collectedT {
        std::string console;
        std::vector<std::string> events;  // storm protection's log texts, in order
    };
    collectedT Collect()
    {
        const cmdDriverResultT result = cmdDriverCollect();
        collectedT out{result.text(SWITCH_CONSOLE), {}};
        for (const logRecordedT &record : result.logs) {
            if (record.module != SWITCH_MODULE_ID || record.subtype != 8)
                continue;
            EXPECT_EQ(record.type, 66u);
            EXPECT_EQ(record.severity & LOG_SEVERITY_MASK, 6u);
            EXPECT_EQ(record.source, "swmxqsp");
            EXPECT_EQ(record.reference, "");
            EXPECT_EQ(record.referenceNumber, 0u);
            out.events.push_back(record.text);
        }
        return out;
    }
    static std::string Disabled(absPortNumT port)
    {
        return "QoS Storm Protection has disabled port " + std::to_string(switchPortGetDisplayNum(port));
    }
    static std::string Enabled(absPortNumT port)
    {
        return "QoS Storm Protection has re-enabled port " + std::to_string(switchPortGetDisplayNum(port));
    }
    static bool PortEnabled(absPortNumT port) { return switchPortGet(port)->enabled != 0; }
};
