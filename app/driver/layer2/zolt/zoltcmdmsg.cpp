// The module's numbered messages (256 to 289), printed under module 136,
// and the helpers the commands print them with.
#include <array>
#include <cstdarg>

#include "utlmsg.h"
#include "zolt.h"
#include "zoltcmdint.h"

namespace {

constexpr std::array<const char *, 34> texts_f{
    /* 256 */ "Parameter %s, too long",
    /* 257 */ "Parameter %s, value too high; maximum is %u",
    /* 258 */ "The VLAN specified does not exist",
    /* 259 */ "The ZOLT specified does not exist",
    /* 260 */ "Adding this data vlan would exceed the maximum number of VLANs per ZOLT",
    /* 261 */ "The VLAN is not a data vlan for the specified ZOLT",
    /* 262 */ "%s parameter required with this command",
    /* 263 */ "Creating the ZOLT would exceed the maximum number of ZOLT instances",
    /* 264 */ "There were no ZOLT instances found",
    /* 265 */ "ZOLT '%s' still contains one or more data VLANs",
    /* 266 */ "ZOLT '%s' is already disabled",
    /* 267 */ "ZOLT '%s' is already enabled",
    /* 268 */ "%s parameter is not valid for transit nodes",
    /* 269 */ "Control vlan must have only two tagged ports",
    /* 270 */ "The VLAN has already been configured as a control VLAN",
    /* 271 */ "The VLAN has already been configured as a data VLAN for this \r\nZOLT instance",
    /* 272 */ "The VLAN is already a data VLAN in another ZOLT instance that \r\nhas a ring port that is also in this instance",
    /* 273 */ "ZOLT '%s' is still enabled and must be disabled for this operation",
    /* 274 */ "%s is not in the specified ZOLT",
    /* 275 */ "The ZOLT specified already exists",
    /* 276 */ "Port %P cannot be a ring port because it is %s",
    /* 277 */ "Port %P is not in the specified control VLAN",
    /* 278 */ "Control vlan must not have any untagged ports",
    /* 279 */ "Multiple ports can only be specified if they are in the same trunk",
    /* 280 */ "The VLAN has already been configured as a data VLAN for another ZOLT instance",
    /* 281 */ "Cannot create an ZOLT instance with the name ALL",
    /* 282 */ "Cannot create an ZOLT when MSTP is enabled",
    /* 283 */ "Dynamic vlan %s cannot be used in ZOLT",
    /* 284 */ "ZOLT %s: ring failed",
    /* 285 */ "ZOLT %s: ring complete",
    /* 286 */ "ZOLT %s: port %P is down",
    /* 287 */ "ZOLT %s: port %P is blocking",
    /* 288 */ "ZOLT %s: port %P is forwarding",
    /* 289 */ "ZOLT %s: link down msg from %E",
};

void printV_f(const cmdContextT *context, uint32_t severity, uint32_t number, va_list arguments)
{
    utlMsgPrintV(context->handle, utlMsgCodeMake(severity, ZOLT_MODULE_ID, number), arguments);
}

}  // namespace

void zoltMsgTableInstall()
{
    utlMsgModuleTableSet(ZOLT_MODULE_ID, utlMsgTableT(texts_f.data(), texts_f.size()));
}

int32_t zoltCmdError(const cmdContextT *context, uint32_t number, ...)
{
    va_list arguments;
    va_start(arguments, number);
    printV_f(context, UTL_MSG_SEVERITY_ERROR, number, arguments);
    va_end(arguments);
    return 0;
}

void zoltCmdInfo(const cmdContextT *context, uint32_t number, ...)
{
    va_list arguments;
    va_start(arguments, number);
    printV_f(context, UTL_MSG_SEVERITY_INFO, number, arguments);
    va_end(arguments);
}

int32_t zoltCmdSuccess(const cmdContextT *context)
{
    zoltCmdInfo(context, ZOLT_CMSG_SUCCESS);
    return 1;
}
