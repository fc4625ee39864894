// What the chip QoS relies on of the QoS module: the sender's request and
// its results, and the default RED curve of a port's speed.
#include <vector>

#include "qos_port_unit.h"
#include "qosmsg.h"
#include "swiprim.h"
#include "swmx_qos_unit.h"

namespace {

struct seenT {
    uint32_t instance;
    swmxQosInfoT info;
};
std::vector<seenT> seen_f;
int32_t answers_f[2] = {};

int32_t recorder_f(switchInstanceT *instance, swmxQosInfoT *infoPt)
{
    seen_f.push_back({instance->index, *infoPt});
    return answers_f[instance->index];
}

class SwmxQosModule : public swmxQosTest {
protected:
    void SetUp() override
    {
        swmxQosTest::SetUp();
        seen_f.clear();
        answers_f[0] = answers_f[1] = 0;
        for (uint32_t index = 0; index < 2; ++index)
            DriverSlotSet(index, SWITCH_SLOT_QOS_UPDATE, reinterpret_cast<void *>(recorder_f));
    }
    void TearDown() override
    {
        for (uint32_t index = 0; index < 2; ++index)
            DriverSlotSet(index, SWITCH_SLOT_QOS_UPDATE,
                          reinterpret_cast<void *>(static_cast<switchQosUpdateFnT>(swmxQosUpdate)));
        for (uint32_t speedClass = 2; speedClass <= 4; ++speedClass)
            qosUnitDefaultRedSet(speedClass, 0);
        swmxQosTest::TearDown();
    }
};

TEST_F(SwmxQosModule, TheSenderBuildsOneRequestAndFoldsTheResults)
{
    uint32_t value = 46;
    EXPECT_EQ(qosSwitchMessageSend(7, SWMX_QOS_SET, 0x80000000 | 5, 99, 1, 2, 3, 4, 112,
                                   reinterpret_cast<uintptr_t>(&value)),
              0);
    ASSERT_EQ(seen_f.size(), 2u) << "every instance is offered the request";
    const swmxQosInfoT &info = seen_f[0].info;
    EXPECT_EQ(info.action, SWMX_QOS_SET);
    EXPECT_EQ(info.port, 5u) << "bit 31 cleared";
    EXPECT_EQ(info.reserved, SWMX_QOS_NOT_APPLICABLE);
    EXPECT_EQ(info.trafficClass, 1u);
    EXPECT_EQ(info.flowGroup, 2u);
    EXPECT_EQ(info.classifier, 3u);
    EXPECT_EQ(info.redId, 4u);
    EXPECT_EQ(info.parameter, 112u);
    EXPECT_EQ(info.value, reinterpret_cast<uintptr_t>(&value));
    EXPECT_EQ(info.outHandle, 7u);
    seen_f.clear();
    EXPECT_EQ(qosSwitchMessageSend(0, SWMX_QOS_ADD, SWMX_QOS_NOT_APPLICABLE, 0, 0, 0, 0, 1, 300, 0), 0);
    EXPECT_EQ(seen_f[0].info.port, SWMX_QOS_NOT_APPLICABLE) << "-3 stays -3";

    struct caseT {
        int32_t first;
        int32_t second;
        int32_t result;
        size_t offered;
    };
    const caseT cases[] = {{2, 0, 0, 2}, {2, 2, 0, 2}, {-193, 0, -99, 1}, {0, -193, -99, 2}, {-200, 0, -100, 1},
                           {2, -397, -100, 2}};
    for (const caseT &c : cases) {
        seen_f.clear();
        answers_f[0] = c.first;
        answers_f[1] = c.second;
        EXPECT_EQ(qosSwitchMessageSend(0, SWMX_QOS_DELETE, 5, 0, 0, 0, 0, 0, 10, 0), c.result) << c.first << c.second;
        EXPECT_EQ(seen_f.size(), c.offered);
    }
}

TEST_F(SwmxQosModule, DefaultRedCurvesByPortSpeed)
{
    uint32_t red = 0;
    qosUnitDefaultRedSet(switchPortGet(1)->maxSpeedClass, 0);
    EXPECT_EQ(qosPortDefaultRedGet(1, &red), -100);
    qosUnitDefaultRedSet(switchPortGet(1)->maxSpeedClass, 2);
    EXPECT_EQ(qosPortDefaultRedGet(1, &red), 0);
    EXPECT_EQ(red, 0x80000002u);
    EXPECT_EQ(qosPortDefaultRedGet(1, nullptr), -98);
    EXPECT_EQ(qosPortDefaultRedGet(switchGetLastPortNum() + 1, &red), -98);
}

}  // namespace
