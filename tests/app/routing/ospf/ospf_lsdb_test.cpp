// The link-state database: checksums of LSAs a Linux router sent, the
// recency test, installation and lookup, wire bytes refused, and MaxAge LSAs
// leaving the database.
#include "ospf_lsdb_fixture.h"
#include "ospf_unit.h"
#include "ospfint.h"
#include "ospfnbr.h"

namespace {

// LSAs captured from frr ospfd (router 198.18.0.1, ABR and ASBR, and its
// neighbour 198.18.0.2, DR of 198.18.1.0/24).
const std::string R1_STUB = "00010201c6120001c612000180000003feb7002403000001c6120100ffffff000300000a";
const std::string R1_SEQ4 = "00010201c6120001c6120001800000048059002403000001c6120102c61201010200000a";
const std::string R1_SEQ5 = "00010201c6120001c6120001800000057e5a002403000001c6120102c61201010200000a";
const std::string R2_SEQ3 = "00010201c6120002c6120002800000037763002400000001c6120102c61201020200000a";
const std::string NETWORK = "00010202c6120102c612000280000001618d0020ffffff00c6120001c6120002";
const std::string SUMMARY = "00040203c6123201c612000180000001b4c2001cffffffff00000000";
// More of frr's, from another capture (network 198.18.9.0/24).
const std::string MORE[] = {
    "00010201c6120001c6120001800000024072002400000001c6120900ffffff000300000a",
    "00010201c6120002c6120002800000023080002400000001c6120900ffffff000300000a",
    "00010201c6120002c61200028000000328a2002400000001c6120902c61209020200000a",
    "00010202c6120902c61200028000000109dd0020ffffff00c6120001c6120002",
    "00010201c6120001c6120001800000032aa3002400000001c6120902c61209010200000a",
    "00010201c6120001c61200018000000428a4002400000001c6120902c61209010200000a",
};

std::vector<uint8_t> header_f(uint16_t age, uint32_t seq, uint16_t checksum)
{
    std::vector<uint8_t> bytes(OSPF_LSA_HDR_LEN, 0);
    ipPut16(bytes.data() + OSPF_LSA_OFF_AGE, age);
    ipPut32(bytes.data() + OSPF_LSA_OFF_SEQ, seq);
    ipPut16(bytes.data() + OSPF_LSA_OFF_CHECKSUM, checksum);
    return bytes;
}

}  // namespace

TEST(ospfLsaChecksum, frrLsasVerifyAndRecomputeToTheSameBytes)
{
    std::vector<std::string> all = {R1_STUB, R1_SEQ4, R1_SEQ5, R2_SEQ3, NETWORK, SUMMARY};
    all.insert(all.end(), std::begin(MORE), std::end(MORE));
    for (const std::string &hex : all) {
        std::vector<uint8_t> lsa = ospfHex(hex);
        const auto length = static_cast<uint32_t>(lsa.size());
        EXPECT_EQ(ospfLsaChecksumOk(lsa.data(), length), 1u) << hex;

        // The age is not covered; every other byte is.
        lsa[1] = 0x55;
        EXPECT_EQ(ospfLsaChecksumOk(lsa.data(), length), 1u) << hex;
        std::vector<uint8_t> made = lsa;
        ospfLsaChecksum(made.data() + OSPF_LSA_CHECKSUM_START, length - OSPF_LSA_CHECKSUM_START,
                        OSPF_LSA_CHECKSUM_POSITION);
        EXPECT_EQ(made, lsa) << hex;
        lsa[length - 1] ^= 0x01;
        EXPECT_EQ(ospfLsaChecksumOk(lsa.data(), length), 0u) << hex;
    }
}

TEST(ospfLsaCompare, RecencyTable)
{
    struct caseT {
        const char *name;
        uint16_t ageA;
        uint32_t seqA;
        uint16_t sumA;
        uint16_t ageB;
        uint32_t seqB;
        uint16_t sumB;
        int32_t expected;  // 1: b more recent, -1: a more recent, 0: same instance
    };
    const caseT cases[] = {
        {"higher sequence", 10, 0x80000002, 1, 10, 0x80000001, 9, -1},
        {"sequence is signed", 10, 0x7fffffff, 1, 10, 0x80000001, 1, -1},
        {"initial below zero", 10, 0x80000001, 1, 10, 0x00000001, 1, 1},
        {"higher checksum", 10, 0x80000001, 0x1000, 10, 0x80000001, 0x0fff, -1},
        {"checksum unsigned", 10, 0x80000001, 0x7fff, 10, 0x80000001, 0x8000, 1},
        {"MaxAge wins", 3600, 0x80000001, 1, 10, 0x80000001, 1, -1},
        {"age capped at MaxAge", 3700, 0x80000001, 1, 3600, 0x80000001, 1, 0},
        {"both MaxAge", 3600, 0x80000001, 1, 3600, 0x80000001, 1, 0},
        {"ages 900 apart", 1000, 0x80000001, 1, 100, 0x80000001, 1, 0},
        {"ages 901 apart: younger", 1001, 0x80000001, 1, 100, 0x80000001, 1, 1},
        {"ages 901 apart: younger a", 100, 0x80000001, 1, 1001, 0x80000001, 1, -1},
        {"DoNotAge bit not an age", 0x8005, 0x80000001, 1, 5, 0x80000001, 1, 0},
    };
    for (const caseT &c : cases) {
        std::vector<uint8_t> a = header_f(c.ageA, c.seqA, c.sumA);
        std::vector<uint8_t> b = header_f(c.ageB, c.seqB, c.sumB);
        EXPECT_EQ(ospfLsaCompare(a.data(), b.data()), c.expected) << c.name;
        EXPECT_EQ(ospfLsaCompare(b.data(), a.data()), -c.expected) << c.name;
    }
}

TEST_F(ospfLsdbTest, NewInstanceReplacesThePresentOneAndTheCountsFollow)
{
    ospfAreaT *backbone = Area(OSPF_AREA_BACKBONE);
    ASSERT_EQ(ospfLsaInstall(backbone, Lsa(R1_SEQ4)), 0u);
    ASSERT_EQ(ospfLsaInstall(backbone, Lsa(R2_SEQ3)), 0u);
    ASSERT_EQ(ospfLsaInstall(backbone, Lsa(NETWORK)), 0u);
    ospfLsaT *seq5 = Lsa(R1_SEQ5);
    ASSERT_EQ(ospfLsaInstall(backbone, seq5), 0u);

    EXPECT_EQ(ospfLsaInstall(backbone, seq5), 0u) << "installing the held record again changes nothing";
    EXPECT_EQ(LsaCount(), 3u);
    EXPECT_EQ(backbone->lsdbCounts.lsaCount, 3u);
    EXPECT_EQ(backbone->lsdbCounts.checksumSum, 0x7e5au + 0x7763u + 0x618du);
    EXPECT_EQ(ospfLsdb_g.originatedCount, 2u);  // both instances of 198.18.0.1
    EXPECT_EQ(ospfLsdb_g.receivedCount, 2u);
    const uint32_t r1 = ospfAddr(198, 18, 0, 1);
    EXPECT_EQ(ospfLsaLookup(backbone, OSPF_LSA_ROUTER, r1, r1), seq5);
    EXPECT_EQ(seq5->area, backbone);
    // A network-LSA is found by its Link State ID alone.
    ospfLsaT *net = ospfLsaLookup(backbone, OSPF_LSA_NETWORK, ospfAddr(198, 18, 1, 2), 0);
    ASSERT_NE(net, nullptr);
    EXPECT_EQ(ospfLsaAdvRtrGet(net), ospfAddr(198, 18, 0, 2));
    EXPECT_EQ(ospfLsaLookup(backbone, OSPF_LSA_NETWORK, ospfAddr(198, 18, 1, 1), 0), nullptr);

    ospfRouterLinkT link{};
    ASSERT_EQ(ospfLsaRouterLinkGet(seq5, 0, &link), 1u);
    EXPECT_EQ(link.type, OSPF_LINK_TRANSIT);
    EXPECT_EQ(link.linkId, ospfAddr(198, 18, 1, 2));
    EXPECT_EQ(link.metric, 10u);
    EXPECT_EQ(ospfLsaRouterLinkGet(seq5, 1, &link), 0u);
}

TEST_F(ospfLsdbTest, UnchangedContentsKeepTheRouteAndAChangeDropsIt)
{
    ospfAreaT *backbone = Area(OSPF_AREA_BACKBONE);
    auto *route = reinterpret_cast<ipRouteT *>(0x1000);
    ospfLsaT *first = NetLsa(OSPF_LSA_SUMMARY, ospfAddr(10, 0, 0, 0), 0xff000000, ospfAddr(198, 18, 0, 9));
    ospfLsaInstall(backbone, first);
    first->route = route;

    // Only the sequence number moves on: the same contents.
    ospfLsaT *second =
        NetLsa(OSPF_LSA_SUMMARY, ospfAddr(10, 0, 0, 0), 0xff000000, ospfAddr(198, 18, 0, 9), OSPF_LSA_INITIAL_SEQ + 1);
    EXPECT_EQ(ospfLsaContentsEqual(second, first), 1u);
    ospfLsaInstall(backbone, second);
    EXPECT_EQ(second->route, route);

    ospfLsaT *third =
        NetLsa(OSPF_LSA_SUMMARY, ospfAddr(10, 0, 0, 0), 0xff000000, ospfAddr(198, 18, 0, 9), OSPF_LSA_INITIAL_SEQ + 2);
    ipPut32(ospfLsaData(third) + OSPF_SUM_OFF_METRIC, 20);
    EXPECT_EQ(ospfLsaContentsEqual(third, second), 0u);
    ospfLsaInstall(backbone, third);
    EXPECT_EQ(third->route, nullptr);
    EXPECT_EQ(LsaCount(), 1u);
}

TEST_F(ospfLsdbTest, BucketsKeepLinkStateIdsAndRoutersAscending)
{
    ospfAreaT *area = Area(ospfAddr(0, 0, 0, 1));
    // IDs 31 apart share a bucket; the order of installation is mixed.
    const uint32_t ids[] = {31 * 5 + 3, 3, 31 * 2 + 3, 31 + 3};
    const uint32_t routers[] = {ospfAddr(9, 9, 9, 9), ospfAddr(1, 1, 1, 1)};
    for (uint32_t id : ids) {
        for (uint32_t router : routers) {
            ospfLsaInstall(area, NetLsa(OSPF_LSA_SUMMARY, id, 0xffffffff, router));
        }
    }
    std::vector<std::pair<uint32_t, uint32_t>> seen;
    for (const ospfLsaT *lsa = ospfLsdbTableOf(area, OSPF_LSA_SUMMARY)->buckets[3]; lsa != nullptr; lsa = lsa->bucketNext) {
        seen.emplace_back(ospfLsaIdGet(lsa), ospfLsaAdvRtrGet(lsa));
    }
    ASSERT_EQ(seen.size(), 8u);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(ospfLsaLookup(area, OSPF_LSA_SUMMARY, 31 + 3, 0), ospfLsaLookup(area, OSPF_LSA_SUMMARY, 31 + 3, routers[1]));
}

TEST_F(ospfLsdbTest, AsExternalLsasAreNotSeenFromStubAreasAndGetAppendixEIds)
{
    ospfAreaT *normal = Area(OSPF_AREA_BACKBONE);
    ospfAreaT *stub = Area(ospfAddr(0, 0, 0, 1), OSPF_AREA_IMPORT_NO_EXTERNAL);
    ospfAreaT *nssa = Area(ospfAddr(0, 0, 0, 2), OSPF_AREA_IMPORT_EXTERNAL, 1);
    const uint32_t net = ospfAddr(10, 0, 0, 0);
    ospfLsaInstall(normal, NetLsa(OSPF_LSA_AS_EXTERNAL, net, 0xff000000, ROUTER_ID));

    EXPECT_NE(ospfLsaLookup(nullptr, OSPF_LSA_AS_EXTERNAL, net, ROUTER_ID), nullptr);
    EXPECT_NE(ospfLsaLookup(normal, OSPF_LSA_AS_EXTERNAL, net, ROUTER_ID), nullptr);
    EXPECT_EQ(ospfLsaLookup(stub, OSPF_LSA_AS_EXTERNAL, net, ROUTER_ID), nullptr);
    EXPECT_EQ(ospfLsaLookup(nssa, OSPF_LSA_AS_EXTERNAL, net, ROUTER_ID), nullptr);
    EXPECT_EQ(normal->lsdbCounts.lsaCount, 0u);
    EXPECT_EQ(ospfLsdb_g.externalCounts.lsaCount, 1u);

    // The /16 of the same address takes the host-bits form.
    ospfLsaT *found = nullptr;
    EXPECT_EQ(ospfLsaLookupOwn(nullptr, OSPF_LSA_AS_EXTERNAL, net, 0xffff0000, &found), ospfAddr(10, 0, 255, 255));
    EXPECT_EQ(found, nullptr);
    ospfLsaInstall(nullptr, NetLsa(OSPF_LSA_AS_EXTERNAL, ospfAddr(10, 0, 255, 255), 0xffff0000, ROUTER_ID));
    EXPECT_EQ(ospfLsaLookupOwn(nullptr, OSPF_LSA_AS_EXTERNAL, net, 0xffff0000, &found), ospfAddr(10, 0, 255, 255));
    EXPECT_NE(found, nullptr);
    EXPECT_EQ(ospfLsaLookupOwn(nullptr, OSPF_LSA_AS_EXTERNAL, net, 0xff000000, &found), net);

    ospfLsaT *wide = ospfLsaLookupNet(nullptr, OSPF_LSA_AS_EXTERNAL, net, 0xff000000, ROUTER_ID);
    ospfLsaT *narrow = ospfLsaLookupNet(nullptr, OSPF_LSA_AS_EXTERNAL, net, 0xffff0000, ROUTER_ID);
    ASSERT_NE(wide, nullptr);
    ASSERT_NE(narrow, nullptr);
    EXPECT_EQ(ospfLsaIdGet(wide), net);
    EXPECT_EQ(ospfLsaIdGet(narrow), ospfAddr(10, 0, 255, 255));
    EXPECT_EQ(ospfLsaLookupNet(nullptr, OSPF_LSA_AS_EXTERNAL, net, 0xffffff00, ROUTER_ID), nullptr);
}

TEST_F(ospfLsdbTest, WireBytesThatDoNotFitTheRecordAreRefused)
{
    struct caseT {
        const char *name;
        std::string hex;
        uint32_t bytesGiven;  // 0: all of them
    };
    const caseT cases[] = {
        {"shorter than a header", SUMMARY.substr(0, 38), 0},
        {"length below a header", "00040203c6123201c612000180000001b4c20013ffffffff00000000", 0},
        {"length past the bytes", SUMMARY, 27},
        {"summary longer than its record", "00040203c6123201c612000180000001b4c2002c" + std::string(48, '0'), 0},
        {"type 6", "00040206c6123201c612000180000001b4c2001cffffffff00000000", 0},
        {"type 8", "00040208c6123201c612000180000001b4c2001cffffffff00000000", 0},
    };
    for (const caseT &c : cases) {
        std::vector<uint8_t> bytes = ospfHex(c.hex);
        uint32_t given = c.bytesGiven != 0 ? c.bytesGiven : static_cast<uint32_t>(bytes.size());
        EXPECT_EQ(ospfLsaCreate(bytes.data(), given), nullptr) << c.name;
    }
    EXPECT_EQ(LsaCount(), 0u);
    ospfLsaT *lsa = Lsa(SUMMARY);
    EXPECT_EQ(ospfLsaLengthGet(lsa), 28u);
    ospfLsaFree(lsa);
}

TEST_F(ospfLsdbTest, MaxAgeLsasLeaveOnTheNextSecond)
{
    ospfAreaT *backbone = Area(OSPF_AREA_BACKBONE);
    ospfLsaT *old = Lsa(R2_SEQ3);
    ospfLsaAgeSet(old, OSPF_LSA_MAX_AGE - 1);
    ospfLsaInstall(backbone, old);
    ospfLsaT *young = Lsa(NETWORK);
    ospfLsaInstall(backbone, young);
    ospfLsaT *flushed = Lsa(R1_SEQ5);
    ospfLsaInstall(backbone, flushed);
    ospfLsaFlush(flushed, backbone);

    ospfTimerLSA(0, OSPF_EV_LSDBTIMER);
    EXPECT_EQ(ospfLsaAgeGet(old), OSPF_LSA_MAX_AGE);
    EXPECT_EQ(ospfLsaAgeGet(young), 2u);
    EXPECT_EQ(young->secondsInstalled, 1u);
    EXPECT_EQ(LsaCount(), 2u);  // the flushed one is gone
    EXPECT_EQ(backbone->lsdbCounts.lsaCount, 2u);

    ospfTimerLSA(0, OSPF_EV_LSDBTIMER);
    EXPECT_EQ(LsaCount(), 1u);
    EXPECT_EQ(ospfLsaLookup(backbone, OSPF_LSA_ROUTER, ospfAddr(198, 18, 0, 2), ospfAddr(198, 18, 0, 2)), nullptr);
    EXPECT_EQ(backbone->lsdbCounts.checksumSum, 0x618du);
}

TEST_F(ospfLsdbTest, MaxAgeLsaStaysWhileANeighbourStillNeedsIt)
{
    ospfAreaT *backbone = Area(OSPF_AREA_BACKBONE);
    ospfLsaT *lsa = Lsa(R2_SEQ3);
    ospfLsaAgeSet(lsa, OSPF_LSA_MAX_AGE);
    ospfLsaInstall(backbone, lsa);
    ospfNbrT nbr{};
    nbr.state = OSPF_NBR_STATE_FULL;
    ospfNbrLsEntryT *entry = ospfNbrLsEntryAlloc(ospfLsaData(lsa));
    ASSERT_NE(entry, nullptr);
    ospfNbrLsListPush(&nbr.rxmtList, entry);
    ospfNbrList_g = &nbr;

    ospfTimerLSA(0, OSPF_EV_LSDBTIMER);
    EXPECT_EQ(LsaCount(), 1u) << "still on a retransmission list";

    // Acknowledged, but another neighbour is exchanging databases.
    ospfNbrLsListUnlink(&nbr.rxmtList, entry);
    ospfNbrLsEntryFree(entry);
    nbr.state = OSPF_NBR_STATE_EXCHANGE;
    ospfTimerLSA(0, OSPF_EV_LSDBTIMER);
    EXPECT_EQ(LsaCount(), 1u) << "an exchange is in progress";

    nbr.state = OSPF_NBR_STATE_FULL;
    ospfTimerLSA(0, OSPF_EV_LSDBTIMER);
    EXPECT_EQ(LsaCount(), 0u);
    ospfNbrList_g = nullptr;
}

TEST_F(ospfLsdbTest, OwnNewInstancesAndRemovalsAreLogged)
{
    ospfAreaT *backbone = Area(OSPF_AREA_BACKBONE);
    ospf_g.cfg.logging = 1;
    cmdDriverDiscard();
    ospfLsaT *own = Lsa(R1_SEQ5);
    ospfLsaInstall(backbone, own);
    ospfLsaInstall(backbone, Lsa(R2_SEQ3));  // not ours: no log
    ospfLsaRemove(own);
    std::vector<std::pair<uint32_t, std::string>> logs;
    for (const logRecordedT &log : cmdDriverCollect().logs) {
        EXPECT_EQ(log.module, 50u);
        EXPECT_EQ(log.type, 68u);
        logs.emplace_back(log.subtype, log.text);
    }
    ospf_g.cfg.logging = 0;
    EXPECT_EQ(logs, (std::vector<std::pair<uint32_t, std::string>>{
                        {28, "New instance Router LSA 198.18.0.1: router ID: 198.18.0.1"},
                        {22, "Max age Router LSA 198.18.0.1 flushed: router ID: 198.18.0.1"}}));
}

TEST_F(ospfLsdbTest, DoNotAgeLsasAgeOnlyWhereEveryRouterUnderstandsThem)
{
    ospfAreaT *area = Area(ospfAddr(0, 0, 0, 1));
    // A summary-LSA with the DC bit and DoNotAge: the only LSA of its area.
    ospfLsaT *dna = NetLsa(OSPF_LSA_SUMMARY, ospfAddr(10, 0, 0, 0), 0xff000000, ospfAddr(198, 18, 0, 9));
    ospfLsaData(dna)[OSPF_LSA_OFF_OPTIONS] |= OSPF_OPT_DC;
    ospfLsaAgeSet(dna, OSPF_LSA_DO_NOT_AGE | 7);
    ospfLsaInstall(area, dna);
    EXPECT_EQ(area->lsdbCounts.dcClearCount, 0u);
    ospfTimerLSA(0, OSPF_EV_LSDBTIMER);
    EXPECT_EQ(ospfLsaAgeGet(dna), OSPF_LSA_DO_NOT_AGE | 7);

    // An LSA without the DC bit shows a router that cannot keep DoNotAge LSAs.
    ospfLsaInstall(area, NetLsa(OSPF_LSA_SUMMARY, ospfAddr(10, 1, 0, 0), 0xffff0000, ospfAddr(198, 18, 0, 8)));
    EXPECT_EQ(area->lsdbCounts.dcClearCount, 1u);
    ospfTimerLSA(0, OSPF_EV_LSDBTIMER);
    EXPECT_EQ(ospfLsaAgeGet(dna), OSPF_LSA_MAX_AGE);
}

// The unit as configured by command: the aging pass runs once a second while
// an area is active and stops with OSPF, which takes the database with it.
TEST_F(ospfTest, AgingRunsWhileAnAreaIsActive)
{
    auto line_f = [](const char *line) {
        std::string out = cmdDriverRun(line).text();
        EXPECT_NE(out.find("Operation successful"), std::string::npos) << line << ": " << out;
    };
    line_f("ADD OSPF AREA=BACKBONE");
    line_f("ADD OSPF RANGE=198.18.1.0 AREA=BACKBONE MASK=255.255.255.0");
    VlanNetwork(1, ipgAddr(198, 18, 1, 1), 0xffffff00);
    ospfIfCfgT cfg{};
    ospfIfCfgDefaults(&cfg, ipIfIdVlan(1), 0);
    cfg.areaId = OSPF_AREA_BACKBONE;
    ospfIfT *intf = nullptr;
    ASSERT_EQ(ospfIfAdd(&intf, &cfg, (ipIfIdVlan(1) >> 8) & 0xFF), OSPF_IF_ADD_OK);
    line_f("SET OSPF ROUTERID=198.18.0.1");
    line_f("ENABLE OSPF");
    EXPECT_EQ(ospfEventTimeGet(OSPF_EV_LSDBTIMER, 0, ospfTimerLSA) != 0, true);
    Tick(30);
    const uint32_t self = ipgAddr(198, 18, 0, 1);
    EXPECT_NE(ospfLsaLookup(ospfAreaFind(OSPF_AREA_BACKBONE), OSPF_LSA_ROUTER, self, self), nullptr);
    // A neighbour's LSA, which nothing here originates again.
    std::vector<uint8_t> bytes = ospfHex(R2_SEQ3);
    ospfLsaT *lsa = ospfLsaCreate(bytes.data(), static_cast<uint32_t>(bytes.size()));
    ASSERT_EQ(ospfLsaInstall(ospfAreaFind(OSPF_AREA_BACKBONE), lsa), 0u);
    Tick(30);
    EXPECT_EQ(ospfLsaAgeGet(lsa), 4u);  // sent with age 1
    EXPECT_EQ(lsa->secondsInstalled, 3u);

    cmdDriverRun("DISABLE OSPF");
    EXPECT_EQ(ospfEventTimeGet(OSPF_EV_LSDBTIMER, 0, ospfTimerLSA), 0u);
    EXPECT_EQ(ospfLsdb_g.allHead, nullptr);
}

// Many installs, replacements and removals in mixed order: every bucket
// stays sorted, holds each key once, and the counters match what is held.
TEST_F(ospfLsdbTest, TablesStayConsistentUnderChurn)
{
    ospfAreaT *area = Area(OSPF_AREA_BACKBONE);
    const uint32_t types[] = {OSPF_LSA_SUMMARY, OSPF_LSA_AS_SUMMARY, OSPF_LSA_AS_EXTERNAL, OSPF_LSA_NSSA};
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t range) {
        seed = seed * 1103515245 + 12345;
        return (seed >> 8) % range;
    };
    for (uint32_t step = 0; step < 3000; step++) {
        uint32_t type = types[next(4)];
        uint32_t lsId = next(200) * 7;
        uint32_t advRtr = ospfAddr(198, 18, 0, 1 + next(3));
        if (next(5) == 0) {
            ospfLsaT *held = ospfLsaLookup(type == OSPF_LSA_AS_EXTERNAL ? nullptr : area, type, lsId, advRtr);
            if (held != nullptr) {
                ospfLsaRemove(held);
            }
            continue;
        }
        ospfLsaT *lsa = NetLsa(type, lsId, 0xffffffff, advRtr, OSPF_LSA_INITIAL_SEQ + static_cast<int32_t>(step));
        ASSERT_EQ(ospfLsaInstall(area, lsa), 0u);
    }
    uint32_t held = 0;
    uint32_t areaSum = 0;
    for (uint32_t type : types) {
        const ospfLsdbTableT *table = ospfLsdbTableOf(type == OSPF_LSA_AS_EXTERNAL ? nullptr : area, type);
        uint32_t count = 0;
        uint32_t sum = 0;
        for (uint32_t b = 0; b < OSPF_LSDB_BUCKETS; b++) {
            std::vector<std::pair<uint32_t, uint32_t>> keys;
            const ospfLsaT *previous = nullptr;
            for (const ospfLsaT *lsa = table->buckets[b]; lsa != nullptr; lsa = lsa->bucketNext) {
                EXPECT_EQ(lsa->bucketPrev, previous);
                EXPECT_EQ(ospfLsaIdGet(lsa) % OSPF_LSDB_BUCKETS, b);
                keys.emplace_back(ospfLsaIdGet(lsa), ospfLsaAdvRtrGet(lsa));
                sum += ospfLsaChecksumGet(lsa);
                previous = lsa;
            }
            EXPECT_TRUE(std::adjacent_find(keys.begin(), keys.end(), std::greater_equal<>()) == keys.end())
                << "type " << type << " bucket " << b;
            count += static_cast<uint32_t>(keys.size());
        }
        if (type == OSPF_LSA_AS_EXTERNAL) {
            EXPECT_EQ(ospfLsdb_g.externalCounts.lsaCount, count);
            EXPECT_EQ(ospfLsdb_g.externalCounts.checksumSum, sum);
        } else {
            areaSum += sum;
        }
        held += count;
    }
    EXPECT_EQ(area->lsdbCounts.lsaCount + ospfLsdb_g.externalCounts.lsaCount, held);
    EXPECT_EQ(area->lsdbCounts.checksumSum, areaSum);
    EXPECT_EQ(LsaCount(), held);
    EXPECT_GT(held, 1000u);
}

// A database of tens of thousands: every record is found by its key, the
// first of an LS ID by advertising router 0, a newer instance takes the
// place of the old one, removals and MaxAge LSAs leave the index with the
// bucket, and every bucket stays in key order with the counts matching.
TEST_F(ospfLsdbTest, ALargeTableIsFoundReplacedAndAgedOutByItsIndex)
{
    ospfAreaT *area = Area(OSPF_AREA_BACKBONE);
    constexpr uint32_t HOSTS = 20000;
    const uint32_t routers[] = {ospfAddr(198, 18, 0, 9), ospfAddr(198, 18, 0, 2), ospfAddr(198, 18, 0, 5)};
    // Keys in a scattered order: LS IDs from a multiplicative walk of 198.18.0.0/15.
    auto lsIdOf = [](uint32_t n) { return ospfAddr(198, 18, 0, 0) + (n * 40503u) % 131072u; };
    for (uint32_t n = 0; n < HOSTS; n++) {
        for (uint32_t advRtr : routers) {
            ASSERT_EQ(ospfLsaInstall(nullptr, NetLsa(OSPF_LSA_AS_EXTERNAL, lsIdOf(n), 0xffffffff, advRtr)), 0u);
        }
    }
    ASSERT_EQ(ospfLsaInstall(area, NetLsa(OSPF_LSA_SUMMARY, lsIdOf(7), 0xffffffff, routers[0])), 0u);
    EXPECT_EQ(ospfLsdb_g.externalCounts.lsaCount, 3 * HOSTS);
    for (uint32_t n = 0; n < HOSTS; n += 97) {
        const uint32_t lsId = lsIdOf(n);
        for (uint32_t advRtr : routers) {
            const ospfLsaT *lsa = ospfLsaLookup(nullptr, OSPF_LSA_AS_EXTERNAL, lsId, advRtr);
            ASSERT_NE(lsa, nullptr) << n;
            EXPECT_EQ(ospfLsaIdGet(lsa), lsId);
            EXPECT_EQ(ospfLsaAdvRtrGet(lsa), advRtr);
        }
        const ospfLsaT *first = ospfLsaLookup(nullptr, OSPF_LSA_AS_EXTERNAL, lsId, 0);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(ospfLsaAdvRtrGet(first), routers[1]) << "the lowest advertising router of the LS ID";
        EXPECT_EQ(ospfLsaLookup(area, OSPF_LSA_SUMMARY, lsId, routers[1]), nullptr) << "tables are apart";
        EXPECT_EQ(ospfLsaLookup(nullptr, OSPF_LSA_AS_EXTERNAL, lsId, ospfAddr(198, 18, 0, 7)), nullptr);
    }
    EXPECT_NE(ospfLsaLookup(area, OSPF_LSA_SUMMARY, lsIdOf(7), 0), nullptr);

    // Newer instances of a part, removals of another, MaxAge for a third.
    for (uint32_t n = 0; n < HOSTS; n += 5) {
        ospfLsaT *newer = NetLsa(OSPF_LSA_AS_EXTERNAL, lsIdOf(n), 0xffffffff, routers[0], OSPF_LSA_INITIAL_SEQ + 1);
        ASSERT_EQ(ospfLsaInstall(nullptr, newer), 0u);
        EXPECT_EQ(ospfLsaLookup(nullptr, OSPF_LSA_AS_EXTERNAL, lsIdOf(n), routers[0]), newer);
    }
    uint32_t removed = 0;
    for (uint32_t n = 1; n < HOSTS; n += 3, removed++) {
        ospfLsaRemove(ospfLsaLookup(nullptr, OSPF_LSA_AS_EXTERNAL, lsIdOf(n), routers[1]));
    }
    uint32_t aged = 0;
    for (uint32_t n = 2; n < HOSTS; n += 3, aged++) {
        ospfLsaAgeSet(ospfLsaLookup(nullptr, OSPF_LSA_AS_EXTERNAL, lsIdOf(n), routers[2]), OSPF_LSA_MAX_AGE);
    }
    ospfTimerLSA(0, OSPF_EV_LSDBTIMER);
    EXPECT_EQ(ospfLsdb_g.externalCounts.lsaCount, 3 * HOSTS - removed - aged);
    for (uint32_t n = 0; n < HOSTS; n += 7) {
        const ospfLsaT *lsa = ospfLsaLookup(nullptr, OSPF_LSA_AS_EXTERNAL, lsIdOf(n), routers[0]);
        ASSERT_NE(lsa, nullptr);
        EXPECT_EQ(ospfLsaSeqGet(lsa), n % 5 == 0 ? OSPF_LSA_INITIAL_SEQ + 1 : OSPF_LSA_INITIAL_SEQ);
        EXPECT_EQ(ospfLsaLookup(nullptr, OSPF_LSA_AS_EXTERNAL, lsIdOf(n), routers[1]) == nullptr, n % 3 == 1) << n;
        EXPECT_EQ(ospfLsaLookup(nullptr, OSPF_LSA_AS_EXTERNAL, lsIdOf(n), routers[2]) == nullptr, n % 3 == 2) << n;
    }
    // The lowest advertising router left for an LS ID whose lowest went.
    const ospfLsaT *first = ospfLsaLookup(nullptr, OSPF_LSA_AS_EXTERNAL, lsIdOf(1), 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(ospfLsaAdvRtrGet(first), routers[2]);

    uint32_t held = 0;
    for (uint32_t b = 0; b < OSPF_LSDB_BUCKETS; b++) {
        const ospfLsaT *previous = nullptr;
        for (const ospfLsaT *lsa = ospfLsdb_g.external.buckets[b]; lsa != nullptr; lsa = lsa->bucketNext, held++) {
            ASSERT_EQ(lsa->bucketPrev, previous);
            ASSERT_EQ(ospfLsaIdGet(lsa) % OSPF_LSDB_BUCKETS, b);
            if (previous != nullptr) {
                const auto before = std::pair(ospfLsaIdGet(previous), ospfLsaAdvRtrGet(previous));
                ASSERT_LT(before, std::pair(ospfLsaIdGet(lsa), ospfLsaAdvRtrGet(lsa))) << "bucket " << b;
            }
            previous = lsa;
        }
    }
    EXPECT_EQ(held, ospfLsdb_g.externalCounts.lsaCount);
}

// The neighbours' lists at the size of a large database exchange: an LSA
// is found on the list asked and not on another holding the same keys;
// of an LSA listed twice the first in list order is found; entries taken
// off are found no more.
TEST_F(ospfLsdbTest, NeighbourListsFindTheirOwnEntryAmongThousands)
{
    constexpr uint32_t COUNT = 5000;
    ospfNbrT a{};
    ospfNbrT b{};
    std::vector<ospfNbrLsEntryT *> requests;
    std::vector<ospfNbrLsEntryT *> rxmts;
    auto header = [](uint32_t n) {
        std::vector<uint8_t> bytes(OSPF_LSA_HDR_LEN);
        bytes[OSPF_LSA_OFF_TYPE] = static_cast<uint8_t>(n % 2 == 0 ? OSPF_LSA_AS_EXTERNAL : OSPF_LSA_SUMMARY);
        ipPut32(&bytes[OSPF_LSA_OFF_LSID], ospfAddr(198, 18, 0, 0) + n / 2);
        ipPut32(&bytes[OSPF_LSA_OFF_ADV_RTR], ospfAddr(198, 18, 0, 2));
        return bytes;
    };
    for (uint32_t n = 0; n < COUNT; n++) {
        requests.push_back(ospfNbrLsEntryAlloc(header(n).data()));
        rxmts.push_back(ospfNbrLsEntryAlloc(header(n).data()));
        ASSERT_NE(requests.back(), nullptr);
        ASSERT_NE(rxmts.back(), nullptr);
        ospfNbrLsListAppend(&a.requestList, requests.back());
        ospfNbrLsListPush(&b.rxmtList, rxmts.back());
    }
    auto find = [&header](const ospfNbrLsListT *list, uint32_t n) {
        const std::vector<uint8_t> h = header(n);
        return ospfNbrLsListFind(list, h[OSPF_LSA_OFF_TYPE], ipGet32(&h[OSPF_LSA_OFF_LSID]),
                                 ipGet32(&h[OSPF_LSA_OFF_ADV_RTR]));
    };
    for (uint32_t n = 0; n < COUNT; n += 13) {
        EXPECT_EQ(find(&a.requestList, n), requests[n]);
        EXPECT_EQ(find(&b.rxmtList, n), rxmts[n]);
        EXPECT_EQ(find(&a.rxmtList, n), nullptr);
    }
    EXPECT_EQ(find(&a.requestList, COUNT), nullptr);

    // Twins on one list: appended after the first, then one at the head.
    ospfNbrLsEntryT *twin = ospfNbrLsEntryAlloc(header(10).data());
    ospfNbrLsListAppend(&a.requestList, twin);
    EXPECT_EQ(find(&a.requestList, 10), requests[10]);
    ospfNbrLsEntryT *head = ospfNbrLsEntryAlloc(header(10).data());
    ospfNbrLsListPush(&a.requestList, head);
    EXPECT_EQ(find(&a.requestList, 10), head);
    ospfNbrLsListUnlink(&a.requestList, head);
    ospfNbrLsEntryFree(head);
    ospfNbrLsListUnlink(&a.requestList, requests[10]);
    ospfNbrLsEntryFree(requests[10]);
    EXPECT_EQ(find(&a.requestList, 10), twin);

    for (uint32_t n = 1; n < COUNT; n += 2) {
        ospfNbrLsListUnlink(&a.requestList, requests[n]);
        ospfNbrLsEntryFree(requests[n]);
    }
    for (uint32_t n = 0; n < COUNT; n += 7) {
        EXPECT_EQ(find(&a.requestList, n) == nullptr, n % 2 == 1) << n;
        EXPECT_EQ(find(&b.rxmtList, n), rxmts[n]);
    }
    EXPECT_EQ(ospfNbrLsListFree(&a.requestList), COUNT / 2);
    EXPECT_EQ(ospfNbrLsListFree(&b.rxmtList), COUNT);
    EXPECT_EQ(find(&a.requestList, 0), nullptr);
    EXPECT_EQ(find(&b.rxmtList, 0), nullptr);
}
