// UDP send: the headers are written into the caller's pool buffer and a
// copy of the finished datagram goes to IP output; the caller keeps its
// buffer. The last datagrams sent are kept for the callers' checks.
#include <algorithm>

#include "ip.h"
#include "ipgoutput.h"
#include "ipgrx.h"
#include "ipgsrcaddr.h"
#include "mono.h"
#include "utlstr.h"

namespace {

constexpr uint8_t IP_VERSION_IHL = 0x45;
constexpr uint8_t IP_TTL = 64;
constexpr uint8_t IP_PROTOCOL_UDP = 17;

constexpr size_t SENT_KEPT_f = 256;

uint32_t sourceAddress_f = 0;
uint16_t identification_f = 0;
std::vector<ipUdpSentT> sent_f;
uint32_t datagramSource_f = 0;  // the source address of the datagram being built

// One's-complement sum of 16-bit big-endian words, folded.
uint32_t checksumAdd_f(uint32_t sum, const uint8_t *bytes, uint32_t length)
{
    for (uint32_t i = 0; i + 1 < length; i += 2) {
        sum += static_cast<uint32_t>(bytes[i]) << 8 | bytes[i + 1];
    }
    if ((length & 1) != 0) {
        sum += static_cast<uint32_t>(bytes[length - 1]) << 8;
    }
    return sum;
}

uint16_t checksumFold_f(uint32_t sum)
{
    while ((sum >> 16) != 0) {
        sum = (sum & 0xFFFF) + (sum >> 16);
    }
    return static_cast<uint16_t>(~sum & 0xFFFF);
}

void ipHeaderWrite_f(uint8_t *header, uint32_t destination, uint32_t totalLength)
{
    std::fill_n(header, IP_HEADER_SIZE, 0);
    header[0] = IP_VERSION_IHL;
    utlBytesPutU16(header + 2, static_cast<uint16_t>(totalLength));
    utlBytesPutU16(header + 4, identification_f++);
    header[8] = IP_TTL;
    header[9] = IP_PROTOCOL_UDP;
    utlBytesPutU32(header + 12, datagramSource_f);
    utlBytesPutU32(header + 16, destination);
    utlBytesPutU16(header + 10, checksumFold_f(checksumAdd_f(0, header, IP_HEADER_SIZE)));
}

void udpHeaderWrite_f(uint8_t *header, uint32_t destination, uint16_t sourcePort, uint16_t destinationPort,
                      uint32_t dataLength, bool checksum)
{
    const uint32_t udpLength = IP_UDP_HEADER_SIZE + dataLength;
    utlBytesPutU16(header, sourcePort);
    utlBytesPutU16(header + 2, destinationPort);
    utlBytesPutU16(header + 4, static_cast<uint16_t>(udpLength));
    utlBytesPutU16(header + 6, 0);
    if (!checksum) {
        return;
    }
    // Pseudo-header: addresses, protocol and UDP length.
    uint8_t pseudo[12];
    utlBytesPutU32(pseudo, datagramSource_f);
    utlBytesPutU32(pseudo + 4, destination);
    pseudo[8] = 0;
    pseudo[9] = IP_PROTOCOL_UDP;
    utlBytesPutU16(pseudo + 10, static_cast<uint16_t>(udpLength));
    uint16_t sum = checksumFold_f(checksumAdd_f(checksumAdd_f(0, pseudo, sizeof(pseudo)), header, udpLength));
    // A computed 0 is sent as all ones: 0 means "no checksum".
    utlBytesPutU16(header + 6, sum == 0 ? 0xFFFF : sum);
}

}  // namespace

uint32_t ipUdpSendPkt(void *buffer, uint32_t destination, uint16_t sourcePort, uint16_t destinationPort,
                      uint32_t dataLength, bool checksum, const void *options, uint32_t *result)
{
    const bool refused = buffer == nullptr || dataLength > IP_UDP_DATA_MAX ||
                         (destination == IP_ADDRESS_BROADCAST && options == nullptr);
    if (refused) {
        // A send-side refusal: counted as an output discard.
        ++ipCounters_g.outDiscards;
        if (buffer != nullptr) {
            monoAppBufferFree(buffer);
        }
        if (result != nullptr) {
            *result = 1;
        }
        return 0;
    }
    auto *packet = static_cast<uint8_t *>(buffer);
    const uint32_t totalLength = IP_UDP_DATA_OFFSET + dataLength;
    datagramSource_f = sourceAddress_f;
    if (datagramSource_f == 0 && ipSourceAddressGet(destination, 0, &datagramSource_f) == 0)
        datagramSource_f = 0;
    udpHeaderWrite_f(packet + IP_HEADER_SIZE, destination, sourcePort, destinationPort, dataLength, checksum);
    ipHeaderWrite_f(packet, destination, totalLength);
    if (sent_f.size() >= SENT_KEPT_f)
        sent_f.erase(sent_f.begin());
    sent_f.push_back({destination, sourcePort, destinationPort, std::vector<uint8_t>(packet, packet + totalLength)});
    ++ipCounters_g.outRequests;
    ++ipUdpCounters_g.outDatagrams;
    if (switchPktT *copy = ipPktFromData(packet, totalLength); copy != nullptr)
        ipPacketOutput(copy, destination);
    if (result != nullptr) {
        *result = 0;
    }
    return 1;
}

std::vector<ipUdpSentT> ipUdpSentTake()
{
    std::vector<ipUdpSentT> taken;
    taken.swap(sent_f);
    return taken;
}

void ipUdpSourceAddressSet(uint32_t address) { sourceAddress_f = address; }
