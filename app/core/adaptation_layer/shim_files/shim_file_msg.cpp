// The File module's numbered messages: its texts from 256 up and the
// routine that prints them.
#include <array>
#include <cstdarg>

#include "shim_file.h"
#include "utlmsg.h"

namespace {

constexpr uint32_t TEXT_COUNT = FILE_MSG_NOT_TEXT - UTL_MSG_MODULE_BASE + 1;
constexpr std::array<const char *, TEXT_COUNT> texts_f = [] {
    std::array<const char *, TEXT_COUNT> table{};
    table[FILE_MSG_NOT_FOUND - UTL_MSG_MODULE_BASE] = "The specified file was not found on the system";
    table[FILE_MSG_NOT_OPENED - UTL_MSG_MODULE_BASE] = "The specified file could not be opened";
    table[FILE_MSG_NOT_TEXT - UTL_MSG_MODULE_BASE] = "The specified file is not a text file";
    return table;
}();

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
