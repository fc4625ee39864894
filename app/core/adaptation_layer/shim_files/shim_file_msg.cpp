// The File module: its numbered messages (texts from 256 up, the routine
// that prints them, the message for a status of the file interface) and its
// module table slots.
#include <array>
#include <cstdarg>

#include "file_interface.h"
#include "shell_cmd_file_redir.h"
#include "shim_file.h"
#include "utlmsg.h"

namespace {

constexpr uint32_t TEXT_COUNT = FILE_MSG_TOO_LARGE - UTL_MSG_MODULE_BASE + 1;

struct textEntryT {
    uint32_t number;
    const char *text;
};
constexpr textEntryT textEntries_f[] = {
    {FILE_MSG_NO_VIEWER, "No viewer is currently assigned to this file type"},
    {FILE_MSG_NOT_FOUND, "The specified file was not found on the system"},
    {FILE_MSG_NOT_OPENED, "The specified file could not be opened"},
    {FILE_MSG_NOT_TEXT, "The specified file is not a text file"},
    {FILE_MSG_NAMES_MISSING, "Source and destination filenames were not found"},
    {FILE_MSG_UNDERWAY, "%s operation underway"},
    {FILE_MSG_TYPES_DIFFER,
     "The source and destination filenames must have the same file type extension"},
    {FILE_MSG_EXISTS, "A file with the same destination filename already exists"},
    {FILE_MSG_INVALID, "The filename given is invalid"},
    {FILE_MSG_NOT_CREATED, "file %s not created, insufficient device\r\nspace or write error"},
    {FILE_MSG_WRITE_FAILED, "Error %u writing file %s"},
    {FILE_MSG_OPEN_ERROR, "an error occurred opening file %s"},
    {FILE_MSG_FLASH_BUSY, "Operation aborted: Flash is currently busy"},
    {FILE_MSG_DELETE_ERROR, "an error occurred while trying to delete\r\nthe file %s"},
    {FILE_MSG_CONTENTS_INVALID, "the contents of file %s are invalid"},
    {FILE_MSG_WRITE_PROTECTED, "%s is write protected"},
    {FILE_MSG_COMPLETE, "%s operation complete"},
    {FILE_MSG_NOT_COPIED, "Files with extension .%s cannot be copied"},
    {FILE_MSG_NO_SPACE, "Insufficient space to store file %s"},
    {FILE_MSG_SOURCE_IN_HOSTS, "The source host prefix %u must not exist in the destination hostlist"},
    {FILE_MSG_SINGLE_HOST, "The source file requires a single host prefix"},
    {FILE_MSG_PREFIX_PAIR, "The %s host prefix requires a %s host prefix"},
    {FILE_MSG_NOT_MEMBER, "Host %u is not a member of the stack"},
    {FILE_MSG_FAILED, "%s operation failed. %s"},
    {FILE_MSG_PREFERRED,
     "The file %s is set as the current preferred install and must be unset before deletion"},
    {FILE_MSG_BOOT_CONFIG,
     "The file %s is set as the current boot configuration file and must be unset before deletion"},
    {FILE_MSG_RESERVED, "The filename given is reserved and cannot be used"},
    {FILE_MSG_TOO_LARGE,
     "The file %s is too large to copy while stacking is enabled. Maximum file size is %s bytes"},
};

constexpr std::array<const char *, TEXT_COUNT> texts_f = [] {
    std::array<const char *, TEXT_COUNT> table{};
    for (const textEntryT &entry : textEntries_f)
        table[entry.number - UTL_MSG_MODULE_BASE] = entry.text;
    return table;
}();

// The common message the File module prints for success.
constexpr uint32_t MSG_OPERATION_SUCCESSFUL = 3;
constexpr char MODULE_TITLE[] = "File";

// Which name a status's message carries.
enum class argumentT { none, name1, name2, name3 };

struct statusMessageT {
    uint32_t generalCode;
    uint32_t number;
    argumentT argument;
};
// General codes of the file interface and their File messages; any other
// failure is FILE_MSG_FAILED with the interface's text.
constexpr statusMessageT statusMessages_f[] = {
    {9, FILE_MSG_INVALID, argumentT::none},
    {10, FILE_MSG_INVALID, argumentT::none},
    {11, FILE_MSG_RESERVED, argumentT::none},
    {12, FILE_MSG_NOT_FOUND, argumentT::none},
    {13, FILE_MSG_EXISTS, argumentT::none},
    {14, FILE_MSG_OPEN_ERROR, argumentT::name1},
    {15, FILE_MSG_WRITE_PROTECTED, argumentT::name1},
    {17, FILE_MSG_WRITE_PROTECTED, argumentT::name2},
    {18, FILE_MSG_WRITE_PROTECTED, argumentT::name3},
    {19, FILE_MSG_CONTENTS_INVALID, argumentT::name1},
    {21, FILE_MSG_NO_SPACE, argumentT::name3},
};

const char *argumentOf_f(argumentT argument, const char *name1, const char *name2,
                         const char *name3)
{
    const char *name = argument == argumentT::name1   ? name1
                       : argument == argumentT::name2 ? name2
                                                      : name3;
    return name != nullptr ? name : "";
}

}  // namespace

void fileMsgPrint(uint32_t handle, uint32_t severity, uint32_t number, ...)
{
    // The table is put in place before every message, so that it is there
    // whichever module start or test set the message tables up.
    utlMsgModuleTableSet(FILE_MODULE_ID, texts_f);
    va_list arguments;
    va_start(arguments, number);
    utlMsgPrintV(handle, utlMsgCodeMake(severity, FILE_MODULE_ID, number), arguments);
    va_end(arguments);
}

void fileStatusMessagePrint(uint32_t generalCode, const char *name1, const char *name2,
                            const char *name3, uint32_t handle)
{
    if (generalCode == FILE_STATUS_SUCCESS) {
        fileMsgPrint(handle, UTL_MSG_SEVERITY_INFO, MSG_OPERATION_SUCCESSFUL);
        return;
    }
    for (const statusMessageT &entry : statusMessages_f) {
        if (entry.generalCode != generalCode)
            continue;
        if (entry.argument == argumentT::none)
            fileMsgPrint(handle, UTL_MSG_SEVERITY_ERROR, entry.number);
        else
            fileMsgPrint(handle, UTL_MSG_SEVERITY_ERROR, entry.number,
                         argumentOf_f(entry.argument, name1, name2, name3));
        return;
    }
    fileMsgPrint(handle, UTL_MSG_SEVERITY_ERROR, FILE_MSG_FAILED, MODULE_TITLE,
                 FileIfaceStatusText(generalCode));
}

void fileModuleInit()
{
    utlMsgModuleTableSet(FILE_MODULE_ID, texts_f);
    redirInit();
}

