// SHOW HTTP SERVER SESSION: one row per server connection in the order of
// the server session list (ascending client address).
#include <cstring>

#include "httpint.h"
#include "httpmain_cmd.h"
#include "utlprint.h"
#include "utlsprint.h"

namespace {

constexpr uint32_t RULE = 62;
constexpr uint32_t ADDRESS_WIDTH = 15;
constexpr uint32_t INTERFACE_WIDTH = 10;
constexpr uint32_t USER_WIDTH = 18;

const char *stateName_f(uint32_t state)
{
    return state < HTTP_SRV_ST_COUNT ? HTTP_SRV_STATE_NAMES[state] : "";
}

uint32_t pad_f(uint32_t used, uint32_t width) { return used < width ? width - used : 0; }

uint32_t row_f(uintptr_t item, uintptr_t argument)
{
    const auto *session = reinterpret_cast<const httpServerSessionT *>(item);
    const auto handle = static_cast<uint32_t>(argument);
    char address[ADDRESS_WIDTH + 1];
    const uint32_t addressLength = utlSnprint(address, sizeof address, "%I", session->clientAddress, 0u);
    const auto interfaceLength = static_cast<uint32_t>(strnlen(session->interfaceName, sizeof session->interfaceName));
    const auto userLength = static_cast<uint32_t>(strnlen(session->userName, sizeof session->userName));
    const uint32_t userShown = userLength < USER_WIDTH ? userLength : USER_WIDTH;
    utlPrint(handle, "%s%r %W%r %W%r %s\r\n", address, ' ', pad_f(addressLength, ADDRESS_WIDTH),
             session->interfaceName, interfaceLength, interfaceLength, ' ', pad_f(interfaceLength, INTERFACE_WIDTH),
             session->userName, userLength, USER_WIDTH, ' ', pad_f(userShown, USER_WIDTH),
             stateName_f(session->state));
    return 0;
}

}  // namespace

void httpShowSessions(uint32_t handle)
{
    utlPrint(handle, "\r\nClient IP       Interface  Current User       State\r\n%r\r\n", '-', RULE);
    utlListTraverse(httpServer_g.sessions, row_f, handle);
    utlPrint(handle, "\r\n%r\r\n", '-', RULE);
}
