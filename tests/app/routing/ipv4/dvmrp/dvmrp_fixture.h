// DVMRP in the test process over the IP module and IGMP of ipgIgmpTest:
// DVMRP started afresh for each test, VLAN interfaces 198.18.<vid>.1/24
// with DVMRP on them, DVMRP messages (IGMP type 0x13) built and handed to
// igmpReceive as from a neighbour at a switch port, every DVMRP message the
// router sends captured at the link output as bytes, and the timer queues
// stepped on a virtual clock (tick queue 1 is DVMRP's).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dvmrpint.h"
#include "ipg_igmp_fixture.h"

// One DVMRP message the router sent.
struct dvmrpSentT {
    uint32_t ifIndex;  // output IP interface (0: none known)
    uint32_t source;
    uint32_t destination;
    uint32_t ttl;
    uint32_t tos;
    uint8_t code;
    std::vector<uint8_t> message;  // header first
    const uint8_t *Body() const { return message.data() + DVMRP_HEADER_LENGTH; }
    uint32_t BodyLength() const { return static_cast<uint32_t>(message.size()) - DVMRP_HEADER_LENGTH; }
    // The body's 32-bit words (a probe: generation id, then the neighbours).
    std::vector<uint32_t> Words() const;
};

// A header's version bytes: what this router sends unless a test says.
struct dvmrpVersionT {
    uint8_t capabilities = DVMRP_CAPABILITIES_SENT;
    uint8_t minor = DVMRP_MINOR_VERSION;
    uint8_t major = DVMRP_MAJOR_VERSION;
};

class dvmrpTest : public ipgIgmpTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A VLAN interface vlan<vid> at 198.18.<vid>.1/24 (IGMP on it) with a
    // DVMRP interface; DVMRP is enabled first unless `enable` is false.
    dvmrpInterfaceT *DvmrpVlan(uint32_t vid, bool enable = true);
    // A finished DVMRP message (header and checksum) of the code and body.
    static std::vector<uint8_t> Message(uint8_t code, const std::vector<uint8_t> &body,
                                        const dvmrpVersionT &version = {});
    // The message in an IP datagram from `source` to `destination`
    // (224.0.0.4 when 0), received on the interface at the switch port.
    static void Receive(const dvmrpInterfaceT *interface, uint32_t source, const std::vector<uint8_t> &message,
                        int32_t port = 1, uint32_t destination = 0);
    // A probe from `source`: its generation id and the routers it lists.
    static void Probe(const dvmrpInterfaceT *interface, uint32_t source, uint32_t generationId,
                      const std::vector<uint32_t> &listed = {}, int32_t port = 1, const dvmrpVersionT &version = {});
    // A neighbour made by a probe that lists this router (two-way); its
    // sends taken.
    dvmrpNeighbourT *TwoWay(dvmrpInterfaceT *interface, uint32_t source, int32_t port = 1);
    // Body helpers: 32-bit words in network order.
    static std::vector<uint8_t> Words(const std::vector<uint32_t> &words);
    // The host address .n on the interface's subnet, and the router's own.
    static uint32_t Peer(const dvmrpInterfaceT *interface, uint32_t n)
    {
        return (dvmrpInterfaceAddress(interface) & 0xFFFFFF00) | n;
    }
    // What the router sent since the last take, all of it or of one code.
    static std::vector<dvmrpSentT> Sent();
    static std::vector<dvmrpSentT> SentOfCode(uint8_t code);
    // Debug output to the console session (16) with the interface's
    // options on (nullptr: only the output); the text printed since the
    // last take.
    static void DebugOn(dvmrpInterfaceT *interface, uint32_t options);
    static std::string DebugText() { return cmdDriverCollect().text(16); }

public:
    static std::vector<dvmrpSentT> dvmrpSent_;
};
