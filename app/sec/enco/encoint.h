// The engine's inside, shared by the core, its processes, the key store and
// the ENCO module: the channel, job and queue records, the process table and
// each process's operations, the throttle of long big-number work, the work
// areas, the counters and the module's settings.
//
// A process (DES, RSA, ...) is a table of operations registered by its
// start-up with encoProcessRegister. Its configure, destroy, show and
// counter operations run on the calling thread (main loop or command
// thread); its job operation runs only on the engine thread, which never
// runs at the same time as the main loop, so no process takes a lock.
#pragma once

#include <cstdint>

#include "enco.h"
#include "mono.h"
#include "shim_thread.h"
#include "utlqueue.h"

// ------------------------------------------------------------- processes

// One process's operations; a null entry is an operation the process lacks.
struct encoProcessOpsT {
    // Builds the process's configuration record from the request's process
    // part and stores it through configOut: 1 success, 0 failure (whatever
    // the process left in *configOut is then handed to destroy).
    uint32_t (*configure)(uint32_t channel, const encoChannelConfigT *request, void **configOut);
    // Clears and frees a configuration record; null does nothing.
    void (*destroy)(void *config);
    // One job on the engine thread: operation ENCO_OP_ENCODE or _DECODE with
    // the input (one contiguous buffer, a chain already gathered), an empty
    // output whose data area is aligned to 8 and the parameter block; or
    // ENCO_OP_RESET_ENCODE or _RESET_DECODE with no input and no output and
    // the caller's parameter block (null when none was given). The process
    // writes the output's data and length (the core sets the total), may
    // read and write the parameter block's encoParamBytes, and writes no
    // more output than encoOutputRoom gives. 1 success, 0 failure.
    uint32_t (*process)(uint32_t operation, void *config, encoPacketT *input, encoPacketT *output,
                        encoPacketT *param);
    // The process's lines of SHOW ENCO CHANNEL for one channel.
    void (*channelShow)(uint32_t handle, const void *config);
    // The process's counter group (SHOW ENCO COUNTERS) and its clearing.
    void (*countersShow)(uint32_t handle);
    void (*countersClear)();
};

// The process table: per id, non-zero when the process is available; for
// STAC and PRED the channels it can still take (those processes change
// their own word). Cleared at start-up, filled by the processes' start-ups.
extern uint32_t encoProcessTable_g[ENCO_PROCESS_COUNT];
// Per id, the registered operations or null.
extern const encoProcessOpsT *encoProcessOps_g[ENCO_PROCESS_COUNT];
// A process's start-up enters itself: its operations and its table word
// (1 for an available process; a channel count for STAC and PRED). FALSE
// for an id outside 2..9 or null operations.
bool encoProcessRegister(uint32_t processId, const encoProcessOpsT *ops, uint32_t word);

// The start-ups the module runs after the core's tables exist, in order:
// STAC, predictor, DES, RSA, Diffie-Hellman, HMAC, SSL, then the key store.
// Each process and the key store add their one entry to the list in
// encomain_start.cpp; the list ends with null.
using encoStartT = void (*)();
extern const encoStartT encoStartList_g[];

// ------------------------------------------------------- throttle (RSA, DH)

// Steps a slice of big-number work may take before the engine thread gives
// the processor to the main loop for one pass: RSA operations, RSA key
// generation, and the Diffie-Hellman priorities HIGH, MEDIUM and LOW.
inline constexpr uint32_t ENCO_THROTTLE_RSA = 50;
inline constexpr uint32_t ENCO_THROTTLE_RSA_KEYGEN = 20;
inline constexpr uint32_t ENCO_THROTTLE_DH_HIGH = 1000;
inline constexpr uint32_t ENCO_THROTTLE_DH_MEDIUM = 50;
inline constexpr uint32_t ENCO_THROTTLE_DH_LOW = 20;
// Engine thread only, around one long big-number operation: with throttle
// on, the thread yields on every (steps + 1)-th progress hook and the main
// loop resumes it at most once per pass; off, it yields at every step and is
// resumed within the same service call.
void encoYieldThrottleOn(uint32_t steps);
void encoYieldThrottleOff();

// ----------------------------------------------------------------- records

// Channel states: UP takes jobs; anything else is DOWN.
inline constexpr uint32_t ENCO_STATE_UP = 0;
inline constexpr uint32_t ENCO_STATE_DOWN = 1;

// A channel's detach: none; waiting for the job the thread holds in the
// middle of a slice of big-number work (the configuration ends and the
// completion is posted once that job is back); completion posted; its
// jobs being given back (their callbacks may call in again).
inline constexpr uint32_t ENCO_DETACH_NONE = 0;
inline constexpr uint32_t ENCO_DETACH_WAITING = 1;
inline constexpr uint32_t ENCO_DETACH_POSTED = 2;
inline constexpr uint32_t ENCO_DETACH_FLUSHING = 3;

// Compression statistics of a STAC or predictor channel: ratios are output
// length / input length in thousandths of a percent (100000 = 100 %).
inline constexpr uint32_t ENCO_RATIO_BUCKETS = 12;
inline constexpr uint32_t ENCO_RATIO_BEST_START = 120000;
inline constexpr uint32_t ENCO_RATIO_LIMIT = 112500;
struct encoCompStatsT {
    uint32_t on;
    uint32_t packets;
    uint32_t mean;
    uint32_t worst;
    uint32_t best;
    uint32_t histogram[ENCO_RATIO_BUCKETS];
};

// A channel's counters; [0] encode side, [1] decode side where paired.
struct encoChannelCountersT {
    uint32_t upEvents;
    uint32_t downEvents;
    uint32_t startConfig;
    uint32_t attachGood;
    uint32_t nullPackets[2];
    uint32_t badPriorities[2];
    uint32_t badLength[2];
    uint32_t actionsSent[2];
    uint32_t good[2];
    uint32_t bad[2];
    uint32_t resetsSent[2];
    uint32_t goodResets[2];
    uint32_t badResets[2];
    uint32_t discarded[2];
};

// A channel record, from the engine's free list, cleared when taken.
struct encoChannelT {
    uint32_t state;          // ENCO_STATE_*
    uint32_t channel;        // its number
    uint32_t channelType;    // ENCO_CHANNEL_*
    uint32_t user;           // owning module id
    uint32_t userId;
    uint32_t maxDataLength;
    uint32_t overhead;
    encoCallbackT callback;
    uint32_t processId;
    void *processConfig;     // the process's configuration record
    uint32_t detaching;      // ENCO_DETACH_*
    encoCompStatsT stats;
    encoChannelCountersT counters;
};

// The channel table: slot 0 holds the utility channel for good, slots
// 1..2047 a user's record or null.
extern encoChannelT *encoChannels_g[ENCO_CHANNEL_COUNT];

// A job, from the engine's free list.
struct encoJobT {
    utlQueueT links;
    uint32_t operation;  // ENCO_OP_*
    uint32_t channel;
    uint32_t result;     // ENCO_RESULT_*
    encoPacketT *input;
    encoPacketT *output;
    encoPacketT *param;
};

// A queue of jobs with its statistics: jobs waiting now, jobs discarded,
// jobs that passed through.
struct encoQueueT {
    utlQueueT head;
    uint32_t length;
    uint32_t discarded;
    uint32_t processed;
};

// Input queue 0 is the immediate queue (resets); a packet of priority p
// waits in queue 8 - p; queue 9 takes what lies outside 0..7.
inline constexpr uint32_t ENCO_INPUT_QUEUES = 10;
inline constexpr uint32_t ENCO_QUEUE_IMMEDIATE = 0;
inline constexpr uint32_t ENCO_QUEUE_OUTSIDE = 9;
inline constexpr uint32_t ENCO_QUEUE_LIMIT_MIN = 20;

// The engine's job state.
struct encoEngineT {
    encoQueueT input[ENCO_INPUT_QUEUES];
    encoQueueT output;
    uint32_t lowBound;        // lowest of queues 1..9 that received jobs
    uint32_t highBound;       // highest of them
    uint32_t totalQueued;
    uint32_t totalDiscarded;
    uint32_t totalProcessed;
    uint32_t inputLimit;      // jobs queued at most before one is discarded
    threadRecordT *thread;    // "Encryption_Service"; null until created
    const encoJobT *running;  // the job the thread holds, null between jobs
    uint32_t detachWaiting;   // the channel whose detach waits for it, or 0
    uint32_t throttle;        // non-zero in throttle mode
    uint32_t countdown;       // progress hooks left before the next yield
    uint32_t reload;
    uint32_t throttleYields;  // yields the throttle made, for the job display
};
extern encoEngineT encoEngine_g;

// --------------------------------------------------------------- counters

struct encoGeneralCountersT {
    uint32_t chanCreate;
    uint32_t chanDestroy;
};
extern encoGeneralCountersT encoGeneralCounters_g;

// The user interface counters, in the order of their display; those the
// engine never counts stay 0.
struct encoUserCountersT {
    uint32_t startConfig, startReconfig, attachGood, attachFail, attachNoConfig, attachBadUserType,
        attachedInvalidChan, attachedUnusedChan, attachProcNotAvail;
    uint32_t reconfigInvalidChan, reconfigUnusedChan, reconfigNoConfig;
    uint32_t detachInvalidChannel, detachUnusedChannel, detachedInvalidChan, detachedUnusedChan, detachGood;
    uint32_t decodeInvalidChannel, decodeUnusedChannel, encodeInvalidChannel, encodeUnusedChannel,
        codedInvalidChannel, codedUnusedChannel, resetInvalidChannel, resetUnusedChannel,
        resetDoneInvalidChan, resetDoneUnusedChan;
    uint32_t configBadMode, configBadUserType, configBadPktLength, configBadEncrType, configBadCompType,
        configBadHistoryMode, configBadCheckType;
    uint32_t discardInvalidChan, discardUnusedChannel;
};
extern encoUserCountersT encoUserCounters_g;

struct encoUtilityCountersT {
    uint32_t codeNullPacket, codeBadPacketPriorit, codeBadPacketLength, codeBadConfig, actionSentEncode,
        actionSentDecode, configureGood, configureFail, encodeGood, decodeGood, encodeBad, decodeBad;
};
extern encoUtilityCountersT encoUtilityCounters_g;

// A counter group in the two-column counter layout under its title; a null
// label in the table ends the line there (a blank line in the group).
void encoCounterGroupShow(uint32_t handle, const char *title, const char *const *labels, const uint32_t *values,
                          uint32_t count);

// The core's displays (SHOW ENCO): one channel's detail with its process's part and compression statistics; one
// channel's counters (with `titled`, under "Channel %u Counters"); the
// queue table; the user interface and the utility counters.
void encoChannelShow(uint32_t handle, uint32_t channel);
void encoChannelCountersShow(uint32_t handle, uint32_t channel, bool titled);
void encoQueuesShow(uint32_t handle);
void encoCountersUserShow(uint32_t handle);
void encoCountersUtilityShow(uint32_t handle);
// The names the displays use: a process id's ("UNKNOWN" for 0, 1 and past
// the table), a user module's (seven characters for the channel list with
// `list`, else plain; "UNKNOWN" for another module), a channel type's
// ("INVALID" outside 0..2), a channel state's.
const char *encoProcessName(uint32_t processId);
const char *encoUserName(uint32_t module, bool list);
const char *encoChannelTypeName(uint32_t channelType);
const char *encoChannelStateName(uint32_t state);

// RESET ENCO COUNTERS: the user interface counters, the utility counters,
// and the queue statistics (Discarded and Processed of every queue and the
// totals; what waits now stays).
void encoUserCountersClear();
void encoUtilityCountersClear();
void encoQueueStatsClear();

// ------------------------------------------------------- module settings

// Debug option bits of the module (ENABLE and DISABLE ENCO DEBUGGING).
inline constexpr uint32_t ENCO_DEBUG_CHANNEL = 0x1;
inline constexpr uint32_t ENCO_DEBUG_STACKDUMP = 0x2;
inline constexpr uint32_t ENCO_DEBUG_PKT = 0x4;
inline constexpr uint32_t ENCO_DEBUG_ENGINE = 0x8;
inline constexpr uint32_t ENCO_DEBUG_TIMESTAMP = 0x10;
extern uint32_t encoDebug_g;
// Where packet traces go: the session that enabled them (16 until then).
inline constexpr uint32_t ENCO_DEBUG_HANDLE_DEFAULT = 16;
extern uint32_t encoDebugHandle_g;
// Non-zero while compression statistics are enabled.
extern uint32_t encoCompStatistics_g;

// ---------------------------------------------------- buffers and areas

// Bytes of one pool buffer's user area.
inline constexpr uint32_t ENCO_BUFFER_BYTES = MONO_APP_BUFFER_USER_SIZE;
// An input longer than this gets its output built in the large output area
// and then cut into buffers of at most this many bytes (ENCO_OUTPUT_SSL_MAX
// for the SSL process); a shorter one gets a single pool buffer.
inline constexpr uint32_t ENCO_OUTPUT_SINGLE_MAX = 1700;
inline constexpr uint32_t ENCO_OUTPUT_SSL_MAX = 1427;
// The most packet overhead a channel may ask for: what keeps a 1700-byte
// output inside one pool buffer. A larger request fails to attach.
inline constexpr uint32_t ENCO_OVERHEAD_MAX = 100;
// Each work area: the gather area (a chained input copied whole; a chain
// longer than it holds fails with bad length), the SSL process's area and
// the large output area.
inline constexpr uint32_t ENCO_AREA_BYTES = 16640;
// Bytes a process may write at the output's data pointer: the rest of its
// pool buffer, or of the large output area. A process checks its output
// against this before it writes.
uint32_t encoOutputRoom(const encoPacketT *output);
// The SSL process's work area (ENCO_AREA_BYTES).
extern uint8_t *encoSslArea_g;
