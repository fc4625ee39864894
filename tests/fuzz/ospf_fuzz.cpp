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
#include "ospfint.h"
#include "ospfmain.h"
#include "ospfnbr.h"
#include "ospfpkt.h"
#include "ospfpktint.h"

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

RouterT *router_f = nullptr;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (router_f == nullptr) {
        router_f = new RouterT;
        router_f->Boot();
    }
    router_f->Begin();
    for (size_t at = 0; at + 3 <= size;) {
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
    return 0;
}
