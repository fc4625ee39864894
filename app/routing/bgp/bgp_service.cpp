// BGP as the main loop drives it.
#include "bgp.h"

volatile uint32_t bgpWork_g = 0;

void bgpService()
{
    bgpWork_g = 0;
}
