// GARP as the VLAN module reaches it; GARP is not enabled.
#include "layer2.h"

garpApiCallsT garpApiCalls_g{};

void garpRegisterVlan(const vlanKeyT *)
{
    ++garpApiCalls_g.registered;
}

void garpDeregisterVlan(const vlanKeyT *)
{
    if (garpApiCalls_g.registered > 0)
        --garpApiCalls_g.registered;
}

void garpAddVlanPorts(uint32_t, const char *, const switchPortMapT *, uint32_t)
{
    ++garpApiCalls_g.portAdds;
}

void garpDeleteVlanPorts(uint32_t, const char *, const switchPortMapT *)
{
    ++garpApiCalls_g.portDeletes;
}

void garpVlanDeregisterAttribute(uint32_t, const char *, const switchPortMapT *)
{
    ++garpApiCalls_g.deregistrations;
}
