// The Log module's numbered messages (256 to 301) and the routine its
// commands and displays print them with.
#include <array>
#include <cstdarg>

#include "logcmd.h"
#include "log.h"
#include "utlmsg.h"

namespace {

const std::array<const char *, 46> texts_f = {
    /* 256 */ "Internal Error: %s",
    /* 257 */ "%s is already enabled",
    /* 258 */ "%s has been enabled",
    /* 259 */ "%s is already disabled",
    /* 260 */ "%s has been disabled",
    /* 261 */ "Specified output definition does not exist",
    /* 262 */ "Required parameter(s) missing, %s required",
    /* 263 */ "Output definition is already defined",
    /* 264 */ "DESTINATION=%s only permitted when OUTPUT=%s",
    /* 265 */ "%s successfully created",
    /* 266 */ "%s successfully destroyed",
    /* 267 */ "No changes specified",
    /* 268 */ "Filter %u does not exist on specified output definition",
    /* 269 */ "Netmask %I is incompatible with address/network %I",
    /* 270 */ "Cannot specify MASK without ORIGIN",
    /* 271 */ "ALL cannot be specified with other conditions",
    /* 272 */ "New filter number for output definition %u cannot exceed %u",
    /* 273 */ "%s added successfully",
    /* 274 */ "%s deleted successfully",
    /* 275 */ "Output definition has no filters attached",
    /* 276 */ "The log module has been reset",
    /* 277 */ "The log module is not enabled",
    /* 278 */ "The log module configuration has been reset to defaults",
    /* 279 */ "The log module configuration has been erased",
    /* 280 */ "FULL cannot be mixed with FILTER",
    /* 281 */ "FILTER can only be used with a specific output definition",
    /* 282 */ "The '%%' search modifier can only be used with string values",
    /* 283 */ "Illegal date: %w",
    /* 284 */ "Illegal time: %w",
    /* 285 */ "Specified log reception entry already exists",
    /* 286 */ "Cannot specify MASK when RECEIVE=ANY",
    /* 287 */ "Log reception entry does not exist",
    /* 288 */ "Cannot specify PASSWORD when PROTOCOL=OLD",
    /* 289 */ "SUBTYPE can only appear after TYPE has been specified",
    /* 290 */ "Parameter(s) invalid for DESTINATION=%s",
    /* 291 */ "Syntax error - nothing may follow \"=*\"",
    /* 292 */ "No (matching) log messages found",
    /* 293 */ "Cannot have DESTINATION=%s when OUTPUT=%s",
    /* 294 */ "Asyn %u is already in use",
    /* 295 */ "The IP module is disabled, cannot send/receive ROUTER/SYSLOG messages",
    /* 296 */ "The UTC offset has been set",
    /* 297 */ "ACTION must be specified with other conditions",
    /* 298 */ "A match all filter has fixed ACTION=PROCESS",
    /* 299 */ "User '%s' is currently logged in on asyn %u",
    /* 300 */ "The local interface %u does not exist",
    /* 301 */ "The supplied SERVER IP address is already in use by a local interface",
};

}  // namespace

void logMessagesInstall()
{
    utlMsgModuleTableSet(LOG_MODULE_LOG, utlMsgTableT(texts_f.data(), texts_f.size()));
}

void logCmdMsg(uint32_t handle, uint32_t severity, uint32_t number, ...)
{
    // The table is put in place before every message, whichever start or
    // test set the message tables up.
    logMessagesInstall();
    va_list arguments;
    va_start(arguments, number);
    utlMsgPrintV(static_cast<utlPrintHandleT>(handle), utlMsgCodeMake(severity, LOG_MODULE_LOG, number), arguments);
    va_end(arguments);
}
