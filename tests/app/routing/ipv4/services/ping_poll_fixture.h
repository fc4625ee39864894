// Ping polling in the test process: the IP module with one VLAN interface
// (198.18.1.1/24) so that destinations have a source, the poll table
// afresh for each test, command lines through the command processor or
// straight to a poll record, and samples ended by hand.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ipg_fixture.h"
#include "pingpollint.h"

inline constexpr uint32_t PING_POLL_TEST_OWN = ipgAddr(198, 18, 1, 1);
inline constexpr uint16_t PING_POLL_TEST_TTY = 16;

class pingPollTest : public ipgTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A line through the command processor; what the console got.
    static std::string Run(const std::string &line);
    // "PING POLL=..." handed to a poll record as SET and SHOW PING hand it over.
    static std::string Walk(const utlCmdRecordT &record, const std::string &rest);
    // Ends the next sample of the poll for each character: 'R' a reply, 'F' none.
    static void Samples(uint32_t poll, const std::string &results);
    // A poll made by ADD PING POLL with `extra` after its destination; enabled when asked.
    static pingPollT *Poll(uint32_t poll, const std::string &extra, bool enable = true);

    // The echo requests among the datagrams handed to IP output since the last take.
    static std::vector<std::vector<uint8_t>> EchoRequests();
    // The host's echo reply to a captured request, through the ICMP receive path.
    void EchoReply(const std::vector<uint8_t> &request);
    // Steps the 100 ms ticks (and every tenth step the one-second ones).
    static void Ticks(uint32_t count);

    ipLogIntT *vlan1_ = nullptr;
};

// The message code as the console shows it: "(3058280)" for Error 280 of Ping.
std::string pingPollCode(uint32_t severity, uint32_t module, uint32_t number);
