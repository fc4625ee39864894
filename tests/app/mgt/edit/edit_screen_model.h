// An 80 x 24 VT100 screen as a terminal shows what the editor sends: cursor
// addressing and relative moves, erasing, the scrolling region with index,
// reverse index and next line, line insertion, and the bold and reverse
// attributes. Tests read rows, attributes and the cursor back.
#pragma once

#include <array>
#include <cstdint>
#include <string>

struct editScreenCellT {
    char character = ' ';
    bool bold = false;
    bool reverse = false;
};

class editScreenModelT {
public:
    static constexpr int ROWS = 24;
    static constexpr int COLUMNS = 80;

    editScreenModelT() { Reset(); }
    // A blank screen, cursor home, scrolling region the whole screen.
    void Reset();
    // Interprets the bytes as the terminal would.
    void Feed(const std::string &bytes);

    // Row 1..24 as 80 characters.
    std::string Row(int row) const;
    // Row 1..24 without the trailing blanks.
    std::string RowText(int row) const;
    const editScreenCellT &Cell(int row, int column) const;
    // The columns (from 1) of the row whose cells are reverse, as text: the
    // characters of the reverse cells in order.
    std::string ReverseText(int row) const;
    int CursorRow() const { return row_; }
    int CursorColumn() const { return column_; }
    // Every escape sequence the model did not know, for test messages.
    const std::string &Unknown() const { return unknown_; }

private:
    void Control(char c);
    void Sequence(char final);
    void Print(char c);
    void ScrollUp();
    void ScrollDown();

    std::array<std::array<editScreenCellT, COLUMNS>, ROWS> cells_{};
    int row_ = 1;
    int column_ = 1;
    int top_ = 1;
    int bottom_ = ROWS;
    bool bold_ = false;
    bool reverse_ = false;
    int state_ = 0;  // 0 text, 1 after ESC, 2 in a CSI sequence
    std::string parameters_;
    std::string unknown_;
};
