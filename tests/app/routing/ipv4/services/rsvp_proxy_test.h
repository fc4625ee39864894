// The proxy agent's tests on the RSVP fixture: entries made as the
// commands make them, data from h1 forwarded by the unit's receive and
// forwarding path, and the messages the unit sends for its proxy sessions.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ipgbytes.h"
#include "ipgutl.h"
#include "rsvp_fixture.h"
#include "rsvp_forward.h"

class rsvpProxyTest : public rsvpTest {
public:
    static constexpr uint32_t ALL_ONES = 0xFFFFFFFF;
    static constexpr uint32_t PROTOCOL_UDP = 17;

protected:
    void SetUp() override
    {
        rsvpTest::SetUp();
        rsvpProxyEnable();
        // Data is classified, and reservations admitted, on vlan20.
        EnableOn(VID20);
    }

    static void EnableOn(uint32_t vid)
    {
        Interface(vid)->enabled = 1;
        rsvpInterfaceEnabledRecount();
    }

    // A PATH entry for UDP to `address`/`mask`, ports low..high, from
    // HOST10 (any port) with TSPEC [t,1000,2000,1000,64,1500].
    static rsvpProxyEntryT PathEntry(const char *name, uint32_t address, uint32_t mask, uint16_t low, uint16_t high,
                                     uint32_t timeout = RSVP_PROXY_TIMEOUT_DEFAULT)
    {
        rsvpProxyEntryT entry{};
        std::strncpy(entry.name, name, RSVP_PROXY_NAME_MAX);
        entry.type = RSVP_PROXY_TYPE_PATH;
        entry.sessionProtocol = PROTOCOL_UDP;
        entry.sessionAddress = address;
        entry.sessionMask = mask;
        entry.sessionPortLow = low;
        entry.sessionPortHigh = high;
        entry.senderAddress = HOST10;
        entry.senderMask = ALL_ONES;
        entry.senderPortLow = 0;
        entry.senderPortHigh = 0xFFFF;
        const uint32_t tspec[5] = {1000, 2000, 1000, 64, 1500};
        std::memcpy(entry.tspec, tspec, sizeof(tspec));
        entry.timeout = timeout;
        return entry;
    }

    // A RESV entry for UDP to `address`/`port` behind the VLAN's interface.
    static rsvpProxyEntryT ResvEntry(const char *name, uint32_t address, uint16_t port, uint32_t vid, uint8_t style,
                                     const std::vector<uint32_t> &flowspec)
    {
        rsvpProxyEntryT entry{};
        std::strncpy(entry.name, name, RSVP_PROXY_NAME_MAX);
        entry.type = RSVP_PROXY_TYPE_RESV;
        entry.sessionProtocol = PROTOCOL_UDP;
        entry.sessionAddress = address;
        entry.sessionMask = ALL_ONES;
        entry.sessionPortLow = port;
        entry.sessionPortHigh = port;
        entry.ifId = ipIntGetIfId(Index(vid));
        entry.logicalNumber = 0;
        entry.ifCode = IfCode(vid);
        entry.style = style;
        entry.flowService = RSVP_SERVICE_CONTROLLED_LOAD;
        for (uint32_t i = 0; i < 5 && i < flowspec.size(); i++)
            entry.flowspec[i] = flowspec[i];
        return entry;
    }

    static void Create(const rsvpProxyEntryT &entry) { ASSERT_EQ(0u, rsvpProxyEntryCreate(&entry)); }

    // A UDP datagram of 100 bytes (another protocol number when given).
    static rsvpBytesT Udp(uint32_t source, uint16_t sourcePort, uint32_t destination, uint16_t destinationPort,
                          uint8_t protocol = PROTOCOL_UDP)
    {
        rsvpBytesT datagram = rsvpUdpData(source, sourcePort, destination, destinationPort, 100);
        datagram[9] = protocol;
        ipPut16(datagram.data() + 10, 0);
        ipPut16(datagram.data() + 10, ipChecksum(datagram.data(), 20));
        return datagram;
    }

    // The datagram from h1 through the unit's receive and forwarding path;
    // what the unit sent meanwhile is kept for SentOfType.
    static void Forward(const rsvpBytesT &datagram)
    {
        std::vector<rsvpSentT> before = sent_;
        const std::vector<rsvpSentT> left = rsvpForward(datagram, VID10);
        before.insert(before.end(), left.begin(), left.end());
        sent_.swap(before);
    }

    // The RSVP messages sent since the last take, of one type.
    static std::vector<rsvpSentT> SentOfType(uint8_t type)
    {
        std::vector<rsvpSentT> kept;
        for (const rsvpSentT &sent : SentRsvp())
            if (sent.Message().type == type)
                kept.push_back(sent);
        return kept;
    }

    // The sender of a message's SENDER_TEMPLATE or first FILTER_SPEC.
    static uint32_t SenderOf(const rsvpTestDecodedT &message, uint8_t objectClass = RSVP_CLASS_SENDER_TEMPLATE)
    {
        const rsvpTestObjT *object = message.Find(objectClass);
        return object != nullptr ? object->U32(0) : 0;
    }
    static uint32_t SenderPortOf(const rsvpTestDecodedT &message, uint8_t objectClass = RSVP_CLASS_SENDER_TEMPLATE)
    {
        const rsvpTestObjT *object = message.Find(objectClass);
        return object != nullptr ? object->U16(6) : 0;
    }
};
