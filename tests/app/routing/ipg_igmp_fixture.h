// IGMP over the IP module in the test process: eight switch ports (0..7 of
// unit 0, records only, no chip behind them), VLAN interfaces, IGMP
// running on them, the timer queues stepped on a virtual clock, IGMP
// messages built and handed to igmpReceive, every datagram the router sends
// captured at the link output, and a recording notify callback that stands
// in for a multicast routing protocol (route owner "Other").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ipg_fixture.h"
#include "ipgigmp.h"

// One IGMP message the router sent.
struct igmpSentT {
    uint32_t ipIntIndex;
    uint32_t source;
    uint32_t destination;
    uint8_t type;
    uint8_t code;
    uint32_t group;
    uint32_t ttl;
};

// One call of the recording notify callback.
struct igmpNotifiedT {
    uint32_t ipIntIndex;
    int32_t port;
    uint32_t operation;
    uint32_t group;
    uint32_t source;
    bool operator==(const igmpNotifiedT &other) const = default;
};

// A message to receive: type, maximum response code, group, IP source and
// destination, and how the bytes are spoiled for the checks.
struct igmpMessageT {
    uint8_t type;
    uint8_t code;
    uint32_t group;
    uint32_t source;
    uint32_t destination;
    uint32_t igmpLength = 8;    // bytes of IGMP after the IP header
    bool badChecksum = false;
    bool routerAlert = false;   // a 24-byte IP header
};

class ipgIgmpTest : public ipgTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A VLAN interface vlan<vid> at 198.18.<vid>.1/24 with IGMP enabled on
    // it, and its VLAN (no ports) for the commands.
    ipIntT *IgmpVlan(uint32_t vid);
    // The message received on the interface (its logical interface 0) at the port.
    static void Receive(const ipIntT *ipInt, const igmpMessageT &message, int32_t port = 1);
    // A version-2 report, a leave and a query from a host of the interface.
    static void Report(const ipIntT *ipInt, uint32_t group, uint32_t host, int32_t port = 1,
                       uint8_t type = IGMP_TYPE_V2_REPORT);
    static void Leave(const ipIntT *ipInt, uint32_t group, uint32_t host, int32_t port = 1);
    static void Query(const ipIntT *ipInt, uint32_t group, uint32_t source, uint8_t code = 100);
    // Steps the timer queues by tenths of a second, or seconds.
    static void Tenths(uint32_t tenths);
    static void Seconds(uint32_t seconds) { Tenths(seconds * 10); }
    // What the router sent since the last take.
    static std::vector<igmpSentT> Sent();
    // The recording callback's calls since the last take.
    static std::vector<igmpNotifiedT> Notified();
    // The host address .n on the interface's subnet.
    static uint32_t Host(const ipIntT *ipInt, uint32_t n);
    static std::string Run(const std::string &line) { return cmdDriverRun(line).text(16); }

public:
    std::vector<vlanRecordT *> vlans_;
    uint32_t savedBoard_ = 0;
    uint32_t savedLast_ = 0;
    uint32_t savedHigh_ = 0;
    static std::vector<igmpSentT> sent_;
    static std::vector<igmpNotifiedT> notified_;
};
