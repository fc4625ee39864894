// The switch-chip model between real hosts: board 255 set up through kit
// calls as the chip layer leaves it after start-up (fabric open, VLAN 1
// untagged on every port, every port forwarding and learning), optionally
// VLAN 10 tagged on some ports, VLANs of untagged ports, a router between
// hosts, and the kit's view of a port's link. Shared by the real-peer tests
// (veth and TAP ports) and the bridge and router benchmarks.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <span>
#include <thread>

#include "switchkit_fabric.h"
#include "switchkit_fdb.h"
#include "switchkit_init.h"
#include "switchkit_ipv4.h"
#include "switchkit_vlan.h"

constexpr uint8_t SWITCHKIT_PEERS_PORTS = 12;

// A port of the board: device and port number.
struct switchKitPeersPortT {
    uint8_t device;
    uint8_t port;
};

inline uint32_t SwitchKitPeersPortWord(switchKitPeersPortT at)
{
    return uint32_t{at.device} << 8 | at.port;
}

// What the chip layer's start-up leaves, with VLAN 10 tagged on `tagged10`.
inline ::testing::AssertionResult
SwitchKitPeersPostInitialisation(std::initializer_list<switchKitPeersPortT> tagged10 = {})
{
    for (uint8_t device = 0; device < 2; device++)
        if (coreFaFabricPortEnable(device, 0, 1) != GT_OK || coreXbarTargetEnable(device, 1) != GT_OK)
            return ::testing::AssertionFailure() << "fabric of device " << int(device);
    if (coreLibraryInit(kitLibraryT::Bridge, {}) != GT_OK ||
        gvlnSetVlanPorts(1, nullptr, 0, nullptr, 1) != GT_OK || gstpSetMode(1, 256) != GT_OK)
        return ::testing::AssertionFailure() << "bridge, VLAN 1 or spanning-tree mode";
    for (uint8_t device = 0; device < 2; device++) {
        std::array<uint8_t, 16> codes{};
        for (uint8_t port = 0; port < SWITCHKIT_PEERS_PORTS; port++) {
            const uint32_t word = SwitchKitPeersPortWord({device, port});
            if (gfdbPortLearnEnable(word, 1, 1) != GT_OK || gvlnSetPvid(word, 1) != GT_OK ||
                gstpSetPortState(word, 0, GT_STP_FORWARDING) != GT_OK)
                return ::testing::AssertionFailure() << "port " << int(device) << "." << int(port);
            codes[port / 4] |= SWITCHKIT_PORT_CODE_UNTAGGED << (2 * (port % 4));
        }
        gvlnKitFlagsT flags{0, 1, 1, 1};
        if (coreVlanEntryWrite(1, device, codes.data(), &flags, 0) != GT_OK)
            return ::testing::AssertionFailure() << "VLAN 1 on device " << int(device);
    }
    // VLAN 10: one entry per device holding any of its tagged ports.
    std::array<std::array<uint8_t, 16>, 2> codes10{};
    for (const switchKitPeersPortT &at : tagged10)
        codes10[at.device & 1][at.port / 4] |= SWITCHKIT_PORT_CODE_TAGGED << (2 * (at.port % 4));
    for (const switchKitPeersPortT &at : tagged10) {
        gvlnKitFlagsT flags{0, 1, 0, 1};
        if (coreVlanEntryWrite(10, at.device, codes10[at.device & 1].data(), &flags, 0) != GT_OK)
            return ::testing::AssertionFailure() << "VLAN 10 on device " << int(at.device);
    }
    return ::testing::AssertionSuccess();
}

// The port's link as the kit reports it, awaited (bounded).
inline bool SwitchKitPeersLinkBecomes(switchKitPeersPortT at, uint32_t wanted)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
        uint32_t up = 2;
        if (gprtGetLinkStatus(SwitchKitPeersPortWord(at), &up) == GT_OK && up == wanted)
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        // The poll's step (the benchmarks share this header and have no
        // test support library to wait with).
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// A VLAN on both devices: these ports its untagged members (their PVID),
// with the CPU.
inline ::testing::AssertionResult SwitchKitPeersVlanMake(uint16_t vid, std::initializer_list<switchKitPeersPortT> ports)
{
    if (gvlnSetVlanPorts(vid, nullptr, 0, nullptr, 1) != GT_OK)
        return ::testing::AssertionFailure() << "VLAN " << vid;
    for (uint8_t device = 0; device < 2; device++) {
        std::array<uint8_t, 16> codes{};
        for (const switchKitPeersPortT &at : ports)
            if (at.device == device)
                codes[at.port / 4] |= SWITCHKIT_PORT_CODE_UNTAGGED << (2 * (at.port % 4));
        gvlnKitFlagsT flags{0, 1, 1, 1};
        if (coreVlanEntryWrite(vid, device, codes.data(), &flags, 0) != GT_OK)
            return ::testing::AssertionFailure() << "VLAN " << vid << " on device " << int(device);
    }
    for (const switchKitPeersPortT &at : ports)
        if (gvlnSetPvid(SwitchKitPeersPortWord(at), vid) != GT_OK)
            return ::testing::AssertionFailure() << "PVID of " << int(at.device) << "." << int(at.port);
    return ::testing::AssertionSuccess();
}

// A host the router reaches: its address, MAC, VLAN and port.
struct switchKitPeersRoutedHostT {
    uint32_t address;
    std::array<uint8_t, 6> mac;
    uint16_t vid;
    switchKitPeersPortT at;
};

constexpr std::array<uint8_t, 6> SWITCHKIT_PEERS_ROUTER_MAC = {0x00, 0xE0, 0x2B, 0x00, 0x00, 0x01};
constexpr char SWITCHKIT_PEERS_ROUTER_TEXT[] = "00:e0:2b:00:00:01";

// The router: its MAC in the hosts' VLANs, routing LIFs on their ports,
// next hop 1 (to the CPU) for 0.0.0.0/0, and a host route to each host.
inline ::testing::AssertionResult SwitchKitPeersRouterMake(std::span<const switchKitPeersRoutedHostT> hosts)
{
    kitSysLogicalParamsT logical{};
    logical.maxVid = 4095;
    logical.vidxCount = 8191;
    logical.nextHops = 2500;
    logical.prefixes = 15000;
    if (coreSysLogicalInit(logical, nullptr, 0) != GT_OK || ipv4EnableVr(0, 1) != GT_OK)
        return ::testing::AssertionFailure() << "system record or virtual router";
    uint32_t id = 0;
    kitNextHopEntryT toCpu{};
    toCpu.words[SWITCHKIT_ROUTE_WORD_CMD] = SWITCHKIT_ROUTE_CMD_TRAP;
    toCpu.words[SWITCHKIT_ROUTE_WORD_MTU] = 1536;
    if (ipv4NextHopCreate(toCpu, 1, SWITCHKIT_NEXT_HOP_REGULAR, 0, &id) != GT_OK ||
        ipv4PrefixBind(0, 0, 0, id, 1) != GT_OK)
        return ::testing::AssertionFailure() << "default next hop";
    for (const switchKitPeersRoutedHostT &host : hosts) {
        gtMacEntryT router{};
        std::copy(SWITCHKIT_PEERS_ROUTER_MAC.begin(), SWITCHKIT_PEERS_ROUTER_MAC.end(), router.macAddr);
        router.destination = SWITCHKIT_CPU_PORT;
        router.vid = host.vid;
        router.daRoute = 1;
        const uint16_t lif = uint16_t(host.at.device << 8 | host.at.port);
        if (gfdbAddMacEntry(&router, 1) != GT_OK || linkLayerLifCreate(lif, kitInLifConfigT{}) != GT_OK ||
            ipv4BindIfToVrid(lif, 0) != GT_OK)
            return ::testing::AssertionFailure() << "router MAC or LIF of port " << int(host.at.device) << "."
                                                 << int(host.at.port);
        kitNextHopEntryT entry{};
        entry.words[SWITCHKIT_ROUTE_WORD_CMD] = SWITCHKIT_ROUTE_CMD_ROUTE;
        entry.words[SWITCHKIT_ROUTE_WORD_OUTLIF] = SWITCHKIT_OUTLIF_PORT << 28 | uint32_t{host.vid} << 16 |
                                                   uint32_t{host.at.device} << 8 | host.at.port;
        entry.words[SWITCHKIT_ROUTE_WORD_MTU] = 10240;
        std::memcpy(reinterpret_cast<uint8_t *>(entry.words.data()) + SWITCHKIT_ROUTE_MAC_BYTE, host.mac.data(), 6);
        entry.words[SWITCHKIT_ROUTE_WORD_TTL] = 1;
        entry.words[SWITCHKIT_ROUTE_WORD_COUNTER_SET] = 2;
        if (ipv4NextHopCreate(entry, 1, SWITCHKIT_NEXT_HOP_REGULAR, 0, &id) != GT_OK ||
            ipv4PrefixBind(0, host.address, 32, id, 0) != GT_OK)
            return ::testing::AssertionFailure() << "route to " << std::hex << host.address;
    }
    return ::testing::AssertionSuccess();
}
