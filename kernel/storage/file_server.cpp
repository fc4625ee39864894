// The "FileServer" component: its getters, the device directories it keeps
// its files in, and the registration of every primitive it serves.
#include <fcntl.h>
#include <sys/stat.h>

#include "file_server_int.h"
#include "os.h"

const svrApiV1T *fileSvrApiPt_g = nullptr;

namespace {

constexpr mode_t fileDeviceDirectoryMode_f = 0755;

svrHandleT fileComponent_f = 0;

// Makes the directories of the devices that lack one; a device whose
// directory cannot be made is simply not present. The RAM devices start
// empty, as after a power cycle.
void deviceDirectoriesMake()
{
    const char *board = nullptr;
    if (OsBoardDirectoryGet(&board) != Success)
        return;
    const int boardDirectory = ::open(board, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (boardDirectory < 0)
        return;
    for (uint32_t number = 1; number <= FILE_DEVICE_COUNT; ++number) {
        const fileDeviceT *device = FileDeviceGet(number);
        ::mkdirat(boardDirectory, device->name, fileDeviceDirectoryMode_f);
        if (!device->ram)
            continue;
        const int directory = FileHostSubdirectoryOpen(boardDirectory, device->name);
        if (directory < 0)
            continue;
        fileStatusT ignored{};
        FileHostTreeEmpty(directory, &ignored);
        FileHostClose(directory);
    }
    FileHostClose(boardDirectory);
}

void onStartup(const void *serverApi)
{
    fileSvrApiPt_g = static_cast<const svrApiV1T *>(serverApi);
    FileSystemAccessInitialise();
    const std::span<const storageHandlerEntryT> tables[] = {
        FileDeviceHandlers(), FileDiagHandlers(),   FileDirHandlers(),
        FileByNameHandlers(), FileMoveHandlers(),   FileNameHandlers(),
        FileOpenHandlers(),   FileStreamHandlers(), FileSelfTestHandlers(),
    };
    for (const std::span<const storageHandlerEntryT> table : tables)
        StorageHandlersRegister(fileSvrApiPt_g, fileComponent_f, table);
}

const svrRequiredInterfaceT fileRequiredInterface_f = {
    onStartup, nullptr, nullptr, nullptr, nullptr,
};

}  // namespace

const char *FileGetComponentName() { return FILE_INTERFACE_NAME; }
uint32_t FileGetVersion() { return FILE_INTERFACE_VERSION; }
const svrRequiredInterfaceT *FileGetRequiredInterface() { return &fileRequiredInterface_f; }

svrStatusT FileComponentHandleSet(svrHandleT component)
{
    const svrStatusT status = StorageComponentHandleKeep(&fileComponent_f, component);
    if (status == SVR_STATUS_SUCCESS)
        deviceDirectoriesMake();
    return status;
}
