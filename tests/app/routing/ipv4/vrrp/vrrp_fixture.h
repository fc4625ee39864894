// VRRP in the test process over the in-process switch (board 255, the
// recording chip driver): vlan10 at 198.18.80.1/24 on front ports 1..4
// and vlan20 at 198.18.20.1/24 on front ports 5..8, both IP interfaces
// attached (IPv4 and ARP) by the IP module's own attach, and eth0 at
// 198.18.90.1/24 over a recording Ethernet driver. The VRRP module is
// started afresh for each test; tick queues 0 and 1 are stepped on a
// virtual clock. Every frame sent is captured (the switch's transmit
// queues and eth0's driver), so are the log records and the console's
// output; advertisements and ARP packets are built here and received.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "ipgarppkt.h"
#include "log.h"
#include "switch_fixture.h"
#include "vrrpint.h"

using vrrpMacT = std::array<uint8_t, 6>;

constexpr uint32_t vrrpAddr(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    return a << 24 | b << 16 | c << 8 | d;
}

// One frame the unit sent. A frame flooded to several ports of a VLAN is
// one entry with all its ports; an eth0 frame has no port.
struct vrrpFrameT {
    bool eth0 = false;
    uint32_t vid = 0;                // from the tag of a switch frame
    std::vector<uint32_t> displays;  // front ports it left on
    std::vector<uint8_t> bytes;      // from the destination MAC on (a switch frame tagged)

    uint32_t HeaderLength() const { return eth0 ? 14u : 18u; }
    vrrpMacT Destination() const;
    vrrpMacT Source() const;
    uint16_t Type() const;
    // The bytes after the link header.
    std::vector<uint8_t> Payload() const;
    // IPv4 datagrams: the header's fields; protocol 0 for other frames.
    uint32_t IpProtocol() const;
    uint32_t IpTtl() const;
    uint32_t IpTotalLength() const;
    uint32_t IpSource() const;
    uint32_t IpDestination() const;
    // The bytes after a 20-byte IPv4 header, to the total length.
    std::vector<uint8_t> IpData() const;
    bool IsAdvertisement() const { return IpProtocol() == VRRP_PROTOCOL; }
    bool IsArp() const { return Type() == 0x0806 && Payload().size() >= IP_ARP_PACKET_SIZE; }
    arpPacketT Arp() const;
};

// An advertisement to receive. Counts, lengths and the checksum follow
// the fields unless set; the HMAC digest is computed with `key`.
struct vrrpAdvertT {
    uint8_t versionType = 0x21;
    uint32_t vrid = 1;
    uint32_t priority = 100;
    std::vector<uint32_t> addresses;
    int32_t count = -1;            // the count byte; -1: addresses.size()
    uint32_t authType = VRRP_AUTH_NONE;
    std::string password;          // type 1: the 8 authentication bytes (zero-filled)
    std::string key;               // type 2: the HMAC key (zero-filled to 16)
    uint32_t interval = 1;         // seconds
    int32_t checksum = -1;         // -1: computed over 16 + 4n bytes
    bool digestOverChecksum = true;  // false: the digest is computed before the checksum is written
    uint32_t source = 0;
    uint32_t destination = VRRP_GROUP;
    uint32_t ttl = VRRP_TTL;
    int32_t messageLength = -1;    // -1: 16 + 4n, 32 + 4n with type 2; else cut or padded with zeros

    // The VRRP message bytes, and the message after a 20-byte IPv4 header.
    std::vector<uint8_t> Message() const;
    std::vector<uint8_t> Datagram() const;
};

class vrrpTest : public switchFixture {
public:
    static constexpr uint32_t VID10 = 10;
    static constexpr uint32_t VID20 = 20;
    static constexpr uint32_t OWN10 = vrrpAddr(198, 18, 80, 1);
    static constexpr uint32_t OWN20 = vrrpAddr(198, 18, 20, 1);
    static constexpr uint32_t OWN_ETH = vrrpAddr(198, 18, 90, 1);
    static constexpr uint32_t VIRTUAL10 = vrrpAddr(198, 18, 80, 254);
    static constexpr uint32_t VIRTUAL20 = vrrpAddr(198, 18, 20, 254);
    static constexpr uint32_t VIRTUAL_ETH = vrrpAddr(198, 18, 90, 254);
    static constexpr uint32_t PEER10 = vrrpAddr(198, 18, 80, 2);
    static constexpr uint32_t PEER_ETH = vrrpAddr(198, 18, 90, 2);
    static constexpr uint32_t HOST10 = vrrpAddr(198, 18, 80, 3);
    static constexpr uint32_t MASK24 = 0xFFFFFF00;
    static constexpr vrrpMacT PEER_MAC = {0x02, 0x00, 0x00, 0x00, 0x80, 0x02};
    static constexpr vrrpMacT HOST_MAC = {0x02, 0x00, 0x00, 0x00, 0x80, 0x03};
    static constexpr utlPrintHandleT DEBUG_HANDLE = 0x1F10;  // captured, not a terminal

protected:
    void SetUp() override;
    void TearDown() override;

    // The IP interfaces: vlan10, vlan20, eth0.
    ipIntT *Vlan10() const { return ipIntGet(vlan10_); }
    ipIntT *Vlan20() const { return ipIntGet(vlan20_); }
    ipIntT *Eth0() const { return ipIntGet(eth0_); }
    static vrrpMacT VirtualMac(uint32_t vrid) { return {0x00, 0x00, 0x5E, 0x00, 0x01, static_cast<uint8_t>(vrid)}; }

    // CREATE's values for a router on vlan10 (or the given interface
    // type and number) with the virtual address: ADINTERVAL 1, no
    // authentication, preemption on without delay, priority 100,
    // advertisements on, adoption and port monitoring off.
    static vrrpConfigT Config(uint32_t vrid, uint32_t address = VIRTUAL10, uint32_t ifType = VRRP_IF_TYPE_VLAN,
                              uint32_t ifNumber = VID10);
    // What CREATE does with the values: vrrpVrAlloc and vrrpVrConfigure,
    // interfaceDown when the IP interface is missing or down, then event
    // 8 when VRRP is enabled and the router runnable, else event 1. The
    // router, nullptr (a failure noted) when it could not be made.
    static vrrpVrT *Create(const vrrpConfigT &config);
    static vrrpVrT *Create(uint32_t vrid, uint32_t address = VIRTUAL10) { return Create(Config(vrid, address)); }
    // VRRP enabled (vrrpModuleEnable), and a router made and run.
    static vrrpVrT *Running(const vrrpConfigT &config);
    // What DESTROY does: the router's wait-list entry goes, event 7 (a
    // Master withdraws and removes its virtual MAC), the record is freed.
    static void Destroy(uint32_t vrid);

    // The advertisement received on the IP interface (vrrpReceive), from
    // PEER10 unless the message says otherwise.
    static void Receive(vrrpAdvertT advert, const ipIntT *ipInt);
    // An ARP packet received on the IP interface at the front port (0 for
    // eth0) through the ARP module's receive entry.
    static void ArpReceive(const ipIntT *ipInt, uint16_t op, const vrrpMacT &sha, uint32_t spa, uint32_t tpa,
                           uint32_t display = 3, const vrrpMacT &tha = {});

    // The lower layer's state of vlan10, vlan20 (ports' link aside) or
    // eth0, announced to the protocols attached as the drivers do (the IP
    // module's link state follows; VRRP's hook is not called here).
    void VlanState(uint32_t vid, bool up);
    void Eth0State(bool up);

    // The virtual clock: tick queue 0 by tenths of a second, queue 1 every
    // ten of them, and the expired timers run.
    static void Tenths(uint32_t tenths);
    static void Seconds(uint32_t seconds) { Tenths(seconds * 10); }
    // Tenths stepped until the router is in the state, at most `limit`;
    // 0 when it did not get there.
    static uint32_t TenthsUntil(const vrrpVrT *vr, uint32_t state, uint32_t limit = 200);

    // What was sent since the last take: the switch's frames in order,
    // then eth0's in order.
    static std::vector<vrrpFrameT> Frames();
    static std::vector<vrrpFrameT> FramesWhere(bool (vrrpFrameT::*keep)() const);
    static std::vector<vrrpFrameT> Adverts() { return FramesWhere(&vrrpFrameT::IsAdvertisement); }
    static std::vector<vrrpFrameT> Arps() { return FramesWhere(&vrrpFrameT::IsArp); }
    // The texts of the log records since the last take, one a line, and
    // the records themselves.
    static std::string LogTexts();
    static std::vector<logRecordedT> Logs();
    // The console's output (handle 16) and the debug output since the last take.
    static std::string Output() { return cmdDriverCollect().text(16); }
    static std::string Debug() { return utlPrintCaptureTake(DEBUG_HANDLE); }
    // A command line run on the console; its output.
    static std::string Run(const std::string &line) { return cmdDriverRun(line).text(16); }

public:
    static std::vector<vrrpFrameT> ethSent_;  // eth0's driver, until the next take

private:
    uint32_t vlan10_ = 0;
    uint32_t vlan20_ = 0;
    uint32_t eth0_ = 0;
};
