// The MAC counters of the device's ports (slot 7) and the port's interface
// counters made from them.
#include "if_table.h"
#include "swmxmain.h"
#include "swmxport.h"
#include "switchkit_reg.h"
#include "switchkit_regaddr.h"
#include "switchkit_seam.h"

namespace {

constexpr uint32_t REGISTER_STRIDE = 4;

using counterT = switchKitMacCounterT;

uint64_t at_f(const std::array<uint64_t, SWMX_MAC_COUNTERS> &c, counterT which)
{
    return c[static_cast<uint32_t>(which)];
}

void counter64Set_f(ifCounter64T *counter, uint64_t value)
{
    counter->high = static_cast<uint32_t>(value >> 32);
    counter->low = static_cast<uint32_t>(value);
}

// The interface counters of the port from the accumulators.
void interfaceRefresh_f(ifRecordT *entry, const std::array<uint64_t, SWMX_MAC_COUNTERS> &c)
{
    const uint64_t inMulticast = at_f(c, counterT::MulticastPktsRcv);
    const uint64_t inBroadcast = at_f(c, counterT::BroadcastPktsRcv);
    const uint64_t inGood = at_f(c, counterT::GoodPktsRcv);
    const uint64_t inUnicast = inGood > inMulticast + inBroadcast ? inGood - inMulticast - inBroadcast : 0;
    const uint64_t outMulticast = at_f(c, counterT::MulticastPktsSent);
    const uint64_t outBroadcast = at_f(c, counterT::BroadcastPktsSent);
    const uint64_t outGood = at_f(c, counterT::GoodPktsSent);
    const uint64_t outUnicast = outGood > outMulticast + outBroadcast ? outGood - outMulticast - outBroadcast : 0;
    entry->ifInOctets = static_cast<uint32_t>(at_f(c, counterT::GoodOctetsRcv));
    entry->ifInUcastPkts = static_cast<uint32_t>(inUnicast);
    entry->ifInNUcastPkts = static_cast<uint32_t>(inMulticast + inBroadcast);
    entry->ifInMulticastPkts = static_cast<uint32_t>(inMulticast);
    entry->ifInBroadcastPkts = static_cast<uint32_t>(inBroadcast);
    entry->ifInDiscards = static_cast<uint32_t>(at_f(c, counterT::DropEvents));
    entry->ifInErrors = static_cast<uint32_t>(at_f(c, counterT::BadPktsRcv) + at_f(c, counterT::MacRcvError) +
                                              at_f(c, counterT::BadCrc));
    entry->ifOutOctets = static_cast<uint32_t>(at_f(c, counterT::GoodOctetsSent));
    entry->ifOutUcastPkts = static_cast<uint32_t>(outUnicast);
    entry->ifOutNUcastPkts = static_cast<uint32_t>(outMulticast + outBroadcast);
    entry->ifOutMulticastPkts = static_cast<uint32_t>(outMulticast);
    entry->ifOutBroadcastPkts = static_cast<uint32_t>(outBroadcast);
    entry->ifOutErrors = static_cast<uint32_t>(at_f(c, counterT::MacTxError) +
                                               at_f(c, counterT::ExcessiveCollisions) +
                                               at_f(c, counterT::LateCollisions));
    counter64Set_f(&entry->ifHCInOctets, at_f(c, counterT::GoodOctetsRcv));
    counter64Set_f(&entry->ifHCInUcastPkts, inUnicast);
    counter64Set_f(&entry->ifHCInMulticastPkts, inMulticast);
    counter64Set_f(&entry->ifHCInBroadcastPkts, inBroadcast);
    counter64Set_f(&entry->ifHCOutOctets, at_f(c, counterT::GoodOctetsSent));
    counter64Set_f(&entry->ifHCOutUcastPkts, outUnicast);
    counter64Set_f(&entry->ifHCOutMulticastPkts, outMulticast);
    counter64Set_f(&entry->ifHCOutBroadcastPkts, outBroadcast);
}

}  // namespace

void swmxPortMacCountersUpdate(swmxDynT *dyn, uint32_t portOnDevice)
{
    const auto device = static_cast<uint8_t>(dyn->devNum);
    const switchKitRegAddrT *db = coreRegAddrGet(device);
    if (db == nullptr || portOnDevice >= SWITCH_DEV_PORT_MAX || portOnDevice >= db->ports.size())
        return;
    std::array<uint64_t, SWMX_MAC_COUNTERS> &accumulators = dyn->macCounters[portOnDevice];
    const uint32_t base = db->ports[portOnDevice].macCounterBase;
    for (uint32_t i = 0; i < SWMX_MAC_COUNTERS; ++i) {
        uint32_t value = 0;
        // The registers clear when read: what they hold is new since the last update.
        if (hwPpReadRegister(device, base + REGISTER_STRIDE * i, &value) == GT_OK)
            accumulators[i] += value;
    }
    const switchPortT *port = dyn->cfgPt != nullptr ? dyn->cfgPt->ports[portOnDevice] : nullptr;
    if (port != nullptr && port->ifEntry != nullptr)
        interfaceRefresh_f(port->ifEntry, accumulators);
}

int32_t swmxDeviceStatsCopyMacCntrs(switchInstanceT *instance)
{
    swmxDynT *dyn = swmxDynGet(instance);
    if (dyn == nullptr)
        return SWITCH_ERR_NO_PORT;
    for (uint32_t k = 0; k < instance->portSlotCount && k < SWITCH_DEV_PORT_MAX; ++k) {
        if (instance->dev->ports[k] != nullptr)
            swmxPortMacCountersUpdate(dyn, k);
    }
    return SWITCH_OK;
}
