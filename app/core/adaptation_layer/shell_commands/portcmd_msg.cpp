// The Asyn module's numbered messages: its own texts from 256 up and the
// routine the commands print them with.
#include <array>
#include <cstdarg>

#include "portcmd_int.h"
#include "utlmsg.h"

namespace {

const std::array<const char *, 41> texts_f = {
    /* 256 */ "ASYN is the only permitted parameter",
    /* 257 */ "Illegal parameter. RESET ASYN [{HISTORY|COUNTERS}]",
    /* 258 */ "Illegal parameter. SHOW ASYN {SUMMARY|HISTORY} or\r\nSHOW ASYN[={ALL|n}] or "
              "SHOW ASYN[=n] COUNTERS={INT|RS232|DIAG}",
    /* 259 */ "Not enough privilege to %s",
    /* 260 */ "Cannot %s own asyn",
    /* 261 */ "Not enough privilege to %s asyn %u (not own asyn)",
    /* 262 */ "Asyn is unused",
    /* 263 */ "Cannot %s an assigned device",
    /* 264 */ "Unable to open/update the NVS table",
    /* 265 */ "Asyn is already %s",
    /* 266 */ "Invalid asyn number",
    /* 267 */ "Cannot %s virtual asyn",
    /* 268 */ "Invalid for host asyn",
    /* 269 */ "Asyn is assigned",
    /* 270 */ "Cannot loopback own asyn",
    /* 271 */ "Specified asyn %s is too long",
    /* 272 */ "Cannot set service on own asyn",
    /* 273 */ "Asyn belongs to another module",
    /* 274 */ "Specified service not found",
    /* 275 */ "Specified service is of invalid type",
    /* 276 */ "Attention must be BREAK when speed is AUTO",
    /* 277 */ "Service asyn speed cannot be AUTO",
    /* 278 */ "Service asyn attention must be ^P",
    /* 279 */ "Asyn has had speed and/or attention changed",
    /* 280 */ "Use of the parameter IPADDRESS also requires the use of NETMASK",
    /* 281 */ "Configuration updated",
    /* 282 */ "No asyns fitted requirements",
    /* 283 */ "SHOW ASYN=n is not permitted in USER mode, \r\nuse SHOW ASYN command for showing own port",
    /* 284 */ "Too many parameters, use SET MANAGER ASYN={n|NONE}",
    /* 285 */ "There is no semi-permanent manager asyn now",
    /* 286 */ "Asyn %u is the semi-permanent manager asyn",
    /* 287 */ "Can't %s for terminal interface other than asyn",
    /* 288 */ "No user is logged in, can not enter security commands",
    /* 289 */ "Can not show history for all asyn",
    /* 290 */ "Can not have default service with no service",
    /* 291 */ "Page value out of range: %u - %u",
    /* 292 */ "Specified speed not available for that asyn",
    /* 293 */ "PURGE ASYN=n|all, value must be given",
    /* 294 */ "Disabling LOGIN on current user port not permitted",
    /* 295 */ "Interface now has no attention character set",
    /* 296 */ "Command not executed: TACACS+ already enabled",
};

}  // namespace

void asynCmdMsg(uint32_t handle, uint32_t severity, uint32_t number, ...)
{
    // The table is put in place before every message, so that it is there
    // whichever module start or test set the message tables up.
    utlMsgModuleTableSet(ASYN_MODULE_ID, utlMsgTableT(texts_f.data(), texts_f.size()));
    va_list arguments;
    va_start(arguments, number);
    utlMsgPrintV(static_cast<utlPrintHandleT>(handle), utlMsgCodeMake(severity, ASYN_MODULE_ID, number),
                 arguments);
    va_end(arguments);
}
