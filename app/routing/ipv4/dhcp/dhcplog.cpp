// The server's log records: a binding made, an address freed, a request
// refused, each naming the address and the client's identifier.
#include "dhcpint.h"
#include "log.h"
#include "utlsprint.h"

namespace {

constexpr uint32_t LOG_TYPE_f = 27;
constexpr uint32_t LOG_LINE_f = 1608;
constexpr const char *LOG_SOURCE_f = "dhcpmain";
// The identifier as text: at most 30 characters.
constexpr uint32_t CLIENT_TEXT_SIZE_f = 31;

struct dhcpLogTextT {
    uint32_t severity;
    const char *text;
};

// By subtype.
constexpr dhcpLogTextT TEXTS_f[DHCP_LOG_REJECTED + 1] = {
    {0, nullptr},
    {3, "IP address %I bound to "},
    {3, "IP address %I freed by "},
    {2, "Rejected request for address %I by "},
};

}  // namespace

void dhcpLogRecord(uint32_t address, const dhcpClientKeyT *key, uint32_t subtype, uint32_t protocol)
{
    if (subtype < DHCP_LOG_BOUND || subtype > DHCP_LOG_REJECTED)
        return;
    char text[128];
    uint32_t length = utlSprint(text, TEXTS_f[subtype].text, address, 0u);
    dhcpHexStringFormat(text + length, CLIENT_TEXT_SIZE_f, key->clientIdLength, key->clientId);
    logMessageGenerate(LOG_SOURCE_f, LOG_LINE_f, DHCP_MODULE_ID, LOG_TYPE_f, subtype, TEXTS_f[subtype].severity,
                       protocol != 0 ? "DHCP" : "BOOTP", 0, 0, "%s", text);
}
