// The SSL component tests' fixture: TCP on the virtual tick with the
// router's own address (tcpTest), the engine on its real thread with its
// processes, the SSL module started; SSL servers and clients on our own
// address (TCP delivers between own-address connections), a plain TCP
// client that plays a raw peer, and an RSA key pair with its self-signed
// certificate made by OpenSSL in the test process. The main loop's services
// and timers are played by Run and Seconds.
//
// The test key reaches TCP_SslEnable as key number SSL_TEST_KEY: the
// fixture's context hook loads it as sslKeyLoad would load a key-store key,
// so no key file is needed; Listen puts the certificate in the listener's
// context, so no certificate database is needed for the server role.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "log.h"
#include "ssl.h"
#include "utldate.h"
#include "tcp_peer.h"

struct encoKeyRsaBodyT;

// The key number that stands for the fixture's RSA key.
inline constexpr uint32_t SSL_TEST_KEY = 60001;
// The port the fixture's servers listen on unless told otherwise.
inline constexpr uint32_t SSL_TEST_PORT = 4433;

// The fixture's key pair (1024 bits, made once per test program).
// Its certificate is issued by the test CA: subject CN=198.18.1.1,
// subjectAltName DNS:unit.test and IP:198.18.1.1.
struct sslTestKeyT {
    std::vector<uint8_t> body;         // the 1,444-byte encoKeyRsaBodyT
    std::vector<uint8_t> certificate;  // DER
    std::vector<uint8_t> caCertificate;  // the test CA's, self-signed, DER
    std::string keyPem;                // the private key, PEM (for peers run by a test)
    std::string certificatePem;
    std::string caCertificatePem;
};
const sslTestKeyT &sslTestKey();

// One end of a connection as the test sees it: what its user received, the
// TCP states its user was told, and the TCB (nullptr once freed).
struct sslTestEndT {
    tcpTcbT *tcb = nullptr;
    std::string received;
    std::vector<uint32_t> states;  // new states, in order
    std::vector<size_t> receivedAtState;  // received.size() when each state was told
    bool echo = false;             // the user sends back what it receives
    bool read = true;              // the user reads in its data callback
    bool closeOnPeerClose = false;  // the user closes when told the peer closed
    std::string sendOnEstablished;  // the user sends this when told the TCB is established
};

class sslUnitTest : public tcpTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // TCP and engine passes until neither has work (bounded).
    void Run();
    // Seconds of the timer queues and the uptime, with the passes each needs.
    void Seconds(uint32_t n);

    // An SSL listener on our own address: enabled with the key (SSL_KEY_NONE
    // for none) and the parameter (SSL_ENABLE_CLIENT_AUTH asks for the
    // client's certificate), the certificate in its context when given.
    // Accepted connections report to Server().
    tcpTcbT *Listen(uint32_t port = SSL_TEST_PORT, uint32_t keyNumber = SSL_TEST_KEY, uint32_t parameter = 0,
                    bool withCertificate = true);
    // An SSL client to our own address, in the client role, with a key
    // (its certificate then in its context) or SSL_KEY_NONE, and a host
    // name its server's certificate must name (nullptr for none); reports
    // to Client(). Returns after the passes that follow the open (none when
    // run is false).
    tcpTcbT *Dial(uint32_t port = SSL_TEST_PORT, uint32_t keyNumber = SSL_KEY_NONE, const char *hostName = nullptr,
                  bool run = true);
    // A plain TCP client to our own address (a raw peer of an SSL server);
    // reports to Client().
    tcpTcbT *DialPlain(uint32_t port = SSL_TEST_PORT);
    // A plain TCP listener (a raw peer of an SSL client); reports to Server().
    tcpTcbT *ListenPlain(uint32_t port = SSL_TEST_PORT);

    // The ends: the last connection accepted by a listener, and the last
    // client opened.
    sslTestEndT &Server() { return server_; }
    sslTestEndT &Client() { return client_; }
    // Sends the bytes on an end's TCB (through TCP's send, so through SSL
    // when enabled) and runs until TCP took them all.
    void Write(sslTestEndT &end, const std::string &bytes);
    void Write(sslTestEndT &end, const std::vector<uint8_t> &bytes);
    // What the end's user received since the last take.
    std::string Read(sslTestEndT &end);
    // The end's live SSL connection, nullptr when none.
    static sslConnT *Conn(const sslTestEndT &end);
    // The last TCP state the end's user was told (0 for none).
    static uint32_t LastState(const sslTestEndT &end);

    // Adds the test CA's certificate to the certificate database as a
    // trusted CA (so a client trusts the fixture's server): 1 added.
    uint32_t TrustCa();

    // Debug output: Debug(flags) switches SSL debugging on (to the default
    // handle), Traces() takes what was printed since the last take.
    void Debug(uint32_t flags = SSL_DEBUG_ALL);
    static std::string Traces();
    // The log records since the last take.
    static std::vector<logRecordedT> Logs();

    // Records as the wire carries them: a record of a content type, its
    // version {3, minor}; a handshake message (type, 24-bit length, body).
    static std::vector<uint8_t> Record(uint8_t type, const std::vector<uint8_t> &payload, uint8_t minor = 1);
    static std::vector<uint8_t> Handshake(uint8_t type, const std::vector<uint8_t> &body);
    // The complete records at the front of a byte stream, taken off it
    // (each with its 5-byte header).
    static std::vector<std::vector<uint8_t>> Records(std::string &stream);

    // The pool's free buffers when the test began, for leak checks.
    uint32_t freeAtStart_ = 0;
    // The TCP send and receive buffer and the open flags of the SSL TCBs
    // that Listen and Dial open (the HTTP server's: packet mode, 5,840).
    uint32_t sslTcbBuffer_ = 5840;
    uint32_t sslTcbFlags_ = TCP_FLAG_PACKET;

private:
    sslTestEndT server_;
    sslTestEndT client_;
    uint32_t tick_ = 0;
    utlDateTimeT clock_{};
};

// A pool buffer holding the key body as sslKeyLoad gives it (the caller
// owns it).
encoPacketT *sslTestKeyBuffer();
// A pool buffer holding the certificate's DER (the caller owns it).
encoPacketT *sslTestCertificateBuffer();
