// The IPv6 module as the main loop drives it.
#include "ipv6.h"

volatile uint32_t ipv6Work_g = 0;

void ipv6Service()
{
    ipv6Work_g = 0;
}
