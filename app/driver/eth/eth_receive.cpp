// The Ethernet receive path as the main loop drives it.
#include "eth.h"

volatile uint16_t ethReceiveWork_g = 0;

void ethReceiveService()
{
    ethReceiveWork_g = 0;
}
