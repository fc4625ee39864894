// Sending EGP messages: the common header fields and checksum, the IP
// header from the logical interface towards the neighbour, and output as a
// datagram of the router itself.
#include <cstring>

#include "ipg.h"
#include "ipgegpint.h"
#include "ipgip.h"
#include "ipgoutput.h"
#include "ipgroute.h"
#include "ipgrx.h"
#include "mono.h"

namespace {

constexpr uint32_t IP_HEADER_f = 20;

// A header of type, code and sequence; the rest of the message zeroed.
void header_f(uint8_t *message, uint32_t length, uint8_t type, uint8_t code, uint32_t sequence)
{
    std::memset(message, 0, length);
    message[1] = type;
    message[2] = code;
    ipPut16(message + 8, sequence);
}

}  // namespace

void ipEgpMessageSend(ipEgpNeighbourT *neighbour, uint8_t *message, uint32_t length)
{
    const ipRouteT *route = ipRouteLookup(neighbour->address, 0, 0);
    const ipLogIntT *logInt = route != nullptr ? ipLogIntGet(route->ipIntIndex, route->logIntNumber) : nullptr;
    if (logInt == nullptr || logInt->address == 0 || length > IP_EGP_MESSAGE_MAX) {
        ++ipEgpCounters_g.outErrors;
        return;
    }
    message[0] = IP_EGP_VERSION;
    message[3] = static_cast<uint8_t>(neighbour->mode);
    ipPut16(message + 6, ipGlobal_g.autonomousSystem);
    ipPut16(message + 4, 0);
    ipPut16(message + 4, ipChecksum(message, length));
    uint8_t datagram[IP_HEADER_f + IP_EGP_MESSAGE_MAX];
    std::memcpy(datagram + IP_HEADER_f, message, length);
    ipHeaderBuild(datagram, IP_HEADER_f + length, IP_EGP_PROTOCOL, logInt->address, neighbour->address, 0,
                  IP_EGP_TTL);
    switchPktT *packet = ipPktFromData(datagram, IP_HEADER_f + length);
    if (packet == nullptr) {
        ++ipEgpCounters_g.outErrors;
        return;
    }
    ++ipCounters_g.outRequests;
    ++ipEgpCounters_g.outMsgs;
    ipPacketOutput(packet, neighbour->address);
}

void ipEgpAcquisitionSend(ipEgpNeighbourT *neighbour, uint8_t code)
{
    const bool answer = code == IP_EGP_ACQ_CONFIRM || code == IP_EGP_ACQ_REFUSE || code == IP_EGP_ACQ_CEASE_ACK;
    uint8_t message[IP_EGP_ACQUISITION_LENGTH];
    header_f(message, sizeof message, IP_EGP_TYPE_ACQUISITION, code,
             answer ? neighbour->receiveSequence : neighbour->sendSequence);
    if (code == IP_EGP_ACQ_REQUEST || code == IP_EGP_ACQ_CONFIRM) {
        ipPut16(message + 10, neighbour->helloInterval);
        ipPut16(message + 12, neighbour->pollInterval);
    }
    ipEgpMessageSend(neighbour, message, sizeof message);
}

void ipEgpReachabilitySend(ipEgpNeighbourT *neighbour, uint8_t code)
{
    uint8_t message[IP_EGP_HEADER_LENGTH];
    header_f(message, sizeof message, IP_EGP_TYPE_REACHABILITY, code,
             code == IP_EGP_HELLO ? neighbour->sendSequence : neighbour->receiveSequence);
    ipEgpMessageSend(neighbour, message, sizeof message);
}

void ipEgpPollSend(ipEgpNeighbourT *neighbour)
{
    uint8_t message[IP_EGP_POLL_LENGTH];
    header_f(message, sizeof message, IP_EGP_TYPE_POLL, 0, neighbour->sendSequence);
    // The shared network: the classful network of the neighbour's address.
    ipPut32(message + 12, neighbour->address & ipEgpClassfulMask(neighbour->address));
    ipEgpMessageSend(neighbour, message, sizeof message);
}

void ipEgpUpdateSend(ipEgpNeighbourT *neighbour)
{
    uint8_t message[IP_EGP_MESSAGE_MAX];
    const uint32_t length = ipEgpUpdateBuild(neighbour, message, sizeof message);
    header_f(message, IP_EGP_HEADER_LENGTH, IP_EGP_TYPE_UPDATE, 0, neighbour->receiveSequence);
    ipEgpMessageSend(neighbour, message, length);
}
