// The TACACS client in the test process: the unit on 198.18.7.1 (vlan7),
// servers at 198.18.7.2 and .3, the client's datagrams as the router hands
// them to IP output, crafted answers delivered through the UDP receive
// path, the 100 ms tick queue run by hand, and a network session for the
// terminal side.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ip_capture.h"
#include "ipg_fixture.h"
#include "user_tacacsint.h"

inline constexpr uint32_t TACACS_TEST_UNIT = ipgAddr(198, 18, 7, 1);
inline constexpr uint32_t TACACS_TEST_A = ipgAddr(198, 18, 7, 2);
inline constexpr uint32_t TACACS_TEST_B = ipgAddr(198, 18, 7, 3);

// One packet the client sent: where to, and its fields and strings.
struct tacacsSentT {
    uint32_t destination;
    uint16_t sourcePort;
    uint16_t destinationPort;
    std::vector<uint8_t> payload;
    tacacsPacketT packet;
    std::string name;
    std::string password;
};

class tacacsTest : public ipgTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The packets the client sent since the last take.
    static std::vector<tacacsSentT> Sent();
    // Runs the 100 ms tick queue `ticks` times, expiries included.
    static void Ticks(uint32_t ticks);
    // Settings: TACRETRIES and TACTIMEOUT (seconds).
    static void Retries(uint16_t retries, uint16_t timeoutSeconds = 1);
    // A server's answer to a sent packet (same nonce, name, type), as bytes.
    static std::vector<uint8_t> Answer(const tacacsSentT &to, uint8_t response);
    // Delivers bytes from address:port to the unit's port 49; the receiver's result.
    static uint32_t Deliver(const std::vector<uint8_t> &bytes, uint32_t source, uint16_t sourcePort = USER_TACACS_PORT);
    // A network session in command state, destroyed at tear-down.
    uint32_t Session();
    // A command line at the console (manager): what it printed.
    static std::string Run(const std::string &line) { return cmdDriverRun(line).text(16); }
    // The text the session received since the last take.
    static std::string Output(uint32_t tty);

    // An authentication request of the service handed to TACACS, its
    // result and the callbacks it received.
    struct authT {
        userAuthRequestT request{};
        std::vector<userAuthResultT> answers;
    };
    static void Start(authT &auth, const char *name, const char *password, uint32_t tty = 0);

    std::vector<uint32_t> sessions_;
};
