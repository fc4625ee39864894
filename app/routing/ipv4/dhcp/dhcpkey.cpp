// The search key of a range's entry lists and the match and order callbacks
// of the module's lists. Ranges and policies begin with their name, so a
// record and a name text are both given to these callbacks as the name.
#include <cstddef>
#include <cstring>

#include "dhcpint.h"
#include "utlstr.h"

namespace {

constexpr uint32_t NO_MATCH_f = 4;

uint32_t order_f(int32_t difference)
{
    if (difference > 0)
        return UTL_LIST_ORDER_AFTER;
    return difference == 0 ? UTL_LIST_ORDER_EQUAL : UTL_LIST_ORDER_BEFORE;
}

int32_t nameCompare_f(uintptr_t a, uintptr_t b)
{
    return utlStrNCaseCmp(reinterpret_cast<const char *>(a), reinterpret_cast<const char *>(b), DHCP_NAME_SIZE);
}

}  // namespace

static_assert(offsetof(dhcpRangeT, name) == 0 && offsetof(dhcpPolicyT, name) == 0);

void dhcpEntryKeySet(dhcpEntryKeyT *key, uint32_t kind, const void *value, uint32_t length)
{
    key->kind = kind;
    if (kind == DHCP_KEY_ADDRESS) {
        key->length = sizeof(uint32_t);
        std::memcpy(key->value, value, sizeof(uint32_t));
        return;
    }
    key->length = length <= DHCP_CLIENT_ID_MAX ? length : DHCP_CLIENT_ID_MAX;
    std::memcpy(key->value, value, key->length);
}

uint32_t dhcpEntryMatch(uintptr_t key, uintptr_t entry)
{
    const auto *k = reinterpret_cast<const dhcpEntryKeyT *>(key);
    const auto *e = reinterpret_cast<const dhcpEntryT *>(entry);
    if (k->kind == DHCP_KEY_ADDRESS) {
        uint32_t address = 0;
        std::memcpy(&address, k->value, sizeof address);
        return e->address == address ? UTL_LIST_MATCH : NO_MATCH_f;
    }
    if (k->kind == DHCP_KEY_CLIENT_ID && e->clientIdLength == k->length &&
        std::memcmp(e->clientId, k->value, k->length) == 0)
        return UTL_LIST_MATCH;
    return NO_MATCH_f;
}

uint32_t dhcpEntryAddressCompare(uintptr_t a, uintptr_t b)
{
    const uint32_t first = reinterpret_cast<const dhcpEntryT *>(a)->address;
    const uint32_t second = reinterpret_cast<const dhcpEntryT *>(b)->address;
    if (first > second)
        return UTL_LIST_ORDER_AFTER;
    return first == second ? UTL_LIST_ORDER_EQUAL : UTL_LIST_ORDER_BEFORE;
}

uint32_t dhcpRangeNameMatch(uintptr_t name, uintptr_t range)
{
    return nameCompare_f(name, range) == 0 ? UTL_LIST_MATCH : NO_MATCH_f;
}

uint32_t dhcpRangeNameCompare(uintptr_t a, uintptr_t b) { return order_f(nameCompare_f(a, b)); }

uint32_t dhcpPolicyNameMatch(uintptr_t name, uintptr_t policy)
{
    return nameCompare_f(name, policy) == 0 ? UTL_LIST_MATCH : NO_MATCH_f;
}
