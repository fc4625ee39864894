// QoS storm protection's port state: no port is disabled by it yet.
#include "swmxqsp.h"

uint32_t swmxQspPortIsDisabled(absPortNumT)
{
    return 0;
}

uint32_t swmxQspPortIsDisabledByVlan(absPortNumT, uint32_t)
{
    return 0;
}

uint32_t swmxQspStateClearState(absPortNumT, uint32_t, uint32_t)
{
    return 1;
}

uint32_t swmxQspTrunkPortAdd(absPortNumT, const switchPortMapT *)
{
    return 1;
}

uint32_t swmxQspTrunkPortDelete(absPortNumT, const switchPortMapT *)
{
    return 1;
}
