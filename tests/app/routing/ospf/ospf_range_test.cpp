// Stub hosts, area ranges and summary addresses through their commands:
// the checks and their messages, the lookups and the learnt hosts.
#include <string>

#include "ospf_unit.h"
#include "ospfmain.h"
#include "ospfrange.h"

namespace {

constexpr uint16_t CONSOLE = 16;

class ospfRangeTest : public ospfTest {
protected:
    void SetUp() override
    {
        ospfTest::SetUp();
        VlanNetwork(1, ipgAddr(198, 18, 1, 1), 0xFFFFFF00);
        Line("ADD OSPF AREA=BACKBONE");
    }
    static std::string Line(const std::string &line)
    {
        cmdDriverLineT how;
        how.handle = CONSOLE;
        return cmdDriverRun(line, how).text(CONSOLE);
    }
    static void Expect(const std::string &line, const std::string &text)
    {
        EXPECT_NE(Line(line).find(text), std::string::npos) << line << " should print \"" << text << "\"";
    }
};

constexpr const char *OK = "Operation successful";

TEST_F(ospfRangeTest, RangeChecksRefuseWithTheirMessages)
{
    Expect("ADD OSPF RANGE=198.18.0.0 AREA=BACKBONE MASK=255.254.0.0", OK);
    const struct {
        const char *line;
        const char *text;
    } cases[] = {
        {"ADD OSPF RANGE=198.19.0.0 MASK=255.255.0.0", "RANGE - AREA not given - please specify AREA"},
        // Without MASK the class mask (here /24) is taken, and the address has host bits.
        {"ADD OSPF RANGE=203.0.113.1 AREA=BACKBONE", "RANGE - given RANGE base IP address does not match MASK"},
        {"ADD OSPF RANGE=203.0.113.0 AREA=0.0.0.9", "RANGE - non-existent AREA given"},
        {"ADD OSPF RANGE=255.255.255.255 AREA=BACKBONE", "RANGE - given IP network address is invalid"},
        // The overlap check comes before the search for an existing range.
        {"ADD OSPF RANGE=198.18.4.0 AREA=BACKBONE MASK=255.255.255.0",
         "RANGE - a range exists that overlaps given parameters"},
        {"ADD OSPF RANGE=198.16.0.0 AREA=BACKBONE MASK=255.252.0.0",
         "RANGE - a range exists that overlaps given parameters"},
        {"SET OSPF RANGE=198.18.7.0 EFFECT=DONOTADVERTISE", "RANGE - does not exist"},
        {"SET OSPF RANGE=198.18.0.0", "One or more parameters may be missing"},
        {"DELETE OSPF RANGE=203.0.113.7", "RANGE - not found"},
    };
    for (const auto &c : cases)
        Expect(c.line, c.text);
    const ospfRangeT *range = ospfRangeFindCovering(ipgAddr(198, 19, 200, 1));
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(range->cfg.mask, 0xFFFE0000u);
    EXPECT_EQ(ospfRangeList_g, range);
    EXPECT_EQ(range->next, nullptr);
}

TEST_F(ospfRangeTest, RangesKeepAddressOrderAndDeleteByAnyAddressInside)
{
    Expect("ADD OSPF AREA=0.0.0.1", OK);
    Expect("ADD OSPF RANGE=198.19.0.0 AREA=0.0.0.1 MASK=255.255.0.0", OK);
    Expect("ADD OSPF RANGE=198.18.0.0 AREA=BACKBONE MASK=255.255.0.0 EFFECT=DONOTADVERTISE", OK);
    ASSERT_NE(ospfRangeList_g, nullptr);
    EXPECT_EQ(ospfRangeList_g->cfg.address, ipgAddr(198, 18, 0, 0));
    EXPECT_EQ(ospfRangeList_g->cfg.effect, OSPF_RANGE_DO_NOT_ADVERTISE);
    ASSERT_NE(ospfRangeList_g->next, nullptr);
    EXPECT_EQ(ospfRangeList_g->next->cfg.areaId, 1u);
    EXPECT_EQ(ospfRangeFind(1, ipgAddr(198, 19, 0, 0)), ospfRangeList_g->next);
    EXPECT_EQ(ospfRangeFind(0, ipgAddr(198, 19, 0, 0)), nullptr);

    Expect("SET OSPF RANGE=198.18.0.0 EFFECT=ADVERTISE", OK);
    EXPECT_EQ(ospfRangeList_g->cfg.effect, OSPF_RANGE_ADVERTISE);
    Expect("DELETE OSPF RANGE=198.19.77.5", OK);
    EXPECT_EQ(ospfRangeFindCovering(ipgAddr(198, 19, 77, 5)), nullptr);
    EXPECT_EQ(ospfRangeList_g->next, nullptr);
}

TEST_F(ospfRangeTest, StubChecksRefuseWithTheirMessages)
{
    Expect("ADD OSPF RANGE=198.18.0.0 AREA=BACKBONE MASK=255.255.0.0", OK);
    const struct {
        const char *line;
        const char *text;
    } cases[] = {
        {"ADD OSPF STUB=198.19.5.0 MASK=255.255.255.0",
         "STUB - IP address and MASK are outside any of router's defined RANGEs"},
        // Inside the range's first address, but wider than the range.
        {"ADD OSPF STUB=198.18.0.0 MASK=255.254.0.0",
         "STUB - IP address and MASK are outside any of router's defined RANGEs"},
        {"ADD OSPF STUB=198.18.5.1 MASK=255.255.255.0", "STUB - given MASK is invalid"},
        {"ADD OSPF HOST=198.18.1.1", "STUB - IP address 198.18.1.1 already assigned by IP"},
        {"ADD OSPF HOST=0.0.0.0", "invalid IP address or netmask"},
        {"SET OSPF HOST=198.18.9.9", "One or more parameters may be missing"},
        {"SET OSPF HOST=198.18.9.9 METRIC=5", "STUB - does not exist"},
        {"DELETE OSPF HOST=198.18.9.9", "STUB - not found"},
    };
    for (const auto &c : cases)
        Expect(c.line, c.text);
    EXPECT_EQ(ospfHostList_g, nullptr);
}

TEST_F(ospfRangeTest, HostsAndStubsSortByAddressThenWiderMaskLast)
{
    Expect("ADD OSPF RANGE=198.18.0.0 AREA=BACKBONE MASK=255.255.0.0", OK);
    Expect("ADD OSPF HOST=198.18.9.9 METRIC=7", OK);
    Expect("ADD OSPF STUB=198.18.9.0 MASK=255.255.255.0", OK);
    Expect("ADD OSPF STUB=198.18.9.0 MASK=255.255.255.128", OK);
    Expect("ADD OSPF HOST=198.18.9.9", "STUB - already exists");
    const ospfHostT *host = ospfHostList_g;
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->cfg.mask, 0xFFFFFF80u);
    ASSERT_NE(host->next, nullptr);
    EXPECT_EQ(host->next->cfg.mask, 0xFFFFFF00u);
    ASSERT_NE(host->next->next, nullptr);
    EXPECT_EQ(host->next->next->cfg.address, ipgAddr(198, 18, 9, 9));
    EXPECT_EQ(host->next->next->cfg.metric, 7u);
    EXPECT_EQ(host->next->next->origin, OSPF_HOST_CONFIGURED);

    Expect("SET OSPF HOST=198.18.9.9 METRIC=3", OK);
    EXPECT_EQ(ospfHostFind(ipgAddr(198, 18, 9, 9), 0xFFFFFFFF, 0)->cfg.metric, 3u);
    Expect("DELETE OSPF STUB=198.18.9.0 MASK=255.255.255.0", OK);
    EXPECT_EQ(ospfHostFind(ipgAddr(198, 18, 9, 0), 0xFFFFFF00, 0), nullptr);
    EXPECT_NE(ospfHostFind(ipgAddr(198, 18, 9, 0), 0xFFFFFF80, 0), nullptr);
}

// Hosts join their area while OSPF runs.
TEST_F(ospfRangeTest, AnAreaHoldsEightyFiveInterfacesAndHosts)
{
    Expect("ADD OSPF RANGE=198.18.0.0 AREA=BACKBONE MASK=255.255.0.0", OK);
    Expect("SET OSPF ROUTERID=198.18.0.1", OK);
    Expect("ENABLE OSPF", OK);
    for (uint32_t n = 1; n <= 85; ++n)
        Expect("ADD OSPF HOST=198.18.30." + std::to_string(n), OK);
    Expect("ADD OSPF HOST=198.18.30.86", "AREA - The area cannot support any more interfaces or routes");
    EXPECT_EQ(ospfHostFind(ipgAddr(198, 18, 30, 86), 0xFFFFFFFF, 0), nullptr);
}

// A host learnt from an interface route becomes configured when the operator
// adds it, and then outlives the interface.
TEST_F(ospfRangeTest, ConfiguringALearntHostKeepsItWhenTheInterfaceGoes)
{
    Expect("ADD OSPF RANGE=198.18.0.0 AREA=BACKBONE MASK=255.255.0.0", OK);
    const uint32_t net = ipgAddr(198, 18, 20, 0);
    const uint32_t mask = 0xFFFFFF00;
    EXPECT_EQ(ospfHostDynamicAdd(net, mask, 0, 4), 1u);
    ASSERT_NE(ospfHostFind(net, mask, 0), nullptr);
    EXPECT_EQ(ospfHostFind(net, mask, 0)->origin, OSPF_HOST_LEARNT);
    Expect("DELETE OSPF STUB=198.18.20.0 MASK=255.255.255.0", "STUB - not found");

    Expect("ADD OSPF STUB=198.18.20.0 MASK=255.255.255.0 METRIC=9", OK);
    const ospfHostT *host = ospfHostFind(net, mask, 0);
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->origin, OSPF_HOST_CONFIGURED);
    EXPECT_EQ(host->cfg.metric, 9u);
    EXPECT_EQ(ospfHostDynamicDelete(net, mask, 0), 0u);
    EXPECT_EQ(ospfHostDynamicAdd(net, mask, 0, 4), 0u);
    EXPECT_EQ(ospfHostFind(net, mask, 0)->cfg.metric, 9u);
    Expect("DELETE OSPF STUB=198.18.20.0 MASK=255.255.255.0", OK);
    EXPECT_EQ(ospfHostList_g, nullptr);
}

TEST_F(ospfRangeTest, SummaryAddressChecksOrderAndChanges)
{
    const struct {
        const char *line;
        const char *text;
    } cases[] = {
        {"ADD OSPF SUMMARYADDRESS=198.18.0.0", "SUMMARYADDRESS - MASK not given - please specify MASK"},
        {"ADD OSPF SUMMARYADDRESS=198.19.0.0 MASK=255.255.0.0 TAG=12", OK},
        {"ADD OSPF SUMMARYADDRESS=198.18.0.0 MASK=255.255.0.0", OK},
        {"ADD OSPF SUMMARYADDRESS=198.16.0.0 MASK=255.252.0.0",
         "RANGE - a range exists that overlaps given parameters"},
        {"ADD OSPF SUMMARYADDRESS=198.20.0.1 MASK=255.255.0.0",
         "RANGE - given RANGE base IP address does not match MASK"},
        {"SET OSPF SUMMARYADDRESS=198.19.0.0", "One or more parameters may be missing"},
        {"SET OSPF SUMMARYADDRESS=198.19.1.0 TAG=5", "SUMMARYADDRESS - does not exist"},
        {"SET OSPF SUMMARYADDRESS=198.19.0.0 ADVERTISE=NO TAG=99", OK},
        {"DELETE OSPF SUMMARYADDRESS=198.20.0.0", "SUMMARYADDRESS - not found"},
    };
    for (const auto &c : cases)
        Expect(c.line, c.text);
    const ospfSummaryAddrT *summary = ospfSummaryAddrList_g;
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(summary->cfg.address, ipgAddr(198, 18, 0, 0));
    ASSERT_NE(summary->next, nullptr);
    EXPECT_EQ(summary->next->cfg.tag, 99u);
    EXPECT_NE(summary->next->cfg.advertise, 1u);
    Expect("DELETE OSPF SUMMARYADDRESS=198.19.3.3", OK);
    EXPECT_EQ(ospfSummaryAddrFindCovering(ipgAddr(198, 19, 3, 3)), nullptr);
}

}  // namespace
