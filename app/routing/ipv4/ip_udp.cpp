// UDP send and receive: the headers written in front of the caller's data
// and a copy of the datagram handed to IP output; received datagrams
// checked and handed to the registration of their destination port.
#include <algorithm>
#include <array>

#include "ip.h"
#include "ipgip.h"
#include "ipglower.h"
#include "ipgoutput.h"
#include "ipgpkt.h"
#include "ipgrx.h"
#include "ipgsrcaddr.h"
#include "ipgutl.h"
#include "mono.h"

namespace {

constexpr uint8_t PROTOCOL_UDP_f = 17;
constexpr uint16_t RIP_PORT_f = 520;
constexpr uint32_t ICMP_PORT_MIN_f = 1024;

uint16_t get16_f(const uint8_t *p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

// Writes the UDP and IP headers in front of the data at packet + 28 and
// hands a copy to IP output, leaving by (index, number) when index is set.
void datagramSend_f(uint8_t *packet, uint32_t destination, uint32_t source, uint16_t sourcePort,
                    uint16_t destinationPort, uint32_t dataLength, bool checksum, uint32_t index, uint32_t number)
{
    const uint32_t udpLength = IP_UDP_HEADER_SIZE + dataLength;
    const uint32_t total = IP_HEADER_SIZE + udpLength;
    uint8_t *udp = packet + IP_HEADER_SIZE;
    ipPut16(udp, sourcePort);
    ipPut16(udp + 2, destinationPort);
    ipPut16(udp + 4, static_cast<uint16_t>(udpLength));
    ipPut16(udp + 6, 0);
    ipHeaderBuild(packet, total, PROTOCOL_UDP_f, source, destination, 0, 0);
    if (checksum) {
        const uint16_t sum = ipUdpChecksum(packet, udpLength);
        // A computed 0 is sent as all ones: 0 means "no checksum".
        ipPut16(udp + 6, sum == 0 ? 0xFFFF : sum);
    }
    ++ipCounters_g.outRequests;
    ++ipUdpCounters_g.outDatagrams;
    switchPktT *copy = ipPktFromData(packet, total);
    if (copy == nullptr)
        return;
    ipPktInfo(copy)->txIpIndex = index;
    ipPktInfo(copy)->txLogInt = number;
    ipPacketOutput(copy, destination);
}

uint32_t sourceFor_f(uint32_t destination, const ipLogIntT *logInt)
{
    if (logInt != nullptr && logInt->address != 0)
        return logInt->address;
    uint32_t source = 0;
    return ipSourceAddressGet(destination, 0, &source) != 0 ? source : 0;
}

// The logical interface a sender names, nullptr when it does not exist.
const ipLogIntT *namedLogInt_f(uint32_t ifId, uint32_t ifNumber)
{
    ipLogIntT *found = nullptr;
    return ipLogIntGetByIfId(ifId, ifNumber, &found) != 0 ? found : nullptr;
}

// The data copied behind room for the headers and sent, by logInt when given.
void dataSend_f(const uint8_t *data, uint32_t destination, const ipLogIntT *logInt, uint16_t sourcePort,
                uint16_t destinationPort, uint32_t source, uint32_t length, bool checksum)
{
    std::array<uint8_t, IP_UDP_DATA_OFFSET + IP_UDP_SEND_MAX> packet;
    std::copy_n(data, length, packet.data() + IP_UDP_DATA_OFFSET);
    const uint32_t index = logInt != nullptr && logInt->ipInt != nullptr ? logInt->ipInt->index : 0;
    datagramSend_f(packet.data(), destination, source, sourcePort, destinationPort, length, checksum, index,
                   logInt != nullptr ? logInt->number : 0);
}

}  // namespace

uint16_t ipUdpChecksum(const uint8_t *ip, uint32_t udpLength)
{
    const uint8_t *udp = ip + ipHdrLength(ip);
    const uint8_t pseudo[12] = {ip[12], ip[13], ip[14], ip[15], ip[16], ip[17], ip[18], ip[19], 0, PROTOCOL_UDP_f,
                                static_cast<uint8_t>(udpLength >> 8), static_cast<uint8_t>(udpLength)};
    return static_cast<uint16_t>(~ipChecksumAdd(ipChecksumAdd(0, pseudo, sizeof pseudo), udp, udpLength));
}

uint32_t ipUdpSendPkt(void *buffer, uint32_t destination, uint16_t sourcePort, uint16_t destinationPort,
                      uint32_t dataLength, uint32_t flags, const ipLogIntT *logInt, uint32_t *sourceOut)
{
    if (buffer == nullptr || dataLength > IP_UDP_DATA_MAX ||
        (destination == IP_ADDRESS_BROADCAST && logInt == nullptr)) {
        ++ipCounters_g.outDiscards;
        if (buffer != nullptr)
            monoAppBufferFree(buffer);
        return 0;
    }
    const uint32_t source = sourceFor_f(destination, logInt);
    if (sourceOut != nullptr)
        *sourceOut = source;
    const uint32_t index = logInt != nullptr && logInt->ipInt != nullptr ? logInt->ipInt->index : 0;
    datagramSend_f(static_cast<uint8_t *>(buffer), destination, source, sourcePort, destinationPort, dataLength,
                   (flags & IP_UDP_FLAG_CHECKSUM) != 0, index, logInt != nullptr ? logInt->number : 0);
    return 1;
}

uint32_t ipUdpSend(const uint8_t *data, uint32_t destination, uint32_t ifId, uint32_t ifNumber, uint16_t sourcePort,
                   uint16_t destinationPort, uint32_t source, uint32_t length, uint32_t checksum, uint32_t *sourceOut)
{
    if (length > IP_UDP_SEND_MAX || (data == nullptr && length != 0))
        return 0;
    // The datagram leaves by the logical interface named, whatever address
    // it is sent from: a limited broadcast needs it.
    const ipLogIntT *logInt = nullptr;
    if (ifId != 0 && (logInt = namedLogInt_f(ifId, ifNumber)) == nullptr)
        return 0;
    const ipLogIntT *local = ipLocalLogIntGet();
    const bool fromLocal = local != nullptr && local->address != 0 && sourcePort != RIP_PORT_f;
    const uint32_t used = source != 0 ? source : fromLocal ? local->address : sourceFor_f(destination, logInt);
    dataSend_f(data, destination, logInt, sourcePort, destinationPort, used, length, checksum != 0);
    if (sourceOut != nullptr)
        *sourceOut = used;
    return 1;
}

uint32_t ipUdpSendDhcp(const uint8_t *data, uint32_t destination, uint32_t ifId, uint32_t ifNumber,
                       uint16_t sourcePort, uint16_t destinationPort, uint32_t length, uint32_t checksum,
                       uint32_t zeroSource, uint32_t *sourceOut)
{
    if (length > IP_UDP_SEND_MAX || (data == nullptr && length != 0))
        return 0;
    const ipLogIntT *logInt = namedLogInt_f(ifId, ifNumber);
    if (logInt == nullptr)
        return 0;
    const uint32_t used = zeroSource != 0 ? 0 : sourceFor_f(destination, logInt);
    dataSend_f(data, destination, logInt, sourcePort, destinationPort, used, length, checksum != 0);
    if (sourceOut != nullptr)
        *sourceOut = used;
    return 1;
}

void ipUdpReceive(switchPktT *packet, uint32_t ipIntIndex, uint32_t logIntNumber, void *context, uint32_t noIcmp,
                  uint32_t *result)
{
    if (result != nullptr)
        *result = 0;
    const uint8_t *ip = packet->data;
    const uint32_t header = ipHdrLength(ip);
    const uint32_t total = ipHdrTotal(ip);
    // The datagram must be whole in one buffer, its UDP length at least the
    // header and exactly what the IP length leaves.
    const uint32_t udpLength = total >= header + IP_UDP_HEADER_SIZE ? get16_f(ip + header + 4) : 0;
    if (packet->nextBuffer != nullptr || packet->length < total || total < header + IP_UDP_HEADER_SIZE ||
        udpLength < IP_UDP_HEADER_SIZE || udpLength + header != total) {
        ++ipUdpCounters_g.inErrors;
        ipDebugQueueAdd(packet, ipIntIndex, IP_DEBUG_REASON_TRUNCATED);
        return;
    }
    const uint8_t *udp = ip + header;
    if (get16_f(udp + 6) != 0 && ipUdpChecksum(ip, udpLength) != 0) {
        ++ipUdpCounters_g.inErrors;
        monoAppBufferChainFree(packet);
        return;
    }
    const uint16_t port = get16_f(udp + 2);
    const ipUdpPortT *registration = ipUdpPortFind(port);
    if (registration == nullptr) {
        if (noIcmp == 0 && port >= ICMP_PORT_MIN_f)
            ipIcmpErrorSend(packet, 0, 3, 3);
        ++ipUdpCounters_g.noPorts;
        monoAppBufferChainFree(packet);
        return;
    }
    ++ipUdpCounters_g.inDatagrams;
    ++ipCounters_g.inDelivers;
    if (registration->receive == nullptr) {
        ++ipUdpCounters_g.inErrors;
    } else {
        const uint32_t taken = registration->receive(ip, ipIntIndex, logIntNumber, context);
        if (result != nullptr)
            *result = taken;
    }
    monoAppBufferChainFree(packet);
}

void ipUdpCountersReset() { ipUdpCounters_g = ipUdpCountersT{}; }
