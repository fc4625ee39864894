// The line editor's own view: the terminal strings, the echo buffer that
// collects what the terminal is to show while a received buffer is edited,
// and the editing, history and prompt operations the keys run.
#pragma once

#include <array>
#include <cstdint>

#include "tty_int.h"

struct cmdQueuedCommandT;

// ---------------------------------------------------------------- terminals

inline constexpr uint8_t TTY_TERMINAL_DUMB = 0;
inline constexpr uint8_t TTY_TERMINAL_VT100 = 1;

// One control string of a terminal, NUL-padded.
using ttyControlT = std::array<char, 8>;

// The control strings of one terminal type.
struct ttyTerminalT {
    ttyControlT identify;
    ttyControlT reset;
    ttyControlT carriageReturn;
    ttyControlT eraseLine;
    ttyControlT eraseToEnd;
    ttyControlT saveCursor;
    ttyControlT restoreCursor;
    ttyControlT cursorUp;
    ttyControlT toColumn80;
    ttyControlT columnPrefix;
    ttyControlT columnSuffix;
};

// Indexed by `terminalType`: dumb, VT100.
extern const std::array<ttyTerminalT, 2> ttyTerminalTable_g;

// The control strings of the session's terminal (a type beyond the table
// is taken as dumb).
const ttyTerminalT &ttyTerminalOf(const ttySessionT *session);

// ---------------------------------------------------------------- echo

// One echo buffer for all sessions; only one received buffer is edited at a
// time.
inline constexpr uint32_t TTY_ECHO_SIZE = 1404;
// An editing action shows something only while the echo holds at most this
// many bytes; a plain character only while it holds fewer.
inline constexpr uint32_t TTY_ECHO_ACTION_LIMIT = 1017;

extern std::array<char, TTY_ECHO_SIZE> ttyEchoBuffer_g;
extern uint32_t ttyEchoPosition_g;

// TRUE while an editing action may add to the echo.
bool ttyEchoRoom();
// Appends bytes to the echo; what would not fit in the buffer is left out.
void ttyEchoAdd(const char *text, uint32_t length);
// Appends a NUL-terminated text, or one control string.
void ttyEchoString(const char *text);
void ttyEchoControl(const ttyControlT &control);
// Moves the terminal's cursor to column `column` (1 to 80) of its row.
void ttyEchoColumn(const ttySessionT *session, uint32_t column);
// Forgets what was collected.
void ttyEchoDiscard();

// ---------------------------------------------------------------- line geometry

// The screen row of column x (rows of 80 columns, counted from 1).
uint32_t ttyRowOf(uint32_t column);
// The row the prompt of the line ends on.
uint32_t ttyPromptRow(const ttyLineT *line);
// The column just after the last character: E.
uint32_t ttyLineEndColumn(const ttyLineT *line);

// ---------------------------------------------------------------- editing

// One key of the line editor. The session may have ended on it: the caller
// finds it again by its number.
void ttyCharProcess(ttySessionT *session, uint8_t c);
// One byte of an escape sequence.
void ttyEscapeProcess(ttySessionT *session, uint8_t c);

// A printable key: stored at the cursor (insert or overwrite) and echoed.
void ttyLineCharacter(ttySessionT *session, uint8_t c);
void ttyLineInsert(ttySessionT *session, uint8_t c);
void ttyLineDeleteBack(ttySessionT *session);
void ttyLineHome(ttySessionT *session);
void ttyLineEnd(ttySessionT *session);
void ttyCursorRight(ttySessionT *session);
void ttyCursorLeft(ttySessionT *session);
// Takes the line off the screen (the cursor ends at the prompt row's start).
void ttyLineErase(ttySessionT *session);
// Erases the line and shows the prompt again with an empty line.
void ttyLineKill(ttySessionT *session);
// Makes `text` (`length` characters) the line, after the current prompt,
// with the cursor at its end; returns the characters taken (at most 1000).
uint32_t ttyLineSet(ttySessionT *session, const char *text, uint32_t length);
// Prints the line from the prompt on through the print engine, wrapped at
// the rows of the screen.
void ttyLinePrint(const ttySessionT *session);

// ---------------------------------------------------------------- history

// Shows the history entry at the recall position as the line.
void ttyLineHistoryShow(ttySessionT *session);
void ttyHistoryPrevious(ttySessionT *session);
void ttyHistoryNext(ttySessionT *session);
void ttyHistorySearch(ttySessionT *session);

// ---------------------------------------------------------------- aliases

// Replaces, for each alias in turn, the first occurrence of its name that
// stands as a word of the completed line (text ending in CR and NUL).
void ttyAliasExpand(cmdQueuedCommandT *record);

// ---------------------------------------------------------------- prompts

// The session's prompt written into the echo instead of printed, after CR
// LF when `newline` is set.
void ttyPromptEcho(ttySessionT *session, uint32_t newline);
// TRUE in the prompt modes whose lines are commands (default, none, user
// text): history and escape keys work only there.
bool ttyPromptCommandMode(const ttySessionT *session);
