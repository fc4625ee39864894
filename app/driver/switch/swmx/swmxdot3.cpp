// The dot3 statistics of a port from its 31 accumulated MAC counters: the
// MAC counts CRC errors, oversize frames, late and excessive collisions and
// its own transmit and receive errors; it does not tell single from
// multiple collisions, nor count alignment, SQE, deferral or carrier errors.
#include "swmxdot3.h"

#include "swmxmain.h"
#include "swmxport.h"
#include "switchkit_seam.h"

namespace {

// The port's accumulated MAC counters brought up to date; null when the
// instance has no chip data of this driver or the port is not on its device.
const std::array<uint64_t, SWMX_MAC_COUNTERS> *counters_f(switchInstanceT *instance, const switchPortT *port)
{
    swmxDynT *dyn = swmxGetMxDynPt(instance);
    if (dyn == nullptr || port == nullptr || port->portOnDevice >= SWITCH_DEV_PORT_MAX)
        return nullptr;
    swmxPortMacCountersUpdate(dyn, port->portOnDevice);
    return &dyn->macCounters[port->portOnDevice];
}

}  // namespace

int32_t swmxPortDot3CountersGet(switchInstanceT *instance, const switchPortT *port, switchPortDot3T *dot3)
{
    const auto *counted = counters_f(instance, port);
    if (counted == nullptr)
        return SWITCH_ERR_NO_PORT;
    const auto &c = *counted;
    const auto at = [&c](switchKitMacCounterT which) { return c[static_cast<uint32_t>(which)]; };
    dot3->fcsErrors = at(switchKitMacCounterT::BadCrc);
    dot3->frameTooLongs = at(switchKitMacCounterT::OversizePkts);
    dot3->lateCollisions = at(switchKitMacCounterT::LateCollisions);
    dot3->excessiveCollisions = at(switchKitMacCounterT::ExcessiveCollisions);
    dot3->macTxErrors = at(switchKitMacCounterT::MacTxError);
    dot3->macRxErrors = at(switchKitMacCounterT::MacRcvError);
    return SWITCH_OK;
}

int32_t swmxPortBridgeCountersGet(switchInstanceT *instance, const switchPortT *port,
                                  switchPortBridgeCountersT *counters)
{
    const auto *counted = counters_f(instance, port);
    if (counted == nullptr)
        return SWITCH_ERR_NO_PORT;
    const auto &c = *counted;
    const auto at = [&c](switchKitMacCounterT which) { return c[static_cast<uint32_t>(which)]; };
    // The good-packet counters hold the unicasts only.
    counters->inFrames = at(switchKitMacCounterT::GoodPktsRcv) + at(switchKitMacCounterT::BroadcastPktsRcv) +
                         at(switchKitMacCounterT::MulticastPktsRcv);
    counters->outFrames = at(switchKitMacCounterT::GoodPktsSent) + at(switchKitMacCounterT::BroadcastPktsSent) +
                          at(switchKitMacCounterT::MulticastPktsSent);
    // The frames the port's receive side dropped: for want of resources and as bad.
    counters->inDiscards = at(switchKitMacCounterT::DropEvents) + at(switchKitMacCounterT::BadPktsRcv);
    counters->mtuExceeded = at(switchKitMacCounterT::OversizePkts);
    return SWITCH_OK;
}
