// The QoS module over the chip-layer test board: board 255's two switch
// instances, their QoS update slots replaced by a recorder that keeps each
// message (with up to eight words of its value) and answers as the test
// scripts it; the module started as the application starts it and purged
// after each test. A test may give the slots back to the chip QoS code
// (RealChip) to run the module against the kit model.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "cmd.h"
#include "qos.h"
#include "qoscmd.h"
#include "qosmsg.h"
#include "swiprim.h"
#include "swiqos.h"
#include "swmx_qos_unit.h"

struct qosSeenT {
    uint32_t instance;
    swmxQosInfoT info;
    uint32_t words[7];  // the value's words, as many as its parameter has
    uint32_t pointed;   // for a value record naming a word: that word
};

class qosModuleTest : public swmxQosTest {
protected:
    void SetUp() override
    {
        swmxQosTest::SetUp();
        Seen().clear();
        Answer() = nullptr;
        for (uint32_t index = 0; index < 2; ++index)
            DriverSlotSet(index, SWITCH_SLOT_QOS_UPDATE, reinterpret_cast<void *>(Record));
        qosCmdMsgInit();
        qosInit();
        Seen().clear();
        Console();
    }
    void TearDown() override
    {
        Answer() = nullptr;
        qosPurge(0);
        RealChip();
        qosDebugFlags_g = 0;
        swmxQosTest::TearDown();
    }
    // The messages the module sent, oldest first, once per instance asked.
    static std::vector<qosSeenT> &Seen()
    {
        static std::vector<qosSeenT> seen;
        return seen;
    }
    // What the instance answers a message; null answers 0.
    using answerT = std::function<int32_t(uint32_t instance, const swmxQosInfoT &info)>;
    static answerT &Answer()
    {
        static answerT answer;
        return answer;
    }
    // The messages of instance 0 only: one per message the module sent.
    static std::vector<qosSeenT> Sent()
    {
        std::vector<qosSeenT> sent;
        for (const qosSeenT &seen : Seen())
            if (seen.instance == 0)
                sent.push_back(seen);
        return sent;
    }
    // Runs a command line through the command processor as the console
    // (handle 16) types it, at manager level unless told (0 is a
    // user-class session); what the console printed.
    static std::string Line(const std::string &line, uint8_t privilege = 2)
    {
        cmdLineRun(line.data(), line.size(), 16, privilege, false);
        return Console();
    }
    static bool Has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }
    static void RealChip()
    {
        for (uint32_t index = 0; index < 2; ++index)
            DriverSlotSet(index, SWITCH_SLOT_QOS_UPDATE,
                          reinterpret_cast<void *>(static_cast<switchQosUpdateFnT>(swmxQosUpdate)));
    }

private:
    // The value's words while the sender's record is still there.
    static void Copy(const swmxQosInfoT &info, qosSeenT *seen)
    {
        if (info.value == 0 || info.parameter == QOS_PID_TRUNK_PORT || info.action == SWMX_QOS_GET)
            return;
        const void *value = reinterpret_cast<const void *>(info.value);
        const uint32_t p = info.parameter;
        if (p == 1000 || (p >= 1100 && p <= 1103)) {
            const auto *entry = static_cast<const swmxQosMapEntryValueT *>(value);
            seen->words[0] = entry->map;
            seen->words[1] = entry->key;
            seen->words[2] = entry->bwClass;
            seen->pointed = entry->newValue != nullptr ? *entry->newValue : 0;
            return;
        }
        if ((p >= 305 && p <= 314) || (p >= 1300 && p <= 1303)) {
            const auto *queue = static_cast<const swmxQosQueueValueT *>(value);
            seen->words[0] = queue->queue;
            seen->pointed = queue->valuePt != nullptr ? *queue->valuePt : 0;
            return;
        }
        uint32_t count = 1;
        if (p == QOS_PID_DTC_METER || p == QOS_PID_TC_METER)
            count = 7;
        else if (p == QOS_PID_DTC_STORM || p == QOS_PID_TC_STORM)
            count = 5;
        else if (p == QOS_PID_DTC_ACTION || p == QOS_PID_TC_ACTION || p == QOS_PID_FG_ACTION)
            count = 3;
        else if (p == 401 || p == 402 || p == 403 || p == 404 || p == 405 || p == 700 || p == 900 || p == 950)
            count = 7;  // the first seven of eight
        std::memcpy(seen->words, value, count * sizeof(uint32_t));
    }
    static int32_t Record(switchInstanceT *instance, swmxQosInfoT *infoPt)
    {
        qosSeenT seen{instance->index, *infoPt, {}, 0};
        Copy(*infoPt, &seen);
        Seen().push_back(seen);
        return Answer() ? Answer()(instance->index, *infoPt) : 0;
    }
};
