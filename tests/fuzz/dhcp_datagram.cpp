// One datagram to the DHCP server, on the DHCP fixture
// (tests/app/routing/ipv4/dhcp) set up afresh for each input: vlan10
// (198.18.50.1/24) and vlan20 (198.18.20.1/24); policy "base" (lease 3600,
// router, mask, name servers, a domain name) and "child" inheriting it
// with an infinite lease; ranges "lan" (198.18.50.100, eight, ICMP probes),
// "arp" (198.18.50.120, four, ARP probes), "far" (198.18.20.100, four, on
// vlan20) and "relayed" (198.18.60.100, four, behind the relay
// 198.18.50.254, policy child); a static entry 198.18.50.103 for
// 02-00-00-00-00-0b; client 02-00-00-00-00-0a bound to 198.18.50.100 and
// an offer outstanding for 02-00-00-00-00-0c.
//
// The first byte chooses: bit 0 BOOTP answered; bit 1 debug on (every line
// formatted); bits 2-3 the arrival (vlan10 port 1, vlan10 port 2, vlan20
// port 5, vlan10 with an unknown logical interface); bits 4-5 how long the
// clock runs afterwards (0, 1, 4 or 130 s: the probes and offers end);
// bit 6 the destination (255.255.255.255 or the unit); bit 7 whether the
// message is made to pass the first checks (op 1, the magic cookie, a
// message type option in front when there is none). The rest is the
// BOOTP message; the UDP length is exactly its size plus 8 and the
// datagram is received from an exact-size copy, so that any read past it
// is seen. Afterwards every entry must sit where its state says (free and
// offered on the free list, reclaiming on the reclaim list, in use on
// neither, only in-use entries with an identifier in the client hash),
// and once the fixture is torn down every pool buffer is back.
#include "dhcp_datagram.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "dhcp_fixture.h"
#include "ip.h"
#include "ipgarp.h"
#include "ipgbytes.h"
#include "ipgoutput.h"
#include "ipgpkt.h"
#include "ipgpktinfo.h"
#include "mono.h"

namespace {

constexpr uint32_t IP_HEADER_f = 20;
constexpr uint32_t UDP_HEADER_f = 8;
constexpr uint32_t RELAY_f = 0xC61232FE;  // 198.18.50.254
constexpr utlPrintHandleT QUIET_f = 0x2000;
constexpr uint32_t LOG_RECORDS_f = 4096;
constexpr uint32_t PING_SECONDS_f = 10;  // the longest ping probe: (3 + 1) x 2 s

class FixtureT : public dhcpTest {
public:
    void TestBody() override {}
    void Start()
    {
        SetUpTestSuite();
        SetUp();
        vlan20_ = OtherVlan(20);
    }
    // The DHCP state of Build and all it made given back.
    void Clear()
    {
        dhcpServerDisable();
        // A cancelled ping gives its record back when its time is up.
        Seconds(PING_SECONDS_f);
        while (utlListCountGet(dhcp_g.ranges) != 0)
            dhcpRangeFree(reinterpret_cast<dhcpRangeT *>(utlListGetFirst(dhcp_g.ranges)));
        dhcpInit();
        ipArpPendingFlushAll();
        ipArpReset();
        ipArpInit();
        Sent();
        echoes_.clear();
        echoesAll_.clear();
        cmdDriverCollect();
    }

    void Build()
    {
        Policy("base", 3600);
        const uint8_t router[] = {198, 18, 50, 1};
        const uint8_t servers[] = {198, 18, 50, 2, 198, 18, 50, 3};
        const char domain[] = "lan.example";
        const dhcpOptionGivenT options[] = {
            {DHCP_OPT_SUBNET_MASK, 1, 4, 0xFFFFFF00, nullptr},
            {DHCP_OPT_ROUTER, 1, sizeof router, 0, router},
            {DHCP_OPT_DNS, 1, sizeof servers, 0, servers},
            {DHCP_OPT_DOMAIN_NAME, 1, sizeof domain, 0, reinterpret_cast<const uint8_t *>(domain)},
        };
        dhcpPolicyOptionsAdd(QUIET_f, "base", options, sizeof options / sizeof options[0]);
        dhcpPolicyCreate(QUIET_f, "child", 1, DHCP_LEASE_INFINITE, "base");
        for (dhcpRangeT *range : {Range("lan", "base", Host(100), 8, DHCP_PROBE_ICMP),
                                  Range("arp", "base", Host(120), 4, DHCP_PROBE_ARP),
                                  Range("far", "base", ipgAddr(198, 18, 20, 100), 4, DHCP_PROBE_ICMP),
                                  Range("relayed", "child", ipgAddr(198, 18, 60, 100), 4, DHCP_PROBE_ICMP, RELAY_f)}) {
            if (range != nullptr)
                FreeAll(range);
        }
        dhcpRangeGivenT fixed{};
        fixed.name = "lan";
        fixed.addressGiven = 1;
        fixed.address = Host(103);
        fixed.hardwareGiven = 1;
        std::copy(MAC_B.begin(), MAC_B.end(), fixed.hardwareAddress);
        dhcpCmdAddRange(QUIET_f, &fixed);
        Enable();
        Lease(MAC_A);
        Receive(Message(DHCP_DISCOVER, MAC_C));
        Sent();
    }

    uint32_t Vlan10() const { return Index(); }
    uint32_t Vlan20() const { return vlan20_->ipInt->index; }
    static uint32_t Own() { return OWN; }
    static void Run(uint32_t seconds) { Seconds(seconds); }

    static constexpr dhcpMacT MAC_C = {0x02, 0x00, 0x00, 0x00, 0x00, 0x0C};
    ipLogIntT *vlan20_ = nullptr;
};

FixtureT *fixture_f = nullptr;

bool onList_f(utlListT list, const dhcpEntryT *entry)
{
    return utlListFindByFunc(list, reinterpret_cast<uintptr_t>(entry), utlListMatchDefault) != 0;
}

bool consistent_f()
{
    utlListIterT ranges{};
    utlListIterInit(&ranges, dhcp_g.ranges);
    while (const auto *range = reinterpret_cast<const dhcpRangeT *>(utlListIterNext(&ranges))) {
        utlListIterT walk{};
        utlListIterInit(&walk, range->entries);
        while (const auto *entry = reinterpret_cast<const dhcpEntryT *>(utlListIterNext(&walk))) {
            const bool free = onList_f(range->freeEntries, entry);
            const bool reclaiming = onList_f(range->reclaimEntries, entry);
            if (entry->tag != DHCP_ENTRY_TAG || entry->range != range || entry->clientIdLength > DHCP_CLIENT_ID_MAX ||
                entry->hardwareLength > DHCP_CHADDR_SIZE)
                return false;
            if (entry->probe != nullptr && entry->probe->entry != entry)
                return false;
            switch (entry->state) {
            case DHCP_STATE_FREE:
            case DHCP_STATE_OFFERED:
                if (!free || reclaiming || (entry->inClientHash != 0 && entry->type != DHCP_TYPE_STATIC &&
                                            entry->state == DHCP_STATE_OFFERED))
                    return false;
                break;
            case DHCP_STATE_RECLAIMING:
                if (free || !reclaiming || entry->inClientHash != 0)
                    return false;
                break;
            case DHCP_STATE_IN_USE:
                if (free || reclaiming)
                    return false;
                break;
            default:
                return false;
            }
        }
    }
    return true;
}

}  // namespace

dhcpTest &dhcpFuzzFixture()
{
    if (fixture_f == nullptr) {
        fixture_f = new FixtureT;
        // The hash tables are taken once for the life of the application.
        fixture_f->Start();
        dhcpHashTablesTake();
        fixture_f->Build();
        FixtureT::Run(130);
        fixture_f->Clear();
        // The log keeps its latest records in pool buffers: filled once, a
        // new record takes the place of the oldest.
        const dhcpClientKeyT key{};
        for (uint32_t k = 0; k < LOG_RECORDS_f; ++k)
            dhcpLogRecord(0, &key, DHCP_LOG_BOUND, 1);
        cmdDriverCollect();
    }
    return *fixture_f;
}

uint32_t dhcpFuzzVlan10()
{
    return fixture_f->Vlan10();
}

void dhcpFuzzRun(uint32_t seconds)
{
    FixtureT::Run(seconds);
}

void dhcpFuzzDatagram(const uint8_t *data, size_t size)
{
    const uint32_t roomy = MONO_APP_BUFFER_USER_SIZE - IP_PKT_DATA_START - 64;
    if (size < 1 || size - 1 > std::min(roomy - IP_HEADER_f - UDP_HEADER_f, DHCP_UDP_LENGTH_MAX + 64))
        return;
    dhcpFuzzFixture();
    const uint32_t free = monoAppBufferFreeCountGet();
    fixture_f->Build();
    const uint8_t choice = data[0];
    dhcp_g.bootpEnabled = choice & 1;
    if ((choice & 2) != 0) {
        dhcp_g.debugEnabled = 1;
        dhcp_g.debugHandle = UTL_PRINT_HANDLE_DISCARD;
    }
    struct {
        uint32_t ipIntIndex;
        uint32_t logIntNumber;
        uint32_t port;
    } const arrivals[] = {
        {fixture_f->Vlan10(), 0, 1}, {fixture_f->Vlan10(), 0, 2}, {fixture_f->Vlan20(), 0, 5}, {fixture_f->Vlan10(), 7, 1}};
    const auto &arrival = arrivals[(choice >> 2) & 3];

    std::vector<uint8_t> message(data + 1, data + size);
    if ((choice & 0x80) != 0 && message.size() >= DHCP_OFF_OPTIONS) {
        message[DHCP_OFF_OP] = DHCP_OP_REQUEST;
        ipPut32(message.data() + DHCP_OFF_COOKIE, DHCP_MAGIC_COOKIE);
        if (dhcpOptionFind(message.data(), static_cast<uint32_t>(message.size()) + UDP_HEADER_f,
                           DHCP_OPT_MESSAGE_TYPE) == nullptr && message.size() >= DHCP_OFF_OPTIONS + 3) {
            message[DHCP_OFF_OPTIONS] = DHCP_OPT_MESSAGE_TYPE;
            message[DHCP_OFF_OPTIONS + 1] = 1;
            message[DHCP_OFF_OPTIONS + 2] = static_cast<uint8_t>(1 + message[DHCP_OFF_OPTIONS + 2] % 8);
        }
    }
    const uint32_t udpLength = UDP_HEADER_f + static_cast<uint32_t>(message.size());
    const uint32_t length = IP_HEADER_f + udpLength;
    std::unique_ptr<uint8_t[]> exact(new uint8_t[length]());
    const uint32_t destination = (choice & 0x40) != 0 ? FixtureT::Own() : IP_ADDRESS_BROADCAST;
    ipHeaderBuild(exact.get(), length, 17, 0, destination, 0, 64);
    ipPut16(exact.get() + IP_HEADER_f, DHCP_CLIENT_PORT);
    ipPut16(exact.get() + IP_HEADER_f + 2, DHCP_SERVER_PORT);
    ipPut16(exact.get() + IP_HEADER_f + 4, udpLength);
    if (!message.empty())
        std::memcpy(exact.get() + IP_HEADER_f + UDP_HEADER_f, message.data(), message.size());

    switchPktT *packet = ipPktNew(0);
    if (packet == nullptr)
        std::abort();
    ipPktInfo(packet)->rxIpIndex = arrival.ipIntIndex;
    ipPktInfo(packet)->rxPort = arrival.port;
    dhcpServerReceive(exact.get(), arrival.ipIntIndex, arrival.logIntNumber, packet);
    monoAppBufferChainFree(packet);
    if (!consistent_f())
        std::abort();
    const uint32_t seconds[] = {0, 1, 4, 130};
    FixtureT::Run(seconds[(choice >> 4) & 3]);
    if (!consistent_f())
        std::abort();
    fixture_f->Clear();
    if (monoAppBufferFreeCountGet() != free)
        std::abort();
}
