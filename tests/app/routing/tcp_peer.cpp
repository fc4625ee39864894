// The TCP component tests' fixture and segment helpers.
#include "tcp_peer.h"

#include <cstring>

#include "ipgoutput.h"
#include "ipgpktinfo.h"
#include "ipgip.h"
#include "ipv6tcp.h"
#include "snmp_mib.h"
#include "ssltcp.h"

tcpTestUserT *tcpTestUser_g = nullptr;
uint32_t tcpTestOutputIndex_g = 0;

namespace {

std::vector<std::vector<uint8_t>> output_f;
ipLogIntT *own_f = nullptr;

void sink_f(switchPktT *packet)
{
    tcpTestOutputIndex_g = ipPktInfo(packet)->txIpIndex;
    output_f.emplace_back(packet->data, packet->data + packet->length);
    monoAppBufferChainFree(packet);
}

}  // namespace

std::vector<uint8_t> tcpTestDatagram(const tcpTestSegT &seg)
{
    const uint32_t optionLength = static_cast<uint32_t>((seg.options.size() + 3) / 4 * 4);
    const uint32_t header = 20 + optionLength;
    const uint32_t total = 20 + header + static_cast<uint32_t>(seg.data.size());
    std::vector<uint8_t> bytes(total, 0);
    ipHeaderBuild(bytes.data(), total, IP_PROTOCOL_TCP, seg.source, seg.destination, 0, 0);
    uint8_t *tcp = bytes.data() + 20;
    ipPut16(tcp, seg.sourcePort);
    ipPut16(tcp + 2, seg.destinationPort);
    ipPut32(tcp + 4, seg.seq);
    ipPut32(tcp + 8, seg.ack);
    tcp[12] = static_cast<uint8_t>(header / 4 << 4);
    tcp[13] = seg.flags;
    ipPut16(tcp + 14, seg.window);
    ipPut16(tcp + 18, seg.urgent);
    std::copy(seg.options.begin(), seg.options.end(), tcp + 20);
    std::copy(seg.data.begin(), seg.data.end(), tcp + header);
    ipPut16(tcp + 16, tcpChecksum(bytes.data()));
    return bytes;
}

switchPktT *tcpTestPacket(const std::vector<uint8_t> &bytes)
{
    switchPktT *packet = ipPktNew(64);
    std::memcpy(packet->data, bytes.data(), bytes.size());
    packet->length = static_cast<uint16_t>(bytes.size());
    packet->totalLength = static_cast<uint32_t>(bytes.size());
    return packet;
}

tcpTestSegT tcpTestParse(const std::vector<uint8_t> &datagram)
{
    tcpTestSegT seg;
    seg.raw = datagram;
    const uint8_t *ip = datagram.data();
    const uint8_t *tcp = ip + 20;
    seg.source = ipGet32(ip + 12);
    seg.destination = ipGet32(ip + 16);
    seg.sourcePort = ipGet16(tcp);
    seg.destinationPort = ipGet16(tcp + 2);
    seg.seq = ipGet32(tcp + 4);
    seg.ack = ipGet32(tcp + 8);
    seg.flags = tcp[13];
    seg.window = ipGet16(tcp + 14);
    seg.urgent = ipGet16(tcp + 18);
    const uint32_t header = static_cast<uint32_t>(tcp[12] >> 4) * 4;
    seg.options.assign(tcp + 20, tcp + header);
    for (uint32_t at = 20; at < header;) {
        const uint8_t kind = tcp[at];
        if (kind == 0)
            break;
        if (kind == 1) {
            ++at;
            continue;
        }
        if (kind == 2)
            seg.mss = ipGet16(tcp + at + 2);
        if (kind == 19)
            seg.md5 = true;
        at += tcp[at + 1];
    }
    seg.data.assign(tcp + header, ip + ipGet16(ip + 2));
    return seg;
}

void tcpTestData(tcpTcbT *tcb)
{
    tcpTestUserT *user = tcpTestUser_g;
    ++user->dataCalls;
    if (!user->read)
        return;
    uint8_t buffer[2048];
    uint32_t urgent = 0;
    if ((tcb->openFlags & TCP_FLAG_PACKET) != 0 && tcb->sslEnabled == 0) {
        uint32_t length = 0;
        switchPktT *chain = TCP_ReceivePacket(tcb, &length);
        for (switchPktT *piece = chain; piece != nullptr; piece = piece->nextBuffer)
            user->received.append(reinterpret_cast<const char *>(piece->data), piece->length);
        if (chain != nullptr)
            monoAppBufferChainFree(chain);
        return;
    }
    for (;;) {
        const int32_t n = TCP_ReceiveData(tcb, buffer, sizeof buffer, &urgent);
        if (n <= 0)
            break;
        user->received.append(reinterpret_cast<const char *>(buffer), static_cast<size_t>(n));
    }
}

void tcpTestReady(tcpTcbT *)
{
    ++tcpTestUser_g->readyCalls;
}

void tcpTestState(tcpTcbT *tcb, uint32_t oldState, uint32_t newState)
{
    tcpTestUserT *user = tcpTestUser_g;
    user->states.emplace_back(oldState, newState);
    user->tcbs.push_back(tcb);
    if (newState == TCP_STATE_CLOSED)
        user->reasons.push_back(tcb->closeReason);
}

void tcpTest::SetUpTestSuite()
{
    cmdDriverTest::SetUpTestSuite();
    static bool mib = false;
    if (!mib) {
        snmpMibInit();
        mib = true;
    }
}

void tcpTest::SetUp()
{
    cmdDriverTest::SetUp();
    tcpTestUser_g = &user_;
    tcpInit();
    output_f.clear();
    ownAddressAdd();
    ipOutputSinkSet(sink_f);
}

void tcpTest::TearDown()
{
    tcpEchoConfigure(nullptr);
    tcpEchoClientConfigure(nullptr);
    tcpInit();
    for (switchPktT *packet = tcpInputTake(); packet != nullptr; packet = tcpInputTake())
        monoAppBufferChainFree(packet);
    tcpWork_g = 0;
    ipOutputSinkSet(nullptr);
    ownAddressRemove();
    sslTcpOpsSet(nullptr);
    ipv6TcpOpsSet(nullptr);
    output_f.clear();
    tcpTestUser_g = nullptr;
}

void tcpTest::ownAddressAdd()
{
    if (own_f != nullptr)
        return;
    ipgipInit();
    ipIntConfigT config = ipIntConfigDefault(IP_IF_ID_LOCAL, 1);
    config.address = TCP_TEST_OWN;
    config.mask = 0xFFFFFFFF;
    ipLogIntAdd(&config, IP_INT_ORIGIN_CONFIG, &own_f);
}

void tcpTest::ownAddressRemove()
{
    if (own_f != nullptr)
        ipLogIntFree(own_f);
    own_f = nullptr;
}

void tcpTest::pass()
{
    if (tcpWork_g != 0)
        tcpService();
}

void tcpTest::settle()
{
    for (uint32_t i = 0; i < 10000 && (tcpWork_g & ~TCP_WORK_TICK) != 0; ++i)
        tcpService();
}

void tcpTest::ticks(uint32_t n)
{
    for (uint32_t i = 0; i < n; ++i) {
        tcpWork_g = tcpWork_g | TCP_WORK_TICK;
        tcpService();
        settle();
    }
}

void tcpTest::send(const tcpTestSegT &seg)
{
    tcpInputEnqueue(tcpTestPacket(tcpTestDatagram(seg)));
    settle();
}

std::vector<tcpTestSegT> tcpTest::sent()
{
    std::vector<tcpTestSegT> segments;
    for (const auto &datagram : output_f)
        segments.push_back(tcpTestParse(datagram));
    output_f.clear();
    return segments;
}

tcpTcbT *tcpTest::listen(uint32_t port, uint32_t bufferSize, uint32_t flags)
{
    uint32_t local = 0;
    uint32_t remote = 0;
    return TCP_Open(port, &local, 0, &remote, bufferSize, 33, tcpTestData, tcpTestReady, tcpTestState, nullptr,
                    flags);
}

tcpTcbT *tcpTest::connect(uint32_t remotePort, uint32_t bufferSize, uint32_t flags)
{
    uint32_t local = 0;
    uint32_t remote = TCP_TEST_PEER;
    return TCP_Open(0, &local, remotePort, &remote, bufferSize, 33, tcpTestData, tcpTestReady, tcpTestState,
                    nullptr, flags);
}

tcpTcbT *tcpTest::accepted(uint32_t *ourNext, uint32_t bufferSize, uint32_t flags, uint32_t peerPort,
                           uint32_t peerIss)
{
    if (TCP_FindListener(7) == nullptr && listen(7, bufferSize, flags) == nullptr)
        return nullptr;
    tcpTestSegT syn;
    syn.sourcePort = peerPort;
    syn.seq = peerIss;
    syn.flags = TCP_SYN;
    syn.options = {2, 4, 0x05, 0xb4};
    send(syn);
    const auto out = sent();
    if (out.size() != 1 || out[0].flags != (TCP_SYN | TCP_ACK))
        return nullptr;
    tcpTestSegT ack;
    ack.sourcePort = peerPort;
    ack.seq = peerIss + 1;
    ack.ack = out[0].seq + 1;
    ack.flags = TCP_ACK;
    send(ack);
    sent();
    *ourNext = out[0].seq + 1;
    for (tcpTcbT *tcb : tcpTcbTable_g)
        if (tcb != nullptr && tcb->tcpConnRemPort == peerPort && tcb->tcpConnState == TCP_STATE_ESTABLISHED)
            return tcb;
    return nullptr;
}

uint32_t tcpTest::used()
{
    uint32_t n = 0;
    for (const tcpTcbT *tcb : tcpTcbTable_g)
        if (tcb != nullptr)
            ++n;
    return n;
}
