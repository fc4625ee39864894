// Damping parameter sets: the decay factor and index lookup tables against
// their formulas, the derived values, and the set table's create, change,
// destroy and selection rules.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "bgp_unit.h"
#include "bgpcmd.h"
#include "bgpdamp.h"
#include "bgpdb.h"
#include "bgprib.h"
#include "cmd_driver.h"

namespace {

constexpr uint32_t CONSOLE = 16;

class bgpDampSetTest : public bgpTest {
protected:
    void SetUp() override
    {
        bgpTest::SetUp();
        cmdDriverDiscard();
    }
    static std::string Shown() { return cmdDriverCollect().text(CONSOLE); }
    static bool Has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }
    static const bgpDampParamSetT &Set(uint32_t index)
    {
        const bgpDampParamSetT *set = bgpDampParamSetGet(index);
        EXPECT_NE(set, nullptr);
        static const bgpDampParamSetT none{};
        return set != nullptr ? *set : none;
    }
};

// The decay factor of k ticks at a half-life of h minutes, in 1/1024.
double Factor(uint32_t h, uint32_t k) { return 1024.0 * std::pow(2.0, -static_cast<double>(k) / (6.0 * h)); }

TEST_F(bgpDampSetTest, DecayTablesFollowTheHalfLifeAndEndBelowOneTwentieth)
{
    struct caseT {
        uint32_t halfLife;
        uint32_t length;
    };
    // Short half-lives end at their first factor below 0.05; from 6 minutes
    // on, the table's 150 entries end first.
    const caseT cases[] = {{1, 27}, {2, 53}, {3, 79}, {4, 105}, {5, 131}, {6, 150}, {15, 150}, {45, 150}};
    for (const caseT &c : cases) {
        ASSERT_EQ(bgpDampGenerateDecayFactorTable(c.halfLife), 1u);
        const uint32_t *table = bgpDampDecayFactorTable_g[c.halfLife];
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(bgpDampDecayFactorTableLength_g[c.halfLife], c.length) << "half-life " << c.halfLife;
        for (uint32_t k = 0; k < c.length; ++k)
            EXPECT_NEAR(table[k], Factor(c.halfLife, k), 1.5) << "half-life " << c.halfLife << " tick " << k;
        if (c.length < 150) {
            EXPECT_LT(table[c.length - 1], 0.05 * 1024);
            EXPECT_GE(table[c.length - 2], 0.05 * 1024 - 1);
        }
    }
    const uint32_t *h15 = bgpDampDecayFactorTable_g[15];
    const uint32_t *h1 = bgpDampDecayFactorTable_g[1];
    EXPECT_EQ((std::vector<uint32_t>{h15[0], h15[1], h15[2], h15[3], h15[4], h15[5], h15[148], h15[149]}),
              (std::vector<uint32_t>{1024, 1016, 1008, 1000, 992, 985, 327, 325}));
    EXPECT_EQ((std::vector<uint32_t>{h1[0], h1[1], h1[2], h1[3], h1[25], h1[26]}),
              (std::vector<uint32_t>{1024, 912, 812, 724, 57, 50}));
    EXPECT_EQ(bgpDampGenerateDecayFactorTable(0), 0u);
    EXPECT_EQ(bgpDampGenerateDecayFactorTable(46), 0u);
}

TEST_F(bgpDampSetTest, TheDefaultSetAndACreatedSetCarryTheirIndexTables)
{
    // Set 0 from start-up: the defaults, disabled, and its derived values.
    const bgpDampParamSetT &standard = Set(0);
    EXPECT_STREQ(standard.description, "DEFAULT");
    EXPECT_EQ(standard.suppression, 2000u);
    EXPECT_EQ(standard.reuse, 750u);
    EXPECT_EQ(standard.halfLife, 15u);
    EXPECT_EQ(standard.maxHold, 4u);
    EXPECT_EQ(standard.enabled, 0u);
    EXPECT_EQ(standard.ceiling, 12000u);
    EXPECT_EQ(standard.forget, 20u);
    ASSERT_EQ(standard.indexLookupTableLength, 150u);
    EXPECT_EQ((std::vector<uint32_t>(standard.indexLookupTable, standard.indexLookupTable + 4)),
              (std::vector<uint32_t>{750, 755, 761, 768}));
    EXPECT_EQ(standard.indexLookupTable[149], 2363u);

    struct caseT {
        uint32_t reuse, halfLife, maxHold;
        uint32_t length, ceiling, forget;
    };
    const caseT cases[] = {
        {750, 1, 4, 24, 12000, 20},  // the 25th entry, 12190, passes the ceiling
        {750, 15, 4, 150, 12000, 20},
        {40, 3, 1, 19, 80, 20},      // past the ceiling after one half-life (18 ticks)
        {30, 45, 8, 150, 7680, 15},  // forget: reuse / 2 from 40 down
        {1, 2, 2, 28, 4, 1},         // reuse / 2 is 0: forget 1; 1024 / T[i] reaches 5 at tick 28
        {32000, 45, 8, 150, 8192000, 20},
    };
    for (uint32_t i = 0; i < std::size(cases); ++i) {
        const caseT &c = cases[i];
        const uint32_t index = i + 1;
        ASSERT_EQ(bgpDampCreateParamSet(CONSOLE, index, "", 32000, c.reuse, c.halfLife, c.maxHold), 1u);
        const bgpDampParamSetT &set = Set(index);
        EXPECT_EQ(set.ceiling, c.ceiling) << "set " << index;
        EXPECT_EQ(set.forget, c.forget) << "set " << index;
        EXPECT_EQ(set.indexLookupTableLength, c.length) << "set " << index;
        EXPECT_EQ(set.indexLookupTable[0], c.reuse);
        // Entry i is the FoM that decays to the reuse threshold in i ticks.
        const uint32_t *decay = bgpDampDecayFactorTable_g[c.halfLife];
        for (uint32_t k = 0; k < set.indexLookupTableLength; ++k) {
            EXPECT_LE(set.indexLookupTable[k], set.ceiling);
            EXPECT_NEAR(set.indexLookupTable[k], c.reuse * 1024.0 / decay[k], 1.0 + c.reuse / 1000.0)
                << "set " << index << " tick " << k;
        }
    }
    // Sets of one half-life share its table: a second set does not make another.
    const uint32_t *before = bgpDampDecayFactorTable_g[1];
    ASSERT_EQ(bgpDampCreateParamSet(CONSOLE, 20, "again", 2000, 750, 1, 4), 1u);
    EXPECT_EQ(bgpDampDecayFactorTable_g[1], before);
}

TEST_F(bgpDampSetTest, RoundedShiftRoundsHalvesUp)
{
    EXPECT_EQ(bgpDampRoundedBitShift(1536, 10), 2u);
    EXPECT_EQ(bgpDampRoundedBitShift(1535, 10), 1u);
    EXPECT_EQ(bgpDampRoundedBitShift(512, 10), 1u);
    EXPECT_EQ(bgpDampRoundedBitShift(511, 10), 0u);
    // A FoM at the largest ceiling times a full factor keeps its high bits.
    EXPECT_EQ(bgpDampRoundedBitShift(uint64_t{8192000} * 1024, 10), 8192000u);
}

}  // namespace
