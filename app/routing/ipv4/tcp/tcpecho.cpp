// The echo service for tests: a listener that sends every byte it receives
// back on the same connection, as a stream user or a packet user, signed
// with an MD5 key when asked, and closes its side when the peer closes.
#include <array>
#include <cstdlib>
#include <cstring>

#include "tcpint.h"

namespace {

constexpr uint32_t ECHO_OWNER_f = 33;
constexpr uint32_t ECHO_FLAGS_f = 0x80000000;
constexpr uint32_t PACKET_BUFFER_f = 5840;

struct echoSettingT {
    uint32_t port;
    bool packet;
    uint8_t key[TCP_MD5_KEY_MAX];
    uint32_t keyLength;
};
echoSettingT setting_f{};

// A packet user's segments that did not fit the send buffer yet, by slot.
std::array<tcpPktQueueT, TCP_TCB_MAX> pending_f{};

void streamEcho_f(tcpTcbT *tcb)
{
    uint8_t buffer[TCP_STREAM_BUFFER_MAX];
    for (;;) {
        const uint32_t room = TCP_SendSpaceGet(tcb);
        if (room == 0 || tcb->rcvCount == 0)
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

void data_f(tcpTcbT *tcb)
{
    if (!setting_f.packet) {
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
    if (setting_f.packet)
        packetEcho_f(tcb);
    else
        streamEcho_f(tcb);
}

void state_f(tcpTcbT *tcb, uint32_t oldState, uint32_t newState)
{
    (void)oldState;
    if (newState == TCP_STATE_SYN_RECEIVED)
        tcpPktQueueFree(&pending_f[tcb->slot]);
    else if (newState == TCP_STATE_CLOSE_WAIT)
        TCP_Close(tcb);
    else if (newState == TCP_STATE_FREE)
        tcpPktQueueFree(&pending_f[tcb->slot]);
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
        } else {
            return 0;
        }
        end = const_cast<char *>(item + length);
    }
    if (*end != '\0')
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
    tcpTcbT *listener = TCP_Open(setting_f.port, &local, 0, &remote,
                                 setting_f.packet ? PACKET_BUFFER_f : TCP_STREAM_BUFFER_MAX, ECHO_OWNER_f, data_f,
                                 ready_f, state_f, nullptr, flags);
    if (listener != nullptr && setting_f.keyLength != 0)
        TCP_SetMd5Key(listener, setting_f.key, setting_f.keyLength);
}
