// The TTY module's own view of a session: the session record every part of
// the module works on, the table of sessions, the defaults, the free lists
// and timer queues, and the helpers the parts share.
#pragma once

#include <array>
#include <cstdint>
#include <type_traits>

#include "tty.h"
#include "utldate.h"
#include "utlfree.h"
#include "utlpkt.h"
#include "utlqueue.h"
#include "utltimer.h"

struct editSessionT;

inline constexpr uint32_t TTY_TABLE_SIZE = TTY_REMOTE_HOST32_LIMIT;
// ttyAttach gives out the numbers from 16 up to, not including, this one.
inline constexpr uint32_t TTY_ATTACH_LIMIT = 252;

// Bit of `promptFlags`: the prompt is suppressed while a dialogue asks its
// own question.
inline constexpr uint8_t TTY_PROMPT_FLAG_SUPPRESSED = 4;
// Bit of `promptFlags`: the prompt is being printed. Its output is never
// paged, so a page that ends with the command's output shows no --More--
// in front of the prompt alone.
inline constexpr uint8_t TTY_PROMPT_FLAG_PRINTING = 8;

// Work word bit: output to write.
inline constexpr uint32_t TTY_WORK_OUTPUT = 1;

// The screen is taken as rows of this many columns.
inline constexpr uint32_t TTY_SCREEN_COLUMNS = 80;
// The longest line the editor takes.
inline constexpr uint32_t TTY_LINE_MAX = 1000;
// The longest history line.
inline constexpr uint32_t TTY_HISTORY_LINE_MAX = 1000;

// The text of one output buffer follows its packet record.
inline constexpr uint32_t TTY_OUTPUT_TEXT_MAX = MONO_APP_BUFFER_USER_SIZE - sizeof(switchPktT);

// Service connections a session can hold; TTY_SLOT_NONE is no current slot.
inline constexpr uint32_t TTY_CONNECTION_SLOTS = 5;
inline constexpr uint8_t TTY_SLOT_NONE = 5;

// Idle timeouts: -1 (or 0) is none; as a timer's ticks, never.
inline constexpr int32_t TTY_IDLE_NONE = -1;
inline constexpr uint32_t TTY_IDLE_TICKS_NEVER = 0xffffffffu;

// Login methods.
inline constexpr uint8_t TTY_LOGIN_NONE = 0;
inline constexpr uint8_t TTY_LOGIN_TACACS = 2;

// Input mode of the login handler; 0 for the command processor.
inline constexpr uint8_t TTY_INPUT_MODE_LOGIN = 2;
inline constexpr uint8_t TTY_INPUT_MODE_COMMAND = 0;

// The line being edited, in a pool buffer `lineBuffer` points to: the prompt
// column P it started after, the cursor column K (counted from 1 at the start
// of the prompt row), the characters and a NUL. `password` marks a line that
// may hold a password: it is zeroed before the buffer goes back.
struct ttyLineT {
    uint32_t promptColumn;
    uint32_t cursor;
    uint32_t length;
    uint32_t password;
    char text[TTY_LINE_MAX + 1];
};
static_assert(sizeof(ttyLineT) <= MONO_APP_BUFFER_USER_SIZE);

// One history line, from the history free list; newest first on `history`.
struct ttyHistoryEntryT {
    utlQueueT links;
    uint32_t sequence;
    char text[TTY_HISTORY_LINE_MAX + 1];
};

// A held loopback timer, from its own free list.
struct ttyLoopbackTimerT {
    utlTimerT timer;
};

// One service connection of a session; in use while `peerModule` is nonzero.
struct ttyConnectionT {
    uint32_t peerTty;
    uint32_t peerModule;
    uint16_t peerKind;
};

struct ttySessionT {
    utlQueueT inputServiceLink;
    utlQueueT outputServiceLink;
    uint32_t ttyNumber;
    char description[TTY_TEXT_MAX + 1];
    uint8_t connected;
    uint8_t currentSlot;
    uint8_t pausedSlot;
    utlQueueT outputQueue;  // switchPktT chains, oldest first
    uint16_t outputBuffers;
    uint16_t outputLimit;
    // Lines this session handed to the command processor that have not run
    // yet: each is output still to come, so many of them stop the input.
    uint16_t linesQueued;
    uint8_t inputFlowState;
    uint8_t outputFlowState;
    uint8_t state;
    uint32_t ownerModule;
    uint16_t kind;
    uint32_t ownerContext;
    uint8_t terminalType;
    char serviceName[TTY_TEXT_MAX + 1];
    utlTimerT outputRetryTimer;
    utlTimerT closeDelayTimer;
    utlTimerT promptTimer;
    utlTimerT loginTimer;
    utlTimerT idleTimer;
    int32_t idleTimeout;
    uint8_t loginMethod;
    uint8_t defaultService;
    uint8_t promptLength;
    uint8_t promptMode;
    uint8_t savedPromptMode;
    uint8_t promptFlags;
    char promptText[TTY_TEXT_MAX + 1];
    uint8_t echo;
    uint8_t escapeState;
    uint8_t attentionMode;
    uint8_t attentionSeen;
    uint8_t attentionChar;
    uint8_t lastLineEnd;
    uint16_t privilege;
    uint8_t editMode;
    std::array<uint8_t, 4> escapeParams;
    uint8_t escapeParamCount;
    uint8_t historyLength;
    uint8_t pageLength;
    uint8_t pageLineCount;
    uint8_t pagerAllowance;
    uint8_t moreShown;
    uint8_t lineSubmitted;
    uint8_t commandBusy;
    uint8_t inputMode;
    ttyLineT *lineBuffer;
    utlQueueT history;
    ttyHistoryEntryT *historyPosition;
    uint16_t historyCount;
    uint8_t secure;
    uint8_t loginFailures;
    userRecordT *userEntry;
    char loginName[TTY_LOGIN_NAME_MAX + 1];
    uint32_t ipAddress;
    uint32_t ipxNetwork;
    uint32_t mtu;
    uint32_t ownerRecord;
    ttyWriteFnT writeFn;
    ttyReadFnT readFn;
    ttyOwnerFnT stopInputFn;
    ttyOwnerFnT resumeInputFn;
    ttyOwnerFnT closeFn;
    ttyInputHandlerT inputHandler;
    ttyRawInputHandlerT rawInputHandler;
    std::array<ttyConnectionT, TTY_CONNECTION_SLOTS> connections;
    utlTimerT lockoutTimer;
    uint16_t lockedOut;
    uint16_t securityPasswordTries;
    uint16_t secOffActive;
    uint16_t securityPasswordGiven;
    utlTimerT secureDelayTimer;
    cmdQueuedCommandT *pendingSecurityCommand;
    ttyLoopbackTimerT *loopbackTimer;
    editSessionT *editorState;
    uint32_t cursorColumn;
    uint16_t securityOfficer;
    uint32_t outputAborted;
    // A command runs for the session (ttyCommandBusySet; the line editor's
    // own use of commandBusy leaves it alone), and the user quit its output
    // (Q at --More--, Control-Q): its display stops and the rest of its
    // output is dropped. Both are cleared when a command starts or ends.
    uint8_t commandRuns;
    uint8_t outputQuit;
    uint8_t scriptConnected;
    // The User module has been told that the session ends, by the outermost
    // of ttySessionEnd, ttySessionClose and ttySessionDestroy now running.
    uint8_t userEndTold;
    uint32_t idleLimit;
    uint32_t idleRemaining;
    uint32_t sessionTimeout;
    uint32_t sessionRemaining;
    utlDateTimeT loginTime;
};
static_assert(sizeof(ttySessionT) <= UTL_FREE_BLOCK_BYTES);

// The values that seed every new session; the TTY commands change them.
struct ttyDefaultsT {
    uint16_t historyLength;
    uint16_t pageLength;
    uint16_t promptMode;
    uint16_t secure;  // only the low byte is used
    char promptText[TTY_TEXT_MAX + 1];
    uint32_t terminalType;
    uint32_t idleTimeout;
};
inline constexpr ttyDefaultsT TTY_DEFAULTS_INITIAL = {20, 22, 0, 1, "", 1, 0};

// The sessions by TTY number; null is no session.
extern std::array<ttySessionT *, TTY_TABLE_SIZE> ttySessionTable_g;
extern ttyDefaultsT ttyDefaults_g;

// Free lists of session records, history entries and loopback timers.
extern utlFreeListT ttySessionFreeList_g;
extern utlFreeListT ttyHistoryFreeList_g;
extern utlFreeListT ttyLoopbackFreeList_g;

// The timer queues of the sessions' timers.
extern utlTimerQueueT ttyOutputRetryQueue_g;
extern utlTimerQueueT ttyPromptQueue_g;
extern utlTimerQueueT ttyCloseDelayQueue_g;
extern utlTimerQueueT ttyLoginQueue_g;
extern utlTimerQueueT ttyLoopbackQueue_g;
extern utlTimerQueueT ttyIdleQueue_g;      // one timeout for all: the telnet-wide idle timeout
extern utlTimerQueueT ttyPortIdleQueue_g;  // each timer its own timeout
extern utlTimerQueueT ttyLockoutQueue_g;
extern utlTimerQueueT ttySecurityQueue_g;

// The session of a TTY number, or nullptr (a number beyond the table too).
ttySessionT *ttySessionFind(uint32_t tty);

// The shape of the field getters: the field of the TTY's session, or
// `fallback` without a session, into *value when it is given; the TTY
// number, or 0 without a session.
template <typename T, typename F>
uint32_t ttyFieldGet(uint32_t tty, T *value, std::type_identity_t<T> fallback, F ttySessionT::*field)
{
    const ttySessionT *session = ttySessionFind(tty);
    if (value != nullptr)
        *value = session != nullptr ? static_cast<T>(session->*field) : fallback;
    return session != nullptr ? tty : 0;
}
// The session of a TTY number, made without an owner for an open number
// that has none (see ttySessionExists).
ttySessionT *ttySessionGet(uint32_t tty);
// Makes the session of a TTY that no owner attached: no login, no prompt,
// no history, lines to the command processor. The TTY, or 0 when it has a
// session already.
uint32_t ttySessionUnownedMake(uint32_t tty);
// TRUE for a session that no owner attached.
bool ttySessionUnowned(const ttySessionT *session);
// Calls `visit` for every session there is, in TTY order. The visit may end
// the session it is given.
void ttySessionsVisit(void (*visit)(ttySessionT *session, void *context), void *context);

// Gives a line buffer back, zeroed first when it may hold a password.
void ttyLineBufferFree(ttySessionT *session);
// The session's line buffer, taken (empty, after the prompt) when it has none.
ttyLineT *ttyLineBufferGet(ttySessionT *session);
// Every history entry of the session back to its free list.
void ttyHistoryFree(ttySessionT *session);
// Every output chain of the session freed.
void ttyOutputQueueFree(ttySessionT *session);

// Hands `length` bytes of text to the session's terminal: queued for its
// owner's write routine, or kept in the output record when no owner writes
// for it. Text beyond one buffer goes in further buffers.
void ttyOutputText(ttySessionT *session, const char *text, uint32_t length);
// The same for text of the session itself while it is joined to a peer:
// shown on its own terminal, never passed to the peer. Dropped while the
// session is busy or its queue is long.
void ttyOutputOwnText(ttySessionT *session, const char *text, uint32_t length);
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
// A refused write's retry: output offered again.
void ttyOutputRetry(uint32_t tty);
