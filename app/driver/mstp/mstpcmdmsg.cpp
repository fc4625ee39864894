// The module's numbered messages (256 to 283), printed under module 124,
// and the print helpers of the command handlers.
#include <array>
#include <cstdarg>

#include "mstp.h"
#include "mstpcmdint.h"
#include "utlmsg.h"

namespace {

constexpr std::array<const char *, 28> texts_f{
    /* 256 */ "Specified PRIORITY value has been rounded to %u",
    /* 257 */ "Port %P is a Non-Master port in a trunk group - must be disabled",
    /* 258 */ "The specified MSTI instance MSTI%u doesn't exist",
    /* 259 */ "%s parameter required with this command",
    /* 260 */ "MSTP cannot be enabled while STP instances are enabled",
    /* 261 */ nullptr,
    /* 262 */ "Invalid times setting, %s timer criterion is not met",
    /* 263 */ nullptr,
    /* 264 */ "Parameter MSTI requires a valid MSTI name",
    /* 265 */ "The config name %s is invalid",
    /* 266 */ "One or more vlans are already mapped to another MSTI",
    /* 267 */ "The vlan is not mapped to MSTI %u",
    /* 268 */ "Failed to create the specified MSTI",
    /* 269 */ "Failed to destroy the specified MSTI",
    /* 270 */ "Failed to add VLAN %s to the MSTI %u",
    /* 271 */ "STATEMACHINE parameter invalid unless DEBUG=STATE",
    /* 272 */ "Port %P will be enabled for MSTP but either the link is down or it has been disabled by a SWITCH "
              "command",
    /* 273 */ "BDPU forwarding has been disabled",
    /* 274 */ "Protocol of %s is the current spanning tree protocol",
    /* 275 */ "MSTP is not supported on this device",
    /* 276 */ "MSTP has already been %s",
    /* 277 */ "MSTI %u still has one or more VLANs mapped to it",
    /* 278 */ "The specified VLAN is already mapped to MSTI %u",
    /* 279 */ "Failed to delete VLAN %s from MSTI %u",
    /* 280 */ nullptr,
    /* 281 */ "Exceeded the maximum number of MSTIs allowed",
    /* 282 */ "The STP ID table is already full",
    /* 283 */ "Cannot enable MSTP while PVSTPM instances are enabled",
};

void print_f(const cmdContextT *context, uint32_t severity, uint32_t number, va_list arguments)
{
    utlMsgPrintV(static_cast<utlPrintHandleT>(mstpCmdOut(context)), utlMsgCodeMake(severity, MSTP_MODULE_ID, number),
                 arguments);
}

}  // namespace

void mstpMsgTableInstall()
{
    utlMsgModuleTableSet(MSTP_MODULE_ID, utlMsgTableT(texts_f.data(), texts_f.size()));
}

void mstpMsg(uint32_t out, uint32_t severity, uint32_t number, ...)
{
    va_list arguments;
    va_start(arguments, number);
    utlMsgPrintV(static_cast<utlPrintHandleT>(out), utlMsgCodeMake(severity, MSTP_MODULE_ID, number), arguments);
    va_end(arguments);
}

int32_t mstpCmdSuccess(const cmdContextT *context)
{
    mstpMsg(mstpCmdOut(context), UTL_MSG_SEVERITY_INFO, MSTP_CMSG_SUCCESS);
    return 1;
}

int32_t mstpCmdError(const cmdContextT *context, uint32_t number, ...)
{
    va_list arguments;
    va_start(arguments, number);
    print_f(context, UTL_MSG_SEVERITY_ERROR, number, arguments);
    va_end(arguments);
    return 0;
}

void mstpCmdInfo(const cmdContextT *context, uint32_t number, ...)
{
    va_list arguments;
    va_start(arguments, number);
    print_f(context, UTL_MSG_SEVERITY_INFO, number, arguments);
    va_end(arguments);
}

void mstpCmdWarning(const cmdContextT *context, uint32_t number, ...)
{
    va_list arguments;
    va_start(arguments, number);
    print_f(context, UTL_MSG_SEVERITY_WARNING, number, arguments);
    va_end(arguments);
}
