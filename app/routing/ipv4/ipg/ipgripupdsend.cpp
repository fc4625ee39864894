// RIP responses: the whole table chosen for one neighbour, packed into as
// many messages as it needs, authenticated and handed to the engine's send.
#include "ip.h"
#include "ipgripupdint.h"
#include "ipgutl.h"

namespace {

constexpr uint8_t MUST_BE_ZERO_f = 0;

void headerPut_f(uint8_t *header, uint32_t version)
{
    header[0] = IP_RIP_CMD_RESPONSE;
    header[1] = static_cast<uint8_t>(version);
    header[2] = MUST_BE_ZERO_f;
    header[3] = MUST_BE_ZERO_f;
}

}  // namespace

void ipRipRedistCountsReset()
{
    for (ipRipRedistT *redist = ipRip_g.redistFirst; redist != nullptr; redist = redist->next)
        redist->count = 0;
}

uint32_t ipRipSourceAddressGet(const ipRipNeighbourT *neighbour)
{
    ipLogIntT *logInt = nullptr;
    if (ipLogIntGetByIfId(neighbour->ifId, neighbour->logIntNumber, &logInt) == 0)
        return 0;
    return logInt->address != 0 ? logInt->address : ipFirstAddressGet();
}

uint32_t ipRipResponseSend(ipRipNeighbourT *neighbour, uint32_t destination, uint32_t version,
                           uint16_t destinationPort)
{
    if (ipIsEnabled() == 0 || neighbour->sendMode == IP_RIP_SEND_NONE)
        return 0;
    ipRipRedistCountsReset();
    ipRipSelectListT list{};
    if (ipRipSendRoutesCollect(neighbour, &list) == 0)
        return 0;
    const uint32_t source = ipRipSourceAddressGet(neighbour);
    if (version == 0)
        version = neighbour->sendMode == IP_RIP_SEND_RIP1 ? IP_RIP_VERSION_1 : IP_RIP_VERSION_2;
    ipRipWorkT work;
    uint32_t sent = 0;
    while (list.first != nullptr) {
        work.source = source;
        work.header = work.bytes;
        work.entry = work.bytes + IP_RIP_HEADER_SIZE;
        const uint32_t length = ipRipMessagePack(neighbour, &list, work.header, IP_RIP_HEADER_SIZE, source, version);
        if (length == 0)
            continue;
        work.length = static_cast<uint16_t>(length);
        headerPut_f(work.header, version);
        if (version == IP_RIP_VERSION_2)
            ipRipAuthFill(neighbour, &work);
        ++neighbour->counters.outResponses;
        ipRipTrace("RIP >> Sending update to UDP\r\n");
        ipRipPacketSend(work.header, destination, length, neighbour, destinationPort);
        ++sent;
    }
    return sent;
}
