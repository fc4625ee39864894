// Echo replies through the ICMP receive path into live ping sessions: the
// input is a run of ICMP messages, each as a flags byte, a 16-bit length and
// that many bytes, received from a host on the router's VLAN interface
// (198.18.1.1/24) in a sound IPv4 header. Flags: bit 0 puts a sound ICMP
// checksum in; bit 1 gives the message the identifier of one of the three
// sessions (bits 2-3 choose it); bit 4 lets a second pass first (the
// sessions' send and reply timers run). The sessions ping the host: one of
// three requests, one continuous with no delay, one of a long pattern. The
// counters must stay consistent and everything the router sends goes to
// the host; at the end every session is freed and every pool buffer the
// run took must be back.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ipg_fixture.h"
#include "ipgaddrc.h"
#include "ipgoutput.h"
#include "ipgpkt.h"
#include "ipgrx.h"
#include "mono.h"
#include "ping.h"
#include "sys.h"
#include "utltimer.h"
#include "utltimerint.h"

namespace {

constexpr uint32_t OWN = ipgAddr(198, 18, 1, 1);
constexpr uint32_t HOST = ipgAddr(198, 18, 1, 10);
constexpr uint32_t ROOM = 100;
constexpr uint32_t IP_HEADER = 20;
constexpr uint32_t OWNERS[3] = {0x101, 0x102, 0x103};

// What the router sends: the sessions' echo requests, each to the host with
// its send time, and ICMP's own answers to the host's messages.
void sink_f(switchPktT *packet)
{
    const uint8_t *ip = packet->data;
    if (packet->length < IP_HEADER + 8 || ip[9] != 1 || ipHdrDestination(ip) != HOST)
        std::abort();
    if (ip[IP_HEADER] == 8 && packet->length < IP_HEADER + 12)
        std::abort();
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
        pingInit();
        ipOutputSinkSet(sink_f);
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
    if ((flags & 2) != 0 && length >= 6)
        ipPut16(icmp + 4, OWNERS[(flags >> 2 & 3) % 3]);
    if ((flags & 1) != 0 && length >= 4) {
        icmp[2] = icmp[3] = 0;
        ipPut16(icmp + 2, ipChecksum(icmp, length));
    }
    uint8_t *ip = datagram.data();
    ip[0] = 0x45;
    ipPut16(ip + 2, IP_HEADER + length);
    ip[8] = 64;
    ip[9] = 1;
    ipPut32(ip + 12, HOST);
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
    const uint32_t roomy = MONO_APP_BUFFER_USER_SIZE - IP_PKT_DATA_START - ROOM - IP_HEADER;
    for (size_t at = 0; at + 3 <= size;) {
        const uint8_t flags = data[at];
        const uint32_t length = std::min<uint32_t>(static_cast<uint32_t>(data[at + 1] << 8 | data[at + 2]),
                                                   static_cast<uint32_t>(size - at - 3));
        at += 3;
        if ((flags & 0x10) != 0)
            second_f();
        receive_f(data + at, std::min(length, roomy), flags);
        countersCheck_f();
        at += length;
    }
    for (const uint32_t owner : OWNERS)
        pingSessionsRelease(owner);
    // Each input starts from an empty address cache: entries kept from one
    // input to the next would change what the next one does, and those
    // still held at exit are reported as leaks.
    ipAddressCacheFlush();
    if (pingSessions_g.next != &pingSessions_g || monoAppBufferFreeCountGet() != free)
        std::abort();
    return 0;
}
