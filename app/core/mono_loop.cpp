// The main loop's words that other modules read.
#include "mono.h"

uint32_t monoAppLoopTickCount_g = 0;
