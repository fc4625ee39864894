// PIM receive: one IPv4 datagram of protocol 103 handed to pim4RxPacket,
// as IP local delivery does, on the PIM fixture (tests/app/routing/ipv4/
// pim): vlan10 (198.18.10.1/24) a sparse-mode PIM interface with the
// neighbours .2 and .3, vlan20 (198.18.20.1/24) a dense-mode one with the
// neighbour .2, PIM enabled, and the sparse state neighbour .2's messages
// build: a bootstrap message naming it BSR and RP of 224.0.0.0/4, and a
// Join/Prune joining (*,239.1.1.1) and (198.18.30.5, 239.1.1.2) toward this
// router; and for dense mode, whose neighbour .2 on vlan20 is the way to
// 198.18.30.0/24, the records of (198.18.30.5, 239.1.1.2), so that Grafts,
// Graft-Acks, State Refreshes, Asserts and Join/Prunes naming it reach the
// dense-mode machines. The first input byte chooses the interface (bit 0: vlan10 or
// vlan20), the sender (bits 1-2: neighbour .2, neighbour .3, the stranger
// .9, or the datagram's own source), the destination (bit 3: 224.0.0.13
// or the interface's own address), whether the datagram is made consistent
// (bit 4: IP total length set to its size, and the PIM checksum made
// right: over the first 8 bytes for a Register, else over the message, so
// the body parsers are reached), how long the clock runs afterwards (bits
// 5-6: 1 to 4 s, so timers the message started run) and whether every PIM
// debug option is on (bit 7, to a discarding handle, so the trace lines
// are made too). The rest is the datagram from its IP header on; its
// protocol is always 103. It is received from an exact-size copy, so that
// any read past it is seen. PIM's state is built afresh for each input
// and cleared after it: every counter only grows meanwhile, and every
// pool buffer is back once PIM is cleared.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "cmd_driver.h"
#include "fuzz_bytes.h"
#include "fuzz_clock.h"
#include "ipgbytes.h"
#include "ipgpktinfo.h"
#include "ipgroute.h"
#include "ipgutl.h"
#include "mono.h"
#include "pim4dm.h"
#include "pim_fixture.h"
#include "utlprint.h"

namespace {

constexpr uint32_t IP_HEADER_f = 20;
constexpr uint32_t PROTOCOL_AT_f = 9;
constexpr uint32_t STRANGER_f = 9;
constexpr uint32_t GROUP_f = ipgAddr(239, 1, 1, 1);
constexpr uint32_t SOURCE_GROUP_f = ipgAddr(239, 1, 1, 2);
constexpr uint32_t SOURCE_f = ipgAddr(198, 18, 30, 5);

void put32_f(std::vector<uint8_t> &bytes, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(static_cast<uint8_t>(value >> shift));
}

// Encoded-unicast, -group and -source addresses (IPv4, native encoding).
void unicast_f(std::vector<uint8_t> &bytes, uint32_t address)
{
    bytes.insert(bytes.end(), {1, 0});
    put32_f(bytes, address);
}
void group_f(std::vector<uint8_t> &bytes, uint32_t group, uint8_t maskLength)
{
    bytes.insert(bytes.end(), {1, 0, 0, maskLength});
    put32_f(bytes, group);
}
void source_f(std::vector<uint8_t> &bytes, uint32_t source, uint8_t flags)
{
    bytes.insert(bytes.end(), {1, 0, flags, 32});
    put32_f(bytes, source);
}

class FixtureT : public pimTest {
public:
    void TestBody() override {}
    // The fixture's IP interfaces, made once.
    void Start()
    {
        SetUpTestSuite();
        SetUp();
        vlan10_ = IgmpVlan(10);
        vlan20_ = IgmpVlan(20);
        Route(ipgAddr(198, 18, 30, 0), 0xFFFFFF00, ipgAddr(198, 18, 20, 2), vlan20_->primary, IP_PROTO_STATIC);
    }
    // PIM's state for one input: its interfaces, the neighbours' Hellos,
    // neighbour .2's bootstrap message naming it BSR and RP of every
    // group, and its Join/Prune joining (*,G) and an (S,G) toward this router.
    void Build()
    {
        pim4Enable();
        sparse_ = pim4InterfaceAdd(vlan10_->index, 0, 0, PIM4_MODE_SPARSE);
        dense_ = pim4InterfaceAdd(vlan20_->index, 0, 0, PIM4_MODE_DENSE);
        Hello(sparse_, Peer(sparse_, 2));
        Hello(sparse_, Peer(sparse_, 3), {105, 0x5678, 7});
        Hello(dense_, Peer(dense_, 2));
        std::vector<uint8_t> bsm = {0x12, 0x34, 30, 1};
        unicast_f(bsm, Peer(sparse_, 2));
        group_f(bsm, ipgAddr(224, 0, 0, 0), 4);
        bsm.insert(bsm.end(), {1, 1, 0, 0});
        unicast_f(bsm, Peer(sparse_, 2));
        bsm.insert(bsm.end(), {0, 150, 192, 0});
        Receive(sparse_, Peer(sparse_, 2), PIM4_ALL_PIM_ROUTERS, Message(PIM4_TYPE_BOOTSTRAP, bsm));
        std::vector<uint8_t> jp;
        unicast_f(jp, sparse_->address);
        jp.insert(jp.end(), {0, 2, 0, 210});
        group_f(jp, GROUP_f, 32);
        jp.insert(jp.end(), {0, 1, 0, 0});
        source_f(jp, Peer(sparse_, 2), 0x7);
        group_f(jp, SOURCE_GROUP_f, 32);
        jp.insert(jp.end(), {0, 1, 0, 0});
        source_f(jp, SOURCE_f, 0x4);
        Receive(sparse_, Peer(sparse_, 2), PIM4_ALL_PIM_ROUTERS, Message(PIM4_TYPE_JOIN_PRUNE, jp));
        pim4dmSGFindOrCreate(SOURCE_f, SOURCE_GROUP_f);
    }
    // PIM back to its start: every record it made for the input is freed.
    void Clear()
    {
        pim4Disable();
        while (pim4InterfaceList_g != nullptr)
            pim4InterfaceDelete(pim4InterfaceList_g);
        pim4Init();
        sparse_ = nullptr;
        dense_ = nullptr;
    }

    const ipIntT *vlan10_ = nullptr;
    const ipIntT *vlan20_ = nullptr;
    pim4InterfaceT *sparse_ = nullptr;
    pim4InterfaceT *dense_ = nullptr;
};

FixtureT *fixture_f = nullptr;

using countersT = std::vector<uint32_t>;

// Every counter of both interfaces, in their order.
countersT counters_f()
{
    countersT all;
    for (const pim4InterfaceT *pimInt : {fixture_f->sparse_, fixture_f->dense_})
        for (const auto &array : pimInt->counters)
            all.insert(all.end(), std::begin(array), std::end(array));
    return all;
}

bool grown_f(const countersT &before, const countersT &after)
{
    for (size_t k = 0; k < before.size(); ++k)
        if (after[k] < before[k])
            return false;
    return true;
}

// The chosen sender and destination in the header, protocol 103, and with
// bit 4 the total length and the PIM checksum made right.
void datagram_f(uint8_t *ip, uint32_t length, uint8_t choice, const pim4InterfaceT *pimInt)
{
    ip[PROTOCOL_AT_f] = 103;
    constexpr uint32_t SENDERS[] = {2, 3, STRANGER_f};
    if (((choice >> 1) & 3) != 3)
        ipPut32(ip + 12, (pimInt->address & 0xFFFFFF00) | SENDERS[(choice >> 1) & 3]);
    ipPut32(ip + 16, (choice & 0x8) != 0 ? pimInt->address : PIM4_ALL_PIM_ROUTERS);
    if ((choice & 0x10) == 0)
        return;
    ipPut16(ip + 2, static_cast<uint16_t>(length));
    const uint32_t header = (ip[0] & 0x0Fu) * 4;
    if (header < IP_HEADER_f || length < header + PIM4_HDR_LEN)
        return;
    uint8_t *pim = ip + header;
    const uint32_t pimLength = length - header;
    constexpr uint32_t REGISTER_CHECKSUMMED = 8;
    ipPut16(pim + 2, 0);
    const bool registerType = (pim[0] & 0x0F) == PIM4_TYPE_REGISTER && pimLength >= REGISTER_CHECKSUMMED;
    ipPut16(pim + 2, ipChecksum(pim, registerType ? REGISTER_CHECKSUMMED : pimLength));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (fixture_f == nullptr) {
        fixture_f = new FixtureT;
        fixture_f->Start();
    }
    const uint32_t roomy = MONO_APP_BUFFER_USER_SIZE - IP_PKT_DATA_START;
    if (size < 1 + IP_HEADER_f || size - 1 > roomy)
        return 0;
    // The pool as it is without PIM state: the input's records (free-list
    // blocks from the pool) go again when PIM is cleared, and then every
    // buffer must be back.
    cmdDriverCollect();
    const uint32_t free = monoAppBufferFreeCountGet();
    fixture_f->Build();
    const countersT before = counters_f();
    const uint8_t choice = data[0];
    const bool debug = (choice & 0x80) != 0;
    pim4Global_g.debugFlags = debug ? PIM4_DEBUG_ALL | PIM4_DEBUG_DEVELOP : 0;
    pim4Global_g.debugDevelop = debug ? 1 : 0;
    pim4Global_g.debugHandle = debug ? UTL_PRINT_HANDLE_DISCARD : 0;
    const pim4InterfaceT *pimInt = (choice & 1) != 0 ? fixture_f->dense_ : fixture_f->sparse_;
    const auto length = static_cast<uint32_t>(size - 1);
    std::unique_ptr<uint8_t[]> exact = fuzzBytesCopy(data + 1, length);
    datagram_f(exact.get(), length, choice, pimInt);

    // A packet record whose data are the exact copy; pim4RxPacket frees it.
    switchPktT *packet = ipPktNew(0);
    if (packet == nullptr) {
        fixture_f->Clear();
        return 0;
    }
    packet->data = exact.get();
    packet->length = static_cast<uint16_t>(length);
    packet->totalLength = length;
    ipPktInfoT *info = ipPktInfo(packet);
    info->rxIpIndex = pimInt->ifIndex;
    info->rxLogInt = pimInt->logIntNumber;
    info->rxPort = 1;
    pim4RxPacket(packet, pimInt->ifIndex, pimInt->logIntNumber, 1);

    fuzzClockRun(((choice >> 5) & 3) * 10u + 10u);
    cmdDriverCollect();  // the print engine gives back the buffers of the trace lines
    ipgTest::calls_.clear();
    ipgTest::arpResolves_.clear();
    if (!grown_f(before, counters_f()))
        std::abort();
    fixture_f->Clear();
    fuzzClockRun(2);  // the route table's deferred frees
    cmdDriverCollect();
    pimTest::pimSent_.clear();
    if (monoAppBufferFreeCountGet() != free)
        std::abort();
    return 0;
}
