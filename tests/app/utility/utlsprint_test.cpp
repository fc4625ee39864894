// The buffer back end's bounded form and fixed-point numbers.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "utlsprint.h"

namespace {

TEST(UtlSprintTest, BoundedFormCutsAndTerminates)
{
    std::array<char, 8> buffer;
    buffer.fill('#');
    EXPECT_EQ(utlSnprint(buffer.data(), 6, "%s-%u", "abcd", 12345u), 5u);
    EXPECT_STREQ(buffer.data(), "abcd-");
    EXPECT_EQ(buffer[6], '#');  // nothing past the bound
    EXPECT_EQ(utlSnprint(buffer.data(), 1, "%s", "abc"), 0u);
    EXPECT_STREQ(buffer.data(), "");
    buffer[0] = '#';
    EXPECT_EQ(utlSnprint(buffer.data(), 0, "%s", "abc"), 0u);
    EXPECT_EQ(buffer[0], '#');
}

TEST(UtlSprintTest, BoundedFormHoldsOperatorTextLongerThanTheStage)
{
    const std::string line(1000, 'x');
    std::array<char, 300> buffer;
    EXPECT_EQ(utlSnprint(buffer.data(), buffer.size(), "<%s>", line.c_str()), 299u);
    EXPECT_EQ(std::string(buffer.data()), "<" + std::string(298, 'x'));
}

TEST(UtlSprintTest, UnboundedFormReturnsTheLength)
{
    std::array<char, 2000> buffer;
    EXPECT_EQ(utlSprint(buffer.data(), "%r|%u", 'z', 1500, 7u), 1502u);
    EXPECT_EQ(std::string(buffer.data() + 1500), "|7");
}

TEST(UtlSprintTest, FixedPoint)
{
    struct caseT {
        uint32_t value, digits, scale;
        const char *text;
    };
    const caseT cases[] = {
        {1999, 2, 3, "2.00"}, {1234, 2, 3, "1.23"}, {1235, 2, 3, "1.24"},
        {5, 3, 3, "0.005"},   {99, 5, 2, "0.99"},   {4294967295u, 1, 9, "4.3"},
    };
    for (const caseT &c : cases) {
        std::array<char, 32> buffer;
        const uint32_t length = utlSprintFixed(buffer.data(), c.value, c.digits, c.scale);
        EXPECT_STREQ(buffer.data(), c.text) << c.value;
        EXPECT_EQ(length, std::string(c.text).size());
    }
}

}  // namespace
