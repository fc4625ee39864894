// The "FileServer" component: its getters, its start-up and the
// registration of every primitive it serves.
#include <algorithm>
#include <array>
#include <vector>

#include "file_server_maint_int.h"

const svrApiV1T *fileSvrApiPt_g = nullptr;

namespace {

svrHandleT fileComponent_f = 0;

// The handlers of every served primitive in ascending order of primitive,
// the self-tests last.
std::vector<storageHandlerEntryT> handlersSorted()
{
    const std::array<std::span<const storageHandlerEntryT>, 8> tables = {
        FileDeviceHandlers(), FileDiagHandlers(),   FileDirHandlers(),    FileByNameHandlers(),
        FileMoveHandlers(),   FileNameHandlers(),   FileOpenHandlers(),   FileStreamHandlers(),
    };
    std::vector<storageHandlerEntryT> entries;
    for (const std::span<const storageHandlerEntryT> table : tables)
        entries.insert(entries.end(), table.begin(), table.end());
    std::stable_sort(entries.begin(), entries.end(),
                     [](const storageHandlerEntryT &a, const storageHandlerEntryT &b) {
                         return a.primitive < b.primitive;
                     });
    const std::span<const storageHandlerEntryT> selfTests = FileSelfTestHandlers();
    entries.insert(entries.end(), selfTests.begin(), selfTests.end());
    return entries;
}

const svrRequiredInterfaceT fileRequiredInterface_f = {
    FileOnStartup, nullptr, nullptr, FileOnClientDisconnect, nullptr,
};

}  // namespace

BOOL FileTablesCheck()
{
    for (uint32_t number = 1; number <= FILE_DEVICE_COUNT; ++number)
        if (FileDeviceFind(FileDeviceGet(number)->name) != number)
            return FALSE;
    for (uint32_t number = 1; number < FILE_TYPE_COUNT; ++number) {
        uint32_t found = 0;
        FileTypeFind(FileTypeGet(number)->extension, &found);
        if (found != number)
            return FALSE;
    }
    return TRUE;
}

void FileOnStartup(const void *serverApi)
{
    fileSvrApiPt_g = static_cast<const svrApiV1T *>(serverApi);
    FileSystemAccessInitialise();
    StorageHandlersRegister(fileSvrApiPt_g, fileComponent_f, handlersSorted());
}

const char *FileGetComponentName() { return FILE_INTERFACE_NAME; }
uint32_t FileGetVersion() { return FILE_INTERFACE_VERSION; }
const svrRequiredInterfaceT *FileGetRequiredInterface() { return &fileRequiredInterface_f; }

svrStatusT FileComponentHandleSet(svrHandleT component)
{
    return StorageComponentHandleKeep(&fileComponent_f, component);
}
