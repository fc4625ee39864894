// The MAC counters of the device's ports (slot 7), and the port's interface
// counters and the two banks of port counters made from them.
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

// The interface counters of the port from the accumulators. The MAC's
// good-packet counters count unicast frames only; broadcasts and
// multicasts have counters of their own.
void interfaceRefresh_f(ifRecordT *entry, const std::array<uint64_t, SWMX_MAC_COUNTERS> &c)
{
    const uint64_t inMulticast = at_f(c, counterT::MulticastPktsRcv);
    const uint64_t inBroadcast = at_f(c, counterT::BroadcastPktsRcv);
    const uint64_t inUnicast = at_f(c, counterT::GoodPktsRcv);
    const uint64_t outMulticast = at_f(c, counterT::MulticastPktsSent);
    const uint64_t outBroadcast = at_f(c, counterT::BroadcastPktsSent);
    const uint64_t outUnicast = at_f(c, counterT::GoodPktsSent);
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

uint32_t low_f(uint64_t value)
{
    return static_cast<uint32_t>(value);
}

// The port record's two banks of twelve counters, as the switch layer's
// counter ids read them. The first bank is the dot3 statistics (alignment
// and FCS errors, single and multiple collision frames, SQE test errors,
// deferred transmissions, late and excessive collisions, MAC transmit
// errors, carrier sense errors, frames too long, MAC receive errors); the
// MAC counts neither alignment, SQE, deferral nor carrier errors, and does
// not tell single from multiple collisions, so every collision is counted
// as a single one. The second bank is the RMON statistics the interface
// entry does not hold: drop events, undersize, oversize, fragments and
// jabbers, an unused sixth, and the six frame size buckets (received and
// sent together).
void banksRefresh_f(uint32_t (&banks)[24], const std::array<uint64_t, SWMX_MAC_COUNTERS> &c)
{
    const uint32_t first[12] = {
        0, low_f(at_f(c, counterT::BadCrc)), low_f(at_f(c, counterT::Collisions)), 0, 0, 0,
        low_f(at_f(c, counterT::LateCollisions)), low_f(at_f(c, counterT::ExcessiveCollisions)),
        low_f(at_f(c, counterT::MacTxError)), 0, low_f(at_f(c, counterT::OversizePkts)),
        low_f(at_f(c, counterT::MacRcvError)),
    };
    const uint32_t second[12] = {
        low_f(at_f(c, counterT::DropEvents)),    low_f(at_f(c, counterT::UndersizePkts)),
        low_f(at_f(c, counterT::OversizePkts)),  low_f(at_f(c, counterT::FragmentsPkts)),
        low_f(at_f(c, counterT::JabberPkts)),    0,
        low_f(at_f(c, counterT::Pkts64)),        low_f(at_f(c, counterT::Pkts65To127)),
        low_f(at_f(c, counterT::Pkts128To255)),  low_f(at_f(c, counterT::Pkts256To511)),
        low_f(at_f(c, counterT::Pkts512To1023)), low_f(at_f(c, counterT::Pkts1024ToMax)),
    };
    for (uint32_t i = 0; i < 12; ++i) {
        banks[i] = first[i];
        banks[12 + i] = second[i];
    }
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
    switchPortT *port = dyn->cfgPt != nullptr ? dyn->cfgPt->ports[portOnDevice] : nullptr;
    if (port == nullptr)
        return;
    banksRefresh_f(port->counters, accumulators);
    if (port->ifEntry != nullptr)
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
