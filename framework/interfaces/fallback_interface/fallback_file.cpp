// Opening and closing the area's file and moving in it.
#include <cstring>

#include "fallback_interface_int.h"

fallbackStatusT FallbackIfaceOpen(uint32_t area, const char *name, uint32_t mode,
                                  fallbackHandleT *handle)
{
    if (!fallbackInitialised_f)
        return FALLBACK_STATUS_FAILURE;
    if (name == nullptr || handle == nullptr)
        return FALLBACK_STATUS_INVALID_ARGUMENT;
    *handle = FALLBACK_HANDLE_INVALID;
    if (std::strlen(name) > FALLBACK_NAME_LENGTH)
        return FALLBACK_STATUS_INVALID_ARGUMENT;
    const svrHandleT request = FallbackAreaRequestCreate(area);
    fallbackSvrIfaceApiPt_f->messages.MsgAddString(request, name);
    fallbackSvrIfaceApiPt_f->messages.MsgAddValue(request, mode);
    uint8_t image[FALLBACK_HANDLE_SIZE];
    const fallbackStatusT status =
        FallbackRequestRunStructure(FALLBACK_PRIM_OPEN, request, image, sizeof image);
    if (status == FALLBACK_STATUS_SUCCESS)
        FallbackHandleDecode(image, handle);
    return status;
}

fallbackStatusT FallbackIfaceClose(fallbackHandleT handle)
{
    if (!fallbackInitialised_f)
        return FALLBACK_STATUS_FAILURE;
    return FallbackRequestRunStatus(FALLBACK_PRIM_CLOSE, FallbackHandleRequestCreate(handle));
}

fallbackStatusT FallbackIfaceSeek(fallbackHandleT handle, int32_t offset, uint32_t origin)
{
    if (!fallbackInitialised_f)
        return FALLBACK_STATUS_FAILURE;
    const svrHandleT request = FallbackHandleRequestCreate(handle);
    fallbackSvrIfaceApiPt_f->messages.MsgAddValue(request, static_cast<valueT>(offset));
    fallbackSvrIfaceApiPt_f->messages.MsgAddValue(request, origin);
    return FallbackRequestRunStatus(FALLBACK_PRIM_SEEK, request);
}

fallbackStatusT FallbackIfaceTell(fallbackHandleT handle, uint32_t *result)
{
    if (!fallbackInitialised_f)
        return FALLBACK_STATUS_FAILURE;
    if (result == nullptr)
        return FALLBACK_STATUS_INVALID_ARGUMENT;
    return FallbackRequestRunValue(FALLBACK_PRIM_TELL, FallbackHandleRequestCreate(handle), result);
}
