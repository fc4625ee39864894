// GARP as the VLAN module reaches it; GARP is not enabled.
#include <algorithm>

#include "layer2.h"

garpApiCallsT garpApiCalls_g{};
garpStpCallsT garpStpCalls_g{};

void garpRegisterStp(const char *)
{
    ++garpStpCalls_g.applications;
}

void garpPortStpStatus(const char *, absPortNumT port, uint32_t forwarding)
{
    ++garpStpCalls_g.statusChanges;
    if (forwarding != 0)
        switchPortMapAddPort(&garpStpCalls_g.forwarding, port);
    else
        switchPortMapRemovePort(&garpStpCalls_g.forwarding, port);
}

void garpGvrStpMovePorts(const char *, const char *, const switchPortMapT *, const switchPortMapT *)
{
    ++garpStpCalls_g.moves;
}

void garpStpRegisterAttribute(const char *, uint32_t, const switchPortMapT *)
{
    ++garpStpCalls_g.registrations;
}

void garpStpDeregisterAttribute(const char *, uint32_t, const switchPortMapT *)
{
    ++garpStpCalls_g.deregistrations;
}

void garpGvrStpDestroy(const char *)
{
    if (garpStpCalls_g.applications > 0)
        --garpStpCalls_g.applications;
}

void garpGvrStpDisable(const char *)
{
    ++garpStpCalls_g.disables;
}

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

namespace {

// The ports GVRP is enabled on (the MIB's port GVRP status sets them).
switchPortMapT gvrpPorts_f{};

}  // namespace

void garpPortGvrpStatusSet(absPortNumT port, uint32_t enable)
{
    if (enable != 0)
        switchPortMapAddPort(&gvrpPorts_f, port);
    else
        switchPortMapRemovePort(&gvrpPorts_f, port);
}

uint32_t garpPortIsGvrpEnabled(absPortNumT port)
{
    return switchPortMapIsMember(&gvrpPorts_f, port) != 0 ? 1 : 0;
}

uint32_t garpPortFailedRegistrationsGet(absPortNumT)
{
    return 0;
}

void garpPortLastPduOriginGet(absPortNumT, uint8_t mac[6])
{
    std::fill_n(mac, 6, uint8_t{0});
}
