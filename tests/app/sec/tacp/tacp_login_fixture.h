// The TACACS+ login logic in the test process: servers at the TCP
// fixture's peer addresses answered by a scripted server over the real TCP
// layer (handshake, the client's packets de-obfuscated with the key, crafted
// answers obfuscated and delivered as the server's segments), the tick
// queue run by hand, and a network session at the login dialogue.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tacp_loginint.h"
#include "tcp_peer.h"

inline constexpr uint32_t TACP_LOGIN_SERVER_A = TCP_TEST_PEER;    // 198.18.1.10
inline constexpr uint32_t TACP_LOGIN_SERVER_B = TCP_TEST_PEER + 1;  // 198.18.1.11
inline constexpr char TACP_LOGIN_KEY[] = "testkey";

// A packet the client sent: to which server and from which port, its
// header fields and its de-obfuscated body.
struct tacpSentT {
    uint32_t server = 0;
    uint32_t clientPort = 0;
    uint8_t version = 0;
    uint8_t type = 0;
    uint8_t seqNo = 0;
    uint8_t flags = 0;
    uint32_t sessionId = 0;
    std::vector<uint8_t> body;
    // The texts of a START or REQUEST body (user, port, remote address),
    // and a REQUEST's arguments.
    std::string user() const;
    std::vector<std::string> arguments() const;
    // A CONTINUE's user message.
    std::string message() const;
};

class tacpLoginTest : public tcpTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A configured server (timeout in seconds), appended to the list.
    static tacpServerT *Server(uint32_t address, uint8_t timeout = 1);
    // A network session at the login-name prompt.
    uint32_t Session();
    // A line typed at the session's login dialogue (the CR added).
    static void Type(uint32_t tty, const std::string &line);
    // The scripted server's turn: handshakes completed, the client's
    // packets taken (returned in the order sent) and acknowledged.
    std::vector<tacpSentT> Serve();
    // An answer to `to` with `body` (obfuscated with the key, seq_no one
    // more), delivered on its connection.
    void Answer(const tacpSentT &to, const std::vector<uint8_t> &body);
    // A REPLY and a RESPONSE body.
    static std::vector<uint8_t> Reply(uint8_t status, const std::string &message = "");
    static std::vector<uint8_t> Response(uint8_t status, const std::vector<std::string> &arguments = {});
    // The 100 ms tick queue run `ticks` times, expiries included.
    static void Ticks(uint32_t ticks);
    // The text the session received since the last take.
    static std::string Output(uint32_t tty);
    // The login entry of the session (its login name), or nullptr.
    static tacpUserT *Entry(uint32_t tty, const char *name);
    // The session's privilege and security-officer attribute.
    static std::pair<uint16_t, uint16_t> Privilege(uint32_t tty);

    std::vector<uint32_t> sessions_;

private:
    struct connectionT {
        uint32_t client = 0;    // the client's address
        uint32_t ourNext = 0;   // next sequence number the client sends
        uint32_t peerNext = 0;  // next sequence number the server sends
        std::vector<uint8_t> stream;
    };
    std::map<std::pair<uint32_t, uint32_t>, connectionT> connections_;
};
