// PIM in the test process over the IP module and IGMP of ipgIgmpTest: PIM
// started afresh for each test, VLAN interfaces with PIM on them, PIM
// datagrams built and handed to pim4RxPacket as IP local delivery would,
// every PIM datagram the router sends captured at the link output with its
// interface and destination, and the timer queues stepped on a virtual
// clock. Neighbours are made by Hellos received from them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ipg_igmp_fixture.h"
#include "pim4int.h"
#include "pim4msg.h"

// One PIM datagram the router sent.
struct pimSentT {
    uint32_t ifIndex;  // output IP interface (0: none known)
    uint32_t logIntNumber;
    uint32_t source;
    uint32_t destination;
    uint32_t ttl;
    uint32_t type;               // PIM message type
    std::vector<uint8_t> pim;    // the PIM message, header first
    // The body behind the PIM header.
    const uint8_t *Body() const { return pim.data() + PIM4_HDR_LEN; }
    uint32_t BodyLength() const { return static_cast<uint32_t>(pim.size()) - PIM4_HDR_LEN; }
};

// A Hello to receive: the options as pim4HelloBuild writes them.
struct pimHelloT {
    uint32_t holdtime = 105;
    uint32_t generationId = 0x1234;  // 0: no Generation ID option
    uint32_t drPriority = 1;
    bool withDrPriority = true;
    bool withHoldtime = true;
};

class pimTest : public ipgIgmpTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A VLAN interface vlan<vid> at 198.18.<vid>.1/24 (IGMP on it) with a
    // PIM interface of the mode; PIM is enabled first unless `enable` is false.
    pim4InterfaceT *PimVlan(uint32_t vid, uint32_t mode = PIM4_MODE_SPARSE, bool enable = true);
    // A finished PIM message (header and checksum written) of the type and body.
    static std::vector<uint8_t> Message(uint32_t type, const std::vector<uint8_t> &body);
    // A Hello's body with the options.
    static std::vector<uint8_t> HelloBody(const pimHelloT &hello);
    // The PIM message in an IP datagram from `source` to `destination`
    // (`ipOptions` bytes of IP options, a multiple of 4), received on the
    // PIM interface's logical interface at the switch port.
    static void Receive(const pim4InterfaceT *pimInt, uint32_t source, uint32_t destination,
                        const std::vector<uint8_t> &message, absPortNumT port = 1, uint32_t ipOptions = 0);
    // A Hello from `source` to 224.0.0.13.
    static void Hello(const pim4InterfaceT *pimInt, uint32_t source, const pimHelloT &hello = {},
                      absPortNumT port = 1);
    // The neighbour made by a Hello from `source`; null when refused.
    static pim4NbrT *Neighbour(const pim4InterfaceT *pimInt, uint32_t source, const pimHelloT &hello = {},
                               absPortNumT port = 1);
    // The host address .n on the PIM interface's subnet.
    static uint32_t Peer(const pim4InterfaceT *pimInt, uint32_t n) { return (pimInt->address & 0xFFFFFF00) | n; }
    // What the router sent since the last take, all of it or of one type.
    static std::vector<pimSentT> Sent();
    static std::vector<pimSentT> SentOfType(uint32_t type);
    // A counter of the interface: array PIM4_CNT_IN/OUT/BAD/WRONG, column.
    static uint32_t Count(const pim4InterfaceT *pimInt, uint32_t array, uint32_t column)
    {
        return pimInt->counters[array][column];
    }
    // A UDP datagram from `source` to the group arriving on the PIM
    // interface at the port, handed to IP's multicast forwarding.
    static void Data(const pim4InterfaceT *pimInt, uint32_t source, uint32_t group, absPortNumT port = 1);
    // The output IP interface of every other datagram sent since the last take.
    static std::vector<uint32_t> DataOut();
    // Logging and trapping of every kind on.
    static void LogAll();
    // The texts of the PIM log messages since the last take.
    static std::vector<std::string> Logs();

public:
    static std::vector<pimSentT> pimSent_;
    static std::vector<uint32_t> dataOut_;
};
