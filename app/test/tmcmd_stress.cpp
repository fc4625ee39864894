// ENABLE, DISABLE, RESET and SHOW TEST RAM, PCI and DMA: the board check,
// then the stress test's own start, stop, reset or display.
#include "cmd.h"
#include "tmcmd.h"
#include "tmstress.h"

namespace {

// The stress test a record's selecting keyword names.
uint32_t index_f(const tmCmdParamsT *params)
{
    if (params->seen[TM_P_PCI] != 0)
        return TM_STRESS_PCI;
    if (params->seen[TM_P_DMA] != 0)
        return TM_STRESS_DMA;
    return TM_STRESS_RAM;
}

}  // namespace

int32_t tmCmdEnableStress(cmdContextT *context, const utlCmdRecordT *)
{
    if (!tmCmdBoardCheck(context))
        return 0;
    const tmCmdParamsT *params = tmCmdParams(context);
    return tmStressTestStart(index_f(params), context->handle, params->time,
                             params->seen[TM_P_SIZE] != 0 ? TRUE : FALSE, params->size);
}

int32_t tmCmdDisableStress(cmdContextT *context, const utlCmdRecordT *)
{
    if (!tmCmdBoardCheck(context))
        return 0;
    return tmStressTestStop(index_f(tmCmdParams(context)), context->handle);
}

int32_t tmCmdResetStress(cmdContextT *context, const utlCmdRecordT *)
{
    if (!tmCmdBoardCheck(context))
        return 0;
    return tmStressTestReset(index_f(tmCmdParams(context)), context->handle);
}

int32_t tmCmdShowStressRecord(cmdContextT *context, const utlCmdRecordT *)
{
    return tmCmdShowStress(context, index_f(tmCmdParams(context)));
}
