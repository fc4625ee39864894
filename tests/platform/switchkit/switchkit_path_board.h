// A board of two devices as the chip layer leaves it after start-up: the
// fabric open, VLAN 1 untagged on every port with the CPU, spanning-tree
// state forwarding, learning and the reserved-address filters on, and a
// capturing attachment on every port. Step mode: each frame in runs at once.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <utility>
#include <vector>

#include "switchkit_fdb.h"
#include "switchkit_init.h"
#include "switchkit_path.h"
#include "switchkit_test.h"
#include "switchkit_vlan.h"

using macT = std::array<uint8_t, 6>;

constexpr macT STATION_A = {0x02, 0x00, 0x00, 0x00, 0x00, 0x0A};
constexpr macT STATION_B = {0x02, 0x00, 0x00, 0x00, 0x00, 0x0B};
constexpr macT BROADCAST = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
constexpr macT BRIDGE_GROUP = {0x01, 0x80, 0xC2, 0x00, 0x00, 0x00};
constexpr uint16_t ETHERTYPE_TEST = 0x88B5;

inline uint32_t PortWord(uint8_t device, uint8_t port)
{
    return uint32_t{device} << 8 | port;
}

// An Ethernet frame of the given length (without CRC), tagged when vid >= 0.
inline std::vector<uint8_t> EthFrame(const macT &dst, const macT &src, uint16_t type = ETHERTYPE_TEST,
                                     int vid = -1, uint8_t priority = 0, size_t length = 60)
{
    std::vector<uint8_t> f(dst.begin(), dst.end());
    f.insert(f.end(), src.begin(), src.end());
    if (vid >= 0) {
        uint16_t tci = uint16_t(priority << 13 | vid);
        f.insert(f.end(), {0x81, 0x00, uint8_t(tci >> 8), uint8_t(tci)});
    }
    f.push_back(uint8_t(type >> 8));
    f.push_back(uint8_t(type));
    if (f.size() < length) {
        f.resize(length, 0);
    }
    return f;
}

using portSetT = std::set<std::pair<uint8_t, uint8_t>>;

class SwitchKitBoard : public ::testing::Test {
protected:
    static constexpr uint8_t DEVICES = 2;
    static constexpr uint8_t PORTS = 12;

    void SetUp() override { BoardSetUp(DEVICES); }
    void TearDown() override { SwitchKitPathReset(); }

    static void BoardSetUp(uint8_t devices)
    {
        SwitchKitPathReset();
        for (uint8_t d = 0; d < devices; d++) {
            ASSERT_EQ(SwitchKitPathDeviceCreate(d, PORTS), GT_OK);
        }
        BoardConfigure(devices);
    }

    // The start-up's settings on devices made already.
    static void BoardConfigure(uint8_t devices)
    {
        SwitchKitTestDeviceSideInstall();
        for (uint8_t d = 0; d < devices; d++) {
            ASSERT_EQ(SwitchKitPathFabricEnable(d, true), GT_OK);
            SwitchKitTestPortsCapture(d);
        }
        SwitchKitPathKitInitialisedSet(true);
        // The table sizes of the system record.
        kitSysLogicalParamsT logical{};
        logical.maxVid = 4095;
        logical.vidxCount = 8191;
        logical.nextHops = 2500;
        logical.prefixes = 262144;
        logical.mcOutLifIds = 2040;
        ASSERT_EQ(coreSysLogicalInit(logical, nullptr, 0), GT_OK);
        static constexpr macT garp = {0x01, 0x80, 0xC2, 0x00, 0x00, 0x21};
        static constexpr macT allOnes = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
        static constexpr macT groupMask = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xF0};
        ASSERT_EQ(gfdbAddMacFilter(garp.data(), allOnes.data(), 3, 2), GT_OK);
        ASSERT_EQ(gfdbAddMacFilter(BRIDGE_GROUP.data(), groupMask.data(), 3, 2), GT_OK);
        ASSERT_EQ(gvlnSetVlanPorts(1, nullptr, 0, nullptr, 1), GT_OK);
        ASSERT_EQ(gstpSetMode(1, 256), GT_OK);
        ASSERT_EQ(gfdbSetAgingTimeout(300), GT_OK);
        for (uint8_t d = 0; d < devices; d++) {
            std::array<uint8_t, 16> codes{};
            for (uint8_t p = 0; p < PORTS; p++) {
                uint32_t word = PortWord(d, p);
                ASSERT_EQ(gfdbPortLearnEnable(word, 1, 1), GT_OK);
                ASSERT_EQ(gfdbPortMacFltEnable(word, 1), GT_OK);
                ASSERT_EQ(gvlnSetPvid(word, 1), GT_OK);
                ASSERT_EQ(gvlnSetPortIngressFiltering(word, 0), GT_OK);
                ASSERT_EQ(gstpSetPortState(word, 0, GT_STP_FORWARDING), GT_OK);
                codes[p / 4] |= SWITCHKIT_PORT_CODE_UNTAGGED << (2 * (p % 4));
            }
            gvlnKitFlagsT flags{0, 1, 1, 1};
            ASSERT_EQ(coreVlanEntryWrite(1, d, codes.data(), &flags, 0), GT_OK);
        }
    }

    // A VLAN on both devices with the CPU: every port a member, untagged
    // but the tagged ones, none of the absent ones.
    static void VlanWrite(uint16_t vid, const portSetT &tagged = {}, const portSetT &absent = {})
    {
        ASSERT_EQ(gvlnSetVlanPorts(vid, nullptr, 0, nullptr, 1), GT_OK);
        for (uint8_t d = 0; d < DEVICES; d++) {
            std::array<uint8_t, 16> codes{};
            for (uint8_t p = 0; p < PORTS; p++) {
                uint8_t code = tagged.contains({d, p}) ? SWITCHKIT_PORT_CODE_TAGGED : SWITCHKIT_PORT_CODE_UNTAGGED;
                if (!absent.contains({d, p})) {
                    codes[p / 4] |= code << (2 * (p % 4));
                }
            }
            gvlnKitFlagsT flags{0, 1, 1, 1};
            ASSERT_EQ(coreVlanEntryWrite(vid, d, codes.data(), &flags, 0), GT_OK);
        }
    }

    // A frame in on a port, run through the pipeline.
    static void In(uint8_t device, uint8_t port, const std::vector<uint8_t> &frame)
    {
        ASSERT_EQ(SwitchKitPortFrameIn(device, port, frame.data(), uint32_t(frame.size())), GT_OK);
        SwitchKitTestStep();
    }

    // The ports the frames left by, each once (a second copy fails).
    static portSetT OutPorts(const std::vector<switchKitTestFrameT> &frames)
    {
        portSetT ports;
        for (const switchKitTestFrameT &f : frames) {
            EXPECT_TRUE(ports.insert({f.device, f.port}).second)
                << "twice out of " << int(f.device) << "." << int(f.port);
        }
        return ports;
    }

    // Every port of the board but the given one.
    static portSetT AllBut(uint8_t device, uint8_t port)
    {
        portSetT ports;
        for (uint8_t d = 0; d < DEVICES; d++) {
            for (uint8_t p = 0; p < PORTS; p++) {
                if (d != device || p != port) {
                    ports.insert({d, p});
                }
            }
        }
        return ports;
    }
};
