// The ETH module's test unit: the real module and controller drivers over
// the controller models in the same process. The test plays the kernel's
// sixteen application interrupt devices (so the models' raises run the
// drivers' handlers on the interrupt task under the interrupt lock) and the
// main loop (the ETH service and the timers, on the test's thread).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "cmd_driver.h"
#include "eth.h"
#include "ethmodel.h"

using frameT = std::vector<uint8_t>;

// Frames a test attachment received (without header and FCS where it strips
// them), with the tag word of each.
struct ethReceivedT {
    frameT frame;
    uint32_t tagWord;
    uint32_t slot;
};

class ethUnitTest : public cmdDriverTest {
protected:
    static void SetUpTestSuite();
    void TearDown() override;
    // The board's models and configuration, then the module's start-up
    // (with the controller's wire up before it when `linkAtStart`); the
    // wire taps collect what each controller sends.
    void Boot(uint16_t boardType = 255, ethModelControllerT controller = ethModelControllerT::Tsec1,
              bool linkAtStart = false);
    // Runs the ETH service and the timers as the main loop does until
    // `done` holds (true) or two seconds pass (false).
    static bool ServeUntil(const std::function<bool()> &done);
    // Runs the service for a while with nothing expected.
    static void ServeFor(std::chrono::milliseconds time);
    // Advances tick queue `queue` by `ticks`, running what expires.
    static void Ticks(uint32_t queue, uint32_t ticks);
    // The link comes up on the wire and ETH announces it.
    void LinkUp();
    // A one-segment packet of `frame` for unit 0 and `slot`, freed once sent.
    static switchPktT *Packet(const frameT &frame, uint32_t slot);
    // Attaches for Ethernet II `type`; the received frames go to received_.
    uint32_t Attach(uint16_t type, uint32_t module = 18, bool buildHeader = true, bool promiscuous = false);
    // The frames the wire got so far (taken).
    std::vector<frameT> Sent();
    // A frame from the wire as the peer would send it.
    static frameT Frame(const uint8_t *destination, uint16_t type, uint32_t length, uint8_t fill = 0);
    ethInstanceT *Eth() const { return ethInstanceGet(0); }
    static uint32_t Reg(uint32_t offset) { return EthModelRead32(0xFF724000 + offset); }

public:
    static std::vector<ethReceivedT> received_;

protected:
    static const uint8_t BASE_MAC[6];
    static const uint8_t OWN_MAC[6];
    static const uint8_t PEER_MAC[6];
    ethModelControllerT controller_ = ethModelControllerT::Tsec1;

private:
    static void Tap(void *context, const uint8_t *frame, uint32_t length);
    std::mutex sentLock_;
    std::vector<frameT> sent_;
};
