// Origination of the router's own LSAs from a known interface and neighbour
// set, and flooding: who gets an LSA on the retransmission list and which
// interfaces send it.
#include <string>
#include <utility>
#include <vector>

#include "ipgbytes.h"
#include "ospf_unit.h"
#include "ospfarea.h"
#include "ospfflood.h"
#include "ospfint.h"
#include "ospflsdb.h"
#include "ospfmain.h"
#include "ospfnbr.h"

namespace {

constexpr uint32_t RID = ipgAddr(198, 18, 0, 1);
constexpr uint32_t OWN = ipgAddr(198, 18, 1, 1);
constexpr uint32_t NET = ipgAddr(198, 18, 1, 0);
constexpr uint32_t MASK24 = 0xFFFFFF00;
constexpr uint32_t HOST = 0xFFFFFFFF;
constexpr uint32_t PEER_A = ipgAddr(198, 18, 1, 2);
constexpr uint32_t PEER_B = ipgAddr(198, 18, 1, 3);

class ospfFloodTest : public ospfTest {
protected:
    void SetUp() override
    {
        ospfTest::SetUp();
        int32_t status = 1;
        vlan_ = ipgVlanFresh(1, &status);
        ASSERT_NE(vlan_, nullptr) << status;
        VlanNetwork(1, OWN, MASK24);
        for (const char *line : {"ADD OSPF AREA=BACKBONE", "ADD OSPF RANGE=198.18.0.0 AREA=BACKBONE MASK=255.254.0.0",
                                 "ADD OSPF INTERFACE=vlan1 AREA=BACKBONE", "SET OSPF ROUTERID=198.18.0.1",
                                 "ENABLE OSPF"})
            EXPECT_NE(cmdDriverRun(line).text(16).find("Operation successful"), std::string::npos) << line;
        area_ = ospfAreaFind(OSPF_AREA_BACKBONE);
        ifc_ = ospfIfFind(ipIfIdVlan(1), 0, 0);
        ASSERT_NE(area_, nullptr);
        ASSERT_NE(ifc_, nullptr);
        ASSERT_EQ(ifc_->area, area_);
    }
    void TearDown() override
    {
        for (ospfLsaT *lsa : loose_)
            ospfLsaFree(lsa);
        ospfTest::TearDown();
        ipgVlanDrop(vlan_);
    }

    ospfNbrT *Neighbour(uint32_t address, uint32_t routerId, uint8_t state)
    {
        ospfNbrCfgT cfg{OSPF_NBR_CFG_KIND, address, 1, {}};
        ospfNbrT *nbr = ospfNbrCreate(&cfg, ifc_, OSPF_NBR_KIND_LEARNED, routerId);
        EXPECT_NE(nbr, nullptr);
        nbr->state = state;
        return nbr;
    }
    ospfLsaT *RouterLsa() const { return ospfLsaLookup(area_, OSPF_LSA_ROUTER, RID, RID); }
    // A new router-LSA now, past MinLSInterval of the present one.
    void Originate()
    {
        if (ospfLsaT *present = RouterLsa())
            present->secondsInstalled = OSPF_LSA_MIN_INTERVAL;
        ospfMakeRouterLsa(area_, 0);
    }
    std::vector<ospfRouterLinkT> Links() const
    {
        std::vector<ospfRouterLinkT> links;
        const ospfLsaT *lsa = RouterLsa();
        ospfRouterLinkT link{};
        for (uint32_t i = 0; lsa != nullptr && ospfLsaRouterLinkGet(lsa, i, &link) != 0; ++i)
            links.push_back(link);
        return links;
    }
    // Another router's router-LSA as it would arrive, not installed.
    ospfLsaT *Foreign(uint32_t advRouter, uint32_t sequence)
    {
        uint8_t bytes[24] = {};
        bytes[OSPF_LSA_OFF_OPTIONS] = OSPF_OPT_E;
        bytes[OSPF_LSA_OFF_TYPE] = OSPF_LSA_ROUTER;
        ipPut32(bytes + OSPF_LSA_OFF_LSID, advRouter);
        ipPut32(bytes + OSPF_LSA_OFF_ADV_RTR, advRouter);
        ipPut32(bytes + OSPF_LSA_OFF_SEQ, sequence);
        ipPut16(bytes + OSPF_LSA_OFF_LENGTH, sizeof(bytes));
        ospfLsaChecksum(bytes + OSPF_LSA_CHECKSUM_START, sizeof(bytes) - OSPF_LSA_CHECKSUM_START,
                        OSPF_LSA_CHECKSUM_POSITION);
        ospfLsaT *lsa = ospfLsaCreate(bytes, sizeof(bytes));
        EXPECT_NE(lsa, nullptr);
        loose_.push_back(lsa);
        return lsa;
    }
    static bool Listed(const ospfNbrT *nbr, const ospfLsaT *lsa)
    {
        return ospfNbrLsListFind(&nbr->rxmtList, ospfLsaTypeGet(lsa), ospfLsaIdGet(lsa), ospfLsaAdvRtrGet(lsa)) !=
               nullptr;
    }

    vlanRecordT *vlan_ = nullptr;
    ospfAreaT *area_ = nullptr;
    ospfIfT *ifc_ = nullptr;
    std::vector<ospfLsaT *> loose_;
};

bool sameLink(const ospfRouterLinkT &link, uint32_t id, uint32_t data, uint8_t type, uint16_t metric)
{
    return link.linkId == id && link.linkData == data && link.type == type && link.metric == metric;
}

// One interface in each state, with its neighbours: the link it adds, then
// a local interface inside the area's range and the area's stub host.
TEST_F(ospfFloodTest, RouterLsaLinksFollowTheInterfaceState)
{
    cmdDriverRun("ADD OSPF HOST=198.18.1.77 METRIC=6");
    ASSERT_NE(cmdDriverRun("ADD IP LOCAL=1 IPADDRESS=198.18.0.250").text(16).find("successful"), std::string::npos);
    const uint16_t cost = static_cast<uint16_t>(ifc_->cost);
    const struct {
        const char *what;
        uint32_t state;
        uint32_t dr;
        uint8_t peerAState;  // PEER_A, 0 none
        uint8_t peerBState;  // PEER_B, 0 none
        uint32_t passive;
        ospfRouterLinkT link;  // type 0: no link
    } cases[] = {
        {"down", OSPF_IFS_DOWN, 0, 0, 0, 0, {}},
        {"waiting", OSPF_IFS_WAITING, 0, 0, 0, 0, {NET, MASK24, OSPF_LINK_STUB, 0, cost}},
        {"DR alone", OSPF_IFS_DR, OWN, 0, 0, 0, {NET, MASK24, OSPF_LINK_STUB, 0, cost}},
        {"DR, neighbour in exchange", OSPF_IFS_DR, OWN, OSPF_NBR_STATE_EXCHANGE, 0, 0,
         {NET, MASK24, OSPF_LINK_STUB, 0, cost}},
        {"DR with a full neighbour", OSPF_IFS_DR, OWN, OSPF_NBR_STATE_FULL, 0, 0,
         {OWN, OWN, OSPF_LINK_TRANSIT, 0, cost}},
        {"DROther, full with the DR", OSPF_IFS_DROTHER, PEER_A, OSPF_NBR_STATE_FULL, 0, 0,
         {PEER_A, OWN, OSPF_LINK_TRANSIT, 0, cost}},
        {"DROther, full only with another", OSPF_IFS_DROTHER, PEER_A, OSPF_NBR_STATE_TWOWAY, OSPF_NBR_STATE_FULL, 0,
         {NET, MASK24, OSPF_LINK_STUB, 0, cost}},
        {"backup, full with the DR", OSPF_IFS_BACKUP, PEER_A, OSPF_NBR_STATE_FULL, OSPF_NBR_STATE_FULL, 0,
         {PEER_A, OWN, OSPF_LINK_TRANSIT, 0, cost}},
        {"loopback", OSPF_IFS_LOOPBACK, 0, 0, 0, 0, {OWN, HOST, OSPF_LINK_STUB, 0, 0}},
        {"passive DR with a full neighbour", OSPF_IFS_DR, OWN, OSPF_NBR_STATE_FULL, 0, 1,
         {NET, MASK24, OSPF_LINK_STUB, 0, cost}},
        {"passive, Down as it stays", OSPF_IFS_DOWN, 0, 0, 0, 1, {NET, MASK24, OSPF_LINK_STUB, 0, cost}},
    };
    for (const auto &c : cases) {
        ospfNbrIfDetach(ifc_);
        ifc_->state = c.state;
        ifc_->dr = c.dr;
        ifc_->cfg.passive = c.passive;
        if (c.peerAState != 0)
            Neighbour(PEER_A, ipgAddr(198, 18, 0, 2), c.peerAState);
        if (c.peerBState != 0)
            Neighbour(PEER_B, ipgAddr(198, 18, 0, 3), c.peerBState);
        Originate();
        const std::vector<ospfRouterLinkT> links = Links();
        const size_t expected = c.link.type == 0 ? 2 : 3;
        ASSERT_EQ(links.size(), expected) << c.what;
        if (c.link.type != 0)
            EXPECT_TRUE(sameLink(links[0], c.link.linkId, c.link.linkData, c.link.type, c.link.metric)) << c.what;
        EXPECT_TRUE(sameLink(links[expected - 2], ipgAddr(198, 18, 0, 250), HOST, OSPF_LINK_STUB, 1)) << c.what;
        EXPECT_TRUE(sameLink(links.back(), ipgAddr(198, 18, 1, 77), HOST, OSPF_LINK_STUB, 6)) << c.what;
        EXPECT_EQ(ifc_->transit, c.link.type == OSPF_LINK_TRANSIT && c.passive == 0 ? 1u : 0u) << c.what;
    }
}

TEST_F(ospfFloodTest, NetworkLsaListsTheFullNeighboursWhileDesignatedRouter)
{
    ifc_->state = OSPF_IFS_DR;
    ifc_->dr = OWN;
    Neighbour(PEER_A, ipgAddr(198, 18, 0, 2), OSPF_NBR_STATE_FULL);
    Neighbour(PEER_B, ipgAddr(198, 18, 0, 3), OSPF_NBR_STATE_INIT);
    EXPECT_EQ(ospfMakeNetworkLsa(ifc_, 0), 1u);
    ospfLsaT *lsa = ospfLsaLookup(area_, OSPF_LSA_NETWORK, OWN, RID);
    ASSERT_NE(lsa, nullptr);
    ASSERT_EQ(ospfLsaLengthGet(lsa), 32u);
    const uint8_t *body = ospfLsaData(lsa) + OSPF_LSA_HDR_LEN;
    EXPECT_EQ(ipGet32(body), MASK24);
    EXPECT_EQ(ipGet32(body + 4), RID);
    EXPECT_EQ(ipGet32(body + 8), ipgAddr(198, 18, 0, 2));
    EXPECT_EQ(lsa->intf, ifc_);
    EXPECT_EQ(ospfLsaChecksum(ospfLsaData(lsa) + 2, 30, 0), 0u);

    // Another router became DR: this router's network-LSA is flushed.
    ifc_->state = OSPF_IFS_BACKUP;
    ifc_->dr = PEER_A;
    EXPECT_EQ(ospfMakeNetworkLsa(ifc_, 0), 1u);
    lsa = ospfLsaLookup(area_, OSPF_LSA_NETWORK, OWN, RID);
    ASSERT_NE(lsa, nullptr);
    EXPECT_EQ(ospfLsaAgeOf(ospfLsaAgeGet(lsa)), OSPF_LSA_MAX_AGE);
}

TEST_F(ospfFloodTest, ChangesWithinMinLsIntervalGiveOneInstanceAtTheFiveSecondMark)
{
    ifc_->state = OSPF_IFS_WAITING;
    ifc_->cfg.rxmtInterval = 60;  // no retransmission inside the test's seconds
    Neighbour(PEER_A, ipgAddr(198, 18, 0, 2), OSPF_NBR_STATE_EXCHANGE);
    Originate();
    ospfLsaT *first = RouterLsa();
    ASSERT_NE(first, nullptr);
    const int32_t sequence = ospfLsaSeqGet(first);
    ospfMakeRouterLsa(area_, 0);
    ospfMakeRouterLsa(area_, 0);
    EXPECT_EQ(RouterLsa(), first);
    EXPECT_EQ(ospfEventTimeGet(OSPF_EV_LSAUPDATE, reinterpret_cast<uintptr_t>(first), ospfLsaRefreshEvent),
              OSPF_LSA_MIN_INTERVAL * OSPF_TICKS_PER_SECOND);
    Tick(OSPF_LSA_MIN_INTERVAL * OSPF_TICKS_PER_SECOND - 1);
    EXPECT_EQ(RouterLsa(), first);
    Tick(OSPF_TICKS_PER_SECOND + 1);
    ASSERT_NE(RouterLsa(), nullptr);
    EXPECT_NE(RouterLsa(), first);
    EXPECT_EQ(ospfLsaSeqGet(RouterLsa()), sequence + 1);
}

// Flooded nowhere, a router-LSA keeps its number for the next instance;
// listed for a neighbour, it takes the next.
TEST_F(ospfFloodTest, RouterLsaFloodedNowhereKeepsItsSequenceNumber)
{
    ifc_->state = OSPF_IFS_WAITING;
    Originate();
    ASSERT_NE(RouterLsa(), nullptr);
    const int32_t first = ospfLsaSeqGet(RouterLsa());
    Originate();
    Originate();
    EXPECT_EQ(ospfLsaSeqGet(RouterLsa()), first);
    ospfNbrT *nbr = Neighbour(PEER_A, ipgAddr(198, 18, 0, 2), OSPF_NBR_STATE_EXCHANGE);
    Originate();
    EXPECT_EQ(ospfLsaSeqGet(RouterLsa()), first + 1);
    EXPECT_TRUE(Listed(nbr, RouterLsa()));
    EXPECT_EQ(ospfEventTimeGet(OSPF_EV_RETRANSMIT, reinterpret_cast<uintptr_t>(nbr), ospfRxmtEvent),
              ifc_->cfg.rxmtInterval * OSPF_TICKS_PER_SECOND);
}

// The flooding decision on the receiving interface, by who sent the LSA and
// the interface's state.
TEST_F(ospfFloodTest, AnLsaGoesBackOutOfItsInterfaceOnlyWhenNoDrOrBackupSentIt)
{
    ospfNbrT *peerA = Neighbour(PEER_A, ipgAddr(198, 18, 0, 2), OSPF_NBR_STATE_FULL);
    ospfNbrT *peerB = Neighbour(PEER_B, ipgAddr(198, 18, 0, 3), OSPF_NBR_STATE_FULL);
    const struct {
        const char *what;
        uint32_t state;
        uint32_t dr;
        ospfNbrT *from;
        uint32_t queued;
    } cases[] = {
        {"from the DR", OSPF_IFS_DROTHER, PEER_A, peerA, 0},
        {"from a DROther to the DR", OSPF_IFS_DR, OWN, peerB, 1},
        {"from a DROther to the backup", OSPF_IFS_BACKUP, PEER_A, peerB, 0},
        {"own LSA on the backup", OSPF_IFS_BACKUP, PEER_A, nullptr, 1},
    };
    uint32_t sequence = 0x80000001;
    for (const auto &c : cases) {
        ifc_->state = c.state;
        ifc_->dr = c.dr;
        ospfLsaT *lsa = Foreign(ipgAddr(198, 18, 0, 9), sequence++);
        uint32_t floodedBack = 0;
        EXPECT_EQ(ospfFloodLsa(area_, c.from, lsa, &floodedBack, c.from == nullptr ? nullptr : ifc_), c.queued)
            << c.what;
        EXPECT_EQ(floodedBack, c.from != nullptr ? c.queued : 0u) << c.what;
        EXPECT_EQ(Listed(peerA, lsa), c.from != peerA) << c.what;
        EXPECT_EQ(Listed(peerB, lsa), c.from != peerB) << c.what;
        ospfNrlRemoveLsa(area_, lsa);
        EXPECT_FALSE(Listed(peerA, lsa) || Listed(peerB, lsa)) << c.what;
        ospfFloodPendCancelLsa(lsa);
    }
}

TEST_F(ospfFloodTest, RetransmissionListDebugShowsEachChange)
{
    ifc_->state = OSPF_IFS_DR;
    ifc_->dr = OWN;
    ospfNbrT *nbr = Neighbour(PEER_A, ipgAddr(198, 18, 0, 2), OSPF_NBR_STATE_FULL);
    ospf_g.debugBits |= OSPF_DEBUG_NRL;
    cmdDriverCollect();
    ospfLsaT *lsa = Foreign(ipgAddr(198, 18, 0, 9), 0x80000007);
    uint32_t floodedBack = 0;
    ospfFloodLsa(area_, nullptr, lsa, &floodedBack, nullptr);
    ospfFloodPendCancelLsa(lsa);
    ospfNrlAckReceived(nbr, ospfLsaData(lsa));
    const std::string text = cmdDriverCollect().text(ospf_g.debugHandle);
    EXPECT_NE(text.find("Nbr: 198.18.1.2, NRL add - flooding LSA, len=1\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("  Type:Router, ID:198.18.0.9, Adv:198.18.0.9, Seq:80000007\r\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("Nbr: 198.18.1.2, NRL delete - update, len=0\r\n"), std::string::npos) << text;
}

// A neighbour still loading takes a flooded LSA in place of its request:
// an older request is satisfied and dropped, a newer one keeps the neighbour
// off the flood.
TEST_F(ospfFloodTest, FloodingAnswersTheRequestsOfALoadingNeighbour)
{
    ifc_->state = OSPF_IFS_DR;
    ifc_->dr = OWN;
    ospfNbrT *nbr = Neighbour(PEER_A, ipgAddr(198, 18, 0, 2), OSPF_NBR_STATE_LOADING);
    ospfLsaT *newer = Foreign(ipgAddr(198, 18, 0, 9), 0x80000005);
    ospfLsaT *older = Foreign(ipgAddr(198, 18, 0, 9), 0x80000004);
    ospfNbrLsListAppend(&nbr->requestList, ospfNbrLsEntryAlloc(ospfLsaData(newer)));
    uint32_t floodedBack = 0;
    EXPECT_EQ(ospfFloodLsa(area_, nullptr, older, &floodedBack, nullptr), 0u);
    EXPECT_FALSE(Listed(nbr, older));
    EXPECT_EQ(ospfNbrLsListEmpty(&nbr->requestList), 0u);

    ospfLsaT *same = Foreign(ipgAddr(198, 18, 0, 9), 0x80000005);
    EXPECT_EQ(ospfFloodLsa(area_, nullptr, same, &floodedBack, nullptr), 0u);
    EXPECT_FALSE(Listed(nbr, same)) << "the requested instance itself is not listed";
    EXPECT_EQ(ospfNbrLsListEmpty(&nbr->requestList), 1u);
    EXPECT_EQ(nbr->state, OSPF_NBR_STATE_FULL) << "the last request answered ends the loading";
}

TEST_F(ospfFloodTest, AcknowledgementsTakeListedInstancesOffButNotNewerOnes)
{
    ospfNbrT *nbr = Neighbour(PEER_A, ipgAddr(198, 18, 0, 2), OSPF_NBR_STATE_FULL);
    ifc_->state = OSPF_IFS_DR;
    ifc_->dr = OWN;
    ospfLsaT *listed = Foreign(ipgAddr(198, 18, 0, 9), 0x80000003);
    uint32_t floodedBack = 0;
    ospfFloodLsa(area_, nullptr, listed, &floodedBack, nullptr);
    ospfFloodPendCancelLsa(listed);
    ASSERT_TRUE(Listed(nbr, listed));
    const auto argument = reinterpret_cast<uintptr_t>(nbr);

    EXPECT_EQ(ospfNrlAckReceived(nbr, ospfLsaData(Foreign(ipgAddr(198, 18, 0, 9), 0x80000002))), 0u);
    EXPECT_TRUE(Listed(nbr, listed)) << "an older instance acknowledges nothing";
    EXPECT_NE(ospfEventTimeGet(OSPF_EV_RETRANSMIT, argument, ospfRxmtEvent), 0u);
    EXPECT_EQ(ospfNrlHoldsLsa(listed), 1u);

    EXPECT_EQ(ospfNrlAckReceived(nbr, ospfLsaData(listed)), 1u);
    EXPECT_FALSE(Listed(nbr, listed));
    EXPECT_EQ(nbr->rxmtCount, 0u);
    EXPECT_EQ(ospfEventTimeGet(OSPF_EV_RETRANSMIT, argument, ospfRxmtEvent), 0u);
    EXPECT_EQ(ospfNrlHoldsLsa(listed), 0u);
}

// The Link State Updates that left: (IP destination, LS type of their first LSA).
std::vector<std::pair<uint32_t, uint8_t>> updates(const std::vector<std::vector<uint8_t>> &sent)
{
    constexpr uint8_t OSPF_LSU = 4;
    constexpr size_t IP_HEADER = 20;
    constexpr size_t FIRST_LSA_TYPE = IP_HEADER + 24 + 4 + OSPF_LSA_OFF_TYPE;
    std::vector<std::pair<uint32_t, uint8_t>> found;
    for (const std::vector<uint8_t> &packet : sent)
        if (packet.size() > FIRST_LSA_TYPE && packet[IP_HEADER + 1] == OSPF_LSU)
            found.emplace_back(ipGet32(packet.data() + 16), packet[FIRST_LSA_TYPE]);
    return found;
}

// A new router-LSA goes out in one multicast update a tick later, then to
// the neighbour alone at each retransmission interval until it is
// acknowledged.
TEST_F(ospfFloodTest, AFloodedLsaLeavesOnceAndIsRetransmittedUntilAcknowledged)
{
    constexpr uint32_t ALL_SPF_ROUTERS = ipgAddr(224, 0, 0, 5);
    Tick(2 * OSPF_LSA_MIN_INTERVAL * OSPF_TICKS_PER_SECOND);  // the originations of the start are over
    ifc_->state = OSPF_IFS_DR;
    ifc_->dr = OWN;
    ospfNbrT *nbr = Neighbour(PEER_A, ipgAddr(198, 18, 0, 2), OSPF_NBR_STATE_FULL);
    Sent();
    Originate();
    Tick();
    using updateT = std::pair<uint32_t, uint8_t>;
    EXPECT_EQ(updates(Sent()), (std::vector<updateT>{{ALL_SPF_ROUTERS, OSPF_LSA_ROUTER}}));
    const uint32_t interval = ifc_->cfg.rxmtInterval * OSPF_TICKS_PER_SECOND;
    Tick(interval);
    EXPECT_EQ(updates(Sent()), (std::vector<updateT>{{PEER_A, OSPF_LSA_ROUTER}}));
    ASSERT_TRUE(Listed(nbr, RouterLsa()));
    EXPECT_EQ(ospfNrlAckReceived(nbr, ospfLsaData(RouterLsa())), 1u);
    Tick(2 * interval);
    EXPECT_TRUE(updates(Sent()).empty());
}

TEST_F(ospfFloodTest, DatabaseSummarySendsMaxAgeLsasToTheRetransmissionList)
{
    ospfLsaT *aged = Foreign(ipgAddr(198, 18, 0, 8), 0x80000001);
    ospfLsaAgeSet(aged, OSPF_LSA_MAX_AGE);
    ospfLsaT *fresh = Foreign(ipgAddr(198, 18, 0, 9), 0x80000001);
    loose_.clear();
    ASSERT_EQ(ospfLsaInstall(area_, aged), 0u);
    ASSERT_EQ(ospfLsaInstall(area_, fresh), 0u);
    ospfNbrT *nbr = Neighbour(PEER_A, ipgAddr(198, 18, 0, 2), OSPF_NBR_STATE_EXCHANGE);
    const uint32_t summarised = ospfDatabaseSummaryBuild(nbr);
    EXPECT_GE(summarised, 1u);
    EXPECT_NE(ospfNbrLsListFind(&nbr->summaryList, OSPF_LSA_ROUTER, ipgAddr(198, 18, 0, 9), ipgAddr(198, 18, 0, 9)),
              nullptr);
    EXPECT_EQ(ospfNbrLsListFind(&nbr->summaryList, OSPF_LSA_ROUTER, ipgAddr(198, 18, 0, 8), ipgAddr(198, 18, 0, 8)),
              nullptr);
    EXPECT_TRUE(Listed(nbr, aged));
    EXPECT_EQ(nbr->rxmtCount, 1u);
}

}  // namespace
