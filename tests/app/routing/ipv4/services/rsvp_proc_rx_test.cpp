// Receiving: which datagrams are RSVP's, what a disabled RSVP and an
// unknown message type do, and messages that only pass through.
#include "rsvp_proc.h"

#include <cstring>

#include "ipgoutput.h"
#include "mono.h"

namespace {

class rsvpProcRxTest : public rsvpProcTest {};

TEST_F(rsvpProcRxTest, RsvpsDatagramsAreProtocol46AndUdpToPort1698)
{
    auto datagram = [](uint8_t protocol, uint16_t port, uint32_t total, uint16_t fragment) {
        rsvpBytesT bytes(28, 0);
        ipHeaderBuild(bytes.data(), total, protocol, HOST10, HOST20, 0, 63);
        bytes[6] = static_cast<uint8_t>(fragment >> 8);
        bytes[7] = static_cast<uint8_t>(fragment);
        bytes[22] = static_cast<uint8_t>(port >> 8);
        bytes[23] = static_cast<uint8_t>(port);
        return bytes;
    };
    struct caseT {
        const char *datagram;
        rsvpBytesT bytes;
        uint32_t rsvp;
    };
    const caseT cases[] = {
        {"protocol 46", datagram(46, 0, 28, 0), 1},
        {"UDP to 1698", datagram(17, 1698, 28, 0), 1},
        {"UDP to 1699", datagram(17, 1699, 28, 0), 0},
        {"TCP to 1698", datagram(6, 1698, 28, 0), 0},
        {"a later fragment of UDP", datagram(17, 1698, 28, 0x0010), 0},
        {"UDP too short for its ports", datagram(17, 1698, 23, 0), 0},
    };
    for (const caseT &each : cases) {
        SCOPED_TRACE(each.datagram);
        EXPECT_EQ(rsvpPacketIsRsvp(each.bytes.data()), each.rsvp);
    }
    rsvpDisable();
    EXPECT_EQ(rsvpPacketIsRsvp(cases[0].bytes.data()), 0u);
    EXPECT_EQ(rsvpPacketIsRsvp(cases[1].bytes.data()), 0u);
}

TEST_F(rsvpProcRxTest, WhatCannotBeProcessedIsFreedWithoutEffect)
{
    const uint32_t records = RecordsInUse();
    const uint32_t buffers = monoAppBufferFreeCountGet();
    const rsvpCountersT before = rsvpCounters_g;
    // A type the router does not know, for it.
    rsvpTestMsg unknown(9);
    unknown.Session(HOST20, UDP, PORT).Hop(HOST10, 1).TimeValues();
    Receive(unknown.Datagram(HOST10, OWN10), VID10);
    // Anything while RSVP is disabled.
    rsvpDisable();
    PathArrives(Path());
    EXPECT_EQ(RecordsInUse(), records);
    EXPECT_EQ(std::memcmp(&rsvpCounters_g, &before, sizeof before), 0);
    EXPECT_TRUE(SentRsvp().empty());
    EXPECT_EQ(monoAppBufferFreeCountGet(), buffers);
}

TEST_F(rsvpProcRxTest, AResvForAnotherRouterPassesThroughCounted)
{
    PathArrives(Path());
    SentRsvp();
    DebugOn(RSVP_DEBUG_PACKET | RSVP_DEBUG_EVENT, {VID20, VID30});
    ResvArrives(Resv(RSVP_STYLE_WF).FlowspecCl(), HOST20, HOST30);
    EXPECT_EQ(rsvpCounters_g.fwdResv, 1u);
    EXPECT_EQ(rsvpCounters_g.inResv, 0u);
    EXPECT_EQ(rsvpCounters_g.resvStates, 0u);
    std::vector<rsvpSentT> sent = SentRsvp();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].vid, VID30);
    EXPECT_EQ(sent[0].Destination(), HOST30);
    EXPECT_EQ(sent[0].priority, RSVP_PRIORITY_MESSAGE);
    EXPECT_NE(Debug().find("Pkt Fd RAW Resv"), std::string::npos);
}

}  // namespace
