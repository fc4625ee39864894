// IGMP snooping's hooks of the VLAN module.
#include "igmp_snoop.h"

uint32_t igmpSnoopEnabled_g[2] = {0, 0};
uint32_t igmpSnoopVlanFlag_g = 0;
igmpSnoopCallsT igmpSnoopCalls_g{};

uint32_t igmpSnoopActive()
{
    return igmpSnoopEnabled_g[0] != 0 || igmpSnoopEnabled_g[1] != 0 ? 1 : 0;
}

void igmpSnoopVlanCreate(vlanRecordT *)
{
    ++igmpSnoopCalls_g.vlans;
}

void igmpSnoopVlanDestroy(vlanRecordT *)
{
    if (igmpSnoopCalls_g.vlans > 0)
        --igmpSnoopCalls_g.vlans;
}

void igmpSnoopPortDelete(uint32_t, absPortNumT)
{
    ++igmpSnoopCalls_g.portDeletes;
}

void igmpVlanPortsChanged()
{
    ++igmpSnoopCalls_g.portsChanged;
}

void igmpSnoopReceive(switchPktT *, vlanRecordT *, absPortNumT)
{
    ++igmpSnoopCalls_g.receives;
}
