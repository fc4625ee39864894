// The result displays: the number formats, the status display's verdicts,
// the counters display and the cable display.
#include "tm_core_fixture.h"

namespace {

using tmcore::HANDLE;
using tmcore::TmCore;

TEST(TmShowFormat, Durations)
{
    const std::pair<uint32_t, const char *> cases[] = {
        {0, "    0"},      {1, "  < 1"},         {2999, "  < 1"},       {3000, "    1"},
        {8999, "    1"},   {9000, "    2"},      {6000 * 125, "  125"}, {99999u * 6000, "99999"},
        {99999u * 6000 + 1, "99999+"}, {0xFFFFFFFF, "99999+"},
    };
    for (const auto &[value, text] : cases) {
        char out[8];
        tmDurationFormat(value, out);
        EXPECT_STREQ(out, text) << value;
    }
}

TEST(TmShowFormat, PercentagesRoundToTenths)
{
    struct caseT {
        uint32_t good, bad, share;
        const char *text;
    };
    const caseT cases[] = {
        {0, 0, 0, "  0.0"},       {999, 1, 999, " 99.9"},   {998, 2, 998, " 99.8"},
        {1000, 0, 1000, "100.0"}, {1, 19, 50, "  5.0"},     {1, 2, 333, " 33.3"},
        {2, 1, 667, " 66.7"},     {3999999999u, 1, 1000, "100.0"}, {3999999999u, 3999999999u, 500, " 50.0"},
        {0, 3999999999u, 0, "  0.0"},
    };
    for (const caseT &c : cases) {
        EXPECT_EQ(tmPercentGood(c.good, c.bad), c.share) << c.good << "/" << c.bad;
        char out[8];
        tmPercentFormat(c.share, out);
        EXPECT_STREQ(out, c.text) << c.share;
    }
    char out[8];
    tmPercentFormat(1001, out);
    EXPECT_STREQ(out, "-----");
}

TEST(TmShowFormat, CountersStopAtTheirLimit)
{
    uint32_t counter = TM_COUNTER_LIMIT - 1;
    tmCount(counter);
    tmCount(counter);
    EXPECT_EQ(counter, TM_COUNTER_LIMIT);
    counter = 5;
    tmCountAdd(counter, 0xFFFFFFF0);
    EXPECT_EQ(counter, TM_COUNTER_LIMIT);
}

// The line of a row in the status display, from its interface name to the end.
std::string lineOf(const std::string &text, const std::string &name)
{
    const size_t at = text.find("  " + name + " ");
    if (at == std::string::npos)
        return "";
    return text.substr(at, text.find("\n\r", at) - at);
}

TEST_F(TmCore, StatusDisplayVerdicts)
{
    build(1);
    const uint32_t eth0 = rowOf(TM_TYPE_ETH, 0);
    const uint32_t asyn0 = rowOf(TM_TYPE_ASYN, 0);
    const uint32_t asyn1 = rowOf(TM_TYPE_ASYN, 1);
    ASSERT_EQ(tmTestStart(HANDLE, eth0, TM_TEST_FULL, 3, 0, nullptr), TM_OK);
    ASSERT_EQ(tmTestStart(HANDLE, asyn0, TM_TEST_FULL, 1, 0, nullptr), TM_OK);
    ASSERT_EQ(tmTestStart(HANDLE, asyn1, TM_TEST_FULL, 1, 0, nullptr), TM_OK);
    // eth0 runs in mode 1 after a good mode 0.
    tmTestT *eth = tmTestRowGet(eth0);
    eth->modes[0] = {.time = 2000, .framesSent = 1000, .good = 999, .bad = 1};
    eth->modes[1] = {.time = 600, .framesSent = 10, .good = 10};
    eth->mode = 1;
    // asyn0 completes with 99.8 %, asyn1 is halted.
    tmTestRowGet(asyn0)->modes[0] = {.time = 6000, .framesSent = 500, .good = 499, .bad = 1, .controlVerdict = TM_CONTROL_GOOD};
    tmTestStop(asyn0, 1);
    tmTestStop(asyn1, 0);
    tmShowInterfaceStatus(HANDLE, TM_GROUP_ALL);
    const std::string text = printed();
    EXPECT_NE(text.find("Interface  State    Result              Type  (minutes)  Data( %OK )  Control"), std::string::npos) << text;

    EXPECT_EQ(lineOf(text, "eth0"), "  eth0    testing   wait 3 minutes      trans      < 1   good( 99.9)   -  ");
    EXPECT_NE(text.find("TP         < 1   good(100.0)   -   .\n\r"), std::string::npos) << text;
    EXPECT_NE(text.find("ENDEC        0   -      -      -\n\r"), std::string::npos) << text;
    EXPECT_EQ(lineOf(text, "asyn0"), "  asyn0   complete  \a* BAD                            1   BAD ( 99.8)  good");
    EXPECT_EQ(lineOf(text, "asyn1"), "  asyn1   halted    \a* BAD or no loop                 0   -      -      -");
    EXPECT_EQ(lineOf(text, "eth1"), "  eth1    no test     -                 -            -   -      -      -");
    EXPECT_EQ(tmTestRowPasses(asyn0), FALSE);
    EXPECT_EQ(tmTestRowPasses(eth0), FALSE);  // not complete

    // 99.9 % in every active mode passes; a bad control verdict fails.
    tmTestStop(eth0, 1);
    EXPECT_EQ(tmTestRowPasses(eth0), TRUE);
    tmShowRowStatus(HANDLE, eth0);
    EXPECT_NE(lineOf(printed(), "eth0").find("complete  good                trans"), std::string::npos);
    eth->modes[3].controlVerdict = TM_CONTROL_BAD;
    EXPECT_EQ(tmTestRowPasses(eth0), FALSE);
}

TEST_F(TmCore, ASignalOnlyRunCountsAsGood)
{
    build(1);
    const uint32_t asyn0 = rowOf(TM_TYPE_ASYN, 0);
    ASSERT_EQ(tmTestStart(HANDLE, asyn0, TM_TEST_FULL, 1, 0, nullptr), TM_OK);
    tmTestT *row = tmTestRowGet(asyn0);
    row->signalOnly = 1;
    row->modes[0] = {.time = 6000, .controlVerdict = TM_CONTROL_GOOD};
    tmTestStop(asyn0, 1);
    EXPECT_EQ(tmTestRowPasses(asyn0), TRUE);
    tmShowInterfaceStatus(HANDLE, TM_GROUP_BASE);
    EXPECT_EQ(lineOf(printed(), "asyn0"), "  asyn0   complete  good                             1   N/A    -     good");
}

TEST_F(TmCore, CountersDisplay)
{
    build(1);
    const uint32_t eth0 = rowOf(TM_TYPE_ETH, 0);
    ASSERT_EQ(tmTestStart(HANDLE, eth0, TM_TEST_FULL, 1, 0, nullptr), TM_OK);
    tmTestT *row = tmTestRowGet(eth0);
    row->modes[0] = {.time = 9000, .framesSent = 120, .good = 118, .bad = 2};
    row->modes[1] = {.time = 3000, .framesSent = 7, .good = 7};
    tmTestStop(eth0, 1);
    tmShowInterfaceCounters(HANDLE, TM_GROUP_BASE);
    const std::string text = printed();
    EXPECT_NE(text.find("Frame Counters"), std::string::npos);
    EXPECT_NE(text.find("  eth0    complete  trans        2         120        120        118          2\r\n"
                        "                    TP           1           7          7          7          0\r\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("  asyn0   no test                -             -          -          -          -\r\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("eth1"), std::string::npos);  // on the expansion board
}

TEST_F(TmCore, CableDisplay)
{
    build(2);
    const uint32_t first = rowOf(TM_TYPE_VCT, 1);
    const uint32_t second = rowOf(TM_TYPE_VCT, 2);
    tmTestT *row = tmTestRowGet(first);
    row->resultState = TM_RESULT_COMPLETE;
    row->pairs[0] = {TM_PAIR_GOOD, 0};
    row->pairs[1] = {TM_PAIR_SHORT, 12};
    row->pairs[2] = {TM_PAIR_OPEN, 12};
    row->pairs[3] = {7, 3};
    tmTestRowGet(second)->resultState = TM_RESULT_HALTED;
    tmShowCable(HANDLE, TM_GROUP_CABLE, 0);
    const std::string text = printed();
    EXPECT_NE(text.find("Port   Pair 1-2          Pair 3-6          Pair 5-4          Pair 7-8          \r\n"),
              std::string::npos)
        << text;
    // Columns show the pair records 1, 0, 3, 2.
    EXPECT_NE(text.find("short(12m)        good              error(3m)         open(12m)         \r\n"),
              std::string::npos)
        << text;
    // A halted diagnostic shows as never run.
    EXPECT_NE(text.find("no test           no test           no test           no test           \r\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(tmTestRowGet(second)->resultState, TM_RESULT_NONE);

    // One completed without a result in its first pair is reset too.
    row->pairs[0].status = TM_PAIR_PENDING;
    tmShowCable(HANDLE, 0, first);
    EXPECT_EQ(row->resultState, TM_RESULT_NONE);
    EXPECT_EQ(printed().find("short"), std::string::npos);
}

}  // namespace
