// The application core's memory regions, interrupt lock, buffer pool and
// assertion.
#pragma once

#include <cstddef>
#include <cstdint>

#include "os.h"

// The physical regions the kernel publishes and the virtual regions the
// application maps them into.
inline constexpr char MONO_APP_REGION_PCI_NAME[] = "pci";
inline constexpr char MONO_APP_REGION_CCSRBAR_NAME[] = "ccsrbar";
inline constexpr char MONO_APP_REGION_PLD_NAME[] = "pld_registers";
inline constexpr char MONO_APP_REGION_BUFFER_POOL_NAME[] = "bufferPool";
inline constexpr uint32_t MONO_APP_REGION_PCI = 16;
inline constexpr uint32_t MONO_APP_REGION_CCSRBAR = 15;
inline constexpr uint32_t MONO_APP_REGION_PLD = 11;
inline constexpr uint32_t MONO_APP_REGION_BUFFER_POOL = 14;

// A mapped physical region: its virtual region number and its virtual and
// physical bounds.
struct monoAppRegionT {
    uint32_t number;
    uintptr_t virtualFirst;
    uintptr_t virtualLast;
    uintptr_t physicalFirst;
    uintptr_t physicalLast;
};

// Requests the physical region `name` from the resource manager with the
// resource password; FALSE when it is refused.
bool monoAppRegionRequest(const char *name, osObjectT *region);
// Maps a requested region into virtual region `number` and gives its
// bounds; a failure halts the calling task.
void monoAppRegionAttach(osObjectT region, uint32_t number, monoAppRegionT *bounds);
// Requests the physical region `name` and maps it into virtual region
// `number`; a refusal or a failure to map halts the calling task.
void monoAppRegionMap(const char *name, uint32_t number, monoAppRegionT *bounds);
// The board logic registers "pld_registers" once Main mapped them (all 0 before).
extern monoAppRegionT monoAppPldRegion_g;
// Writes a byte of a board register at its application (physical) address;
// nothing when the address lies outside the mapped board logic.
void monoAppBoardByteWrite(uint32_t address, uint8_t value);
// The attribute word of a mapped region's virtual region: read, or
// replaced. A failure halts the calling task.
uint32_t monoAppRegionAttributesGet(const monoAppRegionT *region);
void monoAppRegionAttributesSet(const monoAppRegionT *region, uint32_t attributes);

// Buffer pool geometry: 2080-byte buffers (a 12-byte pool header recording
// the taker, then the 2068-byte user area) at a fixed stride from one base.
inline constexpr uint32_t MONO_APP_BUFFER_SIZE = OS_BUFFER_POOL_BUFFER_SIZE;
inline constexpr uint32_t MONO_APP_BUFFER_HEADER_SIZE = 12;
inline constexpr uint32_t MONO_APP_BUFFER_USER_SIZE = 2068;
// The chain link of a buffer: the third pointer-sized word of its user area
// (a packet's next buffer), cleared on every take.
inline constexpr uint32_t MONO_APP_BUFFER_CHAIN_OFFSET = 2 * sizeof(uintptr_t);

// The pool size setting (a count of buffers) and its default.
inline constexpr const char *MONO_APP_BUFFER_POOL_VARIABLE = OS_BUFFER_POOL_VARIABLE;
inline constexpr uint32_t MONO_APP_BUFFER_POOL_DEFAULT = OS_BUFFER_POOL_DEFAULT;

// The pool's memory region starts with the switch chip kit's DMA area, which
// the kit's host layer fills from the bottom up; the buffers follow it.
inline constexpr uint32_t MONO_APP_BUFFER_KIT_AREA_SIZE = OS_BUFFER_POOL_KIT_AREA_SIZE;
// Buffers held back during application start so that the boot configuration
// cannot exhaust the pool; the levels leave them out meanwhile.
inline constexpr uint32_t MONO_APP_BUFFER_RESERVE_COUNT = 311;

// The start-up reserve: a chain through the chain link of each buffer, and
// the address range from its first to its last buffer (empty, first past
// last, once released), which the buffer-usage display skips.
struct monoAppBufferReserveT {
    void *chain;
    uint32_t count;
    uintptr_t first;
    uintptr_t last;
};

struct monoAppBufferPoolT {
    uint8_t *base;            // first buffer (its pool header): the pool start
    uintptr_t lowestUser;     // user area of the first buffer
    uintptr_t highestUser;    // user area of the last buffer
    uint32_t totalCount;
    // Buffers taken at least once: their memory has been written. Those
    // past it are free, have never been written and head the primary FIFO
    // in index order; a scan of the headers stops here.
    uint32_t touchedCount;
    uintptr_t poolEnd;        // the region's last byte
    uintptr_t regionFirst;    // the region's virtual bounds
    uintptr_t regionLast;
    uintptr_t physFirst;      // and physical ones (for DMA descriptors)
    uintptr_t physLast;
    size_t regionSize;        // for displays
    uint32_t levelBase;       // the count the levels were last computed from
    monoAppBufferReserveT reserve;
};
extern monoAppBufferPoolT monoAppBufferPool_g;
extern uint32_t monoAppBufferCounter_g;  // buffers taken so far (entropy word)
extern uint32_t monoAppLoopTickCount_g;  // main-loop passes (entropy word)

// A buffer's pool header. Code addresses are kept as offsets from the start
// of the program image; bit 31 marks the field stale (the buffer changed
// hands since).
inline constexpr uint32_t MONO_APP_BUFFER_STALE = 0x80000000;
inline constexpr uint16_t MONO_APP_BUFFER_STATE_IN_USE = 0;
inline constexpr uint16_t MONO_APP_BUFFER_STATE_FREE = 1;
inline constexpr uint16_t MONO_APP_BUFFER_POOL_PRIMARY = 0;
inline constexpr uint16_t MONO_APP_BUFFER_POOL_SECONDARY = 1;
struct monoAppBufferHeaderT {
    uint32_t allocator;  // the last taker
    uint32_t freer;      // the last giver
    uint16_t state;      // MONO_APP_BUFFER_STATE_*
    uint16_t poolId;     // the free list it returns to: MONO_APP_BUFFER_POOL_*
};
static_assert(sizeof(monoAppBufferHeaderT) == MONO_APP_BUFFER_HEADER_SIZE);

// What the last fatal pool report recorded: the counts, and 512 bytes of the
// buffer concerned (or of its lower neighbour, or 0xEE bytes when none).
inline constexpr uint32_t MONO_APP_BUFFER_CRASH_BYTES = 512;
struct monoAppBufferCrashT {
    uint32_t freeCount;
    uint32_t totalCount;
    uint8_t bytes[MONO_APP_BUFFER_CRASH_BYTES];
};
extern monoAppBufferCrashT monoAppBufferCrash_g;

// The pool size from the setting: its value when it is a decimal count from
// 1 to 100000, else the default.
uint32_t monoAppBufferPoolSizeGet();
// Builds the pool in `regionSize` bytes at `region` whose physical first
// address is `physFirst`: the kit area first, then as many buffers as fit.
// A second call (or any call once a pool exists) does nothing; FALSE when
// no buffer fits.
bool monoAppBufferPoolBuild(void *region, size_t regionSize, uintptr_t physFirst);
// Builds the pool of `count` buffers in a fresh region of the process whose
// physical addresses are its virtual ones (for tests); nothing once a pool
// exists. FALSE when memory is short.
bool monoAppBufferPoolCreate(uint32_t count);
// Builds the pool in the region "bufferPool" the kernel publishes, mapped
// into virtual region MONO_APP_REGION_BUFFER_POOL. FALSE, and no pool, when
// the region cannot be had; a failure to map it halts the calling task.
bool monoAppBufferPoolInit();
// Takes the start-up reserve and computes the levels without it; FALSE
// when there is no pool or a reserve is already held.
bool monoAppBufferReserveTake();
// Gives the reserve back and counts it into the levels again; FALSE when
// no reserve is held.
bool monoAppBufferReserveRelease();
// The user area of the buffer at the head of the free FIFO; an empty pool
// is reported and traps.
void *monoAppBufferGet();
// The same take and give under the names the packet paths and the free
// lists use.
void *monoAppPktBufferGet();
void monoAppPktBufferFree(void *buffer);
void *monoAppBufferGetAny();
void monoAppBufferFreeAny(void *buffer);
// A buffer of the secondary list when it holds one, else as monoAppBufferGet.
void *monoAppBufferGetSecondary();
// Takes as monoAppBufferGet, but an empty pool gives nullptr instead of the
// trap: for takers whose need comes from outside input (a command, a script
// line, a frame), which answer or drop instead of stopping the unit.
void *monoAppBufferTryGet();
// Takes a buffer only while more than `keep` of the primary list are free,
// else nullptr; with `secondaryFirst` the secondary list serves first, down
// to its last buffer. For tables that grow from outside input, which must
// leave the rest of the unit the buffers it works with.
void *monoAppBufferGetAbove(uint32_t keep, bool secondaryFirst);
// The free count a table of records leaves when it grows: level 1, the first
// at which the unit sheds work, so that a table grown to the pool's end still
// leaves the unit its logs, output and input, and a refused command its answer.
uint32_t monoAppBufferRecordFloorGet();
// Moves up to `count` free buffers from the primary list to the secondary
// one (they return there when freed); returns the number moved.
uint32_t monoAppBufferSecondaryReserve(uint32_t count);
// Appends a buffer to the tail of the free FIFO; an address that is not the
// user area of a pool buffer, or one already free, is reported and traps.
void monoAppBufferFree(void *buffer);
// Gives back the buffer and every buffer chained through the third word of each user area.
void monoAppBufferChainFree(void *buffer);
// The buffer holding `address`, or nullptr when it is not inside the pool.
void *monoAppBufferOf(const void *address);
// Copies the pool header of the buffer whose user area is `buffer`; FALSE
// when it is not the user area of a pool buffer.
bool monoAppBufferHeaderGet(const void *buffer, monoAppBufferHeaderT *header);
// Records `returnAddress` as the taker of a pool buffer, for code that takes
// buffers on behalf of its own caller (free lists, arenas, the block pool).
void monoAppBufferAllocatorSet(void *buffer, const void *returnAddress);
// The unit's free memory: its RAM (sysMemorySizeGet) less the heap in use.
// 0 with *bytes set; *bytes 0 when the heap takes all of it.
int32_t monoAppFreeMemoryGet(uint32_t *bytes);
// Free buffers of the primary list (the secondary list is not counted).
uint32_t monoAppBufferFreeCountGet();
uint32_t monoAppBufferSecondaryFreeCountGet();
// Fill levels from a base count n (the total, or less while the start-up
// reserve is held): level 1 = 7n/10 capped at 500, level 0 = 8n/10 capped
// at 1500, level 2 half and level 3 a quarter of level 1.
void monoAppBufferLevelsCompute(uint32_t base);
uint32_t monoAppBufferLevel0Get();
uint32_t monoAppBufferLevel1Get();
uint32_t monoAppBufferLevel2Get();  // half of level 1
uint32_t monoAppBufferLevel3Get();  // a quarter of level 1

// Translations between the region's virtual and physical addresses; FALSE
// (and the output untouched) outside the region.
bool monoAppBufferVirtToPhys(uintptr_t virtualAddress, uintptr_t *physicalAddress);
bool monoAppBufferPhysToVirt(uintptr_t physicalAddress, uintptr_t *virtualAddress);

// The recursive interrupt lock shared with the interrupt-dispatch thread.
void monoAppIntLock();
void monoAppIntUnlock();

// The application's assertion: kind 1 is fatal (framework assertion report, then trap).
inline constexpr uint32_t MONO_APP_ASSERT_FATAL = 1;
inline constexpr uint32_t MONO_APP_ASSERT_DEBUG = 2;
void monoAppAssertFail(uint32_t kind, const char *file, uint32_t line);
