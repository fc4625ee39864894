// The trigger of the echo service's client-role SSL connections for tests
// on a booted unit: a plain listener whose every accepted connection makes
// the unit open one echo connection in the SSL client role to the set
// address and port (the server's certificate checked for the set host name
// when there is one), then is closed. Data sent to the trigger is dropped.
#include <cstring>

#include "ssl.h"
#include "tcpint.h"
#include "utlstr.h"
#include "utlval.h"

namespace {

constexpr uint32_t TRIGGER_OWNER_f = 33;
constexpr uint32_t NO_SSL_KEY_f = 0xFFFFFFFF;

struct triggerSettingT {
    uint32_t port;
    uint32_t remoteAddress;
    uint32_t remotePort;
    uint32_t key = NO_SSL_KEY_f;
    char host[SSL_PEER_NAME_MAX];  // "" when not checked
};
triggerSettingT setting_f{};

void data_f(tcpTcbT *tcb)
{
    uint8_t discarded[TCP_STREAM_BUFFER_MAX];
    uint32_t urgent = 0;
    while (TCP_ReceiveData(tcb, discarded, sizeof discarded, &urgent) > 0) {
    }
}

void state_f(tcpTcbT *tcb, uint32_t oldState, uint32_t newState)
{
    (void)oldState;
    if (newState == TCP_STATE_ESTABLISHED) {
        tcpEchoClientOpen(setting_f.remoteAddress, setting_f.remotePort, setting_f.key,
                          setting_f.host[0] != '\0' ? setting_f.host : nullptr);
        TCP_Close(tcb);
    } else if (newState == TCP_STATE_CLOSE_WAIT) {
        TCP_Close(tcb);
    }
}

// A decimal number of at most `digits` digits from text up to the next ':'
// or the end; the text after it in *end.
bool numberRead_f(const char *text, uint32_t digits, uint32_t *value, const char **end)
{
    uint32_t n = 0;
    uint32_t used = 0;
    while (text[used] >= '0' && text[used] <= '9' && used < digits)
        n = n * 10 + static_cast<uint32_t>(text[used++] - '0');
    if (used == 0 || (text[used] != ':' && text[used] != '\0'))
        return false;
    *value = n;
    *end = text + used;
    return true;
}

bool portRead_f(const char *text, uint32_t *port, const char **end)
{
    return numberRead_f(text, 5, port, end) && *port != 0 && *port <= 0xFFFF;
}

}  // namespace

uint32_t tcpEchoClientConfigure(const char *setting)
{
    setting_f = {};
    if (setting == nullptr)
        return 1;
    triggerSettingT parsed{};
    const char *at = setting;
    if (!portRead_f(at, &parsed.port, &at) || *at != ':')
        return 0;
    const char *address = at + 1;
    const char *colon = std::strchr(address, ':');
    char text[16] = {};
    const size_t length = colon != nullptr ? static_cast<size_t>(colon - address) : 0;
    uint8_t bytes[4] = {};
    if (length == 0 || length >= sizeof text)
        return 0;
    std::memcpy(text, address, length);
    if (utlCmdIpv4TextGet(text, bytes) == 0 || !portRead_f(colon + 1, &parsed.remotePort, &at))
        return 0;
    utlBytesGetU32(bytes, &parsed.remoteAddress);
    if (std::strncmp(at, ":key=", 5) == 0 && !numberRead_f(at + 5, 9, &parsed.key, &at))
        return 0;
    if (std::strncmp(at, ":host=", 6) == 0) {
        const size_t hostLength = std::strcspn(at + 6, ":");
        if (hostLength == 0 || hostLength >= SSL_PEER_NAME_MAX)
            return 0;
        std::memcpy(parsed.host, at + 6, hostLength);
        at += 6 + hostLength;
    }
    if (*at != '\0')
        return 0;
    setting_f = parsed;
    return 1;
}

void tcpEchoClientStart()
{
    if (setting_f.port == 0)
        return;
    uint32_t local = 0;
    uint32_t remote = 0;
    TCP_Open(setting_f.port, &local, 0, &remote, TCP_STREAM_BUFFER_MAX, TRIGGER_OWNER_f, data_f, nullptr, state_f,
             nullptr, 0);
}
