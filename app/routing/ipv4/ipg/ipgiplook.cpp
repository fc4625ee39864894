// Look-ups of IP interfaces and logical interfaces by index and number, by
// interface id, and the walks over the lists.
#include <cstring>

#include "ip.h"
#include "ipgfilt.h"
#include "ipgipint.h"
#include "utlsprint.h"

ipgIpStateT ipgIp_g;

namespace {

bool indexValid_f(uint32_t index) { return index >= 1 && index <= IP_INT_INDEX_MAX; }

// The IP interfaces and the logical interfaces are each a doubly linked list
// in order of creation, with first and last held in ipgIp_g.
template <typename T>
void listAppend_f(T *item, T *&first, T *&last)
{
    item->next = nullptr;
    item->prev = last;
    if (last != nullptr)
        last->next = item;
    else
        first = item;
    last = item;
}

template <typename T>
void listUnlink_f(T *item, T *&first, T *&last)
{
    (item->prev != nullptr ? item->prev->next : first) = item->next;
    (item->next != nullptr ? item->next->prev : last) = item->prev;
    item->next = item->prev = nullptr;
}

}  // namespace

ipIntT *ipIntGet(uint32_t index)
{
    return indexValid_f(index) ? ipgIp_g.table[index] : nullptr;
}

ipLogIntT *ipLogIntGet(uint32_t index, uint32_t number)
{
    const ipIntT *ipInt = ipIntGet(index);
    if (ipInt == nullptr || number >= IP_LOG_INT_MAX)
        return nullptr;
    if (index == IP_INT_LOCAL_INDEX && number == 0)
        return &ipgIp_g.localZero;
    return ipInt->logInts[number];
}

ipLogIntT *ipLogIntLookup(uint32_t index, uint32_t number)
{
    if (index == IP_INT_LOCAL_INDEX)
        return ipIntGet(index) != nullptr ? &ipgIp_g.localZero : nullptr;
    return ipLogIntGet(index, number);
}

ipLogIntT *ipLocalLogIntGet() { return &ipgIp_g.localZero; }

uint32_t ipLogIntGetAddress(uint32_t index, uint32_t number)
{
    const ipLogIntT *logInt = ipLogIntGet(index, number);
    return logInt != nullptr ? logInt->address : IP_ADDRESS_NONE;
}

uint32_t ipLogIntGetMask(uint32_t index, uint32_t number)
{
    const ipLogIntT *logInt = ipLogIntGet(index, number);
    return logInt != nullptr ? logInt->mask : IP_ADDRESS_NONE;
}

interfaceIdT ipLogIntGetIfId(uint32_t index, uint32_t number)
{
    const ipLogIntT *logInt = ipLogIntGet(index, number);
    return logInt != nullptr && logInt->ipInt != nullptr ? logInt->ipInt->ifId : 0;
}

uint32_t ipLogIntIsUp(uint32_t index, uint32_t number)
{
    if (index == IP_INT_LOCAL_INDEX)
        return 1;
    const ipLogIntT *logInt = ipLogIntGet(index, number);
    return logInt != nullptr && logInt->ipInt != nullptr && logInt->ipInt->linkUp != 0 && logInt->enabled != 0
               ? 1
               : 0;
}

uint32_t ipLogIntIsEnabled(uint32_t index, uint32_t number)
{
    if (index == IP_INT_LOCAL_INDEX)
        return 1;
    const ipLogIntT *logInt = ipLogIntGet(index, number);
    return logInt != nullptr ? logInt->enabled : 0;
}

uint32_t ipIntIsUp(uint32_t index)
{
    if (index == IP_INT_LOCAL_INDEX)
        return 1;
    const ipIntT *ipInt = ipIntGet(index);
    return ipInt != nullptr ? ipInt->linkUp : 0;
}

interfaceIdT ipIntGetIfId(uint32_t index)
{
    const ipIntT *ipInt = ipIntGet(index);
    return ipInt != nullptr ? ipInt->ifId : 0;
}

uint32_t ipIntGetVid(uint32_t index)
{
    const interfaceIdT ifId = ipIntGetIfId(index);
    return ipIfIdType(ifId) == IP_IF_TYPE_VLAN ? ipIfIdNumber(ifId) : 0;
}

ipLogIntT *ipLogIntPrimaryGet(const ipIntT *ipInt) { return ipInt != nullptr ? ipInt->primary : nullptr; }

void ipLogIntPrimaryUpdate(uint32_t index)
{
    if (index >= IP_INT_TABLE_SIZE || ipgIp_g.table[index] == nullptr)
        return;
    ipIntT *ipInt = ipgIp_g.table[index];
    ipInt->primary = nullptr;
    for (uint32_t number = 0; number < ipInt->logIntMax && number < IP_LOG_INT_MAX; ++number) {
        ipLogIntT *logInt = ipLogIntGet(index, number);
        if (logInt != nullptr) {
            ipInt->primary = logInt;
            return;
        }
    }
}

uint32_t ipIntGetIndexByIfId(interfaceIdT ifId)
{
    for (const ipLogIntT *logInt = ipgIp_g.logFirst; logInt != nullptr; logInt = logInt->next) {
        if (logInt->ipInt != nullptr && logInt->ipInt->ifId == ifId)
            return logInt->ipInt->index;
    }
    return 0;
}

uint32_t ipLogIntGetByIfId(interfaceIdT ifId, uint32_t number, ipLogIntT **out)
{
    uint32_t seen = 0;
    for (uint32_t index = 1; index <= IP_INT_INDEX_MAX && seen < ipgIp_g.count; ++index) {
        const ipIntT *ipInt = ipgIp_g.table[index];
        if (ipInt == nullptr || ipInt->ifId == 0)
            continue;
        ++seen;
        if (ipInt->ifId != ifId)
            continue;
        ipLogIntT *logInt = ipLogIntGet(index, number);
        if (logInt != nullptr) {
            if (out != nullptr)
                *out = logInt;
            return 1;
        }
    }
    return 0;
}

uint32_t ipIntIndexFind(interfaceIdT ifId)
{
    uint32_t lowestFree = 0;
    for (uint32_t index = 1; index <= IP_INT_INDEX_MAX; ++index) {
        const ipIntT *ipInt = ipgIp_g.table[index];
        if (ipInt == nullptr) {
            if (lowestFree == 0 && index != IP_INT_LOCAL_INDEX)
                lowestFree = index;
        } else if (ipInt->ifId == ifId) {
            return index;
        }
    }
    return lowestFree;
}

uint32_t ipLogIntCountByType(uint32_t type)
{
    uint32_t count = 0;
    for (const ipLogIntT *logInt = ipgIp_g.logFirst; logInt != nullptr; logInt = logInt->next) {
        if (logInt->ipInt != nullptr && (logInt->ipInt->ifId & 0xFF00) == type)
            ++count;
    }
    return count;
}

ipLogIntT *ipLogIntFirst() { return ipgIp_g.logFirst; }

ipLogIntT *ipLogIntFind(ipLogIntMatchFnT match, uintptr_t a, uintptr_t b)
{
    for (ipLogIntT *logInt = ipgIp_g.logFirst; logInt != nullptr; logInt = logInt->next) {
        if (match == nullptr || match(logInt, a, b) != 0)
            return logInt;
    }
    return nullptr;
}

uint32_t ipLogIntMatchIfIdNumber(ipLogIntT *logInt, uintptr_t ifId, uintptr_t number)
{
    return logInt->ipInt != nullptr && logInt->ipInt->ifId == ifId && logInt->number == number ? 1 : 0;
}

uint32_t ipLogIntCount(ipLogIntMatchFnT fn, uintptr_t a, uintptr_t b)
{
    uint32_t count = 0;
    for (ipLogIntT *logInt = ipgIp_g.logFirst; logInt != nullptr;) {
        ipLogIntT *next = logInt->next;  // fn may free the record
        if (fn(logInt, a, b) != 0)
            ++count;
        logInt = next;
    }
    return count;
}

uint32_t ipIntTraverseSum(ipIntSumFnT fn, uintptr_t a, uintptr_t b, uintptr_t c)
{
    uint32_t sum = 0;
    for (ipIntT *ipInt = ipgIp_g.intFirst; ipInt != nullptr;) {
        ipIntT *next = ipInt->next;
        sum += fn(ipInt, a, b, c);
        ipInt = next;
    }
    return sum;
}

uint32_t ipgCountersClear(ipLogIntT *logInt)
{
    std::memset(logInt->counters, 0, sizeof logInt->counters);
    return 1;
}

void ipIntMulticastCountersClear(ipIntT *ipInt)
{
    std::memset(ipInt->multicastCounters, 0, sizeof ipInt->multicastCounters);
}

uint32_t ipLogIntFilterSet(const ipLogIntT *logInt)
{
    // A number without entries filters nothing (its entries were deleted
    // after the interface was given it).
    const uint32_t filters[] = {logInt->filter, logInt->policyFilter, logInt->priorityFilter};
    for (const uint32_t filter : filters) {
        if (filter != IP_FILTER_NONE && ipFilterExists(filter) != 0)
            return 1;
    }
    return 0;
}

uint32_t ipLogIntAnyFilterSet()
{
    for (const ipLogIntT *logInt = ipgIp_g.logFirst; logInt != nullptr; logInt = logInt->next) {
        if (ipLogIntFilterSet(logInt) != 0)
            return 1;
    }
    return 0;
}

uint32_t ipIntDhcpCount(interfaceIdT ifId)
{
    const ipIntT *ipInt = ipIntGet(ipIntGetIndexByIfId(ifId));
    if (ipInt == nullptr)
        return 0;
    uint32_t count = 0;
    for (const ipLogIntT *logInt : ipInt->logInts) {
        if (logInt != nullptr && logInt->dhcp != 0)
            ++count;
    }
    return count;
}

void ipLogIntNameGet(const ipLogIntT *logInt, char *buffer, uint32_t size)
{
    if (size == 0)
        return;
    buffer[0] = '\0';
    if (logInt == nullptr || logInt->ipInt == nullptr)
        return;
    const interfaceIdT ifId = logInt->ipInt->ifId;
    char text[32];
    switch (ipIfIdType(ifId)) {
    case IP_IF_TYPE_VLAN:
        utlSprint(text, "vlan%u", ipIfIdNumber(ifId));
        break;
    case IP_IF_TYPE_ETH:
        utlSprint(text, "eth%u", ipIfIdNumber(ifId));
        break;
    case IP_IF_TYPE_LOCAL:
        if (logInt->number == 0)
            utlSprint(text, "LOCAL");
        else
            utlSprint(text, "local%u", logInt->number);
        break;
    default:
        utlSprint(text, "if%x", ifId);
        break;
    }
    if (logInt->number != 0 && ipIfIdType(ifId) != IP_IF_TYPE_LOCAL) {
        char withNumber[40];
        utlSprint(withNumber, "%s-%u", text, logInt->number);
        std::strncpy(buffer, withNumber, size - 1);
    } else {
        std::strncpy(buffer, text, size - 1);
    }
    buffer[size - 1] = '\0';
}

void ipgIntListAppend(ipIntT *ipInt) { listAppend_f(ipInt, ipgIp_g.intFirst, ipgIp_g.intLast); }

void ipgIntListUnlink(ipIntT *ipInt) { listUnlink_f(ipInt, ipgIp_g.intFirst, ipgIp_g.intLast); }

void ipgLogListAppend(ipLogIntT *logInt) { listAppend_f(logInt, ipgIp_g.logFirst, ipgIp_g.logLast); }

void ipgLogListUnlink(ipLogIntT *logInt) { listUnlink_f(logInt, ipgIp_g.logFirst, ipgIp_g.logLast); }
