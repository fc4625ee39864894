// The System module's initialiser: the buffer pool first, then the utility
// library's tables and free lists in their fixed order.
#include "mono.h"
#include "sys.h"
#include "utlecmp.h"
#include "utlfree.h"
#include "utlgen.h"
#include "utlhash.h"
#include "utllist.h"
#include "utlprint.h"
#include "utlskip.h"
#include "utltimer.h"
#include "utltree.h"

void sysInitialise()
{
    // Without a pool the application cannot run; the first take then ends
    // in the empty-pool trap, which names the cause.
    monoAppBufferPoolCreate(monoAppBufferPoolSizeGet());
    sysClockUpdate();
    utlListInit();
    utlHashInit();
    utlTimerModuleInit();
    treeEngineInit();
    utlEcmpModuleInit();
    utlPrintInit();
    utlGenInit();
    utlSkipListInit();
    utlFreeStatsInit();
    // Registers modules 103 and 5 as free-list owners.
    utlFreeOwnersInit();
}
