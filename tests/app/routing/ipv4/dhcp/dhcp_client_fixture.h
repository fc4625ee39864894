// The DHCP client over the DHCP fixture: vlan70 (its VLAN made, so that the
// interface table has its record and MAC address) with a logical interface
// whose address is learnt by DHCP, vlan10 at 198.18.50.1/24 as another
// interface of the unit, a server at 198.18.70.1 whose replies are crafted
// and handed to the client's receive callback, what the client sends taken
// at the link output, and the timers stepped on the virtual clock.
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "dhcp_fixture.h"
#include "if_table.h"
#include "ip.h"
#include "ipgbytes.h"

// A datagram the client sent, the second (from the start of the run) it
// went out, its type and xid.
struct timedSendT {
    uint32_t second;
    uint8_t type;
    uint32_t xid;
    dhcpSentT datagram;
};

class dhcpClientTest : public dhcpTest {
protected:
    static constexpr uint32_t CLIENT_VID = 70;
    static constexpr uint32_t SERVER = ipgAddr(198, 18, 70, 1);
    static constexpr uint32_t OTHER_SERVER = ipgAddr(198, 18, 70, 2);
    static constexpr uint32_t OFFERED = ipgAddr(198, 18, 70, 100);
    static constexpr uint32_t DNS1 = ipgAddr(198, 18, 70, 53);
    static constexpr uint32_t DNS2 = ipgAddr(198, 18, 70, 54);
    static constexpr dhcpMacT CLIENT_MAC = {0x02, 0x00, 0x00, 0x00, 0x70, 0x01};

    void SetUp() override
    {
        dhcpTest::SetUp();
        dhcpLogInt_ = DhcpVlan(CLIENT_VID);
        Sent();
        ipOutputCaptureSet(1);
        ipOutputCaptureTake();
    }
    void TearDown() override
    {
        ipOutputCaptureSet(0);
        ipOutputCaptureTake();
        dhcpTest::TearDown();
    }

    // The VLAN and a logical interface 0 on it that learns its address by DHCP.
    ipLogIntT *DhcpVlan(uint32_t vid)
    {
        vlanKeyT key{};
        std::snprintf(key.name, sizeof key.name, "v%u", vid);
        key.vid = vid;
        int32_t status = 1;
        if (vlanRecordT *vlan = vlanCreate(&key, 1, VLAN_TYPE_PORT, &status); vlan != nullptr) {
            vlanListAdd(vlan);
            vlans_.push_back(vlan);
            // The switch of the test process has no MAC address of its own.
            if (vlan->ifEntry != nullptr)
                std::copy(CLIENT_MAC.begin(), CLIENT_MAC.end(), vlan->ifEntry->ifPhysAddress);
        }
        ipLogIntT *logInt = VlanLogInt(vid, 0, 0, 0);
        logInt->dhcp = 1;
        return logInt;
    }
    uint32_t ClientIndex() const { return dhcpLogInt_->ipInt->index; }
    uint32_t Start() const { return dhcpClientStart(ClientIndex(), 0, 0); }
    uint32_t Stop() const { return dhcpClientStop(ClientIndex(), 0, 0); }
    const dhcpClientT *Client() const { return dhcpClientFind(ClientIndex(), 0, 0); }
    uint32_t State() const { return Client() != nullptr ? Client()->state : 0xFF; }
    uint32_t Xid() const { return Client() != nullptr ? Client()->xid : 0; }
    // The VLAN's MAC address as the interface table gives it.
    static dhcpMacT VlanMac(uint32_t vid)
    {
        uint32_t ifIndex = 0;
        dhcpMacT mac{};
        if (vlanGetIfIndex(vid, &ifIndex) != 0 && ifRecordGet(ifIndex) != nullptr)
            std::copy_n(ifRecordGet(ifIndex)->ifPhysAddress, 6, mac.begin());
        return mac;
    }

    // A reply of the server to the client's current xid, from SERVER.
    dhcpRequestT Reply(uint8_t type, uint32_t server = SERVER) const
    {
        dhcpRequestT reply;
        reply.op = DHCP_OP_REPLY;
        reply.xid = Xid();
        reply.yiaddr = type == DHCP_NAK ? 0 : OFFERED;
        reply.Mac(VlanMac(CLIENT_VID));
        reply.source = server;
        reply.sourcePort = DHCP_SERVER_PORT;
        reply.destinationPort = DHCP_CLIENT_PORT;
        reply.Type(type).Address(DHCP_OPT_SERVER_ID, server);
        return reply;
    }
    // An OFFER or ACK with a lease, mask, router and two name servers.
    dhcpRequestT Lease(uint8_t type, uint32_t lease = 3600) const
    {
        dhcpRequestT reply = Reply(type);
        reply.Address(DHCP_OPT_LEASE_TIME, lease).Address(DHCP_OPT_SUBNET_MASK, MASK24);
        reply.Address(DHCP_OPT_ROUTER, SERVER);
        reply.Option(DHCP_OPT_DNS, Addresses({DNS1, DNS2}));
        return reply;
    }
    static std::vector<uint8_t> Addresses(const std::vector<uint32_t> &addresses)
    {
        std::vector<uint8_t> bytes;
        for (uint32_t address : addresses) {
            uint8_t word[4];
            ipPut32(word, address);
            bytes.insert(bytes.end(), word, word + 4);
        }
        return bytes;
    }
    uint32_t Deliver(const dhcpRequestT &reply) const { return ClientReceive(reply, ClientIndex()); }
    // Start, the offer and its ACK: the client bound; what it sent taken.
    // The replies take the xid of the client just started.
    void Bind(dhcpRequestT offer, dhcpRequestT ack)
    {
        ASSERT_EQ(Start(), 1u);
        offer.xid = ack.xid = Xid();
        Deliver(offer);
        ASSERT_EQ(State(), DHCP_CLIENT_REQUESTING);
        Deliver(ack);
        ASSERT_EQ(State(), DHCP_CLIENT_BOUND);
        Sent();
    }
    void Bind() { Bind(Lease(DHCP_OFFER), Lease(DHCP_ACK)); }

    // The datagrams the client handed to IP output (port 68 to 67), as
    // the capture took them: a unicast renewal is there before the ARP
    // resolution of its next hop.
    static std::vector<dhcpSentT> ClientSent()
    {
        std::vector<dhcpSentT> sent;
        for (const std::vector<uint8_t> &ip : ipOutputCaptureTake()) {
            const uint32_t header = ip.size() >= 20 ? (ip[0] & 0x0Fu) * 4 : 0;
            if (header == 0 || ip.size() < header + 8 || ip[9] != 17)
                continue;
            const uint8_t *udp = ip.data() + header;
            dhcpSentT datagram{};
            datagram.source = ipGet32(ip.data() + 12);
            datagram.destination = ipGet32(ip.data() + 16);
            datagram.sourcePort = ipGet16(udp);
            datagram.destinationPort = ipGet16(udp + 2);
            const uint32_t udpLength = std::min<uint32_t>(ipGet16(udp + 4), static_cast<uint32_t>(ip.size()) - header);
            if (datagram.sourcePort != DHCP_CLIENT_PORT || datagram.destinationPort != DHCP_SERVER_PORT ||
                udpLength < 8)
                continue;
            datagram.message.assign(udp + 8, udp + udpLength);
            sent.push_back(std::move(datagram));
        }
        return sent;
    }
    // What the client sends over `seconds` seconds from now.
    static std::vector<timedSendT> Run(uint32_t seconds)
    {
        std::vector<timedSendT> sends;
        for (uint32_t second = 1; second <= seconds; ++second) {
            Seconds(1);
            for (dhcpSentT &datagram : ClientSent())
                sends.push_back({second, datagram.Type(), datagram.Word(DHCP_OFF_XID), std::move(datagram)});
        }
        return sends;
    }

    ipLogIntT *dhcpLogInt_ = nullptr;
};
