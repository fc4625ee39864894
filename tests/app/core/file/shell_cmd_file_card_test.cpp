// The card commands on a board whose card slot is empty: every one of them
// stops at once with "Card not found" and touches nothing.
#include <gtest/gtest.h>

#include <string>

#include "file_test_unit.h"

namespace {

constexpr uint32_t CONSOLE = 16;
constexpr char NOT_FOUND[] = "Error (3034061): Card not found.";

class fileCardTest : public fileUnitTest {};

TEST_F(fileCardTest, EveryCardCommandNeedsACard)
{
    for (const char *line : {"show card", "show card counters", "reset card", "reset card counters",
                             "clear card totally", "clear card", "sh ca cou"}) {
        const cmdDriverResultT result = cmdDriverRun(line);
        const std::string shown = result.text(CONSOLE);
        EXPECT_NE(shown.find(NOT_FOUND), std::string::npos) << line << ": " << shown;
        EXPECT_EQ(shown.find("Operation successful"), std::string::npos) << line << ": " << shown;
        EXPECT_EQ(shown.find("Volume"), std::string::npos) << line << ": " << shown;
    }
}

}  // namespace
