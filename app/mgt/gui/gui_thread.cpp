// The web GUI's thread as the main loop drives it.
#include "gui.h"

volatile uint32_t guiRunRequest_g = 0;
threadRecordT *guiThreadRecord_g = nullptr;
void (*guiYieldWork_g)() = nullptr;

uint32_t guiYieldCheck()
{
    if (guiYieldWork_g != nullptr)
        guiYieldWork_g();
    return 1;
}
