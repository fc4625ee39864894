// IGMP snooping as the router side calls it, before snooping keeps any
// data: snooping is on (as at start) but knows no group, port or router
// address.
#include "igmp_switch.h"
#include "ipgigmp.h"

uint32_t igmpRouterMode_g = IGMP_ROUTER_MODE_DEFAULT;
uint32_t igmpRouterAddress_g[256] = {};
switchPortMapT igmpAllGroupsDisabled_g{};

namespace {

uint32_t enabled_f = 0;

}  // namespace

uint32_t igmpSnoopEnable()
{
    if (enabled_f != 0)
        return 0;
    enabled_f = 1;
    return 1;
}

uint32_t igmpSnoopEnabled() { return enabled_f; }

igmpSnoopGroupT *igmpSnoopGroupFind(const igmpSnoopVlanT *, uint32_t) { return nullptr; }

void igmpSnoopGroupTimerSet(igmpSnoopGroupT *, uint32_t) {}

void igmpPortListSetTimeoutAll(igmpSnoopGroupT *) {}

uint32_t igmpSnoopRouterAddress(uint32_t) { return 0; }

uint32_t igmpSnoopOnlyPort(const igmpSnoopGroupT *, absPortNumT) { return 0; }

void igmpSnoopMembershipReport(vlanRecordT *, absPortNumT, switchPktT *, uint32_t) {}

void igmpSnoopLeave(vlanRecordT *, absPortNumT, switchPktT *, uint32_t) {}

void igmpSnoopUnregisteredAdd(uint32_t, uint32_t, vlanRecordT *, uint32_t, uint32_t, uint32_t) {}

void igmpSnoopRouterModeSet(uint32_t mode) { igmpRouterMode_g = mode; }

void igmpGroupMacGet(uint8_t *mac, uint32_t group) { igmpGroupMacMake(group, mac); }
