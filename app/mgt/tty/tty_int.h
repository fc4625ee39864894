// The TTY module's own view of a session: the record every part of the
// module works on, and the helpers the parts share.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>

#include "tty.h"
#include "utlpkt.h"

// The session state of the command line: the line editor runs and the
// prompt shows. In any other state input is thrown away.
inline constexpr uint8_t TTY_STATE_COMMAND = 1;

// Bit of `promptFlags`: the prompt is suppressed while a dialogue asks its
// own question.
inline constexpr uint8_t TTY_PROMPT_FLAG_SUPPRESSED = 4;

// Work word bits: output to write, input to edit.
inline constexpr uint32_t TTY_WORK_OUTPUT = 1;
inline constexpr uint32_t TTY_WORK_INPUT = 2;

// The screen is taken as rows of this many columns.
inline constexpr uint32_t TTY_SCREEN_COLUMNS = 80;
// The longest line the editor takes.
inline constexpr uint32_t TTY_LINE_MAX = 1000;

// The text of one output buffer follows its packet record.
inline constexpr uint32_t TTY_OUTPUT_TEXT_MAX = MONO_APP_BUFFER_USER_SIZE - sizeof(switchPktT);

struct ttySessionT {
    uint32_t ttyNumber = 0;
    bool attached = false;  // an owner attached it (ttyAttach)
    uint8_t state = TTY_STATE_COMMAND;
    uint32_t ownerModule = 0;
    uint16_t kind = 0;
    uint32_t ownerContext = 0;
    ttyWriteFnT writeFn = nullptr;
    // Output waiting for the owner (pool-buffer packets, oldest first), and
    // whether the owner took the last offer.
    std::deque<switchPktT *> outputQueue;
    bool outputFlowState = true;
    // Received buffers waiting for the line editor.
    std::deque<switchPktT *> inputQueue;
    // Prompt: mode, the mode ttyPromptModeSet(100) restores, columns of the
    // prompt last shown, and the suppression flag. A TTY no owner attached
    // shows no prompt.
    uint8_t promptMode = TTY_PROMPT_NONE;
    uint8_t savedPromptMode = 0;
    uint8_t promptLength = 0;
    uint8_t promptFlags = 0;
    bool echo = true;
    uint8_t lastLineEnd = 0;   // the CR or LF that ended the last line, 0 after any other key
    uint8_t escapeState = 0;   // 0 none, 1 after ESC, 2 inside a control sequence
    uint16_t privilege = 0;    // 0 user, nonzero manager
    uint8_t loginMethod = 0;   // 0 not logged in
    uint8_t secure = 0;        // 1 a login is required
    uint32_t commandBusy = 0;
    ttyInputHandlerT inputHandler = nullptr;
    uint32_t inputMode = 0;
    // The line being edited: its text, the prompt column P it started after
    // and the cursor column K (counted from 1 at the start of the prompt row).
    std::array<char, TTY_LINE_MAX + 1> line{};
    uint32_t lineLength = 0;
    uint32_t linePrompt = 0;
    uint32_t lineCursor = 1;
    uint8_t historyLength = 20;
    std::deque<std::string> history;  // newest last
};

// The record of a TTY, made on first use for a TTY number that has a
// session; nullptr for one without.
ttySessionT *ttySessionGet(uint32_t tty);
// The record of a TTY when one was made already, else nullptr; makes none.
ttySessionT *ttySessionFind(uint32_t tty);
// Calls `visit` for every session record there is, in TTY order.
void ttySessionsVisit(void (*visit)(ttySessionT *session, void *context), void *context);
// Forgets every session record, giving back the buffers they hold.
void ttySessionsClear();

// Hands `length` bytes of text to the session's terminal: queued for its
// owner's write routine, or kept in the output record when no owner writes
// for it. Text beyond one buffer goes in further buffers.
void ttyOutputText(ttySessionT *session, const char *text, uint32_t length);
// Keeps a chunk in the output record of a TTY (tests read it).
void ttyOutputRecord(uint32_t tty, const char *text, uint32_t length);

// The prompt column of the line editor: 0 without a prompt, else the
// columns of the prompt last shown.
uint32_t ttyPromptColumnGet(const ttySessionT *session);
// Prints the prompt and the partly typed line again (after other output
// has interrupted the line).
void ttyLineRedisplay(uint32_t tty);
// Starts an empty line after the prompt.
void ttyLineReset(ttySessionT *session);
// Edits one received buffer on the session (the session's line mode).
void ttyInputEdit(ttySessionT *session, const switchPktT *buffer);
// Writes one queued output buffer of the session to its owner; TRUE when
// more output waits.
bool ttyOutputWriteOne(ttySessionT *session);
