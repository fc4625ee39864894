// The engine on its real thread, with the test's thread as the main loop
// that calls encoService: the module started afresh (its processes with it)
// and every callback recorded (encoEngineTest); for the core's own tests a
// process of the test's registered in the slots they use (encoCoreTest).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "enco.h"
#include "encoint.h"

// One callback as the engine made it.
struct encoEventRecordT {
    uint32_t userId;
    uint32_t event;
    uint32_t channel;
    encoPacketT *input;
    encoPacketT *output;
    encoPacketT *param;
};

// What the test process does with a job, by the first byte of its input.
inline constexpr uint8_t TEST_FAIL = 0xFF;      // result 0
inline constexpr uint8_t TEST_BIGNUM = 0xBB;    // a throttled 1024-bit exponentiation first
inline constexpr uint8_t TEST_HALF = 0x48;      // output half the input's length
inline constexpr uint8_t TEST_GROW = 0x47;      // output 20 % longer than the input
// Any other input: the output is each byte XOR TEST_MASK (encode and decode
// alike), so decoding an encoded packet gives it back.
inline constexpr uint8_t TEST_MASK = 0x5A;

class encoEngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The main loop's passes: encoService while the work word asks for it,
    // at most `passes` of them; the number of passes made.
    uint32_t Run(uint32_t passes = 100000);
    // A request for the process `processId` owned by (user 200, userId),
    // overhead 16, both directions, the recording callback; the caller
    // fills the process part.
    encoChannelConfigT Request(uint32_t userId, uint32_t processId = ENCO_PROCESS_HMAC,
                               uint32_t maxDataLength = 16384);
    // Attach and run until the attach completes; the channel number, 0 when refused.
    uint32_t AttachUp(uint32_t userId, uint32_t processId = ENCO_PROCESS_HMAC, uint32_t maxDataLength = 16384);
    // A packet of `length` bytes (counting up from `first`), in one buffer
    // when it fits, else a chain of 1000-byte buffers.
    encoPacketT *Packet(uint32_t length, uint8_t first = 0, uint16_t priority = 0);
    // The bytes of a packet, whole chain.
    static std::vector<uint8_t> Bytes(const encoPacketT *packet);
    // Frees every packet the recorded events handed to the user.
    void FreeHanded();

    std::vector<encoEventRecordT> &events;
    uint32_t freeAtStart = 0;

public:
    encoEngineTest();
};

class encoCoreTest : public encoEngineTest {
protected:
    void SetUp() override;
};

// The test process's record of what it saw: the first user word of each
// encode/decode input in the order the thread processed them, and the
// configurations it made and destroyed.
struct encoTestProcessLogT {
    std::vector<uint32_t> order;
    uint32_t configured = 0;
    uint32_t destroyed = 0;
    uint32_t resets = 0;
};
extern encoTestProcessLogT encoTestLog_g;
