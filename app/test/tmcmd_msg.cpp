// The test manager's numbered messages 256 to 293 and the print of one of
// them (or of a common message) to a command's output.
#include <cstdarg>
#include <iterator>

#include "cmd.h"
#include "tmcmd.h"

const char *const tmMsgTable_g[TM_MSG_LAST - TM_MSG_FIRST + 1] = {
    /* 256 */ "Invalid option \"%w\"",
    /* 257 */ "Syntax error",
    /* 258 */ "Missing parameter",
    /* 259 */ "Missing option",
    /* 260 */ "Test(s) halted",
    /* 261 */ "No tests running, no action taken",
    /* 262 */ "Invalid parameter \"%w\"",
    /* 263 */ "Tests still running",
    /* 264 */ "%s test results cleared",
    /* 265 */ "Interface not specified",
    /* 266 */ "Requested test(s) already running,\r\nno action taken",
    /* 267 */ "Invalid type \"%w\"",
    /* 268 */ "Missing interface option",
    /* 269 */ "Interface not found \"%w\"",
    /* 270 */ "Time out of range",
    /* 271 */ "%s%P is already assigned",
    /* 272 */ "BASIC tests are not implemented",
    /* 273 */ "Test on %s%P halted; active LAN detected",
    /* 274 */ "Warning test on %s%P; data signal failure or\r\ntransceiver not connected",
    /* 275 */ "Test on %s%P halted; data signal failure or \r\nSynTester not connected",
    /* 276 */ "Test on %s%P halted; data signal failure or \r\nloopback not connected",
    /* 277 */ "Test on %s%P halted; coprocessor engine test failed",
    /* 278 */ "Test on %s%P complete",
    /* 279 */ "Test on %s%P halted; MAC/PAC test failed",
    /* 280 */ "Test could not be started due to table error",
    /* 281 */ "Incorrect password",
    /* 282 */ "Port %P not tested because it has not finished in %u seconds",
    /* 283 */ "Test could not be started due to no enough free RAM",
    /* 284 */ "%s test results have been cleared",
    /* 285 */ "%s tests have been completed",
    /* 286 */ "%s test is not running, no action taken",
    /* 287 */ "The MASK parameter may not be used with either OFFSET or LENGTH",
    /* 288 */ "OFFSET and LENGTH must both be specified",
    /* 289 */ "The VALUE and MASK or LENGTH values are not consistent",
    /* 290 */ "The sum of OFFSET and LENGTH values is greater than 16",
    /* 291 */ "An access to the PHY register failed",
    /* 292 */ "The specified port number is invalid",
    /* 293 */ "The specified Ethernet instance number is invalid",
};

void tmCmdMessagesInstall()
{
    utlMsgModuleTableSet(TM_MODULE_ID, utlMsgTableT(tmMsgTable_g, std::size(tmMsgTable_g)));
}

void tmCmdMessage(const cmdContextT *context, uint32_t severity, uint32_t number, ...)
{
    va_list arguments;
    va_start(arguments, number);
    utlMsgPrintV(static_cast<utlPrintHandleT>(context->handle), utlMsgCodeMake(severity, TM_MODULE_ID, number),
                 arguments);
    va_end(arguments);
}
