// What a new or moved source seen on a port makes the data path do:
// - off (the device's learning bit clear, or the port's learning off outside
//   controlled learning): nothing is learnt and no message is sent;
// - hardware learning (the port's learning on): the entry is written and a
//   new-address message sent;
// - controlled learning: the chip layer turns every port's learning off and
//   the CPU writes the entries, so the device's learning bit alone decides,
//   and the source is only reported on the address-update queue;
// - report (the port's learning off with the report action, a locked port):
//   the source is only reported, as under controlled learning.
#include "switchkit_learnctl.h"

#include "switchkit_pathint.h"

bool SwitchKitPathL2ControlRead(uint8_t number, uint32_t *value)
{
    const skDeviceT *device = skDevice(number);
    if (device == nullptr)
        return false;
    *value = device->l2Control.load(std::memory_order_relaxed);
    return true;
}

bool SwitchKitPathL2ControlWrite(uint8_t number, uint32_t value)
{
    skDeviceT *device = skDevice(number);
    if (device == nullptr)
        return false;
    device->l2Control.store(value, std::memory_order_relaxed);
    return true;
}

skLearnModeT skLearnModeOf(const skDeviceT &device, const skPortT &port)
{
    if ((device.l2Control.load(std::memory_order_relaxed) & SWITCHKIT_L2_LEARN_ENABLE) == 0)
        return skLearnModeT::OFF;
    if (skGlobal().controlledLearning.load(std::memory_order_relaxed))
        return skLearnModeT::CONTROLLED;
    if (port.learn.load(std::memory_order_relaxed))
        return skLearnModeT::HARDWARE;
    return port.learnReport.load(std::memory_order_relaxed) ? skLearnModeT::REPORT : skLearnModeT::OFF;
}
