// The TTY layer: terminal sessions named by TTY number. Owners (the asyn
// port shim for the console, later telnet, SSH, the GUI) attach a session
// and deliver received bytes; the line editor echoes them and hands
// completed lines to the command processor; output from the print engine
// is queued for the owner's write routine. A TTY number without a session
// keeps the output printed to it in a record that tests read.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "utlmsg.h"
#include "utlprint.h"

struct switchPktT;
struct userRecordT;
struct utlDateTimeT;

inline constexpr uint32_t TTY_FIRST = 16;       // the console
inline constexpr uint32_t TTY_LIMIT = 0x2000;   // TTY numbers are below 0x2000
inline constexpr uint32_t TTY_NONE = 0x2000;    // "no TTY" where a number may be absent
// Remote devices: sessions that run the lines another unit of the stack
// sends (host x 256 + the originating TTY). Stack host 32's remote devices (32 x 256 + the originating TTY) lie above
// the TTY numbers: the session table holds them too, and nothing else there.
inline constexpr uint32_t TTY_REMOTE_FIRST = 0x100;
inline constexpr uint32_t TTY_REMOTE_HOST32_FIRST = 0x2000;
inline constexpr uint32_t TTY_REMOTE_HOST32_LIMIT = 0x2100;
// The length argument of ttyOutputSend carries this flag above the length.
inline constexpr uint32_t TTY_OUTPUT_LENGTH_FLAG = 0x300;

// Session kinds.
inline constexpr uint16_t TTY_KIND_ASYN = 1;          // an asynchronous port; the context is its number
inline constexpr uint16_t TTY_KIND_NETWORK = 2;       // a telnet login
inline constexpr uint16_t TTY_KIND_REDIRECT = 4;      // output redirection to a file
inline constexpr uint16_t TTY_KIND_TELNET_OUT = 6;    // an outgoing telnet session
inline constexpr uint16_t TTY_KIND_SSH = 7;
inline constexpr uint16_t TTY_KIND_GUI = 9;

// Session states.
inline constexpr uint8_t TTY_STATE_RAW = 0;       // received data goes to the session's own output
inline constexpr uint8_t TTY_STATE_COMMAND = 1;   // the line editor runs, the prompt shows
inline constexpr uint8_t TTY_STATE_BUSY = 3;      // input thrown away, unsolicited output dropped
inline constexpr uint8_t TTY_STATE_HANDLER = 4;   // received data goes unedited to the input handler
inline constexpr uint8_t TTY_STATE_MAX = 4;

// Owner modules the TTY layer tells apart.
inline constexpr uint32_t TTY_OWNER_TERMINAL_SERVER = 25;
inline constexpr uint32_t TTY_OWNER_TELNET = 33;
inline constexpr uint32_t TTY_OWNER_SSH = 75;

// Prompt modes: 0 default, 1 no prompt, 2 user text, 3 login; 100 restores
// the saved mode.
inline constexpr uint32_t TTY_PROMPT_DEFAULT = 0;
inline constexpr uint32_t TTY_PROMPT_NONE = 1;
inline constexpr uint32_t TTY_PROMPT_USER = 2;
inline constexpr uint32_t TTY_PROMPT_LOGIN = 3;
inline constexpr uint32_t TTY_PROMPT_RESTORE = 100;

// The idle-timeout target that means every telnet-owned session.
inline constexpr uint32_t TTY_IDLE_ALL_TELNET = 0xffff;

// Longest texts of the string setters.
inline constexpr uint32_t TTY_LOGIN_NAME_MAX = 64;   // login name
inline constexpr uint32_t TTY_TEXT_MAX = 15;   // description, service name, prompt text

// ---------------------------------------------------------------- owners

// The owner's routines; each takes the owner's context first.
// writeFn: a chain of pool-buffer packets; 1 when the owner took (and now
// owns) the chain, anything else leaves it with the TTY to offer again.
using ttyWriteFnT = uint32_t (*)(uint32_t context, switchPktT *chain);
// readFn: a received buffer chain, or nullptr when none waits.
using ttyReadFnT = switchPktT *(*)(uint32_t context);
// stopInputFn, resumeInputFn, closeFn.
using ttyOwnerFnT = void (*)(uint32_t context);

// What an owner gives ttyAttach; every field is copied into the session.
struct ttySessionParamsT {
    uint8_t state;
    uint32_t ownerModule;
    uint16_t kind;
    uint32_t ownerContext;  // port number (kind 1), telnet session index (kind 2), else the owner's own
    ttyWriteFnT writeFn;
    ttyReadFnT readFn;
    ttyOwnerFnT stopInputFn;
    ttyOwnerFnT resumeInputFn;
    ttyOwnerFnT closeFn;
    uint32_t ownerRecord;
};

// The routine that receives a session's completed input lines in place of
// the command processor, each ended by a CR; its result is 0.
using ttyInputHandlerT = uint32_t (*)(uint32_t tty, const char *line);
// The routine that takes a session's received buffers unedited while the
// session is in TTY_STATE_HANDLER (the full-screen editor); the TTY layer
// frees the chain when it returns, so the routine copies what it keeps.
using ttyRawInputHandlerT = uint32_t (*)(uint32_t tty, uint32_t reserved, const switchPktT *chain);

// ---------------------------------------------------------------- lifecycle

// The module initialiser (module 36): empty session table, free lists,
// timer queues, defaults, lockout and security-command queues, alias list.
// Returns 0.
uint32_t ttyModuleInit();
// The module's purge: defaults back to their initial values and every
// session destroyed but those of serial ports. Returns 0.
uint32_t ttyModulePurge();
// Makes and initialises the session of that number (below 0x2000, or one
// of host 32's remote devices above TTY_NONE), at the login prompt when the
// defaults require a login (a remote device never asks for one). The TTY,
// or 0 when the number is in use or out of range.
uint32_t ttySessionAllocate(uint32_t tty);
// ttySessionAllocate on the lowest free number from 16; 0 from 252 up.
uint32_t ttySessionAllocateNext();
// Attaches a session for an owner: an asynchronous port that already has a
// session gets it again (login and history kept), any other owner a new
// session. Returns the TTY number, or 0 (a port number beyond the ports,
// no free number).
uint32_t ttyAttach(const ttySessionParamsT *params);
// Logs the user off and brings the session back to its initial terminal
// state (owner, kind and number kept).
void ttySessionReset(uint32_t tty);
// Tells the user module and the owner that the session ends; an outgoing
// telnet session is closed as well.
void ttySessionEnd(uint32_t tty);
// Ends a session: an asynchronous port is reset and keeps its number, any
// other session is destroyed.
void ttySessionClose(uint32_t tty);
// Frees everything of the session and its number.
void ttySessionDestroy(uint32_t tty);
// Disconnects every service connection of the session.
void ttyConnectionsRelease(uint32_t tty);
// Removes the connection between two sessions on both sides.
void ttyDisconnect(uint32_t a, uint32_t b);
// The TTY of the session of asynchronous port `port`, 0 when none.
uint32_t ttyFindByAsynPort(uint32_t port);

// A module that prints debug output to a TTY registers the routine that
// switches it off for a TTY (1 registered, 0 no room); when a TTY's user
// goes away ttySessionEndNotify calls every registered routine with it.
using ttyDebugReleaseFnT = void (*)(uint32_t tty);
uint32_t ttyDebugReleaseRegister(ttyDebugReleaseFnT release);
void ttySessionEndNotify(uint32_t tty);

// ---------------------------------------------------------------- timers and flow

// Idle timeouts in seconds: target 0xffff sets every telnet-owned session
// but outgoing telnet (0 means none), a TTY of a terminal-server port only
// that session; any other target does nothing.
void ttyIdleTimeoutSet(uint32_t target, uint32_t seconds);
// The expiries of a session's idle timer (editor left, user logged off)
// and of its security-command interval.
void ttyIdleTimerExpiry(uint32_t tty);
void ttySecureDelayExpiry(uint32_t tty);
// Holds a session that sees a probable loopback busy for 5 s; returns tty
// (0 without a session). The end puts it back at the command line.
uint32_t ttyLoopbackHold(uint32_t tty);
void ttyLoopbackHoldEnd(uint32_t tty);
// The delayed close of an outgoing session run from an asynchronous port:
// started for the client by the user's session, armed by the client
// itself, and its expiry (waits while the port's output drains).
void ttyCloseDelayStart(uint32_t userTty, uint32_t clientTty);
void ttyCloseDelayArm(uint32_t tty);
void ttyCloseDelayExpiry(uint32_t clientTty);
// The owner cannot take output yet / may take it again now.
void ttyOutputHold(uint32_t tty);
void ttyOutputResume(uint32_t tty);

// ---------------------------------------------------------------- accessors
// Each checks the number and its session first: without one a setter does
// nothing and a getter returns 0 and writes its default. A getter that
// finds the session returns the TTY number.

uint32_t ttyPrivilegeGet(uint32_t tty, uint16_t *privilege);
// Also copies the user entry's security-officer field when there is one.
void ttyPrivilegeSet(uint32_t tty, uint16_t privilege);
uint32_t ttySecurityOfficerGet(uint32_t tty, uint16_t *value);
void ttySecurityOfficerSet(uint32_t tty, uint16_t value);
uint32_t ttySecOffActiveGet(uint32_t tty, uint16_t *value);
void ttySecOffActiveSet(uint32_t tty, uint16_t value);
// The still-secure status: 1 while the session's security window is open
// (a security officer's security commands need no new password). A stacked
// command carries it to the units that run it.
uint32_t ttyStillSecureGet(uint32_t tty, uint8_t *value);
void ttyStillSecureSet(uint32_t tty, uint8_t value);
// The login name; *description the description (both null without a session).
char *ttyNamesGet(uint32_t tty, char **description);
char *ttyLoginNameGet(uint32_t tty);
// String setters cut longer texts: login name at 64, the others at 15.
void ttyLoginNameSet(uint32_t tty, const char *text);
void ttyDescriptionSet(uint32_t tty, const char *text);
char *ttyServiceNameGet(uint32_t tty);
void ttyServiceNameSet(uint32_t tty, const char *text);
uint32_t ttyDefaultServiceGet(uint32_t tty, uint8_t *value);
void ttyDefaultServiceSet(uint32_t tty, uint32_t flag);
uint32_t ttyLoggedInGet(uint32_t tty, uint8_t *method);
// A network login with a nonzero method stops its login timer.
uint32_t ttyLoggedInSet(uint32_t tty, uint8_t method);
userRecordT *ttyGetUserEntry(uint32_t tty);
void ttySetUserEntry(uint32_t tty, userRecordT *entry);
void ttyLoginTimeSet(uint32_t tty, const utlDateTimeT *when);
// The time of the session's login as ttyLoginTimeSet stored it.
uint32_t ttyLoginTimeGet(uint32_t tty, utlDateTimeT *when);
void ttyLoginTimerStop(uint32_t tty);
// Each out-pointer may be null.
uint32_t ttySessionOwnerGet(uint32_t tty, uint32_t *ownerContext, uint16_t *kind, uint32_t *ownerModule);
void ttySessionKindSet(uint32_t tty, uint16_t kind);
void ttySessionContextSet(uint32_t tty, uint32_t context);
// The session instance a stacked command carries: the owner's context.
inline void ttyInstanceSet(uint32_t tty, uint32_t instance) { ttySessionContextSet(tty, instance); }
void ttyWriteFnSet(uint32_t tty, ttyWriteFnT writeFn);
// 0 while the port's session still has output queued that the port has
// not sent; else 1.
uint32_t ttyAsynPortDrained(uint32_t port);
// The state (1 without a session); the setter takes 0..4 and returns the
// state, or 1 when nothing was set.
uint32_t ttyStateGet(uint32_t tty);
uint32_t ttyStateSet(uint32_t tty, uint32_t state);
void ttyInputHandlerSet(uint32_t tty, ttyInputHandlerT handler, uint32_t mode);
// The routine of TTY_STATE_HANDLER (nullptr: received data is dropped).
void ttyRawInputHandlerSet(uint32_t tty, ttyRawInputHandlerT handler);
uint32_t ttyInputModeGet(uint32_t tty);
// 1: no prompt (the redraw timer stopped); 100: the saved mode; else that mode.
void ttyPromptModeSet(uint32_t tty, uint32_t mode);
void ttySavedPromptModeSet(uint32_t tty, uint32_t mode);
// *text is the prompt text only in mode 2, else null.
uint32_t ttyPromptGet(uint32_t tty, uint8_t *mode, char **text);
void ttyPromptTextSet(uint32_t tty, const char *text);
uint32_t ttyEchoGet(uint32_t tty, uint8_t *value);
// Only 0 and 1 are taken.
void ttyEchoSet(uint32_t tty, uint32_t flag);
uint32_t ttyAttentionGet(uint32_t tty, uint8_t *mode, uint8_t *character);
void ttyAttentionSet(uint32_t tty, uint8_t mode, uint8_t character);
uint32_t ttySecureGet(uint32_t tty);
// Login required (login handler, login prompt, logged out, a new line) or
// not (the saved prompt mode back, lines to the command processor).
void ttySecureSet(uint32_t tty, uint32_t flag);
uint32_t ttyTerminalTypeGet(uint32_t tty, uint8_t *value);   // default 1
void ttyTerminalTypeSet(uint32_t tty, uint8_t value);
uint32_t ttyHistoryLengthGet(uint32_t tty, uint8_t *value);  // default 20
// A shorter length clears the history first.
void ttyHistoryLengthSet(uint32_t tty, uint8_t value);
void ttyHistoryClear(uint32_t tty);
uint32_t ttyPageLengthGet(uint32_t tty, uint8_t *value);     // default 22
void ttyPageLengthSet(uint32_t tty, uint8_t value);
// The command-busy mark (0 without a session) and its setters; the paged
// form sets it only on a session that pages. Setting it ends a quit of the
// command's output (ttyOutputQuitGet).
uint32_t ttyCommandBusyGet(uint32_t tty);
void ttyCommandBusySet(uint32_t tty, uint32_t busy);
void ttyCommandBusySetIfPaged(uint32_t tty, uint32_t busy);
// Address, an all-ones netmask and MTU.
uint32_t ttyAddressGet(uint32_t tty, uint32_t *address, uint32_t *netmask, uint32_t *mtu);
void ttyAddressSet(uint32_t tty, uint32_t address, uint32_t mtu);
uint32_t ttyIpxNetworkGet(uint32_t tty, uint32_t *value);
void ttyIpxNetworkSet(uint32_t tty, uint32_t value);
// The peer of connection slot 0, TTY_NONE when it is free.
uint32_t ttyPeerGet(uint32_t tty);
uint32_t ttyConnectionActiveGet(uint32_t tty);
uint32_t ttyConnectedGet(uint32_t tty);
// 1 when the session has a free one of its five connection slots.
uint32_t ttyConnectionSlotFreeGet(uint32_t tty);
// 1 when there is no session or nothing is queued.
uint32_t ttyOutputQueueEmpty(uint32_t tty);
// The line being edited, when not empty; else both 0.
void ttyLineGet(uint32_t tty, char **text, uint32_t *length);

// ---------------------------------------------------------------- broadcasts

// To every manager at the command line (privileged, not connected onward,
// state 1, no input handler): a text, a numbered message, and a numbered
// message to every such session from 16 up except one.
void ttyBroadcastText(const char *text);
// A numbered message for the operator of TTY tty, printed and logged as
// utlMsgPrint does; while tty is joined to another session it is shown on
// tty's own terminal and never passed on to the peer.
void ttyNoticeMsg(uint32_t tty, utlMsgCodeT code, ...);
void ttyBroadcastMsg(utlMsgCodeT code, ...);
void ttyBroadcastMsgExcept(uint32_t tty, utlMsgCodeT code, ...);
// Prints the numbered message on every attached session at the command
// line (logged in or at the login prompt), then shows its prompt and partly
// typed line again.
void ttyMessageAllSessions(utlMsgCodeT code, ...);

// ---------------------------------------------------------------- input and output

// An owner's delivery of received bytes (a pool-buffer chain the TTY takes
// in every case): a session at the command line edits it at once, a
// connected one hands it to its peer, a raw one shows it as its own
// output; any other gives it back.
void ttyReceive(uint32_t tty, switchPktT *buffer);

// The print engine's name for ttyOutputDeliver (below).
uint32_t ttyOutputSend(void *buffer, uint32_t lengthAndFlag, uint32_t reserved, uint32_t tty);

// The main loop's work word (bit 1 output to write, bit 2 input to read),
// its service (one buffer a session a pass) and the 1 s step (the TACACS+
// session limits counted down).
extern volatile uint32_t ttyWork_g;
void ttyService();
void ttySecondTick();

// Prints the session's prompt and flushes it (a session at the command
// line, in a prompt mode other than none).
void ttyPromptPrint(uint32_t tty);
// Puts `text` (its first 1000 characters) back into the session's line so
// that the user goes on editing it; the prompt and the text are shown at
// once.
void ttyInputLineRestore(uint32_t tty, const char *text);

struct cmdQueuedCommandT;
// A line the command processor ran is added to the history (the oldest
// dropped when full; a line equal to the newest, ignoring case, is not added).
void ttyHistoryAdd(uint32_t tty, const cmdQueuedCommandT *record);
// Lists at most `count` entries of the session's command history to
// `handle`, numbered, oldest first; on the session's own terminal it then
// asks "Enter command number> " and puts the chosen entry on the line for
// editing (ttyHistorySelectInput takes the answer). Returns 0.
uint32_t ttyHistorySelect(utlPrintHandleT handle, uint32_t session, uint32_t count);
uint32_t ttyHistorySelectInput(uint32_t tty, const char *line);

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
// the line's length + 1.
void ttyInputStateSet(uint32_t tty, const char *line, uint32_t cursor);

// ---------------------------------------------------------------- TTYs the command processor addresses

// A TTY number from 16 below 0x2000 that the command processor or the print
// engine addresses counts as a session until it is closed, whether an owner
// attached it or not. One that no owner attached gets a record only when a
// line is put back into it for editing: no login, no prompt, no history.
bool ttySessionExists(uint32_t tty);
// Opens or closes a TTY number for that use (closing destroys its session).
void ttySessionSet(uint32_t tty, bool open);
// The chunks delivered to a TTY without an owner since the last take, one
// string a chunk; taking them empties the record.
std::vector<std::string> ttyOutputTake(uint32_t tty);
std::map<uint32_t, std::vector<std::string>> ttyOutputTakeAll();
// Destroys every session and forgets the output records and closed marks.
void ttyReset();

// ---------------------------------------------------------------- service connections

// Connects TTY a (the user side) to TTY b, one free slot on each side,
// both made current. 1 connected; 0 when either has no session or no free
// slot, or a already holds b.
uint32_t ttyConnect(uint32_t a, uint32_t b);
// The line events of an asynchronous port's session: 1 attention from the
// line, 2 line signals changed, 4 line inactive; others do nothing.
void ttyAsynLineEvent(uint32_t tty, uint32_t event);
// Connects the session to its default service; tty, or 0 without a session.
uint32_t ttyDefaultServiceRequest(uint32_t tty);

// ---------------------------------------------------------------- output, flow control and paging

// Queues a buffer chain as output of TTY tty, or, while tty is connected,
// of the peer of its current connection; takes the chain in every case
// (dropped without a session, on a busy session, on a full queue).
void ttyConnectionForward(uint32_t tty, switchPktT *chain);
// The print engine's sink: the print record (a pool buffer) whose first
// `lengthAndFlag` - 0x300 text bytes are output to TTY `tty` becomes an
// output buffer of that TTY, or is freed; the sink owns it in every case.
// A TTY without an attached owner keeps the text in its output record.
// Returns 0 when the text was taken, 1 when it was dropped.
uint32_t ttyOutputDeliver(void *record, uint32_t lengthAndFlag, uint32_t reserved, uint32_t tty);
// Output may be offered to the owner again (the retry timer's expiry, a
// pager answer, an owner that can take data again).
void ttyOutputRetry(uint32_t tty);
// An owner has data for the session: its read routine is called from the
// main loop's service.
void ttyInputResume(uint32_t tty);
// The command processor queued a line of the session, and ran one: while
// more lines wait than the session's output limit, its input is stopped,
// and it resumes once they are down to a quarter of it with its output
// queue short too. A paste thus waits in the owner and the line, not in the
// pool.
void ttyCommandQueued(uint32_t tty);
void ttyCommandDone(uint32_t tty);
// The flag a user's quit at --More-- (or Control-Q) sets: 0 without a
// session. Long displays poll it and clear it before they start.
uint32_t ttyOutputAbortedGet(uint32_t tty);
void ttyOutputAbortedClear(uint32_t tty);
// 1 while a command printing to the session is to wait before it prints
// more: the session holds more output than its limit (the owner is behind,
// or --More-- waits for a key), or the pool is as short as the level from
// which output is shed. 0 without a session.
uint32_t ttyOutputBacklogGet(uint32_t tty);
// 1 once the user quit the running command's output (Q at --More--,
// Control-Q): what it prints from then on is dropped. 0 without a session.
uint32_t ttyOutputQuitGet(uint32_t tty);
// Frees every buffer queued for the session's owner; returns 0.
uint32_t ttyOutputQueueFlush(uint32_t tty);
// Writes the session's queued output to its owner now, as far as the owner
// takes it: for output that must show before the main loop runs.
void ttyOutputDrain(uint32_t tty);

// ---------------------------------------------------------------- TTY commands

// The TTY module's configuration output to `handle` (the module table's
// writer; the pass is not used): the module header, an "add alias" line per
// alias and a "set tty" line when a default differs from its initial value.
void ttyConfigWrite(uint16_t handle, uint8_t pass);
// The information block of the session of `tty` (as SHOW TTY prints it) to
// `handle`; nothing for a TTY without a session.
void ttyShowSession(uint32_t handle, uint32_t tty);

// ---------------------------------------------------------------- prompts and redisplay

// A prompt text per TTY given by an authentication server (a pool buffer
// with a NUL-terminated text, or null): the password prompt shows it each
// time, the server prompt mode once, then frees and clears it.
extern std::array<char *, TTY_LIMIT> ttyServerPrompt_g;
// Starts (from its full 0.2 s) or stops the timer after which the session
// shows its prompt and typed line again.
void ttyPromptTimerStart(uint32_t tty);
void ttyPromptTimerStop(uint32_t tty);
