// The HTTP module's part of the configuration script: the server's
// disabled state and the settings that differ from the start-up ones.
// "disable" comes first so that the set line of a disabled server only
// stores its settings on replay.
#include "httpint.h"
#include "utllayout.h"
#include "utlprint.h"

namespace {

constexpr uint8_t PASS_ALL_f = 0;
constexpr uint8_t PASS_FIRST_f = 1;

constexpr char SECURITY_K[] = "\010SECURITY";
constexpr char ON_K[] = "\002ON";
constexpr char SSLKEY_K[] = "\006SSLKEY";
constexpr char PORT_K[] = "\004PORT";

}  // namespace

void httpConfigWrite(uint16_t handle, uint8_t pass)
{
    if (pass != PASS_ALL_f && pass != PASS_FIRST_f)
        return;
    const httpServerT &server = httpServer_g;
    printConfigHeaderModule(handle, HTTP_MODULE_ID);
    if (server.enabled == 0)
        utlPrint(handle, "disable http server\r\n");
    const bool key = server.sslKeyId != HTTP_SSL_KEY_NONE;
    const bool port = server.port != HTTP_SERVER_PORT_DEFAULT;
    if (server.security == 0 && !key && !port)
        return;
    utlPrint(handle, "set http server ");
    if (server.security != 0)
        utlPrint(handle, "%k=%k ", SECURITY_K, ON_K);
    if (key)
        utlPrint(handle, "%k=%u ", SSLKEY_K, server.sslKeyId);
    if (port)
        utlPrint(handle, " %k=%u", PORT_K, server.port);
    utlPrint(handle, "\r\n");
}
