// The HTTP module's numbered messages, 256 to 264, and the printers the
// commands report through.
#include <cstdarg>
#include <iterator>

#include "httpint.h"
#include "httpmain_cmd.h"
#include "utlmsg.h"

namespace {

constexpr uint32_t COMMON_MSG_SUCCESS = 3;
constexpr uint32_t COMMON_MSG_MISSING = 7;

constexpr const char *messages_f[] = {
    /* 256 */ "Invalid file name \"%W\"",
    /* 257 */ "File not found \"%W\"",
    /* 258 */ "%s already disabled",
    /* 259 */ "%s already enabled",
    /* 260 */ "%s debugging already enabled on device %u",
    /* 261 */ "%s module is not enabled",
    /* 262 */ "Server port in use by another module",
    /* 263 */ "Unable to open TCP port for server",
    /* 264 */ "Parameter SSLKEY must hold an identification number\r\nthat refers to a valid private key",
};
static_assert(std::size(messages_f) == 264 - UTL_MSG_MODULE_BASE + 1, "one entry per number");

void install_f()
{
    if (!utlMsgModuleTables_g[HTTP_MODULE_ID].empty())
        return;
    utlMsgModuleTableSet(HTTP_MODULE_ID, utlMsgTableT(messages_f, std::size(messages_f)));
}

}  // namespace

void httpCmdMessage(const cmdContextT *context, uint32_t severity, uint32_t number, ...)
{
    install_f();
    va_list arguments;
    va_start(arguments, number);
    utlMsgPrintV(context->handle, utlMsgCodeMake(severity, HTTP_MODULE_ID, number), arguments);
    va_end(arguments);
}

int32_t httpCmdSuccess(const cmdContextT *context)
{
    httpCmdMessage(context, UTL_MSG_SEVERITY_INFO, COMMON_MSG_SUCCESS);
    return 1;
}

int32_t httpCmdListenerAnswer(const cmdContextT *context, uint32_t result)
{
    uint32_t number = HTTP_MSG_PORT_OPEN_FAILED;
    if (result == HTTP_LISTENER_OPENED)
        return httpCmdSuccess(context);
    if (result == HTTP_LISTENER_PORT_IN_USE)
        number = HTTP_MSG_PORT_IN_USE;
    else if (result == HTTP_RESTART_SSL_REFUSED)
        number = HTTP_MSG_SSLKEY;
    httpCmdMessage(context, UTL_MSG_SEVERITY_ERROR, number);
    return 0;
}

int32_t httpCmdMissing(const cmdContextT *context)
{
    httpCmdMessage(context, UTL_MSG_SEVERITY_ERROR, COMMON_MSG_MISSING);
    return 0;
}
