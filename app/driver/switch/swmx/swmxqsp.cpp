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
