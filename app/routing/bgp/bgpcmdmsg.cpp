// Module 103's own message texts (numbers from 256), the helper that prints
// them, and the error and success answers of the BGP commands.
#include <cstdarg>
#include <iterator>

#include "bgpcmd.h"
#include "cmd.h"
#include "utlmsg.h"

namespace {

const char *const texts_f[] = {
    /* 256 */ nullptr,
    /* 257 */ "BGP Peer must be disabled first",
    /* 258 */ "Hold time is invalid (1 or 2)",
    /* 259 */ "There must exist at least one BGP Peer",
    /* 260 */ nullptr,
    /* 261 */ "Import type \"%s\" already imported",
    /* 262 */ "Warning: \"%u\"Kb of memory.  Limited/impaired BGP abilities are possible",
    /* 263 */ "Confederation Peer \"%u\" already exists",
    /* 264 */ "Confederation Peer \"%u\" not found",
    /* 265 */ "Parameter \"%s\", Invalid characters found",
    /* 266 */ "Specified IP CIDR mask and mask values are inconsistent",
    /* 267 */ "Invalid Mask Value",
    /* 268 */ "Invalid Community Name or Value",
    /* 269 */ "Peer limit reached.  Only %u peers are allowed",
    /* 270 */ "Specified %s does not exist in the filter list or is not a routing filter",
    /* 271 */ "Confederation Peer Number same as Autonomous System Number",
    /* 272 */ "Confederation Peer Number identical to local Confederation ID",
    /* 273 */ "Local Autonomous System Number is not set",
    /* 274 */ "Local Confederation ID Number is not set",
    /* 275 */ "Authentication requires a password to be set",
    /* 276 */ "Password can not be cleared with Authentication enabled",
    /* 277 */ "Specified %s does not exist in the route map list",
    /* 278 */ "%s %s already exists",
    /* 279 */ "Confederation ID Number can not be same as Confederation Peer",
    /* 280 */ "Confederation ID can not be none,\r\nConfederation Peer(s) still defined",
    /* 281 */ "Route map \"%s\" is already used by another Import type",
    /* 282 */ "HOLDTIME is zero, unable to set KEEPALIVE",
    /* 283 */ "BGP Peer%s already enabled",
    /* 284 */ "BGP Peer%s already disabled",
    /* 285 */ "Debug option \"%s\" already enabled",
    /* 286 */ "Debug option \"%s\" was not enabled",
    /* 287 */ "There are no BGP peers defined",
    /* 288 */ "Specified IP address and mask values are inconsistent",
    /* 289 */ nullptr,
    /* 290 */ "Syntax Error in Regular Expression",
    /* 291 */ "Buffer level too low - ending show bgp route output",
    /* 292 */ nullptr,
    /* 293 */ "Damping must be disabled for this operation",
    /* 294 */ "Reuse can't be greater than suppression",
    /* 295 */ "BGP Damping is already enabled",
    /* 296 */ "BGP Damping is already disabled",
    /* 297 */ "An error occurred while trying to disable bgp damping",
    /* 298 */ "An error occurred while trying to enable bgp damping",
    /* 299 */ "The specified parameter set is already defined",
    /* 300 */ "The specified parameter set does not exist",
    /* 301 */ "There are no parameter sets currently defined",
    /* 302 */ "The specified index is too high",
    /* 303 */ "BGP Damping is already enabled for parameter set %u",
    /* 304 */ "BGP Damping is already disabled for parameter set %u",
    /* 305 */ "An error occurred while trying to disable damping for parameter set %u",
    /* 306 */ "An error occurred while trying to enable damping for parameter set %u",
    /* 307 */ "An error occurred while trying to reset damping for parameter set %u",
    /* 308 */ "Parameter set %u has been reset",
    /* 309 */ "Parameter set %u must be disabled for this operation",
    /* 310 */ "%w used as a BGP outroutemap, set damping will have no effect",
    /* 311 */ "Parameter set %u must be enabled for this operation",
    /* 312 */ "Damping must be enabled for this operation",
    /* 313 */ "Client peers must use the local Autonomous System number",
    /* 314 */ "This peer's policy must be modified through its template",
    /* 315 */ "%s is already enabled",
    /* 316 */ "%s is already disabled",
    /* 317 */ "The local interface %u does not exist",
    /* 318 */ nullptr,
    /* 319 */ nullptr,
    /* 320 */ nullptr,
    /* 321 */ nullptr,
    /* 322 */ "IP address of peer matches local interface",
    /* 323 */ "Private AS filtering cannot be applied to an iBGP Peer",
    /* 324 */ "Private AS filtering should only be used between global Peers",
    /* 325 */ "Legal community number range is 65536 to 4294967295",
    /* 326 */ "Remote AS number %u is used by an enabled peer",
    /* 327 */ "Backoff %s Threshold is now %u",
    /* 328 */ "Backoff functionality has been disabled",
    /* 329 */ nullptr,
    /* 330 */ "Backoff functionality has been enabled",
    /* 331 */ "Backoff failed to activate the %s Threshold Value",
    /* 332 */ "BACKOFF parameter value %u too low; must be greater than LOW parameter value %u",
    /* 333 */ "Damping could not be started at start-up and stays disabled",
};

}  // namespace

const char *const bgpCmdTextPeerExtended_g = "PEER is illegal with extended debug";
const char *const bgpCmdTextTraceNeedsExtended_g = "TRACE requires debug option extended";

void bgpCmdMsgInit() { utlMsgModuleTableSet(BGP_MODULE_ID, utlMsgTableT(texts_f, std::size(texts_f))); }

void bgpCmdMsg(uint32_t handle, uint32_t severity, uint32_t number, ...)
{
    va_list arguments;
    va_start(arguments, number);
    utlMsgPrintV(static_cast<utlPrintHandleT>(handle), utlMsgCodeMake(severity, BGP_MODULE_ID, number), arguments);
    va_end(arguments);
}

int32_t bgpCmdError(const cmdContextT *context, uint32_t number, ...)
{
    va_list arguments;
    va_start(arguments, number);
    utlMsgPrintV(static_cast<utlPrintHandleT>(context->handle),
                 utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, BGP_MODULE_ID, number), arguments);
    va_end(arguments);
    return 0;
}

int32_t bgpCmdSuccess(const cmdContextT *context)
{
    bgpCmdMsg(context->handle, UTL_MSG_SEVERITY_INFO, BGP_CMSG_SUCCESS);
    return 1;
}
