// The prefix fields of an UPDATE (withdrawn routes and NLRI): each prefix's
// length octet and address octets are checked against the field before they
// are read, and the address keeps only its significant bits.
#include "bgpupdt.h"
#include "bgpupdtattr.h"
#include "bgpupdtin.h"
#include "utlprint.h"

namespace {

constexpr uint32_t PREFIXES_PER_LINE_f = 4;

// Two prefixes are equal when address and length are.
uint32_t prefixMatch_f(uintptr_t key, uintptr_t item)
{
    const auto *a = reinterpret_cast<const bgpPrefixT *>(key);
    const auto *b = reinterpret_cast<const bgpPrefixT *>(item);
    return a->prefix == b->prefix && a->prefixLen == b->prefixLen ? UTL_LIST_MATCH : 0;
}

constexpr uint32_t mask_f(uint32_t length) { return length == 0 ? 0 : 0xFFFFFFFFu << (32 - length); }

utlListT fail_f(utlListT list, bgpPeerT *peer, uint32_t bgpUpdtCountersT::*counter, uint8_t subcode)
{
    bgpDbPrefixListPut(list);
    ++(bgpUpdtCounters_g.*counter);
    bgpUpdtAttribError(peer, subcode);
    return nullptr;
}

void listDebug_f(const bgpPeerT *peer, utlListT list)
{
    if (peer->config.debugOutput == 0 || (peer->config.debugOptions & BGP_DEBUG_UPDATE_ALL) == 0)
        return;
    utlListIterT iterator{};
    utlListIterInit(&iterator, list);
    uint32_t onLine = 0;
    while (utlListIterValid(&iterator)) {
        const auto *prefix = reinterpret_cast<const bgpPrefixT *>(utlListIterNext(&iterator));
        if (prefix == nullptr)
            break;
        utlPrint(peer->config.debugOutput, " %u %I", uint32_t{prefix->prefixLen}, prefix->prefix, 0u);
        if (++onLine == PREFIXES_PER_LINE_f) {
            utlPrint(peer->config.debugOutput, "\r\n");
            onLine = 0;
        }
    }
    if (onLine != 0)
        utlPrint(peer->config.debugOutput, "\r\n");
}

}  // namespace

// Prefixes go in at the tail and come out at the head: message order.
utlListT bgpUpdtPrefixListCreate() { return utlListCreate(UTL_LIST_FRONT, prefixMatch_f, nullptr); }

utlListT bgpUpdtProccessPrefixes(bgpPeerT *peer, utlDtmsgReaderT *reader, uint32_t length)
{
    utlListT list = bgpUpdtPrefixListCreate();
    if (list == nullptr) {
        bgpUpdtAttribNoResource(peer);
        return nullptr;
    }
    // The field itself must lie in the bytes the reader holds.
    if (reader == nullptr || length > reader->place.messageLeft)
        return fail_f(list, peer, &bgpUpdtCountersT::prefixDataTooLong, BGP_SUB_MALFORMED_ATTR_LIST);
    uint32_t consumed = 0;
    while (consumed < length) {
        const uint8_t bits = utlDtmsgByteGet(reader);
        ++consumed;
        if (bits > BGP_PREFIX_LENGTH_MAX)
            return fail_f(list, peer, &bgpUpdtCountersT::maskOver32Bits, BGP_SUB_MALFORMED_ATTR_LIST);
        const uint32_t octets = (uint32_t{bits} + 7) / 8;
        if (octets > length - consumed)
            return fail_f(list, peer, &bgpUpdtCountersT::prefixDataTooLong, BGP_SUB_MALFORMED_ATTR_LIST);
        uint32_t address = 0;
        for (uint32_t i = 0; i < octets; ++i)
            address |= uint32_t{utlDtmsgByteGet(reader)} << (24 - 8 * i);
        consumed += octets;
        address &= mask_f(bits);
        if (address == 0 && bits != 0)
            return fail_f(list, peer, &bgpUpdtCountersT::invalidAddress, BGP_SUB_INVALID_NETWORK);
        bgpPrefixT *prefix = bgpDbPrefixGet();
        if (prefix == nullptr) {
            bgpDbPrefixListPut(list);
            bgpUpdtAttribNoResource(peer);
            return nullptr;
        }
        prefix->prefix = address;
        prefix->prefixLen = bits;
        utlListAddTail(list, reinterpret_cast<uintptr_t>(prefix));
    }
    listDebug_f(peer, list);
    return list;
}
