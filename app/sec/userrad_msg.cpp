// The RADIUS module's numbered messages (256 to 267) and the print helpers
// of its commands. 260 to 262 are the table's, but nothing prints them.
#include <array>
#include <cstdarg>

#include "cmd.h"
#include "userradint.h"
#include "utlmsg.h"

namespace {

// Indexed by message number minus 256.
constexpr std::array<const char *, RADIUS_MSG_LAST - UTL_MSG_MODULE_BASE + 1> messages_f = {
    /* 256 */ "The SECRET parameter has a maximum length of 63 characters",
    /* 257 */ "There are no RADIUS servers configured",
    /* 258 */ "The RADIUS server is already in the server list",
    /* 259 */ "The RADIUS server is not in the server list",
    /* 260 */ "NVS problem - creating block",
    /* 261 */ "NVS problem - writing server",
    /* 262 */ "NVS problem - deleting server",
    /* 263 */ "The SECRET parameter is required",
    /* 264 */ "The SERVER parameter is required",
    /* 265 */ "The RADIUS server is busy and can't be deleted",
    /* 266 */ "The DEBUG parameter is required",
    /* 267 */ "The local interface %u does not exist",
};

}  // namespace

void radiusMessagesInstall()
{
    utlMsgModuleTableSet(RADIUS_MODULE_ID, utlMsgTableT(messages_f.data(), messages_f.size()));
}

void radiusCmdMsg(const cmdContextT *context, uint32_t number, ...)
{
    // 257 reports a state, every other message of the module a refusal.
    const uint32_t severity = number == RADIUS_MSG_NO_SERVERS ? UTL_MSG_SEVERITY_INFO : UTL_MSG_SEVERITY_ERROR;
    va_list arguments;
    va_start(arguments, number);
    utlMsgPrintV(context->handle, utlMsgCodeMake(severity, RADIUS_MODULE_ID, number), arguments);
    va_end(arguments);
}

void radiusCmdCommonMsg(const cmdContextT *context, uint32_t severity, uint32_t number, ...)
{
    va_list arguments;
    va_start(arguments, number);
    utlMsgPrintV(context->handle, utlMsgCodeMake(severity, RADIUS_MODULE_ID, number), arguments);
    va_end(arguments);
}
