// The IPv4 module as the main loop drives it.
#include "ip.h"

volatile uint32_t ipWork_g = 0;

namespace {

uint32_t enabled_f = 0;

}  // namespace

uint32_t ipIsEnabled()
{
    return enabled_f;
}

void ipEnabledSet(uint32_t enabled)
{
    enabled_f = enabled != 0 ? 1 : 0;
}

void ipService()
{
    ipWork_g = 0;
}
