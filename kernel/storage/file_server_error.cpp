// The FAT layer's error numbers: the status code each stands for and its
// text, as primitive 0x18 hands them out.
#include "file_server_int.h"

namespace {

struct fileFsErrorT {
    uint32_t number;
    uint32_t code;
    const char *text;
};

// Numbers missing from the table map to code 1 and the unknown text.
constexpr fileFsErrorT fileFsErrors_f[] = {
    {0, 0, "Success"},
    {1, 35, "Deleting an in-use object or writing to read only object"},
    {2, 4, "Invalid file descriptor"},
    {3, 32, "Creating an object that already exists"},
    {4, 4, "Invalid API argument"},
    {5, 7, "Out of file descriptors"},
    {6, 31, "File or directory not found"},
    {7, 42, "Out of space to perform the operation"},
    {8, 34, "Sharing violation in po_open"},
    {9, 4, "Missing or invalid parameters"},
    {10, 14, "Invalid filename used as an argument"},
    {11, 46, "Invalid drive specified in an argument"},
    {12, 37, "Read error performing the API's function"},
    {13, 38, "Write error performing the API's function"},
    {14, 8, "Volume asynchronously closed"},
    {50, 47, "Device was removed and replaced before flush"},
    {51, 48, "Driver reports that the device is not working"},
    {52, 48, "Trying to access a drive that wasn't initialized"},
    {53, 47, "Driver reports that the device is empty"},
    {54, 43, "Driver reports that the device is not recognized"},
    {60, 43, "No signature found in BPB (please format)"},
    {61, 43, "No signature found in MBR (please write partition table)"},
    {62, 43, "Partition requested but none at that offset"},
    {63, 44, "I/O error reading MBR (note: MBR is first to be read on a new insert)"},
    {64, 44, "I/O error reading BPB (block 0)"},
    {65, 44, "I/O error reading FAT32 INFO struc (BPB extension)"},
    {70, 44, "Error reading a directory block through the buffer pool"},
    {71, 44, "Error reading a fat block through the fat buffer pool"},
    {72, 45, "Error writing a directory block through the buffer pool"},
    {73, 45, "Error writing a fat block through the fat buffer pool"},
    {74, 45, "Error writing info block during fat flush"},
    {100, 43, "Unexpected block number encountered"},
    {101, 43, "Unexpected cluster number encountered"},
    {102, 43, "A specified path that must be a directory was not"},
    {103, 43, "Unexpected condition encountered"},
    {110, 7, "Out of directory object structures"},
    {111, 7, "Out of directory and scratch blocks"},
    {112, 7, "Out of FAT blocks"},
    {120, 8, "Subsystem not initialized"},
    {130, 8, "Failsafe init opening journal failed"},
    {131, 8, "No room for failsafe journal file"},
    {132, 8, "Failure writing failsafe journal file"},
    {133, 8, "Failure restoring from failsafe journal file"},
    {134, 8, "Failsafe restore required but AUTORESTORE feature is disabled"},
};

constexpr char fileFsErrorUnknown_f[] = "Unknown ERTFS error";

const fileFsErrorT *errorFind(uint32_t number)
{
    for (const fileFsErrorT &error : fileFsErrors_f)
        if (error.number == number)
            return &error;
    return nullptr;
}

}  // namespace

void FileFsErrorSet(fileStatusT *status, uint32_t fsError)
{
    if (status->code != FILE_CODE_SUCCESS)
        return;
    const fileFsErrorT *error = errorFind(fsError);
    const uint32_t code = error != nullptr ? error->code : FILE_CODE_FAILURE;
    status->code = code != FILE_CODE_SUCCESS ? code : FILE_CODE_FAILURE;
    status->detail = fsError;
}

void FileKitErrorSet(fileStatusT *status)
{
    FileFsErrorSet(status, fatErrorGet());
}

const char *FileFsErrorText(uint32_t number)
{
    const fileFsErrorT *error = errorFind(number);
    return error != nullptr ? error->text : fileFsErrorUnknown_f;
}
