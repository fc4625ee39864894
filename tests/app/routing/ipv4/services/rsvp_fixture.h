// RSVP in the test process, on the IP module of the test process (no
// boot): IP interfaces vlan10 198.18.90.1/24, vlan20 198.18.91.1/24 and
// vlan30 198.18.92.1/24, each with a MIB interface entry of 100 Mbit/s (its
// speed settable), a direct route and an ARP entry for host .2, and an RSVP
// record added as the IP core adds one. The module is started afresh and
// enabled (rsvpEnable) for each test, the random draws seeded alike; tick
// queues 0 and 1 are stepped on a virtual clock. Every datagram the unit
// hands to a link is captured with its transmit priority and the interface
// it left by, so are the log records, the console's output and the debug
// output.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ipg_fixture.h"
#include "log.h"
#include "rsvp_msg.h"
#include "rsvpint.h"
#include "utlprint.h"

// One datagram the unit sent out of an interface.
struct rsvpSentT {
    rsvpBytesT ip;              // from the IPv4 header on
    uint32_t ipIntIndex = 0;    // the IP interface it left by
    uint32_t logInt = 0;
    uint32_t vid = 0;           // that interface's VLAN, 0 for another kind
    uint32_t nextHop = 0;       // 0xFFFFFFFF: a broadcast or multicast
    uint32_t priority = 0;      // the IP fields' transmit priority
    uint32_t txClass = 0;       // the packet record's
    uint32_t flags = 0;         // the IP fields' flags (RSVP_PKT_ORIGINATED, ...)

    uint32_t Protocol() const { return ip.size() >= 20 ? ip[9] : 0; }
    uint32_t Ttl() const { return ip.size() >= 20 ? ip[8] : 0; }
    uint32_t Source() const;
    uint32_t Destination() const;
    uint32_t HeaderLength() const { return ip.empty() ? 0 : (ip[0] & 0x0Fu) * 4; }
    // The Router Alert option (148, length 4) right after the fixed header.
    bool RouterAlert() const;
    uint32_t UdpSourcePort() const;
    uint32_t UdpDestinationPort() const;
    // An RSVP message: protocol 46, or UDP to port 1698 or 1699.
    bool IsRsvp() const;
    // The RSVP message it carries, decoded (raw or inside UDP).
    rsvpTestDecodedT Message() const;
};

class rsvpTest : public ipgTest {
public:
    static constexpr uint32_t VID10 = 10;
    static constexpr uint32_t VID20 = 20;
    static constexpr uint32_t VID30 = 30;
    static constexpr uint32_t OWN10 = ipgAddr(198, 18, 90, 1);
    static constexpr uint32_t OWN20 = ipgAddr(198, 18, 91, 1);
    static constexpr uint32_t OWN30 = ipgAddr(198, 18, 92, 1);
    static constexpr uint32_t HOST10 = ipgAddr(198, 18, 90, 2);
    static constexpr uint32_t HOST20 = ipgAddr(198, 18, 91, 2);
    static constexpr uint32_t HOST30 = ipgAddr(198, 18, 92, 2);
    static constexpr uint32_t MASK24 = 0xFFFFFF00;
    static constexpr uint32_t SPEED_DEFAULT = 100000000;       // bits per second
    static constexpr utlPrintHandleT DEBUG_HANDLE = 0x1F20;    // captured, not a terminal

protected:
    void SetUp() override;
    void TearDown() override;

    // The fixture's IP interface of a VLAN (nullptr when none), its index,
    // its RSVP interface code (logical interface 0, low byte 0) and record.
    static ipIntT *IpInt(uint32_t vid);
    static uint32_t Index(uint32_t vid);
    static rsvpIfCodeT IfCode(uint32_t vid) { return rsvpIfCode(Index(vid), 0, 0); }
    static rsvpInterfaceT *Interface(uint32_t vid) { return rsvpInterfaceGet(IfCode(vid)); }
    // One more VLAN interface (address/24, a direct route, host .2 in ARP,
    // a MIB entry of `speed`), created dynamically or by configuration, and
    // its RSVP record added as the IP core adds it. nullptr on failure.
    ipIntT *AddInterface(uint32_t vid, uint32_t address, bool dynamic = false, uint32_t speed = SPEED_DEFAULT);
    // The MIB interface entry's speed (0: unknown), read at the next update.
    static void SpeedSet(uint32_t vid, uint32_t bps);
    // The interface's multicast flag (it takes part in multicast forwarding).
    static void MulticastSet(uint32_t vid, bool on);

    // A datagram (from its IPv4 header) arriving on the VLAN's interface:
    // Receive hands it to rsvpPacketReceive as local delivery does; Arrive
    // puts it on IP's receive queue (interception, local delivery,
    // forwarding); DeliverUdp gives a UDP datagram to IP's UDP receive (the
    // module's port 1698 registration), returning the receiver's result.
    // Each then runs the receive queue (what the unit sent itself).
    static void Receive(const rsvpBytesT &datagram, uint32_t vid);
    static void Arrive(const rsvpBytesT &datagram, uint32_t vid);
    static uint32_t DeliverUdp(const rsvpBytesT &datagram, uint32_t vid);

    // The virtual clock: tick queue 0 by tenths of a second, queue 1 every
    // ten of them; the expired timers run, then the receive queue.
    static void Tenths(uint32_t tenths);
    static void Seconds(uint32_t seconds) { Tenths(seconds * 10); }

    // What was sent since the last take, in order: all datagrams, the RSVP
    // messages among them, and the decoded messages of one type.
    static std::vector<rsvpSentT> Sent();
    static std::vector<rsvpSentT> SentRsvp();
    static std::vector<rsvpTestDecodedT> SentMessages(uint8_t type);
    // The log records since the last take, and their texts one a line.
    static std::vector<logRecordedT> Logs() { return logRecordedTake(); }
    static std::string LogTexts();
    // A command line run on the console, its output; the console's output
    // since the last take.
    static std::string Run(const std::string &line) { return cmdDriverRun(line).text(16); }
    static std::string Output() { return cmdDriverCollect().text(16); }
    // Debug options on (global bits, and the interfaces' for the VLANs
    // given) with the captured handle as the debug port; what it printed.
    static void DebugOn(uint32_t bits, const std::vector<uint32_t> &vids = {});
    static std::string Debug() { return utlPrintCaptureTake(DEBUG_HANDLE); }
    // Records the module holds from its free lists, of every kind.
    static uint32_t RecordsInUse();

public:
    static std::vector<rsvpSentT> sent_;

private:
    std::vector<uint32_t> mibIndexes_;
};
