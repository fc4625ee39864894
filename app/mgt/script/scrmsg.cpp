// The Script module's numbered messages: its own texts from 256 up and the
// routine the commands print them with.
#include <array>

#include "scrint.h"
#include "utlmsg.h"

namespace {

const std::array<const char *, 10> texts_f = {
    /* 256 */ "No script file with that name was found",
    /* 257 */ "An error occurred while writing the script %s to storage",
    /* 258 */ "The file name given for the script is invalid",
    /* 259 */ "Line number %u has been deleted from script %s",
    /* 260 */ "Line number %u can't be deleted from script %s",
    /* 261 */ "Script %s has been successfully deleted",
    /* 262 */ "The parameter LINE must be specified",
    /* 263 */ "The parameter TEXT must be given if LINE has been specified",
    /* 264 */ "The script %s has been deactivated",
    /* 265 */ "The script %s is not currently active",
};

}  // namespace

void scrMsg(uint32_t handle, uint32_t severity, uint32_t number, ...)
{
    // Put in place before every message, whichever start or test set the
    // message tables up.
    utlMsgModuleTableSet(SCR_MODULE_ID, utlMsgTableT(texts_f.data(), texts_f.size()));
    va_list arguments;
    va_start(arguments, number);
    utlMsgPrintV(static_cast<utlPrintHandleT>(handle), utlMsgCodeMake(severity, SCR_MODULE_ID, number), arguments);
    va_end(arguments);
}
