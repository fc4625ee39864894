// The GUI command buffer: the command lines MAKE_COMMAND builds from a
// template and server inserts, for the statements that run them, write them
// to a file, hand line 0 to a CALL or keep them in list variables; and the
// delayed-command store, whose batches of lines run one after the other,
// each after its delay, once the page that queued them has been served.
#pragma once

#include <cstdint>

struct guiPageRunT;

inline constexpr uint32_t GUI_CMD_BUFFER_LINES = 20;
// Bytes of text the buffer holds in all, the NULs ending earlier lines
// counted.
inline constexpr uint32_t GUI_CMD_BUFFER_TEXT_MAX = 2000;

// Module start: the buffer (one pool buffer, kept by a second call) clear,
// the refused flag off, and guiDelayedInit.
void guiCmdBufferInit();
uint32_t guiCmdBufferLineCount();
// Line k, nullptr when k >= the line count.
const char *guiCmdBufferLineGet(uint32_t k);
// 1 when line 0 is not empty.
uint32_t guiCmdBufferHasText();
// Line 0 empty and no lines; the write position is left where it is.
void guiCmdBufferClear();
// 1 when the write position stands past the buffer's start.
uint32_t guiCmdBufferPastStart();
// The buffer's text from its start: line 0 ("" when clear).
const char *guiCmdBufferText();
// Appends the text at the write position (a clear buffer starts line 0):
// 1, or 0 when it would take the text past GUI_CMD_BUFFER_TEXT_MAX (then
// nothing is appended).
uint32_t guiCmdBufferAppend(const char *text);
// 1 once MAKE_COMMAND refused an unsafe value in this action: the
// statements that run or write the buffer's lines then do nothing.
uint32_t guiCmdBufferRefused();
// The end of an action or page: the buffer cleared, the refused flag off.
void guiCmdBufferActionEnd();

// MAKE_COMMAND: reads the template (2-byte length, the bytes), the insert
// count (1 byte) and the inserts (5 bytes each, one for each %s), and when
// the statement runs writes the template's text into the buffer. Escapes:
// %s the next insert's value, % and another character that character, LF a
// new line (while fewer than 20), \s the buffer cleared, \l the current
// line restarted, \b the current line dropped, \\ a backslash. A value
// holding a control character or a double quote, or a blank or "=" where
// the template around it is not inside double quotes, is left out and
// refused: an invalid-input item of kind 2 and the refused flag. A template
// longer than GUI_COMMAND_TEMPLATE_MAX (guicode.h) is a data error.
void guiCStmtMakeCommand(guiPageRunT *run);

// Delayed commands.
inline constexpr char GUI_DELAYED_FULL_TEXT[] = "Delayed commands not queued: the delayed command store is full";
void guiDelayedInit();
// Copies the buffer's lines into the store as one batch run after `delay`
// units of 100 ms counted from the end of the batch before it (a batch whose
// timer runs included), with the privilege of the request served now: 1
// queued; 0 when the lines do not fit the store (20 lines,
// GUI_CMD_BUFFER_TEXT_MAX bytes across the waiting batches: the command
// error GUI_DELAYED_FULL_TEXT), when the buffer holds no line, when the rules
// refuse the request's command lines (the refusal is then a command error),
// or when the pool has no buffer for the store.
uint32_t guiDelayedQueue(uint16_t delay);
// A page has been served: the oldest batch's timer starts unless one runs.
void guiDelayedStart();
// The delay timer's expiry (main loop): the batch's lines run at once, each
// with guiRunCommandAs and the privilege it was queued with, whatever the
// command error list holds; then the next batch's timer starts.
void guiDelayedExpiry(uintptr_t argument);
