// The echo service for tests: a listener that sends every byte it receives
// back on the same connection, as a stream user or a packet user, signed
// with an MD5 key when asked, run over SSL in the server role when given a
// key number, and closes its side when the peer closes. The same echo runs
// on connections the unit opens in the SSL client role (tcpEchoClientOpen).
#include <array>
#include <cstdlib>
#include <cstring>

#include "ssl.h"
#include "tcpint.h"

namespace {

constexpr uint32_t ECHO_OWNER_f = 33;
constexpr uint32_t ECHO_FLAGS_f = 0x80000000;
constexpr uint32_t PACKET_BUFFER_f = 5840;
constexpr uint32_t NO_SSL_KEY_f = 0xFFFFFFFF;

struct echoSettingT {
    uint32_t port;
    bool packet;
    uint8_t key[TCP_MD5_KEY_MAX];
    uint32_t keyLength;
    uint32_t sslKey = NO_SSL_KEY_f;  // plain connections without one
    bool clientAuth;
};
echoSettingT setting_f{};

// A packet user's segments that did not fit the send buffer yet, by slot.
std::array<tcpPktQueueT, TCP_TCB_MAX> pending_f{};

// Reads only what can be sent back at once, so that nothing read is lost;
// the rest waits in the receive queue for the next ready call. (An SSL
// connection's decrypted bytes are not in its raw receive count.)
void streamEcho_f(tcpTcbT *tcb)
{
    uint8_t buffer[TCP_STREAM_BUFFER_MAX];
    for (;;) {
        const uint32_t room = TCP_SendSpaceGet(tcb);
        if (room == 0)
            return;
        uint32_t urgent = 0;
        const int32_t n = TCP_ReceiveData(tcb, buffer, room < sizeof buffer ? room : sizeof buffer, &urgent);
        if (n <= 0 || TCP_SendData(tcb, buffer, static_cast<uint32_t>(n), 0) != n)
            return;
    }
}

void packetEcho_f(tcpTcbT *tcb)
{
    tcpPktQueueT &pending = pending_f[tcb->slot];
    while (pending.head != nullptr && tcpTcbValid(tcb)) {
        if (TCP_SendPacket(tcb, pending.head) <= 0)
            return;
        tcpPktQueueTake(&pending);
    }
}

// Each connection echoes as the user kind it was opened as.
bool packetUser_f(const tcpTcbT *tcb)
{
    return (tcb->openFlags & TCP_FLAG_PACKET) != 0;
}

void data_f(tcpTcbT *tcb)
{
    if (!packetUser_f(tcb)) {
        streamEcho_f(tcb);
        return;
    }
    uint32_t length = 0;
    switchPktT *chain = TCP_ReceivePacket(tcb, &length);
    // Each buffer of the chain goes back as one packet.
    while (chain != nullptr) {
        switchPktT *next = chain->nextBuffer;
        chain->nextBuffer = nullptr;
        if (chain->length == 0)
            monoAppBufferFree(chain);
        else
            tcpPktQueueAppend(&pending_f[tcb->slot], chain);
        chain = next;
    }
    packetEcho_f(tcb);
}

void ready_f(tcpTcbT *tcb)
{
    if (packetUser_f(tcb))
        packetEcho_f(tcb);
    else
        streamEcho_f(tcb);
}

// An accepted connection of an SSL echo service: enabled now, before TCP
// reports it established to SSL, so that the key is looked up per
// connection (keys made after start-up serve). Refused: the peer gets a
// reset rather than plaintext.
void sslServe_f(tcpTcbT *tcb)
{
    if (setting_f.sslKey == NO_SSL_KEY_f || tcb->sslEnabled != 0)
        return;
    const uint32_t parameter = setting_f.clientAuth ? SSL_ENABLE_CLIENT_AUTH : 0;
    if (TCP_SslEnable(tcb, setting_f.sslKey, parameter) != 1)
        TCP_Abort(tcb, TCP_REASON_REFUSED);
}


void state_f(tcpTcbT *tcb, uint32_t oldState, uint32_t newState)
{
    (void)oldState;
    if (newState == TCP_STATE_SYN_RECEIVED)
        tcpPktQueueFree(&pending_f[tcb->slot]);
    else if (newState == TCP_STATE_ESTABLISHED)
        sslServe_f(tcb);
    else if (newState == TCP_STATE_CLOSE_WAIT)
        TCP_Close(tcb);
    else if (newState == TCP_STATE_FREE)
        tcpPktQueueFree(&pending_f[tcb->slot]);
}

// The key number of "ssl=N": up to nine decimal digits.
bool sslKeyRead_f(const char *digits, size_t length, uint32_t *key)
{
    if (length > 9)
        return false;
    uint32_t value = 0;
    for (size_t i = 0; i < length; ++i) {
        if (digits[i] < '0' || digits[i] > '9')
            return false;
        value = value * 10 + static_cast<uint32_t>(digits[i] - '0');
    }
    *key = value;
    return true;
}

}  // namespace

uint32_t tcpEchoConfigure(const char *setting)
{
    setting_f = {};
    if (setting == nullptr)
        return 1;
    char *end = nullptr;
    const unsigned long port = std::strtoul(setting, &end, 10);
    if (end == setting || port == 0 || port > 0xFFFF)
        return 0;
    echoSettingT parsed{};
    parsed.port = static_cast<uint32_t>(port);
    while (*end == ':') {
        const char *item = end + 1;
        const char *next = std::strchr(item, ':');
        const size_t length = next != nullptr ? static_cast<size_t>(next - item) : std::strlen(item);
        if (length == 6 && std::strncmp(item, "packet", 6) == 0) {
            parsed.packet = true;
        } else if (length > 4 && std::strncmp(item, "md5=", 4) == 0 && length - 4 <= TCP_MD5_KEY_MAX) {
            std::memcpy(parsed.key, item + 4, length - 4);
            parsed.keyLength = static_cast<uint32_t>(length - 4);
        } else if (length > 4 && std::strncmp(item, "ssl=", 4) == 0) {
            if (!sslKeyRead_f(item + 4, length - 4, &parsed.sslKey))
                return 0;
        } else if (length == 10 && std::strncmp(item, "clientauth", 10) == 0) {
            parsed.clientAuth = true;
        } else {
            return 0;
        }
        end = const_cast<char *>(item + length);
    }
    if (*end != '\0' || (parsed.clientAuth && parsed.sslKey == NO_SSL_KEY_f))
        return 0;
    setting_f = parsed;
    return 1;
}

void tcpEchoStart()
{
    for (auto &queue : pending_f)
        tcpPktQueueFree(&queue);
    if (setting_f.port == 0)
        return;
    uint32_t flags = ECHO_FLAGS_f;
    if (setting_f.packet)
        flags |= TCP_FLAG_PACKET;
    if (setting_f.keyLength != 0)
        flags |= TCP_FLAG_MD5;
    uint32_t local = 0;
    uint32_t remote = 0;
    tcpTcbT *listener =
        TCP_Open(setting_f.port, &local, 0, &remote, setting_f.packet ? PACKET_BUFFER_f : TCP_STREAM_BUFFER_MAX,
                 ECHO_OWNER_f, data_f, ready_f, state_f, nullptr, flags);
    if (listener != nullptr && setting_f.keyLength != 0)
        TCP_SetMd5Key(listener, setting_f.key, setting_f.keyLength);
}

tcpTcbT *tcpEchoClientOpen(uint32_t remoteAddress, uint32_t remotePort, uint32_t keyNumber, const char *hostName)
{
    // A packet user, as the HTTP client is: its send queue holds a whole
    // client flight (certificate, key exchange, verify, FINISHED).
    uint32_t local = 0;
    uint32_t remote = remoteAddress;
    tcpTcbT *tcb = TCP_Open(0, &local, remotePort, &remote, PACKET_BUFFER_f, ECHO_OWNER_f, data_f, ready_f, state_f,
                            nullptr, ECHO_FLAGS_f | TCP_FLAG_PACKET);
    if (tcb == nullptr)
        return nullptr;
    if (TCP_SslEnable(tcb, keyNumber, SSL_ENABLE_CLIENT) != 1 ||
        (hostName != nullptr && sslPeerNameSet(tcb, hostName) != 1)) {
        TCP_Abort(tcb, TCP_REASON_REFUSED);
        return nullptr;
    }
    return tcb;
}
