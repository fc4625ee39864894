// The SSH packet layer's receive side on any bytes. The first octet picks
// the path: even, the bytes come over a TCP connection to a clear session
// (protocol state 1) and the session reassembles frames from its reads;
// odd, the bytes are one packet as the engine hands back a deciphered
// chain, cut into buffers where the input says, for the check. The rest is
// a run of pieces [control][length high][length low][bytes]: on TCP each
// piece is one segment (up to the 1024-byte window of an SSH connection),
// read at once unless control bit 0 holds it back (so one read can take
// several); for a chain each piece is one buffer.
//
// Whatever the bytes, a frame being assembled never outgrows its length
// field or 16384 bytes, a failed check or a refused frame ends the session,
// and every pool buffer is back after the run.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "enco.h"
#include "ipgip.h"
#include "ipgoutput.h"
#include "ipgpktinfo.h"
#include "mono.h"
#include "snmp_mib.h"
#include "sshint.h"
#include "sys.h"
#include "tcpint.h"
#include "utlcrc.h"
#include "utltimer.h"

namespace {

constexpr uint32_t OWN = 0xC6120101;   // 198.18.1.1
constexpr uint32_t PEER = 0xC612010A;  // 198.18.1.10
constexpr uint32_t PORT = 22;
constexpr uint32_t PEER_PORT = 40000;
constexpr uint32_t PEER_ISS = 1000;
constexpr uint32_t SLOT = 2;
constexpr uint32_t PIECES_MAX = 64;
constexpr uint32_t SEGMENT_MAX = 1024;
constexpr uint32_t BUFFER_MAX = 1700;

sshSessionT session_f;

void check_f(bool condition)
{
    if (!condition)
        std::abort();
}

void sink_f(switchPktT *packet)
{
    monoAppBufferChainFree(packet);
}

void timer_f(uintptr_t) {}

void settle_f()
{
    for (uint32_t i = 0; i < 10000 && (tcpWork_g & ~TCP_WORK_TICK) != 0; ++i)
        tcpService();
}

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
    ipPut16(tcp.data() + 14, 8192);
    return tcp;
}

void ignore_f(tcpTcbT *) {}

void state_f(tcpTcbT *, uint32_t, uint32_t) {}

// A connection to port 22 whose callbacks are the packet layer's.
tcpTcbT *connect_f()
{
    uint32_t local = 0;
    uint32_t remote = 0;
    check_f(TCP_Open(PORT, &local, 0, &remote, 4096, SSH_MODULE_ID, ignore_f, ignore_f, state_f, nullptr, 0) !=
            nullptr);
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
    spawned->userData = &session_f;
    spawned->dataCallback = sshReceive;
    spawned->readyCallback = sshTransmit;
    return spawned;
}

void sessionStart_f(tcpTcbT *tcb)
{
    std::memset(&session_f, 0, sizeof session_f);
    session_f.tag = SSH_SESSION_TAG;
    session_f.number = SLOT;
    session_f.tcb = tcb;
    session_f.rxEnabled = 1;
    session_f.serverRole = 1;
    session_f.inputAllowed = 1;
    session_f.channel = SSH_CHANNEL_NONE;
    session_f.protocolState = SSH_STATE_STARTING;
    utlTimerInit(&session_f.loginTimer, UTL_TIMER_TICK_1S, timer_f, SLOT);
    utlTimerInit(&session_f.idleTimer, UTL_TIMER_TICK_1S, timer_f, SLOT);
    sshServer_g.sessions[SLOT] = &session_f;
}

void sessionEnd_f()
{
    sshPacketStateFree(&session_f);
    utlTimerStop(&session_f.loginTimer);
    utlTimerStop(&session_f.idleTimer);
    if (sshServer_g.sessions[SLOT] == &session_f)
        sshServer_g.sessions[SLOT] = nullptr;
    session_f.tag = 0;
}

// The frame being assembled stays inside what its length field allows.
// A session that stopped reading may hold the start of the next frame,
// whose length nobody has looked at yet.
void frameCheck_f()
{
    const encoPacketT *frame = session_f.rxFrame;
    if (frame == nullptr)
        return;
    if (session_f.rxExpected == 0) {
        check_f(frame->totalLength < 4 || session_f.rxEnabled == 0);
        return;
    }
    check_f(session_f.rxExpected <= SSH_FRAME_MAX && frame->totalLength <= session_f.rxExpected);
    uint32_t sum = 0;
    for (; frame != nullptr; frame = frame->next)
        sum += frame->length;
    check_f(sum == session_f.rxFrame->totalLength);
}

struct pieceT {
    uint8_t control;
    const uint8_t *bytes;
    uint32_t length;
};

std::vector<pieceT> pieces_f(const uint8_t *data, size_t size, uint32_t limit)
{
    std::vector<pieceT> pieces;
    size_t at = 0;
    while (pieces.size() < PIECES_MAX && at + 3 <= size) {
        const uint32_t wanted = (uint32_t{data[at + 1]} << 8 | data[at + 2]) % (limit + 1);
        const auto length = static_cast<uint32_t>(std::min<size_t>(wanted, size - at - 3));
        pieces.push_back({data[at], data + at + 3, length});
        at += 3 + length;
    }
    return pieces;
}

void overTcp_f(const std::vector<pieceT> &pieces)
{
    tcpTcbT *tcb = connect_f();
    sessionStart_f(tcb);
    for (const pieceT &piece : pieces) {
        if (sshSessionValid(&session_f) == 0 || !tcpTcbValid(tcb) || tcb->tcpConnState != TCP_STATE_ESTABLISHED)
            break;
        // A piece held back is only queued in TCP; the next read takes it
        // with what follows.
        tcb->dataCallback = (piece.control & 1) != 0 ? ignore_f : sshReceive;
        std::vector<uint8_t> segment = header_f(tcb->rcvNxt, tcb->sndNxt, TCP_ACK | TCP_PSH);
        segment.insert(segment.end(), piece.bytes, piece.bytes + piece.length);
        deliver_f(segment);
        if ((piece.control & 1) == 0)
            sshReceiveRun(&session_f);
        frameCheck_f();
        if (session_f.counters.rxPktCheckFail != 0)
            check_f(session_f.rxEnabled == 0);
    }
    sessionEnd_f();
}

// The check of one packet as a chain of buffers.
void asChain_f(const std::vector<pieceT> &pieces)
{
    sessionStart_f(nullptr);
    encoPacketT *chain = nullptr;
    encoPacketT *last = nullptr;
    std::vector<uint8_t> whole;
    for (const pieceT &piece : pieces) {
        encoPacketT *buffer = sshPacketBufferGet();
        check_f(buffer != nullptr);
        std::memcpy(buffer->data, piece.bytes, piece.length);
        buffer->length = static_cast<uint16_t>(piece.length);
        whole.insert(whole.end(), piece.bytes, piece.bytes + piece.length);
        if (last == nullptr)
            chain = buffer;
        else
            last->next = buffer;
        last = buffer;
    }
    if (chain == nullptr) {
        sessionEnd_f();
        return;
    }
    chain->totalLength = static_cast<uint32_t>(whole.size());
    // What the check must make of it, worked out here on the flat copy.
    bool sound = whole.size() >= 4;
    uint32_t length = 0;
    if (sound) {
        length = ipGet32(whole.data());
        const uint64_t size = uint64_t{length} + (8 - length % 8) + 4;
        sound = length >= 5 && size == whole.size();
    }
    bool crcRight = false;
    if (sound) {
        const size_t covered = whole.size() - 8;
        crcRight = encoCrc32(whole.data() + 4, static_cast<uint32_t>(covered), 0) == ipGet32(whole.data() + 4 + covered);
    }
    sshMessageProcess(&session_f, chain);
    check_f(session_f.counters.rxPkt == 1);
    if (!sound || !crcRight)
        check_f(session_f.rxEnabled == 0 && session_f.counters.rxPktCheckFail == (sound ? 1u : 0u));
    sessionEnd_f();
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
    if (size < 1)
        return 0;
    tcpInit();
    const uint32_t freeBefore = monoAppBufferFreeCountGet();
    if ((data[0] & 1) == 0)
        overTcp_f(pieces_f(data + 1, size - 1, SEGMENT_MAX));
    else
        asChain_f(pieces_f(data + 1, size - 1, BUFFER_MAX));
    tcpInit();
    check_f(monoAppBufferFreeCountGet() == freeBefore);
    return 0;
}
