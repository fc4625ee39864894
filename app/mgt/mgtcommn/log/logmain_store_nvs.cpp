// The NVS block of a store: a 36-byte header {store sequence, start slot,
// count, NVS maximum, RAM maximum, 16 zero bytes}, then one slot per ring
// place {the record's 248-byte image, its store sequence, 16 zero bytes},
// every number big-endian. Block id 71 under the log's creator code, one
// instance per definition number. While a boot configuration runs the slot
// and header writes are held and written together (logStoreWriteBehindBegin).
#include <algorithm>
#include <array>
#include <vector>

#include "logint.h"
#include "shim_nvs.h"

namespace {

constexpr uint32_t HEADER_WORDS = 5;
constexpr uint32_t WORD_SIZE = 4;
// Bytes of zeros written at a time when a fresh block is laid out.
constexpr uint32_t ZERO_CHUNK = 4096;
// 1 January 1980, given to a slot read back with no date.
constexpr uint16_t DATE_DEFAULT = 1 | 1 << 5 | 80 << 9;

bool (*present_f)() = nvsIsPresent;
// The answer of the query, asked once per start of the log: the board does
// not gain or lose its NVS while it runs, and every record stored would
// otherwise ask the file service again.
enum class presenceT { unknown, present, absent };
presenceT presence_f = presenceT::unknown;

// The writes held while write-behind is on: the slots from `firstSlot` on
// of one store, in ring order without a gap, and whether its header is due.
// Each NVS write opens, writes and closes the block's file, so one write of
// many slots and one of the header cost what a single record's two did.
struct heldT {
    bool on;
    uint32_t number;
    uint32_t firstSlot;
    uint32_t slots;
    bool header;
    std::vector<uint8_t> bytes;
};
heldT held_f{};

nvsBlockT blockOf_f(uint32_t number, uint32_t blockId, uint32_t offset)
{
    return nvsBlockT{blockId, logStoreNvsInstance(number), 0, NVS_CREATOR_LOG, {}, offset};
}

void wordPut_f(uint8_t *place, uint32_t value)
{
    place[0] = static_cast<uint8_t>(value >> 24);
    place[1] = static_cast<uint8_t>(value >> 16);
    place[2] = static_cast<uint8_t>(value >> 8);
    place[3] = static_cast<uint8_t>(value);
}

uint32_t wordGet_f(const uint8_t *place)
{
    return static_cast<uint32_t>(place[0]) << 24 | static_cast<uint32_t>(place[1]) << 16 |
           static_cast<uint32_t>(place[2]) << 8 | place[3];
}

bool write_f(uint32_t number, uint32_t offset, const uint8_t *bytes, uint32_t length)
{
    nvsBlockT block = blockOf_f(number, LOG_STORE_BLOCK_ID, offset);
    return nvsBlockWrite(&block, bytes, length) == NVS_OK;
}

bool read_f(uint32_t number, uint32_t offset, uint8_t *bytes, uint32_t length)
{
    nvsBlockT block = blockOf_f(number, LOG_STORE_BLOCK_ID, offset);
    return nvsBlockRead(&block, bytes, length) == NVS_OK;
}

bool headerWriteNow_f(uint32_t number)
{
    const logStoreT &store = logStore_g[number];
    const std::array<uint32_t, HEADER_WORDS> words = {store.sequence, store.nvsStart, store.nvsCount,
                                                      store.nvsMaximum, store.ramMaximum};
    std::array<uint8_t, LOG_STORE_HEADER_SIZE> bytes{};
    for (uint32_t i = 0; i < HEADER_WORDS; ++i)
        wordPut_f(&bytes[i * WORD_SIZE], words[i]);
    return write_f(number, 0, bytes.data(), static_cast<uint32_t>(bytes.size()));
}

// Whether a write to the store can join what is held; what is held for
// another store goes first.
bool heldJoin_f(uint32_t number)
{
    if (!held_f.on)
        return false;
    if ((held_f.slots != 0 || held_f.header) && held_f.number != number)
        logStoreHeldWrite();
    held_f.number = number;
    return true;
}

}  // namespace

void logStoreWriteBehindBegin()
{
    held_f.on = true;
}

void logStoreWriteBehindEnd()
{
    logStoreHeldWrite();
    held_f.on = false;
}

// The slots first, then the header that counts them, as the writes one by
// one leave them after each record. The held writes are forgotten also when
// one failed: as a failed write one by one, the store's RAM side goes on.
bool logStoreHeldWrite()
{
    bool written = true;
    if (held_f.slots != 0)
        written = write_f(held_f.number, logStoreSlotOffset(held_f.firstSlot), held_f.bytes.data(),
                          static_cast<uint32_t>(held_f.bytes.size()));
    if (held_f.header)
        written = headerWriteNow_f(held_f.number) && written;
    held_f.slots = 0;
    held_f.header = false;
    held_f.bytes.clear();
    return written;
}

bool logStoreNvsPresent()
{
    if (presence_f == presenceT::unknown)
        presence_f = present_f() ? presenceT::present : presenceT::absent;
    return presence_f == presenceT::present;
}

void logStoreNvsPresenceForget()
{
    presence_f = presenceT::unknown;
}

void logStoreNvsPresenceSet(bool (*present)())
{
    present_f = present != nullptr ? present : nvsIsPresent;
    logStoreNvsPresenceForget();
}

bool logStoreHeaderRead(uint32_t number, logStoreHeaderT *header)
{
    logStoreHeldWrite();
    nvsBlockT block = blockOf_f(number, LOG_STORE_BLOCK_ID, 0);
    if (nvsBlockOpen(&block) != NVS_OK)
        return false;
    std::array<uint8_t, LOG_STORE_HEADER_SIZE> bytes{};
    if (!read_f(number, 0, bytes.data(), static_cast<uint32_t>(bytes.size())))
        return false;
    header->sequence = wordGet_f(&bytes[0]);
    header->start = wordGet_f(&bytes[4]);
    header->count = wordGet_f(&bytes[8]);
    header->nvsMaximum = wordGet_f(&bytes[12]);
    header->ramMaximum = wordGet_f(&bytes[16]);
    header->blockSize = block.size;
    return true;
}

// A held header is written with the store's numbers as they are then.
bool logStoreHeaderWrite(uint32_t number)
{
    if (heldJoin_f(number)) {
        held_f.header = true;
        return true;
    }
    return headerWriteNow_f(number);
}

bool logStoreSlotWrite(uint32_t number, uint32_t slot, const logRecordT *record, uint32_t sequence)
{
    std::array<uint8_t, LOG_STORE_SLOT_SIZE> bytes{};
    logRecordEncode(record, std::span<uint8_t, LOG_RECORD_SIZE>(bytes.data(), LOG_RECORD_SIZE));
    wordPut_f(&bytes[LOG_RECORD_SIZE], sequence);
    if (!heldJoin_f(number))
        return write_f(number, logStoreSlotOffset(slot), bytes.data(), static_cast<uint32_t>(bytes.size()));
    // A slot that does not follow the held ones (the ring wrapped) starts
    // a write of its own.
    if (held_f.slots != 0 && slot != held_f.firstSlot + held_f.slots)
        logStoreHeldWrite();
    if (held_f.slots == 0)
        held_f.firstSlot = slot;
    held_f.bytes.insert(held_f.bytes.end(), bytes.begin(), bytes.end());
    ++held_f.slots;
    return held_f.slots < LOG_STORE_HELD_SLOTS || logStoreHeldWrite();
}

bool logStoreSlotRead(uint32_t number, uint32_t offset, logRecordT *record, uint32_t *sequence)
{
    logStoreHeldWrite();
    std::array<uint8_t, LOG_STORE_SLOT_SIZE> bytes{};
    if (!read_f(number, offset, bytes.data(), static_cast<uint32_t>(bytes.size())))
        return false;
    if (sequence != nullptr)
        *sequence = wordGet_f(&bytes[LOG_RECORD_SIZE]);
    if (record == nullptr)
        return true;
    if (!logRecordDecode(std::span<const uint8_t, LOG_RECORD_SIZE>(bytes.data(), LOG_RECORD_SIZE), record))
        return false;
    if (record->date == 0)
        record->date = DATE_DEFAULT;
    return true;
}

bool logStoreSlotMove(uint32_t number, uint32_t fromOffset, uint32_t toOffset)
{
    logStoreHeldWrite();
    std::array<uint8_t, LOG_STORE_SLOT_SIZE> bytes{};
    return read_f(number, fromOffset, bytes.data(), static_cast<uint32_t>(bytes.size())) &&
           write_f(number, toOffset, bytes.data(), static_cast<uint32_t>(bytes.size()));
}

// The block is written whole, its slots zero, so that it holds its full
// size from the start and a ring read back later is checked against it.
bool logStoreBlockMake(uint32_t number)
{
    logStoreHeldWrite();
    nvsBlockT block = blockOf_f(number, LOG_STORE_BLOCK_ID, 0);
    block.size = logStoreSlotOffset(logStore_g[number].nvsMaximum);
    if (nvsBlockDelete(&block) != NVS_OK || nvsBlockCreate(&block, NVS_CREATE_NEW) != NVS_OK)
        return false;
    if (!logStoreHeaderWrite(number))
        return false;
    static const std::array<uint8_t, ZERO_CHUNK> zeros{};
    for (uint32_t offset = LOG_STORE_HEADER_SIZE; offset < block.size; offset += ZERO_CHUNK) {
        const uint32_t length = std::min(ZERO_CHUNK, block.size - offset);
        if (!write_f(number, offset, zeros.data(), length))
            return false;
    }
    return true;
}

bool logStoreBlockDelete(uint32_t number, uint32_t blockId)
{
    logStoreHeldWrite();
    const nvsBlockT block = blockOf_f(number, blockId, 0);
    return nvsBlockDelete(&block) == NVS_OK;
}
