// Port authentication's configuration of a port as the trunk checks ask it.
#include "pa.h"

uint32_t paPortAuthConfigured(uint32_t)
{
    return 0;
}
