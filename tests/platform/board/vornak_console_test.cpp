// The launcher's console escape: which typed keys reach the unit, which
// power it off, across reads that split the escape from its next key, and
// the --escape key's caret notation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vornak.h"

namespace {

constexpr char CONTROL_A = 0x01;
constexpr char CONTROL_BRACKET = 0x1D;  // Control-]
constexpr char CONTROL_T = 0x14;

struct keysCaseT {
    const char *name;
    char escape;
    std::vector<std::string> reads;  // what each read of the terminal gave
    std::string toUnit;              // what reached the unit before any power-off
    bool powerOff;
};

TEST(VornakConsoleKeys, OnlyTheEscapeThenXOrQPowersOff)
{
    const std::string ctrlA(1, CONTROL_A);
    const std::string escape(1, CONTROL_BRACKET);
    const std::string ctrlT(1, CONTROL_T);
    const keysCaseT cases[] = {
        {"Ctrl-A x is the editor's start of line and a letter", CONTROL_BRACKET,
         {"show tim" + ctrlA + "x"}, "show tim" + ctrlA + "x", false},
        {"Ctrl-A twice is two keys", CONTROL_BRACKET, {ctrlA + ctrlA}, ctrlA + ctrlA, false},
        {"Control-] x", CONTROL_BRACKET, {"ab" + escape + "x"}, "ab", true},
        {"Control-] q", CONTROL_BRACKET, {escape + "q"}, "", true},
        {"Control-] split from its x", CONTROL_BRACKET, {"ab" + escape, "x"}, "ab", true},
        {"Control-] twice sends one", CONTROL_BRACKET, {escape + escape + "x"}, escape + "x",
         false},
        {"Control-] before another key sends both", CONTROL_BRACKET, {escape + "y", escape, ctrlA},
         escape + "y" + escape + ctrlA, false},
        {"upper-case X is another key", CONTROL_BRACKET, {escape + "X"}, escape + "X", false},
        {"a chosen escape", CONTROL_T, {escape + "x" + ctrlT + ctrlT}, escape + "x" + ctrlT,
         false},
        {"a chosen escape then q", CONTROL_T, {"a" + ctrlT, "q"}, "a", true},
    };
    for (const keysCaseT &c : cases) {
        vornakConsoleT console;
        console.escape = c.escape;
        std::string keys;
        bool powerOff = false;
        for (const std::string &read : c.reads)
            if (VornakConsoleKeys(&console, read.data(), read.size(), &keys) ==
                vornakConsoleInputT::PowerOff) {
                powerOff = true;
                break;
            }
        EXPECT_EQ(keys, c.toUnit) << c.name;
        EXPECT_EQ(powerOff, c.powerOff) << c.name;
    }
}

TEST(VornakConsoleKeys, TheDefaultEscapeIsControlBracket)
{
    const vornakConsoleT console;
    EXPECT_EQ(console.escape, CONTROL_BRACKET);
    EXPECT_EQ(VornakEscapeName(console.escape), "Control-]");
}

TEST(VornakEscapeParse, CaretNotationOfAControlKey)
{
    const struct {
        const char *text;
        bool valid;
        char key;
    } cases[] = {
        {"^]", true, CONTROL_BRACKET}, {"^T", true, CONTROL_T}, {"^t", true, CONTROL_T},
        {"^@", true, 0},               {"^_", true, 0x1F},      {"^?", false, 0},
        {"^", false, 0},               {"]", false, 0},         {"^]x", false, 0},
        {"", false, 0},                {"^`", false, 0},
    };
    for (const auto &c : cases) {
        char key = 'z';
        EXPECT_EQ(VornakEscapeParse(c.text, &key), c.valid) << c.text;
        if (c.valid) {
            EXPECT_EQ(key, c.key) << c.text;
        }
    }
    EXPECT_EQ(VornakEscapeName(CONTROL_T), "Control-T");
}

}  // namespace
