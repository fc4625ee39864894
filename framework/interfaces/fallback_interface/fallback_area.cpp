// Operations on the fallback area: its capacity, what it holds, readying it
// for a new file.
#include "fallback_interface_int.h"

fallbackStatusT FallbackIfaceCapacityGet(uint32_t area, uint32_t *result)
{
    if (!fallbackInitialised_f)
        return FALLBACK_STATUS_FAILURE;
    if (result == nullptr)
        return FALLBACK_STATUS_INVALID_ARGUMENT;
    return FallbackRequestRunValue(FALLBACK_PRIM_CAPACITY_GET, FallbackAreaRequestCreate(area),
                                   result);
}

fallbackStatusT FallbackIfaceInfoGet(uint32_t area, fallbackInfoT *info)
{
    if (!fallbackInitialised_f)
        return FALLBACK_STATUS_FAILURE;
    if (info == nullptr)
        return FALLBACK_STATUS_INVALID_ARGUMENT;
    uint8_t image[FALLBACK_INFO_SIZE];
    const fallbackStatusT status = FallbackRequestRunStructure(
        FALLBACK_PRIM_INFO_GET, FallbackAreaRequestCreate(area), image, sizeof image);
    if (status == FALLBACK_STATUS_SUCCESS)
        FallbackInfoDecode(image, info);
    return status;
}

fallbackStatusT FallbackIfaceAreaPrepare(uint32_t area, uint32_t size)
{
    if (!fallbackInitialised_f)
        return FALLBACK_STATUS_FAILURE;
    const svrHandleT request = FallbackAreaRequestCreate(area);
    fallbackSvrIfaceApiPt_f->messages.MsgAddValue(request, size);
    return FallbackRequestRunStatus(FALLBACK_PRIM_AREA_PREPARE, request);
}

fallbackStatusT FallbackIfaceAreaReady(uint32_t area, uint32_t size, BOOL *result)
{
    if (!fallbackInitialised_f)
        return FALLBACK_STATUS_FAILURE;
    if (result == nullptr)
        return FALLBACK_STATUS_INVALID_ARGUMENT;
    const svrHandleT request = FallbackAreaRequestCreate(area);
    fallbackSvrIfaceApiPt_f->messages.MsgAddValue(request, size);
    svrHandleT reply = 0;
    fallbackStatusT status = FallbackRequestRun(FALLBACK_PRIM_AREA_READY, request, &reply);
    BOOL ready = FALSE;
    if (status == FALLBACK_STATUS_SUCCESS &&
        fallbackSvrIfaceApiPt_f->messages.MsgRemoveBoolean(reply, &ready) != SVR_STATUS_SUCCESS)
        status = FALLBACK_STATUS_FAILURE;
    if (status == FALLBACK_STATUS_SUCCESS)
        *result = ready != FALSE ? TRUE : FALSE;
    FallbackReplyClose(reply);
    return status;
}
