// The RIP test fixture: vlan20 198.18.2.1/24 (the peer 198.18.2.20) and
// vlan10 198.18.1.1/24, neighbours made directly, messages fed to
// ipRipReceive, the trace on the console and a virtual clock.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "cmd_driver.h"
#include "ipg_fixture.h"
#include "ipg_rip_msg.h"
#include "ipgripint.h"
#include "utltimerint.h"

class ipgRipTest : public ipgTest {
protected:
    static constexpr uint32_t PEER = ipgAddr(198, 18, 2, 20);

    void SetUp() override
    {
        ipgTest::SetUp();
        vlan20_ = VlanLogInt(20, 0, ipgAddr(198, 18, 2, 1), 0xFFFFFF00);
        vlan10_ = VlanLogInt(10, 0, ipgAddr(198, 18, 1, 1), 0xFFFFFF00);
        arp_[PEER] = ipgArpHopT{};
        ipRipTraceSet(16);
    }
    void TearDown() override
    {
        ipRipTraceSet(0);
        ipRipRawTraceSet(0);
        ipRipPurge();
        ipgTest::TearDown();
    }

    // A neighbour on vlan20 for every router there, added and RIP started.
    ipRipNeighbourT *Neighbour(uint8_t send, uint8_t receive, uint8_t auth = IP_RIP_AUTH_NONE,
                               const char *password = "", const ipLogIntT *logInt = nullptr)
    {
        const ipLogIntT *on = logInt != nullptr ? logInt : vlan20_;
        ipRipNeighbourT *n = ipRipNeighbourCreate(on->ipInt->ifId, on->number, 0);
        n->sendMode = send;
        n->receiveMode = receive;
        n->authentication = auth;
        std::snprintf(n->password, sizeof n->password, "%s", password);
        ipRipNeighbourAdd(n);
        ipRipStateCheck();
        return n;
    }
    // A message from the peer (port 520 to 224.0.0.9 unless given) on vlan20.
    void Receive(const std::vector<uint8_t> &message, uint32_t source = PEER, uint16_t sourcePort = 520,
                 uint32_t destination = IP_RIP_GROUP, uint16_t destinationPort = 520)
    {
        const std::vector<uint8_t> datagram = ripDatagram(message, source, sourcePort, destination, destinationPort);
        ipRipReceive(datagram.data(), vlan20_->ipInt->index, vlan20_->number, nullptr);
    }
    static std::string Trace() { return cmdDriverCollect().text(16); }
    static uint32_t RipRoutes()
    {
        return ipRouteTraverse([](ipRouteT *r, uintptr_t, uintptr_t) { return r->protocol == IP_PROTO_RIP ? 1u : 0u; },
                               0, 0);
    }
    // The virtual clock: ticks of the 0.1-second queue, every tenth also one
    // of the 1-second queue, each with the expiries it brings.
    static void Ticks(uint32_t ticks)
    {
        for (uint32_t t = 0; t < ticks; ++t) {
            utlTimerTick(&utlTimerTickQueues_g[UTL_TIMER_TICK_100MS]);
            if (++clock_ % 10 == 0)
                utlTimerTick(&utlTimerTickQueues_g[UTL_TIMER_TICK_1S]);
            while (utlTimerProcess() != 0) {
            }
        }
    }
    static void Seconds(uint32_t seconds) { Ticks(seconds * 10); }
    // The raw trace's hex dump of a message.
    static std::string DumpOf(const char *title, const std::vector<uint8_t> &message)
    {
        std::string text = title;
        char byte[8];
        for (size_t i = 0; i < message.size(); ++i) {
            std::snprintf(byte, sizeof byte, "%02x ", message[i]);
            text += byte;
            if ((i + 1) % 16 == 0)
                text += "\r\n";
        }
        return text + "\r\n";
    }
    // RIP datagrams sent since the last take, by destination.
    static uint32_t SentTo(const std::vector<ipUdpSentT> &sent, uint32_t destination)
    {
        uint32_t count = 0;
        for (const ipUdpSentT &s : sent)
            count += s.destination == destination && s.sourcePort == IP_RIP_PORT ? 1 : 0;
        return count;
    }

    ipLogIntT *vlan20_ = nullptr;
    ipLogIntT *vlan10_ = nullptr;
    static inline uint32_t clock_ = 0;
};
