// The SSL record layer's receive side on any bytes: a server connection
// over TCP takes the input as the peer's segments and cuts records out of
// them (SSL 3.0/TLS 1.0 records, the SSL 2.0 form, lengths past the data,
// anything else). The input is a run of pieces [control][length high]
// [length low][bytes], each one segment; control bit 0 lets the engine run
// before the next segment (otherwise the segments pile up while a decode
// is out). Handshake records go to a stand-in that drops them; a CHANGE
// CIPHER SPEC in the input makes later records go through the engine, whose
// SSL process is stood in for by one that XORs payloads and fails a payload
// that starts with 0xFF.
//
// Whatever the bytes: no record that could be cut is left waiting while
// nothing is out at the engine, and every pool buffer is back after the
// connection ends.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "enco.h"
#include "encoint.h"
#include "ipgip.h"
#include "ipgoutput.h"
#include "ipgpktinfo.h"
#include "mono.h"
#include "snmp_mib.h"
#include "ssl.h"
#include "sslint.h"
#include "sslrec_mask_process.h"
#include "ssltcp.h"
#include "sys.h"
#include "tcpint.h"

namespace {

constexpr uint32_t OWN = 0xC6120101;   // 198.18.1.1
constexpr uint32_t PEER = 0xC612010A;  // 198.18.1.10
constexpr uint32_t PORT = 443;
constexpr uint32_t PEER_PORT = 40000;
constexpr uint32_t PEER_ISS = 1000;
constexpr uint32_t KEY = 1;
constexpr uint32_t PIECES_MAX = 64;
constexpr uint32_t SEGMENT_MAX = 1460;

void check_f(bool condition)
{
    if (!condition)
        std::abort();
}

void sink_f(switchPktT *packet)
{
    monoAppBufferChainFree(packet);
}

void engine_f()
{
    for (uint32_t i = 0; i < 100000 && encoWorkWord_g != 0; ++i)
        encoService();
}

void settle_f()
{
    for (uint32_t i = 0; i < 10000 && (tcpWork_g & ~TCP_WORK_TICK) != 0; ++i)
        tcpService();
}

// ------------------------------------------------ stand-ins

uint32_t recordDrop_f(sslConnT *, encoPacketT *record)
{
    sslChainFree(record);
    return SSL_PROCESS_DONE;
}
void none_f(sslConnT *) {}
void bodyDrop_f(sslConnT *, encoPacketT *body)
{
    sslChainFree(body);
}
const sslHandshakeOpsT handshake_g = {recordDrop_f, recordDrop_f, none_f,     none_f,
                                      bodyDrop_f,   none_f,       bodyDrop_f, bodyDrop_f};

void *context_f(uint32_t)
{
    encoPacketT *key = encoPacketTryGet(0);
    if (key != nullptr) {
        std::memset(key->data, 0, 64);
        key->length = 64;
    }
    return key;
}
void connected_f(tcpTcbT *tcb, uint32_t isServer)
{
    sslTcpOpsDefault()->connected(tcb, isServer);
}
sslTcpOpsT hooks_g;

// ------------------------------------------------ the peer's segments

void deliver_f(const std::vector<uint8_t> &tcp)
{
    const uint32_t total = 20 + static_cast<uint32_t>(tcp.size());
    switchPktT *packet = ipPktNew(64);
    if (packet == nullptr)
        return;
    ipHeaderBuild(packet->data, total, IP_PROTOCOL_TCP, PEER, OWN, 0, 0);
    std::memcpy(packet->data + 20, tcp.data(), tcp.size());
    ipPut16(packet->data + 36, 0);
    ipPut16(packet->data + 36, tcpChecksum(packet->data));
    packet->length = static_cast<uint16_t>(total);
    packet->totalLength = total;
    tcpInputEnqueue(packet);
    settle_f();
}

std::vector<uint8_t> header_f(uint32_t seq, uint32_t ack, uint8_t flags)
{
    std::vector<uint8_t> tcp(20, 0);
    ipPut16(tcp.data(), PEER_PORT);
    ipPut16(tcp.data() + 2, PORT);
    ipPut32(tcp.data() + 4, seq);
    ipPut32(tcp.data() + 8, ack);
    tcp[12] = 5 << 4;
    tcp[13] = flags;
    ipPut16(tcp.data() + 14, 32768);
    return tcp;
}

void ignore_f(tcpTcbT *) {}
void state_f(tcpTcbT *, uint32_t, uint32_t) {}

// A server SSL connection from the peer, established, its channel up.
tcpTcbT *connect_f()
{
    uint32_t local = 0;
    uint32_t remote = 0;
    tcpTcbT *listener =
        TCP_Open(PORT, &local, 0, &remote, 5840, 33, ignore_f, ignore_f, state_f, nullptr, TCP_FLAG_PACKET);
    check_f(listener != nullptr);
    check_f(TCP_SslEnable(listener, KEY, 0) > 0);
    encoPacketT *certificate = encoPacketTryGet(0);
    check_f(certificate != nullptr);
    certificate->length = 1;
    TCP_SslBufferSet(listener, certificate);
    std::vector<uint8_t> syn = header_f(PEER_ISS, 0, TCP_SYN);
    syn[12] = 6 << 4;
    syn.insert(syn.end(), {2, 4, 0x05, 0xb4});
    deliver_f(syn);
    tcpTcbT *spawned = nullptr;
    for (tcpTcbT *tcb : tcpTcbTable_g)
        if (tcb != nullptr && tcb->tcpConnLocalPort == PORT && tcb->tcpConnState == TCP_STATE_SYN_RECEIVED)
            spawned = tcb;
    check_f(spawned != nullptr);
    deliver_f(header_f(PEER_ISS + 1, spawned->sndNxt, TCP_ACK));
    check_f(spawned->tcpConnState == TCP_STATE_ESTABLISHED);
    check_f(sslConnOfTcb(spawned) != nullptr);
    engine_f();
    return spawned;
}

// While the connection is open and nothing is out at the engine, what
// waits in rxPending is less than one record.
void pendingCheck_f(const tcpTcbT *tcb)
{
    const sslConnT *conn = sslConnOfTcb(tcb);
    if (conn == nullptr || (conn->flags & (SSL_FLAG_DECODE_BUSY | SSL_FLAG_CLOSE_AFTER_ALERT)) != 0 ||
        (tcb->tcpConnState != TCP_STATE_ESTABLISHED && tcb->tcpConnState != TCP_STATE_CLOSE_WAIT))
        return;
    check_f(sslRxDataOnItsWay(conn) == 0);
}

struct pieceT {
    uint8_t control;
    const uint8_t *bytes;
    uint32_t length;
};

std::vector<pieceT> pieces_f(const uint8_t *data, size_t size)
{
    std::vector<pieceT> pieces;
    size_t at = 0;
    while (pieces.size() < PIECES_MAX && at + 3 <= size) {
        const uint32_t wanted = (uint32_t{data[at + 1]} << 8 | data[at + 2]) % (SEGMENT_MAX + 1);
        const auto length = static_cast<uint32_t>(std::min<size_t>(wanted, size - at - 3));
        pieces.push_back({data[at], data + at + 3, length});
        at += 3 + length;
    }
    return pieces;
}

// One connection fed the input, then ended.
void run_f(const uint8_t *data, size_t size)
{
    tcpInit();
    tcpTcbT *tcb = connect_f();
    for (const pieceT &piece : pieces_f(data, size)) {
        if (!tcpTcbValid(tcb) || sslConnOfTcb(tcb) == nullptr)
            break;
        std::vector<uint8_t> segment = header_f(tcb->rcvNxt, tcb->sndNxt, TCP_ACK | TCP_PSH);
        segment.insert(segment.end(), piece.bytes, piece.bytes + piece.length);
        deliver_f(segment);
        if ((piece.control & 1) != 0)
            engine_f();
        if (tcpTcbValid(tcb))
            pendingCheck_f(tcb);
    }
    engine_f();
    settle_f();
    if (tcpTcbValid(tcb)) {
        pendingCheck_f(tcb);
        TCP_Abort(tcb, 0);
    }
    engine_f();
    tcpInit();
    engine_f();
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
    check_f(monoAppMainTaskSet() == TRUE);
    encoModuleInit();
    encoWorkWord_g = encoWorkWord_g | ENCO_WORK_THREAD;
    engine_f();
    check_f(encoProcessRegister(ENCO_PROCESS_SSL, &ssl_mask::OPS, 1));
    sslInit();
    sslHandshakeOpsSet(&handshake_g);
    hooks_g = *sslTcpOpsDefault();
    hooks_g.contextGet = context_f;
    hooks_g.connected = connected_f;
    sslTcpOpsSet(&hooks_g);
    // The first connection takes the blocks the free lists keep.
    run_f(nullptr, 0);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool initialised = initialise_f();
    (void)initialised;
    const uint32_t freeBefore = monoAppBufferFreeCountGet();
    run_f(data, size);
    check_f(monoAppBufferFreeCountGet() == freeBefore);
    return 0;
}
