// The community table: 16 slots of community records from a free list,
// each with its three lists, and the operations the commands, the request
// pipeline and the trap senders use.
#include "snmp_community.h"

#include <cstring>

#include "utlfree.h"

namespace {

snmpCommunityT *slots_f[SNMP_COMMUNITY_SLOTS];
utlFreeListT communities_f;
utlFreeListT managers_f;

// The shared position of the trap-host walks: the slot, how many hosts of
// its list were given, and whether the next call starts afresh.
struct walkT {
    uint32_t slot;
    uint32_t given;
    bool restart;
};
walkT walk_f{SNMP_COMMUNITY_SLOTS, 0, false};

uint32_t addressMatch_f(uintptr_t key, uintptr_t item)
{
    return key == item ? UTL_LIST_MATCH : 0;
}

uint32_t managerMatch_f(uintptr_t key, uintptr_t item)
{
    const auto *a = reinterpret_cast<const snmpManagerT *>(key);
    const auto *b = reinterpret_cast<const snmpManagerT *>(item);
    return a->address == b->address && a->mask == b->mask && a->prefixLength == b->prefixLength ? UTL_LIST_MATCH
                                                                                                 : 0;
}

// The overlap flags of address with mask against every manager of the list.
uint32_t overlapFlags_f(utlListT managers, uint32_t address, uint32_t mask)
{
    uint32_t flags = 0;
    utlListIterT at{};
    if (utlListIterInit(&at, managers) != 0)
        return 0;
    while (const auto *entry = reinterpret_cast<const snmpManagerT *>(utlListIterNext(&at))) {
        const bool inEntry = (address & entry->mask) == (entry->address & entry->mask);
        if (mask == 0xFFFFFFFF) {
            if (inEntry)
                flags |= SNMP_OVERLAP_HOST_IN_SUBNET;
            continue;
        }
        if (inEntry && mask > entry->mask)
            flags |= SNMP_OVERLAP_SUBNET_IN_SUBNET;
        if ((entry->address & mask) == (address & mask) && mask < entry->mask)
            flags |= SNMP_OVERLAP_SUBNET_CONTAINS;
    }
    return flags;
}

void managersRelease_f(utlListT managers)
{
    while (void *entry = reinterpret_cast<void *>(utlListRemoveFirst(managers)))
        utlFreeListPut(&managers_f, entry);
}

void listEmpty_f(utlListT list)
{
    while (utlListRemoveFirst(list) != 0) {
    }
}

// Gives back a community that may be only partly built.
void communityRelease_f(snmpCommunityT *community)
{
    if (community->managers != nullptr) {
        managersRelease_f(community->managers);
        utlListDestroy(community->managers);
    }
    for (utlListT list : {community->trapHosts, community->v2cTrapHosts}) {
        if (list != nullptr) {
            listEmpty_f(list);
            utlListDestroy(list);
        }
    }
    utlFreeListPut(&communities_f, community);
}

snmpManagerT *managerMake_f(uint32_t address, uint32_t prefixLength)
{
    auto *entry = static_cast<snmpManagerT *>(utlFreeListGet(&managers_f));
    if (entry == nullptr)
        return nullptr;
    entry->address = address;
    entry->prefixLength = prefixLength;
    entry->mask = snmpManagerMaskOf(prefixLength);
    return entry;
}

bool contains_f(utlListT list, uint32_t address)
{
    return utlListFindMatch(list, address) != 0;
}

// The next host of the walk over one kind of list, 0 at the end.
uint32_t trapHostNext_f(char *name, utlListT snmpCommunityT::*list)
{
    if (walk_f.restart) {
        walk_f = walkT{0, 0, false};
    }
    for (; walk_f.slot < SNMP_COMMUNITY_SLOTS; ++walk_f.slot, walk_f.given = 0) {
        const snmpCommunityT *community = slots_f[walk_f.slot];
        if (community == nullptr || community->traps == 0)
            continue;
        utlListIterT at{};
        if (utlListIterInit(&at, community->*list) != 0)
            continue;
        uintptr_t host = 0;
        for (uint32_t skipped = 0; skipped <= walk_f.given; ++skipped)
            host = utlListIterNext(&at);
        if (host == 0)
            continue;
        ++walk_f.given;
        if (name != nullptr)
            std::memcpy(name, community->name, sizeof community->name);
        return static_cast<uint32_t>(host);
    }
    return 0;
}

}  // namespace

uint32_t snmpManagerMaskOf(uint32_t prefixLength)
{
    if (prefixLength >= 32)
        return 0xFFFFFFFF;
    return prefixLength == 0 ? 0 : ~0u << (32 - prefixLength);
}

void snmpCommunityTableInit()
{
    for (snmpCommunityT *&slot : slots_f)
        slot = nullptr;
    utlFreeListCreateBounded(&communities_f, sizeof(snmpCommunityT));
    utlFreeListCreateBounded(&managers_f, sizeof(snmpManagerT));
    walk_f = walkT{SNMP_COMMUNITY_SLOTS, 0, false};
}

void snmpCommunityParamsInit(snmpCommunityParamsT *params)
{
    *params = snmpCommunityParamsT{};
    params->status = 1;
    params->access = SNMP_COMMUNITY_ACCESS_READ;
    params->managerAddress = SNMP_MANAGER_NONE;
    params->managerPrefixLength = SNMP_MANAGER_HOST;
}

snmpCommunityT *snmpCommunityFindOctets(const uint8_t *octets, uint32_t length)
{
    if (octets == nullptr || length == 0 || length > SNMP_COMMUNITY_NAME_MAX)
        return nullptr;
    for (snmpCommunityT *community : slots_f)
        if (community != nullptr && community->nameLength == length &&
            std::memcmp(community->name, octets, length) == 0)
            return community;
    return nullptr;
}

snmpCommunityT *snmpCommunityFind(const char *name)
{
    if (name == nullptr)
        return nullptr;
    return snmpCommunityFindOctets(reinterpret_cast<const uint8_t *>(name),
                                   static_cast<uint32_t>(strnlen(name, SNMP_COMMUNITY_NAME_MAX + 1)));
}

const snmpCommunityT *snmpCommunityAtSlot(uint32_t slot)
{
    return slot < SNMP_COMMUNITY_SLOTS ? slots_f[slot] : nullptr;
}

uint32_t snmpCommunityExists(const char *name)
{
    return snmpCommunityFind(name) != nullptr ? 1 : 0;
}

uint32_t snmpCommunityExists(const uint8_t *octets, uint32_t length)
{
    return snmpCommunityFindOctets(octets, length) != nullptr ? 1 : 0;
}

uint32_t snmpCommunityCreate(const snmpCommunityParamsT *params)
{
    const uint32_t length = static_cast<uint32_t>(strnlen(params->name, sizeof params->name));
    if (length == 0 || length > SNMP_COMMUNITY_NAME_MAX || snmpCommunityFind(params->name) != nullptr)
        return 0;
    uint32_t slot = 0;
    while (slot < SNMP_COMMUNITY_SLOTS && slots_f[slot] != nullptr)
        ++slot;
    if (slot == SNMP_COMMUNITY_SLOTS)
        return 0;
    auto *community = static_cast<snmpCommunityT *>(utlFreeListGetZeroed(&communities_f));
    if (community == nullptr)
        return 0;
    std::memcpy(community->name, params->name, length);
    community->name[length] = '\0';
    community->nameLength = length;
    community->slot = slot;
    community->status = 1;
    community->access = params->access;
    community->open = params->open;
    community->traps = 0;
    community->trapHosts = utlListCreate(UTL_LIST_FRONT, addressMatch_f, nullptr);
    community->managers = utlListCreate(UTL_LIST_FRONT, managerMatch_f, nullptr);
    community->v2cTrapHosts = utlListCreate(UTL_LIST_FRONT, addressMatch_f, nullptr);
    if (community->trapHosts == nullptr || community->managers == nullptr || community->v2cTrapHosts == nullptr) {
        communityRelease_f(community);
        return 0;
    }
    if (params->trapHost != 0)
        utlListAdd(community->trapHosts, params->trapHost);
    if (params->v2cTrapHost != 0)
        utlListAdd(community->v2cTrapHosts, params->v2cTrapHost);
    if (params->managerAddress != SNMP_MANAGER_NONE) {
        snmpManagerT *entry = managerMake_f(params->managerAddress, params->managerPrefixLength);
        if (entry == nullptr) {
            communityRelease_f(community);
            return 0;
        }
        utlListAdd(community->managers, reinterpret_cast<uintptr_t>(entry));
    }
    slots_f[slot] = community;
    return 1;
}

uint32_t snmpCommunityDestroy(const char *name)
{
    snmpCommunityT *community = snmpCommunityFind(name);
    if (community == nullptr)
        return 0;
    slots_f[community->slot] = nullptr;
    communityRelease_f(community);
    return 1;
}

void snmpCommunityPurge()
{
    for (snmpCommunityT *&community : slots_f) {
        if (community != nullptr) {
            communityRelease_f(community);
            community = nullptr;
        }
    }
}

uint32_t snmpCommunityAttributesSet(const snmpCommunityParamsT *params)
{
    snmpCommunityT *community = snmpCommunityFind(params->name);
    if (community == nullptr)
        return 0;
    community->access = params->access;
    community->open = params->open;
    return 1;
}

uint32_t snmpCommunityAttributesGet(snmpCommunityParamsT *params)
{
    const snmpCommunityT *community = snmpCommunityFind(params->name);
    if (community == nullptr)
        return 0;
    params->status = community->status;
    params->access = community->access;
    params->open = community->open;
    params->traps = community->traps;
    return 1;
}

uint32_t snmpCommunityEnable(const char *name)
{
    snmpCommunityT *community = snmpCommunityFind(name);
    if (community == nullptr)
        return 0;
    community->status = 1;
    return 1;
}

uint32_t snmpCommunityDisable(const char *name)
{
    snmpCommunityT *community = snmpCommunityFind(name);
    if (community == nullptr)
        return 0;
    community->status = 0;
    return 1;
}

uint32_t snmpCommunityTrapEnable(const char *name)
{
    snmpCommunityT *community = snmpCommunityFind(name);
    if (community == nullptr)
        return 0;
    community->traps = 1;
    return 1;
}

uint32_t snmpCommunityTrapDisable(const char *name)
{
    snmpCommunityT *community = snmpCommunityFind(name);
    if (community == nullptr)
        return 0;
    community->traps = 0;
    return 1;
}

uint32_t snmpCommunityMembersAdd(const snmpCommunityParamsT *params, uint32_t *overlap)
{
    if (overlap != nullptr)
        *overlap = 0;
    snmpCommunityT *community = snmpCommunityFind(params->name);
    if (community == nullptr)
        return 0;
    if (params->trapHost != 0 && contains_f(community->trapHosts, params->trapHost))
        return 0;
    if (params->v2cTrapHost != 0 && contains_f(community->v2cTrapHosts, params->v2cTrapHost))
        return 0;
    snmpManagerT *entry = nullptr;
    if (params->managerAddress != SNMP_MANAGER_NONE) {
        entry = managerMake_f(params->managerAddress, params->managerPrefixLength);
        if (entry == nullptr)
            return 0;
        if (utlListFindMatch(community->managers, reinterpret_cast<uintptr_t>(entry)) != 0) {
            utlFreeListPut(&managers_f, entry);
            return 0;
        }
        if (overlap != nullptr)
            *overlap = overlapFlags_f(community->managers, entry->address, entry->mask);
        utlListAdd(community->managers, reinterpret_cast<uintptr_t>(entry));
    }
    if (params->trapHost != 0)
        utlListAdd(community->trapHosts, params->trapHost);
    if (params->v2cTrapHost != 0)
        utlListAdd(community->v2cTrapHosts, params->v2cTrapHost);
    return 1;
}

uint32_t snmpCommunityMembersDelete(const snmpCommunityParamsT *params)
{
    snmpCommunityT *community = snmpCommunityFind(params->name);
    if (community == nullptr)
        return 0;
    if (params->trapHost != 0 && !contains_f(community->trapHosts, params->trapHost))
        return 0;
    if (params->v2cTrapHost != 0 && !contains_f(community->v2cTrapHosts, params->v2cTrapHost))
        return 0;
    if (params->managerAddress != SNMP_MANAGER_NONE) {
        const snmpManagerT wanted{params->managerAddress, snmpManagerMaskOf(params->managerPrefixLength),
                                  params->managerPrefixLength};
        const bool equal = utlListFindMatch(community->managers, reinterpret_cast<uintptr_t>(&wanted)) != 0;
        const bool covers =
            (overlapFlags_f(community->managers, wanted.address, wanted.mask) & SNMP_OVERLAP_SUBNET_CONTAINS) != 0;
        if (!equal && !covers)
            return 0;
        // Every entry inside the given subnet goes, the equal one included.
        uint32_t removed = 0;
        for (;;) {
            utlListIterT at{};
            utlListIterInit(&at, community->managers);
            const snmpManagerT *inside = nullptr;
            while (const auto *entry = reinterpret_cast<const snmpManagerT *>(utlListIterNext(&at))) {
                if ((entry->address & wanted.mask) == (wanted.address & wanted.mask) && entry->mask >= wanted.mask) {
                    inside = entry;
                    break;
                }
            }
            if (inside == nullptr)
                break;
            utlListFindRemove(community->managers, reinterpret_cast<uintptr_t>(inside));
            utlFreeListPut(&managers_f, const_cast<snmpManagerT *>(inside));
            ++removed;
        }
        if (removed == 0)
            return 0;
    }
    if (params->trapHost != 0)
        utlListFindRemove(community->trapHosts, params->trapHost);
    if (params->v2cTrapHost != 0)
        utlListFindRemove(community->v2cTrapHosts, params->v2cTrapHost);
    return 1;
}

uint32_t snmpCommunityAccessGet(const uint8_t *octets, uint32_t length)
{
    const snmpCommunityT *community = snmpCommunityFindOctets(octets, length);
    return community != nullptr ? community->access : SNMP_COMMUNITY_ACCESS_NONE;
}

uint32_t snmpCommunityAccessGet(const char *name)
{
    const snmpCommunityT *community = snmpCommunityFind(name);
    return community != nullptr ? community->access : SNMP_COMMUNITY_ACCESS_NONE;
}

uint32_t snmpCommunityManagerCheck(const uint8_t *octets, uint32_t length, uint32_t address)
{
    const snmpCommunityT *community = snmpCommunityFindOctets(octets, length);
    if (community == nullptr || community->status == 0)
        return 0;
    if (community->open != 0)
        return 1;
    const snmpManagerT host{address, 0xFFFFFFFF, SNMP_MANAGER_HOST};
    if (utlListFindMatch(community->managers, reinterpret_cast<uintptr_t>(&host)) != 0)
        return 1;
    return (overlapFlags_f(community->managers, address, 0xFFFFFFFF) & SNMP_OVERLAP_HOST_IN_SUBNET) != 0 ? 1 : 0;
}

uint32_t snmpCommunityManagerCheck(const char *name, uint32_t address)
{
    if (name == nullptr)
        return 0;
    return snmpCommunityManagerCheck(reinterpret_cast<const uint8_t *>(name),
                                     static_cast<uint32_t>(strnlen(name, SNMP_COMMUNITY_NAME_MAX + 1)), address);
}

void snmpCommunityTrapHostReset()
{
    walk_f.restart = true;
}

uint32_t snmpCommunityTrapHostNext(char *name)
{
    return trapHostNext_f(name, &snmpCommunityT::trapHosts);
}

void snmpCommunityV2cTrapHostReset()
{
    walk_f.restart = true;
}

uint32_t snmpCommunityV2cTrapHostNext(char *name)
{
    return trapHostNext_f(name, &snmpCommunityT::v2cTrapHosts);
}
