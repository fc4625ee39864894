// The "HwdbServer" component: start-up and request table.
#include "storage_component.h"
#include "hwdb_server_int.h"

const svrApiV1T *hwdbSvrApiPt_g = nullptr;

namespace {

svrHandleT hwdbComponentHandle_f = 0;

constexpr storageHandlerEntryT handlers_f[] = {
    {HWDB_PRIM_AREA_SIZE_GET, HwdbAreaSizeGetHandle},
    {HWDB_PRIM_CHECK, HwdbNotImplementedHandle},
    {HWDB_PRIM_COMPACT, HwdbCompactHandle},
    {HWDB_PRIM_ERASE, HwdbEraseHandle},
    {HWDB_PRIM_REPAIR, HwdbNotImplementedHandle},
    {HWDB_PRIM_RECORD_DELETE, HwdbRecordDeleteHandle},
    {HWDB_PRIM_RECORD_READ, HwdbRecordReadHandle},
    {HWDB_PRIM_RECORD_READ_AT, HwdbRecordReadAtHandle},
    {HWDB_PRIM_RECORD_WRITE, HwdbRecordWriteHandle},
};

void HwdbOnStartup(const void *serverApi)
{
    hwdbSvrApiPt_g = static_cast<const svrApiV1T *>(serverApi);
    StorageHandlersRegister(hwdbSvrApiPt_g, hwdbComponentHandle_f, handlers_f);
}

const svrRequiredInterfaceT requiredInterface_f = {
    HwdbOnStartup, nullptr, nullptr, nullptr, nullptr,
};

}  // namespace

const char *HwdbGetComponentName() { return HWDB_INTERFACE_NAME; }
uint32_t HwdbGetVersion() { return HWDB_INTERFACE_VERSION; }
const svrRequiredInterfaceT *HwdbGetRequiredInterface() { return &requiredInterface_f; }

svrStatusT HwdbComponentHandleSet(svrHandleT component)
{
    return StorageComponentHandleKeep(&hwdbComponentHandle_f, component);
}
