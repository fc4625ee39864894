// The factory test manager as the main loop and the 100 ms step drive it.
#include "tm.h"

volatile uint32_t tmWork_g = 0;

void tmService()
{
    tmWork_g = 0;
}

void tmTick() {}
