// Output of the TTY sessions as the module's own parts see it: the service
// lists the main loop's TTY service walks, the paging mark of an output
// buffer, the pager and its --More-- prompt, and the flow-control steps
// shared by queueing and writing.
#pragma once

#include <cstdint>

#include "tty_int.h"
#include "utlpkt.h"

// Work word bit: an owner may have input to read (TTY_WORK_OUTPUT is 1).
inline constexpr uint32_t TTY_WORK_INPUT = 2;

// Unsolicited output to a session holding more buffers than this is dropped.
inline constexpr uint32_t TTY_OUTPUT_UNSOLICITED_MAX = 512;
// Forwarded data is dropped while the receiver holds this many times its
// output limit.
inline constexpr uint32_t TTY_FORWARD_LIMIT_FACTOR = 4;
// A stopped sender resumes once the queue it filled is down to this part
// of the limit.
inline constexpr uint32_t TTY_RESUME_DIVISOR = 4;

// The pager's prompt, sent without a line end.
inline constexpr char TTY_MORE_PROMPT[] =
    "--More--  (<space> = next page, <CR> = one line, C = continuous, Q = quit)";
inline constexpr uint32_t TTY_MORE_PROMPT_LENGTH = sizeof TTY_MORE_PROMPT - 1;

// Sessions whose owner may have data to be read (linked through
// `inputServiceLink`) and sessions with output to write (through
// `outputServiceLink`); a session is on each at most once.
extern utlQueueT ttyInputList_g;
extern utlQueueT ttyOutputList_g;

// The session on a service list is put there when it is not on it yet.
void ttyOutputListAdd(ttySessionT *session);
void ttyInputListAdd(ttySessionT *session);

// An output buffer's paging mark travels in its packet's class field, which
// output to a terminal has no other use for: 1 = cut into pages. A buffer
// made zeroed is not paged.
inline constexpr uint16_t TTY_OUTPUT_PAGEABLE = 1;
inline uint16_t ttyOutputPageableGet(const switchPktT *buffer) { return buffer->txClass; }
inline void ttyOutputPageableSet(switchPktT *buffer, uint16_t pageable) { buffer->txClass = pageable; }

// The pool is down to the level from which print output is shed (level 2
// above level 3).
bool ttyOutputPoolShort();

// A new output buffer holding `length` bytes of text (at most one buffer's
// worth), not paged.
switchPktT *ttyOutputBufferMake(const char *text, uint32_t length);
// Puts a buffer at the front of the session's output queue (counted).
void ttyOutputQueuePushFront(ttySessionT *session, switchPktT *buffer);

// Stops the session's input (its owner told with its own context) when it
// is not stopped yet. Input waiting at --More-- is never stopped: the key
// that answers it must come through.
void ttyInputStop(ttySessionT *session);
// More of the session's lines wait for the command processor than its
// input may resume with.
bool ttyLinesBackedUp(const ttySessionT *session);
// Lets a stopped session's input flow again: its owner's resume routine
// with the owner's context, or, without one, ttyInputResume. FALSE when
// the session went away meanwhile.
bool ttyInputRestart(ttySessionT *session);

// The pager's result for one buffer about to be written.
struct ttyPageCutT {
    switchPktT *remainder;   // text after the cut, to go back to the queue; or null
    uint8_t savedCount;      // `pageLineCount` before this buffer was counted
    bool moreAdded;          // the --More-- prompt was appended to the buffer
};
// Whether the pager holds the session's output at page ends: a page length
// is set and the output in hand has an allowance (continuous output and
// quiet output have none).
bool ttyPagerHolds(const ttySessionT *session);
// Cuts a pageable buffer at the page end (or after its first line when the
// pager lets single lines through) and appends the --More-- prompt when a
// page is full.
ttyPageCutT ttyPageSplit(ttySessionT *session, switchPktT *buffer);
// Undoes the pager's count and prompt on a buffer the owner refused.
void ttyPageUndo(ttySessionT *session, switchPktT *buffer, const ttyPageCutT &cut);

// A key typed while --More-- waits for an answer: space next page, CR (or
// any other key) one line, C continuous, Q quit; escape sequences are read
// to their end and count as one key.
void ttyPagerKey(uint32_t tty, uint8_t key);
