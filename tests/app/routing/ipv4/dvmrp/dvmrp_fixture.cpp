// The DVMRP fixture: DVMRP interfaces, received messages, the captured sends.
#include "dvmrp_fixture.h"

#include "ipgbytes.h"
#include "ipgmroutinterop.h"
#include "ipgoutput.h"
#include "ipgrx.h"
#include "mono.h"

std::vector<dvmrpSentT> dvmrpTest::dvmrpSent_;

namespace {

constexpr uint16_t CONSOLE_f = 16;

// Every DVMRP message the link output would transmit, with its output
// interface; anything else is dropped.
void linkSink_f(switchPktT *packet, const ipLogIntT *logInt, uint32_t)
{
    const uint8_t *ip = packet->data;
    const uint32_t header = (ip[0] & 0x0F) * 4u;
    const uint32_t total = ipGet16(ip + 2);
    if (ip[9] == IP_PROTOCOL_IGMP && packet->length >= total && total >= header + DVMRP_HEADER_LENGTH &&
        ip[header] == DVMRP_IGMP_TYPE) {
        dvmrpSentT sent{};
        sent.ifIndex = logInt != nullptr ? logInt->ipInt->index : 0;
        sent.source = ipGet32(ip + 12);
        sent.destination = ipGet32(ip + 16);
        sent.ttl = ip[8];
        sent.tos = ip[1];
        sent.code = ip[header + 1];
        sent.message.assign(ip + header, ip + total);
        dvmrpTest::dvmrpSent_.push_back(std::move(sent));
    }
    monoAppBufferChainFree(packet);
}

}  // namespace

std::vector<uint32_t> dvmrpSentT::Words() const
{
    std::vector<uint32_t> words;
    for (uint32_t offset = 0; offset + 4 <= BodyLength(); offset += 4)
        words.push_back(ipGet32(Body() + offset));
    return words;
}

void dvmrpTest::SetUp()
{
    ipgIgmpTest::SetUp();
    dvmrpSent_.clear();
    ipLinkSinkSet(linkSink_f);
    // The interop registry DVMRP joins on ENABLE (made at PIM's start on a unit).
    ipMcastInteropInit();
    dvmrpInit();
}

void dvmrpTest::TearDown()
{
    dvmrpPurge();
    dvmrpInit();
    ipgIgmpTest::TearDown();
}

dvmrpInterfaceT *dvmrpTest::DvmrpVlan(uint32_t vid, bool enable)
{
    const ipIntT *ipInt = IgmpVlan(vid);
    dvmrpInterfaceT *interface = dvmrpInterfaceAdd(ipInt->index, 0, 0);
    if (enable)
        dvmrpEnable();
    return interface;
}

std::vector<uint8_t> dvmrpTest::Message(uint8_t code, const std::vector<uint8_t> &body, const dvmrpVersionT &version)
{
    std::vector<uint8_t> message = {DVMRP_IGMP_TYPE, code, 0, 0, 0, version.capabilities, version.minor,
                                    version.major};
    message.insert(message.end(), body.begin(), body.end());
    ipPut16(message.data() + 2, ipChecksum(message.data(), static_cast<uint32_t>(message.size())));
    return message;
}

void dvmrpTest::Receive(const dvmrpInterfaceT *interface, uint32_t source, const std::vector<uint8_t> &message,
                        int32_t port, uint32_t destination)
{
    const uint32_t header = 20;
    std::vector<uint8_t> datagram(header + message.size());
    ipHeaderBuild(datagram.data(), static_cast<uint32_t>(datagram.size()), IP_PROTOCOL_IGMP, source,
                  destination != 0 ? destination : DVMRP_ALL_ROUTERS, 0, 1);
    std::copy(message.begin(), message.end(), datagram.begin() + header);
    switchPktT *packet = ipPktFromData(datagram.data(), static_cast<uint32_t>(datagram.size()));
    ASSERT_NE(packet, nullptr);
    igmpReceive(packet, interface->ifIndex, interface->logIntNumber, port);
    monoAppBufferChainFree(packet);
}

std::vector<uint8_t> dvmrpTest::Words(const std::vector<uint32_t> &words)
{
    std::vector<uint8_t> bytes;
    for (uint32_t word : words)
        bytes.insert(bytes.end(), {static_cast<uint8_t>(word >> 24), static_cast<uint8_t>(word >> 16),
                                   static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word)});
    return bytes;
}

void dvmrpTest::Probe(const dvmrpInterfaceT *interface, uint32_t source, uint32_t generationId,
                      const std::vector<uint32_t> &listed, int32_t port, const dvmrpVersionT &version)
{
    std::vector<uint32_t> words = {generationId};
    words.insert(words.end(), listed.begin(), listed.end());
    Receive(interface, source, Message(DVMRP_CODE_PROBE, Words(words), version), port);
}

dvmrpNeighbourT *dvmrpTest::TwoWay(dvmrpInterfaceT *interface, uint32_t source, int32_t port)
{
    Probe(interface, source, 0x1234, {dvmrpInterfaceAddress(interface)}, port);
    Sent();
    return dvmrpNeighbourFind(interface, source);
}

std::vector<dvmrpSentT> dvmrpTest::Sent()
{
    std::vector<dvmrpSentT> taken;
    taken.swap(dvmrpSent_);
    return taken;
}

std::vector<dvmrpSentT> dvmrpTest::SentOfCode(uint8_t code)
{
    std::vector<dvmrpSentT> kept;
    for (dvmrpSentT &sent : Sent()) {
        if (sent.code == code)
            kept.push_back(std::move(sent));
    }
    return kept;
}

void dvmrpTest::DebugOn(dvmrpInterfaceT *interface, uint32_t options)
{
    if (interface != nullptr)
        interface->debugOptions |= options;
    dvmrp_g.debugOut = CONSOLE_f;
    cmdDriverCollect();
}
