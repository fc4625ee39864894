// The log's share of the main loop.
#include "log.h"

volatile uint32_t logWork_g = 0;
volatile uint32_t logTenSecondWord_g = 0;

void logMainLoopStep()
{
    logWork_g = 0;
}
