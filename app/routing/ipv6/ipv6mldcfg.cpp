// The MLD snooping section of a saved configuration.
#include "ipv6mldcfg.h"

uint32_t mldSnoopConfigWrite(uint32_t, uint32_t)
{
    return 1;
}
