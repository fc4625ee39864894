// The buffer pool displays: its levels, and the scan of its buffers by the
// code that took them (an owner summary, or the buffers of one owner).
#include <array>
#include <cstring>

#include "mono.h"
#include "sho.h"

namespace {

constexpr char DOT = '.';

// The levels.
constexpr char TEXT_COUNTS[] = "  Free buffers %r %u (%u%%)\r\n  Total buffers %r %u\r\n";
constexpr uint32_t FREE_DOTS = 13;
constexpr uint32_t TOTAL_DOTS = 12;
constexpr uint32_t PERCENT = 100;
constexpr char TEXT_LEVEL[] = "  Buffer level %u %r %U %s\r\n";
constexpr uint32_t LEVEL_DOTS = 11;
constexpr int32_t LEVEL_WIDTH = -5;

struct levelT {
    uint32_t number;
    uint32_t (*threshold)();
    const char *meaning;
};
constexpr std::array<levelT, 4> levels_f = {{
    {3, monoAppBufferLevel3Get, "(don't process input frames)"},
    {2, monoAppBufferLevel2Get, "(don't do monitor or command output)"},
    {1, monoAppBufferLevel1Get, "(don't buffer up log messages)"},
    {0, monoAppBufferLevel0Get, "(warning via snmp trap)"},
}};

// The owner summary.
constexpr char TEXT_SUMMARY_HEAD[] = "\r\nScan of %sbuffers in use\r\n";
constexpr char TEXT_SUMMARY_ENTRY[] = "%x %U     ";
constexpr char TEXT_SUMMARY_TOTAL[] = "\r\n\r\nTotal %sbuffers in use - %u\r\n";
constexpr char TEXT_SUMMARY_ENTRIES[] = " Entries - %u\r\n\r\n";
constexpr uint32_t OWNERS_MAX = 10240;
constexpr uint32_t OWNERS_PER_LINE = 4;
constexpr int32_t COUNT_WIDTH = 6;

// The buffers of one owner.
constexpr char TEXT_ADDRESS[] = "%x  ";
constexpr uint32_t ADDRESSES_PER_LINE = 6;
constexpr char TEXT_QUEUE[] = "%x  %x  %x  %x";
constexpr char TEXT_QUEUE_GAP[] = "    ";
constexpr uint32_t QUEUES_PER_LINE = 2;
// The user area's words shown with the queue pointers: the first, second
// and fourth.
constexpr std::array<uint32_t, 3> QUEUE_WORD_OFFSETS = {0, 4, 12};

constexpr char TEXT_LINE_START[] = "\r\n";
constexpr uint32_t HEX_DIGITS = 8;

struct ownerT {
    uint32_t allocator;
    uint32_t count;
};
// The summary's owners in the order first met; kept out of the stack.
std::array<ownerT, OWNERS_MAX> owners_f;

// One buffer of the scan: its pool header and its user area.
struct bufferT {
    monoAppBufferHeaderT header;
    const uint8_t *user;
};

bufferT bufferAt_f(const uint8_t *first, uint32_t index)
{
    bufferT buffer{};
    const uint8_t *start = first + static_cast<size_t>(index) * MONO_APP_BUFFER_SIZE;
    std::memcpy(&buffer.header, start, sizeof buffer.header);
    buffer.user = start + MONO_APP_BUFFER_HEADER_SIZE;
    return buffer;
}

// In use by a taker that still holds it.
bool heldBy_f(const bufferT &buffer)
{
    return buffer.header.state == MONO_APP_BUFFER_STATE_IN_USE &&
           (buffer.header.allocator & MONO_APP_BUFFER_STALE) == 0;
}

bool inReserve_f(const bufferT &buffer)
{
    const auto user = reinterpret_cast<uintptr_t>(buffer.user);
    const monoAppBufferReserveT &reserve = monoAppBufferPool_g.reserve;
    return user >= reserve.first && user <= reserve.last;
}

// Addresses are shown in the 32 bits the display has room for.
uint32_t shown_f(const void *address)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(address));
}

uint32_t wordAt_f(const uint8_t *user, uint32_t offset)
{
    uint32_t word = 0;
    std::memcpy(&word, user + offset, sizeof word);
    return word;
}

// Counts the buffer under its owner, a new owner at the end of the table
// (which has room: the scan stops once it is full).
void ownerCount_f(uint32_t allocator, uint32_t *owners)
{
    for (uint32_t index = *owners; index > 0; --index) {
        if (owners_f[index - 1].allocator == allocator) {
            ++owners_f[index - 1].count;
            return;
        }
    }
    owners_f[(*owners)++] = {allocator, 1};
}

void summaryShow_f(utlPrintHandleT handle, const uint8_t *first, uint32_t count, const char *prefix)
{
    uint32_t owners = 0;
    uint32_t counted = 0;
    for (uint32_t index = 0; index < count; ++index) {
        const bufferT buffer = bufferAt_f(first, index);
        if (!heldBy_f(buffer) || inReserve_f(buffer))
            continue;
        ownerCount_f(buffer.header.allocator, &owners);
        ++counted;
        if (owners == OWNERS_MAX)
            break;
    }
    utlPrint(handle, TEXT_SUMMARY_HEAD, prefix);
    for (uint32_t index = 0; index < owners; ++index) {
        if (index % OWNERS_PER_LINE == 0)
            utlPrint(handle, TEXT_LINE_START);
        utlPrint(handle, TEXT_SUMMARY_ENTRY, owners_f[index].allocator, HEX_DIGITS, owners_f[index].count,
                 COUNT_WIDTH);
    }
    utlPrint(handle, TEXT_SUMMARY_TOTAL, prefix, counted);
    utlPrint(handle, TEXT_SUMMARY_ENTRIES, owners);
}

void ownerShow_f(utlPrintHandleT handle, uint32_t allocator, bool queuePointers, const uint8_t *first,
                 uint32_t count)
{
    const uint32_t perLine = queuePointers ? QUEUES_PER_LINE : ADDRESSES_PER_LINE;
    uint32_t listed = 0;
    for (uint32_t index = 0; index < count; ++index) {
        const bufferT buffer = bufferAt_f(first, index);
        if (!heldBy_f(buffer) || buffer.header.allocator != allocator)
            continue;
        if (listed % perLine == 0)
            utlPrint(handle, TEXT_LINE_START);
        else if (queuePointers)
            utlPrint(handle, TEXT_QUEUE_GAP);
        if (queuePointers) {
            utlPrint(handle, TEXT_QUEUE, shown_f(buffer.user), HEX_DIGITS,
                     wordAt_f(buffer.user, QUEUE_WORD_OFFSETS[0]), HEX_DIGITS,
                     wordAt_f(buffer.user, QUEUE_WORD_OFFSETS[1]), HEX_DIGITS,
                     wordAt_f(buffer.user, QUEUE_WORD_OFFSETS[2]), HEX_DIGITS);
        } else {
            utlPrint(handle, TEXT_ADDRESS, shown_f(buffer.user), HEX_DIGITS);
        }
        ++listed;
    }
    if (listed != 0)
        utlPrint(handle, TEXT_LINE_START);
}

}  // namespace

void shoBufferLevelsShow(utlPrintHandleT handle)
{
    const uint32_t total = monoAppBufferPool_g.totalCount;
    const uint32_t free = monoAppBufferFreeCountGet();
    const uint32_t percent = total != 0 ? static_cast<uint32_t>(uint64_t{free} * PERCENT / total) : 0;
    utlPrint(handle, TEXT_COUNTS, DOT, FREE_DOTS, free, percent, DOT, TOTAL_DOTS, total);
    for (const levelT &level : levels_f)
        utlPrint(handle, TEXT_LEVEL, level.number, DOT, LEVEL_DOTS, level.threshold(), LEVEL_WIDTH, level.meaning);
}

void shoBufferScanShow(utlPrintHandleT handle, uint32_t allocator, bool queuePointers, const uint8_t *first,
                       uint32_t count, const char *prefix)
{
    if (first == nullptr)
        return;
    if (allocator == 0)
        summaryShow_f(handle, first, count, prefix != nullptr ? prefix : "");
    else
        ownerShow_f(handle, allocator, queuePointers, first, count);
}
