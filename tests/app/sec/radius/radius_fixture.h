// The RADIUS client in the test process: the unit on 198.18.9.1 (vlan9),
// servers at 198.18.9.2 and .3, the client's datagrams as the router hands
// them to IP output, crafted responses delivered through the UDP receive
// path, the 1-second tick queue run by hand, and the login side through
// the authentication service's own copy of a request.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ipg_fixture.h"
#include "userradint.h"

inline constexpr uint32_t RADIUS_TEST_UNIT = ipgAddr(198, 18, 9, 1);
inline constexpr uint32_t RADIUS_TEST_A = ipgAddr(198, 18, 9, 2);
inline constexpr uint32_t RADIUS_TEST_B = ipgAddr(198, 18, 9, 3);
inline constexpr char RADIUS_TEST_SECRET[] = "testing123";

// One packet the client sent: where to, from which port, its bytes.
struct radiusSentT {
    uint32_t destination;
    uint16_t sourcePort;
    uint16_t destinationPort;
    std::vector<uint8_t> bytes;

    uint8_t code() const { return bytes[0]; }
    uint8_t identifier() const { return bytes[1]; }
    const uint8_t *authenticator() const { return bytes.data() + 4; }
    // The values of every attribute of the type, in order.
    std::vector<std::vector<uint8_t>> Values(uint8_t type) const;
    // The attribute types in order.
    std::vector<uint8_t> Types() const;
};

// One attribute of a crafted response.
struct radiusAttrT {
    uint8_t type;
    std::vector<uint8_t> value;
};
radiusAttrT radiusText(uint8_t type, const std::string &text);
radiusAttrT radiusU32(uint8_t type, uint32_t value);

class radiusTest : public ipgTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A server at the end of the list.
    static radiusServerT *Server(uint32_t address, uint16_t authPort = RADIUS_AUTH_PORT_DEFAULT,
                                 uint16_t acctPort = RADIUS_ACCT_PORT_DEFAULT,
                                 const char *secret = RADIUS_TEST_SECRET);
    // The RADIUS packets the client sent since the last take.
    static std::vector<radiusSentT> Sent();
    // Runs the 1-second tick queue `seconds` times, expiries included.
    static void Seconds(uint32_t seconds);
    // A response to a sent request with its Response Authenticator made
    // with `secret`; `messageAuthenticator` adds a valid one (computed here,
    // apart from the client's code).
    static std::vector<uint8_t> Response(const radiusSentT &to, uint8_t code, const std::vector<radiusAttrT> &attrs,
                                         bool messageAuthenticator = false, const char *secret = RADIUS_TEST_SECRET);
    // Writes the Response Authenticator of a response to `to` made with `secret`.
    static void Sign(std::vector<uint8_t> &bytes, const radiusSentT &to, const char *secret = RADIUS_TEST_SECRET);
    // Delivers bytes from address:port to the unit's port `toPort`.
    static uint32_t Deliver(const std::vector<uint8_t> &bytes, uint32_t source,
                            uint16_t sourcePort = RADIUS_AUTH_PORT_DEFAULT,
                            uint16_t toPort = RADIUS_AUTH_PORT_DEFAULT);
    static uint32_t Outstanding();
    // The text printed to a handle since the last take.
    static std::string Output(uint32_t handle = 16);

    // An authentication request of the service handed to RADIUS and the
    // results its callback received. An answer that comes after the record
    // is gone (a purge at tear-down) is not kept.
    struct authT {
        userAuthRequestT request{};
        std::vector<userAuthResultT> answers;
        authT();
        ~authT();
        authT(const authT &) = delete;
        authT &operator=(const authT &) = delete;
    };
    static uint32_t Start(authT &auth, const char *name, const char *password, uint32_t tty = 0,
                          uint32_t methods = 0);
};
