// The TTY layer's face to the print engine and the message system: output
// chunks per TTY, a session's input-line state and its command history.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "utlprint.h"

inline constexpr uint32_t TTY_FIRST = 16;       // the console
inline constexpr uint32_t TTY_LIMIT = 0x2000;   // TTY numbers are 16..0x1fff
// The length argument of ttyOutputSend carries this flag above the length.
inline constexpr uint32_t TTY_OUTPUT_LENGTH_FLAG = 0x300;

// Hands a pool buffer whose first `lengthAndFlag` - 0x300 bytes are output
// text to TTY `tty`'s session; the TTY layer owns (and frees) the buffer from
// then on. A TTY without a session, a TTY number outside 16..0x1fff, or a
// length argument below 0x300 or beyond the buffer, drops the buffer.
// Returns 0 when the text was taken, 1 when it was dropped.
uint32_t ttyOutputSend(void *buffer, uint32_t lengthAndFlag, uint32_t reserved, uint32_t tty);

// The chunks delivered to a TTY since the last take, one string a chunk, in
// order; taking them empties the record. Tests read it.
std::vector<std::string> ttyOutputTake(uint32_t tty);
// Every TTY's chunks since the last take, by TTY number; empties the record.
std::map<uint32_t, std::vector<std::string>> ttyOutputTakeAll();
// Sessions: every TTY 16..0x1fff has one until a test closes it.
void ttySessionSet(uint32_t tty, bool open);
bool ttySessionExists(uint32_t tty);

// A session's input-line state as ttyInputStateGet copies it into a pool
// buffer: cursor and end positions count from 1.
inline constexpr uint32_t TTY_INPUT_LINE_MAX = 1024;
struct ttyInputStateT {
    uint32_t cursor;
    uint32_t end;
    char line[TTY_INPUT_LINE_MAX + 1];
};
// A pool buffer holding a copy of TTY `tty`'s input-line state, or nullptr
// when the TTY has no session; the caller frees it with monoAppBufferFree.
ttyInputStateT *ttyInputStateGet(uint32_t tty);
// Sets the partial line a session shows and its cursor (from 1); the end is
// the line's length + 1. Tests use it.
void ttyInputStateSet(uint32_t tty, const char *line, uint32_t cursor);
// Forgets every session's record: chunks, closed sessions and input lines.
void ttyReset();

// Lists at most `count` entries of the session's command history to
// `handle`; no history is kept yet, so nothing is listed. Returns 0.
uint32_t ttyHistorySelect(utlPrintHandleT handle, uint32_t session, uint32_t count);

// ---------------------------------------------------------------- sessions as the command processor sees them

struct cmdQueuedCommandT;
// The routine that receives a session's completed input lines in place of
// normal command input; its result is 0.
using ttyInputHandlerT = uint32_t (*)(uint32_t tty, const char *line);
// Sets the input handler (nullptr: normal command input) and the input mode.
void ttyInputHandlerSet(uint32_t tty, ttyInputHandlerT handler, uint32_t mode);
// The command-busy mark of a session (0 without a session) and its setter.
uint32_t ttyCommandBusyGet(uint32_t tty);
void ttyCommandBusySet(uint32_t tty, uint32_t busy);
// Prints the session's prompt (state and prompt mode permitting).
void ttyPromptPrint(uint32_t tty);
// Prompt modes: 1 no prompt; 100 restores the mode saved before the last change.
inline constexpr uint32_t TTY_PROMPT_NONE = 1;
inline constexpr uint32_t TTY_PROMPT_RESTORE = 100;
void ttyPromptModeSet(uint32_t tty, uint32_t mode);
void ttyEchoSet(uint32_t tty, bool on);
// Prints the prompt, marks the session busy and puts `text` back into its
// edit buffer so that the user goes on editing it.
void ttyInputLineRestore(uint32_t tty, const char *text);
// The session's command history length (20 without a session) and an added
// line (the oldest dropped when full; a line equal to the newest is not added).
uint32_t ttyHistoryLengthGet(uint32_t tty);
void ttyHistoryAdd(uint32_t tty, const cmdQueuedCommandT *record);

// The terminal sessions' main-loop work word, their service (clears the word
// when drained) and their 1 s step.
extern volatile uint32_t ttyWork_g;
void ttyService();
void ttySecondTick();
