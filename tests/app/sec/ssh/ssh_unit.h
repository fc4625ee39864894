// The SSH component tests' fixture: TCP on the virtual tick with the
// router's own address, the engine on its real thread, the TTY layer and
// the user database, the SSH module started on them, and a test-side TCP
// client that reaches port 22 through TCP's delivery between own-address
// connections; the main loop's services and timers are played by Run and
// Seconds. Packets in clear (before a cipher) are framed and parsed here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "log.h"
#include "sshint.h"
#include "tcp_peer.h"

struct threadRecordT;

// One clear SSH message.
struct sshTestMsgT {
    uint32_t type;
    std::vector<uint8_t> data;
};

class sshUnitTest : public tcpTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // TCP, engine and TTY passes until none has work (bounded).
    void Run();
    // Seconds of the timer queues and the uptime, with the passes each needs.
    void Seconds(uint32_t n);
    // The server enabled with its listeners open, keys untouched.
    void Enable();
    // A client connection to the port on our own address.
    tcpTcbT *Dial(uint32_t port = SSH_PORT);
    // Sends the bytes on the client connection and runs.
    void Write(tcpTcbT *client, const std::string &bytes);
    void Write(tcpTcbT *client, const std::vector<uint8_t> &bytes);
    // What the client received since the last take.
    std::string Read();
    // The client's last reported TCP state (0 when none).
    uint32_t ClientState(const tcpTcbT *client) const;
    // The log records since the last take.
    static std::vector<logRecordedT> Logs();
    // The connection in a slot (null when none).
    static sshSessionT *Session(uint32_t slot = SSH_SLOT_FIRST);
    // A connection dialled, its identification line read, and its session
    // put where a login in clear leaves it (state Request, the user name),
    // as if the key exchange had run with cipher none.
    tcpTcbT *LoggedIn(const char *user = "manager", uint32_t slot = SSH_SLOT_FIRST);

    // A message framed as the packet layer frames one without a cipher.
    static std::vector<uint8_t> Packet(uint32_t type, const std::vector<uint8_t> &data = {});
    // The complete clear packets at the front of the stream, taken off it.
    static std::vector<sshTestMsgT> Messages(std::string &stream);
    // Message fields: a 32-bit value, a string.
    static std::vector<uint8_t> U32(uint32_t value);
    static std::vector<uint8_t> String(const std::string &text);

    threadRecordT *shell_ = nullptr;
    uint32_t tick_ = 0;  // 100 ms ticks played
};
