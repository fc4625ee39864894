// The "FallbackServer" component: start-up and request table.
#include "storage_component.h"
#include "fallback_server_int.h"

const svrApiV1T *fallbackSvrApiPt_g = nullptr;

namespace {

svrHandleT fallbackComponentHandle_f = 0;

constexpr storageHandlerEntryT handlers_f[] = {
    {FALLBACK_PRIM_CAPACITY_GET, FallbackCapacityGetHandle},
    {FALLBACK_PRIM_INFO_GET, FallbackInfoGetHandle},
    {FALLBACK_PRIM_AREA_PREPARE, FallbackAreaResizeHandle},
    {FALLBACK_PRIM_AREA_READY, FallbackAreaResizeCheckHandle},
    {FALLBACK_PRIM_CLOSE, FallbackCloseHandle},
    {FALLBACK_PRIM_OPEN, FallbackOpenHandle},
    {FALLBACK_PRIM_READ, FallbackReadHandle},
    {FALLBACK_PRIM_SEEK, FallbackSeekHandle},
    {FALLBACK_PRIM_TELL, FallbackTellHandle},
    {FALLBACK_PRIM_WRITE, FallbackWriteHandle},
};

void FallbackOnStartup(const void *serverApi)
{
    fallbackSvrApiPt_g = static_cast<const svrApiV1T *>(serverApi);
    fallbackOpenImage_g = {};
    StorageHandlersRegister(fallbackSvrApiPt_g, fallbackComponentHandle_f, handlers_f);
}

// A client's end (its channel closed, its transactions aborted with it)
// releases the image that client opened.
void FallbackOnClientDisconnect(uint32_t) { FallbackClientGoneCheck(); }

const svrRequiredInterfaceT requiredInterface_f = {
    FallbackOnStartup, nullptr, nullptr, FallbackOnClientDisconnect, nullptr,
};

}  // namespace

const char *FallbackGetComponentName() { return FALLBACK_INTERFACE_NAME; }
uint32_t FallbackGetVersion() { return FALLBACK_INTERFACE_VERSION; }
const svrRequiredInterfaceT *FallbackGetRequiredInterface() { return &requiredInterface_f; }

svrStatusT FallbackComponentHandleSet(svrHandleT component)
{
    return StorageComponentHandleKeep(&fallbackComponentHandle_f, component);
}
