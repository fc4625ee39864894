// The stacking module on its own, for component tests: the utilities and
// pool, the module initialised with a stacking interface on VLAN 4000 whose
// transport is the test's capture, and a scripted neighbour that builds its
// packets with its own encoder (checksum and authentication included) and
// hands them to the transport's receive entry.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "stkint.h"

struct stkSentT {
    std::vector<uint8_t> bytes;
    uint8_t dst[6];
    uint32_t priority;
};

class stkUnitTest : public ::testing::Test {
protected:
    static constexpr uint32_t OWN_HOST = 3;
    static constexpr uint32_t VID = 4000;
    static constexpr uint32_t TEST_TYPE = 9;      // non-refreshing, refresh time 5 s
    static constexpr uint32_t DEVICE_TYPE = 1;    // refreshing, early add
    static constexpr uint32_t TEST_TYPE_MAX = 40;

    void SetUp() override;
    void TearDown() override;

    // Enables stacking with the given authentication (password up to 8).
    void Enable(uint32_t authType = STK_AUTH_NONE, const char *password = "");
    // Runs `count` ticks of a tick queue with the expiries they bring.
    void Ticks(uint32_t queue, uint32_t count);
    std::vector<stkSentT> TakeSent();
    // Packets of one type among those sent since the last take.
    std::vector<stkSentT> SentOfType(uint32_t type);

    // The scripted neighbour's packets: header (version, type, length,
    // sender, stack id), checksum and authentication as the stack sets them.
    std::vector<uint8_t> Packet(uint32_t type, uint32_t sender, const std::vector<uint8_t> &body,
                                uint32_t stackId = 1);
    std::vector<uint8_t> HelloBody(uint32_t priority, uint32_t dm, uint32_t bdm,
                                   const std::vector<uint32_t> &neighbours, uint32_t dead = STK_DEAD_INTERVAL);
    void Inject(const std::vector<uint8_t> &packet, uint32_t sender = 7);
    // The scripted neighbour `sender` (a higher host id than ours, so DD
    // master) brought to full adjacency: Hellos, the wait timer's election,
    // and the two DDs of an empty database.
    void FullAdjacency(uint32_t sender);
    std::vector<uint8_t> DdBody(uint32_t flags, uint32_t sequence, const std::vector<stkSdrHeaderT> &headers = {});
    // The neighbour record of a host, or null.
    stkNeighbourT *Neighbour(uint32_t sender);
    uint32_t Discards() const { return stkUtilCounterValueGet(STK_CNT_RX_DISCARD); }

public:
    static std::vector<uint8_t> Be32(uint32_t value);
    static void Put16(std::vector<uint8_t> &bytes, uint32_t at, uint32_t value);
    static void Put32(std::vector<uint8_t> &bytes, uint32_t at, uint32_t value);
    static uint32_t Get16(const std::vector<uint8_t> &bytes, uint32_t at);
    static uint32_t Get32(const std::vector<uint8_t> &bytes, uint32_t at);

protected:
    // Reference checksums from the Python script beside the tests.
    static std::vector<std::string> Reference(const std::vector<std::string> &lines);

public:
    // What the capture and the owners' callbacks record.
    static std::vector<stkSentT> sent_;
    static uint32_t deleted_;
    static uint32_t refreshed_;
};
