// Reassembly of the fragments of datagrams addressed to the router.
#include <array>
#include <cstring>

#include "ipgoutput.h"
#include "ipgpkt.h"
#include "ipgrx.h"
#include "mono.h"

namespace {

constexpr uint32_t RECORDS_f = 256;
constexpr uint32_t FRAGMENTS_f = 8;       // of one datagram
constexpr uint32_t TIMEOUT_f = 60;        // seconds after the last fragment
constexpr uint32_t ONE_BUFFER_MAX_f = 1688;
constexpr uint32_t ROOM_f = 100;

struct FragmentT {
    uint32_t offset;  // bytes
    uint32_t length;  // data bytes
    switchPktT *packet;
};

struct RecordT {
    bool used;
    uint32_t source, destination, protocol, identification;
    uint32_t timer;
    uint64_t created;  // order of creation: the smallest is the oldest
    uint32_t count;
    std::array<FragmentT, FRAGMENTS_f + 1> fragments;  // ascending offset
};

std::array<RecordT, RECORDS_f> records_f{};
uint64_t sequence_f = 0;

void Release(RecordT &record, bool failure)
{
    for (uint32_t i = 0; i < record.count; ++i) {
        monoAppBufferChainFree(record.fragments[i].packet);
        if (failure)
            ++ipCounters_g.reasmFails;
    }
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

RecordT *Create(uint32_t source, uint32_t destination, uint32_t protocol, uint32_t identification)
{
    RecordT *free = nullptr;
    RecordT *oldest = nullptr;
    for (RecordT &record : records_f) {
        if (!record.used) {
            free = &record;
            break;
        }
        if (oldest == nullptr || record.created < oldest->created)
            oldest = &record;
    }
    if (free == nullptr) {
        Release(*oldest, true);
        free = oldest;
    }
    free->used = true;
    free->source = source;
    free->destination = destination;
    free->protocol = protocol;
    free->identification = identification;
    free->created = ++sequence_f;
    return free;
}

switchPktT *Assemble(const RecordT &record, uint32_t header, uint32_t size)
{
    switchPktT *first = record.fragments[0].packet;
    switchPktT *whole = ipPktNew(ROOM_f);
    if (whole == nullptr)
        return nullptr;
    ipPktInfoCopy(first, whole);
    std::memcpy(whole->data, first->data, header);
    for (uint32_t i = 0; i < record.count; ++i) {
        const FragmentT &fragment = record.fragments[i];
        const uint8_t *ip = fragment.packet->data;
        std::memcpy(whole->data + header + fragment.offset, ip + ipHdrLength(ip), fragment.length);
    }
    uint8_t *ip = whole->data;
    ipPut16(ip + 2, size);
    ip[6] = ip[7] = 0;
    ip[10] = ip[11] = 0;
    ipPut16(ip + 10, ipChecksum(ip, header));
    whole->length = static_cast<uint16_t>(size);
    whole->totalLength = size;
    return whole;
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
    if (record == nullptr)
        record = Create(source, destination, ip[9], identification);
    record->timer = TIMEOUT_f;
    const FragmentT entry{ipHdrFragOffset(ip) * 8, ipHdrTotal(ip) - ipHdrLength(ip), packet};
    // Insert after the last entry whose offset is not greater.
    uint32_t at = record->count;
    while (at > 0 && record->fragments[at - 1].offset > entry.offset) {
        record->fragments[at] = record->fragments[at - 1];
        --at;
    }
    record->fragments[at] = entry;
    ++record->count;
    if (record->count > FRAGMENTS_f) {
        Release(*record, true);
        return nullptr;
    }
    uint32_t covered = 0;
    bool more = true;
    uint32_t header = 0;
    for (uint32_t i = 0; i < record->count; ++i) {
        const FragmentT &fragment = record->fragments[i];
        if (fragment.offset > covered)
            return nullptr;  // a gap
        const uint8_t *fip = fragment.packet->data;
        if (fragment.offset == 0)
            header = ipHdrLength(fip);
        if (fragment.offset + fragment.length > covered) {
            covered = fragment.offset + fragment.length;
            more = ipHdrMoreFragments(fip);
        }
    }
    if (more || header == 0)
        return nullptr;
    if (header + covered > ONE_BUFFER_MAX_f) {
        Release(*record, true);
        return nullptr;
    }
    switchPktT *whole = Assemble(*record, header, header + covered);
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
