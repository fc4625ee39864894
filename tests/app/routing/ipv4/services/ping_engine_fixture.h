// The ping engine in the test process on top of the IP module's fixture:
// the router at 198.18.1.1/24 on VLAN 1, every datagram it sends captured,
// sessions set up by hand as the commands would, the 100 ms ticks stepped
// by the test and the owner's live lines read from the print engine.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ipg_fixture.h"
#include "ping.h"

inline constexpr uint32_t PING_TEST_OWN = ipgAddr(198, 18, 1, 1);
inline constexpr uint32_t PING_TEST_HOST = ipgAddr(198, 18, 1, 10);
inline constexpr uint32_t PING_TEST_TTY = 16;

class pingEngineTest : public ipgTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The owner's session with the defaults, an IPv4 destination and the
    // given number of requests (screen output on).
    pingSessionT *Session(uint32_t owner, uint32_t destination, uint32_t number);
    // The datagrams sent since the last take.
    static std::vector<std::vector<uint8_t>> Sent();
    // The host's echo reply to a captured request, through the ICMP receive path.
    void Answer(const std::vector<uint8_t> &request);
    // Steps the 100 ms tick queue (and every tenth step the second queue).
    static void Ticks(uint32_t count);
    // The owner's output since the last take.
    static std::string Output(uint32_t tty = PING_TEST_TTY);
    // The last message's text without its leading CR LF, "" when none.
    static std::string LastMessage(const pingSessionT *session);

    ipLogIntT *vlan1_ = nullptr;
};

// The ICMP message of a captured IPv4 datagram.
std::vector<uint8_t> pingIcmpOf(const std::vector<uint8_t> &datagram);
