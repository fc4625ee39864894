// The default spanning-tree instance as the VLAN module reaches it.
#include <cstring>

#include "stp.h"

stpDefaultInstanceT stpDefault_g{1, 0, 0, 0, 0, 0};

uint32_t stpPortForwardingGet(uint32_t, uint32_t, absPortNumT)
{
    return stpDefault_g.forwarding;
}

uint32_t stpVlanInstanceGet(uint32_t)
{
    return STP_DEFAULT_INSTANCE;
}

void stpInstanceNameGet(uint32_t instance, char *name)
{
    std::strcpy(name, instance == STP_DEFAULT_INSTANCE ? "default" : "None");
}

void stpDefaultVlanAdd(const vlanKeyT *)
{
    ++stpDefault_g.vlanCount;
}

void stpVlanRemove(const char *, const vlanKeyT *)
{
    if (stpDefault_g.vlanCount > 0)
        --stpDefault_g.vlanCount;
}

void stpVlanPortsAdd(const vlanKeyT *, const char *, const switchPortMapT *, uint32_t)
{
    ++stpDefault_g.portAdds;
}

void stpVlanPortsDelete(const vlanKeyT *, const char *, const switchPortMapT *)
{
    ++stpDefault_g.portDeletes;
}

void stpVlanPortsMove(uint32_t, const char *, const switchPortMapT *, uint32_t)
{
    ++stpDefault_g.portMoves;
}

uint32_t mstpApiMstpEnabledGet()
{
    return 0;
}
