// RIP output: the destination of a neighbour's updates, handing a message
// to UDP with its trace lines, and the raw hex dump that never shows a key.
#include <cstring>

#include "ip.h"
#include "ipgripint.h"

namespace {

constexpr uint32_t DUMP_LINE_f = 16;

uint16_t get16_f(const uint8_t *p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

const char *kind_f(uint8_t command, uint16_t destinationPort)
{
    switch (command) {
    case IP_RIP_CMD_REQUEST: return "request";
    case IP_RIP_CMD_RESPONSE: return destinationPort != IP_RIP_PORT ? "response" : "reg. update";
    case IP_RIP_CMD_TRIG_REQUEST: return "trig. request";
    case IP_RIP_CMD_TRIG_RESPONSE: return "trig. response";
    case IP_RIP_CMD_TRIG_ACK: return "trig. ACK";
    default: return "unknown";
    }
}

// Zeroes the password field, or the 16 bytes of an MD5 trailer that hold
// the key or the digest, in a copy of a message.
void blankSecrets_f(uint8_t *copy, uint32_t length)
{
    if (length < IP_RIP_HEADER_SIZE)
        return;
    const uint32_t start = copy[0] == IP_RIP_CMD_TRIG_RESPONSE ? IP_RIP_TRIG_HEADER_SIZE : IP_RIP_HEADER_SIZE;
    if (length < start + IP_RIP_ENTRY_SIZE || get16_f(copy + start) != IP_RIP_FAMILY_AUTH)
        return;
    uint8_t *entry = copy + start;
    const uint16_t type = get16_f(entry + IP_RIP_AUTH_TYPE_FIELD);
    if (type == IP_RIP_AUTH_TYPE_PASSWORD) {
        std::memset(entry + IP_RIP_AUTH_PASSWORD_FIELD, 0, IP_RIP_KEY_SIZE);
    } else if (type == IP_RIP_AUTH_TYPE_MD5) {
        const uint32_t offset = get16_f(entry + IP_RIP_AUTH_MD5_OFFSET);
        if (offset + IP_RIP_TRAILER_SIZE <= length)
            std::memset(copy + offset + IP_RIP_TRAILER_DIGEST, 0, IP_RIP_KEY_SIZE);
        // A trailer written elsewhere than the offset claims is still the last 20 bytes.
        if (length >= start + IP_RIP_ENTRY_SIZE + IP_RIP_TRAILER_SIZE)
            std::memset(copy + length - IP_RIP_KEY_SIZE, 0, IP_RIP_KEY_SIZE);
    }
}

}  // namespace

void ipRipRawDump(const char *title, const uint8_t *message, uint32_t length)
{
    if (ipRip_g.rawTrace == 0)
        return;
    static uint8_t copy[IP_RIP_WORK_MAX];
    const uint32_t shown = length < sizeof copy ? length : sizeof copy;
    std::memcpy(copy, message, shown);
    blankSecrets_f(copy, shown);
    utlPrint(ipRip_g.rawTrace, "%s", title);
    for (uint32_t i = 0; i < shown; ++i) {
        utlPrint(ipRip_g.rawTrace, "%x ", static_cast<uint32_t>(copy[i]), 2);
        if ((i + 1) % DUMP_LINE_f == 0)
            utlPrint(ipRip_g.rawTrace, "\r\n");
    }
    utlPrint(ipRip_g.rawTrace, "\r\n");
}

uint32_t ipRipSendGetTarget(const ipRipNeighbourT *neighbour, uint32_t *isGroup)
{
    *isGroup = 0;
    if (neighbour->address != 0)
        return neighbour->address;
    ipLogIntT *logInt = nullptr;
    ipLogIntGetByIfId(neighbour->ifId, neighbour->logIntNumber, &logInt);
    const uint32_t broadcast = logInt != nullptr ? logInt->broadcast : IP_ADDRESS_BROADCAST;
    const bool numbered = logInt != nullptr && logInt->address != 0;
    switch (ipIfIdType(neighbour->ifId)) {
    case IP_IF_TYPE_ETH:
    case IP_IF_TYPE_VLAN:
        *isGroup = 1;
        return neighbour->sendMode == IP_RIP_SEND_RIP2 ? IP_RIP_GROUP : broadcast;
    case IP_IF_TYPE_FR:
        *isGroup = 1;
        return numbered ? broadcast : IP_ADDRESS_BROADCAST;
    case IP_IF_TYPE_PPP:
        *isGroup = 1;
        return numbered && logInt->remoteAssigned == 0 && logInt->peer != 0 ? broadcast : IP_ADDRESS_BROADCAST;
    default:
        ipRipTrace("RIP >> ipRipSendGetTarget - invalid interface type\r\n");
        return 0;
    }
}

uint32_t ipRipPacketSend(const uint8_t *message, uint32_t destination, uint32_t length,
                         ipRipNeighbourT *neighbour, uint16_t destinationPort)
{
    if (length < IP_RIP_HEADER_SIZE)
        return 0;
    const uint8_t command = message[0];
    if ((command == IP_RIP_CMD_TRIG_REQUEST || command == IP_RIP_CMD_TRIG_RESPONSE) && neighbour->demand == 0)
        return 0;
    if (destination == 0) {
        uint32_t isGroup = 0;
        destination = ipRipSendGetTarget(neighbour, &isGroup);
        if (isGroup != 0 && neighbour->sendMode == IP_RIP_SEND_RIP2)
            destination = IP_RIP_GROUP;
        if (destination == 0)
            return 0;
    }
    const uint16_t port = destinationPort != 0 ? destinationPort : IP_RIP_PORT;
    ipRipTrace("RIP Tx:Local->%I, 520->%u ~ %s\r\n", destination, 0u, static_cast<uint32_t>(port),
               kind_f(command, port));
    ipRipRawDump("RIP Tx Raw >>\r\n", message, length);
    uint32_t unrecorded = 0;
    uint32_t *source = ipRip_g.port != nullptr ? &ipRip_g.port->address : &unrecorded;
    return ipUdpSend(message, destination, neighbour->ifId, neighbour->logIntNumber, IP_RIP_PORT, port, 0, length,
                     1, source);
}
