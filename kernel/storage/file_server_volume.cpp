// The file system's check and self-test of a device's volume, which on a
// host directory is the directory itself. The check walks the whole tree
// and counts every object the file system could not serve: links and other
// special objects, and names no file name reaches (upper case, wildcards,
// reserved or invalid names). The self-test opens the directory, reads its
// entries and asks the host for the volume's space.
#include <cerrno>

#include "file_server_int.h"

namespace {

struct volumeWalkT {
    uint32_t problems;
    fileStatusT *status;
};

void entryCheck(int directory, const char *name, const fileHostFactsT *facts, void *argument)
{
    auto *walk = static_cast<volumeWalkT *>(argument);
    if (facts->kind == FILE_HOST_OTHER || !FileNameReachable(name)) {
        ++walk->problems;
        return;
    }
    if (facts->kind != FILE_HOST_DIRECTORY)
        return;
    const int opened = FileHostSubdirectoryOpen(directory, name);
    if (opened < 0 || !FileHostEntriesWalk(opened, entryCheck, walk))
        FileHostErrorSet(walk->status, errno, FILE_FS_ERROR_READ);
    if (opened >= 0)
        FileHostClose(opened);
}

}  // namespace

BOOL FileVolumeCheck(uint32_t device, fileStatusT *status)
{
    int directory = -1;
    if (!FileHostDeviceOpen(device, &directory, status))
        return FALSE;
    volumeWalkT walk = {0, status};
    if (!FileHostEntriesWalk(directory, entryCheck, &walk))
        FileHostErrorSet(status, errno, FILE_FS_ERROR_READ);
    FileHostClose(directory);
    return walk.problems == 0 && status->code == FILE_CODE_SUCCESS ? TRUE : FALSE;
}

BOOL FileVolumeSelfTest(uint32_t device, fileStatusT *status)
{
    int directory = -1;
    if (!FileHostDeviceOpen(device, &directory, status))
        return FALSE;
    const auto nothing = [](int, const char *, const fileHostFactsT *, void *) {};
    if (!FileHostEntriesWalk(directory, nothing, nullptr))
        FileHostErrorSet(status, errno, FILE_FS_ERROR_READ);
    FileHostClose(directory);
    uint64_t freeBytes = 0;
    uint64_t totalBytes = 0;
    FileHostSpace(device, &freeBytes, &totalBytes, status);
    return status->code == FILE_CODE_SUCCESS ? TRUE : FALSE;
}
