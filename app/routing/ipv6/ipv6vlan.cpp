// MLD snooping's and IPv6's hooks of the VLAN module.
#include "ipv6vlan.h"

uint32_t mldSnoopEnabled_g = 0;
ipv6VlanCallsT ipv6VlanCalls_g{};

void mldSnoopVlanCreate(vlanRecordT *)
{
    ++ipv6VlanCalls_g.vlans;
}

void mldSnoopVlanDestroy(vlanRecordT *)
{
    if (ipv6VlanCalls_g.vlans > 0)
        --ipv6VlanCalls_g.vlans;
}

void mldSnoopPortDelete(uint32_t, absPortNumT)
{
    ++ipv6VlanCalls_g.portDeletes;
}

void mldSnoopVlanPortsChanged(vlanRecordT *)
{
    ++ipv6VlanCalls_g.vlanChanges;
}

void ip6MldSnoopReceive(switchPktT *, vlanRecordT *, absPortNumT)
{
    ++ipv6VlanCalls_g.receives;
}

void ipv6PortLinkChange(uint32_t, absPortNumT, uint32_t state)
{
    ++ipv6VlanCalls_g.linkChanges;
    ipv6VlanCalls_g.lastLinkState = state;
}
