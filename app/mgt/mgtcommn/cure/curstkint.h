// The stacked command engine's own records: the data block of "Command" and
// "CommandResp" records, the sent and received requests, the pool of data
// copies, and the steps its files share. Everything runs on the main loop
// or on CLI_Shell while it holds control, so nothing here takes a lock.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "cmd.h"
#include "utltimer.h"

struct stkSdrT;
struct userRecordT;

inline constexpr uint32_t CMD_STK_TAG = 0x43555245;  // "CURE"
inline constexpr uint32_t CMD_STK_HEADER_SIZE = 56;
inline constexpr uint32_t CMD_STK_TEXT_MAX = 1024;
inline constexpr uint32_t CMD_STK_DATA_MAX = CMD_STK_HEADER_SIZE + CMD_STK_TEXT_MAX;  // 1080
// The longest command line a request carries: its CR and NUL fill the text.
inline constexpr uint32_t CMD_STK_LINE_MAX = CMD_STK_TEXT_MAX - 2;

inline constexpr uint32_t CMD_STK_COUNTER_MAX = 0x3ffff;
inline constexpr uint32_t CMD_STK_HOST_SHIFT = 18;
inline constexpr uint32_t CMD_STK_EXECUTION_TICKS = 10;
inline constexpr uint32_t CMD_STK_RESPONSE_TICKS = 20;
inline constexpr uint32_t CMD_STK_GUI_TTY = 9;

inline constexpr uint32_t CMD_STK_SENT_MAX = 20;
inline constexpr uint32_t CMD_STK_RECEIVED_MAX = 64;
inline constexpr uint32_t CMD_STK_COPIES_MAX = 256;
inline constexpr uint32_t CMD_STK_ACCEPTED_MAX = 64;

inline constexpr char CMD_STK_END_OF_OUTPUT[] = "ENDOFOUTPUT";
inline constexpr uint32_t CMD_STK_END_OF_OUTPUT_LENGTH = sizeof CMD_STK_END_OF_OUTPUT - 1;

// The data block, decoded. `text` holds `length` bytes and a NUL after
// them: 1081 bytes, so a full 1024-byte block is terminated inside it.
struct cmdStkDataT {
    uint32_t length;      // request: line with CR and NUL; response: text bytes
    uint32_t host;        // originating (request) or responding (response) host
    uint32_t requestId;
    uint32_t block;       // 0 in a request
    uint32_t targetHost;  // the originator
    uint8_t loginType;
    uint8_t stillSecure;
    uint8_t tty;          // the originating TTY's low byte
    uint8_t ssh;
    uint32_t instance;
    uint32_t kind;
    uint16_t manager;
    uint16_t securityOfficer;
    uint32_t tag;
    char text[CMD_STK_TEXT_MAX + 1];
};

// The wire form: 56-byte big-endian header and the text. Encode returns
// the data length (56 + the text bytes a response carries, or the
// request's length).
uint32_t cmdStkDataEncode(const cmdStkDataT &data, uint8_t *out);
// Decodes and checks a record's data: at least the header, the tag, a text
// length within the record and within 1024. A request must carry its line
// ended by CR and NUL. FALSE on anything else.
bool cmdStkDataDecode(const uint8_t *in, uint32_t dataLength, bool request, cmdStkDataT *out);
// The record's data as a stacking display or trace shows it: a request's
// line with its secrets masked, a response's length.
void cmdStkSdrShow(stkSdrT *record, uint32_t handle);

// A sent request on the originating unit; free while `tag` is 0.
struct cmdStkTxdRequestT {
    uint32_t requestId;
    uint32_t host;
    uint32_t tty;         // the requesting TTY, where the answers print
    uint32_t awaited;     // host bitmap of units whose last block is missing
    utlTimerT timer;      // the response timer
    uint32_t tag;
};

// A received request on every unit; free while `tag` is 0.
struct cmdStkRxdRequestT {
    uint32_t requestId;
    uint32_t host;
    uint32_t nextBlock;
    cmdStkDataT *data;
    uint32_t tag;
};

// A data copy of the pool; `owner` names the sent request (its id) whose
// response it is, 0 for a received request's copy.
struct cmdStkCopyT {
    cmdStkDataT data;
    uint32_t owner;
    bool used;
};

struct cmdStkStateT {
    bool ready;  // cmdStkInitialise ran: the types are attached, the timers set up
    uint32_t counter;
    uint32_t delayedBlock;
    std::array<cmdStkTxdRequestT, CMD_STK_SENT_MAX> sent;
    // Waiting requests, kept sorted by originating host, then request id.
    std::array<cmdStkRxdRequestT, CMD_STK_RECEIVED_MAX> queue;
    uint32_t queued;
    cmdStkRxdRequestT current;  // tag 0: none
    // The requests accepted last (host, request id): a record that comes
    // again (re-flooded, or both acknowledgement callbacks) never runs twice.
    std::array<std::array<uint32_t, 2>, CMD_STK_ACCEPTED_MAX> accepted;
    uint32_t acceptedNext;
    utlTimerQueueT timers;
    utlTimerT executionTimer;
    std::array<cmdStkCopyT, CMD_STK_COPIES_MAX> copies;
};
extern cmdStkStateT cmdStk_g;

// The pool of data copies: a copy of `data` (null when the pool is empty)
// and its return.
cmdStkDataT *cmdStkCopyData(const cmdStkDataT &data, uint32_t owner);
void cmdStkCopyFree(cmdStkDataT *data);
cmdStkCopyT *cmdStkCopyOf(const cmdStkDataT *data);

// The sent request with that id, or null.
cmdStkTxdRequestT *cmdStkTxdRequestFind(uint32_t requestId);
// Frees a sent request: its response copies, its timer, its slot.
void cmdStkTxdRequestFree(cmdStkTxdRequestT *request);
// Hosts 1..32 as a bitmap (host h at bit h - 1).
constexpr uint32_t cmdStkHostBit(uint32_t host) { return host >= 1 && host <= 32 ? 1u << (host - 1) : 0; }

// Stacking traces (while ENABLE STACK DEBUG=EXTENDED, source "curstk") and
// error reports of the engine.
void cmdStkTrace(const char *function, const char *format, uintptr_t a1 = 0, uintptr_t a2 = 0, uintptr_t a3 = 0);
void cmdStkError(const char *function, const char *format, uintptr_t a1 = 0, uintptr_t a2 = 0, uintptr_t a3 = 0);

// The steps of the engine (see cmd.h for the entry points).
bool cmdStkProcessResponse(stkSdrT *record);
bool cmdStkProcessLocalResponse(stkSdrT *record);
bool cmdStkIsCommandAckProcessed(const char *text);
bool cmdStkProcessRequest(stkSdrT *record);
bool cmdStkProcessRequestInternal(cmdStkDataT *copy);
void cmdStkExecuteCmd(cmdStkRxdRequestT *request);
void cmdStkResponseTimeout(uintptr_t argument);
void cmdStkRequestTimeout(uintptr_t requestId);
bool cmdStkProcessResponseInternal(cmdStkTxdRequestT *request, cmdStkDataT *copy);
bool cmdStkAllResponsesProcessed(const cmdStkTxdRequestT *request);
void cmdStkPrintResponses(const cmdStkTxdRequestT *request);
// Prints a block at once under its own header (a late or delayed response):
// nothing when only the end marker is left, unless `always`.
void cmdStkPrintBlockNow(const cmdStkDataT &data, uint32_t headerHost, bool always);
// Takes the end marker out of a block's text: TRUE when it held one (the
// host's last block).
bool cmdStkEndRemove(cmdStkDataT *data);

// Remote sessions: the device of a request and its set-up from the
// request's security status.
constexpr uint32_t cmdStkRemoteDevice(uint32_t host, uint32_t tty) { return host * 256 + (tty & 0xff); }
bool cmdStkSetupTtyDevice(const cmdStkDataT &data);
userRecordT *cmdStkCreateStackingUser(const cmdStkDataT &data);
// Fills the security fields of a request from the originating TTY: FALSE
// when the TTY has no user record and none can be made.
bool cmdStkGatherSecurity(uint32_t tty, cmdStkDataT *data);
