// The utility library's share of one main-loop pass.
#include "sys.h"
#include "sysmod.h"
#include "utlgen.h"
#include "utlprint.h"
#include "utltimer.h"

void sysMainLoopPass()
{
    if (sysTimerFlags_g != 0) {
        utlTimerProcess();
    }
    if (utlPrintQueued()) {
        utlPrintFlush();
    }
    if (utlGenWorkFlag_g != 0) {
        utlGenWorkFlag_g = 0;
        utlGenSendPass();
    }
}
