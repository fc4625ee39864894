// The web GUI's thread as the main loop drives it.
#include "gui.h"

volatile uint32_t guiRunRequest_g = 0;
threadRecordT *guiThreadRecord_g = nullptr;

uint32_t guiYieldCheck()
{
    return 1;
}
