// The screen model the editor's tests read: scrolling inside the region,
// attributes, erasing and the right margin, on a screen that shows the row
// numbers 1 to 23 in the region and "S" on row 24.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "edit_screen_model.h"

namespace {

// Rows 1 to 23 hold their own numbers, row 24 "S"; the region is rows 1 to 23.
std::string numberedScreen_f()
{
    std::string bytes = "\x1b[2J\x1b[1;23r";
    for (int row = 1; row <= 23; ++row)
        bytes += std::to_string(row) + (row < 23 ? "\r\n" : "");
    return bytes + "\x1b[24;1HS";
}

TEST(editScreenModel, ScrollingRegionAttributesAndErasing)
{
    struct caseT {
        const char *what;
        std::string bytes;
        std::map<int, std::string> rows;  // row -> its text without trailing blanks
        int cursorRow;
        int cursorColumn;
        std::string reverse1 = "";        // the reverse characters of row 1
    };
    const caseT cases[] = {
        {"next line at the region's bottom scrolls the region up", "\x1b[23;5H\x1b" "E",
         {{1, "2"}, {22, "23"}, {23, ""}, {24, "S"}}, 23, 1},
        {"a line feed at the region's bottom does the same", "\x1b[23;5H\n",
         {{1, "2"}, {23, ""}, {24, "S"}}, 23, 5},
        {"reverse index at the region's top scrolls it down", "\x1b[1;1H\x1bM",
         {{1, ""}, {2, "1"}, {23, "22"}, {24, "S"}}, 1, 1},
        {"inside the region they only move the cursor", "\x1b[5;1H\x1bM\x1b" "E",
         {{1, "1"}, {4, "4"}, {23, "23"}}, 5, 1},
        {"an inserted line pushes the rest down to the region's bottom", "\x1b[5;3H\x1b[L",
         {{4, "4"}, {5, ""}, {6, "5"}, {23, "22"}, {24, "S"}}, 5, 1},
        {"no line is inserted outside the region", "\x1b[24;1H\x1b[L",
         {{23, "23"}, {24, "S"}}, 24, 1},
        {"a line feed on row 24 below the region scrolls nothing", "\x1b[24;1H\n",
         {{1, "1"}, {24, "S"}}, 24, 1},
        {"a new region homes the cursor; moves stop at the margins",
         "\x1b[1;24r\x1b[3;3H\x1b[9A\x1b[40B\x1b[2C\x1b[9D", {{1, "1"}}, 24, 1},
        {"reverse and bold runs", "\x1b[1;1H\x1b[0;7mab\x1b[0mc\x1b[0;1md\x1b[7me\x1b[0m",
         {{1, "abcde"}}, 1, 6, "abe"},
        {"the last column is overwritten, the cursor stays there", "\x1b[1;79Hxyz\x1b[?7l\x1b[?7h",
         {{1, std::string("1") + std::string(77, ' ') + "xz"}}, 1, 80},
        {"erase to the end of the line and the whole line", "\x1b[10;2H\x1b[K\x1b[11;1H\x1b[2K",
         {{10, "1"}, {11, ""}, {12, "12"}}, 11, 1},
        {"carriage return, backspace and relative moves", "\x1b[2;5H\r\bX\x1b[3CY",
         {{2, "X   Y"}}, 2, 6},
    };
    for (const caseT &c : cases) {
        editScreenModelT screen;
        screen.Feed(numberedScreen_f());
        screen.Feed(c.bytes);
        for (const auto &[row, text] : c.rows)
            EXPECT_EQ(screen.RowText(row), text) << c.what << ", row " << row;
        EXPECT_EQ(screen.CursorRow(), c.cursorRow) << c.what;
        EXPECT_EQ(screen.CursorColumn(), c.cursorColumn) << c.what;
        EXPECT_EQ(screen.ReverseText(1), c.reverse1) << c.what;
        EXPECT_EQ(screen.Unknown(), "") << c.what;
    }
}

TEST(editScreenModel, BoldCellsAndUnknownSequencesAreRecorded)
{
    editScreenModelT screen;
    screen.Feed("\x1b[0;1mB\x1b[0mn\x1b[5n\x1b" "7");
    EXPECT_TRUE(screen.Cell(1, 1).bold);
    EXPECT_FALSE(screen.Cell(1, 2).bold);
    EXPECT_EQ(screen.Unknown(), "ESC [5n ESC 7 ");
    EXPECT_EQ(screen.Row(1).size(), 80u);
}

}  // namespace
