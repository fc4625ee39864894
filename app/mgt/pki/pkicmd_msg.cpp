// The PKI module's message table.
#include "pkicmd_msg.h"

#include <cstdarg>
#include <iterator>

#include "pki.h"
#include "utlmsg.h"

namespace {

// Indexed by message number minus 256; numbers without a text are nullptr.
const char *const texts_f[] = {
    /* 256 */ "Invalid location type %s%x",
    /* 257 */ "Invalid location syntax: %s%x",
    /* 258 */ "Unnecessary command - no action taken",
    /* 259 */ "Certificate %s not found",
    /* 260 */ nullptr,
    /* 261 */ nullptr,
    /* 262 */ "%s already exists",
    /* 263 */ "%s not found",
    /* 264 */ "Certificate store is full",
    /* 265 */ "PKI Management Request %s Completed",
    /* 266 */ "PKI Management Request %s Failed",
    /* 267 */ "%s.csr already exists",
    /* 268 */ "%s.csr is not a valid filename",
    /* 269 */ "Key is Invalid",
    /* 270 */ "System distinguished name is not set",
    /* 271 */ "The distinguished name is invalid",
    /* 272 */ "PKI certificate request sent to %s server",
    /* 273 */ "PKI certificate \"%s\" successfully received from server",
    /* 274 */ "PKI certificate \"%s\" either could not be retrieved or was invalid",
};

void print_f(uint32_t handle, uint32_t severity, uint32_t number, va_list arguments)
{
    utlMsgPrintV(handle, utlMsgCodeMake(severity, PKI_MODULE_ID, number), arguments);
}

}  // namespace

void pkiMsgInit() { utlMsgModuleTableSet(PKI_MODULE_ID, utlMsgTableT(texts_f, std::size(texts_f))); }

void pkiMsgError(uint32_t handle, uint32_t number, ...)
{
    va_list arguments;
    va_start(arguments, number);
    print_f(handle, UTL_MSG_SEVERITY_ERROR, number, arguments);
    va_end(arguments);
}

void pkiMsgInfo(uint32_t handle, uint32_t number, ...)
{
    va_list arguments;
    va_start(arguments, number);
    print_f(handle, UTL_MSG_SEVERITY_INFO, number, arguments);
    va_end(arguments);
}
