// The SSL module's part of the configuration script: one SET SSL line with
// the settings that differ from their defaults. Debug flags are not saved.
#include "sslcmd.h"
#include "sslmain.h"
#include "utllayout.h"
#include "utlprint.h"

namespace {

// The module stands once in the configuration order.
constexpr uint8_t PASS_ALL_f = 0;
constexpr uint8_t PASS_FIRST_f = 1;

// The keywords print their minimum abbreviation.
constexpr char KW_DEBUGIPADDRESS_f[] = "\002DEBUGIPADDRESS";
constexpr char KW_CACHETIMEOUT_f[] = "\002CACHETIMEOUT";
constexpr char KW_MAXSESSIONS_f[] = "\003MAXSESSIONS";

}  // namespace

void sslConfigWrite(uint16_t handle, uint8_t pass)
{
    if (pass != PASS_ALL_f && pass != PASS_FIRST_f)
        return;
    const sslGlobalT &global = sslGlobal_g;
    printConfigHeaderModule(handle, SSL_MODULE_ID);
    const bool address = global.debugIpAddress != 0;
    const bool timeout = global.cacheTimeout != SSL_CACHE_TIMEOUT_DEFAULT;
    const bool sessions = global.maxSessions != SSL_MAX_SESSIONS_DEFAULT;
    if (!address && !timeout && !sessions)
        return;
    utlPrint(handle, "%z ", "SET SSL");
    if (address)
        utlPrint(handle, " %k=%I", KW_DEBUGIPADDRESS_f, global.debugIpAddress, 0u);
    if (timeout)
        utlPrint(handle, " %k=%u", KW_CACHETIMEOUT_f, global.cacheTimeout);
    if (sessions)
        utlPrint(handle, " %k=%u", KW_MAXSESSIONS_f, global.maxSessions);
    utlPrint(handle, "\r\n");
}
