// ARP over the in-process switch: the switch instance layer on board 255
// with the recording driver, the VLAN module, and the IP interface
// 198.18.1.254/24 on vlan1 (front ports untagged; hosts on 1..4) with ARP attached to
// the VLAN as the IP module's attach does; vlan1 is the default VLAN,
// which holds every front port. The host-route slots of the
// driver record what ARP programs; a small route table of the test stands
// in for the IP core's.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "log.h"
#include "ipgarp.h"
#include "ipgarpint.h"
#include "ipgip.h"
#include "ipgpkt.h"
#include "switch_fixture.h"
#include "swiip4.h"
#include "utlprint.h"

constexpr uint32_t ArpIp(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    return a << 24 | b << 16 | c << 8 | d;
}

using macT = std::array<uint8_t, 6>;

// What the route slots of the driver were told (instance 0).
struct arpChipCallT {
    std::string what;  // "add", "delete", "defdelete"
    uint32_t address;
    uint32_t mask;
    macT mac;
    uint32_t hwInterface;
    absPortNumT port;
};
inline std::vector<arpChipCallT> arpChip_g;
inline uint32_t arpHitAddress_g = 0;  // the host route slot 117 reports as hit

// A route of the test's route table.
struct arpTestRouteT {
    ipArpRouteViewT view;
    bool valid = true;
    bool deleted = false;
    bool pushed = false;
};
struct arpTestCoreT {
    uint32_t forwarding = 1;
    uint32_t waitTimeout = 1;
    uint32_t refresh = 1;
    uint32_t filters = 0;
    std::vector<uint32_t> deferred;        // addresses of the queued route updates
    std::vector<arpTestRouteT *> routes;   // looked up by destination & mask
};
inline arpTestCoreT arpCore_g;

class arpFixture : public switchFixture {
protected:
    static constexpr uint32_t SUBNET = ArpIp(198, 18, 1, 0);
    static constexpr uint32_t OWN = ArpIp(198, 18, 1, 254);
    static constexpr uint32_t H1 = ArpIp(198, 18, 1, 1);
    static constexpr uint32_t H2 = ArpIp(198, 18, 1, 2);
    static constexpr uint32_t MASK24 = 0xFFFFFF00;
    static constexpr macT MAC_H1 = {0x02, 0x00, 0x00, 0x00, 0x01, 0x01};
    static constexpr macT MAC_H2 = {0x02, 0x00, 0x00, 0x00, 0x01, 0x02};
    static constexpr uint32_t DEBUG_HANDLE = 0x1F00;

    void SetUp() override;
    void TearDown() override;

    // The IP interface of vlan1 and its logical interface 0.
    ipIntT *Int() const { return ipIntGet(ifIndex_); }
    uint32_t IfIndex() const { return ifIndex_; }
    // A second logical interface on vlan1.
    void AddLogInt(uint32_t number, uint32_t address, uint32_t mask);

    // An ARP packet (28 bytes) and the received frame carrying it on a port.
    static std::vector<uint8_t> Arp(uint16_t op, const macT &sha, uint32_t spa, const macT &tha, uint32_t tpa,
                                    uint16_t hwType = 1, uint16_t protocol = 0x0800);
    // Delivers it from front port `display` through the VLAN receive path.
    void Receive(uint32_t display, const std::vector<uint8_t> &arp, const macT &source);
    void Request(uint32_t display, const macT &sha, uint32_t spa, uint32_t tpa)
    {
        Receive(display, Arp(1, sha, spa, macT{}, tpa), sha);
    }
    void Reply(uint32_t display, const macT &sha, uint32_t spa, uint32_t tpa)
    {
        Receive(display, Arp(2, sha, spa, macT{0x02, 0, 0, 0, 0, 0x99}, tpa), sha);
    }
    // The ARP frames sent: their port and decoded parts.
    struct arpSentT {
        uint32_t display;
        bool untagged;
        macT dst;
        macT src;
        uint16_t op;
        macT sha;
        uint32_t spa;
        macT tha;
        uint32_t tpa;
    };
    std::vector<arpSentT> ArpSent();
    // What the transmit queues hold (taken); the queues' class tails are
    // cleared with them, as the chip's hand-off does.
    static std::vector<sentT> Sent()
    {
        std::vector<sentT> sent = switchFixture::Sent();
        for (switchInstanceT *instance : switchInstTable_g) {
            if (instance != nullptr)
                std::fill(std::begin(instance->prioTail), std::end(instance->prioTail), nullptr);
        }
        return sent;
    }
    // The broadcast requests sent (taken): one to each member port makes one.
    size_t Broadcasts()
    {
        size_t toPort1 = 0;
        for (const arpSentT &sent : ArpSent())
            toPort1 += sent.display == 1 && sent.op == 1 ? 1 : 0;
        return toPort1;
    }
    // Debug output so far (taken).
    std::string Debug() { return utlPrintCaptureTake(DEBUG_HANDLE); }
    static macT SwitchMac();
    // A dynamic entry learned on front port `display`.
    ipArpEntryT *Learn(uint32_t address, const macT &mac, uint32_t display);
    ipArpEntryT *AddStatic(uint32_t address, const macT &mac, uint32_t display);
    // The texts of the log records so far (taken), one a line.
    static std::string LogTexts()
    {
        std::string texts;
        for (const logRecordedT &record : logRecordedTake())
            texts += record.text + "\n";
        return texts;
    }
    std::vector<arpChipCallT> Chip()
    {
        std::vector<arpChipCallT> calls;
        calls.swap(arpChip_g);
        return calls;
    }

private:
    uint32_t ifIndex_ = 0;
};
