// SSL debug output: the flag and peer-address filter every line of a
// connection passes, the STATE, TRACE and PKT printers, the timestamp
// points, and the module's rows of SHOW DEBUG.
#include <cstdarg>

#include "shell_cmd_debug.h"
#include "ssl.h"
#include "sslmain.h"
#include "sslmainint.h"
#include "utlprint.h"
#include "utltslog.h"

namespace {

constexpr char DISABLE_TEXT_f[] = "DIS SSL DEB=ALL";
constexpr uint32_t TIMESTAMP_VALUE_MASK_f = 0xFFFF;

struct optionT {
    const char *name;
    uint32_t bit;
};
constexpr optionT OPTIONS_f[] = {
    {"PKT", SSL_DEBUG_PKT},
    {"STATE", SSL_DEBUG_STATE},
    {"TRACE", SSL_DEBUG_TRACE},
    {"TIMESTAMP", SSL_DEBUG_TIMESTAMP},
};

void printV_f(const sslConnT *conn, uint32_t flag, const char *format, va_list arguments)
{
    if (sslDebugOn(conn, flag) == 0)
        return;
    utlPrintV(sslGlobal_g.debugOutput, format, arguments);
}

}  // namespace

uint32_t sslDebugOn(const sslConnT *conn, uint32_t flag)
{
    const sslGlobalT &global = sslGlobal_g;
    if ((global.debugFlags & flag) == 0)
        return 0;
    if (conn == nullptr || global.debugIpAddress == 0 || conn->peerAddress == 0)
        return 1;
    return conn->peerAddress == global.debugIpAddress ? 1 : 0;
}

void sslState(const sslConnT *conn, const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    printV_f(conn, SSL_DEBUG_STATE, format, arguments);
    va_end(arguments);
}

void sslTrace(const sslConnT *conn, const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    printV_f(conn, SSL_DEBUG_TRACE, format, arguments);
    va_end(arguments);
}

void sslPkt(const sslConnT *conn, const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    printV_f(conn, SSL_DEBUG_PKT, format, arguments);
    va_end(arguments);
}

void sslTimestamp(const sslConnT *conn, uint16_t point)
{
    if (sslDebugOn(conn, SSL_DEBUG_TIMESTAMP) == 0)
        return;
    const uint32_t number = conn != nullptr ? conn->connId : 0;
    utlTimestampLogAdd(point, static_cast<uint16_t>(number & TIMESTAMP_VALUE_MASK_f));
}

uint32_t sslDebugShow(uint32_t)
{
    shellDebugShowStart("Selected Debug Options for Module", "Enabled");
    for (const optionT &option : OPTIONS_f)
        shellDebugShowItem(option.name, "ON", (sslGlobal_g.debugFlags & option.bit) != 0 ? 1 : 0);
    return 0;
}

void sslDebugRegister() { shellDebugModuleRegister(SSL_MODULE_ID, nullptr, sslDebugShow, DISABLE_TEXT_f); }
