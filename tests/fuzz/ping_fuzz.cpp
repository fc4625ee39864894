// Echo replies through the ICMP receive path into live ping sessions, and
// ICMP errors quoting UDP probes into live trace-route sessions: the input
// is a run of ICMP messages, each as a flags byte, a 16-bit length and that
// many bytes, received on the router's VLAN interface (198.18.1.1/24) in a
// sound IPv4 header. Flags: bit 0 puts a sound ICMP checksum in; bit 4 lets
// a second pass first (the sessions' send, reply and probe timers run);
// bit 5 makes the message an answer to a trace instead of one for a ping.
// For a ping (from the host): bit 1 gives the message the identifier of one
// of the three sessions (bits 2-3 choose it). For a trace (from a router on
// the VLAN, or with bit 6 from the trace's target): bit 1 lays the latest
// probe of one of the two traces (bit 2 chooses it) under the message from
// byte 8 on, the message's own bytes there XORed over it, so zero bytes
// quote the probe as sent and others cut its header short or change its
// owner (source port) and destination port. The sessions ping the host: one
// of three requests, one continuous with no delay, one of a long pattern;
// the traces go to a host two routers away, one on the console with its
// lines, one beside the first ping with name lookups, each started again
// whenever it ends. The counters must stay consistent and everything the
// router sends goes to the host, the router that sent the message or the
// trace's target; at the end every session is freed and every pool buffer
// the run took must be back.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ip.h"
#include "ipg_fixture.h"
#include "ipgaddrc.h"
#include "ipgoutput.h"
#include "ipgpkt.h"
#include "ipgrx.h"
#include "mono.h"
#include "ping.h"
#include "sys.h"
#include "trace.h"
#include "utltimer.h"
#include "utltimerint.h"

namespace {

constexpr uint32_t OWN = ipgAddr(198, 18, 1, 1);
constexpr uint32_t HOST = ipgAddr(198, 18, 1, 10);
constexpr uint32_t ROOM = 100;
constexpr uint32_t IP_HEADER = 20;
constexpr uint32_t OWNERS[3] = {0x101, 0x102, 0x103};
constexpr uint32_t ROUTER = ipgAddr(198, 18, 1, 254);
constexpr uint32_t TARGET = ipgAddr(198, 18, 9, 9);
// The console's trace and one beside the first ping.
constexpr uint32_t TRACES[2] = {16, OWNERS[0]};
constexpr uint32_t PROBE = IP_HEADER + 16;

// The latest probe of each trace, as sent.
std::vector<uint8_t> probes_f[2];

// What the router sends: the sessions' echo requests, each to the host with
// its send time, the traces' UDP probes to their target, and ICMP's own
// answers to the messages of the host and the routers.
void sink_f(switchPktT *packet)
{
    const uint8_t *ip = packet->data;
    if (packet->length < IP_HEADER + 8)
        std::abort();
    const uint32_t destination = ipHdrDestination(ip);
    if (ip[9] == 17) {
        if (packet->length != PROBE || destination != TARGET || ipHdrSource(ip) != OWN)
            std::abort();
    } else if (ip[9] != 1 || (destination != HOST && destination != ROUTER && destination != TARGET) ||
               (ip[IP_HEADER] == 8 && (packet->length < IP_HEADER + 12 || destination != HOST))) {
        std::abort();
    }
    monoAppBufferChainFree(packet);
}

class RouterT : public ipgTest {
public:
    void TestBody() override {}
    void Start()
    {
        SetUpTestSuite();
        SetUp();
        vlan1_ = VlanNetwork(1, OWN, 0xFFFFFF00);
        Route(ipgAddr(198, 18, 8, 0), 0xFFFFFE00, ROUTER, vlan1_, IP_PROTO_STATIC);
        pingInit();
        ipOutputSinkSet(sink_f);
        ipOutputCaptureSet(1);
    }
    const ipLogIntT *vlan1_ = nullptr;
};

RouterT *router_f = nullptr;

void sessionStart_f(uint32_t owner, uint32_t number, uint32_t delay, uint16_t length)
{
    uint32_t create = 1;
    pingSessionT *session = pingSessionGet(owner, &create);
    pingSettingsCopy(session, &pingDefaults_g);
    session->type = PING_ADDR_IP;
    session->destination.ipv4 = HOST;
    session->destinationSet = 1;
    session->number = number;
    session->delay = delay;
    session->length = length;
    session->pattern = 0xA5C3E1F0;
    session->patternNotSet = 0;
    session->screenOutput = 0;
    pingStart(owner);
}

// The console's trace shows its lines, probes each hop twice over TTLs 1-4
// and takes addresses only; the other probes once a hop from TTL 2 to the
// default maximum and asks for the responders' names.
void traceStart_f(uint32_t owner)
{
    uint32_t create = 1;
    traceSessionT *session = traceSessionGet(owner, &create);
    traceSettingsCopy(session, &traceDefaults_g);
    session->destination.ipv4 = TARGET;
    session->destinationSet = 1;
    session->timeout = 1;
    if (owner == TRACES[0]) {
        session->number = 2;
        session->maximumTtl = 4;
    } else {
        session->number = 1;
        session->minimumTtl = 2;
        session->addressOnly = 0;
        session->screenOutput = 0;
    }
    traceStart(owner);
}

// Keeps each trace's latest probe and starts an ended trace again.
void probesTake_f()
{
    for (std::vector<uint8_t> &sent : ipOutputCaptureTake()) {
        if (sent.size() != PROBE || sent[9] != 17)
            continue;
        const int32_t port = ipGet16(sent.data() + IP_HEADER);
        for (uint32_t i = 0; i < 2; ++i)
            if ((port - static_cast<int32_t>(TRACE_SOURCE_PORT_BASE)) / TRACE_PORTS_PER_OWNER ==
                static_cast<int32_t>(TRACES[i]))
                probes_f[i] = sent;
    }
    for (const uint32_t owner : TRACES)
        if (traceIsActive(owner) == 0)
            traceStart(owner);
}

void second_f()
{
    for (uint32_t t = 0; t < 10; ++t) {
        utlTimerTick(&utlTimerTickQueues_g[UTL_TIMER_TICK_100MS]);
        utlTimerProcess();
        for (int pass = 0; pass < 100 && (sysTimerFlags_g & UTL_TIMER_FLAG_EXPIRED) != 0; ++pass)
            utlTimerProcess();
    }
}

void receive_f(const uint8_t *bytes, uint32_t length, uint8_t flags)
{
    std::vector<uint8_t> datagram(IP_HEADER, 0);
    datagram.insert(datagram.end(), bytes, bytes + length);
    uint8_t *icmp = datagram.data() + IP_HEADER;
    const bool trace = (flags & 0x20) != 0;
    if (trace && (flags & 2) != 0) {
        const std::vector<uint8_t> &probe = probes_f[flags >> 2 & 1];
        for (uint32_t at = 8; at < length && at - 8 < probe.size(); ++at)
            icmp[at] ^= probe[at - 8];
    } else if ((flags & 2) != 0 && length >= 6) {
        ipPut16(icmp + 4, OWNERS[(flags >> 2 & 3) % 3]);
    }
    if ((flags & 1) != 0 && length >= 4) {
        icmp[2] = icmp[3] = 0;
        ipPut16(icmp + 2, ipChecksum(icmp, length));
    }
    uint8_t *ip = datagram.data();
    ip[0] = 0x45;
    ipPut16(ip + 2, IP_HEADER + length);
    ip[8] = 64;
    ip[9] = 1;
    ipPut32(ip + 12, !trace ? HOST : (flags & 0x40) != 0 ? TARGET : ROUTER);
    ipPut32(ip + 16, OWN);
    ipPut16(ip + 10, ipChecksum(ip, IP_HEADER));
    switchPktT *packet = ipPktNew(ROOM);
    if (packet == nullptr)
        return;
    std::memcpy(packet->data, datagram.data(), datagram.size());
    packet->length = static_cast<uint16_t>(datagram.size());
    packet->totalLength = static_cast<uint32_t>(datagram.size());
    ipRxEnqueue(packet, router_f->vlan1_->ipInt->index, 0, IP_L2_UNICAST);
    ipRxQueueProcess();
}

void countersCheck_f()
{
    for (const uint32_t owner : OWNERS) {
        const pingSessionT *session = pingSessionGet(owner, nullptr);
        if (session == nullptr)
            std::abort();
        const pingResultT *result = session->result;
        if (result->received + result->timedOut > result->sent || result->sent > session->number ||
            (result->received != 0 && result->rttMinimum > result->rttMaximum))
            std::abort();
    }
    // Each trace's hops rise by TTL within its range, none probed more
    // often than asked, and a hop's round trips are in order.
    for (const uint32_t owner : TRACES) {
        const traceSessionT *session = traceSessionGet(owner, nullptr);
        if (session == nullptr || session->result == nullptr)
            std::abort();
        uint32_t ttl = session->minimumTtl - 1u;
        const utlQueueT *hops = &session->result->hops;
        for (const utlQueueT *link = hops->next; link != hops; link = link->next) {
            const auto *hop = reinterpret_cast<const traceHopT *>(link);
            if (hop->session != session || hop->ttl <= ttl || hop->ttl > session->maximumTtl + 1u ||
                hop->probesSent > session->number ||
                (hop->replies != 0 && hop->rttMinimum > hop->rttMaximum))
                std::abort();
            ttl = hop->ttl;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (router_f == nullptr) {
        router_f = new RouterT;
        router_f->Start();
    }
    const uint32_t free = monoAppBufferFreeCountGet();
    sessionStart_f(OWNERS[0], 3, 1, 24);
    sessionStart_f(OWNERS[1], PING_NUMBER_CONTINUOUS, 0, 4);
    sessionStart_f(OWNERS[2], 2, 1, 1500);
    for (const uint32_t owner : TRACES)
        traceStart_f(owner);
    probesTake_f();
    const uint32_t roomy = MONO_APP_BUFFER_USER_SIZE - IP_PKT_DATA_START - ROOM - IP_HEADER;
    for (size_t at = 0; at + 3 <= size;) {
        const uint8_t flags = data[at];
        const uint32_t length = std::min<uint32_t>(static_cast<uint32_t>(data[at + 1] << 8 | data[at + 2]),
                                                   static_cast<uint32_t>(size - at - 3));
        at += 3;
        if ((flags & 0x10) != 0) {
            second_f();
            probesTake_f();
        }
        receive_f(data + at, std::min(length, roomy), flags);
        probesTake_f();
        countersCheck_f();
        at += length;
    }
    for (const uint32_t owner : OWNERS)
        pingSessionsRelease(owner);
    pingSessionsRelease(TRACES[0]);
    ipOutputCaptureTake();
    for (std::vector<uint8_t> &probe : probes_f)
        probe.clear();
    // The console's lines of this input.
    cmdDriverDiscard();
    // Each input starts from an empty address cache: entries kept from one
    // input to the next would change what the next one does, and those
    // still held at exit are reported as leaks.
    ipAddressCacheFlush();
    if (pingSessions_g.next != &pingSessions_g || traceSessions_g.next != &traceSessions_g ||
        monoAppBufferFreeCountGet() != free)
        std::abort();
    return 0;
}
