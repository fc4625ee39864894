// The records and the shared state of the stack-wide GUI requests, for the
// files of guistk and their tests. Records travel as big-endian payloads
// of stack records; in memory they are held decoded:
//
// "GuiGet", 56 bytes: queue next 0, queue previous 4, request id 8, next
// block id 12, requester host id 16, module id 20 (low 16 bits used),
// object number 24 (low 8 bits used), host list handle 28, response list
// handle 32, reserved 36..51, tag 52.
//
// "GuiGetResp": a 44-byte header (chain link 0, request id 4, block id 8,
// host id 12, more-flag 16, data length 20, reserved 24..39, tag 40) and
// 0 to 1024 data bytes. The data of one unit's blocks in block order is one
// stream of records, each begun by a kind word:
//   kind 0, object number                                (8 bytes)
//   kind 1, field id, value length, type flags, value     (16 + length)
// A record never spans two blocks; a field's value is carried without its
// NUL.
#pragma once

#include <cstdint>

#include "guistk.h"
#include "utlqueue.h"
#include "utltimer.h"

struct guiObjectT;
struct guiObjectListT;

inline constexpr uint32_t GUI_STK_REQUEST_SIZE = 56;
inline constexpr uint32_t GUI_STK_BLOCK_HEADER = 44;
inline constexpr uint32_t GUI_STK_BLOCK_DATA_MAX = 1024;
inline constexpr uint32_t GUI_STK_BLOCK_SIZE = GUI_STK_BLOCK_HEADER + GUI_STK_BLOCK_DATA_MAX;
inline constexpr uint32_t GUI_STK_OBJECT_RECORD = 8;
inline constexpr uint32_t GUI_STK_FIELD_RECORD = 16;
inline constexpr uint32_t GUI_STK_KIND_OBJECT = 0;
inline constexpr uint32_t GUI_STK_KIND_FIELD = 1;
// The longest value a block carries (with its field record header), and
// the longest a receiver accepts.
inline constexpr uint32_t GUI_STK_VALUE_MAX = GUI_STK_BLOCK_DATA_MAX - GUI_STK_FIELD_RECORD;
inline constexpr uint32_t GUI_STK_VALUE_ACCEPT_MAX = 1040;

// Blocks for the answers being received and the ones being sent; one unit
// may hold at most GUI_STK_HOST_BLOCKS_MAX of them for one request, so a
// unit that floods blocks is held to its share.
inline constexpr uint32_t GUI_STK_BLOCKS = 256;
inline constexpr uint32_t GUI_STK_HOST_BLOCKS_MAX = 64;
// Copies of other units' requests on the execute queue.
inline constexpr uint32_t GUI_STK_EXECUTE_MAX = 8;
// Units other than this one that can answer (host table entries 1 to 32).
inline constexpr uint32_t GUI_STK_HOSTS_MAX = 32;

inline constexpr const char *GUI_STK_SOURCE = "mgt/gui/guistk";

// A request: the outstanding one, or a copy on the execute queue (links
// first, as the queue wants them).
struct guiStkRequestT {
    utlQueueT links;
    uint32_t requestId;
    uint32_t nextBlockId;  // a copy: the blocks sent in answer so far
    uint32_t requesterHost;
    uint32_t module;
    uint32_t objectType;
    uint32_t tag;
};

// A response block: a link of its chain (sending) or of the response list
// (receiving), the header's fields and the data.
struct guiStkBlockT {
    guiStkBlockT *next;
    uint32_t requestId;
    uint32_t blockId;
    uint32_t hostId;
    uint32_t more;
    uint32_t dataLength;
    uint32_t tag;
    uint8_t data[GUI_STK_BLOCK_DATA_MAX];
};

// ---------------------------------------------------------------- wire form (guistk_conv.cpp)

inline constexpr uint32_t GUI_STK_DECODED = 0;
inline constexpr uint32_t GUI_STK_BAD_TAG = 1;
inline constexpr uint32_t GUI_STK_BAD_LENGTH = 2;

void guiStkRequestEncode(const guiStkRequestT *request, uint8_t *out);  // GUI_STK_REQUEST_SIZE bytes
// GUI_STK_DECODED; GUI_STK_BAD_LENGTH for a payload other than 56 bytes,
// GUI_STK_BAD_TAG for a wrong tag. Links of the result are cleared.
uint32_t guiStkRequestDecode(const uint8_t *payload, uint32_t length, guiStkRequestT *request);
// The payload's length (44 + data length).
uint32_t guiStkBlockEncode(const guiStkBlockT *block, uint8_t *out);
// GUI_STK_DECODED; GUI_STK_BAD_LENGTH for a payload shorter than the header
// or a data length above 1024 or beyond the payload; GUI_STK_BAD_TAG.
uint32_t guiStkBlockDecode(const uint8_t *payload, uint32_t length, guiStkBlockT *block);

// The objects from `objects` on (list order) as a chain of blocks, each
// tagged and with this unit's host id; at least one block, nullptr only
// when no block is free. A field that cannot be carried is left out with
// an error report.
guiStkBlockT *guiStkConvertObjectListToResponseChain(const guiObjectT *objects);
// Appends the objects of the chain's stream at the tail of the list. 1 when
// the stream was read to its end or stopped at a refused record (or at low
// memory), 0 when it ends inside a record. The chain is not changed.
uint32_t guiStkConvertResponseChainToObjectList(guiObjectListT *list, const guiStkBlockT *chain);
// Copies `count` bytes of the chain's stream from `offset`: 1, or 0 when
// the chain ends first.
uint32_t guiStkResponseChainRead(void *destination, const guiStkBlockT *chain, uint32_t offset, uint32_t count);

// ---------------------------------------------------------------- blocks (guistk.cpp)

// A zeroed block, or nullptr when none is free.
guiStkBlockT *guiStkBlockTake();
void guiStkBlockGive(guiStkBlockT *block);
// Gives a chain back, each block's tag cleared.
void guiStkChainGive(guiStkBlockT *chain);
uint32_t guiStkBlocksFree();

// Traces under the stacking option EXTENDED; error reports under the
// stacking error flag (printed, counted, a system error for the first ones).
void guiStkTrace(const char *function, const char *format, uintptr_t a1 = 0, uintptr_t a2 = 0, uintptr_t a3 = 0);
void guiStkError(const char *function, const char *format, uintptr_t a1 = 0, uintptr_t a2 = 0, uintptr_t a3 = 0);

// ---------------------------------------------------------------- state

struct guiStkStateT {
    guiStkRequestT outstanding;
    // The host ids of the units that have not answered the outstanding
    // request in full; none when idle or done.
    uint32_t pending[GUI_STK_HOSTS_MAX];
    uint32_t pendingCount;
    // Copies of the received blocks, ascending host id, request id, block id.
    guiStkBlockT *responses;
    utlTimerT timer;
    uint32_t wake;  // 0 while the GUI thread waits for answers
    utlQueueT executeQueue;
};
extern guiStkStateT guiStk_g;

// A test's stand-in for the GUI thread's yield while a fetch waits (it
// delivers the answers or runs the timer); nullptr on the unit.
extern void (*guiStkWaitYield_g)();

// The requester's halves (guistk_get.cpp, guistk_rsp.cpp).
void guiStkRequestTimeout(uintptr_t argument);
void guiStkSynchroniseGuiGetResponses(guiObjectListT *list);
// The execute queue's entry for (module, object type), or nullptr.
const guiStkRequestT *guiStkExecuteEntryFind(uint32_t module, uint32_t objectType);
// The execute queue empty, every entry free.
void guiStkExecuteReset();
// Empties the execute queue and the response list, the host list and the
// timer: the state of start-up (guiStkInitialise and tests).
void guiStkReset();
