// RIP on demand circuits, sending: the whole table as one update of
// triggered responses (a new update version, fragments numbered from 1, the
// number of fragments in every one), and the triggered request.
#include <cstring>
#include <vector>

#include "ip.h"
#include "ipgbytes.h"
#include "ipgripupdint.h"

namespace {

constexpr uint8_t MUST_BE_ZERO_f = 0;

struct fragmentOutT {
    uint32_t length;
    uint8_t bytes[IP_RIP_MESSAGE_MAX];
};

uint8_t versionOf_f(const ipRipNeighbourT *neighbour)
{
    return neighbour->sendMode == IP_RIP_SEND_RIP1 ? IP_RIP_VERSION_1 : IP_RIP_VERSION_2;
}

void outstandingClear_f(ipRipNeighbourT *neighbour)
{
    std::memset(neighbour->outstanding, 0, sizeof neighbour->outstanding);
    neighbour->fragmentsSent = 0;
    neighbour->acksReceived = 0;
}

}  // namespace

uint32_t ipRipTrigResponseSend(ipRipNeighbourT *neighbour)
{
    if (ipIsEnabled() == 0 || neighbour->sendMode == IP_RIP_SEND_NONE)
        return 0;
    ipRipRedistCountsReset();
    ipRipSelectListT list{};
    ipRipSendRoutesCollect(neighbour, &list);
    neighbour->updateVersion = (neighbour->updateVersion + 1) & 0xFFFF;
    outstandingClear_f(neighbour);
    const uint32_t source = ipRipSourceAddressGet(neighbour);
    const uint8_t version = versionOf_f(neighbour);
    // Every message is built before any goes: each carries the number of
    // fragments, and with MD5 its digest covers that number.
    std::vector<fragmentOutT> fragments;
    while (list.first != nullptr && fragments.size() < IP_RIP_DEMAND_FRAGMENTS_MAX) {
        fragmentOutT out;
        out.length = ipRipMessagePack(neighbour, &list, out.bytes, IP_RIP_TRIG_HEADER_SIZE, source, version);
        if (out.length != 0)
            fragments.push_back(out);
    }
    if (list.first != nullptr) {
        ipRipTrace("RIP >> table longer than %u fragments, %u routes left out\r\n", IP_RIP_DEMAND_FRAGMENTS_MAX,
                   list.count);
        ipRipSelectListFree(&list);
    }
    const auto count = static_cast<uint8_t>(fragments.size());
    for (uint32_t n = 0; n < fragments.size(); ++n) {
        fragmentOutT &out = fragments[n];
        const uint32_t fragment = n + 1;
        uint8_t *header = out.bytes;
        header[0] = IP_RIP_CMD_TRIG_RESPONSE;
        header[1] = version;
        header[2] = MUST_BE_ZERO_f;
        header[3] = MUST_BE_ZERO_f;
        ipPut16(header + IP_RIP_TRIG_VERSION, neighbour->updateVersion);
        header[IP_RIP_TRIG_FRAGMENT] = static_cast<uint8_t>(fragment);
        header[IP_RIP_TRIG_FRAGMENTS] = count;
        if (version == IP_RIP_VERSION_2 && neighbour->authentication != IP_RIP_AUTH_NONE) {
            ipRipWorkT work;
            std::memcpy(work.bytes, out.bytes, out.length);
            work.source = source;
            work.length = static_cast<uint16_t>(out.length);
            work.header = work.bytes;
            work.entry = work.bytes + IP_RIP_TRIG_HEADER_SIZE;
            ipRipAuthFill(neighbour, &work);
            std::memcpy(out.bytes, work.bytes, out.length);
        }
        neighbour->outstanding[fragment / 8] |= static_cast<uint8_t>(1u << (fragment % 8));
    }
    neighbour->fragmentsSent = count;
    for (const fragmentOutT &out : fragments) {
        ++neighbour->counters.outTrigResponses;
        ipRipTrace("RIP >> Sending trig. response to UDP\r\n");
        ipRipPacketSend(out.bytes, 0, out.length, neighbour, 0);
    }
    return count;
}

void ipRipTrigUpdate(ipRipNeighbourT *neighbour)
{
    ipRipTrigResponseSend(neighbour);
    if (neighbour->fragmentsSent == 0) {
        utlTimerStop(&neighbour->retransmitTimer);
        return;
    }
    utlTimerTimeoutSet(&neighbour->retransmitTimer, IP_RIP_DEMAND_RETRANSMIT);
    utlTimerStart(&neighbour->retransmitTimer);
}

uint32_t ipRipTrigRequestSend(ipRipNeighbourT *neighbour)
{
    if (ipIsEnabled() == 0 || neighbour->sendMode == IP_RIP_SEND_NONE ||
        neighbour->receiveMode == IP_RIP_RECEIVE_NONE)
        return 0;
    const uint8_t message[IP_RIP_HEADER_SIZE] = {IP_RIP_CMD_TRIG_REQUEST, versionOf_f(neighbour), MUST_BE_ZERO_f,
                                                 MUST_BE_ZERO_f};
    ++neighbour->counters.outTrigRequests;
    return ipRipPacketSend(message, 0, sizeof message, neighbour, 0);
}
