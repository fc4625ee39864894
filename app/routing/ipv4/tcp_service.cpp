// The TCP module as the main loop and the tick drive it: its work word and service.
#include "tcp.h"

volatile uint32_t tcpWork_g = 0;

void tcpService()
{
    tcpWork_g = 0;
}
