// The QoS module's sender of QoS update requests: one request record on
// the stack for the length of the call, offered to every switch instance.
#include "qos.h"
#include "swiqos.h"

namespace {

constexpr uint32_t QOS_ID_BIT = 0x80000000;
constexpr int32_t NOT_HERE = 2;
constexpr int32_t HW_FULL = -193;

}  // namespace

int32_t qosSwitchMessageSend(uint32_t outHandle, uint32_t action, uint32_t port, uint32_t, uint32_t trafficClass,
                             uint32_t flowGroup, uint32_t classifier, uint32_t redId, uint32_t parameter,
                             uintptr_t value)
{
    swmxQosInfoT info{};
    info.action = action;
    info.port = port == SWMX_QOS_NOT_APPLICABLE ? port : port & ~QOS_ID_BIT;
    info.reserved = SWMX_QOS_NOT_APPLICABLE;
    info.trafficClass = trafficClass;
    info.flowGroup = flowGroup;
    info.classifier = classifier;
    info.redId = redId;
    info.parameter = parameter;
    info.value = value;
    info.outHandle = outHandle;
    const int32_t result = switchQosUpdate(&info);
    if (result == 0 || result == NOT_HERE)
        return 0;
    return result == HW_FULL ? QOS_HW_FULL : QOS_FAILED;
}
