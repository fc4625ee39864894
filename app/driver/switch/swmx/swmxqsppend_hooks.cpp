// PENDING (storm protection hooks): no port is held by storm protection yet.
#include "swmxqsp.h"

void swmxQspStateClearState(absPortNumT, uint32_t, uint32_t) {}

uint32_t swmxQspPortIsDisabled(absPortNumT)
{
    return 0;
}

uint32_t swmxQspPortIsDisabledByVlan(absPortNumT, uint32_t)
{
    return 0;
}

int32_t swmxQspUpdateTrunkAddPort(absPortNumT, const switchPortMapT *)
{
    return 0;
}

int32_t swmxQspUpdateTrunkDeletePort(absPortNumT, const switchPortMapT *)
{
    return 0;
}
