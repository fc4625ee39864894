// The file client's last status, its two code sets and their texts, and the
// handle tests.
#include "file_interface_int.h"

fileStatusT fileIfaceLastStatus_g = {0, 0};

namespace {

struct fileDetailT {
    uint32_t general;
    const char *text;
};

// Detailed codes 0..48: the general code each maps to, and its text.
constexpr fileDetailT fileDetails_f[FILE_STATUS_DETAIL_COUNT] = {
    {0, "Success"},
    {1, "Failure for unspecified reason"},
    {2, "This function is not implemented"},
    {3, "Not enough memory to perform the operation"},
    {4, "Inconsistent or invalid arguments in call"},
    {4, "File handle is null or otherwise invalid"},
    {4, "Pointer argument is null"},
    {5, "File system implementation limit exceeded"},
    {6, "File system implementation-specific error"},
    {7, "Failure from Devt Framework"},
    {8, "Operation failed its verification test"},
    {10, "Filename has been truncated"},
    {10, "Full filename is empty"},
    {10, "Full filename is too long"},
    {10, "Filename is syntactically invalid"},
    {10, "Simple filename is too long"},
    {10, "Simple filename syntactically invalid"},
    {10, "Unit name is too long"},
    {10, "Unit name is syntactically invalid"},
    {10, "Device name is too long"},
    {10, "Device name is syntactically invalid"},
    {10, "Path name is too long"},
    {10, "Path name is syntactically invalid"},
    {10, "Base name is too long"},
    {10, "Base name is syntactically invalid"},
    {10, "Extension is too long"},
    {10, "Extension is syntactically invalid"},
    {10, "Filename may not contain unit, device, or path names"},
    {10, "Path name may not contain basename or extension"},
    {10, "Simple path name may only contain directory names"},
    {11, "Filename or one of its elements is a reserved name"},
    {12, "File or directory not found"},
    {13, "File or directory already exists"},
    {14, "Cannot perform operation because file is in use"},
    {14, "May not open file for shared access"},
    {15, "File or device is read-only"},
    {16, "Attempt to seek outside file extent, or seek failed"},
    {17, "Error reading from file"},
    {18, "Error writing to file"},
    {19, "Invalid data structure in formatted file"},
    {20, "Data truncated while reading from formatted file"},
    {20, "Data truncated while writing to formatted file"},
    {21, "Not enough free space to perform the operation"},
    {22, "Error in volume format, or medium is unformatted"},
    {17, "Error reading from volume"},
    {18, "Error writing to volume"},
    {23, "Device name not recognised"},
    {24, "Removable device not present or has been removed"},
    {25, "General failure in storage device"},
};

// General codes 0..25 and their texts.
constexpr const char *fileGeneralTexts_f[FILE_STATUS_GENERAL_COUNT] = {
    "Success",
    "Failure for unspecified reason",
    "This function is not implemented",
    "Not enough memory to perform the operation",
    "Inconsistent or invalid arguments in call",
    "File system implementation limit exceeded",
    "File system implementation-specific error",
    "Failure from Devt Framework",
    "Operation failed its verification test",
    "Filename has been truncated",
    "Filename is syntactically invalid",
    "Filename or one of its elements is a reserved name",
    "File or directory not found",
    "File or directory already exists",
    "Cannot perform operation because file is in use",
    "File or device is read-only",
    "Attempt to seek outside file extent, or seek failed",
    "Error reading from file or volume",
    "Error writing to file or volume",
    "Invalid data structure in formatted file",
    "Data truncated while reading from or writing to formatted file",
    "Not enough free space to perform the operation",
    "Error in volume structure, or medium is unformatted",
    "Device name not recognised",
    "Removable device not present or has been removed",
    "General failure in storage device",
};

const fileDetailT &detailOf(uint32_t code)
{
    return fileDetails_f[code < FILE_STATUS_DETAIL_COUNT ? code : FILE_STATUS_FAILURE];
}

BOOL handleIsInvalid(fileHandleT handle, uint32_t tag)
{
    return handle.tag != tag || handle.number == FILE_HANDLE_NUMBER_INVALID;
}

}  // namespace

fileStatusT FileIfaceStatusReset()
{
    fileIfaceLastStatus_g = {0, 0};
    return fileIfaceLastStatus_g;
}

void FileIfaceStatusReturn(const fileStatusT *status, uint32_t *errorWord)
{
    if (errorWord != nullptr)
        *errorWord = FileIfaceStatusMap(status->code);
}

uint32_t FileIfaceStatusMap(uint32_t code)
{
    return detailOf(code).general;
}

uint32_t FileIfaceLastStatusGet()
{
    return fileIfaceLastStatus_g.code;
}

uint32_t FileIfaceLastStatusCodeGet()
{
    return FileIfaceStatusMap(fileIfaceLastStatus_g.code);
}

uint32_t FileIfaceLastStatusDetailGet()
{
    return fileIfaceLastStatus_g.detail;
}

const char *FileIfaceStatusText(uint32_t generalCode)
{
    return fileGeneralTexts_f[generalCode < FILE_STATUS_GENERAL_COUNT ? generalCode
                                                                      : FILE_STATUS_FAILURE];
}

const char *FileIfaceStatusDetailText(uint32_t code)
{
    return detailOf(code).text;
}

BOOL FileIfaceHandleIsInvalid(fileHandleT handle)
{
    return handleIsInvalid(handle, FILE_HANDLE_TAG);
}

BOOL FileIfaceTextHandleIsInvalid(fileHandleT handle)
{
    return handleIsInvalid(handle, FILE_TEXT_HANDLE_TAG);
}

BOOL FileIfaceStart(uint32_t *errorWord)
{
    FileIfaceStatusReset();
    if (!fileIfaceInitialised_g)
        return FileIfaceRefuse(FILE_STATUS_FAILURE, errorWord);
    return TRUE;
}

BOOL FileIfaceRefuse(uint32_t code, uint32_t *errorWord)
{
    fileIfaceLastStatus_g = {code, 0};
    FileIfaceStatusReturn(&fileIfaceLastStatus_g, errorWord);
    return FALSE;
}

BOOL FileIfaceRefuseNull(uint32_t *errorWord)
{
    if (FileIfaceStart(errorWord))
        FileIfaceRefuse(FILE_STATUS_NULL_POINTER, errorWord);
    return FALSE;
}

BOOL FileIfaceFinish(uint32_t *errorWord)
{
    FileIfaceStatusReturn(&fileIfaceLastStatus_g, errorWord);
    return fileIfaceLastStatus_g.code == FILE_STATUS_SUCCESS;
}
