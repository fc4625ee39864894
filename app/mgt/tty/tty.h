// The TTY layer: terminal sessions named by TTY number. Owners (the asyn
// port shim for the console) attach a session and deliver received bytes;
// the line editor echoes them and hands completed lines to the command
// processor; output from the print engine is queued for the owner's write
// routine. A TTY that no owner attached keeps its output in a record that
// tests read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "utlmsg.h"
#include "utlprint.h"

struct switchPktT;

inline constexpr uint32_t TTY_FIRST = 16;       // the console
inline constexpr uint32_t TTY_LIMIT = 0x2000;   // TTY numbers are 16..0x1fff
// The length argument of ttyOutputSend carries this flag above the length.
inline constexpr uint32_t TTY_OUTPUT_LENGTH_FLAG = 0x300;

// Hands a pool buffer whose first `lengthAndFlag` - 0x300 bytes are output
// text to TTY `tty`'s session; the TTY layer owns (and frees) the buffer from
// then on. A TTY without a session, a TTY number outside 16..0x1fff, or a
// length argument below 0x300 or beyond the record's text area, drops the
// buffer. An attached session's owner gets the text; otherwise it is kept
// in the TTY's output record.
// Returns 0 when the text was taken, 1 when it was dropped.
uint32_t ttyOutputSend(void *buffer, uint32_t lengthAndFlag, uint32_t reserved, uint32_t tty);

// The chunks delivered to a TTY since the last take, one string a chunk, in
// order; taking them empties the record. Tests read it.
std::vector<std::string> ttyOutputTake(uint32_t tty);
// Every TTY's chunks since the last take, by TTY number; empties the record.
std::map<uint32_t, std::vector<std::string>> ttyOutputTakeAll();
// Sessions: every TTY 16..0x1fff has one until a test closes it; only an
// attached session has an owner, a prompt and a line editor fed by input.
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
// Forgets every session's record: chunks, closed sessions, input lines,
// owners and queued buffers.
void ttyReset();

// Lists at most `count` entries of the session's command history to
// `handle`; no history is kept yet, so nothing is listed. Returns 0.
uint32_t ttyHistorySelect(utlPrintHandleT handle, uint32_t session, uint32_t count);

// ---------------------------------------------------------------- sessions as the command processor sees them

struct cmdQueuedCommandT;
// The routine that receives a session's completed input lines in place of
// normal command input, each ended by a CR; its result is 0.
using ttyInputHandlerT = uint32_t (*)(uint32_t tty, const char *line);
// Sets the input handler (nullptr: normal command input) and the input mode.
void ttyInputHandlerSet(uint32_t tty, ttyInputHandlerT handler, uint32_t mode);
// The command-busy mark of a session (0 without a session) and its setter.
uint32_t ttyCommandBusyGet(uint32_t tty);
void ttyCommandBusySet(uint32_t tty, uint32_t busy);
// Prints the session's prompt and flushes it (only an attached session at
// the command line, in a prompt mode other than none).
void ttyPromptPrint(uint32_t tty);
// Prompt modes: 1 no prompt; 100 restores the mode saved before the last change.
inline constexpr uint32_t TTY_PROMPT_NONE = 1;
inline constexpr uint32_t TTY_PROMPT_RESTORE = 100;
void ttyPromptModeSet(uint32_t tty, uint32_t mode);
void ttyEchoSet(uint32_t tty, bool on);
// Puts `text` back into the session's line so that the user goes on
// editing it; an attached session shows its prompt and the text at once
// (busy meanwhile, not busy afterwards).
void ttyInputLineRestore(uint32_t tty, const char *text);
// The session's command history length (20 without a session) and an added
// line (the oldest dropped when full; a line equal to the newest, ignoring
// case, is not added).
uint32_t ttyHistoryLengthGet(uint32_t tty);
void ttyHistoryAdd(uint32_t tty, const cmdQueuedCommandT *record);

// The terminal sessions' main-loop work word (bit 1 output to write, bit 2
// input to edit), their service (clears the word and sets a bit again
// while work remains; one buffer per session and direction a pass) and
// their 1 s step (output an owner refused is offered again).
extern volatile uint32_t ttyWork_g;
void ttyService();
void ttySecondTick();

// ---------------------------------------------------------------- owners

// The owner's write routine: takes a chain of pool-buffer packets for the
// owner's context; 1 when the owner took (and now owns) the chain, anything
// else leaves it with the TTY to offer again later.
using ttyWriteFnT = uint32_t (*)(uint32_t context, switchPktT *chain);

// Session kinds.
inline constexpr uint16_t TTY_KIND_ASYN = 1;  // an asynchronous port; the context is its number

// What an owner gives ttyAttach.
struct ttySessionParamsT {
    uint8_t state;          // 1 command line, 3 busy
    uint32_t ownerModule;
    uint16_t kind;
    uint32_t ownerContext;
    ttyWriteFnT writeFn;
};

// Makes the TTY module's tables empty (module 36's initialiser). Returns 0.
uint32_t ttyModuleInit();
// Attaches a session for an owner: an asynchronous port that already has a
// session gets it again, any other owner the lowest free TTY number from 16
// (below 252). The session starts at the default command prompt. Returns the
// TTY number, or 0 when none is free.
uint32_t ttyAttach(const ttySessionParamsT *params);
// The TTY of the session of asynchronous port `port`, 0 when none.
uint32_t ttyFindByAsynPort(uint32_t port);

// An owner's delivery of received bytes, on the main loop (the asyn port
// shim delivers from the UART service's notifications, which the main loop
// pumps): takes the buffer (a pool-buffer packet; its chain is freed with
// it) in every case. For an attached session in the command-line state the
// buffer waits for ttyService, which edits it; anything else is given back
// at once.
void ttyReceive(uint32_t tty, switchPktT *buffer);

// The session's privilege (0 user, nonzero manager): the getter returns the
// TTY number and stores the privilege, or returns 0 and stores 0 without a
// session.
uint32_t ttyPrivilegeGet(uint32_t tty, uint16_t *privilege);
void ttyPrivilegeSet(uint32_t tty, uint16_t privilege);

// Prints the numbered message on every logged-in session at the command
// line (an attached session with a login, or one that needs none), then
// shows its prompt and partly typed line again.
void ttyMessageAllSessions(utlMsgCodeT code, ...);
