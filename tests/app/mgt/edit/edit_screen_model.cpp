// The VT100 screen model. The editor turns autowrap off while it runs, so a
// character printed at column 80 overwrites that column and the cursor stays
// there; ESC [ ? 7 h and ESC [ ? 7 l are accepted and change nothing, as no
// test prints past column 80 with autowrap on. Setting the scrolling region
// homes the cursor, as a VT100 does; IND (a line feed) and RI scroll the
// region only when the cursor stands on its bottom or top row.
#include "edit_screen_model.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

constexpr char ESC = 0x1b;

// The numbers of a CSI parameter string; an empty field is 0.
std::vector<int> numbers_f(const std::string &parameters)
{
    std::vector<int> values;
    size_t from = 0;
    for (;;) {
        const size_t end = parameters.find(';', from);
        const std::string field = parameters.substr(from, end - from);
        values.push_back(field.empty() ? 0 : std::atoi(field.c_str()));
        if (end == std::string::npos)
            return values;
        from = end + 1;
    }
}

// The first parameter, or `fallback` when it is absent or 0.
int first_f(const std::vector<int> &values, int fallback)
{
    return values.empty() || values[0] == 0 ? fallback : values[0];
}

}  // namespace

void editScreenModelT::Reset()
{
    for (auto &row : cells_)
        row.fill(editScreenCellT{});
    row_ = column_ = 1;
    top_ = 1;
    bottom_ = ROWS;
    bold_ = reverse_ = false;
    state_ = 0;
    parameters_.clear();
    unknown_.clear();
}

void editScreenModelT::Feed(const std::string &bytes)
{
    for (const char c : bytes) {
        if (state_ == 1) {
            state_ = 0;
            switch (c) {
            case '[':
                state_ = 2;
                parameters_.clear();
                break;
            case 'M':  // reverse index
                if (row_ == top_)
                    ScrollDown();
                else if (row_ > 1)
                    --row_;
                break;
            case 'E':  // next line
                column_ = 1;
                Control('\n');
                break;
            case 'D':  // index
                Control('\n');
                break;
            default:
                unknown_ += std::string("ESC ") + c + " ";
                break;
            }
        } else if (state_ == 2) {
            if ((c >= '0' && c <= '9') || c == ';' || c == '?') {
                parameters_ += c;
            } else {
                state_ = 0;
                Sequence(c);
            }
        } else if (c == ESC) {
            state_ = 1;
        } else if (static_cast<unsigned char>(c) < 32 || c == 0x7f) {
            Control(c);
        } else {
            Print(c);
        }
    }
}

void editScreenModelT::Control(char c)
{
    switch (c) {
    case '\r':
        column_ = 1;
        break;
    case '\n':
        if (row_ == bottom_)
            ScrollUp();
        else if (row_ < ROWS)
            ++row_;
        break;
    case '\b':
        if (column_ > 1)
            --column_;
        break;
    case '\t':
        column_ = std::min(COLUMNS, (column_ - 1) / 8 * 8 + 9);
        break;
    default:  // bell, NUL and the rest show nothing
        break;
    }
}

void editScreenModelT::Sequence(char final)
{
    const std::vector<int> values = numbers_f(parameters_);
    const int count = first_f(values, 1);
    auto &row = cells_[row_ - 1];
    switch (final) {
    case 'H':
    case 'f':
        row_ = std::clamp(first_f(values, 1), 1, ROWS);
        column_ = std::clamp(values.size() > 1 && values[1] > 0 ? values[1] : 1, 1, COLUMNS);
        return;
    case 'A':
        row_ = std::max(row_ >= top_ ? top_ : 1, row_ - count);
        return;
    case 'B':
        row_ = std::min(row_ <= bottom_ ? bottom_ : ROWS, row_ + count);
        return;
    case 'C':
        column_ = std::min(COLUMNS, column_ + count);
        return;
    case 'D':
        column_ = std::max(1, column_ - count);
        return;
    case 'J': {
        const int mode = values.empty() ? 0 : values[0];
        for (int r = 1; r <= ROWS; ++r) {
            if ((mode == 0 && r > row_) || (mode == 1 && r < row_) || mode == 2)
                cells_[r - 1].fill(editScreenCellT{});
        }
        if (mode == 0)
            std::fill(row.begin() + column_ - 1, row.end(), editScreenCellT{});
        else if (mode == 1)
            std::fill(row.begin(), row.begin() + column_, editScreenCellT{});
        else if (mode != 2)
            break;
        return;
    }
    case 'K': {
        const int mode = values.empty() ? 0 : values[0];
        if (mode == 0)
            std::fill(row.begin() + column_ - 1, row.end(), editScreenCellT{});
        else if (mode == 1)
            std::fill(row.begin(), row.begin() + column_, editScreenCellT{});
        else if (mode == 2)
            row.fill(editScreenCellT{});
        else
            break;
        return;
    }
    case 'r': {
        const int top = first_f(values, 1);
        const int bottom = values.size() > 1 && values[1] > 0 ? values[1] : ROWS;
        if (top < bottom && bottom <= ROWS) {
            top_ = top;
            bottom_ = bottom;
            row_ = column_ = 1;
            return;
        }
        break;
    }
    case 'L':
        if (row_ < top_ || row_ > bottom_)
            return;
        for (int inserted = 0; inserted < count; ++inserted) {
            for (int r = bottom_; r > row_; --r)
                cells_[r - 1] = cells_[r - 2];
            row.fill(editScreenCellT{});
        }
        column_ = 1;
        return;
    case 'm': {
        bool known = true;
        for (const int value : values) {
            if (value == 0)
                bold_ = reverse_ = false;
            else if (value == 1)
                bold_ = true;
            else if (value == 7)
                reverse_ = true;
            else
                known = false;
        }
        if (known)
            return;
        break;
    }
    case 'h':
    case 'l':
        if (parameters_ == "?7")
            return;
        break;
    default:
        break;
    }
    unknown_ += "ESC [" + parameters_ + final + " ";
}

void editScreenModelT::Print(char c)
{
    cells_[row_ - 1][column_ - 1] = editScreenCellT{c, bold_, reverse_};
    if (column_ < COLUMNS)
        ++column_;
}

void editScreenModelT::ScrollUp()
{
    for (int r = top_; r < bottom_; ++r)
        cells_[r - 1] = cells_[r];
    cells_[bottom_ - 1].fill(editScreenCellT{});
}

void editScreenModelT::ScrollDown()
{
    for (int r = bottom_; r > top_; --r)
        cells_[r - 1] = cells_[r - 2];
    cells_[top_ - 1].fill(editScreenCellT{});
}

std::string editScreenModelT::Row(int row) const
{
    std::string text;
    for (int column = 1; column <= COLUMNS; ++column)
        text += Cell(row, column).character;
    return text;
}

std::string editScreenModelT::RowText(int row) const
{
    std::string text = Row(row);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

const editScreenCellT &editScreenModelT::Cell(int row, int column) const
{
    static const editScreenCellT outside{};
    if (row < 1 || row > ROWS || column < 1 || column > COLUMNS)
        return outside;
    return cells_[row - 1][column - 1];
}

std::string editScreenModelT::ReverseText(int row) const
{
    std::string text;
    for (int column = 1; column <= COLUMNS; ++column) {
        if (Cell(row, column).reverse)
            text += Cell(row, column).character;
    }
    return text;
}
