// QoS as the switch layer reaches it.
#include "qos.h"

uint32_t qosPortGroupFind(absPortNumT, uint32_t *)
{
    return 0;
}

uint32_t qosPortPolicyGet(absPortNumT, uint32_t *)
{
    return 0;
}

uint32_t qosPortTrunkPolicyUpdate(absPortNumT, uint32_t, uint32_t)
{
    return 1;
}
