// Free lists and arenas carved from the buffer pool, with per-module owner
// accounting and watches on pool usage.
#pragma once

#include <cstdint>

#include "utlprint.h"

inline constexpr uint32_t UTL_FREE_MAGIC = 0xd3c4b5a6;
// Bytes of a pool buffer a free list divides into units, and the largest unit.
inline constexpr uint32_t UTL_FREE_BLOCK_BYTES = 2052;
// Bytes of an arena block handed out to allocations, and the largest allocation.
inline constexpr uint32_t UTL_FREE_ARENA_BYTES = 2048;
// Source pools of a free list.
inline constexpr uint32_t UTL_FREE_POOL_MAIN = 0;
inline constexpr uint32_t UTL_FREE_POOL_SECONDARY = 1;
// The main pool down to its record floor (monoAppBufferRecordFloorGet): for
// tables that commands, scripts or frames grow, whose get gives null there.
inline constexpr uint32_t UTL_FREE_POOL_BOUNDED = 2;
// Owner module ids are 1..UTL_FREE_MODULE_MAX; a list has at most four owners.
inline constexpr uint32_t UTL_FREE_MODULE_MAX = 151;
inline constexpr uint32_t UTL_FREE_OWNERS_PER_LIST = 4;

// Results of the owner and watch operations.
inline constexpr uint32_t UTL_FREE_OK = 0;
inline constexpr uint32_t UTL_FREE_NOT_REGISTERED = 2;
inline constexpr uint32_t UTL_FREE_ALREADY_REGISTERED = 3;
inline constexpr uint32_t UTL_FREE_ALREADY_ATTACHED = 4;
inline constexpr uint32_t UTL_FREE_NO_WATCH = 5;
inline constexpr uint32_t UTL_FREE_BAD_WATCH_TYPE = 6;
inline constexpr uint32_t UTL_FREE_BAD_MODULE = 7;
inline constexpr uint32_t UTL_FREE_NO_ROUTINE = 8;
inline constexpr uint32_t UTL_FREE_BAD_LIST = 9;  // wrong magic, no owner slot, or not an owner
inline constexpr uint32_t UTL_FREE_NO_RECORD = 10;

// Watch types: a watch fires when a list of its owner takes or gives back a
// block and the condition holds.
inline constexpr uint32_t UTL_FREE_WATCH_NONE = 0;               // never fires
inline constexpr uint32_t UTL_FREE_WATCH_OWNER_BUFFERS = 1;      // owner's buffers >= threshold
inline constexpr uint32_t UTL_FREE_WATCH_OWNER_PERCENT = 2;      // owner's pool percentage >= threshold
inline constexpr uint32_t UTL_FREE_WATCH_POOL_BUFFERS = 3;       // pool buffers in use >= threshold
inline constexpr uint32_t UTL_FREE_WATCH_POOL_PERCENT = 4;       // pool percentage in use >= threshold
inline constexpr uint32_t UTL_FREE_WATCH_VALUE = 5;              // value routine(0) >= threshold
inline constexpr uint32_t UTL_FREE_WATCH_POOL_EMPTY = 6;         // pool has no free buffer
inline constexpr uint32_t UTL_FREE_WATCH_POOL_PERCENT_LOW = 7;   // pool percentage in use <= threshold

struct utlFreeBlockT;
struct utlFreeArenaBlockT;

// A free list of equal units; the record belongs to the caller.
struct utlFreeListT {
    uint32_t magic;          // UTL_FREE_MAGIC once created
    uint32_t freeCount;      // free units in the list's blocks
    uint32_t inUse;          // units handed out
    uint32_t unitSize;       // requested size rounded up to 4
    uint32_t source;         // UTL_FREE_POOL_MAIN, _SECONDARY or _BOUNDED
    uint32_t unitsPerBlock;  // UTL_FREE_BLOCK_BYTES / unitSize
    uint32_t owners;         // up to four owner module ids, one a byte, 0 = empty
    uint32_t blocksHeld;     // blocks, counted while the list has owners
    utlFreeBlockT *fullBlocks;  // blocks without a free unit
    utlFreeBlockT *partBlocks;  // blocks with at least one free unit
};

// An arena of variable-sized allocations released together or one by one.
struct utlFreeArenaT {
    uint32_t magic;        // UTL_FREE_MAGIC once initialised
    uint32_t allocations;  // allocations made since the last clear
    utlFreeArenaBlockT *blocks;
};

// Routines of a watch: the value routine is called with 0; the alarm routine
// with (watch identifier, the free list that changed, 0).
using utlFreeWatchValueFnT = uint32_t (*)(uintptr_t argument);
using utlFreeWatchAlarmFnT = void (*)(uint32_t identifier, utlFreeListT *list, uintptr_t argument);

struct utlFreeWatchSettingsT {
    uint32_t threshold;
    utlFreeWatchValueFnT value;  // type 5 only
    utlFreeWatchAlarmFnT alarm;
};

// Initialises the caller's record for units of `unitSize` bytes (rounded up
// to 4) from the main pool, or the secondary pool for the reserved form.
// A size of 0 or above 2052 is a fatal assertion. Returns the record.
utlFreeListT *utlFreeListCreate(utlFreeListT *list, uint32_t unitSize);
utlFreeListT *utlFreeListCreateReserved(utlFreeListT *list, uint32_t unitSize);
// The same for a table that outside input grows: its blocks come from the
// main pool only while it stays above the record floor.
utlFreeListT *utlFreeListCreateBounded(utlFreeListT *list, uint32_t unitSize);
// One unit, not cleared / cleared to the unit size. Null from a bounded list
// that needs a block at the record floor; never null from the others, for
// which an empty pool ends the application.
void *utlFreeListGet(utlFreeListT *list);
void *utlFreeListGetZeroed(utlFreeListT *list);
// Gives a unit back; a block whose units are all free goes back to the pool.
void utlFreeListPut(utlFreeListT *list, void *unit);
uint32_t utlFreeListInUseGet(const utlFreeListT *list);
uint32_t utlFreeListFreeCountGet(const utlFreeListT *list);
// Clears the whole record to zero (the list must hold no blocks).
void utlFreeListClear(utlFreeListT *list);

// Initialises the caller's arena record.
void utlFreeArenaInit(utlFreeArenaT *arena);
// An allocation of `size` bytes rounded up to the pointer alignment; null for
// a size above 2048.
void *utlFreeArenaGet(utlFreeArenaT *arena, uint32_t size);
void *utlFreeArenaGetZeroed(utlFreeArenaT *arena, uint32_t size);
// Releases one allocation; its block goes back to the pool with its last one.
void utlFreeArenaPut(utlFreeArenaT *arena, void *allocation);
// Gives every block back to the pool and resets the counters.
void utlFreeArenaClear(utlFreeArenaT *arena);

// Clears the owner table and the watch counter and creates the internal
// free lists of owner and watch records.
void utlFreeStatsInit();
// Registers the application's standing owners (modules 103 and 5).
void utlFreeOwnersInit();
// Owner records: 0, 7 bad id, 3 already registered, 10 no record.
uint32_t utlFreeOwnerRegister(uint32_t moduleId);
// Frees the owner's watches and record and clears its byte in its lists
// (which must still exist): 0, 7, 2 not registered.
uint32_t utlFreeOwnerUnregister(uint32_t moduleId);
// 0, 7, 2, 9 wrong magic or four owners already, 4 already attached.
uint32_t utlFreeListOwnerAttach(uint32_t moduleId, utlFreeListT *list);
// 0, or 9 when the module is not an owner of the list.
uint32_t utlFreeListOwnerDetach(uint32_t moduleId, utlFreeListT *list);

// Creates a watch: 0, 7, 2, 6 unknown type, 8 missing routine, 10 no record.
uint32_t utlFreeWatchAdd(uint32_t moduleId, uint32_t type, const utlFreeWatchSettingsT *settings,
                         uint32_t *identifier);
// The watch operations return 0, 7, 2, or 5 when the owner has no such watch.
uint32_t utlFreeWatchRemove(uint32_t moduleId, uint32_t identifier);
uint32_t utlFreeWatchActiveGet(uint32_t identifier, uint32_t moduleId, uint32_t *value);
uint32_t utlFreeWatchActiveSet(uint32_t identifier, uint32_t moduleId, uint32_t value);
uint32_t utlFreeWatchThresholdGet(uint32_t identifier, uint32_t moduleId, uint32_t *value);
uint32_t utlFreeWatchThresholdSet(uint32_t identifier, uint32_t moduleId, uint32_t value);
// The watch's spare word, 1 at creation.
uint32_t utlFreeWatchWordGet(uint32_t identifier, uint32_t moduleId, uint32_t *value);
uint32_t utlFreeWatchWordSet(uint32_t identifier, uint32_t moduleId, uint32_t value);

// The pool's percentage in use; returns 0.
uint32_t utlFreePoolPercentGet(uint32_t *percent);
// The pool buffers an owner's lists hold and their percentage of the pool:
// 0, 7 bad id, 2 not registered.
uint32_t utlFreeOwnerUsageGet(uint32_t moduleId, uint32_t *buffers, uint32_t *percent);
// Prints an owner's statistics and lists; the all form walks ids 0..151.
void utlFreeOwnerShow(utlPrintHandleT handle, uint32_t moduleId);
void utlFreeOwnerShowAll(utlPrintHandleT handle);
