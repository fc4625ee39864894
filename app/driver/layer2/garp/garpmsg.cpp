// The module's numbered messages (256 to 287), printed under module 91,
// and the helpers the commands print them with.
#include <array>
#include <cstdarg>

#include "garpcmdint.h"
#include "garpint.h"
#include "utlmsg.h"

namespace {

constexpr std::array<const char *, 32> texts_f{
    /* 256 */ "Parameter %s, too long",
    /* 257 */ "",
    /* 258 */ "",
    /* 259 */ "",
    /* 260 */ "",
    /* 261 */ "The STP specified does not exist",
    /* 262 */ "",
    /* 263 */ "",
    /* 264 */ "",
    /* 265 */ "",
    /* 266 */ "STP parameter can only be specified if GARP=GVRP is entered",
    /* 267 */ "",
    /* 268 */ "Additional parameter(s) required for the %s command",
    /* 269 */ "Port %P is not a member of the %s specified",
    /* 270 */ "%s application: %s and %s timer criterion is not met",
    /* 271 */ "",
    /* 272 */ "GMRP instance for %s VLAN is already enabled",
    /* 273 */ "GVRP instance for %s STP is already enabled",
    /* 274 */ "GMRP instance for %s VLAN is already disabled",
    /* 275 */ "GVRP instance for %s STP is already disabled",
    /* 276 */ "",
    /* 277 */ "",
    /* 278 */ "The GARP Application for the %s specified does not exist",
    /* 279 */ "",
    /* 280 */ "",
    /* 281 */ "No ports were set for the GVRP (STP = %s) instance",
    /* 282 */ "No ports were set for any GARP application",
    /* 283 */ "GIP operation for GMRP (VLAN = %s) instance is already %s",
    /* 284 */ "GIP operation for GVRP (STP = %s) instance is already %s",
    /* 285 */ "GVRP (STP = %s) may not be enabled while MSTP is %s",
    /* 286 */ "Port %P is enabled for VLAN Assignment and cannot have GVRP enabled",
    /* 287 */ "Port %P is an ZOLT ring port and cannot have GVRP enabled",
};

}  // namespace

void garpMsgTableInstall()
{
    utlMsgModuleTableSet(GARP_MODULE_ID, utlMsgTableT(texts_f.data(), texts_f.size()));
}

void garpMsg(uint32_t out, uint32_t severity, uint32_t number, ...)
{
    va_list arguments;
    va_start(arguments, number);
    utlMsgPrintV(static_cast<utlPrintHandleT>(out), utlMsgCodeMake(severity, GARP_MODULE_ID, number), arguments);
    va_end(arguments);
}

int32_t garpCmdError(const cmdContextT *context, uint32_t number, ...)
{
    va_list arguments;
    va_start(arguments, number);
    utlMsgPrintV(context->handle, utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, GARP_MODULE_ID, number), arguments);
    va_end(arguments);
    return 0;
}

void garpCmdInfo(const cmdContextT *context, uint32_t number, ...)
{
    va_list arguments;
    va_start(arguments, number);
    utlMsgPrintV(context->handle, utlMsgCodeMake(UTL_MSG_SEVERITY_INFO, GARP_MODULE_ID, number), arguments);
    va_end(arguments);
}

int32_t garpCmdSuccess(const cmdContextT *context)
{
    garpCmdInfo(context, GARP_CMSG_SUCCESS);
    return 1;
}
