// The TCP component tests' fixture: TCP initialised on a virtual tick with
// the router's address 198.18.1.1 (local interface 1) and a peer at 198.18.1.10 whose segments
// the tests build and whose received segments IP output hands back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "cmd_driver.h"
#include "tcpint.h"

inline constexpr uint32_t TCP_TEST_OWN = 0xC6120101;   // 198.18.1.1
inline constexpr uint32_t TCP_TEST_PEER = 0xC612010A;  // 198.18.1.10
// The router's own address TCP_TEST_OWN on a local interface, and its removal.
void tcpTestOwnAddressAdd();
void tcpTestOwnAddressRemove();


// A segment as the peer sends it or as TCP sent it to IP output.
struct tcpTestSegT {
    uint32_t source = TCP_TEST_PEER;
    uint32_t destination = TCP_TEST_OWN;
    uint32_t sourcePort = 40000;
    uint32_t destinationPort = 7;
    uint32_t seq = 0;
    uint32_t ack = 0;
    uint8_t flags = 0;
    uint32_t window = 8192;
    std::vector<uint8_t> options;
    std::vector<uint8_t> data;
    uint32_t mss = 0;        // parsed: the MSS option's value, 0 without
    bool md5 = false;        // parsed: an MD5 option is present
    uint32_t urgent = 0;
    std::vector<uint8_t> raw;  // parsed: the whole datagram
};

// A segment from the peer with these numbers, flags and data.
inline tcpTestSegT tcpTestPeerSeg(uint32_t seq, uint32_t ack, uint8_t flags, const std::string &data = "")
{
    tcpTestSegT seg;
    seg.seq = seq;
    seg.ack = ack;
    seg.flags = flags;
    seg.data.assign(data.begin(), data.end());
    return seg;
}

// The output interface IP output last received a segment for.
extern uint32_t tcpTestOutputIndex_g;

// The IPv4 datagram of a segment, checksums right.
std::vector<uint8_t> tcpTestDatagram(const tcpTestSegT &seg);
// A pool packet holding the bytes.
switchPktT *tcpTestPacket(const std::vector<uint8_t> &bytes);
// Parses a datagram TCP sent.
tcpTestSegT tcpTestParse(const std::vector<uint8_t> &datagram);

// The user record the tests' callbacks fill.
struct tcpTestUserT {
    std::vector<std::pair<uint32_t, uint32_t>> states;  // old, new
    std::vector<int32_t> reasons;                       // closeReason at each CLOSED
    std::vector<tcpTcbT *> tcbs;                         // the TCB of each state report
    uint32_t dataCalls = 0;
    uint32_t readyCalls = 0;
    std::string received;                                // bytes read in the data callback
    bool read = true;                                    // the data callback reads
};
extern tcpTestUserT *tcpTestUser_g;
void tcpTestData(tcpTcbT *tcb);
void tcpTestReady(tcpTcbT *tcb);
void tcpTestState(tcpTcbT *tcb, uint32_t oldState, uint32_t newState);

class tcpTest : public cmdDriverTest {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // One main-loop pass of the TCP service (when there is work).
    void pass();
    // Passes without ticks until no work is left (bounded).
    void settle();
    // n ticks, each followed by the passes its work needs.
    void ticks(uint32_t n);
    // The peer's segment, delivered and settled.
    void send(const tcpTestSegT &seg);
    // The segments TCP sent to IP output since the last take.
    std::vector<tcpTestSegT> sent();

    tcpTcbT *listen(uint32_t port, uint32_t bufferSize = 1024, uint32_t flags = 0);
    tcpTcbT *connect(uint32_t remotePort, uint32_t bufferSize = 1024, uint32_t flags = 0);
    // A connection accepted by a listener on port 7 from the peer's port,
    // handshake done; the peer's next sequence number is peerIss + 1 (1001
    // by default), ours in *ourNext.
    tcpTcbT *accepted(uint32_t *ourNext, uint32_t bufferSize = 1024, uint32_t flags = 0, uint32_t peerPort = 40000,
                      uint32_t peerIss = 1000);
    // The TCB in a slot (nullptr when free).
    static tcpTcbT *slot(uint32_t n) { return tcpTcbTable_g[n]; }
    static uint32_t used();
    // The router's address 198.18.1.1, held by the local interface local1.
    static void ownAddressAdd();
    static void ownAddressRemove();

    tcpTestUserT user_;
};
