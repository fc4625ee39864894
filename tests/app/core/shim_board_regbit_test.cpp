#include <gtest/gtest.h>

#include "shim_board_regbit.h"

namespace {

using operationT = BOOL (*)(const boardRegBitT *);

struct caseT {
    const char *name;
    operationT operation;
    uint8_t polarity;
    uint8_t expected;  // from a shadow of 0x5A under the mask 0x0F
};

// The mask's bits are set or cleared on top of the shadow byte, never on
// top of what the register reads.
const caseT cases_f[] = {
    {"on, active low", boardRegBitOn, 0, 0x50},
    {"on, active high", boardRegBitOn, 1, 0x5F},
    {"off, active low", boardRegBitOff, 0, 0x5F},
    {"off, active high", boardRegBitOff, 1, 0x50},
    {"on both, active low", boardRegBitOnBoth, 0, 0x50},
    {"on both, active high", boardRegBitOnBoth, 7, 0x5F},
    {"off both, active low", boardRegBitOffBoth, 0, 0x5F},
    {"off both, active high", boardRegBitOffBoth, 1, 0x50},
};

}  // namespace

TEST(BoardRegBit, DrivesTheMaskedBitsFromTheShadowToRegisterAndShadow)
{
    for (const caseT &c : cases_f) {
        volatile uint8_t reg = 0xA5;
        volatile uint8_t shadow = 0x5A;
        const boardRegBitT bit = {0, &reg, &shadow, 0x0F, c.polarity};
        EXPECT_TRUE(c.operation(&bit)) << c.name;
        EXPECT_EQ(reg, c.expected) << c.name;
        EXPECT_EQ(shadow, c.expected) << c.name;
    }
}

TEST(BoardRegBit, ARegisterThatIsItsOwnShadowKeepsItsOtherBits)
{
    for (const caseT &c : cases_f) {
        volatile uint8_t reg = 0x5A;
        const boardRegBitT bit = {0, &reg, &reg, 0x0F, c.polarity};
        EXPECT_TRUE(c.operation(&bit)) << c.name;
        EXPECT_EQ(reg, c.expected) << c.name;
    }
}

TEST(BoardRegBit, ANonZeroStateOrAMissingAddressTouchesNothing)
{
    for (const caseT &c : cases_f) {
        volatile uint8_t reg = 0xA5;
        volatile uint8_t shadow = 0x5A;
        const boardRegBitT held = {1, &reg, &shadow, 0x0F, c.polarity};
        EXPECT_FALSE(c.operation(&held)) << c.name;
        const boardRegBitT noRegister = {0, nullptr, &shadow, 0x0F, c.polarity};
        EXPECT_FALSE(c.operation(&noRegister)) << c.name;
        const boardRegBitT noShadow = {0, &reg, nullptr, 0x0F, c.polarity};
        EXPECT_FALSE(c.operation(&noShadow)) << c.name;
        EXPECT_FALSE(c.operation(nullptr)) << c.name;
        EXPECT_EQ(reg, 0xA5) << c.name;
        EXPECT_EQ(shadow, 0x5A) << c.name;
    }
}
