// OSPF's border with the IPv4 route table: which routes of other protocols
// become AS-external LSAs (definition, SUBNET, route map, limit, against the
// redistribution debug lines), the REDISTRIBUTE commands and display, the
// limit log and its back-off, route maps in use, and calculated routes
// installed through the in route map with the metrics they are handed.
#include <cstdio>
#include <string>
#include <vector>

#include "cmd_driver.h"
#include "ipgroute.h"
#include "log.h"
#include "ospf_unit.h"
#include "ospfcmd.h"
#include "ospfext.h"
#include "ospfint.h"
#include "ospflsdb.h"
#include "ospfmain.h"
#include "ospfredist.h"
#include "ospfroute.h"

namespace {

constexpr uint32_t MASK24 = 0xFFFFFF00;
constexpr uint32_t MASK25 = 0xFFFFFF80;
constexpr uint32_t GW1 = ipgAddr(198, 18, 1, 2);
constexpr uint32_t LOG_SUBTYPE_LIMIT = 30;

// What this router's type-5 LSA for a destination says.
struct extLsaT {
    bool type2;
    uint32_t metric;
    uint32_t tag;
};

class ospfRedistTest : public ospfTest {
protected:
    void SetUp() override
    {
        ospfTest::SetUp();
        logModuleInit();
        int32_t status = 1;
        vlans_.push_back(ipgVlanFresh(1, &status));
        ASSERT_NE(vlans_[0], nullptr) << status;
        for (uint32_t vid : {2u, 3u}) {
            vlanKeyT key{};
            std::snprintf(key.name, sizeof key.name, "v%u", vid);
            key.vid = static_cast<uint16_t>(vid);
            vlanRecordT *vlan = vlanCreate(&key, 1, VLAN_TYPE_PORT, &status);
            ASSERT_NE(vlan, nullptr) << status;
            vlanListAdd(vlan);
            vlans_.push_back(vlan);
        }
        for (uint32_t vid : {1u, 2u, 3u}) {
            logInts_[vid - 1] = VlanNetwork(vid, ipgAddr(198, 18, vid, 1), MASK24);
            ASSERT_NE(logInts_[vid - 1], nullptr);
            ospfIpLogIntAdded(ipIfIdVlan(vid), 0);
        }
    }
    void TearDown() override
    {
        ospf_g.debugBits = 0;
        ospfTest::TearDown();
        for (vlanRecordT *vlan : vlans_)
            ipgVlanDrop(vlan);
        logModuleInit();
    }

    static std::string Run(const std::string &line) { return cmdDriverRun(line).text(16); }
    static void Ok(const std::string &line)
    {
        const std::string text = Run(line);
        EXPECT_NE(text.find("Operation successful"), std::string::npos) << line << "\n" << text;
    }

    // The backbone on vlan1 only (vlan2 and vlan3 are OSPF's dynamic
    // interfaces), AS external on, then `general` and ENABLE OSPF.
    void Configure(const std::string &general)
    {
        for (const std::string &line :
             {std::string("ADD OSPF AREA=BACKBONE"), std::string("ADD OSPF RANGE=198.18.1.0 AREA=BACKBONE MASK=255.255.255.0"),
              std::string("ADD OSPF INTERFACE=vlan1 AREA=BACKBONE"),
              "SET OSPF ROUTERID=198.18.0.1 ASEXTERNAL=ON " + general, std::string("ENABLE OSPF")})
            Ok(line);
        cmdDriverDiscard();
    }

    // Prefix list "pl" takes 198.18.0.0/16 up to /25; route map "inc" takes
    // it and sets tag 7, "exc" refuses it.
    static void RouteMaps()
    {
        Ok("add ip prefixlist=pl entry=1 action=match prefix=198.18.0.0 masklength=16-25");
        Ok("add ip routemap=inc entry=1 match prefixlist=pl");
        Ok("add ip routemap=inc entry=1 set tag=7");
        Ok("add ip routemap=exc entry=1 action=exclude match prefixlist=pl");
        cmdDriverDiscard();
    }

    ipRouteT *Add(uint32_t dest, uint32_t mask, uint32_t protocol, uint32_t metric = 1)
    {
        return Route(dest, mask, GW1, logInts_[0], protocol, metric);
    }

    // This router's live type-5 LSA for dest/mask, or nullptr.
    static const ospfLsaT *Own(uint32_t dest, uint32_t mask = MASK24)
    {
        ospfLsaT *lsa = nullptr;
        ospfLsaLookupOwn(nullptr, OSPF_LSA_AS_EXTERNAL, dest, mask, &lsa);
        if (lsa == nullptr || ospfLsaAgeOf(ospfLsaAgeGet(lsa)) >= OSPF_LSA_MAX_AGE)
            return nullptr;
        return lsa;
    }
    static extLsaT Read(const ospfLsaT *lsa)
    {
        const uint8_t *data = ospfLsaData(lsa);
        const uint32_t word = ipGet32(data + OSPF_EXT_OFF_METRIC);
        return {(word & OSPF_EXT_E_BIT) != 0, word & 0xFFFFFF, ipGet32(data + OSPF_EXT_OFF_TAG)};
    }
    static std::string Debug() { return cmdDriverCollect().text(16); }
    // `seconds` go by for the database and the event list.
    void Seconds(uint32_t seconds)
    {
        for (uint32_t second = 0; second < seconds; ++second) {
            for (ospfLsaT *lsa = ospfLsdb_g.allHead; lsa != nullptr; lsa = lsa->allNext)
                lsa->secondsInstalled++;
            Tick(OSPF_TICKS_PER_SECOND);
        }
    }
    // The OSPF routes of the table to dest/24.
    static uint32_t Installed(uint32_t dest)
    {
        const ipRouteTempListT *list = ipRouteCollect(dest, MASK24, IP_PROTO_OSPF);
        return list != nullptr ? list->count : 0;
    }

    std::vector<vlanRecordT *> vlans_;
    const ipLogIntT *logInts_[3] = {};
};

// Each protocol against SUBNET, the route map's include or exclude and the
// limit: the LSAs made, their tag, and the debug line that says why.
TEST_F(ospfRedistTest, TheRedistributionTable)
{
    Configure("STATICEXPORT=OFF");
    RouteMaps();
    struct caseT {
        const char *protocolWord;
        uint32_t protocol;
        uint32_t mask;
        const char *options;  // on the ADD OSPF REDISTRIBUTE line
        uint32_t routes;      // offered, at consecutive /24s
        uint32_t lsas;        // made
        uint32_t tag;
        const char *line;     // REDISTRIBUTE DEBUG line expected
    };
    const char *redistribute = "\r\nREDISTRIBUTE DEBUG: ospfRedistribute() Redistribute";
    const char *subnet = "\r\nREDISTRIBUTE DEBUG: ospfRedistribute() Route is a subnet and subnet param is not set";
    const char *drop = "\r\nREDISTRIBUTE DEBUG: ospfRedistribute() Routemap - drop";
    const caseT cases[] = {
        {"STATIC", IP_PROTO_STATIC, MASK24, "SUBNET=OFF", 1, 1, 0, redistribute},
        {"STATIC", IP_PROTO_STATIC, MASK25, "SUBNET=OFF", 1, 0, 0, subnet},
        {"STATIC", IP_PROTO_STATIC, MASK25, "SUBNET=ON ROUTEMAP=inc", 1, 1, 7, redistribute},
        {"STATIC", IP_PROTO_STATIC, MASK24, "ROUTEMAP=exc", 1, 0, 0, drop},
        {"STATIC", IP_PROTO_STATIC, MASK24, "LIMIT=1", 2, 1, 0, redistribute},
        {"RIP", IP_PROTO_RIP, MASK24, "SUBNET=OFF TAG=9", 1, 1, 9, redistribute},
        {"RIP", IP_PROTO_RIP, MASK25, "SUBNET=OFF", 1, 0, 0, subnet},
        {"RIP", IP_PROTO_RIP, MASK24, "ROUTEMAP=inc LIMIT=2", 3, 2, 7, redistribute},
        {"RIP", IP_PROTO_RIP, MASK25, "ROUTEMAP=exc", 1, 0, 0, drop},
        {"BGP", IP_PROTO_BGP, MASK25, "SUBNET=ON", 1, 1, 0, redistribute},
        {"BGP", IP_PROTO_BGP, MASK25, "SUBNET=OFF", 1, 0, 0, subnet},
        {"BGP", IP_PROTO_BGP, MASK24, "ROUTEMAP=exc", 1, 0, 0, drop},
        {"BGP", IP_PROTO_BGP, MASK24, "ROUTEMAP=inc LIMIT=1", 2, 1, 7, redistribute},
    };
    uint32_t third = 60;  // each case's routes at fresh destinations
    for (const caseT &c : cases) {
        const std::string add = std::string("ADD OSPF REDISTRIBUTE PROTOCOL=") + c.protocolWord + " " + c.options;
        SCOPED_TRACE(add);
        Ok(add);
        ospf_g.debugBits = OSPF_DEBUG_REDIST;
        Debug();
        std::vector<ipRouteT *> routes;
        std::vector<uint32_t> dests;
        for (uint32_t i = 0; i < c.routes; ++i) {
            dests.push_back(ipgAddr(198, 18, third++, 0));
            routes.push_back(Add(dests.back(), c.mask, c.protocol));
            ASSERT_NE(routes.back(), nullptr);
        }
        const std::string debug = Debug();
        EXPECT_NE(debug.find(c.line), std::string::npos) << debug;
        uint32_t made = 0;
        for (uint32_t dest : dests) {
            if (const ospfLsaT *lsa = Own(dest, c.mask); lsa != nullptr) {
                ++made;
                EXPECT_EQ(Read(lsa).tag, c.tag);
                EXPECT_TRUE(Read(lsa).type2);
                EXPECT_EQ(Read(lsa).metric, OSPF_REDIST_METRIC_DEFAULT);
            }
        }
        EXPECT_EQ(made, c.lsas);
        EXPECT_EQ(ospfRedistDefFind(c.protocol)->count, c.lsas);
        ospf_g.debugBits = 0;
        for (ipRouteT *route : routes)
            ipRouteDelete(route);
        for (uint32_t dest : dests)
            EXPECT_EQ(Own(dest, c.mask), nullptr) << "withdrawn with its route";
        EXPECT_EQ(ospfRedistDefFind(c.protocol)->count, 0u);
        Ok(std::string("DELETE OSPF REDISTRIBUTE PROTOCOL=") + c.protocolWord);
    }
}

// A route is redistributed only while its interface is up: refused while
// it is down, offered again when it comes up, withdrawn when it goes down.
TEST_F(ospfRedistTest, RoutesFollowTheirInterfaceUpAndDown)
{
    Configure("");
    const uint32_t dest = ipgAddr(198, 18, 60, 0);
    ipIntT *ipInt = logInts_[0]->ipInt;
    ipIntStateChange(ipInt, IP_INT_EVENT_DOWN, 0);
    Add(dest, MASK24, IP_PROTO_STATIC);
    EXPECT_EQ(Own(dest), nullptr);
    ipIntStateChange(ipInt, IP_INT_EVENT_UP, 0);
    EXPECT_NE(Own(dest), nullptr);
    ipIntStateChange(ipInt, IP_INT_EVENT_DOWN, 0);
    EXPECT_EQ(Own(dest), nullptr);
    EXPECT_EQ(ospfRedistDefFind(IP_PROTO_STATIC)->count, 0u);
    ipIntStateChange(ipInt, IP_INT_EVENT_UP, 0);
}

// The interface rows of the table: the local routes of vlan2, vlan3 and a
// /25 on vlan2's second logical interface, all OSPF's dynamic interfaces.
TEST_F(ospfRedistTest, TheInterfaceRowsOfTheTable)
{
    Configure("STATICEXPORT=OFF");
    RouteMaps();
    const ipLogIntT *second = VlanLogInt(2, 1, ipgAddr(198, 18, 40, 1), MASK25);
    ASSERT_NE(second, nullptr);
    ospfIpLogIntAdded(ipIfIdVlan(2), 1);
    ASSERT_NE(Route(ipgAddr(198, 18, 40, 0), MASK25, 0, second, IP_PROTO_INTERFACE, 1, IP_ROUTE_DIRECT), nullptr);
    struct caseT {
        const char *options;
        uint32_t lsas24;  // of 198.18.2.0/24 and 198.18.3.0/24
        bool lsa25;       // 198.18.40.0/25
        uint32_t tag;
        const char *line;
    };
    const caseT cases[] = {
        {"SUBNET=OFF", 2, false, 0, "ospfRedistribute() Route is a subnet and subnet param is not set"},
        {"SUBNET=ON", 2, true, 0, "ospfRedistribute() Redistribute"},
        {"ROUTEMAP=inc", 2, true, 7, "ospfRedistribute() Redistribute"},
        {"ROUTEMAP=exc", 0, false, 0, "ospfRedistribute() Routemap - drop"},
        {"LIMIT=1 SUBNET=OFF", 1, false, 0, "ospfRedistribute() Redistribute"},
    };
    for (const caseT &c : cases) {
        const std::string add = std::string("ADD OSPF REDISTRIBUTE PROTOCOL=INTERFACE ") + c.options;
        SCOPED_TRACE(add);
        ospf_g.debugBits = OSPF_DEBUG_REDIST;
        const std::string text = Run(add);
        ospf_g.debugBits = 0;
        EXPECT_NE(text.find("Operation successful"), std::string::npos) << text;
        EXPECT_NE(text.find(std::string("\r\nREDISTRIBUTE DEBUG: ") + c.line), std::string::npos) << text;
        uint32_t made = 0;
        for (const uint32_t dest : {ipgAddr(198, 18, 2, 0), ipgAddr(198, 18, 3, 0)}) {
            if (const ospfLsaT *lsa = Own(dest); lsa != nullptr) {
                ++made;
                EXPECT_EQ(Read(lsa).tag, c.tag);
            }
        }
        EXPECT_EQ(made, c.lsas24);
        EXPECT_EQ(Own(ipgAddr(198, 18, 40, 0), MASK25) != nullptr, c.lsa25);
        EXPECT_EQ(Own(ipgAddr(198, 18, 1, 0)), nullptr) << "the OSPF interface's own network";
        Ok("DELETE OSPF REDISTRIBUTE PROTOCOL=INTERFACE");
        // The flushed LSAs leave the database before the next case.
        Seconds(2);
    }
}

// SET OSPF BGPFILTER names an IP routing filter that BGP routes must pass.
TEST_F(ospfRedistTest, TheBgpFilterDropsAndImports)
{
    Configure("STATICEXPORT=OFF");
    Ok("add ip filter=300 source=198.18.60.0 smask=255.255.255.0 action=exclude");
    Ok("add ip filter=300 source=0.0.0.0 action=include");
    Ok("ADD OSPF REDISTRIBUTE PROTOCOL=BGP");
    Ok("SET OSPF BGPFILTER=300");
    ospf_g.debugBits = OSPF_DEBUG_REDIST;
    Debug();
    Add(ipgAddr(198, 18, 60, 0), MASK24, IP_PROTO_BGP);
    EXPECT_NE(Debug().find("\r\nREDISTRIBUTE DEBUG: ospfRedistribute() BGP filter - drop. Filter result 1"),
              std::string::npos);
    Add(ipgAddr(198, 18, 61, 0), MASK24, IP_PROTO_BGP);
    EXPECT_NE(Debug().find("\r\nREDISTRIBUTE DEBUG: ospfRedistribute() BGP filter - import. Filter result 0"),
              std::string::npos);
    EXPECT_EQ(Own(ipgAddr(198, 18, 60, 0)), nullptr);
    EXPECT_NE(Own(ipgAddr(198, 18, 61, 0)), nullptr);
    // No filter: both.
    Ok("SET OSPF BGPFILTER=NONE");
    EXPECT_NE(Own(ipgAddr(198, 18, 60, 0)), nullptr);
}

// Routes no definition covers, and protocols never redistributed.
TEST_F(ospfRedistTest, NoDefinitionAndOtherProtocolsGiveNothing)
{
    Configure("STATICEXPORT=OFF");
    ospf_g.debugBits = OSPF_DEBUG_REDIST;
    Debug();
    Add(ipgAddr(198, 18, 60, 0), MASK24, IP_PROTO_STATIC);
    EXPECT_NE(Debug().find("\r\nREDISTRIBUTE DEBUG: ospfRedistribute() No redistribution definition"),
              std::string::npos);
    EXPECT_EQ(Own(ipgAddr(198, 18, 60, 0)), nullptr);
    Ok("ADD OSPF REDISTRIBUTE PROTOCOL=STATIC");
    EXPECT_NE(Own(ipgAddr(198, 18, 60, 0)), nullptr) << "the route table is offered again";
    Debug();
    Add(ipgAddr(198, 18, 61, 0), MASK24, IP_PROTO_EGP);
    EXPECT_EQ(Debug().find("ospfRedistribute() Route dest=198.18.61.0"), std::string::npos);
    EXPECT_EQ(Own(ipgAddr(198, 18, 61, 0)), nullptr);
}

// Static export on by default: the general metric and type (E2 1) until
// SET OSPF TYPE=1 METRIC=20 changes them; the interface routes through a
// route map that takes only vlan3's network, with its tag.
TEST_F(ospfRedistTest, StaticExportAndInterfaceRoutesThroughARouteMap)
{
    Configure("");
    const uint32_t dest = ipgAddr(198, 18, 60, 0);
    EXPECT_NE(Run("ADD IP ROUTE=198.18.60.0 MASK=255.255.255.0 INTERFACE=vlan1 NEXTHOP=198.18.1.2")
                  .find("IP route successfully added"),
              std::string::npos);
    ASSERT_NE(Own(dest), nullptr);
    EXPECT_TRUE(Read(Own(dest)).type2);
    EXPECT_EQ(Read(Own(dest)).metric, 1u);
    const int32_t sequence = ospfLsaSeqGet(Own(dest));
    Ok("SET OSPF TYPE=1 METRIC=20");
    // The LSA is never flushed for new values: the instance stands until
    // MinLSInterval lets the new one go.
    ASSERT_NE(Own(dest), nullptr);
    EXPECT_TRUE(Read(Own(dest)).type2);
    Seconds(OSPF_LSA_MIN_INTERVAL);
    ASSERT_NE(Own(dest), nullptr);
    EXPECT_FALSE(Read(Own(dest)).type2);
    EXPECT_EQ(Read(Own(dest)).metric, 20u);
    EXPECT_EQ(ospfLsaSeqGet(Own(dest)), sequence + 1);

    Ok("add ip prefixlist=p3 entry=1 action=match prefix=198.18.3.0 masklength=24");
    Ok("add ip routemap=m1 entry=1 match prefixlist=p3");
    Ok("add ip routemap=m1 entry=1 set tag=7");
    // An entry matches only through a match clause: the rest of the
    // addresses need one of their own to be refused.
    Ok("add ip prefixlist=all entry=1 action=match prefix=0.0.0.0 masklength=0-32");
    Ok("add ip routemap=m1 entry=2 action=exclude match prefixlist=all");
    Ok("ADD OSPF REDISTRIBUTE PROTOCOL=INTERFACE ROUTEMAP=m1");
    ASSERT_NE(Own(ipgAddr(198, 18, 3, 0)), nullptr);
    EXPECT_EQ(Read(Own(ipgAddr(198, 18, 3, 0))).tag, 7u);
    EXPECT_EQ(Own(ipgAddr(198, 18, 2, 0)), nullptr);
    EXPECT_EQ(Own(ipgAddr(198, 18, 1, 0)), nullptr) << "an OSPF interface's own network";

    // The map is OSPF's: it cannot go.
    EXPECT_EQ(Run("DELETE IP ROUTEMAP=m1").find("Operation successful"), std::string::npos);
    EXPECT_NE(Run("SHOW IP ROUTEMAP=m1").find("m1"), std::string::npos);
    Ok("DELETE OSPF REDISTRIBUTE PROTOCOL=INTERFACE");
    EXPECT_EQ(Own(ipgAddr(198, 18, 3, 0)), nullptr);
    Ok("DELETE IP ROUTEMAP=m1");
}

// The commands' checks, the general settings that follow the definitions,
// SET's re-run and the display.
TEST_F(ospfRedistTest, TheCommandsAndTheDisplay)
{
    Configure("STATICEXPORT=OFF");
    EXPECT_NE(Run("SHOW OSPF REDISTRIBUTE").find("No REDISTRIBUTE currently available or configured"),
              std::string::npos);
    EXPECT_NE(Run("ADD OSPF REDISTRIBUTE METRIC=5").find("REDISTRIBUTE - PROTOCOL not given"), std::string::npos);
    EXPECT_NE(Run("ADD OSPF REDISTRIBUTE PROTOCOL=RIP ROUTEMAP=nosuch").find("Specified ROUTEMAP - not found"),
              std::string::npos);
    EXPECT_EQ(ospfRedistDefFind(IP_PROTO_RIP), nullptr);
    EXPECT_NE(Run("SET OSPF REDISTRIBUTE PROTOCOL=RIP METRIC=5")
                  .find("Redistribution for specified routing protocol - not found"),
              std::string::npos);
    Ok("ADD OSPF REDISTRIBUTE PROTOCOL=RIP METRIC=ORIGINAL TYPE=1 TAG=12 LIMIT=30");
    EXPECT_NE(Run("ADD OSPF REDISTRIBUTE PROTOCOL=RIP").find("Redistribution for specified routing protocol - already exists"),
              std::string::npos);
    const ospfRedistDefT *rip = ospfRedistDefFind(IP_PROTO_RIP);
    ASSERT_NE(rip, nullptr);
    EXPECT_EQ(rip->metric, OSPF_REDIST_METRIC_ORIGINAL);
    EXPECT_EQ(rip->metricType, OSPF_EXT_METRIC_TYPE_1);
    EXPECT_EQ(rip->tag, 12u);
    EXPECT_EQ(rip->limit, 30u);
    EXPECT_EQ(ospf_g.cfg.ripExchange, OSPF_RIP_IMPORT);
    Ok("ADD OSPF REDISTRIBUTE PROTOCOL=BGP LIMIT=7");
    EXPECT_EQ(ospf_g.cfg.bgpImport, OSPF_ON);
    EXPECT_EQ(ospf_g.cfg.bgpImportLimit, 7u);
    Ok("ADD OSPF REDISTRIBUTE PROTOCOL=STATIC");
    EXPECT_EQ(ospf_g.cfg.staticExport, OSPF_ON);

    // ORIGINAL keeps the route's own metric; SET re-runs with the new values.
    const uint32_t dest = ipgAddr(198, 18, 60, 0);
    Add(dest, MASK24, IP_PROTO_RIP, 5);
    ASSERT_NE(Own(dest), nullptr);
    EXPECT_EQ(Read(Own(dest)).metric, 5u);
    EXPECT_FALSE(Read(Own(dest)).type2);
    EXPECT_EQ(Read(Own(dest)).tag, 12u);
    Ok("SET OSPF REDISTRIBUTE PROTOCOL=RIP METRIC=40 TYPE=2 TAG=ORIGINAL");
    Seconds(OSPF_LSA_MIN_INTERVAL);
    ASSERT_NE(Own(dest), nullptr) << "offered again";
    EXPECT_EQ(Read(Own(dest)).metric, 40u);
    EXPECT_TRUE(Read(Own(dest)).type2);
    EXPECT_EQ(Read(Own(dest)).tag, 0u);
    Ok("SET OSPF REDISTRIBUTE PROTOCOL=BGP LIMIT=9");
    EXPECT_EQ(ospf_g.cfg.bgpImportLimit, 9u);
    // A general metric and type leave a definition's own values alone (the
    // saved script gives the general line after the definitions).
    Ok("SET OSPF METRIC=7 TYPE=1");
    EXPECT_EQ(ospfRedistDefFind(IP_PROTO_RIP)->metric, 40u);
    EXPECT_EQ(ospfRedistDefFind(IP_PROTO_RIP)->metricType, OSPF_EXT_METRIC_TYPE_2);
    EXPECT_EQ(ospfRedistDefFind(IP_PROTO_BGP)->metricType, OSPF_EXT_METRIC_TYPE_1) << "no TYPE of its own: follows";

    Ok("add ip routemap=rm entry=1 match tag=5");
    Ok("SET OSPF REDISTRIBUTE PROTOCOL=BGP ROUTEMAP=rm");
    EXPECT_STREQ(ospfRedistDefFind(IP_PROTO_BGP)->routeMap, "rm");
    EXPECT_NE(Run("SHOW OSPF REDISTRIBUTE").find("BGP       20       rm               YES"), std::string::npos);
    Ok("SET OSPF REDISTRIBUTE PROTOCOL=BGP ROUTEMAP=NONE");
    EXPECT_STREQ(ospfRedistDefFind(IP_PROTO_BGP)->routeMap, "");

    const std::string table = Run("SHOW OSPF REDISTRIBUTE");
    EXPECT_NE(table.find("OSPF Redistribute\r\n\r\nProtocol  Metric   RouteMap         Subnet Tag      Type     "
                         "Limit/Redistributed\r\n" +
                         std::string(80, '-') + "\r\n"),
              std::string::npos)
        << table;
    EXPECT_NE(table.find("RIP       40       -                YES    Original Ext2   "), std::string::npos) << table;
    EXPECT_NE(table.find("BGP       20       -                YES    Original Ext1   "), std::string::npos) << table;
    EXPECT_EQ(table.find("REDISTRIBUTE DEBUG"), std::string::npos);
    ospf_g.debugBits = OSPF_DEBUG_REDIST;
    EXPECT_NE(Run("SHOW OSPF REDISTRIBUTE").find("REDISTRIBUTE DEBUG: Previous limit 7 Limit fails 0 Fail log index 0\r\n"),
              std::string::npos);
    ospf_g.debugBits = 0;

    Ok("DELETE OSPF REDISTRIBUTE PROTOCOL=RIP");
    EXPECT_EQ(Own(dest), nullptr);
    EXPECT_EQ(ospf_g.cfg.ripExchange, 0u);
    Ok("DELETE OSPF REDISTRIBUTE PROTOCOL=BGP");
    EXPECT_EQ(ospf_g.cfg.bgpImport, OSPF_OFF);
    Ok("DELETE OSPF REDISTRIBUTE PROTOCOL=STATIC");
    EXPECT_EQ(ospf_g.cfg.staticExport, OSPF_OFF);
    EXPECT_NE(Run("DELETE OSPF REDISTRIBUTE PROTOCOL=STATIC")
                  .find("Redistribution for specified routing protocol - not found"),
              std::string::npos);
}

// LIMIT=2 with three routes: two LSAs and the limit logged at once; the log
// backs off (100 more refusals, then 200) and two quiet minutes reset it.
TEST_F(ospfRedistTest, TheLimitAndItsLog)
{
    Configure("STATICEXPORT=OFF");
    Ok("ENABLE OSPF LOG");
    Ok("ADD OSPF REDISTRIBUTE PROTOCOL=STATIC LIMIT=2");
    logRecordedTake();
    std::vector<ipRouteT *> routes;
    for (uint32_t third = 60; third < 63; ++third)
        routes.push_back(Add(ipgAddr(198, 18, third, 0), MASK24, IP_PROTO_STATIC));
    EXPECT_NE(Own(ipgAddr(198, 18, 60, 0)), nullptr);
    EXPECT_NE(Own(ipgAddr(198, 18, 61, 0)), nullptr);
    EXPECT_EQ(Own(ipgAddr(198, 18, 62, 0)), nullptr);
    auto limitLogs = [] {
        std::vector<std::string> texts;
        for (const logRecordedT &record : logRecordedTake()) {
            if (record.module == OSPF_MODULE_ID && record.subtype == LOG_SUBTYPE_LIMIT)
                texts.push_back(record.text);
        }
        return texts;
    };
    std::vector<std::string> logs = limitLogs();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0], "Reached STATIC route redistribute limit: 2, fails: 1");

    // The refused route gets its LSA once a source has left and its
    // flushed LSA is gone from the database.
    ipRouteDelete(routes[0]);
    EXPECT_EQ(Own(ipgAddr(198, 18, 62, 0)), nullptr);
    Tick(3 * OSPF_TICKS_PER_SECOND);
    EXPECT_NE(Own(ipgAddr(198, 18, 62, 0)), nullptr) << "offered again when the limit has room";
    EXPECT_EQ(ospfRedistDefFind(IP_PROTO_STATIC)->count, 2u);

    // An LSA taken out of the database with its source on it (as when no
    // area is left to carry externals) gives its count back: the route is
    // offered again and gets a new LSA instead of being refused at the limit.
    ospfLsaRemove(const_cast<ospfLsaT *>(Own(ipgAddr(198, 18, 61, 0))));
    EXPECT_EQ(ospfRedistDefFind(IP_PROTO_STATIC)->count, 1u);
    Tick(2);
    EXPECT_NE(Own(ipgAddr(198, 18, 61, 0)), nullptr);
    EXPECT_EQ(ospfRedistDefFind(IP_PROTO_STATIC)->count, 2u);
    logRecordedTake();

    ospfRedistDefT *def = ospfRedistDefFind(IP_PROTO_STATIC);
    ASSERT_NE(def, nullptr);
    for (uint32_t i = 0; i < 99; ++i)
        ospfRedistributeLimitExceededLog(def);
    EXPECT_TRUE(limitLogs().empty());
    ospfRedistributeLimitExceededLog(def);
    logs = limitLogs();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0], "Reached STATIC route redistribute limit: 2, fails: 100");
    EXPECT_EQ(def->logLevel, 2u);
    for (uint32_t i = 0; i < 199; ++i)
        ospfRedistributeLimitExceededLog(def);
    EXPECT_TRUE(limitLogs().empty());
    ospfRedistributeLimitExceededLog(def);
    EXPECT_EQ(limitLogs().size(), 1u);
    EXPECT_EQ(def->logLevel, 3u);
    // Two minutes without a refusal: the level falls back to 0.
    Tick(1200);
    EXPECT_EQ(def->logLevel, 0u);
    EXPECT_TRUE(limitLogs().empty());
    // A refusal within the two minutes is logged when they end.
    ospfRedistributeLimitExceededLog(def);
    EXPECT_EQ(limitLogs().size(), 1u);
    ospfRedistributeLimitExceededLog(def);
    Tick(1200);
    logs = limitLogs();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0], "Reached STATIC route redistribute limit: 2, fails: 1");
}

// A calculated route installed: protocol 13, the metrics of its path type,
// the extension hung on the table's record; the in route map keeps a denied
// route out of the table and lets it back when cleared.
TEST_F(ospfRedistTest, CalculatedRoutesThroughTheInRouteMap)
{
    Configure("");
    struct caseT {
        uint32_t pathType;
        uint32_t metric1;
        uint32_t metric2;
        uint32_t installed1;
        uint32_t installed2;
    };
    const caseT cases[] = {
        {OSPF_PATH_INTRA, 10, OSPF_METRIC_NONE, 10, OSPF_METRIC_NONE},
        {OSPF_PATH_EXT1, 30, 7, 30, IP_METRIC_NONE},
        {OSPF_PATH_EXT2, 12, 40, 12, 40},
    };
    auto make = [this](uint32_t dest, const caseT &c) {
        ipRouteT *route = ospfRouteAlloc();
        route->dest = dest;
        route->mask = MASK24;
        route->nextHop = GW1;
        route->ipIntIndex = logInts_[0]->ipInt->index;
        route->metric1 = c.metric1;
        route->metric2 = c.metric2;
        ospfRouteExtOf(route)->pathType = c.pathType;
        ospfRouteExtOf(route)->state = OSPF_ROUTE_NEW;
        return route;
    };
    uint32_t third = 30;
    for (const caseT &c : cases) {
        const uint32_t dest = ipgAddr(198, 18, third++, 0);
        ipRouteT *installed = ospfRouteUpdate(make(dest, c));
        ASSERT_NE(installed, nullptr) << c.pathType;
        EXPECT_EQ(installed->protocol, IP_PROTO_OSPF);
        EXPECT_EQ(installed->metric1, c.installed1) << c.pathType;
        EXPECT_EQ(installed->metric2, c.installed2) << c.pathType;
        ASSERT_NE(ospfRouteExtOf(installed), nullptr);
        EXPECT_EQ(ospfRouteExtOf(installed)->pathType, c.pathType);
        // The same route again changes the installed one.
        caseT again = c;
        again.metric1 += 1;
        EXPECT_EQ(ospfRouteUpdate(make(dest, again)), installed);
        EXPECT_EQ(installed->metric1, c.installed1 + 1);
        const ipRouteTempListT *list = ipRouteCollect(dest, MASK24, IP_PROTO_OSPF);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->count, 1u);
    }

    const uint32_t dest32 = ipgAddr(198, 18, 32, 0);
    Ok("add ip prefixlist=p32 entry=1 action=match prefix=198.18.32.0 masklength=24");
    Ok("add ip routemap=deny32 entry=1 action=exclude match prefixlist=p32");
    ASSERT_NE(ospfRouteUpdate(make(dest32, cases[0])), nullptr);
    Ok("SET OSPF INROUTEMAP=deny32");
    EXPECT_EQ(Installed(dest32), 0u) << "every OSPF route goes for the new map";
    EXPECT_EQ(Installed(ipgAddr(198, 18, 30, 0)), 0u);
    ospf_g.debugBits = OSPF_DEBUG_REDIST;
    Debug();
    EXPECT_EQ(ospfRouteUpdate(make(dest32, cases[0])), nullptr);
    EXPECT_NE(Debug().find("\r\nREDISTRIBUTE DEBUG: ospfRouteUpdate() Do OSPF IN-ROUTEMAP Filtering - Route "
                           "dest=198.18.32.0 prot=13"),
              std::string::npos);
    ospf_g.debugBits = 0;
    EXPECT_EQ(Installed(dest32), 0u);
    EXPECT_NE(ospfRouteUpdate(make(ipgAddr(198, 18, 31, 0), cases[0])), nullptr) << "the map lets the others in";
    EXPECT_EQ(Run("DELETE IP ROUTEMAP=deny32").find("Operation successful"), std::string::npos);
    Ok("SET OSPF INROUTEMAP=");
    EXPECT_NE(ospfRouteUpdate(make(dest32, cases[0])), nullptr);
    EXPECT_EQ(Installed(dest32), 1u);
}

// Every route of the table carries an information block while OSPF runs,
// with the defaults; stopping OSPF takes the OSPF routes out.
TEST_F(ospfRedistTest, RoutesGetTheirBlocksAndOspfRoutesGoWithOspf)
{
    Configure("");
    const ipRouteT *local = nullptr;
    if (const ipRouteTempListT *list = ipRouteCollect(ipgAddr(198, 18, 2, 0), MASK24, IP_PROTO_INTERFACE);
        list != nullptr && list->count > 0)
        local = list->routes[0];
    ASSERT_NE(local, nullptr);
    ASSERT_NE(ospfRouteExtOf(local), nullptr) << "attached at import start";
    const ipRouteT *added = Add(ipgAddr(198, 18, 70, 0), MASK24, IP_PROTO_RIP);
    const ospfRouteExtT *ext = ospfRouteExtOf(added);
    ASSERT_NE(ext, nullptr);
    EXPECT_EQ(ext->state, OSPF_ROUTE_NEW);
    EXPECT_EQ(ext->translatedLsId, 0xFFFFFFFFu);
    EXPECT_EQ(ext->pathType, 0u) << "no RIP definition: not redistributed";

    ipRouteT *route = ospfRouteAlloc();
    route->dest = ipgAddr(198, 18, 32, 0);
    route->mask = MASK24;
    route->nextHop = GW1;
    route->ipIntIndex = logInts_[0]->ipInt->index;
    route->metric1 = 10;
    ospfRouteExtOf(route)->pathType = OSPF_PATH_INTRA;
    ASSERT_NE(ospfRouteUpdate(route), nullptr);
    Ok("DISABLE OSPF");
    EXPECT_EQ(Installed(ipgAddr(198, 18, 32, 0)), 0u);
    EXPECT_EQ(ospfRouteExtOf(local), nullptr) << "import stopped: the blocks go";
    route = ospfRouteAlloc();
    route->dest = ipgAddr(198, 18, 33, 0);
    route->mask = MASK24;
    EXPECT_EQ(ospfRouteUpdate(route), nullptr) << "nothing is installed while OSPF is stopped";
}

}  // namespace
