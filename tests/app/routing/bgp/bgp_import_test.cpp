// The networks BGP originates from the IP route table: each import with and
// without auto-summary and a passing or refusing route map, through a
// route's addition, change and deletion; entries made by two sources; the
// classful rule; default origination; interfaces going down; and the
// commands, displays and configuration lines of networks and imports.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "bgp_rib_unit.h"
#include "bgpcmd.h"
#include "bgpimport.h"
#include "mono.h"
#include "utlpkt.h"
#include "utlprint.h"

namespace {

constexpr uint32_t NET_f = ipgAddr(198, 18, 70, 0);
constexpr uint32_t HOP_f = ipgAddr(198, 18, 1, 9);
constexpr uint32_t M24_f = 0xFFFFFF00;
constexpr uint32_t M25_f = 0xFFFFFF80;
const std::string OK_f = "Operation successful";

class bgpImportTest : public bgpRibUnitTest {
protected:
    void TearDown() override
    {
        bgpGlobal_g.autoSummary = 0;
        bgpGlobal_g.defaultOriginate = 0;
        bgpRibUnitTest::TearDown();
        bgpImportInit();
    }
    static std::string Run(const std::string &line) { return cmdDriverRun(line).text(); }
    static bool Has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }
    // The recheck process and route selection until neither has work.
    static void Settle()
    {
        for (int round = 0; round < 4; ++round) {
            bgpImportListRecheck(0);
            bgpProcessDone(BGP_PROC_IMPORTS_RECHECK);
            SelectAll();
        }
    }
    // The network entry's sources; -1 when there is no entry.
    static int64_t Sources(uint32_t address, uint32_t mask)
    {
        utlListIterT iterator{};
        utlListIterInit(&iterator, bgpImportNetworkListGet());
        while (utlListIterValid(&iterator)) {
            const auto *entry = reinterpret_cast<const bgpImportNetworkT *>(utlListIterNext(&iterator));
            if (entry != nullptr && entry->address == address && entry->mask == mask)
                return entry->sources;
        }
        return -1;
    }
    static uint32_t Entries() { return utlListCountGet(bgpImportNetworkListGet()); }
    // The router's own route of the prefix in the RIB, or null.
    static const bgpPathAttribT *Local(uint32_t address, uint8_t length)
    {
        const bgpRibNodeT *node = bgpRibNodeFind(address, length);
        for (const bgpRibRouteT *route = node != nullptr ? node->routes : nullptr; route != nullptr;
             route = route->next) {
            if (route->peerIndex == BGP_RIB_PEER_LOCAL)
                return route->attributes;
        }
        return nullptr;
    }
    ipRouteT *Static(uint32_t dest, uint32_t mask, uint32_t protocol = IP_PROTO_STATIC)
    {
        return Route(dest, mask, HOP_f, vlan1_, protocol);
    }
};

struct importCaseT {
    const char *word;
    uint32_t protocol;
    uint32_t bit;
    uint8_t origin;  // of a route originated on its own
};
constexpr importCaseT importCases_f[] = {
    {"static", IP_PROTO_STATIC, BGP_IMPORT_SRC_STATIC, BGP_IMPORT_ORIGIN_INCOMPLETE},
    {"ospf", IP_PROTO_OSPF, BGP_IMPORT_SRC_OSPF, BGP_IMPORT_ORIGIN_IGP},
    {"rip", IP_PROTO_RIP, BGP_IMPORT_SRC_RIP, BGP_IMPORT_ORIGIN_IGP},
    {"interface", IP_PROTO_INTERFACE, BGP_IMPORT_SRC_INTERFACE, BGP_IMPORT_ORIGIN_IGP},
};

class bgpImportTableTest : public bgpImportTest,
                           public testing::WithParamInterface<std::tuple<uint32_t, bool, bool>> {};

// One import, one route of its protocol under 198.18.70.0/24: the entry
// and its bit follow the route, and the RIB holds the prefix (or, under
// auto-summary, the classful network) exactly while the route map passes.
TEST_P(bgpImportTableTest, EntryAndOriginationFollowTheRoute)
{
    const auto [caseIndex, summary, passes] = GetParam();
    const importCaseT &c = importCases_f[caseIndex];
    ASSERT_TRUE(Has(Run("add ip routemap=pass entry=1 set med=7"), OK_f));
    ASSERT_TRUE(Has(Run("add ip routemap=drop entry=1 action=exclude"), OK_f));
    bgpGlobal_g.autoSummary = summary ? 1 : 0;
    const std::string map = passes ? "pass" : "drop";
    ASSERT_TRUE(Has(Run(std::string("add bgp import=") + c.word + " routemap=" + map), OK_f));

    const uint32_t mask = summary ? M24_f : M25_f;
    const uint8_t length = summary ? 24 : 25;
    Settle();
    const bgpRibUsageT before = bgpRibUsage();
    ipRouteT *route = Route(NET_f, M25_f, HOP_f, vlan1_, c.protocol, 1,
                            c.protocol == IP_PROTO_INTERFACE ? IP_ROUTE_DIRECT : IP_ROUTE_INDIRECT);
    ASSERT_NE(route, nullptr);
    auto expectOriginated = [&](const char *step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(Sources(NET_f, mask), c.bit);
        // The interface import also makes the entries of the two VLAN networks.
        EXPECT_EQ(Entries(), c.protocol == IP_PROTO_INTERFACE ? 3u : 1u);
        const bgpPathAttribT *attributes = Local(NET_f, length);
        if (!passes) {
            EXPECT_EQ(attributes, nullptr);
            return;
        }
        ASSERT_NE(attributes, nullptr);
        EXPECT_EQ(attributes->asPathList != nullptr ? utlListCountGet(attributes->asPathList->segments) : 99u, 0u);
        EXPECT_EQ(attributes->localPref, bgpGlobal_g.defaultLocalPref);
        // The summary carries no route map of an import; a route of its own does.
        EXPECT_EQ(attributes->origin, summary ? BGP_IMPORT_ORIGIN_IGP : c.origin);
        EXPECT_EQ(attributes->med, summary ? 0u : 7u);
        EXPECT_EQ(attributes->nextHop, summary ? 0u : route->nextHop);
    };
    Settle();
    expectOriginated("added");
    ipRouteChange(route, 0, 0, 0, 5, 0, 0, 0, IP_ROUTE_FIELD_METRIC1, IP_ROUTE_SUBTYPE_ANY);
    Settle();
    expectOriginated("changed");
    if (passes) {
        // A route map that starts to refuse withdraws what it passed.
        ASSERT_TRUE(Has(Run(std::string("set bgp import=") + c.word + " routemap=drop"), OK_f));
        Settle();
        EXPECT_EQ(Sources(NET_f, mask), c.bit);
        EXPECT_EQ(Local(NET_f, length), nullptr);
        ASSERT_TRUE(Has(Run(std::string("set bgp import=") + c.word + " routemap=pass"), OK_f));
        Settle();
        expectOriginated("passed again");
    }
    ipRouteDelete(route);
    Settle();
    EXPECT_EQ(Sources(NET_f, mask), -1) << "an entry only the route made goes with it";
    EXPECT_EQ(Local(NET_f, length), nullptr);
    EXPECT_EQ(bgpRibUsage().values, before.values) << "a record was left behind";
}

INSTANTIATE_TEST_SUITE_P(EachImport, bgpImportTableTest,
                         testing::Combine(testing::Values(0u, 1u, 2u, 3u), testing::Bool(), testing::Bool()));

TEST_F(bgpImportTest, AnEntryOfTwoSourcesStaysUntilBothAreGone)
{
    ipRouteT *staticRoute = Static(NET_f, M24_f);
    ipRouteT *ospfRoute = Static(NET_f, M24_f, IP_PROTO_OSPF);
    ASSERT_NE(staticRoute, nullptr);
    ASSERT_NE(ospfRoute, nullptr);
    ASSERT_TRUE(Has(Run("add bgp import=static"), OK_f));
    ASSERT_TRUE(Has(Run("add bgp import=ospf"), OK_f));
    ASSERT_TRUE(Has(Run("add bgp network=198.18.70.0/24"), OK_f));
    Settle();
    EXPECT_EQ(Sources(NET_f, M24_f), BGP_IMPORT_SRC_ALL & ~(BGP_IMPORT_SRC_RIP | BGP_IMPORT_SRC_INTERFACE));
    ASSERT_NE(Local(NET_f, 24), nullptr);
    EXPECT_EQ(Local(NET_f, 24)->origin, BGP_IMPORT_ORIGIN_IGP) << "the network statement decides";

    // The statement goes: the imports keep the entry and its origination.
    ASSERT_TRUE(Has(Run("delete bgp network=198.18.70.0/24"), OK_f));
    Settle();
    EXPECT_EQ(Sources(NET_f, M24_f), BGP_IMPORT_SRC_STATIC | BGP_IMPORT_SRC_OSPF);
    EXPECT_NE(Local(NET_f, 24), nullptr);
    // One route goes, then the other: the entry lives until the last.
    ipRouteDelete(ospfRoute);
    Settle();
    EXPECT_EQ(Sources(NET_f, M24_f), BGP_IMPORT_SRC_STATIC);
    EXPECT_NE(Local(NET_f, 24), nullptr);
    // What only an import made is no network to delete.
    EXPECT_TRUE(Has(Run("delete bgp network=198.18.70.0/24"), "NETWORK not found"));
    EXPECT_EQ(Sources(NET_f, M24_f), BGP_IMPORT_SRC_STATIC);
    ipRouteDelete(staticRoute);
    Settle();
    EXPECT_EQ(Sources(NET_f, M24_f), -1);
    EXPECT_EQ(Local(NET_f, 24), nullptr);
    EXPECT_TRUE(Has(Run("delete bgp network=198.18.70.0/24"), "NETWORK not found"));
}

TEST_F(bgpImportTest, AConfiguredNetworkOutlivesItsImportsAndItsRoute)
{
    ipRouteT *route = Static(NET_f, M24_f);
    ASSERT_TRUE(Has(Run("add bgp network=198.18.70.0/24"), OK_f));
    ASSERT_TRUE(Has(Run("add bgp import=static"), OK_f));
    Settle();
    EXPECT_EQ(Sources(NET_f, M24_f), BGP_IMPORT_SRC_NETWORK | BGP_IMPORT_SRC_STATIC);
    ASSERT_TRUE(Has(Run("delete bgp import=static"), OK_f));
    ASSERT_TRUE(Has(Run("enable bgp autosummary"), OK_f));
    ASSERT_TRUE(Has(Run("disable bgp autosummary"), OK_f));
    Settle();
    EXPECT_EQ(Sources(NET_f, M24_f), BGP_IMPORT_SRC_NETWORK);
    EXPECT_NE(Local(NET_f, 24), nullptr);
    // Without its route the statement stays, withdrawn, and comes back with it.
    ipRouteDelete(route);
    Settle();
    EXPECT_EQ(Sources(NET_f, M24_f), BGP_IMPORT_SRC_NETWORK);
    EXPECT_EQ(Local(NET_f, 24), nullptr);
    Static(NET_f, M24_f);
    Settle();
    EXPECT_NE(Local(NET_f, 24), nullptr);
}

TEST_F(bgpImportTest, AnEditedRouteMapIsAppliedAgain)
{
    Static(NET_f, M24_f);
    ASSERT_TRUE(Has(Run("add ip routemap=m1 entry=2 set med=7"), OK_f));
    ASSERT_TRUE(Has(Run("add bgp network=198.18.70.0/24 routemap=m1"), OK_f));
    Settle();
    ASSERT_NE(Local(NET_f, 24), nullptr);
    EXPECT_EQ(Local(NET_f, 24)->med, 7u);
    // A refusing entry before it, and the IP module's word that a map BGP
    // uses changed: nothing else in BGP changed.
    ASSERT_TRUE(Has(Run("add ip routemap=m1 entry=1 action=exclude"), OK_f));
    bgpRouteMapChanged(0);
    Settle();
    EXPECT_EQ(Local(NET_f, 24), nullptr);
    EXPECT_EQ(Sources(NET_f, M24_f), BGP_IMPORT_SRC_NETWORK);
}

TEST_F(bgpImportTest, TheClassfulRule)
{
    const struct {
        uint32_t address;
        uint32_t mask;
    } rows[] = {
        {0, 0},
        {ipgAddr(1, 0, 0, 1), 0xFF000000},
        {ipgAddr(10, 1, 2, 3), 0xFF000000},
        {ipgAddr(127, 255, 255, 255), 0xFF000000},
        {ipgAddr(128, 0, 0, 0), 0xFFFF0000},
        {ipgAddr(191, 255, 1, 1), 0xFFFF0000},
        {ipgAddr(192, 0, 0, 1), M24_f},
        {ipgAddr(198, 18, 70, 129), M24_f},
        {ipgAddr(223, 255, 255, 255), M24_f},
        {ipgAddr(224, 0, 0, 1), M24_f},
        {ipgAddr(255, 255, 255, 255), M24_f},
    };
    for (const auto &row : rows)
        EXPECT_EQ(bgpImportClassfulMask(row.address), row.mask) << std::hex << row.address;
}

TEST_F(bgpImportTest, AutoSummaryGathersRoutesIntoTheirClassfulNetwork)
{
    // 10.1.1.0/24 and 10.2.0.0/16, through a next hop on vlan1.
    Static(ipgAddr(10, 1, 1, 0), M24_f, IP_PROTO_OSPF);
    Static(ipgAddr(10, 2, 0, 0), 0xFFFF0000, IP_PROTO_OSPF);
    ASSERT_TRUE(Has(Run("enable bgp autosummary"), OK_f));
    ASSERT_TRUE(Has(Run("add bgp import=ospf"), OK_f));
    Settle();
    EXPECT_EQ(Entries(), 1u);
    EXPECT_EQ(Sources(ipgAddr(10, 0, 0, 0), 0xFF000000), BGP_IMPORT_SRC_OSPF);
    EXPECT_NE(Local(ipgAddr(10, 0, 0, 0), 8), nullptr);
    EXPECT_EQ(Local(ipgAddr(10, 1, 1, 0), 24), nullptr);

    ASSERT_TRUE(Has(Run("disable bgp autosummary"), OK_f));
    Settle();
    EXPECT_EQ(Entries(), 2u);
    EXPECT_EQ(Local(ipgAddr(10, 0, 0, 0), 8), nullptr) << "the summary is withdrawn";
    EXPECT_NE(Local(ipgAddr(10, 1, 1, 0), 24), nullptr);
    EXPECT_NE(Local(ipgAddr(10, 2, 0, 0), 16), nullptr);
    EXPECT_TRUE(Has(Run("disable bgp autosummary"), "AUTOSUMMARY is already disabled"));
}

TEST_F(bgpImportTest, TheDefaultRouteOnlyWhileDefaultOriginationIsOn)
{
    Static(0, 0);
    ASSERT_TRUE(Has(Run("add bgp network=0.0.0.0"), OK_f));
    Settle();
    EXPECT_EQ(Sources(0, 0), BGP_IMPORT_SRC_NETWORK);
    EXPECT_EQ(Local(0, 0), nullptr);
    ASSERT_TRUE(Has(Run("enable bgp defaultoriginate"), OK_f));
    Settle();
    EXPECT_NE(Local(0, 0), nullptr);
    ASSERT_TRUE(Has(Run("disable bgp defaultoriginate"), OK_f));
    Settle();
    EXPECT_EQ(Local(0, 0), nullptr);
}

TEST_F(bgpImportTest, ADownInterfaceOrABlackholeIsNotOriginated)
{
    Static(NET_f, M24_f);
    ASSERT_NE(Route(ipgAddr(198, 18, 71, 0), M24_f, 0, vlan1_, IP_PROTO_BLACKHOLE, 1, IP_ROUTE_BLACKHOLE), nullptr);
    ASSERT_TRUE(Has(Run("add bgp network=198.18.70.0/24"), OK_f));
    ASSERT_TRUE(Has(Run("add bgp network=198.18.71.0/24"), OK_f));
    Settle();
    EXPECT_NE(Local(NET_f, 24), nullptr);
    EXPECT_EQ(Local(ipgAddr(198, 18, 71, 0), 24), nullptr);

    vlan1_->ipInt->linkUp = 0;
    bgpImportRecheckFlagAll(0);
    Settle();
    EXPECT_EQ(Local(NET_f, 24), nullptr);
    vlan1_->ipInt->linkUp = 1;
    bgpImportRecheckFlagAll(0);
    Settle();
    EXPECT_NE(Local(NET_f, 24), nullptr);
}

TEST_F(bgpImportTest, CommandsAnswerAndRefuseWithTheirMessages)
{
    ASSERT_TRUE(Has(Run("add ip routemap=m1 entry=1"), OK_f));
    const struct {
        const char *line;
        const char *answer;
    } rows[] = {
        {"add bgp network=198.18.70.0/24 routemap=m1", "Operation successful"},
        {"add bgp network=198.18.70.0/24", "NETWORK already exists"},
        {"add bgp network=198.18.70.1/24", "Specified IP address and mask values are inconsistent"},
        {"add bgp network=10.1.1.0", "Specified IP address and mask values are inconsistent"},
        {"add bgp network=192.168.0.0/16 mask=255.255.255.0",
         "Specified IP CIDR mask and mask values are inconsistent"},
        {"add bgp network=10.0.0.0 mask=255.0.255.0", "Invalid Mask Value"},
        {"add bgp network=198.18.71.0/24 routemap=nomap", "Specified ROUTEMAP does not exist in the route map list"},
        {"add bgp network=198.18.71.0/24 routemap=my-map", "Parameter \"ROUTEMAP\", Invalid characters found"},
        {"add bgp network=10.0.0.0 mask=255.0.0.0", "Operation successful"},
        {"add bgp network=0.0.0.0", "Operation successful"},
        {"add bgp network routemap=m1", ""},
        {"add bgp network=198.18.72.0/24 routemap=abcdefghijklmnop", ""},
        {"add bgp network=198.18.72.0/33", ""},
        {"delete bgp network=198.18.72.0/24", "NETWORK not found"},
        {"delete bgp network=10.0.0.0", "Operation successful"},
        {"add bgp import=rip routemap=m1", "Operation successful"},
        {"add bgp import=rip", "Import type \"RIP\" already imported"},
        {"add bgp import=ospf routemap=m1", "Route map \"m1\" is already used by another Import type"},
        {"add bgp import=osp", ""},
        {"set bgp import=static routemap=m1", "Import \"STATIC\" not found"},
        {"add bgp import=static", "Operation successful"},
        {"set bgp import=static routemap=m1", "Route map \"m1\" is already used by another Import type"},
        {"set bgp import=rip routemap=", "Operation successful"},
        {"set bgp import=static routemap=m1", "Operation successful"},
        {"delete bgp import=interface", "IMPORT not found"},
        {"delete bgp import=rip", "Operation successful"},
    };
    for (const auto &row : rows) {
        const std::string answer = Run(row.line);
        if (row.answer[0] == '\0')
            EXPECT_FALSE(Has(answer, OK_f)) << row.line << ": " << answer;
        else
            EXPECT_TRUE(Has(answer, row.answer)) << row.line << ": " << answer;
    }
    EXPECT_EQ(Sources(0, 0), BGP_IMPORT_SRC_NETWORK);
    EXPECT_EQ(Sources(ipgAddr(10, 0, 0, 0), 0xFF000000), -1);
    EXPECT_EQ(Sources(ipgAddr(198, 18, 72, 0), M24_f), -1) << "a refused command changes nothing";
    EXPECT_EQ(bgpNetworkRouteMapUsed("m1"), 1u);
    EXPECT_EQ(bgpImportRouteMapUsed("m1"), 1u);
    EXPECT_EQ(bgpImportRouteMapUsed("m2"), 0u);
    EXPECT_EQ(bgpNetworkRouteMapUsed(""), 0u);
}

TEST_F(bgpImportTest, DisplaysAndConfigurationLines)
{
    EXPECT_EQ(Run("show bgp network"), "\r\nBGP network entries\r\n\r\n\r\nPrefix              Route map\r\n" +
                                           std::string(36, '-') + "\r\n\r\nNo network routes available.\r\n\r\n" +
                                           std::string(36, '-') + "\r\n");
    EXPECT_TRUE(Has(Run("show bgp import"), "\r\nNo import routes available.\r\n"));
    ASSERT_TRUE(Has(Run("add ip routemap=m1 entry=1"), OK_f));
    ASSERT_TRUE(Has(Run("add bgp network=198.18.70.0/24 routemap=m1"), OK_f));
    ASSERT_TRUE(Has(Run("add bgp network=10.0.0.0"), OK_f));
    ASSERT_TRUE(Has(Run("add bgp import=interface routemap=m1"), OK_f));
    ASSERT_TRUE(Has(Run("add bgp import=static"), OK_f));
    // An entry an import made is no network of the operator's.
    Static(ipgAddr(198, 18, 80, 0), M24_f);
    Settle();
    const std::string networks = Run("show bgp network");
    EXPECT_TRUE(Has(networks, "\r\n10.0.0.0/8          -\r\n198.18.70.0/24      m1\r\n" + std::string(36, '-')))
        << networks;
    EXPECT_FALSE(Has(networks, "198.18.80.0"));
    const std::string imports = Run("show bgp import");
    EXPECT_TRUE(Has(imports, "\r\nProto      Route map\r\n" + std::string(26, '-') +
                                 "\r\nSTATIC     -\r\nINTERFACE  m1\r\n" + std::string(26, '-') + "\r\n"))
        << imports;

    constexpr uint32_t HANDLE = 0x11;
    utlPrintCaptureSet(true);
    bgpMainNetworkConfigWrite(HANDLE);
    bgpMainImportConfigWrite(HANDLE);
    const std::string lines = utlPrintCaptureTake(HANDLE);
    utlPrintCaptureSet(false);
    EXPECT_EQ(lines, "add bgp net=10.0.0.0/8\r\nadd bgp net=198.18.70.0/24 routem=m1\r\n"
                              "add bgp imp=static\r\nadd bgp imp=interface routem=m1\r\n");

    // The lines read back make the same networks and imports.
    for (const char *line : {"delete bgp network=10.0.0.0", "delete bgp network=198.18.70.0/24",
                             "delete bgp import=static", "delete bgp import=interface"})
        ASSERT_TRUE(Has(Run(line), OK_f)) << line;
    Settle();
    EXPECT_TRUE(Has(Run("show bgp network"), "No network routes available."));
    for (const std::string &line : ipgLinesOf(lines))
        EXPECT_TRUE(Has(Run(line), OK_f)) << line;
    utlPrintCaptureSet(true);
    bgpMainNetworkConfigWrite(HANDLE);
    bgpMainImportConfigWrite(HANDLE);
    EXPECT_EQ(utlPrintCaptureTake(HANDLE), lines);
    utlPrintCaptureSet(false);
}

}  // namespace

namespace {

// The peers told: an external and an internal peer with sessions in use.
class bgpImportAdvTest : public bgpImportTest {
protected:
    void SetUp() override
    {
        bgpImportTest::SetUp();
        for (bgpPeerT *peer : {peer3_, peer4_}) {
            peer->connInUse = &peer->active;
            peer->localAddress = peer == peer3_ ? ipgAddr(198, 18, 2, 1) : ipgAddr(198, 18, 1, 1);
        }
    }
    void TearDown() override
    {
        for (uint32_t n = 1; n <= 4; ++n)
            Sent(peers_[n]);
        bgpImportTest::TearDown();
    }
    static void Advertise()
    {
        for (uint32_t round = 0; round < 20; ++round) {
            uint32_t more = 0;
            for (auto process : {bgpRibUpdateFlagAll, bgpRibUpdateFlagUnsynced, bgpRibWithdrawnSendAll,
                                 bgpRibUpdateSendToPeers}) {
                for (uint32_t guard = 0; guard < 1000 && process(1) != 0; ++guard)
                    more = 1;
            }
            if (more == 0)
                return;
        }
        ADD_FAILURE() << "the advertisement never ended";
    }
    // The UPDATEs queued for the peer, each as its bytes after the header.
    static std::vector<bgpBytesT> Sent(bgpPeerT *peer)
    {
        std::vector<bgpBytesT> sent;
        while (switchPktT *buffer = bgpPeerDequeueBuffer(&peer->active, 0)) {
            sent.emplace_back(buffer->data + BGP_HEADER_SIZE, buffer->data + buffer->length);
            monoAppBufferFree(buffer);
        }
        return sent;
    }
    static bool Contains(const bgpBytesT &body, const bgpBytesT &part)
    {
        return std::search(body.begin(), body.end(), part.begin(), part.end()) != body.end();
    }
};

// The announcement and the withdrawal of 198.18.70.0/24 as an external
// and an internal peer see them.
TEST_F(bgpImportAdvTest, ANetworkGoesToThePeersWithTheUnitsAsAndIsWithdrawn)
{
    Static(NET_f, M24_f);
    ASSERT_TRUE(Has(Run("add bgp network=198.18.70.0/24"), OK_f));
    Settle();
    Advertise();
    const bgpBytesT nlri = {24, 198, 18, 70};
    const std::vector<bgpBytesT> external = Sent(peer3_);
    ASSERT_EQ(external.size(), 1u);
    EXPECT_TRUE(Contains(external[0], {0x40, 1, 1, 0})) << "origin IGP";
    EXPECT_TRUE(Contains(external[0], {0x40, 2, 4, 2, 1, 0xFD, 0xE9})) << "AS path 65001";
    EXPECT_TRUE(Contains(external[0], {0x40, 3, 4, 198, 18, 2, 1})) << "the unit's address";
    EXPECT_TRUE(std::equal(nlri.rbegin(), nlri.rend(), external[0].rbegin()));
    const std::vector<bgpBytesT> internal = Sent(peer4_);
    ASSERT_EQ(internal.size(), 1u);
    EXPECT_TRUE(Contains(internal[0], {0x40, 2, 0})) << "an empty AS path inside the AS";
    EXPECT_TRUE(Contains(internal[0], {0x40, 3, 4, 198, 18, 1, 9})) << "the IP route's next hop";

    ASSERT_TRUE(Has(Run("delete bgp network=198.18.70.0/24"), OK_f));
    Settle();
    Advertise();
    for (bgpPeerT *peer : {peer3_, peer4_}) {
        const std::vector<bgpBytesT> sent = Sent(peer);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0], (bgpBytesT{0, 4, 24, 198, 18, 70, 0, 0})) << "a withdrawal alone";
    }
}

}  // namespace
