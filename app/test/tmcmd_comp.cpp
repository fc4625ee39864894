// ENABLE and DISABLE TEST LED and ENABLE TEST DEVICE: the LED test's board
// check, then the LED and card slot tests' own commands.
#include "cmd.h"
#include "tmcmd.h"
#include "tmcomp.h"

int32_t tmCmdEnableLed(cmdContextT *context, const utlCmdRecordT *)
{
    if (!tmCmdLedBoardCheck(context))
        return 0;
    const tmCmdParamsT *params = tmCmdParams(context);
    return tmLedEnableCmd(context, params->seen[TM_P_TYPE] != 0 ? TRUE : FALSE, params->type);
}

int32_t tmCmdDisableLed(cmdContextT *context, const utlCmdRecordT *)
{
    if (!tmCmdLedBoardCheck(context))
        return 0;
    return tmLedDisableCmd(context);
}

int32_t tmCmdEnableDevice(cmdContextT *context, const utlCmdRecordT *)
{
    const tmCmdParamsT *params = tmCmdParams(context);
    return tmCardTestCmd(context, params->seen[TM_P_TYPE] != 0 ? TRUE : FALSE, params->device, params->type);
}
