// BGP's configuration writer: only what differs from the defaults, the
// exact lines of the global line, templates and peers, and the longest peer
// configuration written, run back as a boot script and written again
// unchanged, with the MD5 key in the saved lines and in no log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bgp_unit.h"
#include "bgpcfg.h"
#include "bgpcmd.h"
#include "ipg.h"
#include "ipgfilt.h"

namespace {

const std::string OK_f = "Operation successful";
const std::string HEADING_f = "# BGP configuration";

class bgpCfgTest : public bgpTest {
protected:
    void SetUp() override
    {
        bgpTest::SetUp();
        GlobalsClear();
    }
    // What bgpMainInit leaves to a fresh process: it starts with these zero.
    static void GlobalsClear()
    {
        bgpGlobal_g.clusterId = 0;
        bgpGlobal_g.tableMap[0] = '\0';
        bgpGlobal_g.autoSummary = 0;
        bgpGlobal_g.defaultOriginate = 0;
        while (utlListRemoveFirst(bgpGlobal_g.confedPeers) != 0) {
        }
    }
    // Each line taken: its success or its information, no error.
    static void RunAll(const std::vector<std::string> &lines, const cmdDriverLineT &how = {})
    {
        for (const std::string &line : lines) {
            const std::string text = cmdDriverRun(line, how).text();
            EXPECT_TRUE((text.find(OK_f) != std::string::npos || text.find("Info (") != std::string::npos) &&
                            text.find("Error") == std::string::npos) << line << ": " << text;
        }
    }
    // The lines after the heading, the heading checked.
    static std::vector<std::string> Written()
    {
        cmdDriverDiscard();
        bgpConfigWrite(16, 1);
        std::vector<std::string> lines = ipgLinesOf(cmdDriverCollect().text());
        EXPECT_GE(lines.size(), 2u);
        if (lines.size() < 2)
            return {};
        EXPECT_EQ(lines[0], "");
        EXPECT_EQ(lines[1], HEADING_f);
        return {lines.begin() + 2, lines.end()};
    }
    // BGP as a fresh process has it: no peers, templates or settings.
    void Wipe()
    {
        bgpTest::TearDown();
        bgpTest::SetUp();
        GlobalsClear();
    }
};

TEST_F(bgpCfgTest, NothingConfiguredWritesTheHeadingOnly)
{
    EXPECT_EQ(Written(), std::vector<std::string>{});
    // Settings given their default values again are not written either.
    RunAll({"set bgp localpref=default med=none selection_timer=default", "add bgp peertemplate=2",
            "delete bgp peertemplate=2"});
    EXPECT_EQ(Written(), std::vector<std::string>{});
}

TEST_F(bgpCfgTest, EachConfigurationGivesItsLines)
{
    const struct {
        std::vector<std::string> commands;
        std::vector<std::string> lines;
    } cases[] = {
        {{"set bgp localpref=200 routerid=1.1.1.1"}, {"set bgp loc=200 ro=1.1.1.1"}},
        {{"set bgp confederationid=100 med=7 selection_timer=3 cluster=198.18.0.9", "enable bgp autosoftupdate",
          "enable bgp defaultoriginate", "enable bgp autosummary", "add bgp confederationpeer=65020",
          "add bgp confederationpeer=65010"},
         {"set bgp con=100 med=7 sele=3 clus=198.18.0.9", "ena bgp autosoft", "ena bgp def", "ena bgp autosu",
          "add bgp confed=65010", "add bgp confed=65020"}},
        {{"add bgp peertemplate=4 holdtime=60"}, {"add bgp peert=4", "set bgp peert=4 hol=60 "}},
        {{"add bgp peertemplate=3 keepalive=10 description=\"core edge\"",
          "add bgp peer=198.18.1.2 remoteas=65002 policytemplate=3 description=r1 ehops=2",
          "enable bgp peer=198.18.1.2"},
         {"add bgp peert=3", "set bgp peert=3 desc=\"core edge\" ", "set bgp peert=3 kee=10 ",
          "add bgp pe=198.18.1.2 rem=65002", "set bgp pe=198.18.1.2 desc=\"r1\" ", "set bgp pe=198.18.1.2 eho=2 ",
          "set bgp pe=198.18.1.2 policyt=3", "ena bgp pe=198.18.1.2"}},
        {{"add bgp peer=198.18.1.2 remoteas=65002 holdtime=0 capabilitymatching=loose"},
         {"add bgp pe=198.18.1.2 rem=65002", "set bgp pe=198.18.1.2 capa=loose", "set bgp pe=198.18.1.2 hol=0 "}},
        {{"add bgp peer=198.18.1.3 remoteas=65003 maxprefix=9 maxprefixaction=terminate minrouteadvert=0",
          "add bgp peer=198.18.1.2 remoteas=65001 client=yes nexthopself=yes"},
         {"add bgp pe=198.18.1.2 rem=65001", "set bgp pe=198.18.1.2 nex=yes ", "set bgp pe=198.18.1.2 clie=yes ",
          "add bgp pe=198.18.1.3 rem=65003", "set bgp pe=198.18.1.3 maxprefix=9 ",
          "set bgp pe=198.18.1.3 maxprefixa=terminate minr=0 "}},
        {{"disable bgp backoff"}, {"dis bgp bac"}},
        // Every kind of record, in the order the script needs them.
        {{"set bgp memlimit=70 processes=5", "set bgp backoff=80 low=60", "disable bgp backoff",
          "add bgp network=198.18.70.0/24", "add bgp import=static", "add bgp aggregate=198.18.40.0/21 summary=yes",
          "add bgp peertemplate=2 minasoriginated=5", "add bgp peer=198.18.1.2 remoteas=65002 policytemplate=2",
          "set bgp confederationid=100", "add bgp confederationpeer=65010", "set bgp routerid=198.18.0.1"},
         {"set bgp con=100 ro=198.18.0.1", "add bgp confed=65010", "add bgp peert=2", "set bgp peert=2 mina=5 ",
          "add bgp pe=198.18.1.2 rem=65002", "set bgp pe=198.18.1.2 policyt=2", "add bgp agg=198.18.40.0/21 sum=yes",
          "add bgp imp=static", "add bgp net=198.18.70.0/24", "set bgp proc=5",
          "set bgp backoff=80 low=60 mult=100 base=10 step=1 cons=5 total=0", "dis bgp bac",
          "set bgp memlimit=70"}},
    };
    cmdDriverLineT script;
    script.fromScript = true;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.commands.front());
        Wipe();
        RunAll(c.commands);
        const std::vector<std::string> lines = Written();
        EXPECT_EQ(lines, c.lines);
        // Run as a boot script on a fresh unit, the lines rebuild what wrote them.
        Wipe();
        RunAll(lines, script);
        EXPECT_EQ(Written(), lines);
    }
}

// Every setting a peer can have at its longest: an 80-character key with a
// space in it, a 63-character description, route maps, a prefix list and a
// routing filter, the largest numbers.
TEST_F(bgpCfgTest, TheLongestPeerIsWrittenWholeAndRestoredByTheScript)
{
    const std::string key = "k " + std::string(78, 'x');
    const std::string description(63, 'd');
    ipFilterTypeSet(300, IP_FILTER_TYPE_ROUTING);
    const std::vector<std::string> setUp = {
        "add ip routemap=inmap_15_chars_ entry=1 set med=1",
        "add ip routemap=outmap_15_chars entry=1 set med=2",
        "add ip prefixlist=plist_15_chars_ entry=1 prefix=198.18.0.0 masklength=16",
    };
    RunAll(setUp);
    const std::string peer = "198.198.198.198";
    RunAll({"add bgp peer=" + peer + " remoteas=65002 authentication=md5 password=\"" + key +
                "\" description=" + description + " capabilitymatching=loose ehops=255 fastfallover=yes "
                "defaultoriginate=yes",
            "set bgp peer=" + peer + " connectretry=4294967295 holdtime=65535 infilter=plist_15_chars_ "
                "inpathfilter=99 inroutemap=inmap_15_chars_ keepalive=21845 maxprefix=4294967295",
            "set bgp peer=" + peer + " maxprefixaction=terminate minasoriginated=3600 minrouteadvert=3600 "
                "nexthopself=yes outfilter=300 outpathfilter=98 outroutemap=outmap_15_chars sendcommunity=yes "
                "privateasfilter=yes",
            "enable bgp peer=" + peer});
    const std::vector<std::string> first = Written();
    ASSERT_FALSE(first.empty());
    bool keyLine = false;
    for (const std::string &line : first) {
        EXPECT_LE(line.size(), BGP_CFG_LINE_MAX) << line;
        keyLine = keyLine || line.find("au=MD5 pass=\"" + key + "\"") != std::string::npos;
    }
    EXPECT_TRUE(keyLine) << "the key stays whole, beside its authentication";
    EXPECT_EQ(first.back(), "ena bgp pe=" + peer);

    // A fresh unit: the IP configuration's lines run first.
    Wipe();
    ipFilterTypeSet(300, IP_FILTER_TYPE_ROUTING);
    RunAll(setUp);
    cmdDriverLineT script;
    script.fromScript = true;
    for (const std::string &line : first) {
        const cmdDriverResultT result = cmdDriverRun(line, script);
        EXPECT_NE(result.text().find(OK_f), std::string::npos) << line << ": " << result.text();
        for (const logRecordedT &log : result.logs)
            EXPECT_EQ(std::string(log.text).find("xxxxxxxx"), std::string::npos) << "the key in a log: " << log.text;
    }
    EXPECT_EQ(Written(), first);
    const bgpPeerT *restored = bgpPeerFind(ipgAddr(198, 198, 198, 198));
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(std::string(restored->config.password), key);
    EXPECT_EQ(restored->config.policy->inFilterType, BGP_FILTER_PREFIX_LIST);
    EXPECT_EQ(restored->config.policy->outFilterNumber, 300);
}

// Items past the line's length go on a second line with the same start;
// none is cut, and one too long for any line is written whole.
TEST_F(bgpCfgTest, ItemsPastTheLineGoOnASecondLineWithTheSameStart)
{
    const std::string item(60, 'a');
    const std::string huge(200, 'b');
    cmdDriverDiscard();
    bgpCfgLineT line;
    bgpCfgLineStart(&line, 16, "set bgp pe=%I ", ipgAddr(198, 18, 1, 2), 0u);
    bgpCfgLineAdd(&line, "%s ", item.c_str());
    bgpCfgLineAdd(&line, "%s ", item.c_str());
    bgpCfgLineAdd(&line, "%s ", huge.c_str());
    bgpCfgLineAdd(&line, "x=1");
    bgpCfgLineEnd(&line);
    const std::string start = "set bgp pe=198.18.1.2 ";
    EXPECT_EQ(ipgLinesOf(cmdDriverCollect().text()),
              (std::vector<std::string>{start + item + " ", start + item + " ", start + huge + " ", start + "x=1"}));
}

}  // namespace
