// OSPF's configuration writer through the real parser: the lines each kind
// of setting writes (defaults write nothing), their order, the secrets kept
// in the script, and a script that recreates the same configuration.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ipgfilt.h"
#include "ipgroutemap.h"
#include "ospf_unit.h"
#include "ospfcfg.h"
#include "ospfmain.h"
#include "ospfredist.h"

namespace {

constexpr uint16_t CONSOLE = 16;

class ospfCfgTest : public ospfTwoVlanTest {
protected:
    void TearDown() override
    {
        ospfTwoVlanTest::TearDown();
        ipRouteMapPurge();
        ipFilterDeleteAll();
    }
    static cmdDriverResultT Line(const std::string &line)
    {
        cmdDriverLineT how;
        how.handle = CONSOLE;
        return cmdDriverRun(line, how);
    }
    static std::string Run(const std::string &line) { return Line(line).text(CONSOLE); }
    static void RunAll(const std::vector<std::string> &lines)
    {
        for (const std::string &line : lines) {
            const std::string answer = Run(line);
            EXPECT_NE(answer.find("Operation successful"), std::string::npos) << line << "\n" << answer;
        }
    }
    // The whole text the writer gives.
    static std::string Script()
    {
        cmdDriverCollect();
        ospfCfgWrite(CONSOLE, 1);
        return cmdDriverCollect().text(CONSOLE);
    }
    // The command lines of the script, without the header and without the
    // space a built line keeps after its last item.
    static std::vector<std::string> Lines()
    {
        std::vector<std::string> lines;
        for (std::string line : ipgLinesOf(Script())) {
            if (line.empty() || line[0] == '#')
                continue;
            if (line.back() == ' ')
                line.pop_back();
            lines.push_back(line);
        }
        return lines;
    }
    // The script run on a purged router writes the same script again.
    static void ExpectReplayGivesTheSame(const std::string &what)
    {
        const std::string first = Script();
        const std::vector<std::string> script = Lines();
        Run("PURGE OSPF");
        for (const std::string &line : script) {
            const std::string answer = Run(line);
            EXPECT_NE(answer.find("Operation successful"), std::string::npos) << what << ": " << line << "\n" << answer;
        }
        EXPECT_EQ(Script(), first) << what;
    }
};

std::string Joined(const std::vector<std::string> &lines)
{
    std::string text;
    for (const std::string &line : lines)
        text += line + "\n";
    return text;
}

TEST_F(ospfCfgTest, FreshConfigurationWritesOnlyTheHeader)
{
    const std::string script = Script();
    EXPECT_NE(script.find("configuration\r\n"), std::string::npos) << script;
    EXPECT_TRUE(Lines().empty()) << script;
}

// Each setting away from its default writes exactly its item; a default
// writes nothing, so the untouched parts of each case stay silent.
TEST_F(ospfCfgTest, EachSettingWritesItsLine)
{
    const struct {
        std::vector<std::string> commands;
        std::vector<std::string> expected;
    } cases[] = {
        {{"SET OSPF ROUTERID=198.18.0.1", "ADD OSPF AREA=BACKBONE", "ENABLE OSPF"},
         {"set ospf routerid=198.18.0.1", "add ospf area=backbone stubarea=off summary=send", "enable ospf"}},
        {{"ADD OSPF AREA=0.0.0.1"}, {"add ospf area=0.0.0.1 summary=no"}},
        {{"ADD OSPF AREA=0.0.0.2 STUBAREA=NSSA NSSATRANSLATOR=ALWAYS NSSASTABILITY=60"},
         {"add ospf area=0.0.0.2 stubarea=nssa summary=send nssat=always nssas=60"}},
        {{"ADD OSPF AREA=0.0.0.3 AUTHENTICATION=MD5 STUBMETRIC=5 STUBAREA=OFF SUMMARY=SEND"},
         {"add ospf area=0.0.0.3 authentication=md5 stubmetric=5 stubarea=off summary=send"}},
        {{"ADD IP ROUTEMAP=m1 ENTRY=1 MATCH TAG=5",
          "SET OSPF RIP=EXPORT STATICEXPORT=OFF PASSIVEINTERFACEDEFAULT=ON INROUTEMAP=m1 AUTOCOST=ON",
          "SET OSPF REFBANDWIDTH=100 BGPLIMIT=50 DYNINTERFACE=STUB DEFROUTE=ON TYPE=1 METRIC=7 PTPSTUB=OFF"},
         {"set ospf rip=export static=No passive=on inroutemap=m1 autocost=on refbandwidth=100 bgplimit=50 "
          "dyninterface=stub defroute=on",
          "set ospf type=1 metric=7 ptpstub=off"}},
        {{"SET OSPF ROUTERID=198.18.0.2 ASEXTERNAL=NSSA DYNINTERFACE=ASEXTERNAL"},
         // AS externals on with static export (the default) make the static
         // definition, with the general metric.
         {"add ospf red prot=sta met=1", "set ospf routerid=198.18.0.2 asexternal=nssa dyninterface=asexternal"}},
        {{"ADD IP FILTER=300 SOURCE=198.18.0.0 SMASK=255.254.0.0 ACTION=INCLUDE",
          "SET OSPF ROUTERID=198.18.0.2 RIP=BOTH BGPFILTER=300"},
         {"add ospf red prot=rip met=1", "set ospf routerid=198.18.0.2 rip=both bgpfilter=300"}},
        {{"SET OSPF PTPSTUB=ON TYPE=2 METRIC=1 DEFROUTE=OFF"}, {}},
        {{"ENABLE OSPF LOG"}, {"enable ospf log"}},
        {{"ADD OSPF SUMMARYADDRESS=198.18.64.0 MASK=255.255.192.0 ADVERTISE=NO TAG=9",
          "ADD OSPF SUMMARYADDRESS=198.18.32.0 MASK=255.255.224.0"},
         {"add ospf summary=198.18.32.0 mask=255.255.224.0", "add ospf summary=198.18.64.0 mask=255.255.192.0 "
                                                             "advertise=no tag=9"}},
        {{"ADD OSPF AREA=BACKBONE", "ADD OSPF RANGE=198.18.2.0 AREA=BACKBONE MASK=255.255.255.0",
          "ADD OSPF RANGE=198.18.1.0 AREA=BACKBONE MASK=255.255.255.0 EFFECT=DONOTADVERTISE",
          "ADD OSPF STUB=198.18.1.64 MASK=255.255.255.192 METRIC=3", "ADD OSPF HOST=198.18.2.77"},
         {"add ospf area=backbone stubarea=off summary=send",
          "add ospf range=198.18.1.0 area=backbone mask=255.255.255.0 effect=donotadvertise",
          "add ospf range=198.18.2.0 area=backbone mask=255.255.255.0", "add ospf stub=198.18.1.64 mask=255.255.255.192 metric=3",
          "add ospf stub=198.18.2.77"}},
    };
    for (const auto &c : cases) {
        Run("PURGE OSPF");
        RunAll(c.commands);
        EXPECT_EQ(Joined(Lines()), Joined(c.expected)) << c.commands.front();
        ExpectReplayGivesTheSame(c.commands.front());
    }
}

// A redistribution line names the protocol by its keyword and holds only
// the fields that differ from a new definition's; the lines follow the
// order the definitions were made in.
TEST_F(ospfCfgTest, RedistributionLines)
{
    const struct {
        uint32_t protocol;
        void (*set)(ospfRedistDefT *);
        const char *expected;
    } cases[] = {
        {OSPF_REDIST_STATIC, [](ospfRedistDefT *) {}, "add ospf red prot=sta"},
        {OSPF_REDIST_RIP,
         [](ospfRedistDefT *d) {
             d->metric = OSPF_REDIST_METRIC_ORIGINAL;
             d->metricType = OSPF_EXT_METRIC_TYPE_1;
         },
         "add ospf red prot=rip met=or ty=1"},
        {OSPF_REDIST_INTERFACE,
         [](ospfRedistDefT *d) {
             d->metric = 7;
             std::snprintf(d->routeMap, sizeof d->routeMap, "m1");
             d->subnets = 0;
             d->tag = 9;
             d->metricType = OSPF_REDIST_TYPE_ORIGINAL;
             d->limit = 2;
         },
         "add ospf red prot=int met=7 routem=m1 subnet=off tag=9 ty=or lim=2"},
        {OSPF_REDIST_BGP, [](ospfRedistDefT *d) { d->metricType = 3; }, "add ospf red prot=bgp ty=2"},
    };
    std::vector<std::string> expected;
    for (const auto &c : cases) {
        ospfRedistDefT *def = ospfRedistDefCreate(c.protocol);
        ASSERT_NE(def, nullptr);
        c.set(def);
        expected.emplace_back(c.expected);
    }
    EXPECT_EQ(Joined(Lines()), Joined(expected));
    ospfRedistDefsPurge();
}

// The redistribution commands with the general settings they touch: the
// lines they write, and a script that makes the same definitions again.
TEST_F(ospfCfgTest, RedistributionCommandsWriteThemselvesBack)
{
    const struct {
        std::vector<std::string> commands;
        std::vector<std::string> expected;
    } cases[] = {
        {{"ADD OSPF REDISTRIBUTE PROTOCOL=RIP METRIC=ORIGINAL TYPE=1"}, {"add ospf red prot=rip met=or ty=1"}},
        {{"ADD IP ROUTEMAP=m1 ENTRY=1 MATCH TAG=5",
          "ADD OSPF REDISTRIBUTE PROTOCOL=INTERFACE METRIC=5 ROUTEMAP=m1 SUBNET=OFF TAG=7 TYPE=ORIGINAL LIMIT=2",
          "ADD OSPF REDISTRIBUTE PROTOCOL=STATIC"},
         {"add ospf red prot=int met=5 routem=m1 subnet=off tag=7 ty=or lim=2", "add ospf red prot=sta"}},
        // RIP both ways with the RIP definition: written as both, since
        // export alone would drop the definition again.
        {{"SET OSPF RIP=EXPORT", "ADD OSPF REDISTRIBUTE PROTOCOL=RIP"},
         {"add ospf red prot=rip", "set ospf rip=both"}},
        {{"SET OSPF ROUTERID=198.18.0.1", "SET OSPF ASEXTERNAL=ON TYPE=1 METRIC=20"},
         {"add ospf red prot=sta ty=1", "set ospf routerid=198.18.0.1 asexternal=on type=1 metric=20"}},
    };
    for (const auto &c : cases) {
        Run("PURGE OSPF");
        RunAll(c.commands);
        EXPECT_EQ(Joined(Lines()), Joined(c.expected)) << c.commands.back();
        ExpectReplayGivesTheSame(c.commands.back());
    }
}

// A definition's own metric and type, equal to the general defaults, stay
// its own when the general line after it sets other general values.
TEST_F(ospfCfgTest, ADefinitionsOwnMetricSurvivesTheGeneralLine)
{
    RunAll({"SET OSPF METRIC=7 TYPE=1", "ADD OSPF REDISTRIBUTE PROTOCOL=RIP METRIC=1 TYPE=2"});
    EXPECT_EQ(Joined(Lines()), Joined({"add ospf red prot=rip met=1 ty=2", "set ospf type=1 metric=7"}))
        << "type 2 is written beside a general type 1";
    ExpectReplayGivesTheSame("own metric");
}

// The interface lines: the ADD line, one SET line of what ADD left at its
// defaults, the DISABLE line, then the keys in the order they were added
// (the last is the one sent, and a reload must keep it last).
TEST_F(ospfCfgTest, InterfaceLinesAndTheirKeys)
{
    const std::vector<std::string> area = {"ADD OSPF AREA=BACKBONE",
                                           "ADD OSPF RANGE=198.18.1.0 AREA=BACKBONE MASK=255.255.255.0",
                                           "ADD OSPF RANGE=198.18.2.0 AREA=BACKBONE MASK=255.255.255.0"};
    const std::vector<std::string> areaLines = {"add ospf area=backbone stubarea=off summary=send",
                                                "add ospf range=198.18.1.0 area=backbone mask=255.255.255.0",
                                                "add ospf range=198.18.2.0 area=backbone mask=255.255.255.0"};
    const struct {
        std::vector<std::string> commands;
        std::vector<std::string> expected;
    } cases[] = {
        {{"ADD OSPF INTERFACE=vlan1 AREA=BACKBONE"}, {"add ospf interface=vlan1 area=backbone"}},
        {{"ADD OSPF INTERFACE=vlan1 AREA=BACKBONE AUTHENTICATION=PASSWORD PASSWORD=abcdefgh HELLOINTERVAL=1 "
          "DEADINTERVAL=3",
          "SET OSPF INTERFACE=vlan1 RXMTINTERVAL=7 TRANSITDELAY=2 PRIORITY=9 BOOST1=4 DEMAND=ON",
          "DISABLE OSPF INTERFACE=vlan1"},
         {"add ospf interface=vlan1 area=backbone",
          // A line that would pass 128 characters goes on with the same start.
          "set ospf interface=vlan1 authentication=password password=\"abcdefgh\" hellointerval=1 deadinterval=3 "
          "rxmtinterval=7",
          "set ospf interface=vlan1 transitdelay=2 priority=9 boost1=4 demand=on",
          "disable ospf interface=vlan1"}},
        {{"ADD OSPF INTERFACE=vlan1 AREA=BACKBONE AUTHENTICATION=MD5", "ADD OSPF MD5KEY=key1 ID=1 INTERFACE=vlan1",
          "ADD OSPF MD5KEY=key2 ID=2 INTERFACE=vlan1"},
         {"add ospf interface=vlan1 area=backbone", "set ospf interface=vlan1 authentication=md5",
          "add ospf md5key=key1 id=1 interface=vlan1", "add ospf md5key=key2 id=2 interface=vlan1"}},
        {{"ADD OSPF INTERFACE=vlan2 AREA=BACKBONE NETWORK=NON-BROADCAST", "ADD OSPF NEIGHBOUR=198.18.2.3 PRIORITY=3",
          "ADD OSPF NEIGHBOUR=198.18.2.2 PRIORITY=1"},
         {"add ospf interface=vlan2 area=backbone", "set ospf interface=vlan2 network=non-broadcast",
          "add ospf neighbour=198.18.2.2 priority=1", "add ospf neighbour=198.18.2.3 priority=3"}},
        {{"ADD OSPF INTERFACE=vlan2 AREA=BACKBONE NETWORK=NON-BROADCAST HELLOINTERVAL=10 POLLINTERVAL=60"},
         {"add ospf interface=vlan2 area=backbone",
          "set ospf interface=vlan2 network=non-broadcast pollinterval=60 hellointerval=10 deadinterval=40"}},
        // A password with a space is written quoted, one with a quote bare:
        // either way the reloaded script gives the same password.
        {{"ADD OSPF INTERFACE=vlan1 AREA=BACKBONE AUTHENTICATION=PASSWORD PASSWORD=\"a b,c=d\""},
         {"add ospf interface=vlan1 area=backbone", "set ospf interface=vlan1 authentication=password password=\"a b,c=d\""}},
        {{"ADD OSPF INTERFACE=vlan1 AREA=BACKBONE AUTHENTICATION=PASSWORD PASSWORD=ab\"c"},
         {"add ospf interface=vlan1 area=backbone", "set ospf interface=vlan1 authentication=password password=ab\"c"}},
        // An interface whose passive setting is not the default keeps its
        // other settings too.
        {{"SET OSPF PASSIVEINTERFACEDEFAULT=ON", "ADD OSPF INTERFACE=vlan1 AREA=BACKBONE PASSIVE=OFF PRIORITY=0"},
         {"set ospf passive=on", "add ospf interface=vlan1 area=backbone", "set ospf interface=vlan1 passive=off priority=0"}},
        {{"ADD OSPF INTERFACE=vlan2 AREA=BACKBONE PASSIVE=ON HELLOINTERVAL=2 DEADINTERVAL=8"},
         {"add ospf interface=vlan2 area=backbone", "set ospf interface=vlan2 passive=on hellointerval=2 deadinterval=8"}},
    };
    for (const auto &c : cases) {
        Run("PURGE OSPF");
        std::vector<std::string> commands = area;
        commands.insert(commands.end(), c.commands.begin(), c.commands.end());
        RunAll(commands);
        std::vector<std::string> expected = c.expected;
        // The general line comes before the areas.
        const auto at = !expected.empty() && expected.front().rfind("set ospf passive", 0) == 0 ? 1 : 0;
        expected.insert(expected.begin() + at, areaLines.begin(), areaLines.end());
        EXPECT_EQ(Joined(Lines()), Joined(expected)) << c.commands.front();
        ExpectReplayGivesTheSame(c.commands.front());
    }
}

// A router with a bit of everything: the kinds of lines in their order
// (the areas before the ranges and interfaces that name them, the keys
// after their interface) and "enable ospf" last; the script run on a
// purged router gives the same script again.
const std::vector<std::string> FULL_CONFIGURATION = {
    "SET OSPF ROUTERID=198.18.0.1 PTPSTUB=OFF ASEXTERNAL=ON",
    "SET OSPF TYPE=1 METRIC=20 INROUTEMAP=deny32",
    "ADD OSPF REDISTRIBUTE PROTOCOL=INTERFACE ROUTEMAP=m1 LIMIT=2",
    "ENABLE OSPF LOG",
    "ADD OSPF SUMMARYADDRESS=198.18.64.0 MASK=255.255.192.0 TAG=5",
    "ADD OSPF AREA=BACKBONE",
    "ADD OSPF AREA=0.0.0.1 STUBAREA=OFF",
    "ADD OSPF AREA=0.0.0.2 STUBAREA=NSSA NSSATRANSLATOR=ALWAYS",
    "ADD OSPF RANGE=198.18.1.0 AREA=BACKBONE MASK=255.255.255.0",
    "ADD OSPF RANGE=198.18.2.0 AREA=0.0.0.1 MASK=255.255.255.0",
    "ADD OSPF STUB=198.18.1.200 METRIC=4",
    "ADD OSPF INTERFACE=vlan1 AREA=BACKBONE AUTHENTICATION=MD5 HELLOINTERVAL=1 DEADINTERVAL=3",
    "ADD OSPF MD5KEY=key1 ID=1 INTERFACE=vlan1",
    "ADD OSPF MD5KEY=key2 ID=2 INTERFACE=vlan1",
    "ADD OSPF INTERFACE=vlan2 AREA=0.0.0.1 NETWORK=NON-BROADCAST AUTHENTICATION=PASSWORD PASSWORD=pass1",
    "ADD OSPF INTERFACE=virt0 AREA=0.0.0.1 VIRTUALLINK=198.18.0.9",
    "ADD OSPF NEIGHBOUR=198.18.2.2 PRIORITY=2",
    "ENABLE OSPF",
};

TEST_F(ospfCfgTest, WholeConfigurationInOrderAndBackAgain)
{
    RunAll({"ADD IP ROUTEMAP=m1 ENTRY=1 MATCH TAG=5", "ADD IP ROUTEMAP=deny32 ENTRY=1 ACTION=EXCLUDE MATCH TAG=6"});
    RunAll(FULL_CONFIGURATION);
    const std::vector<std::string> expected = {
        "add ospf red prot=sta ty=1",
        "add ospf red prot=int routem=m1 lim=2",
        "set ospf routerid=198.18.0.1 asexternal=on inroutemap=deny32 type=1 metric=20 ptpstub=off",
        "enable ospf log",
        "add ospf summary=198.18.64.0 mask=255.255.192.0 tag=5",
        "add ospf area=backbone stubarea=off summary=send",
        "add ospf area=0.0.0.1 stubarea=off summary=no",
        "add ospf area=0.0.0.2 stubarea=nssa summary=send nssat=always",
        "add ospf range=198.18.1.0 area=backbone mask=255.255.255.0",
        "add ospf range=198.18.2.0 area=0.0.0.1 mask=255.255.255.0",
        "add ospf stub=198.18.1.200 metric=4",
        "add ospf interface=virt0 area=0.0.0.1 virtuallink=198.18.0.9",
        "add ospf interface=vlan1 area=backbone",
        "set ospf interface=vlan1 authentication=md5 hellointerval=1 deadinterval=3",
        "add ospf md5key=key1 id=1 interface=vlan1",
        "add ospf md5key=key2 id=2 interface=vlan1",
        "add ospf interface=vlan2 area=0.0.0.1",
        "set ospf interface=vlan2 authentication=password password=\"pass1\" network=non-broadcast",
        "add ospf neighbour=198.18.2.2 priority=2",
        "enable ospf",
    };
    const std::string first = Script();
    EXPECT_EQ(Joined(Lines()), Joined(expected));
    EXPECT_EQ(Script(), first) << "a second write is the same";

    // The script recreates the configuration: run on a purged router it
    // writes itself again, and running it logs neither secret.
    const std::vector<std::string> script = Lines();
    Run("PURGE OSPF");
    ASSERT_TRUE(Lines().empty());
    for (const std::string &line : script) {
        const cmdDriverResultT result = Line(line);
        EXPECT_NE(result.text(CONSOLE).find("Operation successful"), std::string::npos) << line;
        for (const logRecordedT &log : result.logs) {
            EXPECT_EQ(log.text.find("pass1"), std::string::npos) << log.text;
            EXPECT_EQ(log.text.find("key2"), std::string::npos) << log.text;
        }
    }
    EXPECT_EQ(Script(), first);
}

}  // namespace
