// RIP input: a datagram to port 520 matched to its neighbour, checked for
// length, version and receive mode, and dispatched as a request, a
// response or a demand-circuit message.
#include <cstring>

#include "ip.h"
#include "ipgripint.h"

namespace {

uint16_t get16_f(const uint8_t *p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

uint32_t get32_f(const uint8_t *p)
{
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | p[3];
}

void put32_f(uint8_t *p, uint32_t value)
{
    p[0] = static_cast<uint8_t>(value >> 24);
    p[1] = static_cast<uint8_t>(value >> 16);
    p[2] = static_cast<uint8_t>(value >> 8);
    p[3] = static_cast<uint8_t>(value);
}

bool onSubnet_f(const ipLogIntT *logInt, uint32_t address)
{
    return logInt != nullptr && logInt->address != 0 && (address & logInt->mask) == (logInt->address & logInt->mask);
}

bool onAnySubnet_f(uint32_t address)
{
    for (const ipLogIntT *logInt = ipLogIntFirst(); logInt != nullptr; logInt = logInt->next) {
        if (onSubnet_f(logInt, address))
            return true;
    }
    return false;
}

// The metric of the first route for an address (and, for version 2, its
// mask), at most 16.
uint32_t metricFor_f(uint32_t address, uint32_t mask, bool version2)
{
    const uint32_t metric = ipRouteMetricFor(address, mask, version2 ? 1 : 0);
    return metric < IP_RIP_METRIC_INFINITY ? metric : IP_RIP_METRIC_INFINITY;
}

void request_f(ipRipNeighbourT *neighbour, ipRipWorkT *work, uint16_t sourcePort)
{
    ipRipTrace("~ request. ");
    const uint32_t entries = (work->length - IP_RIP_HEADER_SIZE) / IP_RIP_ENTRY_SIZE;
    if (entries == 0) {
        ipRipTrace("empty\r\n");
        return;
    }
    const uint8_t *first = work->entry;
    const uint16_t family = get16_f(first + IP_RIP_ENTRY_FAMILY);
    const uint32_t metric = get32_f(first + IP_RIP_ENTRY_METRIC);
    const bool wholeTable = family == 0 && metric == IP_RIP_METRIC_INFINITY;
    if (entries == 1 && wholeTable) {
        ipRipTrace("entire table\r\n");
        ipRipResponseSend(neighbour, work->source, work->header[1], sourcePort);
        return;
    }
    if (entries == 1 && family != IP_RIP_FAMILY_IP) {
        ipRipTrace("inval. entire \r\ntable req. - fam = %u & met = %u\r\n", static_cast<uint32_t>(family), metric);
        ++neighbour->counters.inDiscards;
        return;
    }
    if (entries > 1 && wholeTable) {
        ipRipTrace("inval. entire \r\ntable req. - > 1 tuple\r\n");
        ++neighbour->counters.inDiscards;
        return;
    }
    if (entries == 1)
        ipRipTrace("one tuple\r\n");
    const bool version2 = work->header[1] == IP_RIP_VERSION_2;
    for (uint32_t n = 0; n < entries; ++n) {
        uint8_t *entry = work->entry + n * IP_RIP_ENTRY_SIZE;
        const uint32_t mask = version2 ? get32_f(entry + IP_RIP_ENTRY_MASK) : 0;
        put32_f(entry + IP_RIP_ENTRY_METRIC, metricFor_f(get32_f(entry + IP_RIP_ENTRY_ADDRESS), mask, version2));
    }
    work->header[0] = IP_RIP_CMD_RESPONSE;
    ++neighbour->counters.outResponses;
    ipRipPacketSend(work->header, work->source, work->length, neighbour, sourcePort);
}

// Demand-circuit messages belong to demand neighbours only: elsewhere a
// request would start retransmissions nothing can acknowledge (the
// triggered responses never leave) and fragments would be queued for
// routes that then never age.
bool demandAccepted_f(ipRipNeighbourT *neighbour)
{
    if (neighbour->demand != 0)
        return true;
    ipRipTrace("~ rej. not a demand neighbour\r\n");
    ++neighbour->counters.inDiscards;
    return false;
}

// Steps (a) to (d) of a response; true when it may be learned.
bool responseAccepted_f(ipRipNeighbourT *neighbour, ipRipWorkT *work, const ipLogIntT *logInt, uint16_t sourcePort)
{
    const bool version2 = work->header[1] == IP_RIP_VERSION_2;
    const char *refusal = nullptr;
    if (neighbour->nextHop == 0 && !onSubnet_f(logInt, work->source) && logInt != nullptr && logInt->address != 0 &&
        work->source != neighbour->address)
        refusal = "~ response. rej, rqst not from local net.\r\n";
    else if (sourcePort != IP_RIP_PORT)
        refusal = "~ response. rej, rqst not from port 520\r\n";
    else if (version2 && neighbour->authentication == IP_RIP_AUTH_NONE &&
             work->header + work->length >= work->entry + IP_RIP_ENTRY_SIZE && get16_f(work->entry) == IP_RIP_FAMILY_AUTH)
        refusal = "~ response. rej, no auth config.\r\n";
    else if (version2 && neighbour->authentication != IP_RIP_AUTH_NONE && ipRipAuthCheck(neighbour, work) == 0)
        refusal = "~ response. rej, failed auth.\r\n";
    if (refusal == nullptr)
        return true;
    ipRipTrace("%s", refusal);
    ++neighbour->counters.inDiscards;
    return false;
}

// The message as received, bounded by the work buffer.
ipRipWorkT work_f;

}  // namespace

uint32_t ipRipPacketLengthCheck(const uint8_t *message, uint32_t length)
{
    if (length < IP_RIP_HEADER_SIZE)
        return 0;
    const uint8_t command = message[0];
    // A triggered request is the header alone, an acknowledgement the
    // 8-byte header of a triggered response.
    if (command == IP_RIP_CMD_TRIG_REQUEST)
        return length == IP_RIP_HEADER_SIZE ? 1 : 0;
    if (command == IP_RIP_CMD_TRIG_ACK)
        return length == IP_RIP_TRIG_HEADER_SIZE ? 1 : 0;
    if (command != IP_RIP_CMD_REQUEST && command != IP_RIP_CMD_RESPONSE && command != IP_RIP_CMD_TRIG_RESPONSE)
        return length <= IP_RIP_MESSAGE_MAX ? 1 : 0;
    const uint32_t headerSize = command == IP_RIP_CMD_TRIG_RESPONSE ? IP_RIP_TRIG_HEADER_SIZE : IP_RIP_HEADER_SIZE;
    if (length < headerSize)
        return 0;
    // The length limits are those of a response, measured after its header.
    const uint32_t body = length - headerSize;
    if (body % IP_RIP_ENTRY_SIZE != 0)
        return 0;
    if (body == 0 || get16_f(message + headerSize) != IP_RIP_FAMILY_AUTH)
        return body <= IP_RIP_LENGTH_PLAIN_MAX ? 1 : 0;
    switch (get16_f(message + headerSize + IP_RIP_AUTH_TYPE_FIELD)) {
    case IP_RIP_AUTH_TYPE_PASSWORD: return body <= IP_RIP_LENGTH_PASSWORD_MAX ? 1 : 0;
    case IP_RIP_AUTH_TYPE_MD5: return body <= IP_RIP_LENGTH_MD5_MAX ? 1 : 0;
    default: return 1;
    }
}

ipRipNeighbourT *ipRipNeighbourMatch(uint32_t ipIntIndex, uint32_t logIntNumber, uint32_t source)
{
    const interfaceIdT ifId = ipIntGetIfId(ipIntIndex);
    for (ipRipNeighbourT *n = ipRipNeighbourFirst(); n != nullptr; n = ipRipNeighbourNext(n)) {
        if (n->ifId != ifId || n->logIntNumber != logIntNumber)
            continue;
        if (n->address != 0) {
            if (n->address == source)
                return n;
            continue;
        }
        const ipLogIntT *own = ipLogIntGet(ipIntIndex, logIntNumber);
        if (onAnySubnet_f(source) || own == nullptr || own->address == 0)
            return n;
    }
    return nullptr;
}

uint32_t ipRipReceive(const uint8_t *ipHeader, uint32_t ipIntIndex, uint32_t logIntNumber, void *)
{
    if (ipIntIndex > 4095)
        return 1;
    const ipUdpDatagramT datagram = ipUdpDatagramOf(ipHeader);
    ipRipRawDump("RIP Rx Raw <<\r\n", datagram.data, datagram.length);
    ipRipNeighbourT *neighbour = ipRipNeighbourMatch(ipIntIndex, logIntNumber, datagram.source);
    ipRipTrace("RIP Rx:%I<-%I, %u<-%u ", datagram.destination, 0u, datagram.source, 0u,
               static_cast<uint32_t>(datagram.destinationPort), static_cast<uint32_t>(datagram.sourcePort));
    if (ipTrustedCount() != 0 && ipTrustedIs(datagram.source) == 0) {
        ipRipTrace("~ rej. not trusted source\r\n");
        return 1;
    }
    if (neighbour == nullptr) {
        ipRipTrace("~ rej. not recogn. neigh.\r\n");
        return 1;
    }
    if (datagram.length < IP_RIP_HEADER_SIZE || datagram.length > IP_RIP_WORK_MAX) {
        ipRipTrace("~ rej. extra long packet (%u bytes)\r\n", datagram.length);
        return 1;
    }
    ipRipWorkT *work = &work_f;
    work->source = datagram.source;
    work->length = static_cast<uint16_t>(datagram.length);
    std::memcpy(work->bytes, datagram.data, datagram.length);
    work->header = work->bytes;
    work->entry = work->bytes + IP_RIP_HEADER_SIZE;
    const uint8_t command = work->header[0];
    const uint8_t version = work->header[1];
    const uint32_t unused = get16_f(work->header + 2);
    ipRipTrace(" (v.%u) ", static_cast<uint32_t>(version));

    bool valid = true;
    if (ipRipPacketLengthCheck(work->header, work->length) == 0) {
        ipRipTrace("~ rej. extra long packet (%u bytes)\r\n", static_cast<uint32_t>(work->length));
        valid = false;
    } else if ((version == IP_RIP_VERSION_1 && unused != 0) ||
               (version != IP_RIP_VERSION_1 && version != IP_RIP_VERSION_2)) {
        ipRipTrace("~ rej. inval. ver(%u) or unused fields(%u)\r\n", static_cast<uint32_t>(version), unused);
        valid = false;
    }
    const uint8_t mode = neighbour->receiveMode;
    if (mode == IP_RIP_RECEIVE_NONE || (mode == IP_RIP_RECEIVE_RIP1 && version == IP_RIP_VERSION_2) ||
        (mode == IP_RIP_RECEIVE_RIP2 && version == IP_RIP_VERSION_1)) {
        ipRipTrace("~ rej. ver. not comp. with config.\r\n");
        return 1;
    }
    if (!valid)
        return 1;

    const ipLogIntT *logInt = ipLogIntGet(ipIntIndex, logIntNumber);
    switch (command) {
    case IP_RIP_CMD_REQUEST: {
        const bool toOwnAddress = logInt != nullptr && logInt->address == datagram.destination;
        if (toOwnAddress == (datagram.sourcePort == IP_RIP_PORT)) {
            ipRipTrace("~ request. rej, invalid source port\r\n");
            ++neighbour->counters.inDiscards;
            break;
        }
        request_f(neighbour, work, datagram.sourcePort);
        break;
    }
    case IP_RIP_CMD_RESPONSE:
        if (!responseAccepted_f(neighbour, work, logInt, datagram.sourcePort))
            break;
        ipRipTrace("~ response. OK\r\n");
        ++neighbour->counters.inResponses;
        RipRxRoutes(neighbour, work, work->entry, ipIntIndex, logIntNumber);
        break;
    case IP_RIP_CMD_TRIG_REQUEST:
        ipRipTrace("~ trig. request.\r\n");
        ++neighbour->counters.inTrigRequests;
        if (demandAccepted_f(neighbour))
            ipRipTrigRequestReceive(neighbour);
        break;
    case IP_RIP_CMD_TRIG_RESPONSE:
        ipRipTrace("~ trig. response.\r\n");
        ++neighbour->counters.inTrigResponses;
        // The authentication entry follows the 8-byte header.
        work->entry = work->header + IP_RIP_TRIG_HEADER_SIZE;
        if (!demandAccepted_f(neighbour) || !responseAccepted_f(neighbour, work, logInt, datagram.sourcePort))
            break;
        ipRipTrigResponseReceive(neighbour, work, ipIntIndex, logIntNumber);
        break;
    case IP_RIP_CMD_TRIG_ACK:
        ipRipTrace("~ trig. ACK.\r\n");
        ++neighbour->counters.inTrigAcks;
        if (demandAccepted_f(neighbour))
            ipRipTrigAckReceive(neighbour, work);
        break;
    default: ipRipTrace("~ rej. command unknown\r\n"); break;
    }
    return 1;
}
