// The chip QoS update over the chip-layer test board and the kit model in
// step mode: board 255's two devices with the policy-rule manager started,
// the data path and the output logical interfaces up, the QoS fields of each device record as the device
// start-up fills them, the policy tables cleared; the test plays the QoS
// module and sends its requests through the switch layer.
#pragma once

#include <cstdint>

#include "swiqos.h"
#include "swmx_pcl_unit.h"
#include "swmxqos.h"
#include "swmxqosdev.h"
#include "swmxqosint.h"
#include "switchkit_init.h"

// A policy record freed with everything below it (the caller has taken it
// out of every slot).
inline void QosPolicyFreeWhole(swmxQosPolicyT *policy)
{
    while (auto *tc = reinterpret_cast<swmxQosTcT *>(utlListRemoveFirst(policy->trafficClassList))) {
        while (auto *fg = reinterpret_cast<swmxQosFgT *>(utlListRemoveFirst(tc->flowGroupList))) {
            while (auto *cl = reinterpret_cast<swmxQosClT *>(utlListRemoveFirst(fg->classifierList)))
                swmxQosClFree(cl);
            swmxQosFgFree(fg);
        }
        swmxQosTcFree(tc);
    }
    swmxQosPolicyFree(policy);
}

class swmxQosTest : public swmxPclEntryTest {
protected:
    void SetUp() override
    {
        swmxPclEntryTest::SetUp();
        // The kit's output logical interfaces, as start-up leaves them.
        ASSERT_EQ(coreLibraryInit(kitLibraryT::LogicalInterface, {}), GT_OK);
        swmxQosInitialise();
        for (uint32_t index = 0; index < 2; ++index)
            ASSERT_EQ(swmxQosDeviceInitialise(&Dyn(index)), 0);
    }
    void TearDown() override
    {
        for (uint32_t index = 0; index < 2; ++index) {
            swmxQosDeviceRelease(&Dyn(index));
            Dyn(index).qosPolicyByPort.fill(nullptr);
        }
        swmxQosInitialise();
        swmxPclEntryTest::TearDown();
    }
    // A request as the QoS module's sender builds it: every index not
    // applicable, the reserved word -3, no session.
    static swmxQosInfoT Info(uint32_t action, absPortNumT port, uint32_t parameter, uintptr_t value = 0)
    {
        return swmxQosInfoT{action,
                            port,
                            SWMX_QOS_NOT_APPLICABLE,
                            SWMX_QOS_NOT_APPLICABLE,
                            SWMX_QOS_NOT_APPLICABLE,
                            SWMX_QOS_NOT_APPLICABLE,
                            SWMX_QOS_NOT_APPLICABLE,
                            parameter,
                            value,
                            0};
    }
    // Instance i's absolute port number of port on device k.
    static absPortNumT Abs(uint32_t index, uint32_t k) { return Instance(index)->absPort[k]; }
};
