// The IPv4 packet path in the test process: datagrams queued as the link
// layer would, what the router sends itself taken at IP output and what it
// forwards taken at the link output.
#include <algorithm>
#include <cstring>
#include <vector>

#include "ip.h"
#include "ip_capture.h"
#include "ipg.h"
#include "ipg_fixture.h"
#include "ipgaddrc.h"
#include "ipgarp.h"
#include "ipgoutput.h"
#include "ipgpkt.h"
#include "ipgrx.h"
#include "log.h"
#include "mono.h"
#include "vrrpint.h"

namespace {

constexpr uint32_t OWN1 = ipgAddr(198, 18, 1, 1);
constexpr uint32_t OWN2 = ipgAddr(198, 18, 2, 1);
constexpr uint32_t H1 = ipgAddr(198, 18, 1, 10);
constexpr uint32_t H2 = ipgAddr(198, 18, 1, 20);
constexpr uint32_t H3 = ipgAddr(198, 18, 2, 10);
constexpr uint32_t MASK24 = 0xFFFFFF00;

struct SentT {
    std::vector<uint8_t> bytes;
    uint32_t nextHop;
};
std::vector<SentT> own_f;     // the router's own datagrams
std::vector<SentT> linked_f;  // what the link output transmits

// The texts the log received since the last look.
std::vector<std::string> LogTexts()
{
    std::vector<std::string> texts;
    for (const logRecordedT &record : cmdDriverCollect().logs)
        texts.push_back(record.text);
    return texts;
}
bool Logged(const std::vector<std::string> &texts, const std::string &start)
{
    for (const std::string &text : texts)
        if (text.rfind(start, 0) == 0)
            return true;
    return false;
}

std::vector<uint8_t> Bytes(switchPktT *packet)
{
    std::vector<uint8_t> bytes(packet->data, packet->data + packet->length);
    monoAppBufferChainFree(packet);
    return bytes;
}
void OwnSink(switchPktT *packet) { own_f.push_back({Bytes(packet), 0}); }
void LinkSink(switchPktT *packet, const ipLogIntT *, uint32_t nextHop) { linked_f.push_back({Bytes(packet), nextHop}); }

uint32_t Get16(const uint8_t *p) { return static_cast<uint32_t>(p[0] << 8 | p[1]); }
uint32_t Get32(const uint8_t *p) { return Get16(p) << 16 | Get16(p + 2); }

// An IPv4 datagram: header (with `options`, padded to words), then payload.
struct DatagramT {
    uint32_t source = H1;
    uint32_t destination = OWN1;
    uint32_t protocol = 1;
    uint32_t ttl = 64;
    uint32_t flagsOffset = 0;
    std::vector<uint8_t> options;
    std::vector<uint8_t> payload;
};

std::vector<uint8_t> Build(const DatagramT &d)
{
    std::vector<uint8_t> options = d.options;
    while (options.size() % 4 != 0)
        options.push_back(0);
    const uint32_t header = 20 + static_cast<uint32_t>(options.size());
    std::vector<uint8_t> b(header + d.payload.size());
    b[0] = static_cast<uint8_t>(0x40 | header / 4);
    ipPut16(&b[2], static_cast<uint32_t>(b.size()));
    ipPut16(&b[4], 0x1234);
    ipPut16(&b[6], d.flagsOffset);
    b[8] = static_cast<uint8_t>(d.ttl);
    b[9] = static_cast<uint8_t>(d.protocol);
    ipPut32(&b[12], d.source);
    ipPut32(&b[16], d.destination);
    std::memcpy(&b[20], options.data(), options.size());
    std::memcpy(&b[header], d.payload.data(), d.payload.size());
    ipPut16(&b[10], ipChecksum(b.data(), header));
    return b;
}

// An ICMP message of the type with `length` bytes in all, checksum set.
std::vector<uint8_t> Icmp(uint32_t type, uint32_t length = 64)
{
    std::vector<uint8_t> m(length);
    m[0] = static_cast<uint8_t>(type);
    for (uint32_t i = 8; i < length; ++i)
        m[i] = static_cast<uint8_t>(i);
    ipPut16(&m[2], ipChecksum(m.data(), length));
    return m;
}

// A UDP datagram's payload: header with the given length field, checksum 0.
std::vector<uint8_t> Udp(uint32_t destinationPort, uint32_t data, int32_t lengthField = -1)
{
    std::vector<uint8_t> u(8 + data);
    ipPut16(&u[0], 40000);
    ipPut16(&u[2], destinationPort);
    ipPut16(&u[4], lengthField >= 0 ? static_cast<uint32_t>(lengthField) : 8 + data);
    return u;
}

// A TCP segment's header to the port, no flags.
std::vector<uint8_t> TcpTo(uint32_t destinationPort)
{
    std::vector<uint8_t> t(20);
    ipPut16(&t[0], 40000);
    ipPut16(&t[2], destinationPort);
    t[12] = 5 << 4;
    return t;
}

class ipgPathTest : public ipgTest {
protected:
    void SetUp() override
    {
        ipgTest::SetUp();
        ipArpInit();
        own_f.clear();
        linked_f.clear();
        ipIcmpErrorSendTake();
        vlan1_ = VlanLogInt(1, 0, OWN1, MASK24);
        vlan2_ = VlanLogInt(2, 0, OWN2, MASK24);
        ipRouteAdd(OWN1 & MASK24, MASK24, 0, 1, IP_METRIC_NONE, vlan1_->ipInt->index, 0, IP_PROTO_INTERFACE, 0,
                   0xFFFFFFFF, 0, IP_ROUTE_DIRECT, 0, 0, 0);
        ipRouteAdd(OWN2 & MASK24, MASK24, 0, 1, IP_METRIC_NONE, vlan2_->ipInt->index, 0, IP_PROTO_INTERFACE, 0,
                   0xFFFFFFFF, 0, IP_ROUTE_DIRECT, 0, 0, 0);
        ipOutputSinkSet(OwnSink);
        ipLinkSinkSet(LinkSink);
    }
    void TearDown() override
    {
        ipOutputSinkSet(nullptr);
        ipLinkSinkSet(nullptr);
        ipArpReset();
        ipgTest::TearDown();
    }
    // Queues the bytes as received on the logical interface's VLAN and runs
    // the receive queue.
    void Receive(const std::vector<uint8_t> &bytes, const ipLogIntT *on, uint32_t l2Class = IP_L2_UNICAST)
    {
        switchPktT *packet = Packet(bytes);
        ASSERT_NE(packet, nullptr);
        ipRxEnqueue(packet, on->ipInt->index, 3, l2Class);
        ipRxQueueProcess();
    }
    // A one-buffer packet of the bytes as the link layer hands it on.
    static switchPktT *Packet(const std::vector<uint8_t> &bytes)
    {
        switchPktT *packet = ipPktNew(100);
        if (packet == nullptr)
            return nullptr;
        std::memcpy(packet->data, bytes.data(), bytes.size());
        packet->length = static_cast<uint16_t>(bytes.size());
        packet->totalLength = static_cast<uint32_t>(bytes.size());
        return packet;
    }
    ipLogIntT *vlan1_ = nullptr;
    ipLogIntT *vlan2_ = nullptr;
};

TEST_F(ipgPathTest, BrokenHeadersAreHeaderErrorsAndGoNowhere)
{
    struct CaseT {
        const char *name;
        void (*spoil)(std::vector<uint8_t> &b);
    };
    const CaseT cases[] = {
        {"version 6", [](std::vector<uint8_t> &b) { b[0] = 0x65; }},
        {"header length 16", [](std::vector<uint8_t> &b) { b[0] = 0x44; }},
        {"header longer than the buffer", [](std::vector<uint8_t> &b) { b[0] = 0x4F; b.resize(40); }},
        {"checksum", [](std::vector<uint8_t> &b) { b[10] ^= 1; }},
        {"total length beyond the data", [](std::vector<uint8_t> &b) { b.resize(b.size() - 4); }},
        {"total length below the header", [](std::vector<uint8_t> &b) { b[2] = 0; b[3] = 12; }},
    };
    uint32_t errors = 0;
    for (const CaseT &c : cases) {
        DatagramT d;
        d.payload = Icmp(8);
        std::vector<uint8_t> b = Build(d);
        c.spoil(b);
        Receive(b, vlan1_);
        EXPECT_EQ(ipCounters_g.inHdrErrors, ++errors) << c.name;
    }
    EXPECT_TRUE(own_f.empty());
    EXPECT_TRUE(linked_f.empty());
    EXPECT_EQ(ipIcmpCounters_g.inMsgs, 0u);
}

TEST_F(ipgPathTest, ClassificationOfDestinations)
{
    struct CaseT {
        uint32_t destination;
        uint32_t l2Class;
        uint32_t expected;
    };
    const CaseT cases[] = {
        {OWN1, IP_L2_UNICAST, IP_CLASS_LOCAL},
        {ipgAddr(255, 1, 2, 3), IP_L2_UNICAST, IP_CLASS_LOCAL},
        {ipgAddr(127, 0, 0, 3), IP_L2_UNICAST, IP_CLASS_LOCAL},
        {ipgAddr(127, 0, 0, 2), IP_L2_UNICAST, IP_CLASS_FORWARD},
        {ipgAddr(198, 18, 1, 255), IP_L2_UNICAST, IP_CLASS_SPC_BCAST},
        {0xFFFFFFFF, IP_L2_BROADCAST, IP_CLASS_GEN_BCAST},
        {H3, IP_L2_BROADCAST, IP_CLASS_GEN_BCAST},
        {ipgAddr(224, 0, 0, 5), IP_L2_OSPF_ALL, IP_CLASS_MULT_LMTD},
        {ipgAddr(239, 1, 1, 1), IP_L2_MULTICAST, IP_CLASS_MULT_NORM},
        {H3, IP_L2_UNICAST, IP_CLASS_FORWARD},
    };
    for (const CaseT &c : cases) {
        ipLogIntT *arrival = nullptr;
        EXPECT_EQ(ipAddressClassify(c.destination, H1, c.l2Class, vlan1_->ipInt->index, &arrival), c.expected)
            << std::hex << c.destination;
        EXPECT_NE(arrival, nullptr);
    }
}

TEST_F(ipgPathTest, AnEchoRequestIsAnsweredFromTheAddressItWasSentTo)
{
    DatagramT d;
    d.payload = Icmp(8);
    Receive(Build(d), vlan1_);
    ASSERT_EQ(own_f.size(), 1u);
    const std::vector<uint8_t> &r = own_f[0].bytes;
    ASSERT_EQ(r.size(), 84u);
    EXPECT_EQ(Get32(&r[12]), OWN1);
    EXPECT_EQ(Get32(&r[16]), H1);
    EXPECT_EQ(r[8], 64);
    EXPECT_EQ(r[20], 0);
    EXPECT_EQ(ipChecksum(r.data(), 20), 0);
    EXPECT_EQ(ipChecksum(&r[20], 64), 0);
    EXPECT_EQ(std::vector<uint8_t>(r.begin() + 28, r.end()), std::vector<uint8_t>(d.payload.begin() + 8, d.payload.end()));
    EXPECT_EQ(ipIcmpCounters_g.outEchoReps, 1u);

    // To the subnet broadcast (as a link broadcast too), with broadcast echo
    // on: answered from the interface's own address.
    ipGlobal_g.broadcastEcho = 1;
    d.destination = ipgAddr(198, 18, 1, 255);
    Receive(Build(d), vlan1_);
    Receive(Build(d), vlan1_, IP_L2_BROADCAST);
    ASSERT_EQ(own_f.size(), 3u);
    EXPECT_EQ(Get32(&own_f[1].bytes[12]), OWN1);
    EXPECT_EQ(Get32(&own_f[2].bytes[12]), OWN1);

    // A link broadcast naming another host is not for the router.
    d.destination = H2;
    Receive(Build(d), vlan1_, IP_L2_BROADCAST);
    EXPECT_EQ(own_f.size(), 3u);
}

TEST_F(ipgPathTest, TimestampAndMaskRequestsTooShortForTheirReplyAreNotAnswered)
{
    ipGlobal_g.maskReply = 1;
    DatagramT d;
    d.payload = Icmp(13, 12);
    Receive(Build(d), vlan1_);
    d.payload = Icmp(17, 8);
    Receive(Build(d), vlan1_);
    EXPECT_TRUE(own_f.empty());
    d.payload = Icmp(13, 20);
    Receive(Build(d), vlan1_);
    ASSERT_EQ(own_f.size(), 1u);
    const std::vector<uint8_t> &r = own_f[0].bytes;
    EXPECT_EQ(r[20], 14);
    EXPECT_NE(Get32(&r[32]) & 0x80000000, 0u);
    EXPECT_EQ(Get32(&r[32]), Get32(&r[36]));
    EXPECT_EQ(ipChecksum(&r[20], 20), 0);
}

TEST_F(ipgPathTest, AForwardedDatagramLosesOneTtlAndLeavesForItsNextHop)
{
    DatagramT d;
    d.destination = H3;
    d.payload = Icmp(8);
    Receive(Build(d), vlan1_);
    ASSERT_EQ(linked_f.size(), 1u);
    EXPECT_EQ(linked_f[0].nextHop, H3);
    EXPECT_EQ(linked_f[0].bytes[8], 63);
    EXPECT_EQ(ipChecksum(linked_f[0].bytes.data(), 20), 0);
    EXPECT_EQ(ipCounters_g.forwDatagrams, 1u);
    EXPECT_TRUE(own_f.empty());

    // With route byte counting on, the route carrying it counts its bytes.
    ipRouteSettings_g.byteCounting = 1;
    Receive(Build(d), vlan1_);
    ipRouteSettings_g.byteCounting = 0;
    const ipRouteT *route = ipRouteLookup(H3, IP_TOS_ANY, 0);
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(route->octetsOut, linked_f[0].bytes.size());
}

TEST_F(ipgPathTest, WhatIsNeverForwarded)
{
    // A default route would take each of them otherwise.
    Route(0, 0, H3, vlan2_, IP_PROTO_STATIC);
    struct CaseT {
        const char *name;
        uint32_t source;
        uint32_t destination;
        uint32_t l2Class;
        uint32_t *counter;
    };
    const CaseT cases[] = {
        {"loopback destination", H1, ipgAddr(127, 0, 0, 2), IP_L2_UNICAST, &ipCounters_g.inAddrErrors},
        {"loopback source", ipgAddr(127, 0, 0, 1), H3, IP_L2_UNICAST, &ipCounters_g.inAddrErrors},
        {"the router's own address as source", OWN2, H3, IP_L2_UNICAST, &ipCounters_g.spoofedPkts},
        {"zero network destination", H1, ipgAddr(0, 1, 2, 3), IP_L2_UNICAST, &ipCounters_g.inAddrErrors},
        {"unicast in a link broadcast", H1, H3, IP_L2_BROADCAST, nullptr},
        {"unicast in a multicast frame", H1, H3, IP_L2_MULTICAST, &ipCounters_g.inDiscards},
    };
    LogTexts();
    for (const CaseT &c : cases) {
        const uint32_t before = c.counter != nullptr ? *c.counter : 0;
        DatagramT d;
        d.source = c.source;
        d.destination = c.destination;
        d.payload = Icmp(8);
        Receive(Build(d), vlan1_, c.l2Class);
        EXPECT_TRUE(linked_f.empty()) << c.name;
        if (c.counter != nullptr)
            EXPECT_EQ(*c.counter, before + 1) << c.name;
    }
    EXPECT_TRUE(Logged(LogTexts(), "Spoofed packet Fail 198.18.2.1>198.18.2.10 Prot=1 Int=vlan1"));
}

// Router 7, Master over vlan1 for VIRTUAL, in a module that runs.
class ipgVrrpPathTest : public ipgPathTest {
protected:
    static constexpr uint32_t VIRTUAL = ipgAddr(198, 18, 1, 250);
    void SetUp() override
    {
        ipgPathTest::SetUp();
        master_.vrid = 7;
        master_.state = VRRP_STATE_MASTER;
        master_.ifType = VRRP_IF_TYPE_VLAN;
        master_.ifNumber = 1;
        master_.primaryAddress = VIRTUAL;
        vrrp_g.vrTable[7] = &master_;
        vrrp_g.enabled = 1;
    }
    void TearDown() override
    {
        vrrp_g.vrTable[7] = nullptr;
        vrrp_g.enabled = 0;
        ipgPathTest::TearDown();
    }
    vrrpVrT master_{};
};

TEST_F(ipgVrrpPathTest, AnAdoptedAddressIsClassNineAndNeverCached)
{
    ipLogIntT *arrival = nullptr;
    EXPECT_EQ(ipAddressClassify(VIRTUAL, H1, IP_L2_UNICAST, vlan1_->ipInt->index, &arrival), IP_CLASS_FORWARD)
        << "without adoption the virtual address is not the router's";
    ipAddressCacheFlush();
    master_.adopt = 1;
    EXPECT_EQ(ipAddressClassify(VIRTUAL, H1, IP_L2_UNICAST, vlan1_->ipInt->index, &arrival), IP_CLASS_VRRP);
    EXPECT_EQ(arrival, vlan1_);
    EXPECT_EQ(ipAddressCacheLookup(vlan1_->ipInt->index, H1, VIRTUAL), nullptr);
    EXPECT_EQ(ipAddressClassify(VIRTUAL, H3, IP_L2_UNICAST, vlan2_->ipInt->index, &arrival), IP_CLASS_VRRP);
    EXPECT_EQ(arrival, vlan2_) << "from another interface: the arrival's own logical interface";
    master_.state = VRRP_STATE_BACKUP;
    EXPECT_EQ(ipAddressClassify(VIRTUAL, H1, IP_L2_UNICAST, vlan1_->ipInt->index, &arrival), IP_CLASS_FORWARD);
}

TEST_F(ipgVrrpPathTest, AnAdoptedAddressAnswersPingSnmpAndDnsOnly)
{
    master_.adopt = 1;
    DatagramT d;
    d.destination = VIRTUAL;
    d.payload = Icmp(8);
    Receive(Build(d), vlan1_);
    ASSERT_EQ(own_f.size(), 1u);
    EXPECT_EQ(Get32(&own_f[0].bytes[12]), VIRTUAL) << "the echo reply comes from the adopted address";
    struct CaseT {
        const char *name;
        uint32_t protocol;
        std::vector<uint8_t> payload;
        bool taken;
    };
    const CaseT cases[] = {
        {"UDP to TFTP", 17, Udp(69, 4), false},
        {"UDP to SNMP", 17, Udp(161, 4), true},
        {"UDP to DNS", 17, Udp(53, 4), true},
        {"ICMP timestamp", 1, Icmp(13, 20), false},
        {"protocol 50", 50, std::vector<uint8_t>(8), false},
        {"TCP to the HTTP server's fallback", 6, TcpTo(8008), true},
        {"TCP to 8000", 6, TcpTo(8000), false},
    };
    for (const CaseT &c : cases) {
        const uint32_t discards = ipCounters_g.inDiscards;
        const uint32_t unknown = ipCounters_g.inUnknownProtos;
        d.protocol = c.protocol;
        d.payload = c.payload;
        Receive(Build(d), vlan1_);
        EXPECT_EQ(ipCounters_g.inDiscards, discards + (c.taken ? 0 : 1)) << c.name;
        EXPECT_EQ(ipCounters_g.inUnknownProtos, unknown) << c.name;
    }
    EXPECT_EQ(own_f.size(), 1u + 0u) << "nothing else answered";
}

TEST_F(ipgVrrpPathTest, AVirtualAddressAsSourceLeavesByTheLogicalInterfaceOfItsSubnet)
{
    switchPktT *packet = ipPktNew(100);
    ASSERT_NE(packet, nullptr);
    EXPECT_EQ(ipPktOutputIntSet(packet, VIRTUAL), 1u);
    EXPECT_EQ(ipPktInfo(packet)->txIpIndex, vlan1_->ipInt->index);
    EXPECT_EQ(ipPktInfo(packet)->txLogInt, vlan1_->number);
    vrrp_g.vrTable[7] = nullptr;
    EXPECT_EQ(ipPktOutputIntSet(packet, VIRTUAL), 0u) << "no router owns it";
    monoAppBufferChainFree(packet);
}

TEST_F(ipgVrrpPathTest, AdvertisementsAreDeliveredToVrrp)
{
    DatagramT d;
    d.destination = VRRP_GROUP;
    d.protocol = VRRP_PROTOCOL;
    d.ttl = 255;
    d.payload = std::vector<uint8_t>(20);
    const uint32_t delivers = ipCounters_g.inDelivers;
    const uint32_t free = monoAppBufferFreeCountGet();
    Receive(Build(d), vlan1_, IP_L2_MULTICAST);
    EXPECT_EQ(ipCounters_g.inDelivers, delivers + 1);
    EXPECT_EQ(ipCounters_g.inUnknownProtos, 0u);
    EXPECT_EQ(monoAppBufferFreeCountGet(), free) << "VRRP consumed the buffer";
}

// A host on vlan1 sending to the virtual address through the router: the
// Master answers for it, so no redirect can name a better hop.
TEST_F(ipgVrrpPathTest, ToTheVirtualAddressBackOutOfItsSubnetIsHostUnreachable)
{
    DatagramT d;
    d.destination = VIRTUAL;
    d.payload = Icmp(8);
    Receive(Build(d), vlan1_);
    auto errors = ipIcmpErrorSendTake();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].type, 3u);
    EXPECT_EQ(errors[0].code, 1u);
    EXPECT_TRUE(linked_f.empty());
    EXPECT_EQ(vlan1_->counters[IP_CNT_OUT_DISCARDS], 1u);
    vrrp_g.enabled = 0;
    Receive(Build(d), vlan1_);
    errors = ipIcmpErrorSendTake();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].type, 5u) << "without VRRP: a redirect, and forwarded";
    EXPECT_EQ(linked_f.size(), 1u);
}

TEST_F(ipgPathTest, TtlExpiryDrawsTimeExceededQuotingTheHeaderAndEightBytes)
{
    DatagramT d;
    d.destination = H3;
    d.ttl = 1;
    d.options = {1, 1, 1, 0};  // a 24-byte header
    d.payload = Icmp(8);
    Receive(Build(d), vlan1_);
    EXPECT_TRUE(linked_f.empty());
    ASSERT_EQ(own_f.size(), 1u);
    const std::vector<uint8_t> &e = own_f[0].bytes;
    ASSERT_EQ(e.size(), 60u);
    EXPECT_EQ(e[8], 255);
    EXPECT_EQ(Get32(&e[12]), OWN1);
    EXPECT_EQ(Get32(&e[16]), H1);
    EXPECT_EQ(e[20], 11);
    EXPECT_EQ(e[21], 0);
    EXPECT_EQ(ipChecksum(&e[20], 40), 0);
    EXPECT_EQ(Get32(&e[28 + 12]), H1);

    // A datagram with less than 8 bytes after its header: what there is.
    own_f.clear();
    d.options.clear();
    d.payload = {8, 0, 0, 0};
    Receive(Build(d), vlan1_);
    ASSERT_EQ(own_f.size(), 1u);
    EXPECT_EQ(own_f[0].bytes.size(), 20u + 8 + 24);
}

TEST_F(ipgPathTest, NoIcmpErrorAboutLaterFragmentsIcmpErrorsOwnDatagramsOrWhenSwitchedOff)
{
    DatagramT d;
    d.destination = ipgAddr(198, 18, 9, 9);  // no route
    d.payload = Icmp(8);
    Receive(Build(d), vlan1_);
    ASSERT_EQ(own_f.size(), 1u);
    EXPECT_EQ(own_f[0].bytes[20], 3);
    EXPECT_EQ(own_f[0].bytes[21], 0);
    own_f.clear();

    d.flagsOffset = 0x2001;  // a later fragment
    Receive(Build(d), vlan1_);
    d.flagsOffset = 0;
    d.payload = Icmp(3);  // an ICMP error itself
    Receive(Build(d), vlan1_);
    d.payload = Icmp(8);
    ipGlobal_g.icmpOff = IP_ICMP_OFF_NET;
    Receive(Build(d), vlan1_);
    EXPECT_TRUE(own_f.empty());
    EXPECT_EQ(ipCounters_g.outNoRoutes, 4u);

    // Nothing about a datagram of the router itself.
    const std::vector<uint8_t> bytes = Build(d);
    switchPktT *own = ipPktFromData(bytes.data(), static_cast<uint32_t>(bytes.size()));
    ASSERT_NE(own, nullptr);
    ipPktInfo(own)->rxIpIndex = IP_INT_LOCAL_INDEX;
    ipGlobal_g.icmpOff = 0;
    ipIcmpErrorSend(own, 0, 0, 3);
    monoAppBufferChainFree(own);
    EXPECT_TRUE(own_f.empty());

    // Redirects switched off leave port unreachables alone.
    ipGlobal_g.icmpOff = IP_ICMP_OFF_REDIRECT;
    d.destination = OWN1;
    d.protocol = 17;
    d.payload = Udp(5000, 4);
    Receive(Build(d), vlan1_);
    ASSERT_EQ(own_f.size(), 1u);
    EXPECT_EQ(own_f[0].bytes[20], 3);
    EXPECT_EQ(own_f[0].bytes[21], 3);
}

TEST_F(ipgPathTest, RoutedBackOutOfItsSubnetDrawsARedirectAndStillLeaves)
{
    Route(ipgAddr(198, 18, 3, 0), MASK24, H2, vlan1_, IP_PROTO_STATIC);
    DatagramT d;
    d.destination = ipgAddr(198, 18, 3, 10);
    d.payload = Icmp(8);
    Receive(Build(d), vlan1_);
    ASSERT_EQ(linked_f.size(), 1u);
    EXPECT_EQ(linked_f[0].nextHop, H2);
    ASSERT_EQ(own_f.size(), 1u);
    EXPECT_EQ(own_f[0].bytes[20], 5);
    EXPECT_EQ(own_f[0].bytes[21], 1);
    EXPECT_EQ(Get32(&own_f[0].bytes[24]), H2);

    // Switched off: forwarded without a redirect.
    own_f.clear();
    ipGlobal_g.icmpOff = IP_ICMP_OFF_REDIRECT;
    Receive(Build(d), vlan1_);
    EXPECT_EQ(linked_f.size(), 2u);
    EXPECT_TRUE(own_f.empty());
}

TEST_F(ipgPathTest, DirectedBroadcastsAreAnsweredButForwardedOnlyWhereAllowed)
{
    ipGlobal_g.broadcastEcho = 1;
    DatagramT d;
    d.destination = ipgAddr(198, 18, 2, 255);
    d.payload = Icmp(8);
    Receive(Build(d), vlan1_);
    ASSERT_EQ(own_f.size(), 1u);
    EXPECT_EQ(Get32(&own_f[0].bytes[12]), OWN2);
    EXPECT_TRUE(linked_f.empty());
    EXPECT_EQ(ipCounters_g.dirBroadcasts, 1u);

    vlan2_->directedBroadcast = 1;
    Receive(Build(d), vlan1_);
    ASSERT_EQ(linked_f.size(), 1u);
    EXPECT_EQ(linked_f[0].nextHop, 0xFFFFFFFFu);
}

TEST_F(ipgPathTest, FragmentsThroughASmallMtuCarryTheirOwnHeaderLength)
{
    vlan2_->ipInt->mtu = 576;
    DatagramT d;
    d.destination = H3;
    d.protocol = 17;
    d.payload.assign(1480, 0x5A);
    Receive(Build(d), vlan1_);
    ASSERT_EQ(linked_f.size(), 3u);
    const uint32_t sizes[] = {572, 572, 396};
    const uint32_t offsets[] = {0x2000, 0x2000 | 69, 138};
    for (size_t i = 0; i < 3; ++i) {
        const std::vector<uint8_t> &f = linked_f[i].bytes;
        EXPECT_EQ(f.size(), sizes[i]) << i;
        EXPECT_EQ(Get16(&f[2]), sizes[i]) << i;
        EXPECT_EQ(Get16(&f[6]), offsets[i]) << i;
        EXPECT_EQ(ipChecksum(f.data(), 20), 0) << i;
    }
    EXPECT_EQ(ipCounters_g.fragCreates, 3u);
    EXPECT_EQ(ipCounters_g.fragOKs, 1u);

    // With a record-route option (not copied) and a copied one: the first
    // fragment carries both, the others only the copied one, with their
    // header length saying so.
    linked_f.clear();
    d.options = {7, 7, 4, 0, 0, 0, 0, 0x94, 4, 0, 0};
    Receive(Build(d), vlan1_);
    ASSERT_GE(linked_f.size(), 2u);
    EXPECT_EQ(linked_f[0].bytes[0], 0x48);
    EXPECT_EQ(linked_f[1].bytes[0], 0x46);
    EXPECT_EQ(linked_f[1].bytes[20], 0x94);
    EXPECT_EQ(ipChecksum(linked_f[1].bytes.data(), 24), 0);

    // DF set: refused with the MTU.
    linked_f.clear();
    own_f.clear();
    d.options.clear();
    d.flagsOffset = 0x4000;
    Receive(Build(d), vlan1_);
    EXPECT_TRUE(linked_f.empty());
    ASSERT_EQ(own_f.size(), 1u);
    EXPECT_EQ(own_f[0].bytes[20], 3);
    EXPECT_EQ(own_f[0].bytes[21], 4);
    EXPECT_EQ(Get32(&own_f[0].bytes[24]), 576u);
}

uint32_t received_f = 0;
uint32_t receivedIndex_f = 0;
uint32_t udpReceive_f(const uint8_t *ip, uint32_t ipIntIndex, uint32_t, void *)
{
    ++received_f;
    receivedIndex_f = ipIntIndex;
    return ipUdpDatagramOf(ip).length;
}
uint32_t udpOther_f(const uint8_t *, uint32_t, uint32_t, void *) { return 1; }

TEST_F(ipgPathTest, UdpDatagramsAreCheckedThenGoToTheirPortOrDrawPortUnreachable)
{
    ipUdpPortT *mine = ipUdpOpen(udpReceive_f, 0, 5001, "test");
    ASSERT_NE(mine, nullptr);
    received_f = 0;
    DatagramT d;
    d.protocol = 17;
    d.payload = Udp(5001, 10);  // checksum 0: taken unverified
    Receive(Build(d), vlan1_);
    EXPECT_EQ(received_f, 1u);
    // The receiver learns the arrival interface.
    EXPECT_EQ(receivedIndex_f, vlan1_->ipInt->index);

    const uint32_t errors = ipUdpCounters_g.inErrors;
    d.payload = Udp(5001, 10, 4);  // below the header
    Receive(Build(d), vlan1_);
    d.payload = Udp(5001, 10, 12);  // disagrees with the IP length
    Receive(Build(d), vlan1_);
    EXPECT_EQ(ipUdpCounters_g.inErrors, errors + 2);
    EXPECT_EQ(received_f, 1u);

    d.payload = Udp(1023, 4);
    Receive(Build(d), vlan1_);
    EXPECT_TRUE(own_f.empty());
    d.payload = Udp(5000, 4);
    Receive(Build(d), vlan1_);
    ASSERT_EQ(own_f.size(), 1u);
    EXPECT_EQ(own_f[0].bytes[20], 3);
    EXPECT_EQ(own_f[0].bytes[21], 3);

    // The port is not handed to another owner, whose close cannot take it.
    EXPECT_EQ(ipUdpOpen(udpOther_f, 0, 5001, "other"), nullptr);
    EXPECT_EQ(ipUdpOpen(udpReceive_f, 0, 5001, "test"), mine);
    EXPECT_EQ(ipUdpClose(mine), 1u);
    EXPECT_EQ(ipUdpClose(mine), 0u);
}

}  // namespace

namespace {

// A fragment of the datagram `whole` (20-byte header): data bytes
// [from, from + length) with More Fragments as given.
std::vector<uint8_t> Fragment(const std::vector<uint8_t> &whole, uint32_t from, uint32_t length, bool more)
{
    std::vector<uint8_t> f(whole.begin(), whole.begin() + 20);
    f.insert(f.end(), whole.begin() + 20 + from, whole.begin() + 20 + from + length);
    ipPut16(&f[2], static_cast<uint32_t>(f.size()));
    ipPut16(&f[6], (more ? 0x2000 : 0) | from / 8);
    f[10] = f[11] = 0;
    ipPut16(&f[10], ipChecksum(f.data(), 20));
    return f;
}

std::vector<uint8_t> Echo(uint32_t icmpLength, uint32_t identification = 0x1234, uint32_t destination = OWN1)
{
    DatagramT d;
    d.destination = destination;
    d.payload = Icmp(8, icmpLength);
    std::vector<uint8_t> b = Build(d);
    ipPut16(&b[4], identification);
    b[10] = b[11] = 0;
    ipPut16(&b[10], ipChecksum(b.data(), 20));
    return b;
}

TEST_F(ipgPathTest, FragmentsForTheRouterAreReassembledInAnyOrder)
{
    const std::vector<uint8_t> whole = Echo(1480);
    Receive(Fragment(whole, 1104, 376, false), vlan1_);
    Receive(Fragment(whole, 552, 552, true), vlan1_);
    EXPECT_TRUE(own_f.empty());
    Receive(Fragment(whole, 0, 552, true), vlan1_);
    ASSERT_EQ(own_f.size(), 1u);
    EXPECT_EQ(own_f[0].bytes.size(), 1500u);
    EXPECT_EQ(ipCounters_g.reasmOKs, 1u);
    EXPECT_EQ(ipReasmCount(), 0u);

    // Same source and identification, but another destination: two
    // datagrams, neither completed by the other's fragments.
    own_f.clear();
    const std::vector<uint8_t> other = Echo(1480, 0x1234, ipgAddr(198, 18, 1, 255));
    Receive(Fragment(whole, 0, 552, true), vlan1_);
    Receive(Fragment(other, 552, 928, false), vlan1_);
    EXPECT_TRUE(own_f.empty());
    EXPECT_EQ(ipReasmCount(), 2u);
}

TEST_F(ipgPathTest, PartialDatagramsGo60SecondsAfterTheirLastFragment)
{
    const std::vector<uint8_t> whole = Echo(1480);
    Receive(Fragment(whole, 0, 552, true), vlan1_);
    for (int i = 0; i < 59; ++i)
        ipReasmTick();
    EXPECT_EQ(ipReasmCount(), 1u);
    ipReasmTick();
    EXPECT_EQ(ipReasmCount(), 0u);
    EXPECT_EQ(ipCounters_g.reasmFails, 1u);
}

// The ping -s 8000 of a host: an echo request of 8,028 bytes in six
// fragments is answered by an echo reply of the same size, cut to the
// link's MTU on the way out.
TEST_F(ipgPathTest, LargeEchoRequestsAreAnsweredInFragments)
{
    ipOutputSinkSet(nullptr);
    const std::vector<uint8_t> request = Echo(8008, 0x5151);
    for (uint32_t from = 0; from < 8008; from += 1480)
        Receive(Fragment(request, from, std::min(1480u, 8008 - from), from + 1480 < 8008), vlan1_);
    EXPECT_EQ(ipCounters_g.reasmOKs, 1u);
    EXPECT_EQ(ipIcmpCounters_g.outEchoReps, 1u);
    ASSERT_EQ(linked_f.size(), 6u);
    std::vector<uint8_t> reply(8028);
    uint32_t end = 0;
    for (const SentT &sent : linked_f) {
        const std::vector<uint8_t> &f = sent.bytes;
        ASSERT_LE(f.size(), 1500u);
        EXPECT_EQ(sent.nextHop, H1);
        EXPECT_EQ(ipChecksum(f.data(), 20), 0);
        EXPECT_EQ(Get32(&f[12]), OWN1);
        EXPECT_EQ(Get32(&f[16]), H1);
        const uint32_t offset = (Get16(&f[6]) & 0x1FFF) * 8;
        EXPECT_EQ((Get16(&f[6]) & 0x2000) != 0, offset + f.size() - 20 < 8008) << "More Fragments";
        std::copy(f.begin() + 20, f.end(), reply.begin() + 20 + offset);
        end = std::max<uint32_t>(end, offset + static_cast<uint32_t>(f.size()) - 20);
    }
    EXPECT_EQ(end, 8008u);
    EXPECT_EQ(reply[20], 0) << "an echo reply";
    EXPECT_EQ(ipChecksum(&reply[20], 8008), 0);
    EXPECT_TRUE(std::equal(reply.begin() + 24, reply.end(), request.begin() + 24)) << "identifier, sequence, data";
    EXPECT_EQ(ipCounters_g.fragOKs, 1u);
    EXPECT_EQ(ipCounters_g.fragCreates, 6u);

    // A datagram that would end past 65,535 bytes is counted and answers
    // nothing.
    const std::vector<uint8_t> big = Echo(1480, 0x5252);
    std::vector<uint8_t> tail = Fragment(big, 0, 16, false);
    ipPut16(&tail[6], 65520 / 8);
    tail[10] = tail[11] = 0;
    ipPut16(&tail[10], ipChecksum(tail.data(), 20));
    linked_f.clear();
    Receive(Fragment(big, 0, 1480, true), vlan1_);
    Receive(tail, vlan1_);
    EXPECT_EQ(ipCounters_g.reasmFails, 2u);
    EXPECT_EQ(ipReasmCount(), 0u);
    EXPECT_TRUE(linked_f.empty());
}

}  // namespace

namespace {

TEST_F(ipgPathTest, RecordRouteTakesTheOutgoingAddressOrIsAParameterProblem)
{
    DatagramT d;
    d.destination = H3;
    d.payload = Icmp(8);
    d.options = {7, 7, 4, 0, 0, 0, 0};
    LogTexts();
    Receive(Build(d), vlan1_);
    EXPECT_TRUE(Logged(LogTexts(), "Record Route 198.18.1.10>198.18.2.10 ICMP 8/0 Size 92")) << "the total length";
    ASSERT_EQ(linked_f.size(), 1u);
    const std::vector<uint8_t> &f = linked_f[0].bytes;
    EXPECT_EQ(f[22], 8);
    EXPECT_EQ(Get32(&f[23]), OWN2);
    EXPECT_EQ(ipChecksum(f.data(), 28), 0);

    // Full (pointer past the length): passed on untouched.
    d.options = {7, 7, 8, 1, 2, 3, 4};
    Receive(Build(d), vlan1_);
    ASSERT_EQ(linked_f.size(), 2u);
    EXPECT_EQ(Get32(&linked_f[1].bytes[23]), 0x01020304u);

    struct CaseT {
        const char *name;
        std::vector<uint8_t> options;
        uint32_t pointer;
    };
    const CaseT cases[] = {
        {"pointer 3", {7, 7, 3, 0, 0, 0, 0}, 20},
        {"length past the header", {7, 39, 4, 0, 0, 0, 0}, 21},
        {"length 1", {0x82, 1, 0, 0}, 21},
        {"no room for the address", {7, 6, 4, 0, 0, 0}, 20},
    };
    for (const CaseT &c : cases) {
        own_f.clear();
        linked_f.clear();
        d.options = c.options;
        Receive(Build(d), vlan1_);
        EXPECT_TRUE(linked_f.empty()) << c.name;
        ASSERT_EQ(own_f.size(), 1u) << c.name;
        EXPECT_EQ(own_f[0].bytes[20], 12) << c.name;
        EXPECT_EQ(own_f[0].bytes[24], c.pointer) << c.name;
    }
}

TEST_F(ipgPathTest, SourceRoutesFollowThePolicy)
{
    DatagramT d;
    d.destination = OWN1;
    d.payload = Icmp(8);
    const std::vector<uint8_t> loose = {0x83, 7, 4, 198, 18, 2, 10};
    const std::vector<uint8_t> strict = {0x89, 7, 4, 198, 18, 2, 10};
    d.options = loose;
    LogTexts();
    Receive(Build(d), vlan1_);
    EXPECT_TRUE(Logged(LogTexts(), "Deny SrcRouted 198.18.1.10>198.18.1.1 ICMP 8/0 Size "));
    EXPECT_TRUE(linked_f.empty());
    EXPECT_TRUE(own_f.empty()) << "discarded by default, no reply";

    ipGlobal_g.srcRoute = IP_SRCROUTE_LOOSE;
    Receive(Build(d), vlan1_);
    ASSERT_EQ(linked_f.size(), 1u);
    const std::vector<uint8_t> &f = linked_f[0].bytes;
    EXPECT_EQ(Get32(&f[16]), H3);
    EXPECT_EQ(Get32(&f[23]), OWN2);
    EXPECT_EQ(f[22], 8);
    EXPECT_EQ(ipChecksum(f.data(), 28), 0);

    d.options = strict;
    Receive(Build(d), vlan1_);
    EXPECT_EQ(linked_f.size(), 1u);
    EXPECT_TRUE(own_f.empty());
}

TEST_F(ipgPathTest, AFullTimestampOptionCountsItsOverflowUntilFifteen)
{
    DatagramT d;
    d.destination = H3;
    d.payload = Icmp(8);
    d.options = {0x44, 8, 9, 0x00, 0, 0, 0, 0};
    Receive(Build(d), vlan1_);
    ASSERT_EQ(linked_f.size(), 1u);
    EXPECT_EQ(linked_f[0].bytes[23], 0x10);
    d.options = {0x44, 8, 9, 0xF0, 0, 0, 0, 0};
    Receive(Build(d), vlan1_);
    EXPECT_EQ(linked_f.size(), 1u);
    ASSERT_EQ(own_f.size(), 1u);
    EXPECT_EQ(own_f[0].bytes[20], 12);

    // Room left: the stamp goes in with its top bit set.
    d.options = {0x44, 8, 5, 0x00, 0, 0, 0, 0};
    Receive(Build(d), vlan1_);
    ASSERT_EQ(linked_f.size(), 2u);
    EXPECT_NE(Get32(&linked_f[1].bytes[24]) & 0x80000000, 0u);
    EXPECT_EQ(linked_f[1].bytes[22], 9);
}

}  // namespace

namespace {

TEST_F(ipgPathTest, UdpSendsACopyToIpOutputFromTheAddressTowardsTheDestination)
{
    ipUdpSentTake();
    auto *buffer = static_cast<uint8_t *>(monoAppBufferGet());
    std::memset(buffer + IP_UDP_DATA_OFFSET, 0x61, 10);
    EXPECT_EQ(ipUdpSendPkt(buffer, H3, 514, 514, 10, IP_UDP_FLAG_CHECKSUM, nullptr, nullptr), 1u);
    ASSERT_EQ(own_f.size(), 1u);
    const std::vector<uint8_t> &u = own_f[0].bytes;
    ASSERT_EQ(u.size(), 38u);
    EXPECT_EQ(Get32(&u[12]), OWN2);
    EXPECT_EQ(Get32(&u[16]), H3);
    EXPECT_EQ(ipChecksum(u.data(), 20), 0);
    EXPECT_EQ(ipUdpSentTake().size(), 1u);

    // A broadcast without an interface is a send-side discard.
    const uint32_t discards = ipCounters_g.outDiscards;
    EXPECT_EQ(ipUdpSendPkt(buffer, 0xFFFFFFFF, 514, 514, 10, IP_UDP_FLAG_CHECKSUM, nullptr, nullptr), 0u);
    EXPECT_EQ(ipCounters_g.outDiscards, discards + 1);
    EXPECT_EQ(own_f.size(), 1u);

    // Data longer than one buffer holds is refused, not overrun.
    std::vector<uint8_t> big(MONO_APP_BUFFER_USER_SIZE, 0);
    EXPECT_EQ(ipPktFromData(big.data(), static_cast<uint32_t>(big.size())), nullptr);
    EXPECT_EQ(ipCounters_g.outDiscards, discards + 2);
}

}  // namespace

namespace {

TEST_F(ipgPathTest, ShowIpArpListsTheEntriesInAscendingAddressOrderBetweenRules)
{
    const uint8_t mac1[6] = {0x02, 0, 0, 0, 0, 0x20};
    const uint8_t mac2[6] = {0x02, 0, 0, 0, 0, 0x10};
    ASSERT_NE(ipArpAdd(mac1, H2, vlan1_->ipInt->index, 0, IP_ARP_HW_SWITCH_PORT, IP_ARP_TYPE_STATIC, 2,
                       IP_ARP_ADD_NO_HW),
              nullptr);
    ASSERT_NE(ipArpAdd(mac2, H1, vlan1_->ipInt->index, 0, IP_ARP_HW_SWITCH_PORT, IP_ARP_TYPE_STATIC, 1,
                       IP_ARP_ADD_NO_HW),
              nullptr);
    const std::string shown = cmdDriverRun("show ip arp").text();
    const std::string rule(80, '-');
    const size_t header = shown.find("  Interface        IP Address       Physical Address      ARP Type    Status\r\n" + rule);
    ASSERT_NE(header, std::string::npos) << shown;
    const size_t first = shown.find("198.18.1.10 ");
    const size_t second = shown.find("198.18.1.20 ");
    ASSERT_NE(first, std::string::npos) << shown;
    ASSERT_NE(second, std::string::npos) << shown;
    EXPECT_LT(first, second) << shown;
    EXPECT_NE(shown.find("vlan1("), std::string::npos) << shown;
    EXPECT_NE(shown.find("Static      active"), std::string::npos) << shown;
    EXPECT_NE(shown.find(rule + "\r\n", second), std::string::npos) << shown;
}

}  // namespace

// The flow table in the forwarding path: a flow direction's later packets
// take its cached decision or route.
#include "ipgflow.h"
#include "ipgroute.h"
#include "mono_app_int.h"

namespace {

TEST_F(ipgPathTest, LaterPacketsOfAFlowFollowItsCachedRouteUntilTheRouteGoes)
{
    const uint32_t far = ipgAddr(198, 18, 9, 10);
    ipRouteT *route = Route(ipgAddr(198, 18, 9, 0), MASK24, H3, vlan2_, IP_PROTO_STATIC);
    DatagramT d;
    d.destination = far;
    d.protocol = 17;
    d.payload = Udp(5001, 10);
    for (int i = 0; i < 3; ++i)
        Receive(Build(d), vlan1_);
    ASSERT_EQ(linked_f.size(), 3u);
    for (const SentT &sent : linked_f) {
        EXPECT_EQ(sent.nextHop, H3);
        EXPECT_EQ(sent.bytes[8], 63);
        EXPECT_EQ(ipChecksum(sent.bytes.data(), 20), 0) << "the fast path's checksum update";
    }
    EXPECT_EQ(ipCounters_g.forwDatagrams, 3u);
    EXPECT_EQ(ipFlowRouteRefCount(), 1u);

    // TTL 1 expires on the fast path too.
    d.ttl = 1;
    Receive(Build(d), vlan1_);
    ASSERT_EQ(own_f.size(), 1u);
    EXPECT_EQ(own_f[0].bytes[20], 11);
    EXPECT_EQ(linked_f.size(), 3u);

    // The route gone, the flow forgets it: net unreachable, twice (the
    // second from the cached no-route decision), then a new route is used.
    ipRouteDelete(route);
    EXPECT_EQ(ipFlowRouteRefCount(), 0u);
    own_f.clear();
    d.ttl = 64;
    Receive(Build(d), vlan1_);
    Receive(Build(d), vlan1_);
    ASSERT_EQ(own_f.size(), 2u);
    EXPECT_EQ(own_f[1].bytes[20], 3);
    EXPECT_EQ(own_f[1].bytes[21], 0);
    EXPECT_EQ(linked_f.size(), 3u);
    Route(ipgAddr(198, 18, 9, 0), MASK24, ipgAddr(198, 18, 2, 20), vlan2_, IP_PROTO_STATIC);
    Receive(Build(d), vlan1_);
    ASSERT_EQ(linked_f.size(), 4u);
    EXPECT_EQ(linked_f[3].nextHop, ipgAddr(198, 18, 2, 20));
}

TEST_F(ipgPathTest, FlowPortsComeOnlyFromAFirstFragmentThatHoldsThem)
{
    struct CaseT {
        const char *name;
        uint32_t protocol;
        uint32_t flagsOffset;
        std::vector<uint8_t> payload;
        uint32_t sourcePort, destinationPort;
    };
    std::vector<uint8_t> tcp(20);
    ipPut16(&tcp[0], 40000);
    ipPut16(&tcp[2], 23);
    tcp[12] = 0x50;
    std::vector<uint8_t> tcpBadOffset = tcp;
    tcpBadOffset[12] = 0x60;  // 24 bytes of header in a 20-byte segment
    const CaseT cases[] = {
        {"UDP", 17, 0, Udp(53, 0), 40000, 53},
        {"UDP in a later fragment", 17, 0x0001, Udp(53, 0), 0, 0},
        {"UDP shorter than its header", 17, 0, {0x9c, 0x40, 0, 53}, 0, 0},
        {"TCP", 6, 0x2000, tcp, 40000, 23},
        {"TCP with a data offset past the segment", 6, 0, tcpBadOffset, 0, 0},
        {"TCP of 19 bytes", 6, 0, std::vector<uint8_t>(tcp.begin(), tcp.end() - 1), 0, 0},
        {"ICMP", 1, 0, Icmp(8, 8), 8, 0},
        {"ICMP of 3 bytes", 1, 0, {8, 0, 0}, 0, 0},
        {"another protocol", 47, 0, Udp(53, 0), 0, 0},
    };
    for (const CaseT &c : cases) {
        DatagramT d;
        d.protocol = c.protocol;
        d.flagsOffset = c.flagsOffset;
        d.payload = c.payload;
        const std::vector<uint8_t> bytes = Build(d);
        uint32_t sourcePort = 1;
        uint32_t destinationPort = 1;
        ipFlowPortsOf(bytes.data(), &sourcePort, &destinationPort);
        EXPECT_EQ(sourcePort, c.sourcePort) << c.name;
        EXPECT_EQ(destinationPort, c.destinationPort) << c.name;
    }
}

TEST_F(ipgPathTest, APortlessFlowSetUpOnOneInterfaceIsCheckedAfreshOnAnother)
{
    // Protocol 47 from H3's side to H1: forwarded and cached on vlan2.
    DatagramT d;
    d.source = H3;
    d.destination = H1;
    d.protocol = 47;
    d.payload = std::vector<uint8_t>(16);
    Receive(Build(d), vlan2_);
    Receive(Build(d), vlan2_);
    ASSERT_EQ(linked_f.size(), 2u);
    // The same datagram on the disabled vlan1 meets vlan1's checks.
    vlan1_->enabled = 0;
    const uint32_t discards = ipCounters_g.inDiscards;
    Receive(Build(d), vlan1_);
    EXPECT_EQ(linked_f.size(), 2u);
    EXPECT_EQ(ipCounters_g.inDiscards, discards + 1);
    vlan1_->enabled = 1;
}

TEST_F(ipgPathTest, ASpoofedFlowsLaterPacketsAreDroppedFromTheCacheWithTheirOwnMessage)
{
    DatagramT d;
    d.source = OWN2;
    d.destination = ipgAddr(198, 18, 1, 30);
    d.payload = Icmp(8);
    LogTexts();
    Receive(Build(d), vlan1_);
    Receive(Build(d), vlan1_);
    const std::vector<std::string> texts = LogTexts();
    EXPECT_TRUE(Logged(texts, "Spoofed packet Fail 198.18.2.1>198.18.1.30 Prot=1 Int=vlan1"));
    EXPECT_TRUE(Logged(texts, "Spoofed packet Fail2 198.18.2.1>198.18.1.30 Prot=1 Int=vlan1"));
    EXPECT_EQ(ipCounters_g.spoofedPkts, 2u);
    EXPECT_TRUE(linked_f.empty());
}

TEST_F(ipgPathTest, AFlowsRefusedDirectedBroadcastsAreLoggedWithTheirCountAtMostEvery10s)
{
    DatagramT d;
    d.destination = ipgAddr(198, 18, 2, 255);
    d.payload = Icmp(8);
    LogTexts();
    Receive(Build(d), vlan1_);
    std::vector<std::string> texts = LogTexts();
    EXPECT_TRUE(Logged(texts, "DirBcast Fail 198.18.1.10>198.18.2.255 Prot=1 Int=vlan2")) << texts.size();
    Receive(Build(d), vlan1_);
    EXPECT_TRUE(LogTexts().empty()) << "within 10 s";
    monoAppTickState_g.uptimeTicks += 1000;
    Receive(Build(d), vlan1_);
    texts = LogTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find(" (2)"), std::string::npos) << texts[0];
    EXPECT_EQ(ipCounters_g.dirBroadcasts, 3u);
    // Each one is still delivered to the router (which, with broadcast echo
    // off, does not answer it).
    EXPECT_EQ(ipIcmpCounters_g.inEchos, 3u);
    EXPECT_TRUE(own_f.empty());
    EXPECT_TRUE(linked_f.empty());
}

TEST_F(ipgPathTest, TheThirtyFourthPacketToAnUnresolvedNextHopOfAFlowDrawsHostUnreachable)
{
    ipLinkSinkSet(nullptr);
    DatagramT d;
    d.destination = ipgAddr(198, 18, 2, 77);  // never answers ARP
    d.protocol = 17;
    d.payload = Udp(5001, 10);
    for (int i = 0; i < 33; ++i)
        Receive(Build(d), vlan1_);
    EXPECT_TRUE(own_f.empty());
    Receive(Build(d), vlan1_);
    ASSERT_EQ(own_f.size(), 1u);
    EXPECT_EQ(own_f[0].bytes[20], 3);
    EXPECT_EQ(own_f[0].bytes[21], 1);
    EXPECT_EQ(Get32(&own_f[0].bytes[16]), H1);
}

}  // namespace

namespace {

TEST_F(ipgPathTest, ATcpFragmentAtOffset1IsDroppedWhileFragmentOffsetFilteringIsOn)
{
    DatagramT d;
    d.protocol = 6;
    d.payload = std::vector<uint8_t>(16);
    ipGlobal_g.foFilter = 1;
    LogTexts();
    for (const uint32_t offset : {1u, 2u}) {
        d.flagsOffset = offset;
        Receive(Build(d), vlan1_);
    }
    EXPECT_EQ(ipCounters_g.tinyFragments, 1u);
    const std::vector<std::string> texts = LogTexts();
    EXPECT_TRUE(Logged(texts, "Fragment Fail 198.18.1.10>198.18.1.1 Protocol 6 D=0 M=0 ID=1234 Ofs=0001"))
        << (texts.empty() ? std::string("(none)") : texts[0]);
    EXPECT_EQ(ipReasmCount(), 1u) << "offset 2 went on to reassembly";
    ipGlobal_g.foFilter = 0;
    d.flagsOffset = 1;
    Receive(Build(d), vlan1_);
    EXPECT_EQ(ipCounters_g.tinyFragments, 1u);
    ipReasmInit();
}

TEST_F(ipgPathTest, RefusedRemoteAddressesAreLoggedWithTheirInterface)
{
    LogTexts();
    EXPECT_EQ(ipRemoteAddressCheck(ipIfIdVlan(99), 0, ipgAddr(198, 18, 1, 5)), 0u);
    EXPECT_EQ(ipLocalAddressReset(vlan1_->ipInt->ifId, 0, OWN1), 0u);
    const std::vector<std::string> texts = LogTexts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "Illegal interface 00638000, cannot set requested IP 198.18.1.5");
    EXPECT_EQ(texts[1], "Interface 00018000 is not renumbered, cannot reset IP address");
}

}  // namespace

namespace {

TEST_F(ipgPathTest, AUnicastFloodLeavesTheBufferReserveAlone)
{
    const uint8_t unicast[6] = {0x02, 0, 0, 0, 0, 1};
    DatagramT d;
    d.payload = Icmp(8);
    const std::vector<uint8_t> bytes = Build(d);
    // Take buffers until only the reserve is left, as a flood would.
    std::vector<switchPktT *> held;
    while (monoAppBufferFreeCountGet() > monoAppBufferLevel3Get() + 1)
        held.push_back(ipPktNew(0));
    const uint32_t discards = ipCounters_g.inDiscards;
    ipRxLinkInput(Packet(bytes), vlan1_->ipInt->index, 3, unicast);
    ipRxQueueProcess();
    EXPECT_EQ(ipCounters_g.inDiscards, discards + 1);
    EXPECT_TRUE(own_f.empty());
    for (switchPktT *buffer : held)
        monoAppBufferChainFree(buffer);
    // With buffers to spare the same frame is answered.
    ipRxLinkInput(Packet(bytes), vlan1_->ipInt->index, 3, unicast);
    ipRxQueueProcess();
    EXPECT_EQ(own_f.size(), 1u);
}

}  // namespace

namespace {

TEST_F(ipgPathTest, AnEchoRequestInTwoBuffersIsADiscardNotAnOverrun)
{
    DatagramT d;
    d.payload = Icmp(8, 2080);  // 2100 bytes: more than one buffer's data area
    const std::vector<uint8_t> bytes = Build(d);
    switchPktT *first = ipPktNew(100);
    switchPktT *second = ipPktNew(100);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    std::memcpy(first->data, bytes.data(), 1600);
    first->length = 1600;
    std::memcpy(second->data, bytes.data() + 1600, bytes.size() - 1600);
    second->length = static_cast<uint16_t>(bytes.size() - 1600);
    first->nextBuffer = second;
    first->totalLength = static_cast<uint32_t>(bytes.size());
    const uint32_t discards = ipCounters_g.inDiscards;
    ipRxEnqueue(first, vlan1_->ipInt->index, 3, IP_L2_UNICAST);
    ipRxQueueProcess();
    EXPECT_EQ(ipCounters_g.inDiscards, discards + 1);
    EXPECT_TRUE(own_f.empty());
}

}  // namespace
