// The calls from the stacking module into the owners of record types: each
// owner attaches its types from its initialiser, called here in the order
// board records, stacked commands, web GUI, file distribution,
// configuration synchronisation, SNMP. An owner not in the image has no
// line here yet.
#include "cmd.h"
#include "guistk.h"
#include "shim_corstk.h"
#include "shim_filestk.h"
#include "shim_inststk.h"
#include "snmpstk.h"
#include "stkint.h"

void stkMainOwnersInitialise()
{
    corStkInitialise();
    cmdStkInitialise();
    guiStkInitialise();
    fileStkTypesAttach();
    instStkInitialise();
    snmpStkInit();
}

void stkMainOwnersBoardRefresh() { corStkRefreshBoard(); }

bool stkMainOwnersStartupComplete() { return corStkStartupComplete(); }
