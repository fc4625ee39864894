// The DHCP module's GUI pages 1 to 7 as the GUI engine receives them:
// every field of each page from policies, ranges and entries put in the
// module's lists, and the walks that yield after each object going on
// without a range, policy or entry that a command destroyed meanwhile.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "dhcp_placed.h"
#include "dhcpint.h"
#include "gui.h"
#include "gui_objects_read.h"
#include "guiobject.h"
#include "ipg_fixture.h"
#include "sysmod.h"

namespace {

using namespace dhcpPlaced;
using fieldsT = std::vector<std::pair<uint32_t, std::string>>;

constexpr uint8_t MAC_A[6] = {0x02, 0x00, 0x5E, 0x10, 0x00, 0x01};
constexpr uint8_t MAC_B[6] = {0x02, 0x00, 0x5E, 0x10, 0x00, 0x02};
constexpr uint8_t MAC_ZERO[6] = {};

fieldsT Shown(const guiTestObjectT &object)
{
    fieldsT fields;
    for (const guiTestFieldT &field : object.fields)
        fields.emplace_back(field.field, field.text);
    return fields;
}

const guiTestFieldT *FieldOf(const guiTestObjectT &object, uint32_t number)
{
    for (const guiTestFieldT &field : object.fields)
        if (field.field == number)
            return &field;
    return nullptr;
}

// The fields of every object, each object's as one list.
std::vector<fieldsT> ShownAll(const std::vector<guiTestObjectT> &page)
{
    std::vector<fieldsT> all;
    for (const guiTestObjectT &object : page)
        all.push_back(Shown(object));
    return all;
}

class dhcpGuiTest : public ipgTest {
protected:
    void SetUp() override
    {
        ipgTest::SetUp();
        dhcpInit();
    }
    void TearDown() override
    {
        guiYieldWork_g = nullptr;
        work_ = nullptr;
        dhcpInit();
        ipgTest::TearDown();
    }

    // The page's objects, each checked to be of module 70 and the page's type.
    static std::vector<guiTestObjectT> Build(uint32_t page)
    {
        bool served = false;
        std::vector<guiTestObjectT> objects = guiTestObjects(DHCP_MODULE_ID, static_cast<uint8_t>(page), &served);
        EXPECT_TRUE(served) << "page " << page;
        for (const guiTestObjectT &object : objects) {
            EXPECT_EQ(object.module, DHCP_MODULE_ID);
            EXPECT_EQ(object.kind, page);
        }
        return objects;
    }

    // Runs the work at the page's first yield only.
    static void OnFirstYield(std::function<void()> work)
    {
        work_ = std::move(work);
        guiYieldWork_g = Yield;
    }
    static void Yield()
    {
        std::function<void()> work = std::move(work_);
        work_ = nullptr;
        if (work)
            work();
    }
    static inline std::function<void()> work_;
};

TEST_F(dhcpGuiTest, OnlyPagesOneToSevenAreBuilt)
{
    dhcpRangeT *lan = Range("lan", ipgAddr(198, 18, 50, 100), ipgAddr(198, 18, 50, 103), Policy("base"));
    Entry(lan, ipgAddr(198, 18, 50, 100), DHCP_TYPE_STATIC, DHCP_STATE_IN_USE, MAC_A);
    for (uint32_t page : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 255u, 256u + 1}) {
        const uint32_t expected = page >= 1 && page <= 7 ? 1 : 0;
        EXPECT_EQ(dhcpGuiPage(page), expected) << "page " << page;
        if (page > 255)
            continue;
        const std::vector<guiTestObjectT> objects = guiTestObjects(DHCP_MODULE_ID, static_cast<uint8_t>(page));
        EXPECT_EQ(objects.empty(), expected == 0) << "page " << page;
    }
    ASSERT_NE(moduleTable_g[DHCP_MODULE_ID].guiPage, nullptr);
    EXPECT_EQ(moduleTable_g[DHCP_MODULE_ID].guiPage(1), 1u) << "the module table's slot 5";
    EXPECT_EQ(guiTestObjects(DHCP_MODULE_ID, 1).size(), 1u);
    EXPECT_EQ(moduleTable_g[DHCP_MODULE_ID].guiPage(8), 0u);
}

TEST_F(dhcpGuiTest, PageOneNamesThePoliciesAndRangesOrNone)
{
    {
        SCOPED_TRACE("nothing defined");
        const std::vector<guiTestObjectT> page = Build(1);
        ASSERT_EQ(page.size(), 1u);
        EXPECT_EQ(Shown(page[0]), (fieldsT{{35, "1"}, {1, "0"}, {2, "0"}, {3, "None"}, {4, "None"}, {5, "0"}}));
        EXPECT_EQ(FieldOf(page[0], 3)->kind, GUI_FIELD_TEXT);
    }
    {
        SCOPED_TRACE("two of each, ranges created out of name order");
        dhcpPolicyT *base = Policy("base");
        Policy("guests", base);
        Range("lan", ipgAddr(198, 18, 50, 100), ipgAddr(198, 18, 50, 103), base);
        Range("Alpha", ipgAddr(198, 18, 51, 100), ipgAddr(198, 18, 51, 103), base);
        dhcp_g.serverEnabled = 1;
        dhcp_g.bootpEnabled = 1;
        const std::vector<guiTestObjectT> page = Build(1);
        ASSERT_EQ(page.size(), 1u);
        EXPECT_EQ(Shown(page[0]),
                  (fieldsT{{35, "1"}, {1, "1"}, {2, "1"}, {3, "base,guests"}, {4, "Alpha,lan"}, {5, "2"}}));
        EXPECT_EQ(FieldOf(page[0], 3)->kind, GUI_FIELD_DATA_MESSAGE);
        EXPECT_EQ(FieldOf(page[0], 4)->kind, GUI_FIELD_DATA_MESSAGE);
    }
}

TEST_F(dhcpGuiTest, PageTwoShowsEachRangeAndCountsItsStaticEntriesByHardwareAddress)
{
    dhcpPolicyT *base = Policy("base");
    dhcpRangeT *lan = Range("lan", ipgAddr(198, 18, 50, 100), ipgAddr(198, 18, 50, 107), base);
    Range("alpha", ipgAddr(198, 18, 51, 0), ipgAddr(198, 18, 51, 0), base, ipgAddr(198, 18, 51, 1));
    Entry(lan, ipgAddr(198, 18, 50, 100), DHCP_TYPE_STATIC, DHCP_STATE_IN_USE, MAC_ZERO);
    Entry(lan, ipgAddr(198, 18, 50, 101), DHCP_TYPE_STATIC, DHCP_STATE_IN_USE, MAC_A);
    Entry(lan, ipgAddr(198, 18, 50, 102), DHCP_TYPE_STATIC, DHCP_STATE_FREE, MAC_B);
    Entry(lan, ipgAddr(198, 18, 50, 103), DHCP_TYPE_DYNAMIC, DHCP_STATE_IN_USE, MAC_ZERO);
    Entry(lan, ipgAddr(198, 18, 50, 104), DHCP_TYPE_PERMANENT, DHCP_STATE_IN_USE, MAC_A);

    const std::vector<fieldsT> expected = {
        {{35, "1"}, {6, "alpha"}, {42, "base"}, {7, "198.18.51.0"}, {8, "198.18.51.0"},
         {16, "198.18.51.0 - 198.18.51.0"}, {18, "198.18.51.0"}, {19, "198.18.51.0"}, {43, "1"}, {20, "0"},
         {21, "0"}},
        {{35, "2"}, {6, "lan"}, {42, "base"}, {7, "198.18.50.100"}, {8, "198.18.50.107"},
         {16, "198.18.50.100 - 198.18.50.107"}, {18, "198.18.50.100"}, {19, "198.18.50.107"}, {43, "8"},
         {20, "1"}, {21, "2"}},
    };
    EXPECT_EQ(ShownAll(Build(2)), expected);
}

TEST_F(dhcpGuiTest, PageThreeShowsOnlyTheOptionsAPolicySetsItself)
{
    dhcpPolicyT *base = Policy("base");
    Word(base, DHCP_OPT_SUBNET_MASK, ipgAddr(255, 255, 255, 0));
    Addresses(base, DHCP_OPT_ROUTER, {ipgAddr(198, 18, 50, 1), ipgAddr(198, 18, 50, 2)});
    Addresses(base, DHCP_OPT_DNS, {ipgAddr(198, 18, 50, 53), ipgAddr(198, 18, 51, 53)});
    Bytes(base, DHCP_OPT_DOMAIN_NAME, {'l', 'a', 'b', '.', 't', 'e', 's', 't', 0});
    base->optionLength[DHCP_OPT_INTERFACE_MTU] = 2;
    base->value[DHCP_OPT_INTERFACE_MTU].u16 = 1400;
    Word(base, DHCP_OPT_LEASE_TIME, 7230);
    dhcpPolicyT *forever = Policy("forever", base);
    Word(forever, DHCP_OPT_LEASE_TIME, DHCP_LEASE_INFINITE);
    dhcpPolicyT *single = Policy("single");
    Addresses(single, DHCP_OPT_DNS, {ipgAddr(198, 18, 52, 53)});
    Range("lan", ipgAddr(198, 18, 50, 100), ipgAddr(198, 18, 50, 107), base);
    Range("alpha", ipgAddr(198, 18, 51, 100), ipgAddr(198, 18, 51, 107), base);

    const std::vector<fieldsT> expected = {
        {{35, "1"}, {6, "base"}, {9, "None"},
         {38, "255"}, {39, "255"}, {40, "255"}, {41, "0"}, {65, "255.255.255.0"},
         {14, "198.18.50.1"}, {22, "198"}, {23, "18"}, {24, "50"}, {25, "1"},
         {10, "198.18.50.53"}, {26, "198"}, {27, "18"}, {28, "50"}, {29, "53"},
         {11, "198.18.51.53"}, {30, "198"}, {31, "18"}, {32, "51"}, {33, "53"},
         {72, "198.18.50.53, 198.18.51.53"},
         {12, "lab.test"}, {37, "1400"}, {13, "7230"}, {34, "120"},
         {71, "alpha, lan"}},
        // Inherits all but the lease from base; used by no range.
        {{35, "2"}, {6, "forever"}, {9, "base"}, {13, "Infinity"}},
        {{35, "3"}, {6, "single"}, {9, "None"},
         {10, "198.18.52.53"}, {26, "198"}, {27, "18"}, {28, "52"}, {29, "53"}, {72, "198.18.52.53"}},
    };
    const std::vector<guiTestObjectT> page = Build(3);
    EXPECT_EQ(ShownAll(page), expected);
    ASSERT_EQ(page.size(), 3u);
    EXPECT_EQ(FieldOf(page[0], 71)->kind, GUI_FIELD_DATA_MESSAGE);
    EXPECT_EQ(FieldOf(page[1], 13)->kind, GUI_FIELD_TEXT);
}

TEST_F(dhcpGuiTest, PagesFourAndSevenWalkEveryRangesEntriesByAddress)
{
    dhcpPolicyT *base = Policy("base");
    // Its first address is the network's, skipped when the range was made.
    dhcpRangeT *net = Range("net", ipgAddr(198, 18, 60, 0), ipgAddr(198, 18, 60, 3), base);
    dhcpRangeT *lan = Range("lan", ipgAddr(198, 18, 50, 100), ipgAddr(198, 18, 50, 103), base);
    Entry(net, ipgAddr(198, 18, 60, 2), DHCP_TYPE_STATIC, DHCP_STATE_IN_USE, MAC_B)->leaseTime = DHCP_LEASE_INFINITE;
    Entry(net, ipgAddr(198, 18, 60, 1), DHCP_TYPE_DYNAMIC, DHCP_STATE_RECLAIMING);
    Entry(lan, ipgAddr(198, 18, 50, 100), DHCP_TYPE_STATIC, DHCP_STATE_IN_USE, MAC_ZERO)->leaseTime =
        DHCP_LEASE_INFINITE;
    dhcpEntryT *bound = Entry(lan, ipgAddr(198, 18, 50, 101), DHCP_TYPE_DYNAMIC, DHCP_STATE_IN_USE, MAC_A);
    bound->leaseTime = 3600;
    bound->leaseStart = {0, 23, 30, 15, 1, 2, 27, 6, UTL_DATE_TIME_KIND_DATE_TIME};
    Entry(lan, ipgAddr(198, 18, 50, 102), DHCP_TYPE_DYNAMIC, DHCP_STATE_OFFERED, MAC_B)->leaseTime = 120;
    Entry(lan, ipgAddr(198, 18, 50, 103), DHCP_TYPE_PERMANENT, DHCP_STATE_FREE)->leaseTime = 600;

    const std::vector<fieldsT> statics = {
        {{35, "1"}, {6, "lan"}, {7, "198.18.50.100"}, {8, "198.18.50.103"}, {15, "198.18.50.100"},
         {17, "<nobr>00-00-00-00-00-00</nobr>"}, {44, "198"}, {45, "18"}, {46, "50"}, {47, "100"}},
        {{35, "2"}, {6, "net"}, {7, "198.18.60.0"}, {8, "198.18.60.3"}, {15, "198.18.60.2"},
         {17, "<nobr>02-00-5e-10-00-02</nobr>"}, {44, "198"}, {45, "18"}, {46, "60"}, {47, "2"}},
    };
    EXPECT_EQ(ShownAll(Build(4)), statics);

    const std::vector<fieldsT> entries = {
        {{35, "1"}, {66, "198.18.50.100"}, {67, "<nobr>00-00-00-00-00-00</nobr>"}, {68, "inuse"}, {69, "static"}, {70, "never"}},
        {{35, "2"}, {66, "198.18.50.101"}, {67, "<nobr>02-00-5e-10-00-01</nobr>"}, {68, "inuse"}, {69, "dyn"},
         {70, "03-Jan-2027 00:30:15"}},
        {{35, "3"}, {66, "198.18.50.102"}, {67, "<nobr>02-00-5e-10-00-02</nobr>"}, {68, "offered"}, {69, "dyn"}, {70, ""}},
        {{35, "4"}, {66, "198.18.50.103"}, {68, "unused"}, {69, "auto"}, {70, ""}},
        {{35, "5"}, {66, "198.18.60.1"}, {68, "reclaim"}, {69, "dyn"}, {70, ""}},
        {{35, "6"}, {66, "198.18.60.2"}, {67, "<nobr>02-00-5e-10-00-02</nobr>"}, {68, "inuse"}, {69, "static"}, {70, "never"}},
    };
    EXPECT_EQ(ShownAll(Build(7)), entries);
}

TEST_F(dhcpGuiTest, PagesFiveAndSixCarryTheCounters)
{
    dhcp_g.inMessages = 11;
    dhcp_g.outMessages = 12;
    dhcp_g.inDhcp = 13;
    dhcp_g.outDhcp = 14;
    dhcp_g.inBootp = 15;
    dhcp_g.outBootp = 16;
    EXPECT_EQ(ShownAll(Build(5)),
              (std::vector<fieldsT>{{{48, "11"}, {49, "12"}, {50, "13"}, {51, "14"}, {52, "15"}, {53, "16"}}}));

    dhcpRangeT *lan = Range("lan", ipgAddr(198, 18, 50, 100), ipgAddr(198, 18, 50, 103), Policy("base"));
    uint32_t value = 20;
    for (uint32_t *counter : {&lan->inDhcp, &lan->inDiscover, &lan->inRequest, &lan->inDecline, &lan->inRelease,
                              &lan->inBootp, &lan->outDhcp, &lan->outOffer, &lan->outAck, &lan->outNak, &lan->outBootp})
        *counter = ++value;
    EXPECT_EQ(ShownAll(Build(6)), (std::vector<fieldsT>{{{35, "1"}, {6, "lan"}, {54, "21"}, {55, "22"}, {56, "23"},
                                                         {57, "24"}, {58, "25"}, {59, "26"}, {60, "27"}, {61, "28"},
                                                         {62, "29"}, {63, "30"}, {64, "31"}}}));
}

// At the page's first yield a command destroys the record the walk would
// show next, or the range it is inside: the page goes on from the next
// name or address and never reads the destroyed (scribbled) record.
TEST_F(dhcpGuiTest, AWalkGoesOnPastARecordDestroyedWhileThePageWasAway)
{
    struct recordsT {
        dhcpPolicyT *policies[3];
        dhcpRangeT *ranges[3];
    };
    struct caseT {
        const char *what;
        uint32_t page;
        uint32_t field;  // the field that names an object
        void (*destroy)(const recordsT &records);
        std::vector<std::string> shown;
    };
    static const auto dropSecondEntry = [](dhcpRangeT *range) {
        utlListIterT iterator;
        utlListIterInit(&iterator, range->entries);
        utlListIterNext(&iterator);
        EntryDrop(range, reinterpret_cast<dhcpEntryT *>(utlListIterNext(&iterator)));
    };
    const caseT cases[] = {
        {"page 2, the next range", 2, 6, [](const recordsT &r) { RangeDrop(r.ranges[1]); }, {"a", "c"}},
        {"page 6, the next range", 6, 6, [](const recordsT &r) { RangeDrop(r.ranges[1]); }, {"a", "c"}},
        {"page 3, the next policy", 3, 6, [](const recordsT &r) { PolicyDrop(r.policies[1]); }, {"base", "last"}},
        {"page 7, the next entry", 7, 66, [](const recordsT &r) { dropSecondEntry(r.ranges[0]); },
         {"198.18.50.1", "198.18.50.3", "198.18.51.1", "198.18.51.2", "198.18.51.3", "198.18.52.1", "198.18.52.2",
          "198.18.52.3"}},
        {"page 7, the range it is in", 7, 66, [](const recordsT &r) { RangeDrop(r.ranges[0]); },
         {"198.18.50.1", "198.18.51.1", "198.18.51.2", "198.18.51.3", "198.18.52.1", "198.18.52.2", "198.18.52.3"}},
        {"page 4, the next range", 4, 15, [](const recordsT &r) { RangeDrop(r.ranges[1]); },
         {"198.18.50.1", "198.18.50.2", "198.18.50.3", "198.18.52.1", "198.18.52.2", "198.18.52.3"}},
    };
    for (const caseT &k : cases) {
        SCOPED_TRACE(k.what);
        dhcpInit();
        recordsT records{};
        records.policies[0] = Policy("base");
        records.policies[1] = Policy("middle");
        records.policies[2] = Policy("last");
        const char *names[] = {"a", "b", "c"};
        for (uint32_t n = 0; n < 3; ++n) {
            const uint32_t first = ipgAddr(198, 18, 50 + n, 1);
            dhcpRangeT *range = Range(names[n], first, first + 2, records.policies[0]);
            records.ranges[n] = range;
            Entry(range, first, DHCP_TYPE_STATIC, DHCP_STATE_IN_USE, MAC_A);
            Entry(range, first + 1, DHCP_TYPE_STATIC, DHCP_STATE_IN_USE, MAC_B);
            Entry(range, first + 2, DHCP_TYPE_STATIC, DHCP_STATE_IN_USE, MAC_A);
        }
        const recordsT held = records;
        OnFirstYield([held, destroy = k.destroy] { destroy(held); });
        std::vector<std::string> shown;
        uint32_t row = 0;
        for (const guiTestObjectT &object : Build(k.page)) {
            const guiTestFieldT *field = FieldOf(object, k.field);
            shown.push_back(field != nullptr ? field->text : "<none>");
            const guiTestFieldT *rowField = FieldOf(object, 35);
            EXPECT_EQ(rowField != nullptr ? guiTestNumber(*rowField) : 0, ++row);
        }
        EXPECT_EQ(shown, k.shown);
    }
}

}  // namespace
