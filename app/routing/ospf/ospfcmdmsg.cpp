// Module 50's own message texts (numbers from 256), the helper that prints
// them, and the error and success answers of the OSPF commands.
#include <cstdarg>
#include <iterator>

#include "cmd.h"
#include "ospfcmd.h"
#include "utlmsg.h"

namespace {

const char *const texts_f[] = {
    /* 256 */ nullptr,
    /* 257 */ "%s - does not exist",
    /* 258 */ "%s - cannot be shutdown",
    /* 259 */ nullptr,
    /* 260 */ "%s - did not start up",
    /* 261 */ "%s - already disabled",
    /* 262 */ "%s - already enabled",
    /* 263 */ "%s - disabled - it cannot be reset",
    /* 264 */ "INTERFACE - not supported by OSPF - only ETH, VLAN, PPP, and FR are",
    /* 265 */ "INTERFACE - not an IP interface - OSPF only uses IP interfaces",
    /* 266 */ "INTERFACE - non-existent AREA given",
    /* 267 */ "INTERFACE - IP subnet is outside any of AREA's defined RANGEs",
    /* 268 */ "INTERFACE - transit AREA for virtual INTERFACE does not exist",
    /* 269 */ "INTERFACE - POLLINTERVAL must be larger than HELLOINTERVAL",
    /* 270 */ "INTERFACE - DEADINTERVAL must be 2 x HELLOINTERVAL or better",
    /* 271 */ "NEIGHBOUR - no OSPF INTERFACE covers neighbour IP address",
    /* 272 */ "NEIGHBOUR - OSPF INTERFACE type is wrong - should be NBMA",
    /* 273 */ "%s - TOS - must be in the range 0 to 30",
    /* 274 */ "STUB - IP address and MASK are outside any of router's defined RANGEs",
    /* 275 */ "RANGE - given IP network address is invalid",
    /* 276 */ "RANGE - given MASK is invalid",
    /* 277 */ "RANGE - non-existent AREA given",
    /* 278 */ "RANGE - a range exists that overlaps given parameters",
    /* 279 */ "OSPF - IP must be enabled to do this",
    /* 280 */ "OSPF - module cannot start up",
    /* 281 */ "OSPF cannot shutdown",
    /* 282 */ "OSPF - already disabled",
    /* 283 */ "OSPF - already enabled",
    /* 284 */ "OSPF - is disabled - it cannot be reset",
    /* 285 */ "AREA - backbone area can not be STUBAREA or have SUMMARY=NONE",
    /* 286 */ "%s - already exists",
    /* 287 */ "OSPF - router out of memory - please contact your dealer",
    /* 288 */ "%s - %s not given - please specify %s",
    /* 289 */ "INTERFACE - use PRIORITY with multi-access network interfaces",
    /* 290 */ "INTERFACE - use POLLINTERVAL with NBMA interfaces",
    /* 291 */ "%s - not found",
    /* 292 */ "%s - none found",
    /* 293 */ "RANGE - given RANGE base IP address does not match MASK",
    /* 294 */ "INTERFACE - use VIRTUALLINK with virtual interfaces",
    /* 295 */ "%s - IP address %W already assigned by IP",
    /* 296 */ "INTERFACE - invalid transit AREA for virtual INTERFACE",
    /* 297 */ "OSPF - ROUTERID cannot be 0.0.0.0 or 255.255.255.255",
    /* 298 */ "STUB - given MASK is invalid",
    /* 299 */ "INTERFACE - an OSPF interface in the same subnet already exists",
    /* 300 */ "INTERFACE - demand circuit cannot be set off with virtual interface",
    /* 301 */ "INTERFACE - a backbone area does not exist, create one",
    /* 302 */ "AREA - The area cannot support any more interfaces or routes",
    /* 303 */ "MD5 key is active - use FORCE to force deletion",
    /* 304 */ "SUMMARY is set to SEND for NSSA and is not configurable",
    /* 305 */ "AUTOCOST will have no effect, OSPFMETRIC for all interfaces set",
    /* 306 */ "Virtual interface cannot be passive",
    /* 307 */ "INTERFACE - use NETWORK only if interface is broadcast i.e. ETHERNET or VLAN",
    /* 308 */ "Maximum number of areas allowed is 500",
    /* 309 */ "Only Valid on NSSA's",
};

}  // namespace

void ospfCmdMsgInit()
{
    utlMsgModuleTableSet(OSPF_MODULE_ID, utlMsgTableT(texts_f, std::size(texts_f)));
}

void ospfCmdMsg(uint32_t output, uint32_t severity, uint32_t number, ...)
{
    va_list arguments;
    va_start(arguments, number);
    utlMsgPrintV(static_cast<utlPrintHandleT>(output), utlMsgCodeMake(severity, OSPF_MODULE_ID, number), arguments);
    va_end(arguments);
}

int32_t ospfCmdError(const cmdContextT *context, uint32_t number, const char *what)
{
    ospfCmdMsg(context->handle, UTL_MSG_SEVERITY_ERROR, number, what);
    return 0;
}

int32_t ospfCmdSuccess(const cmdContextT *context)
{
    ospfCmdMsg(context->handle, UTL_MSG_SEVERITY_INFO, OSPF_CMSG_SUCCESS);
    return 1;
}
