// The chip QoS update's egress requests over the chip-layer test board:
// device 0 carries the switch-wide settings (its globalConfigOwner is 1),
// device 1 does not; the drop profile shadow starts empty; requests go
// through the switch layer to both instances as the QoS module sends them.
#pragma once

#include <string>
#include <vector>

#include "qos_port_unit.h"
#include "swmx_qos_unit.h"
#include "swmxqosegress.h"
#include "switchkit_log.h"
#include "switrace.h"

class swmxQosEgressTest : public swmxQosTest {
protected:
    void SetUp() override
    {
        swmxQosTest::SetUp();
        Dyn(0).globalConfigOwner = 1;
        Dyn(1).globalConfigOwner = 0;
        swmxQosDropProfile_f = {};
        SwitchKitCallLogClear();
        Console();
    }
    void TearDown() override
    {
        SwitchKitCallFaultsClear();
        for (uint32_t speedClass = 2; speedClass <= 4; ++speedClass)
            qosUnitDefaultRedSet(speedClass, 0);
        swmxQosDropProfile_f = {};
        swmxQosTest::TearDown();
    }

    // A request through the switch layer: the last negative result, else 0
    // or 2 as the last instance answered.
    static int32_t Send(uint32_t action, absPortNumT port, uint32_t parameter, const void *value,
                        uint32_t redId = SWMX_QOS_NOT_APPLICABLE)
    {
        swmxQosInfoT info = Info(action, port, parameter, reinterpret_cast<uintptr_t>(value));
        info.redId = redId;
        return switchQosUpdate(&info);
    }
    // A request naming one queue of a port (or of no port: -3).
    static int32_t SendQueue(uint32_t action, absPortNumT port, uint32_t parameter, uint32_t queue, uint32_t value,
                             uint32_t redId = SWMX_QOS_NOT_APPLICABLE)
    {
        const swmxQosQueueValueT pair{queue, &value};
        return Send(action, port, parameter, &pair, redId);
    }

    // The logged kit calls whose name starts with one of the prefixes.
    static std::vector<switchKitCallT> CallsOf(std::initializer_list<const char *> prefixes)
    {
        std::vector<switchKitCallT> found;
        for (const switchKitCallT &call : SwitchKitCallLogGet())
            for (const char *prefix : prefixes)
                if (call.name.rfind(prefix, 0) == 0)
                    found.push_back(call);
        return found;
    }
    // Every kit call of the egress side so far: queues, drop profiles, class maps.
    static std::vector<switchKitCallT> EgressCalls() { return CallsOf({"gtTxPort", "gcos", "gprt", "core"}); }

    static void Errors()
    {
        switchTrace_g.flags = SWITCH_TRACE_ENABLE;
        switchTraceFilterSet("", 0);
    }
};
