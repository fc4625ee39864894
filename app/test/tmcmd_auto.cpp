// ENABLE and DISABLE TEST AUTOBURNIN: the automated factory test's own
// commands, with the workspace of the line.
#include "cmd.h"
#include "tmauto.h"
#include "tmcmd.h"

int32_t tmCmdEnableAutoburnin(cmdContextT *context, const utlCmdRecordT *)
{
    return tmAutoEnableCmd(context, tmCmdParams(context));
}

int32_t tmCmdDisableAutoburnin(cmdContextT *context, const utlCmdRecordT *) { return tmAutoDisableCmd(context); }
