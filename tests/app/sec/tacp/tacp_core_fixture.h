// The TACACS+ client's packet layer over the router's TCP (tcp_peer): one
// server at the peer's address, port 49, with a known key; login entries
// made by the test; the peer's side of each connection driven by hand.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tacpint.h"
#include "tcp_peer.h"

inline constexpr char TACP_TEST_KEY[] = "tacacskey";

// The body XORed with the protocol's pseudo-pad, computed with OpenSSL's
// MD5 from the header's session_id, version and seq_no and the key.
std::vector<uint8_t> tacpTestCrypt(const uint8_t *header, const std::string &key, std::vector<uint8_t> body);

class tacpCoreTest : public tcpTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A login entry (tacpUserAdd, no request) asking the server; those
    // left are deleted at tear-down.
    tacpUserT *Entry(const char *name, uint32_t tty = 0);
    // A session opened for the entry (authentication): its connection
    // sends its SYN.
    tacpSessionT *Open(tacpUserT *entry);
    // The peer answers the first connection's SYN; what the client sent then.
    std::vector<tcpTestSegT> Establish();
    // The peer sends the bytes in one segment.
    void PeerSend(const std::vector<uint8_t> &bytes);
    // A server's packet to the entry's session: the header with the type,
    // sequence number and flags, the body obfuscated with the key.
    static std::vector<uint8_t> Packet(const tacpUserT *entry, uint8_t type, uint8_t seq,
                                       const std::vector<uint8_t> &body, uint8_t flags = 0,
                                       const std::string &key = TACP_TEST_KEY);
    // A REPLY body with the status and server message.
    static std::vector<uint8_t> Reply(uint8_t status, const std::string &message = "");
    // The debug lines printed since the last take.
    static std::string Debug();
    // The number of times `text` occurs in `in`.
    static uint32_t Count(const std::string &in, const std::string &text);

    tacpServerT *server_ = nullptr;
    std::vector<tcpTcbT *> connections_;
    uint32_t clientPort_ = 0;
    uint32_t peerNext_ = 5000;
    uint32_t ourNext_ = 0;
};
