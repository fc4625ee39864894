// The S/KEY module's numbered messages and their print helper.
#include <array>
#include <cstdarg>

#include "skeyint.h"
#include "utlmsg.h"

namespace {

// Indexed by message number minus 256.
constexpr std::array<const char *, SKEY_MSG_SEED - UTL_MSG_MODULE_BASE + 1> messages_f = {
    /* 256 */ "Incorrect parameter combination. The correct command syntax is:\r\n%s",
    /* 257 */ "It is not advisable to use this command whilst remotely\r\nlogged in",
    /* 258 */ "Failed to calculate OTP",
    /* 259 */ "The number of OTP's requested must not exceed the given\r\nsequence number",
    /* 260 */ "The password must be %s characters in length",
    /* 261 */ "The seed must contain only alpha-numeric characters",
};

uint32_t severity_f(uint32_t number)
{
    if (number == SKEY_MSG_SUCCESS)
        return UTL_MSG_SEVERITY_INFO;
    return number == SKEY_MSG_REMOTE ? UTL_MSG_SEVERITY_WARNING : UTL_MSG_SEVERITY_ERROR;
}

}  // namespace

void skeyMessagesInstall()
{
    utlMsgModuleTableSet(SKEY_MODULE_ID, utlMsgTableT(messages_f.data(), messages_f.size()));
}

void skeyMsg(uint16_t handle, uint32_t number, ...)
{
    va_list arguments;
    va_start(arguments, number);
    utlMsgPrintV(handle, utlMsgCodeMake(severity_f(number), SKEY_MODULE_ID, number), arguments);
    va_end(arguments);
}
