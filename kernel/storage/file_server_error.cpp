// The file system's error numbers: the status code each stands for and its
// text, and the host errors that map onto them.
#include <cerrno>

#include "file_server_int.h"

namespace {

struct fileFsErrorT {
    uint32_t number;
    uint32_t code;
    const char *text;
};

// Numbers missing from the table are unknown errors (code 1).
constexpr fileFsErrorT fileFsErrors_f[] = {
    {0, 0, "No error"},
    {1, 35, "Object is in use or read-only"},
    {2, 4, "File descriptor is not valid"},
    {3, 32, "Object already exists"},
    {4, 4, "Argument is not valid"},
    {5, 7, "No file descriptor is free"},
    {6, 31, "No such file or directory"},
    {7, 42, "Not enough free space on the volume"},
    {8, 34, "File is open and cannot be shared"},
    {9, 4, "Parameter is missing or not valid"},
    {10, 14, "Name is not valid"},
    {11, 46, "Drive is not valid"},
    {12, 37, "Read failed"},
    {13, 38, "Write failed"},
    {14, 8, "Volume was closed"},
    {50, 47, "Medium was changed before its buffers were written"},
    {51, 48, "Device is not working"},
    {52, 48, "Drive was not started"},
    {53, 47, "Device holds no medium"},
    {54, 43, "Device is not recognised"},
    {60, 43, "Boot sector carries no signature: format the volume"},
    {61, 43, "Partition table carries no signature: partition the medium"},
    {62, 43, "No partition at the requested offset"},
    {63, 44, "Partition table could not be read"},
    {64, 44, "Boot sector could not be read"},
    {65, 44, "Information sector could not be read"},
    {70, 44, "Directory block could not be read"},
    {71, 44, "Allocation table block could not be read"},
    {72, 45, "Directory block could not be written"},
    {73, 45, "Allocation table block could not be written"},
    {74, 45, "Information sector could not be written"},
    {100, 43, "Block number out of range"},
    {101, 43, "Cluster number out of range"},
    {102, 43, "Path element is not a directory"},
    {103, 43, "Unexpected condition in the volume"},
    {110, 7, "No directory object is free"},
    {111, 7, "No directory or scratch block is free"},
    {112, 7, "No allocation table block is free"},
    {120, 8, "File system is not started"},
    {130, 8, "Journal could not be opened"},
    {131, 8, "No room for the journal"},
    {132, 8, "Journal could not be written"},
    {133, 8, "Volume could not be restored from its journal"},
    {134, 8, "Volume needs a restore from its journal"},
};

constexpr char fileFsErrorUnknown_f[] = "Unknown file system error";

const fileFsErrorT *errorFind(uint32_t number)
{
    for (const fileFsErrorT &error : fileFsErrors_f)
        if (error.number == number)
            return &error;
    return nullptr;
}

uint32_t hostErrorToFs(int hostError, uint32_t otherwise)
{
    switch (hostError) {
    case ENOENT:
    case ENOTDIR:
        return FILE_FS_ERROR_NOT_FOUND;
    case EEXIST:
        return FILE_FS_ERROR_EXISTS;
    case EACCES:
    case EPERM:
    case EROFS:
    case EBUSY:
    case ENOTEMPTY:
    case EISDIR:
    case ETXTBSY:
        return FILE_FS_ERROR_IN_USE;
    case EBADF:
        return FILE_FS_ERROR_BAD_DESCRIPTOR;
    case EINVAL:
        return FILE_FS_ERROR_BAD_ARGUMENT;
    case EMFILE:
    case ENFILE:
        return FILE_FS_ERROR_NO_DESCRIPTOR;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return FILE_FS_ERROR_NO_SPACE;
    case ENAMETOOLONG:
        return FILE_FS_ERROR_BAD_NAME;
    default:
        return otherwise;
    }
}

}  // namespace

void FileFsErrorSet(fileStatusT *status, uint32_t fsError)
{
    if (status->code != FILE_CODE_SUCCESS || fsError == FILE_FS_ERROR_NONE)
        return;
    const fileFsErrorT *error = errorFind(fsError);
    status->code = error != nullptr ? error->code : FILE_CODE_FAILURE;
    status->detail = fsError;
}

void FileHostErrorSet(fileStatusT *status, int hostError, uint32_t otherwise)
{
    const uint32_t fsError = hostErrorToFs(hostError, otherwise);
    if (fsError == FILE_FS_ERROR_NONE)
        FileStatusSet(status, FILE_CODE_FAILURE);
    else
        FileFsErrorSet(status, fsError);
}

const char *FileFsErrorText(uint32_t number)
{
    const fileFsErrorT *error = errorFind(number);
    return error != nullptr ? error->text : fileFsErrorUnknown_f;
}
