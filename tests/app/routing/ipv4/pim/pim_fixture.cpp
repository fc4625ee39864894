// The PIM fixture: PIM interfaces, received datagrams, the captured sends.
#include "pim_fixture.h"

#include "ipgarp.h"
#include "ipgbytes.h"
#include "ipgoutput.h"
#include "ipgpktinfo.h"
#include "ipgrx.h"
#include "log.h"
#include "mono.h"
#include "pim.h"

std::vector<pimSentT> pimTest::pimSent_;
std::vector<uint32_t> pimTest::dataOut_;

namespace {

constexpr uint32_t IP_PROTOCOL_PIM_f = 103;

// Every PIM datagram the link output would transmit, with its output
// interface; anything else is dropped.
void linkSink_f(switchPktT *packet, const ipLogIntT *logInt, uint32_t)
{
    const uint8_t *ip = packet->data;
    const uint32_t header = (ip[0] & 0x0F) * 4u;
    const uint32_t total = ipGet16(ip + 2);
    if (ip[9] == IP_PROTOCOL_PIM_f && packet->length >= total && total >= header + PIM4_HDR_LEN) {
        pimSentT sent{};
        sent.ifIndex = logInt != nullptr ? logInt->ipInt->index : 0;
        sent.logIntNumber = logInt != nullptr ? logInt->number : 0;
        sent.source = ipGet32(ip + 12);
        sent.destination = ipGet32(ip + 16);
        sent.ttl = ip[8];
        sent.type = ip[header] & 0x0F;
        sent.pim.assign(ip + header, ip + total);
        pimTest::pimSent_.push_back(std::move(sent));
    } else if (logInt != nullptr) {
        pimTest::dataOut_.push_back(logInt->ipInt->index);
    }
    monoAppBufferChainFree(packet);
}

}  // namespace

void pimTest::SetUp()
{
    ipgIgmpTest::SetUp();
    pimSent_.clear();
    dataOut_.clear();
    ipLinkSinkSet(linkSink_f);
    ipArpInit();  // PIM-SM asks ARP for the switch ports of RPs and sources
    pim4Init();
    logRecordedTake();
}

void pimTest::TearDown()
{
    pim4Disable();
    while (pim4InterfaceList_g != nullptr)
        pim4InterfaceDelete(pim4InterfaceList_g);
    pim4Init();
    ipgIgmpTest::TearDown();
}

pim4InterfaceT *pimTest::PimVlan(uint32_t vid, uint32_t mode, bool enable)
{
    if (enable)
        pim4Enable();
    const ipIntT *ipInt = IgmpVlan(vid);
    return pim4InterfaceAdd(ipInt->index, 0, 0, mode);
}

std::vector<uint8_t> pimTest::Message(uint32_t type, const std::vector<uint8_t> &body)
{
    std::vector<uint8_t> buffer(PIM4_HDR_LEN + body.size() + 8);
    pim4WriterT writer;
    pim4WriterInit(&writer, buffer.data(), static_cast<uint32_t>(buffer.size()));
    for (uint8_t byte : body)
        pim4Put8(&writer, byte);
    uint32_t length = 0;
    EXPECT_EQ(pim4MsgFinish(&writer, type, &length), PIM4_MSG_OK);
    buffer.resize(length);
    return buffer;
}

std::vector<uint8_t> pimTest::HelloBody(const pimHelloT &hello)
{
    std::vector<uint8_t> body;
    const auto option = [&body](uint32_t type, uint32_t length, uint32_t value) {
        body.insert(body.end(), {static_cast<uint8_t>(type >> 8), static_cast<uint8_t>(type), 0,
                                 static_cast<uint8_t>(length)});
        for (int shift = static_cast<int>(length - 1) * 8; shift >= 0; shift -= 8)
            body.push_back(static_cast<uint8_t>(value >> shift));
    };
    if (hello.withHoldtime)
        option(PIM4_HELLO_OPT_HOLDTIME, PIM4_HELLO_HOLDTIME_LEN, hello.holdtime);
    if (hello.withDrPriority)
        option(PIM4_HELLO_OPT_DR_PRIORITY, PIM4_HELLO_WORD_LEN, hello.drPriority);
    if (hello.generationId != 0)
        option(PIM4_HELLO_OPT_GENERATION_ID, PIM4_HELLO_WORD_LEN, hello.generationId);
    return body;
}

void pimTest::Receive(const pim4InterfaceT *pimInt, uint32_t source, uint32_t destination,
                      const std::vector<uint8_t> &message, absPortNumT port, uint32_t ipOptions)
{
    const uint32_t header = 20 + ipOptions;
    std::vector<uint8_t> datagram(header + message.size());
    ipHeaderBuild(datagram.data(), static_cast<uint32_t>(datagram.size()), IP_PROTOCOL_PIM_f, source, destination, 0,
                  1);
    if (ipOptions != 0) {
        // The same header grown by no-operation options, its checksum again.
        std::vector<uint8_t> grown(datagram.begin(), datagram.begin() + 20);
        grown.insert(grown.end(), ipOptions, 1);
        grown[0] = static_cast<uint8_t>(0x40 | header / 4);
        ipPut16(grown.data() + 10, 0);
        ipPut16(grown.data() + 10, ipChecksum(grown.data(), header));
        std::copy(grown.begin(), grown.end(), datagram.begin());
    }
    std::copy(message.begin(), message.end(), datagram.begin() + header);
    switchPktT *packet = ipPktFromData(datagram.data(), static_cast<uint32_t>(datagram.size()));
    ASSERT_NE(packet, nullptr);
    ipPktInfoT *info = ipPktInfo(packet);
    info->rxIpIndex = pimInt->ifIndex;
    info->rxLogInt = pimInt->logIntNumber;
    info->rxPort = port;
    pim4RxPacket(packet, pimInt->ifIndex, pimInt->logIntNumber, port);
}

void pimTest::Hello(const pim4InterfaceT *pimInt, uint32_t source, const pimHelloT &hello, absPortNumT port)
{
    Receive(pimInt, source, PIM4_ALL_PIM_ROUTERS, Message(PIM4_TYPE_HELLO, HelloBody(hello)), port);
}

pim4NbrT *pimTest::Neighbour(const pim4InterfaceT *pimInt, uint32_t source, const pimHelloT &hello,
                             absPortNumT port)
{
    Hello(pimInt, source, hello, port);
    return pim4NbrFind(pimInt, source);
}

std::vector<pimSentT> pimTest::Sent()
{
    std::vector<pimSentT> taken;
    taken.swap(pimSent_);
    return taken;
}

std::vector<pimSentT> pimTest::SentOfType(uint32_t type)
{
    std::vector<pimSentT> kept;
    for (pimSentT &sent : Sent()) {
        if (sent.type == type)
            kept.push_back(std::move(sent));
    }
    return kept;
}

void pimTest::Data(const pim4InterfaceT *pimInt, uint32_t source, uint32_t group, absPortNumT port)
{
    constexpr uint32_t UDP_f = 17;
    std::vector<uint8_t> datagram(20 + 8 + 16, 0);
    ipHeaderBuild(datagram.data(), static_cast<uint32_t>(datagram.size()), UDP_f, source, group, 0, 16);
    ipPut16(datagram.data() + 24, 8 + 16);
    switchPktT *packet = ipPktFromData(datagram.data(), static_cast<uint32_t>(datagram.size()));
    ASSERT_NE(packet, nullptr);
    ipPktInfoT *info = ipPktInfo(packet);
    info->rxIpIndex = pimInt->ifIndex;
    info->rxLogInt = pimInt->logIntNumber;
    info->rxPort = port;
    ipMcastForward(packet, ipLogIntGet(pimInt->ifIndex, pimInt->logIntNumber));
}

std::vector<uint32_t> pimTest::DataOut()
{
    std::vector<uint32_t> taken;
    taken.swap(dataOut_);
    return taken;
}

void pimTest::LogAll()
{
    pim4Global_g.logTrapOptions = PIM4_LOG_OPT_ALL | PIM4_LOG_OPT_ALL << PIM4_TRAP_SHIFT;
}

std::vector<std::string> pimTest::Logs()
{
    std::vector<std::string> texts;
    for (const logRecordedT &record : logRecordedTake()) {
        if (record.module == PIM4_MODULE_ID)
            texts.push_back(record.text);
    }
    return texts;
}
