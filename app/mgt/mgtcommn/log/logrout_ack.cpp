// The acknowledgements this unit owes its senders: a NEW kind-2 datagram
// naming the record, or the OLD text "LCREC %X\r\n", one per main-loop pass.
#include <algorithm>
#include <array>
#include <deque>

#include "ip.h"
#include "logint.h"
#include "mono.h"
#include "utlsprint.h"
#include "utlstr.h"

namespace {

struct ackT {
    uint32_t kind;
    logRouterAckBodyT body;
    uint32_t receiver;
};
std::deque<ackT> queue_f;

constexpr std::array<uint8_t, 6> OLD_HEADER{0x05, 0x67, 0x06, 0x11, 1, 1};
constexpr uint32_t OLD_LENGTH_OFFSET = 6;
constexpr uint32_t OLD_TEXT_OFFSET = 8;
constexpr uint32_t OLD_TEXT_MAX = 20;

int32_t hexDigits_f(uint32_t value)
{
    int32_t digits = 1;
    while ((value >>= 4) != 0)
        ++digits;
    return digits;
}

uint32_t oldAckSend_f(const ackT &ack)
{
    if (ipIsEnabled() == 0 || monoAppBufferFreeCountGet() < monoAppBufferLevel2Get())
        return 0;
    auto *buffer = static_cast<uint8_t *>(monoAppBufferGet());
    uint8_t *data = buffer + IP_UDP_DATA_OFFSET;
    std::copy(OLD_HEADER.begin(), OLD_HEADER.end(), data);
    // %X prints exactly the digits it is given: as many as the value has.
    const uint32_t textLength = utlSnprint(reinterpret_cast<char *>(data + OLD_TEXT_OFFSET), OLD_TEXT_MAX,
                                           "LCREC %X\r\n", ack.body.sequence, hexDigits_f(ack.body.sequence));
    utlBytesPutU16(data + OLD_LENGTH_OFFSET, static_cast<uint16_t>(textLength));
    // A refused datagram's buffer is given back by the send itself.
    if (ipUdpSendPkt(buffer, ack.receiver, LOG_ROUTER_OLD_PORT, LOG_ROUTER_OLD_PORT, OLD_TEXT_OFFSET + textLength,
                     0, nullptr, nullptr) == 0)
        return 0;
    monoAppBufferFree(buffer);
    ++logProtocolCounters_g.oldAcksSent;
    return 1;
}

// Signed with the password of the receiver's reception entry, which is the
// password its ROUTER definition sends with.
uint32_t newAckSend_f(const ackT &ack)
{
    const logReceiveEntryT *entry = logReceiveFind(ack.receiver);
    const char *password = entry != nullptr ? entry->password : "";
    if (logRouterSend(ack.receiver, nullptr, &ack.body, password, 0, 0) == 0)
        return 0;
    ++logProtocolCounters_g.newAcksSent;
    return 1;
}

}  // namespace

uint32_t logRouterAckQueue(uint32_t kind, const logRouterAckBodyT *ack, uint32_t receiver)
{
    if (queue_f.size() >= LOG_ROUTER_ACK_QUEUE_MAX)
        return 0;
    queue_f.push_back({kind, *ack, receiver});
    logWork_g = logWork_g | LOG_WORK_ROUTER_ACK;
    return 1;
}

uint32_t logRouterAckSend()
{
    if (!queue_f.empty()) {
        const ackT &ack = queue_f.front();
        const uint32_t sent = ack.kind == LOG_ROUTER_ACK_OLD ? oldAckSend_f(ack) : newAckSend_f(ack);
        if (sent != 0)
            queue_f.pop_front();
    }
    if (queue_f.empty())
        logWork_g = logWork_g & ~LOG_WORK_ROUTER_ACK;
    return static_cast<uint32_t>(queue_f.size());
}

uint32_t logRouterAckCountGet()
{
    return static_cast<uint32_t>(queue_f.size());
}

void logRouterAckClear()
{
    queue_f.clear();
    logWork_g = logWork_g & ~LOG_WORK_ROUTER_ACK;
}
