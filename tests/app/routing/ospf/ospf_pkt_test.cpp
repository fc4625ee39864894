// OSPF packets: the checksum and MD5 digest against packets made by an
// independent encoder, the receive chain's checks as a table, MD5 sequence
// numbers and key agreement, what goes out per key, the Hello size limit,
// the bounded receive queue and a dump that shows no secret.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "ipg_fixture.h"
#include "ipgbytes.h"
#include "ipgoutput.h"
#include "ipgpktinfo.h"
#include "ipglocal.h"
#include "ipgrx.h"
#include "ipgutl.h"
#include "mono.h"
#include "mono_app_int.h"
#include "ospf.h"
#include "ospfarea.h"
#include "ospfint.h"
#include "ospfmain.h"
#include "ospfnbr.h"
#include "ospfpkt.h"
#include "ospfpktint.h"
#include "utllist.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes FromHex(const std::string &hex)
{
    Bytes bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// A Hello of router 198.18.0.2 (mask /24, hello 1, dead 3, DR 198.18.1.2,
// one neighbour 198.18.0.1) as an independent encoder writes it, checksum
// 0xa98b; the same signed with MD5 key 1 "secret1", sequence 1000, and its
// digest; and one whose words sum to zero (BDR 198.18.227.120).
const char *const HELLO_f = "02010030c612000200000000a98b00000000000000000000ffffff000001020100000003c612010200000000c6120001";
const char *const HELLO_MD5_f =
    "02010030c6120002000000000000000200000110000003e8ffffff000001020100000003c612010200000000c6120001";
const char *const HELLO_MD5_DIGEST_f = "a839e096b5f372af048ff4695de367e1";
// A Hello frr sent with MD5 key 1 "secret1" (router ID 198.18.0.2, from
// 198.18.1.2), its digest after the OSPF length.
const char *const FRR_HELLO_MD5_f = "02010030c61200020000000000000002000001106b373d7effffff000001020100000003000000000000"
                                    "0000c6120003e99f41256dbffd22b18b4ef32702f187";
// frr's first Link State Update (MD5): its router-LSA with one stub link to
// 198.18.1.0/24, metric 10.
const char *const FRR_LSU_MD5_f = "02040040c61200020000000000000002000001106b373d850000000100010201c6120002c61200028000"
                                  "0002edc8002402000001c6120100ffffff000300000a5761e13b1e1f117ce4b623ff5e435730";
const char *const HELLO_ZERO_SUM_f =
    "02010030c612000200000000000000000000000000000000ffffff000001020100000003c6120102c612e378c6120001";

constexpr uint32_t UNIT_f = ipgAddr(198, 18, 1, 1);
constexpr uint32_t PEER_f = ipgAddr(198, 18, 1, 2);
constexpr uint32_t PEER_ID_f = ipgAddr(198, 18, 0, 2);
constexpr uint32_t UNIT_ID_f = ipgAddr(198, 18, 0, 1);
constexpr uint32_t MASK_f = 0xFFFFFF00;

std::vector<Bytes> sent_f;

void Sink(switchPktT *packet)
{
    sent_f.emplace_back(packet->data, packet->data + packet->length);
    monoAppBufferChainFree(packet);
}

// The OSPF packet of a datagram the sink took.
Bytes OspfOf(const Bytes &datagram)
{
    return Bytes(datagram.begin() + 20, datagram.end());
}

// An OSPF packet of `type` from the peer with `body`, its checksum set.
Bytes Packet(uint32_t type, const Bytes &body, uint32_t routerId = PEER_ID_f, uint32_t area = 0)
{
    Bytes packet(OSPF_PKT_HEADER_SIZE, 0);
    packet.insert(packet.end(), body.begin(), body.end());
    packet[0] = OSPF_VERSION;
    packet[1] = static_cast<uint8_t>(type);
    ipPut16(&packet[2], static_cast<uint32_t>(packet.size()));
    ipPut32(&packet[4], routerId);
    ipPut32(&packet[8], area);
    ipPut16(&packet[12], ospfPktChecksum(packet.data(), static_cast<uint32_t>(packet.size())));
    return packet;
}

void Resum(Bytes &packet)
{
    ipPut16(&packet[12], 0);
    ipPut16(&packet[12], ospfPktChecksum(packet.data(), static_cast<uint32_t>(packet.size())));
}

// Signs an OSPF packet with MD5 (key ID, sequence) and appends the digest.
Bytes Signed(Bytes packet, uint8_t keyId, uint32_t sequence, const char *key)
{
    ipPut16(&packet[12], 0);
    ipPut16(&packet[14], OSPF_IF_AUTH_MD5);
    std::memset(&packet[16], 0, 8);
    packet[18] = keyId;
    packet[19] = OSPF_MD5_DIGEST_SIZE;
    ipPut32(&packet[20], sequence);
    uint8_t digest[OSPF_MD5_DIGEST_SIZE];
    ospfPktMd5Digest(packet.data(), static_cast<uint32_t>(packet.size()), key, digest);
    packet.insert(packet.end(), digest, digest + sizeof digest);
    return packet;
}

Bytes HelloBody(uint32_t source = PEER_f)
{
    Bytes body(20, 0);
    ipPut32(&body[0], MASK_f);
    ipPut16(&body[4], 1);
    body[6] = OSPF_OPT_E;
    body[7] = 1;
    ipPut32(&body[8], 3);
    ipPut32(&body[12], source);
    return body;
}

// One broadcast interface on vlan1 198.18.1.1/24 in the backbone, made by
// hand so that each case can set the interface as it needs; the table's
// cases reach it through the fixture, hence public.
class ospfPktTest : public ipgTest {
public:
    void SetUp() override
    {
        ipgTest::SetUp();
        area_ = ospfAreaT{};
        backbone_ = ospfAreaT{};
        intf_ = ospfIfT{};
        link_ = ospfIfT{};
        nbr_ = ospfNbrT{};
        keys_.clear();
        logInt_ = VlanNetwork(1, UNIT_f, MASK_f);
        savedIfs_ = ospfIfs_g;
        savedCfg_ = ospf_g.cfg;
        ospf_g.cfg.moduleState = OSPF_STATE_ENABLED;
        ospf_g.cfg.routerId = UNIT_ID_f;
        ospf_g.cfg.logging = 1;
        area_.tag = OSPF_AREA_TAG;
        intf_.cfg.status = OSPF_IF_STATUS_ENABLED;
        intf_.cfg.logIntNumber = 0;
        intf_.cfg.authentication = OSPF_IF_AUTH_NONE;
        intf_.ipIntIndex = logInt_->ipInt->index;
        intf_.address = UNIT_f;
        intf_.mask = MASK_f;
        intf_.type = OSPF_IF_NET_BROADCAST;
        intf_.state = OSPF_IFS_DR;
        intf_.area = &area_;
        intf_.md5Keys = utlListCreate(UTL_LIST_FRONT, nullptr, nullptr);
        area_.ifList = &intf_;
        ospfIfs_g = ospfIfListsT{&intf_, &intf_, 1};
        savedActivity_ = ospfAreaActivity_g;
        ospfPktCounters_g = ospfPktCountersT{};
        ospfPktLogLimitClear();
        ospfPktQueueFlush();
        sent_f.clear();
        ipOutputSinkSet(Sink);
        cmdDriverCollect();
    }
    void TearDown() override
    {
        ipOutputSinkSet(nullptr);
        ospfPktQueueFlush();
        while (utlListRemoveFirst(intf_.md5Keys) != 0) {
        }
        utlListDestroy(intf_.md5Keys);
        ospfIfs_g = savedIfs_;
        ospfAreaActivity_g = savedActivity_;
        ospf_g.cfg = savedCfg_;
        ipgTest::TearDown();
    }

    void KeyAdd(uint8_t keyId, const char *text)
    {
        keys_.push_back(ospfMd5KeyT{});
        std::strncpy(keys_.back().key, text, OSPF_IF_MD5_KEY_LEN);
        keys_.back().keyId = keyId;
        intf_.cfg.authentication = OSPF_IF_AUTH_MD5;
        // The list holds pointers into keys_, which is reserved not to move.
        utlListAppendTail(intf_.md5Keys, reinterpret_cast<uintptr_t>(&keys_.back()));
    }

    // The receiving interface moved to area 0.0.0.1, and a virtual link
    // through it to the peer's router ID in the backbone.
    void VirtualLink(uint32_t areaBorder)
    {
        area_.cfg.areaId = 1;
        backbone_.tag = OSPF_AREA_TAG;
        link_.cfg.status = OSPF_IF_STATUS_ENABLED;
        link_.cfg.virtualNbr = PEER_ID_f;
        link_.cfg.areaId = 1;
        link_.type = OSPF_IF_NET_VIRTUAL;
        link_.state = OSPF_IFS_PTP;
        link_.area = &backbone_;
        intf_.next = &link_;
        ospfAreaActivity_g.areaBorder = areaBorder;
    }

    // A neighbour on the interface with the peer's address and router ID.
    ospfNbrT *Neighbour(uint8_t state)
    {
        nbr_.cfg.ipAddress = PEER_f;
        nbr_.routerId = PEER_ID_f;
        nbr_.state = state;
        nbr_.ifc = &intf_;
        intf_.nbrList = &nbr_;
        return &nbr_;
    }

    // A datagram from `source` to `destination` as IP's local delivery hands
    // it over; `pieces` > 1 splits it into a chain of buffers.
    switchPktT *Datagram(const Bytes &ospf, uint32_t source = PEER_f, uint32_t destination = OSPF_ALL_SPF_ROUTERS,
                         uint32_t pieces = 1)
    {
        Bytes datagram(20, 0);
        datagram.insert(datagram.end(), ospf.begin(), ospf.end());
        ipHeaderBuild(datagram.data(), static_cast<uint32_t>(datagram.size()), OSPF_IP_PROTOCOL, source, destination,
                      OSPF_IP_TOS, 1);
        const size_t step = (datagram.size() + pieces - 1) / pieces;
        switchPktT *first = nullptr;
        switchPktT *last = nullptr;
        for (size_t at = 0; at < datagram.size(); at += step) {
            switchPktT *piece = ipPktNew(0);
            const size_t length = std::min(step, datagram.size() - at);
            std::memcpy(piece->data, datagram.data() + at, length);
            piece->length = static_cast<uint16_t>(length);
            if (last != nullptr)
                last->nextBuffer = piece;
            else
                first = piece;
            last = piece;
        }
        first->totalLength = static_cast<uint32_t>(datagram.size());
        ipPktInfo(first)->rxIpIndex = intf_.ipIntIndex;
        ipPktInfo(first)->rxLogInt = 0;
        return first;
    }

    uint32_t Process(switchPktT *packet)
    {
        const uint32_t result = ospfPktProcess(packet);
        ospfPktRelease(packet);
        return result;
    }

    ipLogIntT *logInt_ = nullptr;
    ospfIfListsT savedIfs_{};
    ospfCfgGeneralT savedCfg_{};
    ospfAreaT area_{};
    ospfAreaT backbone_{};
    ospfIfT intf_{};
    ospfIfT link_{};
    ospfAreaActivityT savedActivity_{};
    ospfNbrT nbr_{};
    std::vector<ospfMd5KeyT> keys_ = [] {
        std::vector<ospfMd5KeyT> keys;
        keys.reserve(8);
        return keys;
    }();
};

TEST(ospfPktChecksum, AgreesWithAnIndependentEncoderAndAcceptsBothFormsOfAZeroSum)
{
    const Bytes hello = FromHex(HELLO_f);
    EXPECT_EQ(ospfPktChecksum(hello.data(), 48), 0xa98b);
    EXPECT_EQ(ospfPktChecksumVerify(hello.data(), 48), 1u);
    Bytes damaged = hello;
    damaged[30] ^= 0x01;
    EXPECT_EQ(ospfPktChecksumVerify(damaged.data(), 48), 0u);
    // The authentication data never counts.
    Bytes withPassword = hello;
    std::memcpy(&withPassword[16], "abc\0\0\0\0\0", 8);
    EXPECT_EQ(ospfPktChecksumVerify(withPassword.data(), 48), 1u);

    Bytes zeroSum = FromHex(HELLO_ZERO_SUM_f);
    EXPECT_EQ(ospfPktChecksum(zeroSum.data(), 48), 0xFFFF);
    EXPECT_EQ(ospfPktChecksumVerify(zeroSum.data(), 48), 1u);  // sent as 0x0000 by a peer
    ipPut16(&zeroSum[12], 0xFFFF);
    EXPECT_EQ(ospfPktChecksumVerify(zeroSum.data(), 48), 1u);
}

TEST(ospfPktChecksum, Md5DigestAgreesWithAnIndependentEncoder)
{
    const Bytes hello = FromHex(HELLO_MD5_f);
    uint8_t digest[OSPF_MD5_DIGEST_SIZE];
    ospfPktMd5Digest(hello.data(), 48, "secret1", digest);
    EXPECT_EQ(Bytes(digest, digest + 16), FromHex(HELLO_MD5_DIGEST_f));
}

struct ChainCaseT {
    const char *name;
    std::function<switchPktT *(ospfPktTest &)> packet;  // may change the interface first
    uint32_t result;
};

TEST_F(ospfPktTest, ReceiveChainChecksEachStepInOrder)
{
    auto hello = [](uint32_t source = PEER_f) { return Packet(OSPF_PKT_HELLO, HelloBody(source)); };
    auto longHello = [] {
        Bytes body = HelloBody();
        body.resize(1781 - OSPF_PKT_HEADER_SIZE, 0);
        return Packet(OSPF_PKT_HELLO, body);
    };
    const ChainCaseT cases[] = {
        {"a Hello from the subnet", [&](ospfPktTest &t) { return t.Datagram(hello()); }, OSPF_RX_DISPATCHED},
        {"OSPF disabled",
         [&](ospfPktTest &t) {
             ospf_g.cfg.moduleState = OSPF_STATE_DISABLED;
             return t.Datagram(hello());
         },
         OSPF_RX_SILENT},
        {"no OSPF interface on the logical interface",
         [&](ospfPktTest &t) {
             t.intf_.cfg.passive = 1;
             return t.Datagram(hello());
         },
         OSPF_LOG_PKT_UNKNOWN_IF},
        {"1781 bytes in one buffer", [&](ospfPktTest &t) { return t.Datagram(longHello()); }, OSPF_LOG_PKT_TOO_LONG},
        {"1781 bytes in a chain",
         [&](ospfPktTest &t) { return t.Datagram(longHello(), PEER_f, OSPF_ALL_SPF_ROUTERS, 2); },
         OSPF_RX_DISPATCHED},
        {"version 3",
         [&](ospfPktTest &t) {
             Bytes packet = hello();
             packet[0] = 3;
             Resum(packet);
             return t.Datagram(packet);
         },
         OSPF_LOG_PKT_BAD_VERSION},
        {"a damaged checksum",
         [&](ospfPktTest &t) {
             Bytes packet = hello();
             packet[12] ^= 0x10;
             return t.Datagram(packet);
         },
         OSPF_LOG_PKT_BAD_CHECKSUM},
        {"a source outside the subnet",
         [&](ospfPktTest &t) { return t.Datagram(hello(ipgAddr(198, 18, 9, 2)), ipgAddr(198, 18, 9, 2)); },
         OSPF_LOG_PKT_NET_MISMATCH},
        {"area 0.0.0.7",
         [&](ospfPktTest &t) { return t.Datagram(Packet(OSPF_PKT_HELLO, HelloBody(), PEER_ID_f, 7)); },
         OSPF_LOG_PKT_BAD_AREA},
        {"the backbone on an area without a virtual link",
         [&](ospfPktTest &t) {
             t.area_.cfg.areaId = 1;
             return t.Datagram(hello());
         },
         OSPF_LOG_PKT_UNCONFIGURED_VL},
        {"the backbone over a virtual link while not an area border router",
         [&](ospfPktTest &t) {
             t.VirtualLink(OSPF_ACTIVITY_NO);
             return t.Datagram(hello());
         },
         OSPF_LOG_PKT_VL_NOT_ABR},
        {"the backbone over a virtual link of an area border router",
         [&](ospfPktTest &t) {
             t.VirtualLink(OSPF_ACTIVITY_YES);
             return t.Datagram(Packet(OSPF_PKT_HELLO, HelloBody(0)));
         },
         OSPF_RX_DISPATCHED},
        {"AllDRouters on a DROther interface",
         [&](ospfPktTest &t) {
             t.intf_.state = OSPF_IFS_DROTHER;
             return t.Datagram(hello(), PEER_f, OSPF_ALL_D_ROUTERS);
         },
         OSPF_RX_SILENT},
        {"a DD from an unknown neighbour",
         [&](ospfPktTest &t) { return t.Datagram(Packet(OSPF_PKT_DD, Bytes(8, 0))); }, OSPF_LOG_PKT_UNKNOWN_NBR},
        {"an OSPF length past the datagram",
         [&](ospfPktTest &t) {
             Bytes packet = hello();
             ipPut16(&packet[2], 60);
             return t.Datagram(packet);
         },
         OSPF_RX_TRUNCATED},
        {"an OSPF length below the header",
         [&](ospfPktTest &t) {
             Bytes packet = hello();
             ipPut16(&packet[2], 20);
             return t.Datagram(packet);
         },
         OSPF_RX_BAD_LENGTH},
        {"a Hello without its fixed body",
         [&](ospfPktTest &t) { return t.Datagram(Packet(OSPF_PKT_HELLO, Bytes(8, 0))); }, OSPF_RX_BAD_LENGTH},
        {"type 9 from a neighbour",
         [&](ospfPktTest &t) {
             t.Neighbour(OSPF_NBR_STATE_FULL);
             return t.Datagram(Packet(9, Bytes(8, 0)));
         },
         OSPF_RX_BAD_TYPE},
        {"no authentication on a password interface",
         [&](ospfPktTest &t) {
             t.intf_.cfg.authentication = OSPF_IF_AUTH_PASSWORD;
             return t.Datagram(hello());
         },
         OSPF_LOG_PKT_AUTH_MISMATCH},
        {"a wrong password",
         [&](ospfPktTest &t) {
             t.intf_.cfg.authentication = OSPF_IF_AUTH_PASSWORD;
             std::memcpy(t.intf_.cfg.password, "abc\0\0\0\0\0", 8);
             Bytes packet = hello();
             ipPut16(&packet[14], OSPF_IF_AUTH_PASSWORD);
             std::memcpy(&packet[16], "abd\0\0\0\0\0", 8);
             return t.Datagram(packet);
         },
         OSPF_LOG_PKT_SIMPLE_FAILED},
        {"the right password",
         [&](ospfPktTest &t) {
             t.intf_.cfg.authentication = OSPF_IF_AUTH_PASSWORD;
             std::memcpy(t.intf_.cfg.password, "abc\0\0\0\0\0", 8);
             Bytes packet = hello();
             ipPut16(&packet[14], OSPF_IF_AUTH_PASSWORD);
             Resum(packet);
             std::memcpy(&packet[16], "abc\0\0\0\0\0", 8);
             return t.Datagram(packet);
         },
         OSPF_RX_DISPATCHED},
        {"an MD5 interface without keys and a packet signed with an empty key",
         [&](ospfPktTest &t) {
             t.intf_.cfg.authentication = OSPF_IF_AUTH_MD5;
             return t.Datagram(Signed(hello(), 0, 1, ""));
         },
         OSPF_LOG_PKT_MD5_FAILED},
    };
    bool first = true;
    for (const ChainCaseT &c : cases) {
        if (!first) {
            TearDown();
            SetUp();
        }
        first = false;
        EXPECT_EQ(Process(c.packet(*this)), c.result) << c.name;
        const bool refused = c.result != OSPF_RX_DISPATCHED && c.result != OSPF_RX_SILENT;
        if (refused) {
            EXPECT_EQ(ospfPktCounters_g.refused[c.result], 1u) << c.name;
            EXPECT_EQ(ospfPktCounters_g.refusedTotal, 1u) << c.name;
        }
        // Counted by the interface that received it, once there is one.
        const bool onInterface = refused && c.result != OSPF_LOG_PKT_UNKNOWN_IF;
        EXPECT_EQ(intf_.refusedTotal, onInterface ? 1u : 0u) << c.name;
        if (onInterface) {
            EXPECT_EQ(intf_.refused[c.result], 1u) << c.name;
        }
        if (c.result == OSPF_RX_SILENT || (refused && c.result > OSPF_LOG_PKT_UNKNOWN_NBR)) {
            EXPECT_TRUE(cmdDriverCollect().logs.empty()) << c.name;
        }
    }
}

TEST_F(ospfPktTest, RejectsAreLoggedWithTheirAddressesOnlyWhileLoggingIsOn)
{
    EXPECT_EQ(Process(Datagram(Packet(OSPF_PKT_HELLO, HelloBody(), PEER_ID_f, 7))), OSPF_LOG_PKT_BAD_AREA);
    std::vector<logRecordedT> logs = cmdDriverCollect().logs;
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].module, 50u);
    EXPECT_EQ(logs[0].type, OSPF_LOG_TYPE);
    EXPECT_EQ(logs[0].subtype, OSPF_LOG_PKT_BAD_AREA);
    EXPECT_EQ(logs[0].text, "Pkt reject: bad area: router ID: 198.18.0.2, address 198.18.1.2 -> 224.0.0.5");

    ospf_g.cfg.logging = 0;
    EXPECT_EQ(Process(Datagram(Packet(OSPF_PKT_HELLO, HelloBody(), PEER_ID_f, 7))), OSPF_LOG_PKT_BAD_AREA);
    EXPECT_TRUE(cmdDriverCollect().logs.empty());

    // The packet dump says why the packet it showed went no further.
    const uint32_t debugBits = ospf_g.debugBits;
    const uint32_t debugHandle = ospf_g.debugHandle;
    ospf_g.debugBits = OSPF_DEBUG_PACKET | OSPF_DEBUG_PKT_HEADER;
    ospf_g.debugHandle = 16;
    EXPECT_EQ(Process(Datagram(Packet(OSPF_PKT_HELLO, HelloBody(), PEER_ID_f, 7))), OSPF_LOG_PKT_BAD_AREA);
    const std::string dump = cmdDriverCollect().text(16);
    EXPECT_NE(dump.find("Area:0.0.0.7"), std::string::npos) << dump;
    EXPECT_NE(dump.find("OSPF Rx refused: Bad area\r\n"), std::string::npos) << dump;
    ospf_g.debugBits = debugBits;
    ospf_g.debugHandle = debugHandle;
}

// A neighbour with the wrong key is logged whatever the logging setting,
// once a minute per source and cause; sixteen sources and causes a minute
// at most, so that a flood from spoofed sources gives sixteen lines, not
// thousands. The counters keep every packet.
TEST_F(ospfPktTest, RefusalsAreLoggedOnceAMinutePerSourceAndCause)
{
    const uint32_t ticks = monoAppTickState_g.uptimeTicks;
    KeyAdd(1, "secret1");
    const Bytes hello = Packet(OSPF_PKT_HELLO, HelloBody());
    auto md5Failures = [&](uint32_t source) {
        return Process(Datagram(Signed(Packet(OSPF_PKT_HELLO, HelloBody(source)), 1, 7, "wrong"), source));
    };
    ospf_g.cfg.logging = 0;
    for (uint32_t i = 0; i < 20; ++i)
        EXPECT_EQ(md5Failures(PEER_f), OSPF_LOG_PKT_MD5_FAILED);
    EXPECT_TRUE(cmdDriverCollect().logs.empty()) << "counted, but logged only with OSPF logging on";

    ospf_g.cfg.logging = 1;
    for (uint32_t i = 0; i < 500; ++i)
        EXPECT_EQ(md5Failures(PEER_f), OSPF_LOG_PKT_MD5_FAILED);
    EXPECT_EQ(Process(Datagram(hello)), OSPF_LOG_PKT_AUTH_MISMATCH);
    EXPECT_EQ(md5Failures(ipgAddr(198, 18, 1, 3)), OSPF_LOG_PKT_MD5_FAILED);
    Bytes version3 = hello;
    version3[0] = 3;
    Resum(version3);
    for (uint32_t i = 0; i < 100; ++i)
        EXPECT_EQ(Process(Datagram(version3)), OSPF_LOG_PKT_BAD_VERSION);
    std::vector<logRecordedT> logs = cmdDriverCollect().logs;
    ASSERT_EQ(logs.size(), 4u);
    EXPECT_EQ(logs[0].text, "Pkt reject: MD5 authentication failed: router ID: 198.18.0.2, address 198.18.1.2 -> "
                            "224.0.0.5");
    EXPECT_EQ(logs[1].subtype, OSPF_LOG_PKT_AUTH_MISMATCH);
    EXPECT_EQ(logs[2].text, "Pkt reject: MD5 authentication failed: router ID: 198.18.0.2, address 198.18.1.3 -> "
                            "224.0.0.5");
    EXPECT_EQ(logs[3].subtype, OSPF_LOG_PKT_BAD_VERSION);
    EXPECT_EQ(intf_.refused[OSPF_LOG_PKT_MD5_FAILED], 521u);
    EXPECT_EQ(intf_.refused[OSPF_LOG_PKT_AUTH_MISMATCH], 1u);

    monoAppTickState_g.uptimeTicks = ticks + 6000;  // a minute later
    EXPECT_EQ(md5Failures(PEER_f), OSPF_LOG_PKT_MD5_FAILED);
    EXPECT_EQ(cmdDriverCollect().logs.size(), 1u);
    for (uint32_t n = 0; n < 40; ++n)
        EXPECT_EQ(md5Failures(ipgAddr(198, 18, 1, 100 + n)), OSPF_LOG_PKT_MD5_FAILED);
    EXPECT_EQ(cmdDriverCollect().logs.size(), 15u) << "sixteen lines a minute in all";
    EXPECT_EQ(intf_.refused[OSPF_LOG_PKT_MD5_FAILED], 562u);
    monoAppTickState_g.uptimeTicks = ticks;
}

TEST_F(ospfPktTest, PasswordIsClearedBeforeTheHandlersSeeThePacket)
{
    intf_.cfg.authentication = OSPF_IF_AUTH_PASSWORD;
    std::memcpy(intf_.cfg.password, "abc\0\0\0\0\0", 8);
    Bytes packet = Packet(OSPF_PKT_HELLO, HelloBody());
    ipPut16(&packet[14], OSPF_IF_AUTH_PASSWORD);
    Resum(packet);
    std::memcpy(&packet[16], "abc\0\0\0\0\0", 8);
    switchPktT *datagram = Datagram(packet);
    EXPECT_EQ(ospfPktProcess(datagram), OSPF_RX_DISPATCHED);
    EXPECT_EQ(Bytes(datagram->data + 36, datagram->data + 44), Bytes(8, 0));
    ospfPktRelease(datagram);
}

TEST_F(ospfPktTest, Md5SequenceNumbersAndKeysOfAFullNeighbour)
{
    KeyAdd(1, "secret1");
    KeyAdd(2, "secret2");
    ospfNbrT *nbr = Neighbour(OSPF_NBR_STATE_FULL);
    const Bytes dd = Packet(OSPF_PKT_DD, Bytes(8, 0));
    const Bytes hello = Packet(OSPF_PKT_HELLO, HelloBody());

    EXPECT_EQ(Process(Datagram(Signed(dd, 1, 1000, "secret1"))), OSPF_RX_DISPATCHED);
    EXPECT_EQ(nbr->md5Sequence, 1000u);
    EXPECT_EQ(nbr->md5KeyAgreed, 1u);
    EXPECT_EQ(nbr->md5KeyId, 1u);
    EXPECT_EQ(Process(Datagram(Signed(dd, 1, 999, "secret1"))), OSPF_LOG_PKT_MD5_FAILED);
    EXPECT_EQ(Process(Datagram(Signed(hello, 1, 999, "secret1"))), OSPF_RX_DISPATCHED);
    EXPECT_EQ(Process(Datagram(Signed(dd, 1, 1000, "secret1"))), OSPF_RX_DISPATCHED);
    EXPECT_EQ(Process(Datagram(Signed(dd, 1, 1001, "secret2"))), OSPF_LOG_PKT_MD5_FAILED);  // wrong key
    EXPECT_EQ(Process(Datagram(Signed(dd, 9, 1001, "secret1"))), OSPF_LOG_PKT_MD5_FAILED);  // no key 9
    Bytes truncated = Signed(dd, 1, 1001, "secret1");
    truncated.resize(truncated.size() - 1);
    EXPECT_EQ(Process(Datagram(truncated)), OSPF_LOG_PKT_MD5_FAILED);

    EXPECT_EQ(Process(Datagram(FromHex(FRR_HELLO_MD5_f))), OSPF_RX_DISPATCHED);  // as a peer signs it

    // The neighbour rolls over to key 2 and later drops key 1: the agreement
    // follows it, so what the router multicasts stays readable to it.
    EXPECT_EQ(Process(Datagram(Signed(hello, 2, 1002, "secret2"))), OSPF_RX_DISPATCHED);
    EXPECT_EQ(nbr->md5KeyId, 2u);
    EXPECT_EQ(ospfMd5KeyIdSelect(&intf_, nullptr), 2u);
    EXPECT_EQ(ospfMd5KeyIdSelect(&intf_, nbr), 2u);
}

TEST_F(ospfPktTest, Md5MulticastGoesOutOncePerKeyBackFromTheAgreedOne)
{
    KeyAdd(1, "secret1");
    KeyAdd(2, "secret2");
    ospfNbrT *nbr = Neighbour(OSPF_NBR_STATE_FULL);
    auto send = [&] {
        sent_f.clear();
        ospfPktHelloT fixed{MASK_f, 1, OSPF_OPT_E, 1, 3, UNIT_f, 0};
        uint8_t *buffer = ospfPktBufferGet(OSPF_PKT_HELLO);
        const uint32_t length = ospfPktHelloBuild(buffer, &fixed, {});
        EXPECT_EQ(ospfPktSend(buffer, &intf_, nullptr, length, OSPF_PKT_HELLO), 1u);
        std::vector<uint32_t> keyIds;
        for (const Bytes &datagram : sent_f) {
            EXPECT_EQ(ipGet32(&datagram[16]), OSPF_ALL_SPF_ROUTERS);
            EXPECT_EQ(ipGet16(&datagram[2]), 20 + length + 16);
            const Bytes ospf = OspfOf(datagram);
            EXPECT_EQ(ospf[19], 16);
            EXPECT_NE(ipGet32(&ospf[20]), 0u);
            const char *key = ospf[18] == 1 ? "secret1" : "secret2";
            uint8_t digest[OSPF_MD5_DIGEST_SIZE];
            ospfPktMd5Digest(ospf.data(), length, key, digest);
            EXPECT_EQ(Bytes(ospf.end() - 16, ospf.end()), Bytes(digest, digest + 16));
            keyIds.push_back(ospf[18]);
        }
        return keyIds;
    };
    EXPECT_EQ(send(), (std::vector<uint32_t>{2, 1}));  // nothing agreed yet
    nbr->md5KeyAgreed = 1;
    nbr->md5KeyId = 1;
    EXPECT_EQ(send(), (std::vector<uint32_t>{1}));
    nbr->md5KeyId = 2;
    EXPECT_EQ(send(), (std::vector<uint32_t>{2, 1}));
    nbr->md5KeyId = 3;  // a key since deleted: the agreement goes
    EXPECT_EQ(send(), (std::vector<uint32_t>{2, 1}));
    EXPECT_EQ(nbr->md5KeyAgreed, 0u);
}

TEST_F(ospfPktTest, SentPacketsCarryTheirChecksumPasswordAndDestinationByState)
{
    intf_.cfg.authentication = OSPF_IF_AUTH_PASSWORD;
    std::memcpy(intf_.cfg.password, "abc\0\0\0\0\0", 8);
    intf_.state = OSPF_IFS_DROTHER;
    uint8_t *buffer = ospfPktBufferGet(OSPF_PKT_LSACK);
    ASSERT_EQ(ospfPktSend(buffer, &intf_, nullptr, OSPF_PKT_HEADER_SIZE, OSPF_PKT_LSACK), 1u);
    ASSERT_EQ(sent_f.size(), 1u);
    EXPECT_EQ(ipGet32(&sent_f[0][12]), UNIT_f);
    EXPECT_EQ(ipGet32(&sent_f[0][16]), OSPF_ALL_D_ROUTERS);
    EXPECT_EQ(sent_f[0][1], OSPF_IP_TOS);
    EXPECT_EQ(sent_f[0][9], OSPF_IP_PROTOCOL);
    const Bytes ospf = OspfOf(sent_f[0]);
    EXPECT_EQ(ipGet32(&ospf[4]), UNIT_ID_f);
    EXPECT_EQ(ipGet16(&ospf[14]), OSPF_IF_AUTH_PASSWORD);
    EXPECT_EQ(Bytes(ospf.begin() + 16, ospf.begin() + 24), FromHex("6162630000000000"));
    EXPECT_EQ(ospfPktChecksumVerify(ospf.data(), OSPF_PKT_HEADER_SIZE), 1u);
    EXPECT_EQ(Bytes(buffer + 16, buffer + 24), Bytes(8, 0));  // not left in the buffer

    intf_.state = OSPF_IFS_BACKUP;
    ASSERT_EQ(ospfPktSend(buffer, &intf_, nullptr, OSPF_PKT_HEADER_SIZE, OSPF_PKT_LSACK), 1u);
    EXPECT_EQ(ipGet32(&sent_f[1][16]), OSPF_ALL_SPF_ROUTERS);
    ASSERT_EQ(ospfPktSend(buffer, &intf_, Neighbour(OSPF_NBR_STATE_FULL), OSPF_PKT_HEADER_SIZE, OSPF_PKT_LSACK),
              1u);
    EXPECT_EQ(ipGet32(&sent_f[2][16]), PEER_f);
}

TEST_F(ospfPktTest, IpDeliversProtocol89ToTheQueueAndReassembledDatagramsAsAChain)
{
    const uint32_t unknown = ipInUnknownProtosGet();
    ipDeliverLocal(Datagram(Packet(OSPF_PKT_HELLO, HelloBody())), IP_L2_OSPF_ALL);
    EXPECT_EQ(ospfPktQueueCount(), 1u);
    EXPECT_EQ(ipInUnknownProtosGet(), unknown);
    switchPktT *whole = ospfPktDequeue();
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(ipPktInfo(whole)->rxIpIndex, intf_.ipIntIndex);
    EXPECT_EQ(Process(whole), OSPF_RX_DISPATCHED);

    // A 1801-byte datagram in two fragments comes out of reassembly as a
    // chain of buffers, which the receive chain joins.
    Bytes body = HelloBody();
    body.resize(1781 - OSPF_PKT_HEADER_SIZE, 0);
    const Bytes ospf = Packet(OSPF_PKT_HELLO, body);
    constexpr uint32_t FIRST = 1480;
    for (uint32_t offset : {0u, FIRST}) {
        const uint32_t length = offset == 0 ? FIRST : static_cast<uint32_t>(ospf.size()) - FIRST;
        switchPktT *fragment = Datagram(Bytes(ospf.begin() + offset, ospf.begin() + offset + length));
        uint8_t *ip = fragment->data;
        ipPut16(ip + 4, 0x4242);  // one identification for both
        ip[6] = static_cast<uint8_t>((offset == 0 ? 0x20 : 0) | (offset / 8) >> 8);
        ip[7] = static_cast<uint8_t>(offset / 8);
        ipPut16(ip + 10, 0);
        ipPut16(ip + 10, ipChecksum(ip, 20));
        ipDeliverLocal(fragment, IP_L2_OSPF_ALL);
    }
    ASSERT_EQ(ospfPktQueueCount(), 1u);
    switchPktT *chain = ospfPktDequeue();
    EXPECT_NE(chain->nextBuffer, nullptr);
    EXPECT_EQ(Process(chain), OSPF_RX_DISPATCHED);
}

TEST(ospfPktBody, HelloListsAtMost127Neighbours)
{
    std::vector<uint32_t> neighbours;
    for (uint32_t i = 0; i < 200; ++i)
        neighbours.push_back(ipgAddr(198, 18, 100, 0) + i);
    uint8_t buffer[OSPF_PKT_SEND_MAX]{};
    ospfPktHelloT fixed{MASK_f, 10, OSPF_OPT_E, 1, 40, 0, 0};
    const uint32_t length = ospfPktHelloBuild(buffer, &fixed, neighbours);
    EXPECT_EQ(length, OSPF_PKT_SMALL_MAX);
    ospfPktRxT rx{};
    rx.ospf = buffer;
    rx.ospfLength = length;
    ospfPktHelloT read{};
    EXPECT_EQ(ospfPktHelloParse(&rx, &read), 127u);
    EXPECT_EQ(read.deadInterval, 40u);
    EXPECT_EQ(ospfPktHelloNbrGet(&rx, 126), neighbours[126]);
    EXPECT_EQ(ospfPktHelloNbrGet(&rx, 127), 0u);
}

TEST_F(ospfPktTest, QueueKeepsTheNewest1001AndMarksTheWorkWord)
{
    ospfRunRequest_g = 0;
    const Bytes hello = Packet(OSPF_PKT_HELLO, HelloBody());
    std::vector<switchPktT *> packets;
    for (uint32_t i = 0; i < OSPF_PKT_QUEUE_MAX + 1; ++i) {
        packets.push_back(Datagram(hello));
        ospfPktEnqueue(packets.back(), 7, 3);
    }
    EXPECT_EQ(ospfPktQueueCount(), OSPF_PKT_QUEUE_MAX);
    EXPECT_EQ(ospfPktCounters_g.queueDrops, 1u);
    EXPECT_NE(ospfRunRequest_g & OSPF_WORK_PACKETS, 0u);
    switchPktT *oldest = ospfPktDequeue();
    EXPECT_EQ(oldest, packets[1]);
    EXPECT_EQ(ipPktInfo(oldest)->rxIpIndex, 7u);
    EXPECT_EQ(ipPktInfo(oldest)->rxLogInt, 3u);
    ospfPktRelease(oldest);
    ospfRunRequest_g = 0;
}

TEST_F(ospfPktTest, DumpShowsTheHelloAndNoSecret)
{
    Bytes packet = Packet(OSPF_PKT_HELLO, [] {
        Bytes body = HelloBody();
        body.resize(24, 0);
        ipPut32(&body[20], UNIT_ID_f);
        return body;
    }());
    ipPut16(&packet[14], OSPF_IF_AUTH_PASSWORD);
    std::memcpy(&packet[16], "abc\0\0\0\0\0", 8);
    Bytes datagram(20, 0);
    datagram.insert(datagram.end(), packet.begin(), packet.end());
    ipHeaderBuild(datagram.data(), static_cast<uint32_t>(datagram.size()), OSPF_IP_PROTOCOL, PEER_f,
                  OSPF_ALL_SPF_ROUTERS, OSPF_IP_TOS, 1);
    ospfPktPrintDetail(datagram.data(), static_cast<uint32_t>(datagram.size()), OSPF_PKT_DIR_RX, 16,
                       OSPF_DEBUG_PKT_HEADER | OSPF_DEBUG_PKT_BRIEF);
    const std::string text = cmdDriverCollect().text(16);
    EXPECT_NE(text.find("Rx Hello"), std::string::npos) << text;
    EXPECT_NE(text.find("224.0.0.5<-198.18.1.2"), std::string::npos) << text;
    EXPECT_NE(text.find("  RtrId:198.18.0.2 Area:0.0.0.0  Len:48     CSum:0x"), std::string::npos) << text;
    EXPECT_NE(text.find("  Nbrs: 198.18.0.1"), std::string::npos) << text;
    EXPECT_EQ(text.find("abc"), std::string::npos) << text;

    Bytes lsu(20, 0);
    const Bytes ospf = FromHex(FRR_LSU_MD5_f);
    lsu.insert(lsu.end(), ospf.begin(), ospf.end());
    ipHeaderBuild(lsu.data(), static_cast<uint32_t>(lsu.size()), OSPF_IP_PROTOCOL, PEER_f, OSPF_ALL_SPF_ROUTERS,
                  OSPF_IP_TOS, 1);
    ospfPktPrintDetail(lsu.data(), static_cast<uint32_t>(lsu.size()), OSPF_PKT_DIR_RX, 16, OSPF_DEBUG_PKT_LSAFULL);
    const std::string full = cmdDriverCollect().text(16);
    EXPECT_NE(full.find("  NumLSAs:1\r\n"), std::string::npos) << full;
    EXPECT_NE(full.find("  Router      198.18.0.2       198.18.0.2       80000002      1     36  edc8"),
              std::string::npos)
        << full;
    EXPECT_NE(full.find("Link 1  :  Type: Stub      ID: 198.18.1.0   Data: 255.255.255.0"), std::string::npos)
        << full;
    EXPECT_NE(full.find("TOS 0 metric: 10       Number of other metrics: 0"), std::string::npos) << full;
}

}  // namespace
