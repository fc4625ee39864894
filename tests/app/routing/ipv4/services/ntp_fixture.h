// The NTP module in the test process: the unit on 198.18.1.1 with a VLAN
// interface, a clock fixed by the clock shim's fixture that moves only when
// the module sets it, the module's requests as the router hands them to IP
// output, and crafted NTP packets delivered through the UDP receive path.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ip_capture.h"
#include "ipg_fixture.h"
#include "ntpint.h"

inline constexpr uint32_t NTP_TEST_UNIT = ipgAddr(198, 18, 1, 1);
inline constexpr uint32_t NTP_TEST_PEER = ipgAddr(198, 18, 1, 2);
inline constexpr uint32_t NTP_TEST_CLIENT = ipgAddr(198, 18, 1, 3);

// The fields of a crafted or captured packet.
struct ntpTestPacketT {
    uint8_t leap = 0;
    uint8_t version = 3;
    uint8_t mode = 4;
    uint8_t stratum = 8;
    uint8_t poll = 6;
    uint32_t rootDelay = 0;       // 16.16 seconds
    uint32_t rootDispersion = 0;  // 16.16 seconds
    uint32_t refId = 0;
    ntpTimestampT refTime = 0;
    ntpTimestampT org = 0;
    ntpTimestampT rec = 0;
    ntpTimestampT xmt = 0;
};

// One datagram the module sent: where to and its packet.
struct ntpTestSentT {
    uint32_t destination;
    uint32_t source;
    uint16_t sourcePort;
    uint16_t destinationPort;
    ntpTestPacketT packet;
};

std::vector<uint8_t> ntpTestEncode(const ntpTestPacketT &packet);

class ntpTest : public ipgTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Now on the fixture's clock as an NTP timestamp (UTC).
    static ntpTimestampT Now();
    // Moves the fixture's clock on.
    static void Advance(uint32_t hundredths);
    // The datagrams the module sent since the last take.
    static std::vector<ntpTestSentT> Sent();
    // Delivers the bytes from address:port to the unit's port 123.
    static void Deliver(const std::vector<uint8_t> &data, uint32_t source, uint16_t sourcePort = NTP_PORT);
    // The configured peer's answer to a request: its originate the request's
    // transmit, its receive and transmit timestamps `offset` ahead of our
    // clock (in 2^-32 s).
    static ntpTestPacketT Answer(const ntpTestSentT &request, int64_t offset);
    // ADD NTP PEER and ENABLE NTP: the first request, which goes at once.
    static ntpTestSentT Start();
    // Ticks until the module sends (at most 1025 s), the clock moving 20 ms
    // a tick: the ticks it took, and the request in *request.
    static uint32_t TicksToNextPoll(ntpTestSentT *request);
    static uint32_t DynamicPeers();
    static std::string Run(const std::string &line) { return cmdDriverRun(line).text(16); }

public:
    static std::vector<utlDateTimeT> settings_;  // every clock setting, in order
    static utlDateTimeT clock_;                  // the fixture's local time
};
