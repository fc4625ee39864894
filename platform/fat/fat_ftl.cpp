// The flash translation layer: identity-mapped sectors over the flash
// blocks, read through the access window, written through a one-block
// write-back cache; a block is rewritten through the journal.
#include "fat_ftl.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "fat.h"
#include "fat_int.h"
#include "fat_journal.h"

namespace {

constexpr uint32_t FTL_NO_BLOCK = 0xFFFFFFFF;
constexpr uint8_t FTL_ERASED = 0xFF;
// Erased gaps shorter than this are programmed with their run (programming
// 0xFF changes nothing) rather than splitting it.
constexpr ptrdiff_t FTL_GAP_KEPT = 32;
constexpr uint8_t FTL_DONE_WORD[FAT_JOURNAL_DONE_BYTES] = {0, 0, 0, 0};

struct fatFtlT {
    fatFtlOperationsT operations{};
    bool installed = false;
    bool started = false;            // a warm start learnt the geometry
    fatFtlGeometryT geometry{};
    uint32_t sectorCount = 0;
    std::vector<uint8_t> cache;      // one block
    uint32_t cachedBlock = FTL_NO_BLOCK;
    bool dirty = false;
    uint32_t sequence = 0;           // of the next journal record
    uint32_t replayedBlock = FTL_NO_BLOCK;  // completed by the last warm start
    bool journalOpen = false;        // a committed record whose rewrite failed
};

fatFtlT ftl_f;

// Makes a power-off wait while a rewrite runs, where the platform offers it.
void Hold(bool held)
{
    if (ftl_f.operations.rewriteHold != nullptr) {
        ftl_f.operations.rewriteHold(held);
    }
}

bool GeometryUsable(const fatFtlGeometryT &geometry)
{
    return geometry.blockCount != 0 && geometry.blockSize != 0 && geometry.windowSize != 0 &&
           geometry.blockSize % FAT_SECTOR_SIZE == 0 &&
           geometry.windowSize % FAT_SECTOR_SIZE == 0 &&
           static_cast<uint64_t>(geometry.blockCount) * (geometry.blockSize / FAT_SECTOR_SIZE) <=
               UINT32_MAX &&
           geometry.journalSize >= fatJournalSize(geometry.blockSize);
}

// The window position holding a byte of a block and the bytes left in it.
struct ftlSpanT {
    uint32_t address;
    uint32_t length;
};

bool SpanMap(uint32_t block, uint32_t offset, uint32_t wanted, ftlSpanT *span)
{
    const uint32_t window = ftl_f.geometry.windowSize;
    const uint32_t base = ftl_f.operations.windowMap(block, offset / window);
    if (base == 0) {
        return false;
    }
    span->address = base + offset % window;
    span->length = std::min(wanted, window - offset % window);
    return true;
}

// Reads bytes of one block straight from the flash.
bool FlashRead(uint32_t block, uint32_t offset, uint8_t *destination, uint32_t length)
{
    while (length != 0) {
        ftlSpanT span{};
        if (!SpanMap(block, offset, length, &span)) {
            return false;
        }
        ftl_f.operations.windowRead(span.address, destination, span.length);
        offset += span.length;
        destination += span.length;
        length -= span.length;
    }
    return true;
}

// The first byte from first on that is not erased, or end; eight bytes a
// step while they are all erased.
const uint8_t *ErasedEnd(const uint8_t *first, const uint8_t *end)
{
    constexpr uint64_t ERASED_WORD = ~uint64_t{0};
    uint64_t word = 0;
    for (; end - first >= static_cast<ptrdiff_t>(sizeof word); first += sizeof word) {
        std::memcpy(&word, first, sizeof word);
        if (word != ERASED_WORD) {
            break;
        }
    }
    return std::find_if(first, end, [](uint8_t b) { return b != FTL_ERASED; });
}

// The first erased byte from first on, or end.
const uint8_t *ErasedNext(const uint8_t *first, const uint8_t *end)
{
    const void *found = std::memchr(first, FTL_ERASED, static_cast<size_t>(end - first));
    return found != nullptr ? static_cast<const uint8_t *>(found) : end;
}

// The end of the run that starts at first: where FTL_GAP_KEPT erased bytes
// in a row (or the block's end) begin.
const uint8_t *RunEnd(const uint8_t *first, const uint8_t *end)
{
    const uint8_t *last = first;
    while (last != end) {
        last = ErasedNext(last, end);
        const uint8_t *next = ErasedEnd(last, end);
        if (next == end || next - last >= FTL_GAP_KEPT) {
            break;
        }
        last = next;
    }
    return last;
}

// Programs a run of bytes at an offset of the block's image; answers the
// bytes it programmed (at least one), 0 on failure.
using ftlRunProgramT = uint32_t (*)(uint32_t block, uint32_t offset, const uint8_t *run,
                                    uint32_t length);

uint32_t TargetRunProgram(uint32_t block, uint32_t offset, const uint8_t *run, uint32_t length)
{
    ftlSpanT span{};
    if (!SpanMap(block, offset, length, &span) ||
        ftl_f.operations.dataProgram(span.address, run, span.length) != 0) {
        return 0;
    }
    return span.length;
}

uint32_t JournalRunProgram(uint32_t, uint32_t offset, const uint8_t *run, uint32_t length)
{
    return ftl_f.operations.journalProgram(FAT_JOURNAL_DATA_AT + offset, run, length) == 0 ? length
                                                                                          : 0;
}

// Programs the bytes of a block image that are not erased onto erased
// flash: long runs of 0xFF are already there.
bool RunsProgram(uint32_t block, const uint8_t *data, ftlRunProgramT program)
{
    const uint32_t blockSize = ftl_f.geometry.blockSize;
    uint32_t offset = 0;
    while (offset < blockSize) {
        const uint8_t *first = ErasedEnd(data + offset, data + blockSize);
        offset = static_cast<uint32_t>(first - data);
        if (offset == blockSize) {
            break;
        }
        const uint8_t *last = RunEnd(first, data + blockSize);
        const uint32_t programmed =
            program(block, offset, first, static_cast<uint32_t>(last - first));
        if (programmed == 0) {
            return false;
        }
        offset += programmed;
    }
    return true;
}

// The journal record of a rewrite: the data first, the header (the commit)
// last, so a cut before the header is a record that is no record.
bool JournalWrite(uint32_t block, const uint8_t *data)
{
    const uint32_t length = ftl_f.geometry.blockSize;
    const fatJournalHeaderT header = fatJournalHeaderMake(block, ftl_f.sequence, data, length);
    uint8_t bytes[FAT_JOURNAL_HEADER_BYTES];
    fatJournalHeaderEncode(header, bytes);
    ++ftl_f.sequence;
    return ftl_f.operations.journalErase() == 0 && RunsProgram(block, data, JournalRunProgram) &&
           ftl_f.operations.journalProgram(0, bytes, sizeof bytes) == 0;
}

// Rewrites a block in place and marks the journal record done.
bool TargetWrite(uint32_t block, const uint8_t *data)
{
    return ftl_f.operations.blockErase(block) == 0 && RunsProgram(block, data, TargetRunProgram) &&
           ftl_f.operations.journalProgram(FAT_JOURNAL_DONE_AT, FTL_DONE_WORD,
                                           sizeof FTL_DONE_WORD) == 0;
}

// Completes the rewrite the journal holds when its record is sound and not
// done; buffer (a block) takes the data; *block is the block written, or
// FTL_NO_BLOCK. A record that is not sound was cut while the journal was
// written, before the target was touched, so it is left.
bool JournalComplete(uint8_t *buffer, uint32_t *block)
{
    *block = FTL_NO_BLOCK;
    uint8_t bytes[FAT_JOURNAL_DONE_AT + FAT_JOURNAL_DONE_BYTES];
    fatJournalHeaderT header{};
    if (ftl_f.operations.journalRead(0, bytes, sizeof bytes) != 0) {
        return false;
    }
    if (!fatJournalHeaderDecode(bytes, &header)) {
        return true;
    }
    ftl_f.sequence = header.sequence + 1;
    if (fatJournalDone(bytes + FAT_JOURNAL_DONE_AT) ||
        !fatJournalHeaderFits(header, ftl_f.geometry.blockCount, ftl_f.geometry.blockSize)) {
        return true;
    }
    if (ftl_f.operations.journalRead(FAT_JOURNAL_DATA_AT, buffer, header.length) != 0) {
        return false;
    }
    if (!fatJournalDataSound(header, buffer)) {
        return true;
    }
    Hold(true);
    const bool written = TargetWrite(header.block, buffer);
    Hold(false);
    if (written) {
        *block = header.block;
    }
    return written;
}

// A rewrite that failed after its record was committed left the journal
// the only sound copy of that block: it is completed before the journal
// takes another record.
bool JournalClose()
{
    if (!ftl_f.journalOpen) {
        return true;
    }
    std::vector<uint8_t> buffer(ftl_f.geometry.blockSize);
    uint32_t block = FTL_NO_BLOCK;
    if (!JournalComplete(buffer.data(), &block)) {
        return false;
    }
    ftl_f.journalOpen = false;
    return true;
}

// One block rewrite that a power cut at any point leaves reading as before
// or as after (once the next warm start has replayed the journal).
bool BlockRewrite(uint32_t block, const uint8_t *data)
{
    if (!JournalClose()) {
        return false;
    }
    Hold(true);
    bool written = JournalWrite(block, data);
    if (written) {
        written = TargetWrite(block, data);
        ftl_f.journalOpen = !written;
    }
    Hold(false);
    return written;
}

// Writes the cached block back through the journal when it changed.
bool CacheWriteBack()
{
    if (!ftl_f.dirty) {
        return true;
    }
    if (!BlockRewrite(ftl_f.cachedBlock, ftl_f.cache.data())) {
        return false;
    }
    ftl_f.dirty = false;
    return true;
}

// Makes a block the cached one, writing the previous one back first.
bool CacheLoad(uint32_t block)
{
    if (ftl_f.cachedBlock == block) {
        return true;
    }
    if (!CacheWriteBack()) {
        return false;
    }
    ftl_f.cachedBlock = FTL_NO_BLOCK;
    if (!FlashRead(block, 0, ftl_f.cache.data(), ftl_f.geometry.blockSize)) {
        return false;
    }
    ftl_f.cachedBlock = block;
    return true;
}

bool SectorRead(uint32_t sector, uint8_t *buffer)
{
    const uint64_t at = static_cast<uint64_t>(sector) * FAT_SECTOR_SIZE;
    const uint32_t block = static_cast<uint32_t>(at / ftl_f.geometry.blockSize);
    const uint32_t offset = static_cast<uint32_t>(at % ftl_f.geometry.blockSize);
    if (block == ftl_f.cachedBlock) {
        std::memcpy(buffer, ftl_f.cache.data() + offset, FAT_SECTOR_SIZE);
        return true;
    }
    return FlashRead(block, offset, buffer, FAT_SECTOR_SIZE);
}

bool SectorWrite(uint32_t sector, const uint8_t *buffer)
{
    const uint64_t at = static_cast<uint64_t>(sector) * FAT_SECTOR_SIZE;
    const uint32_t block = static_cast<uint32_t>(at / ftl_f.geometry.blockSize);
    const uint32_t offset = static_cast<uint32_t>(at % ftl_f.geometry.blockSize);
    if (!CacheLoad(block)) {
        return false;
    }
    uint8_t *cached = ftl_f.cache.data() + offset;
    if (std::memcmp(cached, buffer, FAT_SECTOR_SIZE) != 0) {
        std::memcpy(cached, buffer, FAT_SECTOR_SIZE);
        ftl_f.dirty = true;
    }
    return true;
}

int32_t WarmStart(int32_t driveNumber)
{
    fatDriveEntryT *entry = fatDriveEntryFind(driveNumber);
    if (!fatFtlFlush()) {
        return -1;
    }
    ftl_f.started = false;
    ftl_f.cachedBlock = FTL_NO_BLOCK;
    fatFtlGeometryT geometry{};
    if (entry == nullptr || ftl_f.operations.geometryGet(&geometry) != 0 ||
        !GeometryUsable(geometry)) {
        return -1;
    }
    ftl_f.geometry = geometry;
    ftl_f.sectorCount = geometry.blockCount * (geometry.blockSize / FAT_SECTOR_SIZE);
    ftl_f.cache.assign(geometry.blockSize, FTL_ERASED);
    // The cache holds no block yet, so it takes the journal's data.
    ftl_f.journalOpen = false;
    if (!JournalComplete(ftl_f.cache.data(), &ftl_f.replayedBlock)) {
        return -1;
    }
    ftl_f.started = true;
    uint8_t boot[FAT_SECTOR_SIZE];
    if (!SectorRead(0, boot)) {
        ftl_f.started = false;
        return -1;
    }
    entry->flags |= FAT_DRIVE_VALID;
    if (!fatHasSignature(boot) || !fatIsBootSector(boot)) {
        entry->flags |= FAT_DRIVE_NEEDS_FORMAT;
    }
    return 0;
}

}  // namespace

bool fatFtlInstall(const fatFtlOperationsT &operations)
{
    ftl_f = fatFtlT{};
    if (operations.geometryGet == nullptr || operations.windowMap == nullptr ||
        operations.blockErase == nullptr || operations.dataProgram == nullptr ||
        operations.windowRead == nullptr || operations.journalErase == nullptr ||
        operations.journalProgram == nullptr || operations.journalRead == nullptr) {
        return false;
    }
    ftl_f.operations = operations;
    ftl_f.installed = true;
    return true;
}

bool fatFtlIo(int32_t, uint32_t sector, uint8_t *buffer, uint32_t count, bool reading)
{
    if (!ftl_f.started || buffer == nullptr ||
        static_cast<uint64_t>(sector) + count > ftl_f.sectorCount) {
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t *at = buffer + static_cast<size_t>(i) * FAT_SECTOR_SIZE;
        if (!(reading ? SectorRead(sector + i, at) : SectorWrite(sector + i, at))) {
            return false;
        }
    }
    return true;
}

int32_t fatFtlIoctl(int32_t driveNumber, int32_t code, void *argument)
{
    if (!ftl_f.installed) {
        return -1;
    }
    if (code == FAT_IOCTL_WARM_START) {
        return WarmStart(driveNumber);
    }
    if (!ftl_f.started) {
        return -1;
    }
    switch (code) {
    case FAT_IOCTL_GEOMETRY: {
        if (argument == nullptr) {
            return -1;
        }
        auto *geometry = static_cast<fatGeometryT *>(argument);
        *geometry = fatGeometryT{};
        geometry->heads = 1;
        geometry->cylinders = ftl_f.geometry.blockCount;
        geometry->sectorsPerTrack = ftl_f.geometry.blockSize / FAT_SECTOR_SIZE;
        return 0;
    }
    case FAT_IOCTL_FORMAT:
    case FAT_IOCTL_FLUSH:
        return fatFtlFlush() ? 0 : -1;
    default:
        return 0;
    }
}

bool fatFtlFlush()
{
    return CacheWriteBack();
}

bool fatFtlReplayed(uint32_t *block)
{
    if (ftl_f.replayedBlock == FTL_NO_BLOCK) {
        return false;
    }
    *block = ftl_f.replayedBlock;
    return true;
}
