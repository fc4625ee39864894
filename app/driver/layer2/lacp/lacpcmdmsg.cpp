// The module's numbered messages (256 to 269), printed under module 122.
#include <array>
#include <cstdarg>

#include "lacpcmdint.h"
#include "lacpint.h"
#include "utlmsg.h"

namespace {

constexpr std::array<const char *, 14> texts_f{
    /* 256 */ "No Ports are managed by LACP",
    /* 257 */ "Port(s) %s are not managed by LACP",
    /* 258 */ "Port(s) %s are already managed by LACP",
    /* 259 */ "Port(s) %s are in a manual trunk",
    /* 260 */ "Port(s) %s are mirroring",
    /* 261 */ "Port(s) %s are half duplex",
    /* 262 */ "Port(s) %s are managed by port authentication",
    /* 263 */ "Port %P is a 10GE switch port and cannot be added to LACP",
    /* 264 */ "Port %P is on a G revision linecard and cannot be added to LACP",
    /* 265 */ "Port %P is an ZOLT ring port and cannot be enabled for LACP",
    /* 266 */ "LACP has been enabled",
    /* 267 */ "LACP has been disabled",
    /* 268 */ "Port %P: LACP actor churn detected",
    /* 269 */ "Port %P: LACP partner churn detected",
};

}  // namespace

void lacpMsgTableInstall()
{
    utlMsgModuleTableSet(LACP_MODULE_ID, utlMsgTableT(texts_f.data(), texts_f.size()));
}

const char *lacpMsgText(uint32_t number)
{
    return number >= LACP_MSG_FIRST && number < LACP_MSG_FIRST + texts_f.size() ? texts_f[number - LACP_MSG_FIRST]
                                                                                 : "";
}

void lacpMsg(uint32_t out, uint32_t severity, uint32_t number, ...)
{
    va_list arguments;
    va_start(arguments, number);
    utlMsgPrintV(static_cast<utlPrintHandleT>(out), utlMsgCodeMake(severity, LACP_MODULE_ID, number), arguments);
    va_end(arguments);
}
