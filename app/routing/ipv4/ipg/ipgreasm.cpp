// Reassembly of the fragments of datagrams addressed to the router, within
// a budget of pool buffers so that fragments that never complete cannot
// take the pool from the rest of the unit.
#include <algorithm>
#include <array>
#include <cstring>

#include "ipgoutput.h"
#include "ipgpkt.h"
#include "ipgrx.h"
#include "mono.h"

namespace {

constexpr uint32_t RECORDS_f = 256;
constexpr uint32_t TIMEOUT_f = 60;        // seconds after the last fragment
constexpr uint32_t ONE_BUFFER_MAX_f = 1688;  // datagram bytes in each buffer of a reassembled one
constexpr uint32_t DATAGRAM_MAX_f = 65535;
constexpr uint32_t ROOM_f = 100;
constexpr uint32_t CHAIN_MAX_f = (DATAGRAM_MAX_f + ONE_BUFFER_MAX_f - 1) / ONE_BUFFER_MAX_f;
// Fragments held take at most a 32nd of the pool (1,024 of the default 32,768
// buffers: what a flood of fragments that never complete can hold for the
// timeout), and those of one source at most three quarters of that, which
// still holds a datagram of 65,535 bytes in fragments of 1,480.
constexpr uint32_t BUDGET_SHARE_f = 32;
constexpr uint32_t SOURCE_SHARE_NUMERATOR_f = 3;
constexpr uint32_t SOURCE_SHARE_DENOMINATOR_f = 4;

struct RecordT {
    bool used;
    uint32_t source, destination, protocol, identification;
    uint32_t timer;
    uint64_t created;    // order of creation: the smallest is the oldest
    uint32_t count;      // fragments held
    uint32_t buffers;    // pool buffers they take
    switchPktT *first;   // the fragments in ascending offset, through `next`
};

std::array<RecordT, RECORDS_f> records_f{};
uint64_t sequence_f = 0;
uint32_t heldBuffers_f = 0;

uint32_t Offset(const switchPktT *fragment)
{
    return ipHdrFragOffset(fragment->data) * 8;
}

uint32_t DataLength(const switchPktT *fragment)
{
    return ipHdrTotal(fragment->data) - ipHdrLength(fragment->data);
}

uint32_t BufferCount(const switchPktT *packet)
{
    uint32_t count = 0;
    for (; packet != nullptr; packet = packet->nextBuffer)
        ++count;
    return count;
}

// The free count at or below which reassembly gives its buffers back: the
// level under which command output stops, above the one under which input
// stops.
uint32_t Floor()
{
    return monoAppBufferLevel2Get();
}

void Release(RecordT &record, bool failure)
{
    for (switchPktT *fragment = record.first; fragment != nullptr;) {
        switchPktT *next = fragment->next;
        fragment->next = nullptr;
        monoAppBufferChainFree(fragment);
        if (failure)
            ++ipCounters_g.reasmFails;
        fragment = next;
    }
    heldBuffers_f -= record.buffers;
    record = RecordT{};
}

// The record of the datagram: source, destination, protocol and
// identification together name it.
RecordT *Find(uint32_t source, uint32_t destination, uint32_t protocol, uint32_t identification)
{
    for (RecordT &record : records_f)
        if (record.used && record.source == source && record.destination == destination &&
            record.protocol == protocol && record.identification == identification)
            return &record;
    return nullptr;
}

// The oldest record other than `keep`, of `source` when it is not 0.
RecordT *Oldest(const RecordT *keep, uint32_t source)
{
    RecordT *oldest = nullptr;
    for (RecordT &record : records_f)
        if (record.used && &record != keep && (source == 0 || record.source == source) &&
            (oldest == nullptr || record.created < oldest->created))
            oldest = &record;
    return oldest;
}

RecordT *Create(uint32_t source, uint32_t destination, uint32_t protocol, uint32_t identification)
{
    RecordT *free = nullptr;
    for (RecordT &record : records_f)
        if (!record.used) {
            free = &record;
            break;
        }
    if (free == nullptr) {
        free = Oldest(nullptr, 0);
        Release(*free, true);
    }
    free->used = true;
    free->source = source;
    free->destination = destination;
    free->protocol = protocol;
    free->identification = identification;
    free->created = ++sequence_f;
    return free;
}

// Adds the fragment after the last one whose offset is not greater.
void Insert(RecordT &record, switchPktT *packet)
{
    const uint32_t offset = Offset(packet);
    switchPktT **at = &record.first;
    while (*at != nullptr && Offset(*at) <= offset)
        at = &(*at)->next;
    packet->next = *at;
    *at = packet;
    ++record.count;
    const uint32_t buffers = BufferCount(packet);
    record.buffers += buffers;
    heldBuffers_f += buffers;
}

uint32_t SourceBuffers(uint32_t source)
{
    uint32_t buffers = 0;
    for (const RecordT &record : records_f)
        if (record.used && record.source == source)
            buffers += record.buffers;
    return buffers;
}

// Brings what is held within the source's share, the budget and the pool's
// floor by discarding the oldest other datagrams, the source's own first;
// false (and the record discarded) when the record itself does not fit.
bool Shed(RecordT &record)
{
    const uint32_t budget = ipReasmBudget();
    const uint32_t share = budget * SOURCE_SHARE_NUMERATOR_f / SOURCE_SHARE_DENOMINATOR_f;
    while (SourceBuffers(record.source) > share) {
        RecordT *oldest = Oldest(&record, record.source);
        if (oldest == nullptr) {
            Release(record, true);
            return false;
        }
        Release(*oldest, true);
    }
    while (heldBuffers_f > budget || monoAppBufferFreeCountGet() <= Floor()) {
        RecordT *oldest = Oldest(&record, 0);
        if (oldest == nullptr) {
            Release(record, true);
            return false;
        }
        Release(*oldest, true);
    }
    return true;
}

// The datagram's size when its fragments leave no gap and the last one
// came, else 0.
uint32_t CompleteSize(const RecordT &record)
{
    uint32_t covered = 0;
    bool more = true;
    uint32_t header = 0;
    for (const switchPktT *fragment = record.first; fragment != nullptr; fragment = fragment->next) {
        const uint32_t offset = Offset(fragment);
        if (offset > covered)
            return 0;  // a gap
        if (offset == 0)
            header = ipHdrLength(fragment->data);
        if (offset + DataLength(fragment) > covered) {
            covered = offset + DataLength(fragment);
            more = ipHdrMoreFragments(fragment->data);
        }
    }
    return more || header == 0 ? 0 : header + covered;
}

// Copies `length` bytes to `at` of the datagram held by the chain of
// buffers, each of which holds ONE_BUFFER_MAX_f bytes of it.
void ChainWrite(switchPktT *const *buffers, uint32_t at, const uint8_t *from, uint32_t length)
{
    while (length > 0) {
        const uint32_t within = at % ONE_BUFFER_MAX_f;
        const uint32_t part = std::min(length, ONE_BUFFER_MAX_f - within);
        std::memcpy(buffers[at / ONE_BUFFER_MAX_f]->data + within, from, part);
        at += part;
        from += part;
        length -= part;
    }
}

// The datagram in one buffer, or in a chain of them when it is larger;
// nullptr when the pool cannot give the buffers above its floor.
switchPktT *Assemble(const RecordT &record, uint32_t size)
{
    const uint32_t count = (size + ONE_BUFFER_MAX_f - 1) / ONE_BUFFER_MAX_f;
    if (count > 1 && monoAppBufferFreeCountGet() <= Floor() + count)
        return nullptr;
    std::array<switchPktT *, CHAIN_MAX_f> buffers{};
    for (uint32_t i = 0; i < count; ++i) {
        buffers[i] = ipPktNew(ROOM_f);
        if (buffers[i] == nullptr) {
            if (i > 0)
                monoAppBufferChainFree(buffers[0]);
            return nullptr;
        }
        buffers[i]->length = static_cast<uint16_t>(std::min(ONE_BUFFER_MAX_f, size - i * ONE_BUFFER_MAX_f));
        if (i > 0)
            buffers[i - 1]->nextBuffer = buffers[i];
    }
    switchPktT *whole = buffers[0];
    const switchPktT *first = record.first;
    const uint32_t header = ipHdrLength(first->data);
    ipPktInfoCopy(first, whole);
    std::memcpy(whole->data, first->data, header);
    for (const switchPktT *fragment = first; fragment != nullptr; fragment = fragment->next)
        ChainWrite(buffers.data(), header + Offset(fragment), fragment->data + ipHdrLength(fragment->data),
                   DataLength(fragment));
    uint8_t *ip = whole->data;
    ipPut16(ip + 2, size);
    ip[6] = ip[7] = 0;
    ip[10] = ip[11] = 0;
    ipPut16(ip + 10, ipChecksum(ip, header));
    whole->totalLength = size;
    return whole;
}

// A fragment whose data would end past the largest datagram, or that
// carries less than its header, cannot belong to a sound datagram.
bool FragmentSound(const uint8_t *ip)
{
    const uint32_t header = ipHdrLength(ip);
    const uint32_t total = ipHdrTotal(ip);
    return total >= header && header + ipHdrFragOffset(ip) * 8 + (total - header) <= DATAGRAM_MAX_f;
}

}  // namespace

switchPktT *ipReasmAdd(switchPktT *packet)
{
    ++ipCounters_g.reasmReqds;
    const uint8_t *ip = packet->data;
    const uint32_t source = ipHdrSource(ip);
    const uint32_t destination = ipHdrDestination(ip);
    const uint32_t identification = static_cast<uint32_t>(ip[4] << 8 | ip[5]);
    RecordT *record = Find(source, destination, ip[9], identification);
    if (!FragmentSound(ip)) {
        // Too large: the datagram it belongs to is lost with it.
        if (record != nullptr)
            Release(*record, true);
        monoAppBufferChainFree(packet);
        ++ipCounters_g.reasmFails;
        return nullptr;
    }
    if (record == nullptr)
        record = Create(source, destination, ip[9], identification);
    record->timer = TIMEOUT_f;
    packet->next = nullptr;
    Insert(*record, packet);
    if (!Shed(*record))
        return nullptr;
    const uint32_t size = CompleteSize(*record);
    if (size == 0)
        return nullptr;
    switchPktT *whole = size <= DATAGRAM_MAX_f ? Assemble(*record, size) : nullptr;
    if (whole == nullptr) {
        Release(*record, true);
        return nullptr;
    }
    ++ipCounters_g.reasmOKs;
    Release(*record, false);
    return whole;
}

void ipReasmTick()
{
    for (RecordT &record : records_f)
        if (record.used && --record.timer == 0)
            Release(record, true);
}

void ipReasmInit()
{
    for (RecordT &record : records_f)
        if (record.used)
            Release(record, false);
}

uint32_t ipReasmCount()
{
    uint32_t count = 0;
    for (const RecordT &record : records_f)
        count += record.used ? 1 : 0;
    return count;
}

uint32_t ipReasmBuffersHeld()
{
    return heldBuffers_f;
}

uint32_t ipReasmBudget()
{
    const uint32_t base = monoAppBufferPool_g.levelBase != 0 ? monoAppBufferPool_g.levelBase
                                                             : monoAppBufferPool_g.totalCount;
    return base / BUDGET_SHARE_f;
}
