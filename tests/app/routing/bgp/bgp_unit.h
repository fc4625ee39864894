// BGP's peers and messages in the test process: the IP module's fixture
// with BGP's tables made afresh for each test, the FSM events it queues and
// the messages it queues for sending read back, and received messages handed
// to its dispatcher as the transport cuts them out.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "bgpint.h"
#include "ipg_fixture.h"

using bgpBytesT = std::vector<uint8_t>;
// A queued FSM event: the connection and the event.
using bgpEventT = std::pair<const bgpConnT *, uint32_t>;

class bgpTest : public ipgTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A peer with a private policy of the defaults (or template n), created;
    // null when creation failed.
    bgpPeerT *Peer(uint32_t address, uint32_t remoteAs, uint32_t templateNumber = 0);
    // The FSM events queued, in order, taken off the queue.
    std::vector<bgpEventT> Events();
    // Hands the first queued FSM event to the state machine, leaving the
    // events it raises queued (the service would go on with them).
    static void HandleOneEvent();
    // A pass start whose row budget is already spent: the process scheduler
    // called with it runs exactly one slice.
    static uint32_t SpentPassStart();
    // The messages on the connection's high-priority queue, taken off it,
    // with the transmit priority of each.
    std::vector<bgpBytesT> Sent(bgpConnT *conn, std::vector<uint16_t> *priorities = nullptr);
    // Hands the message to the dispatcher: its first 19 bytes as the header,
    // the rest as the body.
    void Receive(bgpConnT *conn, const bgpBytesT &message);
    // Queues the message for the service, as the transport does once it has
    // cut it out of the stream.
    void Queue(bgpConnT *conn, const bgpBytesT &message);
    // Makes the work with `arrange`, then runs one pass of the service; tries
    // again with the fixture made afresh (five tries at most) while the pass
    // took the row budget or more, since such a pass may have stopped early.
    // False when every pass overran: the machine was too loaded to show what
    // one pass takes.
    bool OnePassWithinBudget(const std::function<void()> &arrange);
    // 1 when the process is waiting to run or has run since the set-up (the
    // main-loop service may have run it in the pass that scheduled it).
    static bool Scheduled(uint32_t process)
    {
        return (bgpProcessRunnable_g & (1u << process)) != 0 || bgpProcessStartsGet(process) != 0;
    }

    bgpPeerConfigT config_{};
    bgpPeerPolicyT policy_{};
};

// A message of the type with the body, its marker and length set.
bgpBytesT bgpMessage(uint8_t type, const bgpBytesT &body);
// An OPEN body: version 4, the AS, hold time, identifier and parameters.
bgpBytesT bgpOpenBody(uint32_t as, uint32_t holdTime, uint32_t id, const bgpBytesT &parameters = {});

// Every count the attribute database's records are drawn from or kept in:
// the table entries, the free lists' units in use and the list nodes and
// handles in use.
std::vector<uint32_t> bgpDbUsage();
