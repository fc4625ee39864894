// PENDING (cmd)
// Placeholders of the command and display operations until each is built:
// every handler answers failure.
#include "ospfcmd.h"
#include "ospfshow.h"


int32_t ospfShowArea(cmdContextT *, const utlCmdRecordT *) { return 0; }
int32_t ospfShowRange(cmdContextT *, const utlCmdRecordT *) { return 0; }
int32_t ospfShowHost(cmdContextT *, const utlCmdRecordT *) { return 0; }
int32_t ospfShowSummaryAddr(cmdContextT *, const utlCmdRecordT *) { return 0; }
int32_t ospfShowRedistribute(cmdContextT *, const utlCmdRecordT *) { return 0; }
int32_t ospfShowMd5Key(cmdContextT *, const utlCmdRecordT *) { return 0; }


