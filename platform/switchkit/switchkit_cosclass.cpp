// A frame's traffic class at ingress (tag, port default, forcing, the
// forwarding entries' classes) and the priority its tag leaves with.
#include <cstring>

#include "switchkit_cos.h"

namespace {

constexpr uint32_t MAC_BYTES = 6;

// The class a static entry of (address, VID) gives; false when none does.
bool entryClass(const uint8_t *address, uint16_t vid, bool source, uint8_t *trafficClass)
{
    skMacT mac;
    std::memcpy(mac.data(), address, MAC_BYTES);
    skFdbSlotT slot{};
    if (!skFdbFind(mac, vid, &slot) || !slot.entry.isStatic) {
        return false;
    }
    *trafficClass = source ? slot.entry.srcTc : slot.entry.dstTc;
    return true;
}

}  // namespace

void skCosIngressClass(const skDeviceT &device, skFrameT &f)
{
    const skPortT &port = device.ports[f.sourcePort];
    f.cos.trafficClass = f.tagged && !port.defaultClassForced.load(std::memory_order_relaxed)
                             ? skCosClassOfPriority(f.cos.userPriority)
                             : port.defaultClass.load(std::memory_order_relaxed);
    if (!skGlobal().macEntryClass.load(std::memory_order_relaxed)) {
        return;
    }
    uint8_t trafficClass = 0;
    if (entryClass(f.addresses + MAC_BYTES, f.vid, true, &trafficClass)) {
        f.cos.trafficClass = trafficClass;
    }
    if (entryClass(f.addresses, f.vid, false, &trafficClass)) {
        f.cos.trafficClass = trafficClass;
    }
}

uint8_t skCosEgressPriority(const skFrameT &f)
{
    uint8_t priority = f.cos.userPriority;
    if (!f.priorityMarked && skCosPriorityOfClass(f.cos.trafficClass, &priority)) {
        return priority;
    }
    return f.cos.userPriority;
}
