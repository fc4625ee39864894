// The module's numbered messages (256 to 293), printed under module 92.
#include <array>
#include <cstdarg>

#include "stp.h"
#include "stpcmd.h"
#include "utlmsg.h"

namespace {

constexpr std::array<const char *, 38> texts_f{
    /* 256 */ "Parameter %s, too long",
    /* 257 */ "Parameter %s, value too high; maximum is %u",
    /* 258 */ "Cannot create an STP with the name ALL",
    /* 259 */ "The STP specified already exists",
    /* 260 */ "The STP specified does not exist",
    /* 261 */ "Creating the STP would exceed the maximum number of STPs",
    /* 262 */ "There are no user created STPs to be destroyed",
    /* 263 */ "Cannot %s the default STP",
    /* 264 */ "The VLAN specified does not exist",
    /* 265 */ "VLAN contains ports that would be duplicated across STPs",
    /* 266 */ "%s parameter required with this command",
    /* 267 */ "Additional parameter(s) required for the %s command",
    /* 268 */ "Parameter VLAN, cannot specify the default VLAN for %s command",
    /* 269 */ "The VLAN specified is already associated with %s STP",
    /* 270 */ "The specified VLAN is not associated with the specified STP",
    /* 271 */ "Port %P does not exist; maximum port is %P",
    /* 272 */ "Port %P does not exist; minimum port is %P",
    /* 273 */ "The STP that port %P belongs to must be enabled first",
    /* 274 */ "The %s STP still contains one or more VLANs",
    /* 275 */ "%s STP: %s and %s timer criterion is not met",
    /* 276 */ "Port %P has not been installed",
    /* 277 */ "Port %P has been disabled from switching",
    /* 278 */ "Port %P is not a member of STP %s",
    /* 279 */ "Port priority will be rounded down to nearest multiple of %u",
    /* 280 */ "The STP is already in %s Mode",
    /* 281 */ "Cannot set %s unless in Rapid Mode",
    /* 282 */ "The RSTP Type is already stpCompatible",
    /* 283 */ "MCheck is being performed",
    /* 284 */ "STP cannot be enabled on a port authentication port",
    /* 285 */ "Port %P is a Non-Master port in a trunk group - must be disabled",
    /* 286 */ "Must specify all or none of the ports in trunk group %s",
    /* 287 */ "STP enabled - BDPU forwarding has been disabled",
    /* 288 */ "Invalid STP name - The string of %s is reserved for MSTP instances",
    /* 289 */ "Cannot enable STP - Disable MSTP before enable STP instances",
    /* 290 */ "STP '%s' is already disabled",
    /* 291 */ "STP '%s' is already enabled",
    /* 292 */ "Cannot execute this STP command while PVSTPM instances are enabled",
    /* 293 */ "Port %P is an ZOLT ring port and cannot be enabled for STP",
};

}  // namespace

void stpMsgTableInstall()
{
    utlMsgModuleTableSet(STP_MODULE_ID, utlMsgTableT(texts_f.data(), texts_f.size()));
}

void stpMsg(uint32_t out, uint32_t severity, uint32_t number, ...)
{
    va_list arguments;
    va_start(arguments, number);
    utlMsgPrintV(static_cast<utlPrintHandleT>(out), utlMsgCodeMake(severity, STP_MODULE_ID, number), arguments);
    va_end(arguments);
}
