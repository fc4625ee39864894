// The switch-chip model between real hosts: board 255 set up through kit
// calls as the chip layer leaves it after start-up (fabric open, VLAN 1
// untagged on every port, every port forwarding and learning), optionally
// VLAN 10 tagged on some ports, and the kit's view of a port's link. Shared
// by the real-peer tests (veth and TAP ports) and the bridge benchmark.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <thread>

#include "switchkit_fabric.h"
#include "switchkit_fdb.h"
#include "switchkit_init.h"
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
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}
