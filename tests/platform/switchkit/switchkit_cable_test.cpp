// The ports' cable diagnostic in the model: every pair good on a port whose
// wire has carrier, open without a wire, a pair's answer set through the
// control socket's cable command until cleared; a result only after a
// start, and bad lines and ports refused.
#include <gtest/gtest.h>

#include <string>

#include "switchkit_cable.h"
#include "switchkit_control.h"
#include "switchkit_dev_fixture.h"
#include "switchkit_model.h"

namespace {

class SwitchKitCableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(SwitchKitModelCreate(255), GT_OK);
        ASSERT_EQ(coreGeneralInit(), GT_OK);
        ASSERT_EQ(coreSysConfigInit(), GT_OK);
        ASSERT_EQ(coreCorePhase1Init({{0, 0, 0, 0, 0}}), GT_OK);
        for (uint8_t device = 0; device < 2; device++)
            switchkitdevtest::PpPhase1(device);
        ASSERT_EQ(SwitchKitModelPortsLink(0, 1, 1, 1), GT_OK);
    }
    void TearDown() override
    {
        for (uint8_t port : {1, 2})
            SwitchKitCableClear(0, port);
        SwitchKitModelCreate(255);
    }
    static std::string Serve(const std::string &line)
    {
        return SwitchKitControlServe(SwitchKitModelControlRoutines(), line);
    }
    // One diagnostic of the port, as the chip layer runs it.
    static switchKitCablePairsT Diagnose(uint8_t port)
    {
        switchKitCablePairsT pairs {};
        bool done = false;
        EXPECT_EQ(coreCableDiagStart(0, port), GT_OK);
        EXPECT_EQ(coreCableDiagResultGet(0, port, &pairs, &done), GT_OK);
        EXPECT_TRUE(done);
        return pairs;
    }
};

void ExpectPairs(const switchKitCablePairsT &pairs, const switchKitCablePairsT &expected)
{
    for (uint32_t pair = 0; pair < SWITCHKIT_CABLE_PAIRS; pair++) {
        EXPECT_EQ(pairs[pair].status, expected[pair].status) << "pair " << pair;
        EXPECT_EQ(pairs[pair].distance, expected[pair].distance) << "pair " << pair;
    }
}

constexpr switchKitCablePairT GOOD {SWITCHKIT_CABLE_GOOD, 0};
constexpr switchKitCablePairT OPEN {SWITCHKIT_CABLE_OPEN, 0};

TEST_F(SwitchKitCableTest, PairsFollowTheWireUntilATestSetsThem)
{
    ExpectPairs(Diagnose(1), {GOOD, GOOD, GOOD, GOOD});
    ExpectPairs(Diagnose(2), {OPEN, OPEN, OPEN, OPEN});

    EXPECT_EQ(Serve("cable 0.1 3-6 open 12"), R"({"ok":"cable"})");
    EXPECT_EQ(Serve("cable 0.1 7-8 short 0x20"), R"({"ok":"cable"})");
    // The records are the pairs 3-6, 1-2, 7-8, 5-4.
    ExpectPairs(Diagnose(1), {{{SWITCHKIT_CABLE_OPEN, 12}, GOOD, {SWITCHKIT_CABLE_SHORT, 32}, GOOD}});

    EXPECT_EQ(Serve("cable 0.1 clear"), R"({"ok":"cable"})");
    ExpectPairs(Diagnose(1), {GOOD, GOOD, GOOD, GOOD});
}

TEST_F(SwitchKitCableTest, AResultNeedsAStartedDiagnostic)
{
    switchKitCablePairsT pairs {};
    bool done = false;
    EXPECT_EQ(coreCableDiagResultGet(0, 1, &pairs, &done), GT_BAD_STATE);
    Diagnose(1);
    EXPECT_EQ(coreCableDiagResultGet(0, 1, &pairs, &done), GT_BAD_STATE) << "each result ends its diagnostic";
    EXPECT_EQ(coreCableDiagStart(0, 12), GT_BAD_PARAM);
    EXPECT_EQ(coreCableDiagStart(2, 0), GT_BAD_PARAM) << "no module in the bays";
    EXPECT_EQ(coreCableDiagResultGet(0, 1, nullptr, &done), GT_BAD_PARAM);
}

TEST_F(SwitchKitCableTest, BadLinesAndPortsAreRefused)
{
    const std::string usage =
        R"x({"error":"cable takes: PORT PAIR good|short|open|failed METRES (PAIR 1-2, 3-6, 5-4 or 7-8; )x"
        R"x(METRES 0 to 255), or PORT clear"})x";
    for (const char *line : {"cable", "cable 0.1", "cable 0.1 3-6", "cable 0.1 3-6 open", "cable 0.1 4-5 open 1",
                             "cable 0.1 3-6 broken 1", "cable 0.1 3-6 open 256", "cable 0.1 3-6 open -1",
                             "cable 0.1 3-6 open 1 2", "cable 0.1 wipe", "cable 0.x clear", "cable 4.0 clear"})
        EXPECT_EQ(Serve(line), usage) << line;
    EXPECT_EQ(Serve("cable 0.12 clear").find("error"), 2u);
    EXPECT_EQ(Serve("cable 2.0 1-2 open 3"), R"({"error":"the board has no such port"})");
}

}  // namespace
