// OSPF receive: each input is a run of OSPF packets received by a router
// configured afresh for the input (router ID 198.18.0.1) on three interfaces:
// vlan1 198.18.1.1/24, broadcast, in the backbone; vlan2 198.18.2.1/24,
// NBMA, in the backbone with a configured neighbour; vlan3 198.18.3.1/24 in
// area 0.0.0.1 with MD5 key 1. Neighbours on vlan1 and vlan3 are learnt
// from Hellos, then set to Full, Exchange and Init, so that Database
// Descriptions, requests, updates of every LS type into the database and
// acknowledgements reach their handlers.
//
// Each packet is a choice byte, a 16-bit length and that many bytes of OSPF
// packet. The choice: bits 0-1 the interface (3: vlan1, the datagram in the
// chain of two buffers a reassembled one comes in), bit 2 whether the
// checksum or the MD5 digest is made sound, bits 3-4 the destination
// (AllSPFRouters, AllDRouters, the interface's address, a foreign host),
// bits 5-6 the source (the three neighbours' addresses, one outside the
// subnet), bit 7 whether three ticks run afterwards (timers,
// retransmissions, Hellos). Each goes in a datagram of exactly its size
// (with the digest appended when it is signed). Every packet must leave the
// queue; at the end OSPF is purged, and the next input configures it anew.
//
// An input that starts with "LSDB" is a database instead: LSA records built
// from the bytes that follow and installed straight into the areas, then one
// full route calculation. Each record is a head of five bytes and its words:
//   kind: bits 0-2 the LS type (router, network, summary, AS summary,
//         AS-external, NSSA, router, network), bit 3 MaxAge, bit 4 area
//         0.0.0.1 (else the backbone), bit 5 the length field moved by the
//         signed length byte, bits 6-7 the router flags (B, E, V);
//   LS ID and advertising router: indexes into one small table of router
//   IDs and addresses (the unit's own, its neighbours', its interfaces',
//   addresses on no interface), so that links point back and form loops;
//   a router-LSA's LS ID is its advertising router's unless bit 5 is set;
//   count: for a router-LSA the link count field, with a link word for
//   each of its low 6 bits' worth (64 and more say more links than follow);
//   for a network-LSA the mask's index (bits 0-2) and the attached routers
//   (bits 3-7); for the others the mask's index, and with bit 7 a
//   forwarding address on an external;
//   length: the signed shift of the length field;
// then, for a router-LSA, a word per link (type, Link ID index, Link Data
// index, metric: 0xff gives 0xffff), for a network-LSA a byte per attached
// router, for the others two metric bytes (0xffff LSInfinity; the first's
// top bit an external's E bit) and the forwarding address index when the
// count asks for one. After the calculation every OSPF route of the IPv4 table must go
// through one of the unit's interfaces to an address on that interface's
// network, and after the purge no LSA record, OSPF route or OSPF byte may
// be left.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <cstdio>

#include "cmd_driver.h"
#include "ipgarp.h"
#include "ipgbytes.h"
#include "ipgoutput.h"
#include "ipgpktinfo.h"
#include "mono.h"
#include "ospf_unit.h"
#include "ospfarea.h"
#include "ospfint.h"
#include "ospflsdb.h"
#include "ospfmain.h"
#include "ospfnbr.h"
#include "ospfpkt.h"
#include "ospfpktint.h"
#include "ospfroute.h"
#include "ospfspf.h"

namespace {

constexpr uint32_t ROUTER_ID_f = ipgAddr(198, 18, 0, 1);
constexpr uint32_t MASK_f = 0xFFFFFF00;
constexpr uint32_t FOREIGN_f = ipgAddr(198, 19, 7, 7);
constexpr uint32_t TICKS_f = 3;
const char *const KEY_f = "secret1";

struct PortT {
    uint32_t vid;
    uint32_t address;
    const ipLogIntT *logInt;
};

class RouterT : public ospfTest {
public:
    using ospfTest::Tick;
    void TestBody() override {}
    // The unit once per process, as it boots: IP, OSPF's module, the VLANs
    // and their IP interfaces.
    void Boot()
    {
        SetUpTestSuite();
        SetUp();
        // The ARP cache a configured neighbour's start consults.
        ipArpInit();
        // The VLANs the interface names refer to, then their IP interfaces.
        int32_t status = 1;
        ipgVlanFresh(ports_[0].vid, &status);
        for (PortT &port : ports_) {
            if (port.vid != ports_[0].vid) {
                vlanKeyT key{};
                std::snprintf(key.name, sizeof key.name, "v%u", port.vid);
                key.vid = port.vid;
                if (vlanRecordT *vlan = vlanCreate(&key, 1, VLAN_TYPE_PORT, &status); vlan != nullptr)
                    vlanListAdd(vlan);
            }
            port.logInt = VlanNetwork(port.vid, port.address, MASK_f);
        }
        ipOutputSinkSet([](switchPktT *packet) { monoAppBufferChainFree(packet); });
    }

    // OSPF configured and enabled for one input.
    void Begin()
    {
        for (const char *line : {
                 "SET OSPF ROUTERID=198.18.0.1",
                 "ENABLE OSPF",
                 "ADD OSPF AREA=BACKBONE",
                 "ADD OSPF AREA=0.0.0.1",
                 "ADD OSPF RANGE=198.18.1.0 AREA=BACKBONE MASK=255.255.255.0",
                 "ADD OSPF RANGE=198.18.2.0 AREA=BACKBONE MASK=255.255.255.0",
                 "ADD OSPF RANGE=198.18.3.0 AREA=0.0.0.1 MASK=255.255.255.0",
                 "ADD OSPF INTERFACE=vlan1 AREA=BACKBONE HELLOINTERVAL=1 DEADINTERVAL=3",
                 "ADD OSPF INTERFACE=vlan2 AREA=BACKBONE NETWORK=NON-BROADCAST",
                 "ADD OSPF NEIGHBOUR=198.18.2.2 PRIORITY=1",
                 "ADD OSPF INTERFACE=vlan3 AREA=0.0.0.1 AUTHENTICATION=MD5",
                 "ADD OSPF MD5KEY=secret1 ID=1 INTERFACE=vlan3",
                 "ENABLE OSPF LOG",
             })
            cmdDriverRun(line);
        ospf_g.debugHandle = UTL_PRINT_HANDLE_DISCARD;
        ospf_g.debugBits = OSPF_DEBUG_PACKET | OSPF_DEBUG_PKT_DETAIL;
        Tick(TICKS_f);
        // Three neighbours per broadcast interface, each made to a state.
        static const uint8_t states[] = {OSPF_NBR_STATE_FULL, OSPF_NBR_STATE_EXCHANGE, OSPF_NBR_STATE_INIT};
        for (uint32_t p = 0; p < 3; p += 2)
            for (uint32_t n = 0; n < 3; ++n) {
                Hello(p, n);
                if (ospfNbrT *nbr = ospfNbrFindByAddress(Neighbour(p, n)); nbr != nullptr)
                    nbr->state = states[n];
            }
        cmdDriverCollect();
    }

    // PURGE OSPF, as an operator would before the next configuration.
    void End()
    {
        ospfPurge();
        Run();
        Sent();
        cmdDriverCollect();  // the print engine gives back the buffers of the log and debug lines
    }

    static uint32_t Neighbour(uint32_t port, uint32_t n) { return ports_[port].address + 1 + n; }

    // A Hello from neighbour n of the port, listing the router.
    void Hello(uint32_t port, uint32_t n)
    {
        std::vector<uint8_t> packet(OSPF_PKT_HEADER_SIZE + OSPF_HELLO_FIXED_SIZE + 4, 0);
        packet[0] = OSPF_VERSION;
        packet[1] = OSPF_PKT_HELLO;
        ipPut16(&packet[2], static_cast<uint32_t>(packet.size()));
        ipPut32(&packet[4], ipgAddr(198, 18, 0, 10 + 10 * port + n));
        ipPut32(&packet[8], port == 2 ? 1 : 0);
        uint8_t *body = &packet[OSPF_PKT_HEADER_SIZE];
        ipPut32(body, MASK_f);
        ipPut16(body + 4, port == 0 ? 1 : 10);
        const ospfIfT *intf = ospfIfFind(ports_[port].logInt->ipInt->ifId, ports_[port].logInt->number, 0);
        body[6] = intf != nullptr ? intf->options : 0;
        body[7] = 1;
        ipPut32(body + 8, port == 0 ? 3 : 40);
        ipPut32(body + 20, ROUTER_ID_f);
        Receive(port, packet, true, OSPF_ALL_SPF_ROUTERS, Neighbour(port, n), false);
    }

    // Signs with MD5 key 1 on vlan3, or sets the checksum elsewhere.
    static void MakeSound(uint32_t port, std::vector<uint8_t> &packet)
    {
        const uint32_t length = std::min<uint32_t>(ipGet16(&packet[2]), static_cast<uint32_t>(packet.size()));
        if (port == 2) {
            ipPut16(&packet[12], 0);
            ipPut16(&packet[14], OSPF_IF_AUTH_MD5);
            std::memset(&packet[16], 0, 8);
            packet[18] = 1;
            packet[19] = OSPF_MD5_DIGEST_SIZE;
            ipPut32(&packet[20], 0x7FFFFFFF);
            uint8_t digest[OSPF_MD5_DIGEST_SIZE];
            ospfPktMd5Digest(packet.data(), length, KEY_f, digest);
            packet.resize(length);
            packet.insert(packet.end(), digest, digest + sizeof digest);
            return;
        }
        ipPut16(&packet[14], OSPF_IF_AUTH_NONE);
        ipPut16(&packet[12], 0);
        ipPut16(&packet[12], ospfPktChecksum(packet.data(), length));
    }

    void Receive(uint32_t port, std::vector<uint8_t> packet, bool sound, uint32_t destination, uint32_t source,
                 bool chained)
    {
        if (sound && packet.size() >= OSPF_PKT_HEADER_SIZE)
            MakeSound(port, packet);
        std::vector<uint8_t> datagram(OSPF_IP_HEADER_SIZE, 0);
        datagram.insert(datagram.end(), packet.begin(), packet.end());
        if (datagram.size() > OSPF_IP_HEADER_SIZE + OSPF_PKT_SEND_MAX)
            return;
        ipHeaderBuild(datagram.data(), static_cast<uint32_t>(datagram.size()), OSPF_IP_PROTOCOL, source,
                      destination, OSPF_IP_TOS, 1);
        const ipLogIntT *logInt = ports_[port].logInt;
        // One buffer with the datagram at its end, or two buffers cut in the
        // middle as reassembly hands a large datagram over.
        const size_t cut = chained ? datagram.size() / 2 : datagram.size();
        switchPktT *first = Piece(datagram.data(), cut);
        if (cut < datagram.size())
            first->nextBuffer = Piece(datagram.data() + cut, datagram.size() - cut);
        first->totalLength = static_cast<uint32_t>(datagram.size());
        ospfPktEnqueue(first, logInt->ipInt->index, logInt->number);
        Run();
        if (ospfPktQueueCount() != 0)
            std::abort();
    }

    static switchPktT *Piece(const uint8_t *bytes, size_t length)
    {
        switchPktT *piece = ipPktNew(0);
        piece->data = reinterpret_cast<uint8_t *>(piece) + MONO_APP_BUFFER_USER_SIZE - length;
        std::memcpy(piece->data, bytes, length);
        piece->length = static_cast<uint16_t>(length);
        return piece;
    }

    static inline PortT ports_[3] = {{1, ipgAddr(198, 18, 1, 1), nullptr},
                                     {2, ipgAddr(198, 18, 2, 1), nullptr},
                                     {3, ipgAddr(198, 18, 3, 1), nullptr}};
};


// The identities LSDB inputs draw on: router IDs first (the unit, its
// neighbours on vlan1 and vlan3, routers seen nowhere else), then addresses
// (the unit's and its neighbours' on the three networks, networks of no
// interface, the all-zeros and all-ones words, two masks for stub links).
constexpr uint32_t IDS_f[] = {
    ipgAddr(198, 18, 0, 1),   ipgAddr(198, 18, 0, 10),  ipgAddr(198, 18, 0, 11),  ipgAddr(198, 18, 0, 30),
    ipgAddr(198, 18, 100, 1), ipgAddr(198, 18, 100, 2), ipgAddr(198, 18, 100, 3), ipgAddr(198, 18, 100, 4),
    ipgAddr(198, 18, 1, 1),   ipgAddr(198, 18, 1, 2),   ipgAddr(198, 18, 1, 3),   ipgAddr(198, 18, 2, 1),
    ipgAddr(198, 18, 2, 2),   ipgAddr(198, 18, 3, 1),   ipgAddr(198, 18, 3, 2),   ipgAddr(198, 18, 3, 3),
    ipgAddr(198, 18, 50, 0),  ipgAddr(198, 18, 50, 1),  ipgAddr(198, 18, 51, 0),  FOREIGN_f,
    0,                        0xFFFFFFFF,               ipgAddr(198, 18, 1, 0),   ipgAddr(198, 18, 100, 0),
    0xFFFFFF00,               0xFFFFFFF0,
};
constexpr uint32_t MASKS_f[] = {0xFFFFFF00, 0xFFFFFFF0, 0xFFFFFFFF, 0xFFFFFFFC,
                                0xFFFF0000, 0,          0xFF000000, 0xFFFFFF80};
constexpr uint8_t LSDB_TYPES_f[] = {OSPF_LSA_ROUTER,      OSPF_LSA_NETWORK, OSPF_LSA_SUMMARY, OSPF_LSA_AS_SUMMARY,
                                    OSPF_LSA_AS_EXTERNAL, OSPF_LSA_NSSA,    OSPF_LSA_ROUTER,  OSPF_LSA_NETWORK};
constexpr uint8_t LSDB_MAGIC_f[] = {'L', 'S', 'D', 'B'};
constexpr size_t LSDB_HEAD_f = 5;
constexpr uint8_t KIND_MAX_AGE_f = 0x08;
constexpr uint8_t KIND_AREA1_f = 0x10;
constexpr uint8_t KIND_LENGTH_f = 0x20;
constexpr uint8_t LINK_WORDS_f = 0x3F;  // of the count byte: the link words that follow

uint32_t id_f(uint8_t index) { return IDS_f[index % std::size(IDS_f)]; }

// Reads the input's bytes from `at`, zeros past its end.
struct readerT {
    const uint8_t *data;
    size_t size;
    size_t at;
    uint8_t Byte() { return at < size ? data[at++] : 0; }
    bool More() const { return at < size; }
};

// One LSA from the record at the reader, as on the wire, checksummed.
std::vector<uint8_t> lsdbLsa_f(readerT &in, uint32_t sequence, uint8_t *kind)
{
    *kind = in.Byte();
    const uint8_t type = LSDB_TYPES_f[*kind & 7];
    const uint32_t lsId = id_f(in.Byte());
    const uint32_t advRtr = id_f(in.Byte());
    const uint8_t count = in.Byte();
    const int8_t shift = static_cast<int8_t>(in.Byte());
    std::vector<uint8_t> lsa(OSPF_LSA_HDR_LEN, 0);
    if (type == OSPF_LSA_ROUTER) {
        lsa.resize(OSPF_RTR_OFF_LINKS, 0);
        lsa[OSPF_RTR_OFF_FLAGS] = static_cast<uint8_t>(((*kind >> 6) & 1 ? OSPF_RTR_FLAG_B : 0) |
                                                       ((*kind >> 7) & 1 ? OSPF_RTR_FLAG_E | OSPF_RTR_FLAG_V : 0));
        ipPut16(&lsa[OSPF_RTR_OFF_LINK_COUNT], count);
        for (uint32_t link = 0; link < (count & LINK_WORDS_f) && in.More(); ++link) {
            uint8_t word[OSPF_RTR_LINK_LEN] = {};
            const uint8_t linkType = in.Byte();
            ipPut32(word, id_f(in.Byte()));
            ipPut32(word + 4, id_f(in.Byte()));
            word[8] = linkType % 6;  // types 1-4, and 0 and 5 that no router sends
            const uint8_t metric = in.Byte();
            ipPut16(word + 10, metric == 0xFF ? 0xFFFF : metric);
            lsa.insert(lsa.end(), word, word + sizeof word);
        }
    } else if (type == OSPF_LSA_NETWORK) {
        lsa.resize(OSPF_NET_OFF_ROUTERS, 0);
        ipPut32(&lsa[OSPF_NET_OFF_MASK], MASKS_f[count & 7]);
        for (uint32_t router = 0; router < (count >> 3) && in.More() && lsa.size() + 4 <= OSPF_LSA_MAX_LEN;
             ++router) {
            uint8_t word[4];
            ipPut32(word, id_f(in.Byte()));
            lsa.insert(lsa.end(), word, word + 4);
        }
    } else {
        const bool external = type == OSPF_LSA_AS_EXTERNAL || type == OSPF_LSA_NSSA;
        lsa.resize(external ? OSPF_EXT_LEN : OSPF_SUM_LEN, 0);
        ipPut32(&lsa[OSPF_SUM_OFF_MASK], MASKS_f[count & 7]);
        const uint8_t high = in.Byte();
        const uint8_t low = in.Byte();
        // 0xffff in the two bytes: LSInfinity; the top bit of the first the E bit.
        const uint32_t metric = high == 0xFF && low == 0xFF ? OSPF_LS_INFINITY : static_cast<uint32_t>(high & 0x7F) << 8 | low;
        ipPut32(&lsa[OSPF_SUM_OFF_METRIC], metric | (external && (high & 0x80) != 0 ? OSPF_EXT_E_BIT : 0));
        if (external) {
            ipPut32(&lsa[OSPF_EXT_OFF_FORWARD], (count & 0x80) != 0 ? id_f(in.Byte()) : 0);
            ipPut32(&lsa[OSPF_EXT_OFF_TAG], count);
        }
    }
    ipPut16(&lsa[OSPF_LSA_OFF_AGE], (*kind & KIND_MAX_AGE_f) != 0 ? OSPF_LSA_MAX_AGE : 1);
    lsa[OSPF_LSA_OFF_OPTIONS] = type == OSPF_LSA_NSSA ? OSPF_OPT_NP : OSPF_OPT_E;
    lsa[OSPF_LSA_OFF_TYPE] = type;
    ipPut32(&lsa[OSPF_LSA_OFF_LSID], type == OSPF_LSA_ROUTER && (*kind & KIND_LENGTH_f) == 0 ? advRtr : lsId);
    ipPut32(&lsa[OSPF_LSA_OFF_ADV_RTR], advRtr);
    ipPut32(&lsa[OSPF_LSA_OFF_SEQ], sequence);
    // A shifted length field: shorter than the body (links or routers cut
    // off), or longer than the bytes (the record is refused).
    int32_t length = static_cast<int32_t>(lsa.size());
    if ((*kind & KIND_LENGTH_f) != 0)
        length = std::clamp<int32_t>(length + shift, OSPF_LSA_HDR_LEN, 0xFFFF);
    ipPut16(&lsa[OSPF_LSA_OFF_LENGTH], static_cast<uint32_t>(length));
    const uint32_t summed = std::min<uint32_t>(static_cast<uint32_t>(length), static_cast<uint32_t>(lsa.size()));
    ospfLsaChecksum(lsa.data() + OSPF_LSA_CHECKSUM_START, summed - OSPF_LSA_CHECKSUM_START, OSPF_LSA_CHECKSUM_POSITION);
    return lsa;
}

// 1 when an OSPF route leaves through one of the unit's interfaces and its
// next hop is 0 (an attached network) or an address of that interface's
// network; traverse callback summing the routes that do not.
uint32_t badNextHop_f(ipRouteT *route, uintptr_t ports, uintptr_t count)
{
    const auto *port = reinterpret_cast<const PortT *>(ports);
    for (uintptr_t p = 0; p < count; ++p) {
        const ipLogIntT *logInt = port[p].logInt;
        if (logInt == nullptr || route->ipIntIndex != logInt->ipInt->index || route->logIntNumber != logInt->number)
            continue;
        if (route->nextHop == 0 || ipAddrInSubnet(route->nextHop, logInt->address & logInt->mask, logInt->mask) != 0)
            return 0;
    }
    return 1;
}

uint32_t countRoute_f(ipRouteT *, uintptr_t, uintptr_t) { return 1; }

RouterT *router_f = nullptr;

}  // namespace


// An LSDB input on the configured router: every record installed in its
// area, one full calculation on this thread, then the calculation that the
// installations scheduled on the task (event 1007) and the aging of the
// MaxAge records; the routes checked after each.
void lsdbRun_f(const uint8_t *data, size_t size)
{
    readerT in{data, size, sizeof LSDB_MAGIC_f};
    ospfAreaT *const areas[] = {ospfAreaFind(0), ospfAreaFind(ipgAddr(0, 0, 0, 1))};
    for (uint32_t sequence = static_cast<uint32_t>(OSPF_LSA_INITIAL_SEQ); in.size - in.at >= LSDB_HEAD_f; ++sequence) {
        uint8_t kind = 0;
        const std::vector<uint8_t> bytes = lsdbLsa_f(in, sequence, &kind);
        ospfLsaT *lsa = ospfLsaCreate(bytes.data(), static_cast<uint32_t>(bytes.size()));
        if (lsa != nullptr && ospfLsaInstall(areas[(kind & KIND_AREA1_f) != 0 ? 1 : 0], lsa) != 0)
            ospfLsaFree(lsa);
    }
    const auto check = [] {
        if (ipRouteTraverseProtocol(badNextHop_f, IP_PROTO_OSPF, reinterpret_cast<uintptr_t>(RouterT::ports_),
                                    std::size(RouterT::ports_)) != 0)
            std::abort();
    };
    ospfRouteCalculate();
    check();
    router_f->Tick(OSPF_SPF_DELAY + 1);
    check();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (router_f == nullptr) {
        router_f = new RouterT;
        router_f->Boot();
        // A first configuration without input: the records it leaves for the
        // next one are counted before every input, not against it.
        router_f->Begin();
        router_f->End();
    }
    const uint32_t bytesBefore = ospf_g.bytesInUse;
    router_f->Begin();
    const bool database = size >= sizeof LSDB_MAGIC_f && std::memcmp(data, LSDB_MAGIC_f, sizeof LSDB_MAGIC_f) == 0;
    if (database)
        lsdbRun_f(data, size);
    for (size_t at = 0; !database && at + 3 <= size;) {
        const uint8_t choice = data[at];
        const size_t length = std::min<size_t>({static_cast<size_t>(data[at + 1] << 8 | data[at + 2]), size - at - 3,
                                                OSPF_PKT_SEND_MAX});
        at += 3;
        const uint32_t port = (choice & 3) == 3 ? 0 : choice & 3;
        const uint32_t own = RouterT::ports_[port].address;
        const uint32_t destinations[] = {OSPF_ALL_SPF_ROUTERS, OSPF_ALL_D_ROUTERS, own, FOREIGN_f};
        const uint32_t sources[] = {RouterT::Neighbour(port, 0), RouterT::Neighbour(port, 1),
                                    RouterT::Neighbour(port, 2), own ^ 0x00000100};
        router_f->Receive(port, std::vector<uint8_t>(data + at, data + at + length), (choice & 4) != 0,
                          destinations[(choice >> 3) & 3], sources[(choice >> 5) & 3], (choice & 3) == 3);
        if ((choice & 0x80) != 0)
            router_f->Tick(TICKS_f);
        at += length;
    }
    router_f->End();
    // Nothing of the input's database, routes or records outlives the purge.
    if (ospfLsdb_g.allHead != nullptr || ipRouteTraverseProtocol(countRoute_f, IP_PROTO_OSPF, 0, 0) != 0 ||
        ospf_g.bytesInUse != bytesBefore)
        std::abort();
    return 0;
}
