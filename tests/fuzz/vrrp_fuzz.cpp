// VRRP's inputs from the wire, in the VRRP component fixture (vlan10,
// vlan20 and eth0 as IP interfaces): routers of every authentication type
// and address count run over them, VRID 1 without authentication and one
// address, 2 plaintext with three, 3 HMAC with the most (17), 4 HMAC with
// a short key over eth0, 5 without authentication over vlan20, all Master
// after start-up unless an input's advertisement made one yield.
//
// The first input byte chooses: bit 0 set, an ARP packet through the ARP
// module's receive entry (which hands requests and replies to VRRP's ARP
// hook), else an IPv4 datagram of protocol 112 through vrrpReceive as IP
// local delivery hands it over; bits 1-2 the receiving interface (vlan10,
// vlan20, eth0, or an index with no interface); bit 3 debug on for every
// router (to a captured handle, so the dump is made); bits 4-5 how long
// the clock runs afterwards (0, 1, 10 or 40 tenths, so timers fire). The
// rest is the datagram from its IPv4 header on, or the 28-byte ARP packet,
// whatever its fields say. The datagram also goes through the dump and
// the checksum from a buffer of its exact size, so a read past its end is
// seen, and one whose bytes reach its IPv4 total length is received a
// second time with 0xFF bytes after that length, counted the same as the
// first time. Afterwards only the router of the datagram's VRID has
// counted it, at most once; every state is INITIAL, BACKUP or MASTER; and every pool
// buffer taken is back once the frames sent are collected.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "ethint.h"
#include "fuzz_bytes.h"
#include "ipgarp.h"
#include "ipgoutput.h"
#include "ipgpktinfo.h"
#include "mono.h"
#include "vrrp_fixture.h"

namespace {

constexpr uint32_t ROUTERS_f = 5;
constexpr uint32_t NO_INTERFACE_f = 4093;
constexpr uint32_t CLOCK_f[] = {0, 1, 10, 40};
constexpr size_t INPUT_MAX_f = 1 + 1500;  // the choice byte and an Ethernet payload

class FixtureT : public vrrpTest {
public:
    void TestBody() override {}
    void Start()
    {
        SetUpTestSuite();
        SetUp();
        if (::testing::Test::HasFailure())
            std::abort();
        Make(1, VIRTUAL10, VRRP_AUTH_NONE, nullptr, 0, VRRP_IF_TYPE_VLAN, VID10);
        Make(2, vrrpAddr(198, 18, 80, 200), VRRP_AUTH_PLAINTEXT, "secret", 2, VRRP_IF_TYPE_VLAN, VID10);
        Make(3, vrrpAddr(198, 18, 80, 100), VRRP_AUTH_HMAC, "0123456789abcdef", VRRP_ADDRESS_MAX,
             VRRP_IF_TYPE_VLAN, VID10);
        Make(4, VIRTUAL_ETH, VRRP_AUTH_HMAC, "k", 0, VRRP_IF_TYPE_ETH, 0);
        Make(5, vrrpAddr(198, 18, 20, 250), VRRP_AUTH_NONE, nullptr, 1, VRRP_IF_TYPE_VLAN, VID20);
        Seconds(4);
        Drain();
    }
    const ipIntT *Interface(uint32_t choice) const
    {
        const ipIntT *interfaces[] = {Vlan10(), Vlan20(), Eth0(), nullptr};
        return interfaces[choice];
    }
    static void Clock(uint32_t tenths) { Tenths(tenths); }
    // The frames the routers sent and the text they printed go, with
    // their buffers.
    static void Drain()
    {
        ethTxReclaim(ethInstanceGet(0));
        Frames();
        Debug();
        LogTexts();
    }
    static void Arp(const uint8_t *bytes, size_t size, const ipIntT *ipInt)
    {
        switchPktT *packet = ipPktFromData(bytes, static_cast<uint32_t>(size));
        if (packet == nullptr)
            std::abort();
        const absPortNumT port = ipInt == nullptr || ipInt->ifId == ipIfIdEth(0) ? SWITCH_PORT_NONE : Port(2);
        ipPktInfo(packet)->rxPort = port;
        ipArpReceive(packet, ipInt != nullptr ? ipInt->index : NO_INTERFACE_f, port);
        // What ARP learnt from the packet (entries, datagrams waiting)
        // goes, so that every input starts from the same cache.
        ipArpReset();
        ipArpPendingFlushAll();
    }

private:
    static void Make(uint32_t vrid, uint32_t address, uint32_t authType, const char *password, uint32_t further,
                     uint32_t ifType, uint32_t ifNumber)
    {
        vrrpConfigT config = Config(vrid, address, ifType, ifNumber);
        config.authType = authType;
        config.password = password;
        if (Running(config) == nullptr)
            std::abort();
        for (uint32_t n = 0; n < further; ++n)
            if (vrrpAddressAdd(vrid, address + 1 + n) == 0)
                std::abort();
    }
};

FixtureT *fixture_f = nullptr;

struct countsT {
    uint32_t good;
    uint32_t bad;
};

std::vector<countsT> counts_f()
{
    std::vector<countsT> counts;
    for (uint32_t vrid = 1; vrid <= ROUTERS_f; ++vrid) {
        const vrrpVrT *vr = vrrpVrGet(vrid);
        if (vr == nullptr)
            std::abort();
        counts.push_back({vr->goodAdverts, vr->badAdverts});
    }
    return counts;
}

std::vector<uint32_t> states_f()
{
    std::vector<uint32_t> states;
    for (uint32_t vrid = 1; vrid <= ROUTERS_f; ++vrid)
        states.push_back(vrrpVrGet(vrid)->state);
    return states;
}

// The datagram received; what each router counted (good, bad).
std::vector<countsT> received_f(const uint8_t *bytes, size_t size, const ipIntT *ipInt)
{
    const std::vector<countsT> before = counts_f();
    switchPktT *packet = ipPktFromData(bytes, static_cast<uint32_t>(size));
    if (packet == nullptr)
        std::abort();
    vrrpReceive(packet, ipInt != nullptr ? ipInt->index : NO_INTERFACE_f);
    std::vector<countsT> counted = counts_f();
    for (uint32_t n = 0; n < ROUTERS_f; ++n)
        counted[n] = {counted[n].good - before[n].good, counted[n].bad - before[n].bad};
    return counted;
}

void datagram_f(const uint8_t *data, size_t size, const ipIntT *ipInt)
{
    const std::unique_ptr<uint8_t[]> exact = fuzzBytesCopy(data, size);
    vrrpPacketDump(exact.get(), static_cast<uint32_t>(size), vrrpTest::DEBUG_HANDLE, 0);
    vrrpChecksum(exact.get(), static_cast<uint32_t>(size));
    const std::vector<countsT> counted = received_f(data, size, ipInt);
    const uint32_t vrid = size > 21 ? data[21] : 0;
    for (uint32_t n = 0; n < ROUTERS_f; ++n) {
        if (counted[n].good + counted[n].bad > (n + 1 == vrid ? 1u : 0u))
            std::abort();
    }
    // The receive path copies the datagram into a buffer of its own, where
    // a read past the IPv4 total length finds old bytes the sanitizer
    // cannot tell from good ones. So a datagram whose bytes all arrived
    // comes again with 0xFF after its total length, to the most a message
    // can use: it must count the same. The first one already made any
    // Master that yields a Backup, and a Backup stays one.
    const size_t total = size >= 4 ? static_cast<size_t>(data[2]) << 8 | data[3] : size + 1;
    if (total > size)
        return;
    const std::vector<uint32_t> states = states_f();
    std::vector<uint8_t> padded(data, data + total);
    padded.resize(VRRP_IP_HEADER_SIZE + VRRP_MSG_MAX > size ? VRRP_IP_HEADER_SIZE + VRRP_MSG_MAX : size, 0xFF);
    const std::vector<countsT> again = received_f(padded.data(), padded.size(), ipInt);
    for (uint32_t n = 0; n < ROUTERS_f; ++n) {
        if (again[n].good != counted[n].good || again[n].bad != counted[n].bad)
            std::abort();
    }
    if (states_f() != states)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (fixture_f == nullptr) {
        fixture_f = new FixtureT;
        fixture_f->Start();
    }
    if (size < 1 || size > INPUT_MAX_f)
        return 0;
    const uint32_t choice = data[0];
    const ipIntT *ipInt = fixture_f->Interface((choice >> 1) & 3);
    for (uint32_t vrid = 1; vrid <= ROUTERS_f; ++vrid) {
        vrrpVrT *vr = vrrpVrGet(vrid);
        vr->debug = (choice & 8) != 0 ? 1 : 0;
        vr->debugHandle = vrrpTest::DEBUG_HANDLE;
    }
    FixtureT::Drain();
    const uint32_t free = monoAppBufferFreeCountGet();
    if ((choice & 1) != 0)
        FixtureT::Arp(data + 1, size - 1, ipInt);
    else
        datagram_f(data + 1, size - 1, ipInt);
    FixtureT::Clock(CLOCK_f[(choice >> 4) & 3]);
    FixtureT::Drain();
    for (uint32_t vrid = 1; vrid <= ROUTERS_f; ++vrid)
        if (vrrpVrGet(vrid)->state > VRRP_STATE_MASTER)
            std::abort();
    if (monoAppBufferFreeCountGet() != free)
        std::abort();
    return 0;
}
