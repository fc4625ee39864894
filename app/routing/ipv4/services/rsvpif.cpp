// RSVP interface records: one per IP interface index, following the IP
// interfaces whether RSVP is enabled or not, with the bandwidth that
// admission reserves on each.
#include "if_table.h"
#include "rsvpint.h"
#include "vlan.h"

namespace {

constexpr uint32_t PERCENT_f = 100;

// The interface speed in bits per second, at least 1: the MIB interface
// entry's ifSpeed, for a VLAN first recomputed from its ports.
uint32_t speedRead_f(const rsvpInterfaceT *record)
{
    if (ipIfIdType(record->ifId) == IP_IF_TYPE_VLAN)
        vlanPortMibIfSpeedCalc(record->mibIfIndex);
    const uint32_t speed = ifSpeedGet(record->mibIfIndex);
    return speed != 0 ? speed : 1;
}

uint32_t limitOf_f(const rsvpInterfaceT *record)
{
    return static_cast<uint32_t>(static_cast<uint64_t>(record->speedBps) * record->maxBandwidthPercent / PERCENT_f);
}

void availableUpdate_f(rsvpInterfaceT *record)
{
    const uint32_t limit = limitOf_f(record);
    record->availableBps = limit > record->reservedBps ? limit - record->reservedBps : 0;
}

bool isDynamic_f(uint32_t index)
{
    const ipIntT *ipInt = ipIntGet(index);
    return ipInt != nullptr && ipInt->origin == IP_INT_ORIGIN_DYNAMIC;
}

}  // namespace

void rsvpInterfaceAdd(uint32_t index, interfaceIdT ifId, uint32_t mibIfIndex)
{
    if (index >= RSVP_IF_TABLE_SIZE)
        return;
    rsvpInterfaceT *record = &rsvpIfTable_g[index];
    const bool counted = record->inUse != 0;
    *record = rsvpInterfaceT{};
    record->inUse = 1;
    record->ifId = ifId;
    record->mibIfIndex = mibIfIndex;
    record->index = index;
    record->maxBandwidthPercent = RSVP_MAX_BANDWIDTH_DEFAULT;
    if (isDynamic_f(index)) {
        record->enabled = rsvpIfDynamic_g.enabled;
        record->debug = rsvpIfDynamic_g.debug;
        record->maxBandwidthPercent = rsvpIfDynamic_g.maxBandwidthPercent;
        record->encapUdp = rsvpIfDynamic_g.encapUdp;
        record->udpSend = rsvpIfDynamic_g.encapUdp;
    }
    record->speedBps = speedRead_f(record);
    availableUpdate_f(record);
    if (!counted)
        ++rsvpCounters_g.interfaces;
    rsvpInterfaceEnabledRecount();
}

void rsvpInterfaceDelete(uint32_t index)
{
    if (index >= RSVP_IF_TABLE_SIZE || rsvpIfTable_g[index].inUse == 0)
        return;
    // While the record is still in use, so the bandwidth goes back to it:
    // a new interface at this index must start with nothing reserved.
    rsvpResvInterfaceEnd(index);
    rsvpInterfaceT *record = &rsvpIfTable_g[index];
    record->inUse = 0;
    record->ifId = 0;
    record->mibIfIndex = 0;
    --rsvpCounters_g.interfaces;
    rsvpInterfaceEnabledRecount();
}

rsvpInterfaceT *rsvpInterfaceGet(rsvpIfCodeT ifCode)
{
    const uint32_t index = rsvpIfCodeIndex(ifCode);
    return index < RSVP_IF_TABLE_SIZE && rsvpIfTable_g[index].inUse != 0 ? &rsvpIfTable_g[index] : nullptr;
}

rsvpInterfaceT *rsvpInterfaceFind(uint32_t mibIfIndex)
{
    if (mibIfIndex == RSVP_IF_DYNAMIC)
        return &rsvpIfDynamic_g;
    for (rsvpInterfaceT &record : rsvpIfTable_g) {
        if (record.inUse != 0 && record.mibIfIndex == mibIfIndex)
            return &record;
    }
    return nullptr;
}

uint32_t rsvpInterfaceBandwidthUpdate(rsvpIfCodeT ifCode)
{
    rsvpInterfaceT *record = rsvpInterfaceGet(ifCode);
    if (record == nullptr)
        return 0;
    record->speedBps = speedRead_f(record);
    availableUpdate_f(record);
    return limitOf_f(record);
}

void rsvpInterfaceReserve(rsvpIfCodeT ifCode, uint32_t bps)
{
    rsvpInterfaceT *record = rsvpInterfaceGet(ifCode);
    if (record == nullptr)
        return;
    // Saturates rather than wraps: admission refuses what does not fit.
    record->reservedBps = bps > UINT32_MAX - record->reservedBps ? UINT32_MAX : record->reservedBps + bps;
    rsvpInterfaceBandwidthUpdate(ifCode);
}

void rsvpInterfaceRelease(rsvpIfCodeT ifCode, uint32_t bps)
{
    rsvpInterfaceT *record = rsvpInterfaceGet(ifCode);
    if (record == nullptr)
        return;
    record->reservedBps = record->reservedBps > bps ? record->reservedBps - bps : 0;
    rsvpInterfaceBandwidthUpdate(ifCode);
}

uint32_t rsvpInterfaceEncapGet(rsvpIfCodeT ifCode)
{
    if (rsvpIfCodeIsLocal(ifCode))
        return 0;
    const rsvpInterfaceT *record = rsvpInterfaceGet(ifCode);
    return record != nullptr ? record->udpSend & 1 : 0;
}

uint32_t rsvpInterfaceDebugGet(rsvpIfCodeT ifCode, uint32_t bits)
{
    if (rsvpIfCodeIsLocal(ifCode))
        return 1;
    const rsvpInterfaceT *record = rsvpInterfaceGet(ifCode);
    return record != nullptr ? record->debug & bits : 0;
}

void rsvpInterfaceEnabledRecount()
{
    uint32_t enabled = rsvpIfDynamic_g.enabled != 0 ? 1 : 0;
    for (const rsvpInterfaceT &record : rsvpIfTable_g)
        enabled += record.inUse != 0 && record.enabled != 0 ? 1 : 0;
    rsvpCounters_g.interfacesEnabled = enabled;
}
