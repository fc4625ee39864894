// OSPF neighbours: the state machine as a table of (state, event) cases, the
// Database Description exchange as slave and as master against hand-made
// packets through the receive chain, the MTU refusal, requests answered in
// Link State Updates of bounded size, and Link State Update reception with
// its acknowledgements and its checks of lengths from the wire.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "if_table.h"
#include "ipgbytes.h"
#include "ipgoutput.h"
#include "mono.h"
#include "swi.h"
#include "ospf_unit.h"
#include "ospfarea.h"
#include "ospfint.h"
#include "ospflsdb.h"
#include "ospfmain.h"
#include "ospfnbr.h"
#include "ospfpkt.h"
#include "sys.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t UNIT_f = ipgAddr(198, 18, 1, 1);
constexpr uint32_t PEER_f = ipgAddr(198, 18, 1, 2);
constexpr uint32_t MASK_f = 0xFFFFFF00;
constexpr uint32_t UNIT_ID_f = ipgAddr(198, 18, 0, 1);
constexpr uint32_t PEER_ID_f = ipgAddr(198, 18, 0, 2);
constexpr uint32_t LOW_PEER_ID_f = ipgAddr(198, 18, 0, 0);
constexpr uint8_t DD_INIT_f = OSPF_DD_FLAG_I | OSPF_DD_FLAG_M | OSPF_DD_FLAG_MS;

// A router-LSA of `advRtr` with `links` stub links (each 12 bytes), its
// checksum made.
Bytes RouterLsa(uint32_t advRtr, uint32_t sequence, uint32_t links = 1, uint16_t age = 1)
{
    Bytes lsa(OSPF_RTR_OFF_LINKS + links * OSPF_RTR_LINK_LEN, 0);
    ipPut16(&lsa[0], age);
    lsa[2] = OSPF_OPT_E;
    lsa[3] = OSPF_LSA_ROUTER;
    ipPut32(&lsa[4], advRtr);
    ipPut32(&lsa[8], advRtr);
    ipPut32(&lsa[12], sequence);
    ipPut16(&lsa[18], static_cast<uint32_t>(lsa.size()));
    ipPut16(&lsa[22], links);
    for (uint32_t n = 0; n < links; ++n) {
        uint8_t *link = &lsa[OSPF_RTR_OFF_LINKS + n * OSPF_RTR_LINK_LEN];
        ipPut32(link, ipgAddr(198, 19, static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n)));
        ipPut32(link + 4, 0xFFFFFFFF);
        link[8] = OSPF_LINK_STUB;
        ipPut16(link + 10, 1);
    }
    ospfLsaChecksum(&lsa[OSPF_LSA_CHECKSUM_START], static_cast<uint32_t>(lsa.size()) - OSPF_LSA_CHECKSUM_START,
                    OSPF_LSA_CHECKSUM_POSITION);
    return lsa;
}

Bytes Header(const Bytes &lsa)
{
    return Bytes(lsa.begin(), lsa.begin() + OSPF_LSA_HDR_LEN);
}

// What IP output took, kept before the link layer (the test has no ARP).
std::vector<Bytes> sent_f;

void Sink(switchPktT *packet)
{
    sent_f.emplace_back(packet->data, packet->data + packet->length);
    monoAppBufferChainFree(packet);
}

// A sent datagram's OSPF type, length and body.
struct SentT {
    uint32_t type;
    uint32_t destination;
    Bytes ospf;
    const uint8_t *body() const { return ospf.data() + OSPF_PKT_HEADER_SIZE; }
};

// The broadcast interface vlan1 198.18.1.1/24 of the backbone, configured
// through the commands with Hello 1 and dead 3, router ID 198.18.0.1, OSPF
// enabled; a peer 198.18.1.2 (router ID 198.18.0.2 unless a case picks
// another) that the tests play with hand-made packets.
class ospfNbrTest : public ospfTest {
protected:
    void SetUp() override
    {
        ospfTest::SetUp();
        sent_f.clear();
        ipOutputSinkSet(Sink);
        logInt_ = VlanNetwork(1, UNIT_f, MASK_f);
        row_ = ifCreate();
        row_->ifMtu = 1500;
        logInt_->ipInt->mibIfIndex = row_->ifIndex;
        cmdDriverRun("ADD OSPF AREA=BACKBONE");
        cmdDriverRun("ADD OSPF RANGE=198.18.1.0 AREA=BACKBONE MASK=255.255.255.0");
        ospfIfCfgT cfg{};
        ospfIfCfgDefaults(&cfg, logInt_->ipInt->ifId, 0);
        cfg.helloInterval = 1;
        cfg.deadInterval = 3;
        ospfIfT *added = nullptr;
        ASSERT_EQ(ospfIfAdd(&added, &cfg, IP_IF_TYPE_VLAN), OSPF_IF_ADD_OK);
        cmdDriverRun("SET OSPF ROUTERID=198.18.0.1");
        cmdDriverRun("ENABLE OSPF");
        Run();
        ifc_ = ospfIfFind(logInt_->ipInt->ifId, 0, 0);
        ASSERT_NE(ifc_, nullptr);
        ospf_g.cfg.logging = 1;
        sent_f.clear();
        cmdDriverCollect();
    }

    void TearDown() override
    {
        ospfTest::TearDown();
        ipOutputSinkSet(nullptr);
        ifDestroy(row_);
    }

    void Receive(uint32_t type, const Bytes &body, uint32_t destination = OSPF_ALL_SPF_ROUTERS)
    {
        Deliver(ospfTestDatagram(ospfTestPacket(type, body, peerId_), PEER_f, destination), logInt_->ipInt->index);
    }

    // The peer's Hello: it declares itself DR and lists the unit when asked.
    void Hello(bool listUnit)
    {
        Bytes body(OSPF_HELLO_FIXED_SIZE, 0);
        ipPut32(&body[0], MASK_f);
        ipPut16(&body[4], 1);
        body[6] = OSPF_OPT_E;
        body[7] = 1;
        ipPut32(&body[8], 3);
        ipPut32(&body[12], PEER_f);
        if (listUnit) {
            body.resize(body.size() + 4);
            ipPut32(&body[OSPF_HELLO_FIXED_SIZE], UNIT_ID_f);
        }
        Receive(OSPF_PKT_HELLO, body);
    }

    // A DD from the peer: MTU, flags, sequence and headers.
    void Dd(uint8_t flags, uint32_t sequence, const std::vector<Bytes> &headers = {}, uint16_t mtu = 1500)
    {
        Bytes body(OSPF_DD_FIXED_SIZE, 0);
        ipPut16(&body[0], mtu);
        body[2] = OSPF_OPT_E;
        body[3] = flags;
        ipPut32(&body[4], sequence);
        for (const Bytes &header : headers) {
            body.insert(body.end(), header.begin(), header.begin() + OSPF_LSA_HDR_LEN);
        }
        Receive(OSPF_PKT_DD, body, UNIT_f);
    }

    void Lsu(const std::vector<Bytes> &lsas, uint32_t count)
    {
        Bytes body(OSPF_LSU_FIXED_SIZE, 0);
        ipPut32(&body[0], count);
        for (const Bytes &lsa : lsas) {
            body.insert(body.end(), lsa.begin(), lsa.end());
        }
        Receive(OSPF_PKT_LSU, body, UNIT_f);
    }
    void Lsu(const std::vector<Bytes> &lsas) { Lsu(lsas, static_cast<uint32_t>(lsas.size())); }

    // Everything the unit sent since the last take, decoded.
    std::vector<SentT> Out()
    {
        std::vector<SentT> out;
        std::vector<Bytes> taken;
        taken.swap(sent_f);
        for (const Bytes &datagram : taken) {
            Bytes ospf(datagram.begin() + OSPF_IP_HEADER_SIZE, datagram.end());
            out.push_back({ospf[1], ipGet32(&datagram[16]), ospf});
        }
        return out;
    }
    std::vector<SentT> OutOfType(uint32_t type)
    {
        std::vector<SentT> out;
        for (SentT &sent : Out()) {
            if (sent.type == type) {
                out.push_back(sent);
            }
        }
        return out;
    }

    // The peer's neighbour record brought to ExStart: a Hello, then a Hello
    // that lists the unit while the peer declares itself DR; the election
    // after BackupSeen makes the unit Backup, so an adjacency is wanted.
    // The unit's first DD (I, M, MS set) is returned.
    SentT ToExStart()
    {
        Hello(false);
        Hello(true);
        Tick(2);
        nbr_ = ospfNbrFindOnIf(ifc_, PEER_f, peerId_);
        EXPECT_NE(nbr_, nullptr);
        EXPECT_EQ(nbr_->state, OSPF_NBR_STATE_EXSTART);
        std::vector<SentT> dds = OutOfType(OSPF_PKT_DD);
        EXPECT_FALSE(dds.empty());
        return dds.empty() ? SentT{} : dds.back();
    }

    ifRecordT *row_ = nullptr;
    ipLogIntT *logInt_ = nullptr;
    ospfIfT *ifc_ = nullptr;
    ospfNbrT *nbr_ = nullptr;
    uint32_t peerId_ = PEER_ID_f;
};

TEST_F(ospfNbrTest, HellosBringTheNeighbourToExStartWithAnEmptyInitialDd)
{
    SentT dd = ToExStart();
    EXPECT_EQ(dd.destination, PEER_f);
    EXPECT_EQ(dd.ospf.size(), OSPF_PKT_HEADER_SIZE + OSPF_DD_FIXED_SIZE);
    EXPECT_EQ(ipGet16(dd.body()), 1500u) << "the VLAN interface's MTU";
    EXPECT_EQ(dd.body()[3], DD_INIT_f);
    EXPECT_EQ(ipGet32(dd.body() + 4), nbr_->ddSequence);
}

// The peer with the higher router ID is master: the unit takes its sequence
// number, sends its headers, requests what it lacks, loads and is Full; a
// duplicate of the master's last DD is answered within the dead interval and
// ends the adjacency after it.
TEST_F(ospfNbrTest, SlaveExchangeLoadsAndAnswersDuplicatesOnlyWithinTheDeadInterval)
{
    ToExStart();
    const uint32_t master = 0x10000;
    Dd(DD_INIT_f, master);
    ASSERT_EQ(nbr_->state, OSPF_NBR_STATE_EXCHANGE);
    std::vector<SentT> dds = OutOfType(OSPF_PKT_DD);
    ASSERT_EQ(dds.size(), 1u);
    EXPECT_EQ(ipGet32(dds[0].body() + 4), master) << "the slave echoes the master's number";
    EXPECT_EQ(dds[0].body()[3], OSPF_DD_FLAG_M);
    ASSERT_EQ(dds[0].ospf.size(), OSPF_PKT_HEADER_SIZE + OSPF_DD_FIXED_SIZE + OSPF_LSA_HDR_LEN);
    EXPECT_EQ(ipGet32(dds[0].body() + OSPF_DD_FIXED_SIZE + OSPF_LSA_OFF_ADV_RTR), UNIT_ID_f);

    const Bytes peerLsa = RouterLsa(PEER_ID_f, 0x80000005);
    Dd(OSPF_DD_FLAG_MS, master + 1, {Header(peerLsa)});
    EXPECT_EQ(nbr_->state, OSPF_NBR_STATE_LOADING);
    std::vector<SentT> out = Out();
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].type, OSPF_PKT_DD);
    EXPECT_EQ(out[0].body()[3], 0) << "no more headers: M clear";
    EXPECT_EQ(ipGet32(out[0].body() + 4), master + 1);
    ASSERT_EQ(out[1].type, OSPF_PKT_LSR);
    ASSERT_EQ(out[1].ospf.size(), OSPF_PKT_HEADER_SIZE + OSPF_LSR_ENTRY_SIZE);
    EXPECT_EQ(ipGet32(out[1].body()), OSPF_LSA_ROUTER);
    EXPECT_EQ(ipGet32(out[1].body() + 4), PEER_ID_f);

    Lsu({peerLsa});
    EXPECT_EQ(nbr_->state, OSPF_NBR_STATE_FULL);
    EXPECT_NE(ospfLsaLookup(ifc_->area, OSPF_LSA_ROUTER, PEER_ID_f, PEER_ID_f), nullptr);
    Hello(true);
    Tick(26);
    std::vector<SentT> acks = OutOfType(OSPF_PKT_LSACK);
    ASSERT_EQ(acks.size(), 1u) << "one delayed acknowledgement, half the retransmission interval later";
    EXPECT_EQ(acks[0].destination, OSPF_ALL_SPF_ROUTERS) << "a Backup sends to AllSPFRouters";
    EXPECT_EQ(Bytes(acks[0].body(), acks[0].body() + OSPF_LSA_HDR_LEN), Header(peerLsa));

    Dd(OSPF_DD_FLAG_MS, master + 1);
    EXPECT_EQ(nbr_->state, OSPF_NBR_STATE_FULL);
    dds = OutOfType(OSPF_PKT_DD);
    ASSERT_EQ(dds.size(), 1u) << "the duplicate is answered";
    EXPECT_EQ(ipGet32(dds[0].body() + 4), master + 1);

    sysMsOfDay_g = sysMsOfDay_g + 3001;
    Dd(OSPF_DD_FLAG_MS, master + 1);
    EXPECT_EQ(nbr_->state, OSPF_NBR_STATE_EXSTART) << "SeqMis after the dead interval";
    dds = OutOfType(OSPF_PKT_DD);
    ASSERT_EQ(dds.size(), 1u);
    EXPECT_EQ(dds[0].body()[3], DD_INIT_f);
}

// The peer with the lower router ID: its claim to be master is ignored, its
// answer as slave makes the unit master, a duplicate of its last answer is
// ignored and the exchange ends when both have nothing more.
TEST_F(ospfNbrTest, MasterExchangeIgnoresTheLowerClaimAndDuplicates)
{
    peerId_ = LOW_PEER_ID_f;
    SentT first = ToExStart();
    const uint32_t own = ipGet32(first.body() + 4);
    Dd(DD_INIT_f, 0x500);
    EXPECT_EQ(nbr_->state, OSPF_NBR_STATE_EXSTART);
    EXPECT_TRUE(OutOfType(OSPF_PKT_DD).empty());

    const Bytes peerLsa = RouterLsa(LOW_PEER_ID_f, 0x80000001);
    Dd(OSPF_DD_FLAG_M, own, {Header(peerLsa)});
    ASSERT_EQ(nbr_->state, OSPF_NBR_STATE_EXCHANGE);
    std::vector<SentT> dds = OutOfType(OSPF_PKT_DD);
    ASSERT_EQ(dds.size(), 1u);
    EXPECT_EQ(ipGet32(dds[0].body() + 4), own + 1);
    EXPECT_EQ(dds[0].body()[3], OSPF_DD_FLAG_MS) << "all headers in this packet: M clear";
    EXPECT_EQ(dds[0].ospf.size(), OSPF_PKT_HEADER_SIZE + OSPF_DD_FIXED_SIZE + OSPF_LSA_HDR_LEN);

    Dd(OSPF_DD_FLAG_M, own, {Header(peerLsa)});
    EXPECT_EQ(nbr_->state, OSPF_NBR_STATE_EXCHANGE) << "one less than the master's number: a duplicate";
    EXPECT_TRUE(OutOfType(OSPF_PKT_DD).empty());

    Dd(0, own + 1);
    EXPECT_EQ(nbr_->state, OSPF_NBR_STATE_LOADING);
    EXPECT_EQ(OutOfType(OSPF_PKT_LSR).size(), 1u);
    for (int second = 0; second < 6; ++second) {
        Hello(true);
        Tick(10);
    }
    EXPECT_EQ(nbr_->state, OSPF_NBR_STATE_LOADING);
    EXPECT_TRUE(OutOfType(OSPF_PKT_DD).empty()) << "no DD retransmission once the exchange is done";
}

TEST_F(ospfNbrTest, DdWithALargerMtuIsRefusedAndLogged)
{
    ToExStart();
    cmdDriverCollect();
    Dd(DD_INIT_f, 0x10000, {}, 9000);
    EXPECT_EQ(nbr_->state, OSPF_NBR_STATE_EXSTART);
    EXPECT_TRUE(OutOfType(OSPF_PKT_DD).empty());
    std::vector<logRecordedT> logs = cmdDriverCollect().logs;
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].subtype, OSPF_LOG_DD_REJECT);
    EXPECT_EQ(logs[0].text, "Database Description pkt reject: neighbour: 198.18.1.2, state: exstart");
}

// The state machine: one neighbour set to a state, one event, the state it
// ends in; an adjacency is wanted when the neighbour is the interface's DR.
TEST_F(ospfNbrTest, StateMachineTable)
{
    struct CaseT {
        const char *name;
        uint8_t from;
        uint32_t event;
        bool wanted;
        bool request;  // an entry on the request list before the event
        uint8_t to;
    };
    const CaseT cases[] = {
        {"Hello from Down", OSPF_NBR_STATE_DOWN, OSPF_NBR_EV_HELLO, false, false, OSPF_NBR_STATE_INIT},
        {"OneWay in Init is only counted", OSPF_NBR_STATE_INIT, OSPF_NBR_EV_ONEWAY, false, false, OSPF_NBR_STATE_INIT},
        {"TwoWay, adjacency wanted", OSPF_NBR_STATE_INIT, OSPF_NBR_EV_TWOWAY, true, false, OSPF_NBR_STATE_EXSTART},
        {"TwoWay, no adjacency", OSPF_NBR_STATE_INIT, OSPF_NBR_EV_TWOWAY, false, false, OSPF_NBR_STATE_TWOWAY},
        {"AdjOK? in 2-Way, now wanted", OSPF_NBR_STATE_TWOWAY, OSPF_NBR_EV_ADJOK, true, false, OSPF_NBR_STATE_EXSTART},
        {"AdjOK? in ExStart, no longer wanted", OSPF_NBR_STATE_EXSTART, OSPF_NBR_EV_ADJOK, false, true,
         OSPF_NBR_STATE_TWOWAY},
        {"NegDone", OSPF_NBR_STATE_EXSTART, OSPF_NBR_EV_NEGDONE, true, false, OSPF_NBR_STATE_EXCHANGE},
        {"ExchDone with nothing to request", OSPF_NBR_STATE_EXCHANGE, OSPF_NBR_EV_EXCHDONE, true, false,
         OSPF_NBR_STATE_FULL},
        {"ExchDone with a request", OSPF_NBR_STATE_EXCHANGE, OSPF_NBR_EV_EXCHDONE, true, true, OSPF_NBR_STATE_LOADING},
        {"LoadDone", OSPF_NBR_STATE_LOADING, OSPF_NBR_EV_LOADDONE, true, false, OSPF_NBR_STATE_FULL},
        {"BadLSReq", OSPF_NBR_STATE_EXCHANGE, OSPF_NBR_EV_BADLSREQ, true, true, OSPF_NBR_STATE_EXSTART},
        {"SeqMis in Full", OSPF_NBR_STATE_FULL, OSPF_NBR_EV_SEQMIS, true, true, OSPF_NBR_STATE_EXSTART},
        {"OneWay in Full", OSPF_NBR_STATE_FULL, OSPF_NBR_EV_ONEWAY, true, true, OSPF_NBR_STATE_INIT},
        {"KillNbr", OSPF_NBR_STATE_FULL, OSPF_NBR_EV_KILLNBR, true, true, OSPF_NBR_STATE_DOWN},
        {"Inactive", OSPF_NBR_STATE_LOADING, OSPF_NBR_EV_INACTIVE, true, true, OSPF_NBR_STATE_DOWN},
        {"LLDown", OSPF_NBR_STATE_TWOWAY, OSPF_NBR_EV_LLDOWN, false, false, OSPF_NBR_STATE_DOWN},
        {"NegDone outside ExStart is ignored", OSPF_NBR_STATE_DOWN, OSPF_NBR_EV_NEGDONE, true, false,
         OSPF_NBR_STATE_DOWN},
        {"ExchDone outside Exchange is ignored", OSPF_NBR_STATE_TWOWAY, OSPF_NBR_EV_EXCHDONE, true, false,
         OSPF_NBR_STATE_TWOWAY},
        {"BadLSReq below Exchange is ignored", OSPF_NBR_STATE_EXSTART, OSPF_NBR_EV_BADLSREQ, true, false,
         OSPF_NBR_STATE_EXSTART},
    };
    sysMsOfDay_g = 5000;  // the first ExStart's number
    Hello(false);
    ospfNbrT *nbr = ospfNbrFindOnIf(ifc_, PEER_f, PEER_ID_f);
    ASSERT_NE(nbr, nullptr);
    const Bytes request = Header(RouterLsa(PEER_ID_f, 0x80000001));
    for (const CaseT &c : cases) {
        SCOPED_TRACE(c.name);
        ospfNbrLsListFree(&nbr->requestList);
        nbr->state = c.from;
        ifc_->dr = c.wanted ? PEER_f : ipgAddr(198, 18, 1, 99);
        ifc_->bdr = ipgAddr(198, 18, 1, 98);
        if (c.request) {
            ospfNbrLsListPush(&nbr->requestList, ospfNbrLsEntryAlloc(request.data()));
        }
        const uint32_t sequence = nbr->ddSequence;
        const uint32_t events = nbr->eventCount;
        Out();
        ospfNbrEvent(nbr, c.event);
        EXPECT_EQ(nbr->state, c.to);
        std::vector<SentT> out = Out();
        const bool exStart = c.to == OSPF_NBR_STATE_EXSTART && c.from != OSPF_NBR_STATE_EXSTART;
        if (exStart) {
            ASSERT_FALSE(out.empty());
            EXPECT_EQ(out.back().type, OSPF_PKT_DD);
            EXPECT_EQ(out.back().body()[3], DD_INIT_f);
            EXPECT_NE(nbr->ddSequence, sequence) << "a new sequence number for each ExStart";
        }
        if (c.to < c.from || exStart) {
            EXPECT_NE(ospfNbrLsListEmpty(&nbr->requestList), 0u) << "leaving a state clears the lists";
        }
        if (c.to == OSPF_NBR_STATE_LOADING) {
            ASSERT_FALSE(out.empty());
            EXPECT_EQ(out.back().type, OSPF_PKT_LSR);
        }
        EXPECT_EQ(nbr->eventCount, events + (c.to != c.from || c.event == OSPF_NBR_EV_ONEWAY ||
                                                     c.event == OSPF_NBR_EV_HELLO ? 1u : 0u));
    }
}

// A request for 51 LSAs is answered in Link State Updates of at most 556
// bytes, the 600-byte LSA alone; a request for an LSA the database lacks is
// BadLSReq.
TEST_F(ospfNbrTest, RequestsAreAnsweredInBoundedUpdates)
{
    ToExStart();
    nbr_->state = OSPF_NBR_STATE_FULL;
    Bytes requests;
    auto request = [&requests](uint32_t advRtr) {
        requests.resize(requests.size() + OSPF_LSR_ENTRY_SIZE);
        uint8_t *entry = &requests[requests.size() - OSPF_LSR_ENTRY_SIZE];
        ipPut32(entry, OSPF_LSA_ROUTER);
        ipPut32(entry + 4, advRtr);
        ipPut32(entry + 8, advRtr);
    };
    for (uint32_t n = 0; n < 51; ++n) {
        const uint32_t advRtr = ipgAddr(198, 19, 1, static_cast<uint8_t>(n + 1));
        const Bytes lsa = RouterLsa(advRtr, 0x80000001, n == 20 ? 48 : 1);
        ospfLsaT *record = ospfLsaCreate(lsa.data(), static_cast<uint32_t>(lsa.size()));
        ASSERT_NE(record, nullptr);
        record->area = ifc_->area;
        ASSERT_EQ(ospfLsaInstall(ifc_->area, record), 0u);
        request(advRtr);
    }
    Out();
    Receive(OSPF_PKT_LSR, requests, UNIT_f);
    std::vector<SentT> updates = OutOfType(OSPF_PKT_LSU);
    uint32_t lsas = 0;
    bool alone = false;
    for (const SentT &update : updates) {
        const uint32_t count = ipGet32(update.body());
        lsas += count;
        EXPECT_EQ(update.destination, PEER_f);
        if (update.ospf.size() > OSPF_LSU_PACKET_MAX) {
            EXPECT_EQ(count, 1u);
            EXPECT_EQ(ipGet16(update.body() + OSPF_LSU_FIXED_SIZE + OSPF_LSA_OFF_LENGTH), 600u);
            alone = true;
        }
    }
    EXPECT_EQ(lsas, 51u);
    EXPECT_TRUE(alone);
    EXPECT_GE(updates.size(), 5u);
    EXPECT_EQ(nbr_->state, OSPF_NBR_STATE_FULL);

    requests.clear();
    request(ipgAddr(198, 19, 9, 9));
    Receive(OSPF_PKT_LSR, requests, UNIT_f);
    EXPECT_EQ(nbr_->state, OSPF_NBR_STATE_EXSTART) << "BadLSReq";
    EXPECT_TRUE(OutOfType(OSPF_PKT_LSU).empty());
}

// Link State Updates from a Full neighbour: a newer instance within a second
// of the flooded-in one is ignored and not acknowledged, the same instance
// again is acknowledged at once; a MaxAge LSA the database lacks is
// acknowledged and not installed; lengths from the wire are checked.
TEST_F(ospfNbrTest, UpdatesAreInstalledAcknowledgedOrDropped)
{
    ToExStart();
    nbr_->state = OSPF_NBR_STATE_FULL;
    const uint32_t other = ipgAddr(198, 19, 2, 1);
    auto held = [this](uint32_t advRtr) { return ospfLsaLookup(ifc_->area, OSPF_LSA_ROUTER, advRtr, advRtr); };
    auto directAcks = [this] {
        std::vector<Bytes> headers;
        for (const SentT &ack : OutOfType(OSPF_PKT_LSACK)) {
            EXPECT_EQ(ack.destination, PEER_f) << "a direct acknowledgement goes to the neighbour";
            headers.emplace_back(ack.body(), ack.body() + OSPF_LSA_HDR_LEN);
        }
        return headers;
    };

    Lsu({RouterLsa(other, 0x80000001)});
    ASSERT_NE(held(other), nullptr);
    Out();
    Lsu({RouterLsa(other, 0x80000002)});
    EXPECT_EQ(ospfLsaSeqGet(held(other)), static_cast<int32_t>(0x80000001)) << "kept out for a second";
    EXPECT_TRUE(directAcks().empty());
    Lsu({RouterLsa(other, 0x80000001)});
    std::vector<Bytes> acks = directAcks();
    ASSERT_EQ(acks.size(), 1u) << "the same instance again";
    EXPECT_EQ(acks[0], Header(RouterLsa(other, 0x80000001)));

    const uint32_t gone = ipgAddr(198, 19, 2, 2);
    Lsu({RouterLsa(gone, 0x80000003, 1, OSPF_LSA_MAX_AGE)});
    EXPECT_EQ(held(gone), nullptr);
    acks = directAcks();
    ASSERT_EQ(acks.size(), 1u);
    EXPECT_EQ(acks[0], Header(RouterLsa(gone, 0x80000003, 1, OSPF_LSA_MAX_AGE)));

    // The second LSA claims more bytes than the packet holds: the first is
    // taken, the second and everything after it dropped and counted.
    const uint32_t first = ipgAddr(198, 19, 3, 1);
    const uint32_t second = ipgAddr(198, 19, 3, 2);
    Bytes overlong = RouterLsa(second, 0x80000001);
    ipPut16(&overlong[OSPF_LSA_OFF_LENGTH], 400);
    const uint32_t badLength = ospfNbrRxCounters_g.badLength;
    Lsu({RouterLsa(first, 0x80000001), overlong});
    EXPECT_NE(held(first), nullptr);
    EXPECT_EQ(held(second), nullptr);
    EXPECT_EQ(ospfNbrRxCounters_g.badLength, badLength + 1);

    // A count above the LSAs present stops at the end of the packet.
    const uint32_t third = ipgAddr(198, 19, 3, 3);
    Lsu({RouterLsa(third, 0x80000001)}, 1000);
    EXPECT_NE(held(third), nullptr);
    EXPECT_EQ(nbr_->state, OSPF_NBR_STATE_FULL);

    // A bad checksum is skipped and counted.
    const uint32_t fourth = ipgAddr(198, 19, 3, 4);
    Bytes corrupt = RouterLsa(fourth, 0x80000001);
    corrupt[30] ^= 0x40;
    const uint32_t badChecksum = ospfNbrRxCounters_g.badChecksum;
    Lsu({corrupt});
    EXPECT_EQ(held(fourth), nullptr);
    EXPECT_EQ(ospfNbrRxCounters_g.badChecksum, badChecksum + 1);
}

// The checks of a configured NBMA neighbour, each with its message.
TEST_F(ospfNbrTest, NeighbourConfigurationChecks)
{
    struct CaseT {
        uint32_t address;
        const char *text;
    };
    const CaseT cases[] = {
        {0, "Parameter NEIGHBOUR, invalid IP address or netmask \"0.0.0.0\""},
        {UNIT_f, "NEIGHBOUR - IP address 198.18.1.1 already assigned by IP"},
        {ipgAddr(198, 18, 7, 1), "NEIGHBOUR - no OSPF INTERFACE covers neighbour IP address"},
        {PEER_f, "NEIGHBOUR - OSPF INTERFACE type is wrong - should be NBMA"},
    };
    for (const CaseT &c : cases) {
        SCOPED_TRACE(c.text);
        ospfNbrCfgT cfg{OSPF_NBR_CFG_KIND, c.address, 1, {}};
        cmdDriverCollect();
        EXPECT_EQ(ospfNbrCfgCheck(16, &cfg), 4u);
        const std::string text = cmdDriverCollect().text(16);
        EXPECT_NE(text.find(c.text), std::string::npos) << text;
    }
    ifc_->type = OSPF_IF_NET_NBMA;
    ospfNbrCfgT cfg{OSPF_NBR_CFG_KIND, PEER_f, 1, {}};
    EXPECT_EQ(ospfNbrCfgCheck(16, &cfg), 0u);
    ifc_->type = OSPF_IF_NET_BROADCAST;
}

// A queued flood transmission goes out one tick later as a multicast with
// its age raised by the transit delay (MaxAge when withdrawn); one whose LSA
// is replaced or whose interface is detached never goes.
TEST_F(ospfNbrTest, PendingFloodTransmissions)
{
    const Bytes bytes = RouterLsa(ipgAddr(198, 19, 4, 1), 0x80000001, 1, 7);
    ospfLsaT *lsa = ospfLsaCreate(bytes.data(), static_cast<uint32_t>(bytes.size()));
    ASSERT_NE(lsa, nullptr);
    lsa->area = ifc_->area;
    ASSERT_EQ(ospfLsaInstall(ifc_->area, lsa), 0u);
    auto floods = [this] {
        std::vector<uint16_t> ages;
        for (const SentT &update : OutOfType(OSPF_PKT_LSU)) {
            EXPECT_EQ(ipGet32(update.body()), 1u);
            ages.push_back(ipGet16(update.body() + OSPF_LSU_FIXED_SIZE));
        }
        return ages;
    };
    Out();
    ASSERT_EQ(ospfFloodPendAdd(ifc_, lsa), 1u);
    EXPECT_TRUE(floods().empty());
    Tick(1);
    EXPECT_EQ(floods(), std::vector<uint16_t>{8}) << "age 7 plus the transit delay of 1";

    lsa->withdrawn = 1;
    ospfFloodPendAdd(ifc_, lsa);
    Tick(1);
    EXPECT_EQ(floods(), std::vector<uint16_t>{OSPF_LSA_MAX_AGE});

    ospfFloodPendAdd(ifc_, lsa);
    ospfFloodPendCancelLsa(lsa);
    ospfFloodPendAdd(ifc_, lsa);
    ospfNbrIfDetach(ifc_);
    Tick(1);
    EXPECT_TRUE(floods().empty());
}

// A configured neighbour on an NBMA interface: attached it gets Start ten
// ticks later and a Hello of its own; detached it is Down; its priority
// changes quietly while OSPF is disabled; only a configured one is deleted.
TEST_F(ospfNbrTest, ConfiguredNeighbourLifecycle)
{
    ifc_->type = OSPF_IF_NET_NBMA;
    const uint32_t address = ipgAddr(198, 18, 1, 7);
    ospfNbrCfgT cfg{OSPF_NBR_CFG_KIND, address, 1, {}};
    ospfNbrT *nbr = nullptr;
    ASSERT_EQ(ospfNbrAdd(&nbr, &cfg, OSPF_NBR_KIND_CONFIGURED), 0u);
    EXPECT_EQ(ospfNbrAdd(&nbr, &cfg, OSPF_NBR_KIND_CONFIGURED), 3u) << "one configured neighbour per address";
    EXPECT_EQ(ospfNbrFindCfg(&cfg), nbr);
    nbr->ifc = ifc_;
    ospfNbrIfLink(nbr);
    EXPECT_EQ(ospfNbrCfgEvent(nbr, OSPF_NBR_CFG_ATTACH), 1u);
    Out();
    Tick(9);
    EXPECT_EQ(nbr->state, OSPF_NBR_STATE_DOWN);
    Tick(1);
    EXPECT_EQ(nbr->state, OSPF_NBR_STATE_ATTEMPT);
    bool helloToIt = false;
    for (const SentT &hello : OutOfType(OSPF_PKT_HELLO)) {
        helloToIt = helloToIt || hello.destination == address;
    }
    EXPECT_TRUE(helloToIt);
    EXPECT_EQ(ospfNbrCfgKill(nbr), 1u);
    EXPECT_EQ(nbr->state, OSPF_NBR_STATE_DOWN);
    Hello(false);
    ospfNbrT *learned = ospfNbrFindOnIf(ifc_, PEER_f, PEER_ID_f);
    ASSERT_NE(learned, nullptr);
    EXPECT_EQ(ospfNbrDelete(learned), 1u) << "learned neighbours go with their interface";

    cmdDriverRun("DISABLE OSPF");
    cmdDriverCollect();
    ospfNbrCfgT change{OSPF_NBR_CFG_KIND, address, 5, {}};
    EXPECT_EQ(ospfNbrCfgChange(16, &change, OSPF_NBR_CHANGE_PRIORITY), 1u);
    EXPECT_EQ(cmdDriverCollect().text(16), "");
    nbr = ospfNbrFindCfg(&cfg);
    ASSERT_NE(nbr, nullptr);
    EXPECT_EQ(nbr->cfg.priority, 5u);
    EXPECT_EQ(nbr->ifc, nullptr) << "detached until OSPF starts again";

    EXPECT_EQ(ospfNbrDelete(nbr), 0u);
    EXPECT_EQ(ospfNbrFindCfg(&cfg), nullptr);
}

// Acknowledgements: below Exchange the packet is refused; an acknowledged
// instance leaves the retransmission list; an LSA the database lacks is
// logged as unexpected.
TEST_F(ospfNbrTest, AcknowledgementsClearTheRetransmissionList)
{
    ToExStart();
    const Bytes lsa = RouterLsa(ipgAddr(198, 19, 5, 1), 0x80000002);
    ospfLsaT *record = ospfLsaCreate(lsa.data(), static_cast<uint32_t>(lsa.size()));
    ASSERT_NE(record, nullptr);
    record->area = ifc_->area;
    ASSERT_EQ(ospfLsaInstall(ifc_->area, record), 0u);
    ospfNbrLsListPush(&nbr_->rxmtList, ospfNbrLsEntryAlloc(lsa.data()));
    nbr_->rxmtCount = 1;
    const Bytes missing = Header(RouterLsa(ipgAddr(198, 19, 5, 2), 0x80000007));
    Bytes acks = Header(lsa);
    acks.insert(acks.end(), missing.begin(), missing.end());
    cmdDriverCollect();

    Receive(OSPF_PKT_LSACK, acks, UNIT_f);
    EXPECT_EQ(nbr_->rxmtCount, 1u) << "refused in ExStart";
    std::vector<logRecordedT> logs = cmdDriverCollect().logs;
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].text, "Link State Ack pkt reject: neighbour: 198.18.1.2, state: exstart");

    nbr_->state = OSPF_NBR_STATE_FULL;
    Receive(OSPF_PKT_LSACK, acks, UNIT_f);
    EXPECT_EQ(nbr_->rxmtCount, 0u);
    EXPECT_NE(ospfNbrLsListEmpty(&nbr_->rxmtList), 0u);
    logs = cmdDriverCollect().logs;
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].subtype, OSPF_LOG_UNEXPECTED_ACK);
    EXPECT_EQ(logs[0].text, "Unexpected Ack Router LSA 198.19.5.2: router ID: 198.19.5.2, neighbour: 198.18.1.2, "
                            "seq: 80000007");
}

}  // namespace
