// TCP segment input on a listening and on an established connection. Each
// run starts TCP afresh with listeners on port 23 (stream user) and 80
// (packet user) and one connection accepted on each, then feeds the input
// as a run of segments, each [control][length][TCP header, options, data]:
// control bit 0 sends it to the port 80 pair, else port 23; bit 1 to the
// connection (its ports, and seq and ack taken as offsets from rcvNxt and
// sndNxt), else to the listener from a port of the input; bit 2 keeps the
// checksum the input gives; bit 3 runs a second of ticks after it. A
// segment shorter than a TCP header is padded with zeros. After the run
// TCP is started afresh again, and every pool buffer must be back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ipgip.h"
#include "ipgoutput.h"
#include "ipgpktinfo.h"
#include "mono.h"
#include "snmp_mib.h"
#include "sys.h"
#include "tcpint.h"

namespace {

constexpr uint32_t OWN = 0xC6120101;   // 198.18.1.1
constexpr uint32_t PEER = 0xC612010A;  // 198.18.1.10
constexpr uint32_t PEER_PORT = 40000;
constexpr uint32_t PEER_ISS = 1000;
constexpr uint32_t SEGMENTS_MAX = 64;

struct pairT {
    uint32_t port;
    uint32_t flags;
    tcpTcbT *connection;
};
pairT pairs_f[2] = {{23, 0, nullptr}, {80, TCP_FLAG_PACKET, nullptr}};

void sink_f(switchPktT *packet)
{
    monoAppBufferChainFree(packet);
}

void data_f(tcpTcbT *tcb)
{
    if ((tcb->openFlags & TCP_FLAG_PACKET) != 0) {
        uint32_t length = 0;
        switchPktT *chain = TCP_ReceivePacket(tcb, &length);
        if (chain != nullptr)
            monoAppBufferChainFree(chain);
        return;
    }
    uint8_t buffer[512];
    uint32_t urgent = 0;
    while (TCP_ReceiveData(tcb, buffer, sizeof buffer, &urgent) > 0) {
    }
}

void state_f(tcpTcbT *tcb, uint32_t, uint32_t newState)
{
    for (pairT &pair : pairs_f)
        if (pair.connection == tcb && newState == TCP_STATE_CLOSED)
            pair.connection = nullptr;
}

void settle_f()
{
    for (uint32_t i = 0; i < 10000 && (tcpWork_g & ~TCP_WORK_TICK) != 0; ++i)
        tcpService();
}

void deliver_f(const std::vector<uint8_t> &tcp, bool keepChecksum)
{
    const uint32_t total = 20 + static_cast<uint32_t>(tcp.size());
    switchPktT *packet = ipPktNew(64);
    if (packet == nullptr)
        return;
    ipHeaderBuild(packet->data, total, IP_PROTOCOL_TCP, PEER, OWN, 0, 0);
    std::memcpy(packet->data + 20, tcp.data(), tcp.size());
    if (!keepChecksum) {
        ipPut16(packet->data + 36, 0);
        ipPut16(packet->data + 36, tcpChecksum(packet->data));
    }
    packet->length = static_cast<uint16_t>(total);
    packet->totalLength = total;
    tcpInputEnqueue(packet);
    settle_f();
}

// A handshake from the peer's port to the pair's listener; the connection
// it made.
tcpTcbT *accept_f(const pairT &pair)
{
    std::vector<uint8_t> syn(24, 0);
    ipPut16(syn.data(), PEER_PORT);
    ipPut16(syn.data() + 2, pair.port);
    ipPut32(syn.data() + 4, PEER_ISS);
    syn[12] = 6 << 4;
    syn[13] = TCP_SYN;
    ipPut16(syn.data() + 14, 8192);
    syn[20] = 2;
    syn[21] = 4;
    ipPut16(syn.data() + 22, 1460);
    deliver_f(syn, false);
    tcpTcbT *spawned = nullptr;
    for (tcpTcbT *tcb : tcpTcbTable_g)
        if (tcb != nullptr && tcb->tcpConnLocalPort == pair.port && tcb->tcpConnState == TCP_STATE_SYN_RECEIVED)
            spawned = tcb;
    if (spawned == nullptr)
        std::abort();
    std::vector<uint8_t> ack(20, 0);
    ipPut16(ack.data(), PEER_PORT);
    ipPut16(ack.data() + 2, pair.port);
    ipPut32(ack.data() + 4, PEER_ISS + 1);
    ipPut32(ack.data() + 8, spawned->sndNxt);
    ack[12] = 5 << 4;
    ack[13] = TCP_ACK;
    ipPut16(ack.data() + 14, 8192);
    deliver_f(ack, false);
    if (spawned->tcpConnState != TCP_STATE_ESTABLISHED)
        std::abort();
    return spawned;
}

void start_f()
{
    tcpInit();
    for (pairT &pair : pairs_f) {
        uint32_t local = 0;
        uint32_t remote = 0;
        if (TCP_Open(pair.port, &local, 0, &remote, 2048, 33, data_f, nullptr, state_f, nullptr, pair.flags) ==
            nullptr)
            std::abort();
        pair.connection = accept_f(pair);
    }
}

void segment_f(uint8_t control, const uint8_t *bytes, uint32_t length)
{
    pairT &pair = pairs_f[control & 1];
    std::vector<uint8_t> tcp(bytes, bytes + length);
    if (tcp.size() < 20)
        tcp.resize(20, 0);
    ipPut16(tcp.data() + 2, pair.port);
    tcpTcbT *connection = pair.connection;
    if ((control & 2) != 0 && tcpTcbValid(connection)) {
        ipPut16(tcp.data(), PEER_PORT);
        ipPut32(tcp.data() + 4, connection->rcvNxt + ipGet32(tcp.data() + 4));
        ipPut32(tcp.data() + 8, connection->sndNxt + ipGet32(tcp.data() + 8));
    }
    deliver_f(tcp, (control & 4) != 0);
    if ((control & 8) != 0) {
        for (uint32_t i = 0; i < TCP_TICKS_PER_SECOND; ++i) {
            tcpWork_g = tcpWork_g | TCP_WORK_TICK;
            tcpService();
            settle_f();
        }
    }
}

bool initialise_f()
{
    monoAppBufferPoolCreate(monoAppBufferPoolSizeGet());
    sysUtilitiesInitialise();
    snmpMibInit();
    ipgipInit();
    ipIntConfigT config = ipIntConfigDefault(IP_IF_ID_LOCAL, 1);
    config.address = OWN;
    config.mask = 0xFFFFFFFF;
    ipLogIntT *own = nullptr;
    ipLogIntAdd(&config, IP_INT_ORIGIN_CONFIG, &own);
    ipOutputSinkSet(sink_f);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool initialised = initialise_f();
    (void)initialised;
    tcpInit();
    const uint32_t freeBefore = monoAppBufferFreeCountGet();
    start_f();
    size_t at = 0;
    for (uint32_t n = 0; n < SEGMENTS_MAX && at + 2 <= size; ++n) {
        const uint8_t control = data[at];
        const uint32_t length = static_cast<uint32_t>(std::min<size_t>(data[at + 1], size - at - 2));
        segment_f(control, data + at + 2, length);
        at += 2 + length;
    }
    tcpInit();
    if (monoAppBufferFreeCountGet() != freeBefore)
        std::abort();
    return 0;
}
