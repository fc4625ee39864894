// The HTTP component tests' fixture: TCP on the virtual tick with the
// router's own address, the user database, the file server on the board
// model's flash and NVS, the HTTP module started on them (its listener on
// port 80), and test-side TCP clients that reach the listener through TCP's
// delivery between own-address connections; the main loop's services and
// timers are played by Run and Seconds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "httpint.h"
#include "log.h"
#include "tcp_peer.h"

// One answer as a client read it: the header block and the body.
struct httpAnswerT {
    std::string head;
    std::string body;
    bool complete = false;
};

class httpUnitTest : public tcpTest {
public:
    // The text in base64 on one line (up to 190 bytes of text).
    static std::string Base64(const std::string &text);
    // The answers at the front of the stream, taken off it; each is
    // delimited by its Content-Length.
    static std::vector<httpAnswerT> Answers(std::string &stream);
    // The header's value ("" when absent), names compared as written.
    static std::string Header(const std::string &head, const std::string &name);
    // True when a log record's text holds the text.
    static bool Logged(const std::vector<logRecordedT> &logs, const std::string &text);
    // An account with the password "secret": a User, a Manager (manager 1)
    // or a Security Officer (officer 1).
    static void Account(const char *name, uint16_t manager, uint16_t officer);

protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // TCP passes until none has work (bounded).
    void Run();
    // Seconds of the timer queues, with the passes each needs.
    void Seconds(uint32_t n);
    // A client connection from our own address to the port, handshake done.
    tcpTcbT *Dial(uint32_t port = HTTP_SERVER_PORT_DEFAULT);
    // Sends the bytes on the client connection and runs.
    void Write(tcpTcbT *client, const std::string &bytes);
    // What the clients received since the last take.
    std::string Read();
    // The client's last reported TCP state (0 when none).
    uint32_t ClientState(const tcpTcbT *client) const;
    // 1 once the client's connection has closed or the peer closed its side.
    bool Closed(const tcpTcbT *client) const;
    // The log records since the last take.
    static std::vector<logRecordedT> Logs();
    // The server sessions in the order of the session list.
    static std::vector<httpServerSessionT *> Sessions();
    // A file on a volume ("flash:a.htm") holding exactly the bytes.
    static void Put(const std::string &name, const std::string &bytes);
    // An Authorization header line with Basic credentials, CR LF ended.
    static std::string Basic(const std::string &user, const std::string &password);
    // A GET request line and Host header of the version ("1.0" or "1.1"),
    // the extra header lines, and the blank line.
    static std::string Get(const std::string &path, const std::string &version = "1.1",
                           const std::string &headers = "");

    uint32_t tick_ = 0;  // 100 ms ticks played
    std::vector<tcpTcbT *> clients_;
};
