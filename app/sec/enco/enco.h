// The encryption and compression engine (module ENCO, 73): a shared service
// on which a module opens a channel for one process (DES, RSA, HMAC, LZS ...)
// and hands it packets to encode or decode. Every call here runs on the main
// loop (or on an application thread while the main loop waits for it), only
// checks its arguments and queues a job; the jobs run on the engine's thread
// "Encryption_Service" and every outcome comes back later, on the main loop,
// through the channel's callback.
//
// Calling order for a channel user: encoChannelAttach; wait for event
// ENCO_EVENT_ATTACH_DONE (ENCO_EVENT_ATTACH_FAILED means no channel); any
// number of encoEncode, encoDecode and encoChannelReset, each answered by its
// event; encoChannelDetach; ENCO_EVENT_DETACH_DONE, after which the channel
// number may go to another user. Events of one channel arrive in the order
// the engine finished the jobs.
#pragma once

#include <cstdint>

#include "utlqueue.h"

inline constexpr uint32_t ENCO_MODULE_ID = 73;

// Process ids: each channel runs one process; the ids index the process
// table. 0, 1, 10 ("AES") and 11 ("IPSEC") have no process and their
// configuration fails; 5 ("3DES") is served by the DES process like 4.
inline constexpr uint32_t ENCO_PROCESS_NONE = 0;
inline constexpr uint32_t ENCO_PROCESS_STAC = 2;
inline constexpr uint32_t ENCO_PROCESS_PRED = 3;
inline constexpr uint32_t ENCO_PROCESS_DES = 4;
inline constexpr uint32_t ENCO_PROCESS_3DES = 5;
inline constexpr uint32_t ENCO_PROCESS_RSA = 6;
inline constexpr uint32_t ENCO_PROCESS_DH = 7;
inline constexpr uint32_t ENCO_PROCESS_HMAC = 8;
inline constexpr uint32_t ENCO_PROCESS_SSL = 9;
inline constexpr uint32_t ENCO_PROCESS_AES = 10;
inline constexpr uint32_t ENCO_PROCESS_IPSEC = 11;
inline constexpr uint32_t ENCO_PROCESS_COUNT = 12;

// Channel numbers: 0 is the engine's own utility channel, users get 1..2047.
inline constexpr uint32_t ENCO_CHANNEL_COUNT = 2048;
inline constexpr uint32_t ENCO_CHANNEL_UTILITY = 0;
inline constexpr uint32_t ENCO_CHANNEL_FIRST = 1;
inline constexpr uint32_t ENCO_CHANNEL_LAST = 2047;

// Channel types (the channel-type word of a configuration request). The
// engine does not restrict encode or decode by it; processes may.
inline constexpr uint32_t ENCO_CHANNEL_ENCODE_DECODE = 0;
inline constexpr uint32_t ENCO_CHANNEL_ENCODE = 1;
inline constexpr uint32_t ENCO_CHANNEL_DECODE = 2;

// Job operations. A process's job operation sees ENCODE, DECODE,
// RESET_ENCODE and RESET_DECODE; the utility path takes ENCODE or DECODE in
// the channel-type word of its request.
inline constexpr uint32_t ENCO_OP_ENCODE = 1;
inline constexpr uint32_t ENCO_OP_DECODE = 2;
inline constexpr uint32_t ENCO_OP_ATTACH = 3;
inline constexpr uint32_t ENCO_OP_RECONFIG = 4;
inline constexpr uint32_t ENCO_OP_DETACH = 5;
inline constexpr uint32_t ENCO_OP_RESET_ENCODE = 6;
inline constexpr uint32_t ENCO_OP_RESET_DECODE = 7;

// Results of the process operations and of a job.
inline constexpr uint32_t ENCO_RESULT_FAIL = 0;
inline constexpr uint32_t ENCO_RESULT_OK = 1;

// Packet priorities 0 (lowest) to 7 (highest); a higher one is refused.
inline constexpr uint32_t ENCO_PRIORITY_MAX = 7;

// A packet: a chain of pool buffers, each beginning with this header in its
// user area. The links belong to the pool and the application's queues and
// the engine leaves them alone. A single buffer has next null and is
// measured by its length; a chain by the total length of its first buffer.
//
// A parameter block (the optional companion of a job) is always one buffer
// and freed as one: its first ENCO_PARAM_BYTES, the header up to `length`,
// carry a process's small arguments and results (IVs, a check value).
struct encoPacketT {
    utlQueueT links;
    encoPacketT *next;
    uint8_t *data;
    uint16_t length;       // bytes of data in this buffer
    uint16_t priority;     // 0..7
    uint32_t totalLength;  // bytes in the whole chain (first buffer)
    // The users' words: the engine copies the first two and the priority
    // into its gathered copy of a chain; every output buffer inherits the
    // third; a delivered output inherits the input's priority and first.
    uint32_t user[3];
};
inline constexpr uint32_t ENCO_PARAM_BYTES = 2 * sizeof(utlQueueT);

// The callback events and what each hands over: after ENCODE_DONE and
// DECODE_DONE the user owns input, output and parameter block; after the
// FAILED events the input (the engine freed the rest); after the DISCARDED
// events the input and the parameter block; after the reset events the
// parameter block.
enum encoEventT : uint32_t {
    ENCO_EVENT_ATTACH_DONE = 1,     // channel UP
    ENCO_EVENT_ATTACH_FAILED = 2,   // channel gone
    ENCO_EVENT_DETACH_DONE = 3,     // channel gone
    ENCO_EVENT_ENCODE_DONE = 4,     // input, output, parameter block
    ENCO_EVENT_ENCODE_FAILED = 5,   // input
    ENCO_EVENT_ENCODE_DISCARDED = 6,  // input, -, parameter block
    ENCO_EVENT_DECODE_DONE = 7,
    ENCO_EVENT_DECODE_FAILED = 8,
    ENCO_EVENT_DECODE_DISCARDED = 9,
    ENCO_EVENT_RESET_ENCODE_DONE = 10,  // -, -, parameter block
    ENCO_EVENT_RESET_ENCODE_FAILED = 11,
    ENCO_EVENT_RESET_DECODE_DONE = 12,
    ENCO_EVENT_RESET_DECODE_FAILED = 13,
};

// Called on the main loop as callback(user id, event, channel, argument 1,
// 2, 3); the arguments are the packets the event table names, or null.
using encoCallbackT = void (*)(uint32_t userId, uint32_t event, uint32_t channel, encoPacketT *input,
                               encoPacketT *output, encoPacketT *param);

// Bytes of a request's process part: a process part longer than this
// cannot be configured (the utility path copies whole requests).
inline constexpr uint32_t ENCO_CONFIG_PROCESS_BYTES = 288;

// The configuration request of attach and of the utility path: the common
// part, then the process part that the process's own header lays out (the
// user copies its process record into `process`, the process reads it
// back with memcpy).
struct encoChannelConfigT {
    uint32_t user;           // module id of the requesting module
    uint32_t userId;         // the callback's first argument; with user, the owner
    uint32_t maxDataLength;  // longest packet (whole chain) that may be submitted
    uint32_t overhead;       // headroom output packets leave before their data
    uint32_t channelType;    // ENCO_CHANNEL_*; on the utility path ENCO_OP_ENCODE/DECODE
    encoCallbackT callback;
    uint32_t processId;      // ENCO_PROCESS_*
    alignas(8) uint8_t process[ENCO_CONFIG_PROCESS_BYTES];
};

// Opens a channel for the request's process: 1 accepted (the number written
// through channelOut when given), 0 refused (no request, the owner already
// has a channel, no free number, or the process refused the configuration).
// ENCO_EVENT_ATTACH_DONE or _FAILED follows on acceptance.
uint32_t encoChannelAttach(const encoChannelConfigT *request, uint32_t *channelOut);
// Takes the channel DOWN, gives its waiting jobs back as discarded (its
// waiting resets as failed) and ends its process configuration: 1 accepted
// (ENCO_EVENT_DETACH_DONE follows), 0 for a number outside 1..2047 or an
// empty slot.
uint32_t encoChannelDetach(uint32_t channel);
// Resets one side (direction 0 encode, otherwise decode) of a channel: the
// encode side drops results not yet delivered, the decode side packets not
// yet decoded (SSL channels drop nothing); the reset event follows. An empty
// channel, or one being detached, frees the parameter block and nothing
// follows; a reset still waiting when its channel is detached fails (its
// event comes before ENCO_EVENT_DETACH_DONE) and never runs.
void encoChannelReset(uint32_t direction, uint32_t channel, encoPacketT *param);
// Queues the packet (and parameter block, or null for an empty one) to be
// encoded: 1 queued, 0 refused (the caller keeps the packet): channel not UP,
// no packet, empty or over the channel's maximum length, priority above 7.
uint32_t encoEncode(uint32_t channel, encoPacketT *packet, encoPacketT *param);
// As encoEncode, for decoding.
uint32_t encoDecode(uint32_t channel, encoPacketT *packet, encoPacketT *param);
// One job without a channel of one's own: the request (its channel-type word
// ENCO_OP_ENCODE or ENCO_OP_DECODE) configures the utility channel for this
// one packet; requests run one at a time, oldest first. 1 queued, 0 refused
// (no request, a bad operation word, no packet). The request's callback gets
// the ENCODE/DECODE DONE or FAILED event with channel 0.
uint32_t encoUtilityCode(const encoChannelConfigT *request, encoPacketT *packet, encoPacketT *param);
// 1 when the process table holds the process (0..11), else 0.
uint32_t encoProcessAvailable(uint32_t process);

// Packets for users and processes. A pool buffer with a cleared header whose
// data begins `offset` bytes past the header (rounded down to 4), priority
// 0; the pool's trap when it is empty.
encoPacketT *encoPacketGet(uint32_t offset);
// As encoPacketGet, but an empty pool gives null: for packets that input
// from outside asks for.
encoPacketT *encoPacketTryGet(uint32_t offset);
// Frees a whole chain (null does nothing).
void encoPacketChainFree(encoPacketT *packet);
// Clears and frees a parameter block, one buffer whatever its header holds
// (null does nothing).
void encoParamFree(encoPacketT *param);
// Bytes of a packet: its length for a single buffer, its total for a chain.
uint32_t encoPacketLength(const encoPacketT *packet);
// A parameter block's ENCO_PARAM_BYTES argument and result bytes.
uint8_t *encoParamBytes(encoPacketT *param);

// ------------------------------------------------------ main loop and start

// The engine's work word: 0x1 the thread has work, 0x2 finished jobs wait,
// 0x4 utility requests wait. Producers set bits, only the engine clears them.
inline constexpr uint32_t ENCO_WORK_THREAD = 0x1;
inline constexpr uint32_t ENCO_WORK_OUTPUT = 0x2;
inline constexpr uint32_t ENCO_WORK_UTILITY = 0x4;
extern volatile uint32_t encoWorkWord_g;
// Called by the main loop on every pass in which the work word is non-zero:
// runs the thread until it yields, starts utility jobs and delivers every
// finished job.
void encoService();
// The module's start-up (module table slot 0): the random pool, the core's
// tables and queues, the processes' and the key store's start-ups, then the
// engine thread.
void encoModuleInit();

// ------------------------------------------- for long big-number operations

// Called by the big-number modular exponentiation once per step. On the
// engine thread it counts the step down and, when the count runs out, gives
// the processor to the main loop for a pass; elsewhere it does nothing.
void encoProgressHook();
