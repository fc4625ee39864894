// The telnet component tests' fixture: TCP on the virtual tick with the
// router's own address, the telnet module started on it, and a test-side
// TCP client that reaches the server through TCP's delivery between
// own-address connections; the TTY layer and the timers are played as the
// main loop would.
#pragma once

#include <cstdint>
#include <string>

#include "tcp_peer.h"

struct threadRecordT;

class telnetTest : public tcpTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // TCP and TTY passes until neither has work (bounded).
    void run();
    // Seconds of the 100 ms tick queue (with the 1 s and 10 s ticks as they
    // fall due), with the passes each needs.
    void seconds(uint32_t n);
    // A client connection to the server's port on our own address.
    tcpTcbT *dial(uint32_t port = 23);
    // Sends the octets on the client connection and runs.
    void type(tcpTcbT *client, const std::string &bytes);
    // What the client received since the last take.
    std::string received();
    // The client's last reported state (0 when none).
    uint32_t clientState(const tcpTcbT *client) const;
    // Logs in as manager on a connection at the login prompt.
    void login(tcpTcbT *client);
    // The TTY of telnet session n (0 when none).
    static uint32_t ttyOf(uint32_t n);
    // The log texts recorded since the last take, joined by newlines.
    static std::string logs();

    threadRecordT *shell_ = nullptr;
    uint32_t tick_ = 0;  // 100 ms ticks played
};

// The fake owner of asyn port sessions (and of other kinds of session): what
// it was given to write since the last take, and a session attached to it
// (its TTY, or 0).
std::string telnetPortShownTake();
uint32_t telnetPortAttach(uint32_t port, uint16_t kind = 1);

// Octets from a list of byte values.
std::string telnetBytes(std::initializer_list<int> values);
