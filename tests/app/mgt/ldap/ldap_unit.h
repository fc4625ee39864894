// The LDAP client's component fixture: TCP with the router's own address
// 198.18.1.1, the LDAP module started afresh for each test, a scripted
// directory server on our own address (a listener on port 3389 whose
// accepted connections the test reads and answers byte for byte), and,
// through http_tun.h, a TUN device into a test namespace where a real
// slapd (pki_slapd.h) listens at 198.18.1.10. The main loop's TCP passes
// and the one-second timers are played by Run and Seconds; every callback
// the client makes is recorded.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "http_tun.h"
#include "ldapint.h"

// One call of the caller's callback, its value copied (and taken).
struct ldapEventT {
    uint32_t requestId;
    uint32_t operation;
    uint32_t resultCode;
    std::string matchedDN;
    std::string errorMessage;
    std::string value;
    bool hadValue;
    uint32_t entryNumber;
};

class ldapUnitTest : public httpTunTest {
public:
    static constexpr uint32_t SERVER_PORT = 3389;

    // BER pieces of LDAP messages.
    static std::string Tlv(uint8_t tag, const std::string &content);
    static std::string Int(uint8_t tag, uint32_t value);
    static std::string Message(uint32_t id, const std::string &operation);
    static std::string BindRequest(uint32_t id, const std::string &name, const std::string &password);
    static std::string Result(uint32_t id, uint8_t tag, uint32_t code, const std::string &matched = "",
                              const std::string &error = "");
    static std::string BindOk(uint32_t id) { return Result(id, 0x61, 0); }
    static std::string Done(uint32_t id, uint32_t code = 0) { return Result(id, 0x65, code); }
    static std::string Entry(uint32_t id, const std::string &dn, const std::string &attribute,
                             const std::vector<std::string> &values);
    static std::string Hex(const std::string &bytes);

protected:

    void SetUp() override;
    void TearDown() override;

    // TCP passes until none has work (bounded).
    void Run();
    // Seconds of the one-second timers, with the passes each needs.
    void Seconds(uint32_t n);

    // A read of cn=ca,o=test's cACertificate from the scripted server.
    static ldapRequestParamsT ReadParams();
    // A search under o=test for userCertificate, filter as given.
    static ldapRequestParamsT SearchParams(const char *filter);
    // Starts a request and runs; the id (0 when refused, the code in *code).
    uint32_t Start(uint32_t operation, const ldapRequestParamsT &params, uint32_t *code = nullptr);

    // The server's side of the n-th connection accepted (nullptr when none).
    tcpTcbT *Peer(size_t n = 0) const;
    size_t Peers() const;
    // What the clients sent to the server since the last take.
    std::string Sent();
    // The server writes the bytes on the connection, and TCP runs.
    void Answer(const std::string &bytes, size_t peer = 0);
    // Whether the client closed the connection (the server saw its FIN).
    bool ClientClosed(size_t peer = 0) const;


    // The debug output since the last take.
    static std::string Trace();

private:
    tcpTcbT *listener_ = nullptr;
    uint32_t tick_ = 0;
};

// The callback every test's requests use; it records the call, then runs
// the hook when one is set (which may start or abandon requests).
void ldapTestCallback(ldapResultInfoT *info);
extern std::vector<ldapEventT> ldapEvents_g;
extern std::function<void(const ldapResultInfoT &)> ldapTestHook_g;
