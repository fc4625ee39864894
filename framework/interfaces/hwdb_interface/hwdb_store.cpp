// Operations on the whole store: its size, compaction, erase, and the check
// and repair the server does not offer.
#include "hwdb_interface_int.h"

hwdbStatusT HwdbIfaceAreaSizeGet(uint32_t area, uint32_t *result)
{
    if (!hwdbInitialised_f)
        return HWDB_STATUS_FAILURE;
    if (result == nullptr)
        return HWDB_STATUS_INVALID_ARGUMENT;
    svrHandleT reply = 0;
    hwdbStatusT status = HwdbRequestRun(HWDB_PRIM_AREA_SIZE_GET, HwdbRequestCreate(area), &reply);
    valueT size = 0;
    if (status == HWDB_STATUS_SUCCESS &&
        hwdbSvrIfaceApiPt_f->messages.MsgRemoveValue(reply, &size) != SVR_STATUS_SUCCESS)
        status = HWDB_STATUS_FAILURE;
    if (status == HWDB_STATUS_SUCCESS)
        *result = size;
    HwdbReplyClose(reply);
    return status;
}

// The operations whose request is the area alone and whose reply is the status.
static hwdbStatusT hwdbAreaOperation_f(uint16_t primitive, uint32_t area)
{
    if (!hwdbInitialised_f)
        return HWDB_STATUS_FAILURE;
    return HwdbRequestRunStatus(primitive, HwdbRequestCreate(area));
}

hwdbStatusT HwdbIfaceCheck(uint32_t area) { return hwdbAreaOperation_f(HWDB_PRIM_CHECK, area); }
hwdbStatusT HwdbIfaceCompact(uint32_t area) { return hwdbAreaOperation_f(HWDB_PRIM_COMPACT, area); }
hwdbStatusT HwdbIfaceErase(uint32_t area) { return hwdbAreaOperation_f(HWDB_PRIM_ERASE, area); }
hwdbStatusT HwdbIfaceRepair(uint32_t area) { return hwdbAreaOperation_f(HWDB_PRIM_REPAIR, area); }
