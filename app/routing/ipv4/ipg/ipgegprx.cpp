// Receiving EGP messages: the datagram's bounds, checksum, sender and
// trust checks, then the neighbour's state machine by message type.
#include <algorithm>

#include "ipg.h"
#include "ipgbytes.h"
#include "ipgegpint.h"
#include "ipgroute.h"
#include "ipgutl.h"

namespace {

constexpr uint32_t IP_HEADER_MIN_f = 20;

// 1 when the message's sequence is the neighbour's send sequence.
uint32_t sequenceMatches_f(const ipEgpNeighbourT *n, const uint8_t *message)
{
    return ipGet16(message + 8) == (n->sendSequence & 0xFFFF) ? 1 : 0;
}

void acquired_f(ipEgpNeighbourT *n)
{
    n->mode = IP_EGP_MODE_ACTIVE;
    n->j = IP_EGP_UP_THRESHOLD;
    n->k = IP_EGP_DOWN_THRESHOLD;
}

// A request or confirm moves the neighbour to down with a fresh history.
void down_f(ipEgpNeighbourT *n)
{
    n->state = IP_EGP_STATE_DOWN;
    n->t1 = n->helloInterval;
    n->history = 0;
    n->reached = 0;
}

// 0 when the message is in error.
uint32_t acquisition_f(ipEgpNeighbourT *n, const uint8_t *message, uint32_t length, uint32_t ipIntIndex,
                       uint32_t logIntNum, uint32_t port)
{
    const uint8_t code = message[2];
    if (code > IP_EGP_ACQ_CEASE_ACK)
        return 0;
    const bool intervals = code == IP_EGP_ACQ_REQUEST || code == IP_EGP_ACQ_CONFIRM;
    if (intervals && length < IP_EGP_ACQUISITION_LENGTH)
        return 0;
    n->remoteAs = ipGet16(message + 6);
    n->ipIntIndex = ipIntIndex;
    n->logIntNum = logIntNum;
    n->port = port;
    if (intervals) {
        // A neighbour may ask for longer intervals, never for shorter ones.
        n->helloInterval = std::max({n->helloInterval, IP_EGP_HELLO_DEFAULT, uint32_t{ipGet16(message + 10)}});
        n->pollInterval = std::max({n->pollInterval, IP_EGP_POLL_DEFAULT, uint32_t{ipGet16(message + 12)}});
    }
    switch (code) {
    case IP_EGP_ACQ_REQUEST:
        n->receiveSequence = ipGet16(message + 8);
        acquired_f(n);
        if (n->state == IP_EGP_STATE_CEASE) {
            ipEgpAcquisitionSend(n, IP_EGP_ACQ_CEASE);
            return 1;
        }
        if (n->state == IP_EGP_STATE_UP)
            ipEgpRoutesRemove(n->address);
        down_f(n);
        n->t2 = 0;
        n->t3 = IP_EGP_ABORT_START;
        ipEgpAcquisitionSend(n, IP_EGP_ACQ_CONFIRM);
        return 1;
    case IP_EGP_ACQ_CONFIRM:
        if (sequenceMatches_f(n, message) == 0)
            return 1;
        ++n->sendSequence;
        acquired_f(n);
        if (n->state == IP_EGP_STATE_ACQUISITION) {
            down_f(n);
            ipEgpReachabilitySend(n, IP_EGP_HELLO);
        }
        return 1;
    case IP_EGP_ACQ_REFUSE:
        if (sequenceMatches_f(n, message) != 0 && n->state == IP_EGP_STATE_ACQUISITION)
            ipEgpNeighbourAbort(n, 0);
        return 1;
    case IP_EGP_ACQ_CEASE:
        n->receiveSequence = ipGet16(message + 8);
        if (n->state == IP_EGP_STATE_UP)
            ipEgpRoutesRemove(n->address);
        ipEgpAcquisitionSend(n, IP_EGP_ACQ_CEASE_ACK);
        n->state = IP_EGP_STATE_CEASE;
        ipEgpNeighbourAbort(n, 0);
        return 1;
    default:  // cease-ack
        if (sequenceMatches_f(n, message) != 0 && n->state == IP_EGP_STATE_CEASE)
            ipEgpNeighbourAbort(n, 0);
        return 1;
    }
}

uint32_t reachability_f(ipEgpNeighbourT *n, const uint8_t *message)
{
    const bool live = n->state == IP_EGP_STATE_DOWN || n->state == IP_EGP_STATE_UP;
    switch (message[2]) {
    case IP_EGP_HELLO:
        n->receiveSequence = ipGet16(message + 8);
        if (!live)
            return 1;
        n->t3 = IP_EGP_ABORT_ALIVE;
        ipEgpReachabilitySend(n, IP_EGP_HEARD_YOU);
        if (n->mode == IP_EGP_MODE_PASSIVE)
            n->reached = 1;
        return 1;
    case IP_EGP_HEARD_YOU:
        if (!live || sequenceMatches_f(n, message) == 0)
            return 1;
        n->t3 = IP_EGP_ABORT_ALIVE;
        if (n->mode == IP_EGP_MODE_ACTIVE)
            n->reached = 1;
        return 1;
    default: return 0;
    }
}

uint32_t poll_f(ipEgpNeighbourT *n, const uint8_t *message, uint32_t length)
{
    if (length < IP_EGP_POLL_LENGTH)
        return 0;
    n->receiveSequence = ipGet16(message + 8);
    if (n->state != IP_EGP_STATE_UP)
        return 1;
    n->t3 = IP_EGP_ABORT_ALIVE;
    const uint32_t network = ipGet32(message + 12);
    n->pollNetwork = network & ipEgpClassfulMask(network);
    ipEgpUpdateSend(n);
    if (n->mode == IP_EGP_MODE_PASSIVE)
        n->reached = 1;
    return 1;
}

uint32_t update_f(ipEgpNeighbourT *n, const uint8_t *message, uint32_t length)
{
    if (length < IP_EGP_UPDATE_HEADER_LENGTH)
        return 0;
    if (n->state != IP_EGP_STATE_UP || sequenceMatches_f(n, message) == 0)
        return 1;
    ++n->sendSequence;
    ipEgpUpdateProcess(n, message, length);
    n->reached = 1;
    return 1;
}

}  // namespace

void ipEgpReceive(const uint8_t *ip, uint32_t length, uint32_t ipIntIndex, uint32_t logIntNum, uint32_t port)
{
    if (ipEgpRunning() == 0)
        return;
    // The datagram's bounds: the IP total length within the buffer's bytes,
    // the message after the header's own length.
    if (ip == nullptr || length < IP_HEADER_MIN_f) {
        ++ipEgpCounters_g.inErrors;
        return;
    }
    const uint32_t header = static_cast<uint32_t>(ip[0] & 0x0F) * 4;
    const uint32_t total = ipGet16(ip + 2);
    if (header < IP_HEADER_MIN_f || total > length || total < header + IP_EGP_HEADER_LENGTH) {
        ++ipEgpCounters_g.inErrors;
        return;
    }
    const uint8_t *message = ip + header;
    const uint32_t messageLength = total - header;
    ipEgpNeighbourT *n = ipEgpNeighbourOf(ipGet32(ip + 12));
    if (n == nullptr || (ipTrustedCount() != 0 && ipTrustedIs(n->address) == 0) || message[0] != IP_EGP_VERSION ||
        ipChecksum(message, messageLength) != 0) {
        ++ipEgpCounters_g.inErrors;
        return;
    }
    uint32_t sound = 1;
    switch (message[1]) {
    case IP_EGP_TYPE_ACQUISITION: sound = acquisition_f(n, message, messageLength, ipIntIndex, logIntNum, port); break;
    case IP_EGP_TYPE_REACHABILITY: sound = reachability_f(n, message); break;
    case IP_EGP_TYPE_POLL: sound = poll_f(n, message, messageLength); break;
    case IP_EGP_TYPE_UPDATE: sound = update_f(n, message, messageLength); break;
    default: sound = 0; break;
    }
    if (sound == 0)
        ++ipEgpCounters_g.inErrors;
}
