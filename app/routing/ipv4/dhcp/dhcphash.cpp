// The two hash tables of address entries: by address and by client
// identifier, 256 buckets each with additive byte-sum hashing, every bucket
// a doubly linked chain with new entries at its head.
#include <cstring>

#include "dhcpint.h"
#include "ipgarp.h"
#include "mono.h"

namespace {

uint8_t addressBucket_f(uint32_t address)
{
    return static_cast<uint8_t>((address >> 24) + (address >> 16) + (address >> 8) + address);
}

uint8_t clientBucket_f(const uint8_t *identifier, uint32_t length)
{
    uint32_t sum = 0;
    for (uint32_t i = 0; i < length; ++i)
        sum += identifier[i];
    return static_cast<uint8_t>(sum);
}

dhcpEntryT **tableTake_f()
{
    auto **table = static_cast<dhcpEntryT **>(monoAppBufferGet());
    for (uint32_t bucket = 0; bucket < DHCP_HASH_BUCKETS; ++bucket)
        table[bucket] = nullptr;
    return table;
}

bool identifierEqual_f(const dhcpEntryT *entry, const dhcpClientKeyT *key)
{
    return entry->clientIdLength == key->clientIdLength &&
           std::memcmp(entry->clientId, key->clientId, key->clientIdLength) == 0;
}

}  // namespace

static_assert(DHCP_HASH_BUCKETS * sizeof(dhcpEntryT *) <= MONO_APP_BUFFER_USER_SIZE);

void dhcpHashTablesTake()
{
    if (dhcp_g.ipHash == nullptr)
        dhcp_g.ipHash = tableTake_f();
    if (dhcp_g.clientHash == nullptr)
        dhcp_g.clientHash = tableTake_f();
}

dhcpEntryT *dhcpEntryFindByAddress(uint32_t address)
{
    if (dhcp_g.ipHash == nullptr)
        return nullptr;
    for (dhcpEntryT *entry = dhcp_g.ipHash[addressBucket_f(address)]; entry != nullptr; entry = entry->ipHashNext) {
        if (entry->address == address)
            return entry;
    }
    return nullptr;
}

// A static entry answers at once whatever the chain order; otherwise the
// entry added first (the last match of the chain) does.
dhcpEntryT *dhcpEntryFindByClientId(const dhcpClientKeyT *key)
{
    if (dhcp_g.clientHash == nullptr || key->clientIdLength > DHCP_CLIENT_ID_MAX)
        return nullptr;
    dhcpEntryT *found = nullptr;
    for (dhcpEntryT *entry = dhcp_g.clientHash[clientBucket_f(key->clientId, key->clientIdLength)];
         entry != nullptr; entry = entry->clientHashNext) {
        if (!identifierEqual_f(entry, key))
            continue;
        if (entry->type == DHCP_TYPE_STATIC)
            return entry;
        found = entry;
    }
    return found;
}

void dhcpEntryIpHashAdd(dhcpEntryT *entry)
{
    dhcpHashTablesTake();
    entry->ipHashBucket = addressBucket_f(entry->address);
    dhcpEntryT **head = &dhcp_g.ipHash[entry->ipHashBucket];
    entry->ipHashPrev = nullptr;
    entry->ipHashNext = *head;
    if (*head != nullptr)
        (*head)->ipHashPrev = entry;
    *head = entry;
}

void dhcpEntryIpHashRemove(dhcpEntryT *entry)
{
    if (dhcp_g.ipHash == nullptr)
        return;
    if (entry->ipHashPrev != nullptr)
        entry->ipHashPrev->ipHashNext = entry->ipHashNext;
    else if (dhcp_g.ipHash[entry->ipHashBucket] == entry)
        dhcp_g.ipHash[entry->ipHashBucket] = entry->ipHashNext;
    else
        return;  // not in the table
    if (entry->ipHashNext != nullptr)
        entry->ipHashNext->ipHashPrev = entry->ipHashPrev;
    entry->ipHashNext = nullptr;
    entry->ipHashPrev = nullptr;
}

void dhcpAdd(dhcpEntryT *entry)
{
    const uint32_t length = entry->clientIdLength <= DHCP_CLIENT_ID_MAX ? entry->clientIdLength : DHCP_CLIENT_ID_MAX;
    const uint8_t bucket = clientBucket_f(entry->clientId, length);
    dhcpHashTablesTake();
    if (entry->inClientHash != 0) {
        dhcpDebugPrint("dhcpAdd: adding again (%u total)\r\n", ++dhcp_g.hashAddAgain);
        if (entry->clientHashBucket != bucket) {
            ++dhcp_g.hashAddOtherBucket;
            dhcpDebugPrint("dhcpAdd: adding to different hash bucket ***********************\r\n");
        }
        return;
    }
    entry->inClientHash = 1;
    entry->clientHashBucket = bucket;
    dhcpDebugPrint("dhcpAdd: hash=%u, client=%h, ip=%I\r\n", static_cast<uint32_t>(bucket), entry->clientId, length,
                   entry->address, 0u);
    dhcpEntryT **head = &dhcp_g.clientHash[bucket];
    entry->clientHashPrev = nullptr;
    entry->clientHashNext = *head;
    if (*head != nullptr)
        (*head)->clientHashPrev = entry;
    *head = entry;
}

void dhcpDelete(dhcpEntryT *entry)
{
    const uint32_t length = entry->clientIdLength <= DHCP_CLIENT_ID_MAX ? entry->clientIdLength : DHCP_CLIENT_ID_MAX;
    dhcpDebugPrint("dhcpDelete: hash=%u, client=%h, ip=%I\r\n", static_cast<uint32_t>(entry->clientHashBucket),
                   entry->clientId, length, entry->address, 0u);
    if (entry->inClientHash == 0) {
        dhcpDebugPrint("dhcpDelete: deleting again (%u total)\r\n", dhcp_g.hashDeleteAgain);
        ++dhcp_g.hashDeleteAgain;
        return;
    }
    entry->inClientHash = 0;
    if (entry->clientHashPrev != nullptr)
        entry->clientHashPrev->clientHashNext = entry->clientHashNext;
    else
        dhcp_g.clientHash[entry->clientHashBucket] = entry->clientHashNext;
    if (entry->clientHashNext != nullptr)
        entry->clientHashNext->clientHashPrev = entry->clientHashPrev;
    entry->clientHashNext = nullptr;
    entry->clientHashPrev = nullptr;
    // The client is gone from the directly attached network.
    if (entry->range != nullptr && entry->range->gateway == 0)
        ipArpDeleteByIpAddress(entry->address);
}
