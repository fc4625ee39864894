// The editor's help screen: every key in two columns over the whole 24
// rows, the right column from screen column 41. Enter leaves it (the help
// mode of the input handler).
#include "edit_int.h"

#include <array>

#include "utlprint.h"

namespace {

// One print of the help screen with the character and count of each of its
// %r conversions (unused pairs are ignored by the format).
struct helpPrintT {
    const char *format;
    char first;
    int32_t firstCount;
    char second;
    int32_t secondCount;
};

constexpr std::array<helpPrintT, 38> HELP_PRINTS{{
    {"\x1b[1;1H\x1b[1;24r\x1b[2K", ' ', 0, ' ', 0},
    {"%r\x1b[0;1mEdit V1.2\x1b[0m\r\n\x1b[2K\r\n", ' ', 34, ' ', 0},
    {"\x1b[2K\x1b[0;1mCursor Movement%rDeletion\x1b[0m\r\n", ' ', 25, ' ', 0},
    {"\x1b[2KUpArrow %r cursor up one line%r", '.', 5, ' ', 8},
    {"Ctrl+T %r delete one word right\r\n", '.', 6, ' ', 0},
    {"\x1b[2KDownArrow %r cursor down one line%r", '.', 3, ' ', 6},
    {"Ctrl+Y %r delete line\r\n", '.', 6, ' ', 0},
    {"\x1b[2KRightArrow %r cursor right one column\r\n", '.', 2, ' ', 0},
    {"\x1b[2KLeftArrow %r cursor left one column%r", '.', 3, ' ', 4},
    {"\x1b[0;1mBlock Operations\x1b[0m\r\n", ' ', 0, ' ', 0},
    {"\x1b[2KCtrl+B %r move to start of file%r", '.', 6, ' ', 5},
    {"Ctrl+K+B %r begin block mark\r\n", '.', 4, ' ', 0},
    {"\x1b[2KCtrl+D %r move to end of file%r", '.', 6, ' ', 7},
    {"Ctrl+K+C %r copy block to paste\r\n", '.', 4, ' ', 0},
    {"\x1b[2KCtrl+A %r move to start of line%r", '.', 6, ' ', 5},
    {"Ctrl+K+D %r unmark block\r\n", '.', 4, ' ', 0},
    {"\x1b[2KCtrl+E %r move to end of line%r", '.', 6, ' ', 7},
    {"Ctrl+K+U %r cut block to paste\r\n", '.', 4, ' ', 0},
    {"\x1b[2KCtrl+U %r move up one screen%r", '.', 6, ' ', 8},
    {"Ctrl+K+V %r paste block\r\n", '.', 4, ' ', 0},
    {"\x1b[2KCtrl+V %r move down one screen%r", '.', 6, ' ', 6},
    {"Ctrl+K+Y %r delete block\r\n", '.', 4, ' ', 0},
    {"\x1b[2KCtrl+X %r move down one line\r\n", '.', 6, ' ', 0},
    {"\x1b[2KCtrl+Z %r move up one line%r", '.', 6, ' ', 10},
    {"\x1b[0;1mSearch\x1b[0m\r\n", ' ', 0, ' ', 0},
    {"\x1b[2KCtrl+F %r move one word right%r", '.', 6, ' ', 7},
    {"Ctrl+K+F %r find text\r\n", '.', 4, ' ', 0},
    {"\x1b[2K%r", ' ', 40, ' ', 0},
    {"Ctrl+L %r find again\r\n", '.', 6, ' ', 0},
    {"\x1b[2K\x1b[0;1mMiscellaneous\x1b[0m\r\n", ' ', 0, ' ', 0},
    {"\x1b[2KCtrl+I %r insert mode%r", '.', 6, ' ', 15},
    {"\x1b[0;1mExit\x1b[0m\r\n", ' ', 0, ' ', 0},
    {"\x1b[2KCtrl+O %r overstrike mode%r", '.', 6, ' ', 11},
    {"Ctrl+K+X %r exit editor, with save\r\n", '.', 4, ' ', 0},
    {"\x1b[2KCtrl+W %r refresh the screen%r", '.', 6, ' ', 8},
    {"Ctrl+C %r abort the editor\r\n", '.', 6, ' ', 0},
    {"\x1b[2KCtrl+K+O %r open a file\r\n", '.', 4, ' ', 0},
    {"\x1b[2K\r\n\x1b[2K%rPress <RETURN> to continue", ' ', 27, ' ', 0},
}};

}  // namespace

void editHelpShow(editSessionT *ed)
{
    ed->mode = EDIT_MODE_HELP;
    for (const helpPrintT &print : HELP_PRINTS)
        utlPrint(ed->tty, print.format, print.first, print.firstCount, print.second,
                 print.secondCount);
}
