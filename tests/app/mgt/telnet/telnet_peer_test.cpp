// Incoming connections by their peers, from raw peers at addresses of their
// own (all reach the unit as front-port hosts do): failed logins counted
// per address across connections and the lockout they lead to, a few
// sessions per address at the login prompt, and the session slot kept for
// the management port.
#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "mono.h"
#include "telnet.h"
#include "telnet_peer.h"
#include "tty.h"
#include "user.h"
#include "userint.h"

namespace {

constexpr char LOCKOUT_TEXT[] = "This device is locked out temporarily (login-lockout).";
constexpr uint32_t FRONT_A = 0xC612010A;     // 198.18.1.10
constexpr uint32_t FRONT_B = 0xC612010B;     // 198.18.1.11

// One raw peer connection: the numbers both ways and what it received.
struct peerT {
    uint32_t address;
    uint32_t port;
    uint32_t seq = 1000;
    uint32_t ack = 0;
    bool closed = false;  // a FIN or RST arrived
    std::string got;
};

class telnetPeerTest : public telnetTest {
protected:
    // The peer's connection to port 23, handshake done and the prompt shown.
    peerT &open(uint32_t address)
    {
        peers_.push_back(peerT{address, 40000 + static_cast<uint32_t>(peers_.size()), 1000, 0, false, {}});
        peerT &peer = peers_.back();
        segment(peer, TCP_SYN, "");
        exchange();
        peer.seq = 1001;
        segment(peer, TCP_ACK, "");
        seconds(1);
        exchange();
        return peer;
    }
    void type(peerT &peer, const std::string &text)
    {
        segment(peer, TCP_ACK | TCP_PSH, text);
        peer.seq += static_cast<uint32_t>(text.size());
        seconds(1);
        exchange();
    }
    // The peer's FIN; the server's FIN is acknowledged when it comes.
    void hangUp(peerT &peer)
    {
        segment(peer, TCP_ACK | TCP_FIN, "");
        ++peer.seq;
        exchange();
    }
    // Sends one segment of the peer.
    void segment(peerT &peer, uint8_t flags, const std::string &data)
    {
        tcpTestSegT seg = tcpTestPeerSeg(peer.seq, peer.ack, flags, data);
        seg.source = peer.address;
        seg.sourcePort = peer.port;
        seg.destinationPort = 23;
        if ((flags & TCP_SYN) != 0)
            seg.options = {2, 4, 0x05, 0xb4};
        send(seg);
        run();
    }
    // Takes in what the server sent, each peer acknowledging what it got,
    // until the server has nothing more to say (bounded).
    void exchange()
    {
        for (int round = 0; round < 20; ++round) {
            std::vector<peerT *> acknowledging;
            for (const tcpTestSegT &seg : sent()) {
                for (peerT &peer : peers_) {
                    if (seg.destination != peer.address || seg.destinationPort != peer.port)
                        continue;
                    peer.got.append(seg.data.begin(), seg.data.end());
                    const uint32_t fin = (seg.flags & (TCP_FIN | TCP_SYN)) != 0 ? 1 : 0;
                    if (!seg.data.empty() || fin != 0) {
                        peer.ack = seg.seq + static_cast<uint32_t>(seg.data.size()) + fin;
                        if ((seg.flags & TCP_SYN) == 0)
                            acknowledging.push_back(&peer);
                    }
                    if ((seg.flags & (TCP_FIN | TCP_RST)) != 0)
                        peer.closed = true;
                }
            }
            if (acknowledging.empty())
                return;
            for (peerT *peer : acknowledging)
                segment(*peer, TCP_ACK, "");
        }
    }
    // A connection the server took: it shows the login prompt and stays.
    static bool prompted(const peerT &peer) { return !peer.closed && peer.got.find("login:") != std::string::npos; }
    // A connection the server refused: closed without a word.
    static bool refused(const peerT &peer) { return peer.closed && peer.got.empty(); }
    void wrongPassword(peerT &peer) { type(peer, "manager\rwrong\r"); }
    void logIn(peerT &peer) { type(peer, "manager\r" + std::string(USER_MANAGER_PASSWORD_DEFAULT) + "\r"); }
    // One connection with one wrong password, hung up.
    void guessOnce(uint32_t address)
    {
        peerT &guess = open(address);
        wrongPassword(guess);
        hangUp(guess);
    }

    std::deque<peerT> peers_;
};

// Twenty wrong passwords over twenty connections from one address: the
// LOGINFAIL-th locks the address out for LOCKOUTPD with the lockout text;
// the other address logs in meanwhile, and the locked one once the period
// is over.
TEST_F(telnetPeerTest, FailuresFromOneAddressCountAcrossItsConnections)
{
    userSecurityParamsT params = *userSecurityParamsGet();
    params.lockoutPeriod = 30;
    userSecurityParamsApply(&params);
    uint32_t lockedAt = 0;
    for (uint32_t attempt = 1; attempt <= 20 && lockedAt == 0; ++attempt) {
        peerT &guess = open(FRONT_A);
        if (!prompted(guess))
            break;
        wrongPassword(guess);
        if (guess.got.find(LOCKOUT_TEXT) != std::string::npos)
            lockedAt = attempt;
        hangUp(guess);
    }
    EXPECT_EQ(lockedAt, params.loginFail) << "one wrong password on each connection";
    EXPECT_EQ(userLockoutCount(), 1u);
    EXPECT_EQ(userCountersGet()->loginLockouts, 1u);
    for (uint32_t attempt = 0; attempt < 15; ++attempt)
        EXPECT_TRUE(refused(open(FRONT_A))) << "connection " << attempt << " after the lockout";
    EXPECT_EQ(telnetCounters_g.refusedLockedOut, 15u);

    peerT &other = open(FRONT_B);
    ASSERT_TRUE(prompted(other));
    logIn(other);
    EXPECT_NE(other.got.find("Manager > "), std::string::npos) << other.got;

    seconds(params.lockoutPeriod);
    peerT &again = open(FRONT_A);
    ASSERT_TRUE(prompted(again)) << "the lockout period is over";
    wrongPassword(again);
    EXPECT_EQ(again.got.find(LOCKOUT_TEXT), std::string::npos) << "the count started afresh";
}

// Wrong passwords in turn on every session an address may hold at the login
// prompt: each counts when it is made, the LOGINFAIL-th locks the address
// out and ends all of its sessions at the prompt with the lockout line, so
// no more than LOGINFAIL wrong passwords get in; its logged-in session
// stays.
TEST_F(telnetPeerTest, ParallelConnectionsGetNoMoreWrongPasswordsInThanTheLimit)
{
    peerT &loggedIn = open(FRONT_A);
    logIn(loggedIn);
    ASSERT_NE(loggedIn.got.find("Manager > "), std::string::npos) << loggedIn.got;
    std::vector<peerT *> guessing;
    for (uint32_t i = 0; i < TELNET_WAITING_PER_PEER; ++i) {
        guessing.push_back(&open(FRONT_A));
        ASSERT_TRUE(prompted(*guessing.back())) << i;
    }
    const uint32_t failuresBefore = userCountersGet()->totalPwdFails;
    for (uint32_t round = 0; round < 4; ++round) {
        for (peerT *peer : guessing) {
            if (!peer->closed)
                wrongPassword(*peer);
        }
    }
    EXPECT_EQ(userCountersGet()->totalPwdFails - failuresBefore, userSecurityParamsGet()->loginFail);
    EXPECT_EQ(userCountersGet()->loginLockouts, 1u);
    for (const peerT *peer : guessing) {
        EXPECT_TRUE(peer->closed);
        EXPECT_NE(peer->got.find(LOCKOUT_TEXT), std::string::npos) << peer->got;
    }
    EXPECT_EQ(telnetSessionCount(), 1u) << "the logged-in session stays";
    EXPECT_FALSE(loggedIn.closed);
}

// The count of an address goes with LOGINFAIL, is cleared by a login from
// it and is forgotten a lockout period after its last failure.
TEST_F(telnetPeerTest, AnAddressCountIsClearedByALoginAndForgottenAfterTheLockoutPeriod)
{
    userSecurityParamsT params = *userSecurityParamsGet();
    params.loginFail = 3;
    params.lockoutPeriod = 20;
    userSecurityParamsApply(&params);
    const userAddressT a = {USER_ADDRESS_IPV4, {198, 18, 1, 10}};
    for (uint32_t i = 0; i < 2; ++i)
        guessOnce(FRONT_A);
    EXPECT_EQ(userLoginFailureCount(&a), 2u);
    logIn(open(FRONT_A));
    EXPECT_EQ(userLoginFailureCount(&a), 0u) << "a login clears the address's count";

    for (uint32_t i = 0; i < 2; ++i)
        guessOnce(FRONT_A);
    seconds(18);  // the second failure was a second ago
    EXPECT_EQ(userLoginFailureCount(&a), 2u);
    seconds(2);
    EXPECT_EQ(userLoginFailureCount(&a), 0u) << "forgotten 20 s after the last failure";
    peerT &late = open(FRONT_A);
    wrongPassword(late);
    wrongPassword(late);
    EXPECT_FALSE(late.closed) << "two failures of a fresh count lock nothing";
    EXPECT_EQ(userLockoutCount(), 0u);
    wrongPassword(late);
    EXPECT_NE(late.got.find(LOCKOUT_TEXT), std::string::npos);
    EXPECT_EQ(userLockoutCount(), 1u);
}

// An address has at most TELNET_WAITING_PER_PEER sessions at the login
// prompt; its logged-in sessions do not count, nor do other addresses'.
TEST_F(telnetPeerTest, AnAddressWaitsAtTheLoginPromptWithAFewSessionsOnly)
{
    std::vector<peerT *> waiting;
    for (uint32_t i = 0; i < TELNET_WAITING_PER_PEER; ++i) {
        waiting.push_back(&open(FRONT_A));
        ASSERT_TRUE(prompted(*waiting.back())) << i;
    }
    logs();
    EXPECT_TRUE(refused(open(FRONT_A)));
    EXPECT_NE(logs().find("Rejecting telnet connection from 198.18.1.10"), std::string::npos);
    EXPECT_EQ(telnetCounters_g.refusedPerPeer, 1u);
    EXPECT_TRUE(prompted(open(FRONT_B))) << "another address is not held back";

    logIn(*waiting[0]);
    EXPECT_TRUE(prompted(open(FRONT_A))) << "a logged-in session leaves room for another at the prompt";
    EXPECT_TRUE(refused(open(FRONT_A)));
    EXPECT_EQ(telnetSessionCount(), TELNET_WAITING_PER_PEER + 2);
}

// Malformed connections one after the other, more than the session table
// holds: each ends its session at once, however the peer leaves, and TCP's
// close holds neither a session slot nor pool buffers afterwards.
TEST_F(telnetPeerTest, EndedConnectionsHoldNoSlotNorBuffers)
{
    struct caseT {
        const char *what;
        std::string sent;
        bool acknowledgesOurFin;
    };
    const caseT cases[] = {
        {"Control-D at the login prompt", "\xff\xfa\x18 junk \x04", true},
        {"an endless sub-negotiation, then the peer hangs up", "\xff\xfa\x18" + std::string(300, 'A'), true},
        {"the peer hangs up and never acknowledges our FIN", "\xff\xfd\x18\xff", false},
    };
    const uint32_t freeBefore = monoAppBufferFreeCountGet();
    for (const caseT &c : cases) {
        for (uint32_t n = 0; n < 2 * TELNET_SESSION_MAX; ++n) {
            peerT &peer = open(FRONT_A);
            ASSERT_TRUE(prompted(peer)) << c.what << ", connection " << n;
            type(peer, c.sent);
            if (!peer.closed) {
                segment(peer, TCP_ACK | TCP_FIN, "");
                ++peer.seq;
            }
            if (c.acknowledgesOurFin)
                exchange();
            else
                sent();
            EXPECT_EQ(telnetSessionCount(), 0u) << c.what << ", connection " << n;
        }
        EXPECT_GE(monoAppBufferFreeCountGet() + 2 * TELNET_SESSION_MAX, freeBefore) << c.what;
    }
    EXPECT_EQ(telnetCounters_g.refusedPerPeer, 0u);
    seconds(1);
    EXPECT_GE(monoAppBufferFreeCountGet() + 2 * TELNET_SESSION_MAX, freeBefore)
        << "the closes in TIME_WAIT keep no rings";
}

// Front-port connections leave the last free slot to the management port
// (a host on eth0 takes it in the unit's peers test): the session limit
// stays 32 in all. With a limit of one slot there is nothing to keep.
TEST_F(telnetPeerTest, FrontPortConnectionsLeaveTheLastSlotFree)
{
    for (uint32_t n = 0; n + TELNET_MANAGEMENT_SLOTS < TELNET_SESSION_MAX; ++n) {
        peerT &peer = open(0xC6120200 + n / TELNET_WAITING_PER_PEER);  // 198.18.2.x, a few each
        ASSERT_TRUE(prompted(peer)) << n;
    }
    logs();
    EXPECT_TRUE(refused(open(0xC6120300)));
    EXPECT_NE(logs().find("Rejecting telnet connection from 198.18.3.0"), std::string::npos);
    EXPECT_EQ(telnetCounters_g.refusedReserved, 1u);
    EXPECT_EQ(telnetSessionCount(), TELNET_SESSION_MAX - TELNET_MANAGEMENT_SLOTS);
    EXPECT_EQ(telnetSessionTable_g[TELNET_SESSION_MAX - 1].inUse, 0u);

    telnetModulePurge();
    run();
    telnetConfig_g.maxSessions = 1;
    EXPECT_TRUE(prompted(open(FRONT_A)));
}

}  // namespace
