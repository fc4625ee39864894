// The IPv4 module as the main loop drives it.
#include "ip.h"

volatile uint32_t ipWork_g = 0;

void ipService()
{
    ipWork_g = 0;
}
