// The built-in blink patterns: their names, their step counts and the
// timing of their steps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "led_server_pattern_int.h"

namespace {

const ledPatternT &Pattern(const char *name)
{
    // The service makes them at start-up; a program without it makes them here.
    if (LedPatternFind(LED_PATTERN_NAMES[0]) == nullptr) {
        EXPECT_EQ(LedPatternsCreate(), LED_DONE);
    }
    const ledPatternT *pattern = LedPatternFind(name);
    EXPECT_NE(pattern, nullptr) << name;
    static const ledPatternT none{};
    return pattern == nullptr ? none : *pattern;
}

// "L150 D500 ..." for comparing whole sequences.
std::string Steps(const ledPatternT &pattern)
{
    std::string text;
    for (const ledPatternStepT &step : pattern.steps)
        text += (text.empty() ? "" : " ") + std::string(step.lit != 0 ? "L" : "D") +
                std::to_string(step.durationMs);
    return text;
}

TEST(LedPatternTable, NamesWithTheirStepCounts)
{
    const std::vector<std::pair<std::string, size_t>> expected = {
        {"HSINKFANFAIL", 2}, {"ENVMONFAIL", 6},    {"TEMPALARM", 12},    {"NODIMM", 2},
        {"WRONGDIMM", 20},   {"BURNINFAIL", 20}, {"PELSOSPECIAL", 64}, {"TEST_3SEC", 1},
    };
    for (const auto &[name, steps] : expected)
        EXPECT_EQ(Pattern(name.c_str()).steps.size(), steps) << name;
    EXPECT_EQ(LedPatternFind("hsinkfanfail"), nullptr);  // names compare byte by byte
    EXPECT_EQ(LedPatternFind("HSINKFAN"), nullptr);
}

TEST(LedPatternTable, StepSequences)
{
    EXPECT_EQ(Steps(Pattern("HSINKFANFAIL")), "L150 D500");
    EXPECT_EQ(Steps(Pattern("ENVMONFAIL")), "L150 D150 L150 D150 L150 D500");
    EXPECT_EQ(Steps(Pattern("TEMPALARM")),
              "L150 D150 L150 D150 L150 D150 L150 D150 L150 D150 L150 D500");
    EXPECT_EQ(Steps(Pattern("NODIMM")), "L500 D500");
    std::string wrong, burnIn;
    for (int pass = 0; pass < 10; ++pass) {
        wrong += std::string(pass == 0 ? "" : " ") + "L500 D500";
        burnIn += std::string(pass == 0 ? "" : " ") + "L9900 D100";
    }
    EXPECT_EQ(Steps(Pattern("WRONGDIMM")), wrong);
    EXPECT_EQ(Steps(Pattern("BURNINFAIL")), burnIn);
    EXPECT_EQ(Steps(Pattern("TEST_3SEC")), "L3000");
}

// A Morse word of ten letters and 32 symbols: lit 150 (dot) or 300 (dash),
// each followed by dark 150 inside a letter and dark 500 after it.
TEST(LedPatternTable, MorseWordOfTenLettersAndThirtyTwoSymbols)
{
    const ledPatternT &pattern = Pattern("PELSOSPECIAL");
    ASSERT_EQ(pattern.steps.size(), 64u);
    uint32_t letters = 0;
    for (size_t index = 0; index < pattern.steps.size(); ++index) {
        const ledPatternStepT &step = pattern.steps[index];
        if (index % 2 == 0) {
            EXPECT_EQ(step.lit, 1u) << index;
            EXPECT_TRUE(step.durationMs == 150 || step.durationMs == 300) << index;
        } else {
            EXPECT_EQ(step.lit, 0u) << index;
            EXPECT_TRUE(step.durationMs == 150 || step.durationMs == 500) << index;
            letters += step.durationMs == 500 ? 1 : 0;
        }
    }
    EXPECT_EQ(letters, 10u);
    EXPECT_EQ(pattern.steps.back().durationMs, 500u);
}

TEST(LedPatternTable, LitStepsLightElementZero)
{
    for (const char *name : LED_PATTERN_NAMES)
        for (const ledPatternStepT &step : Pattern(name).steps)
            if (step.lit != 0) {
                EXPECT_EQ(step.value.kind, LED_VALUE_BY_INDEX) << name;
                EXPECT_EQ(step.value.selector, 0u) << name;
            }
}

}  // namespace
