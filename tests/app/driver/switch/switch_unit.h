// The switch layer's test unit: the real instance layer over a fake driver
// whose slots record their calls and answer as a test scripts them, on the
// board model's file server for the settings files.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "file_test_unit.h"
#include "swi.h"
#include "swiidle.h"
#include "swiint.h"
#include "switch.h"
#include "switrace.h"
#include "swmx.h"

// Destination addresses of the frames the tests send and receive.
inline constexpr uint8_t HOST_DA[] = {0x02, 0x00, 0x00, 0x00, 0x00, 0x09};
inline constexpr uint8_t STP_DA[] = {0x01, 0x80, 0xC2, 0x00, 0x00, 0x00};

// What the fake driver saw and what it answers.
struct fakeDriverT {
    std::vector<std::string> calls;                      // "slot0 1", "slot25 0 320", ...
    std::array<std::deque<int32_t>, SWITCH_INST_MAX> deviceStart;  // results of slot 0; 0 when empty
    int32_t configCreate = 0;                            // result of the configuration step
    std::array<std::deque<switchPktT *>, SWITCH_INST_MAX> rxWaiting;  // slot 25 hands these out
    std::vector<switchPktT *> handedToChip;              // slot 22
    uint32_t takePerCall = 0xFFFFFFFF;                   // slot 22: at most this many per call
    std::set<const switchPktT *> unsent;                 // slot 24 answers 0 for these
    bool reaping = true;                                 // slot 24 present
    std::vector<std::string> neighbours;                 // "stp 2", "pa 31", "arp 5 1"
};
extern fakeDriverT fake_g;

// Delivery entries that record what they were given (and free it).
struct deliveredT {
    std::string entry;  // "stp", "eapol", "lacp", "zolt", "vlan"
    absPortNumT port;
    uint32_t chainLength;
};
extern std::vector<deliveredT> delivered_g;

// Boot starts GARP too while this is set: GARP then attaches to every VLAN.
inline bool switchUnitBootsGarp_g = false;

class switchUnitTest : public fileUnitTest {
protected:
    // A pool large enough for a full transmit queue.
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;
    // swiConfig for one board record; the unit MAC is 00-11-22-33-44-55.
    static void Configure(uint16_t typeCode = 255, uint16_t bay = 0);
    // swiConfig for a board record as it is.
    static void Configure(const boardRecordT &board);
    // Configure, then module 87's initialiser.
    static void Boot(uint16_t typeCode = 255);
    // The console's output since the last call.
    static std::string Console();
    // A tagged frame of `length` bytes (the first bytes from `head`) on a pool buffer.
    static switchPktT *Frame(const std::vector<uint8_t> &head, uint32_t length = 64);
    // Puts a function into driver slot n of an instance (nullptr empties it).
    static void DriverSlotSet(uint32_t index, uint32_t n, void *function);
    // Lets the port of device port k of an instance be up and active.
    static void PortUp(uint32_t index, uint32_t devicePort);
    static const uint8_t MAC[6];
    // The packets on an instance's transmit queue, front first.
    static std::vector<switchPktT *> Queue(uint32_t index);
    // Takes pool buffers until fewer than `free` are left; Give puts them back.
    static void Drain(uint32_t free);
    static void Give();
    // Puts a function into driver slot n of an instance's table.
    static void InstanceSlotSet(switchInstanceT *instance, uint32_t n, void *function);
};
