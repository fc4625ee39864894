// The board description's "module_bays": the bays the board wires, 0 to 2,
// none when the key is absent; any other value makes the description
// invalid with the reason.
#include <gtest/gtest.h>

#include <string>

#include "board_description.h"

namespace {

TEST(BoardDescriptionModuleBays, WholeNumberFromZeroToTwo)
{
    struct caseT {
        const char *text;
        bool parsed;
        uint32_t bays;
        const char *reason;
    };
    const caseT cases[] = {
        {"{}", true, 0, ""},
        {"{\"module_bays\": 0}", true, 0, ""},
        {"{\"module_bays\": 2, \"pll_ratio\": 8}", true, 2, ""},
        {"{\"module_bays\": 3}", false, 0, "\"module_bays\" is larger than 2"},
        {"{\"module_bays\": 4294967296}", false, 0, "\"module_bays\" is not a whole number"},
        {"{\"module_bays\": \"1\"}", false, 0, "\"module_bays\" is not a whole number"},
        {"{\"module_bays\": -1}", false, 0, "\"module_bays\" is not a whole number"},
        {"{\"module_bays\": 1.0}", false, 0, "\"module_bays\" is not a whole number"},
    };
    for (const caseT &c : cases) {
        boardDescriptionT board;
        std::string reason;
        EXPECT_EQ(BoardDescriptionParse(c.text, &board, &reason) == TRUE, c.parsed) << c.text;
        EXPECT_EQ(reason, c.reason) << c.text;
        if (c.parsed) {
            EXPECT_EQ(board.moduleBays, c.bays) << c.text;
        }
    }
}

}  // namespace
