// A unit's serial ports inside the test process: the board model's DUART
// with a socketpair far end on each channel, the unit information service
// with the two port records (port 0 without modem lines, port 1 with
// them), and the real UART service on its own framework thread. The test's
// main thread is the application's main loop: it calls the asyn port shim
// and serves the service's notifications while it waits.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "utlpkt.h"

// Starts the unit and the application's utilities once per process.
void AsynUnitStart();

// The far end of DUART channel n (the asyn port of the same number).
void AsynUnitFarWrite(uint32_t channel, const std::string &bytes);
// What the channel sent until `done` holds of it or the limit passed; the
// main thread's notifications are served meanwhile.
std::string AsynUnitFarReadUntil(uint32_t channel,
                                 const std::function<bool(const std::string &)> &done,
                                 std::chrono::milliseconds limit = std::chrono::milliseconds{5000});
// Serves the main thread's notifications for a while and drops what the
// far ends received meanwhile.
void AsynUnitSettle(std::chrono::milliseconds time = std::chrono::milliseconds{150});
// Serves the notifications until done() holds or the limit passed.
bool AsynUnitPollUntil(const std::function<bool()> &done,
                       std::chrono::milliseconds limit = std::chrono::milliseconds{5000});

// A chain of pool buffers holding `lengths` bytes each (filled with 'a',
// 'b', ... a letter per buffer).
switchPktT *AsynUnitChain(std::initializer_list<uint16_t> lengths);

// Each test starts with the unit running and the shim's port records at
// their start values; ports a test attached are detached at its end.
class asynUnitTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { AsynUnitStart(); }
    void SetUp() override;
    void TearDown() override;
};
