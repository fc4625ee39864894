// The remote security officer's option and list of permitted addresses:
// adding, deleting and matching entries, and switching the option, each
// change logged under the user who made it.
#include <cstring>

#include "ipv6.h"
#include "ipv6tcp.h"
#include "log.h"
#include "tty.h"
#include "user_rsoint.h"
#include "utlfree.h"

userRsoStateT userRso_g;

namespace {

constexpr char LOG_SOURCE[] = "user_rso";
constexpr uint32_t IPV6_BITS = 128;

utlFreeListT entryRecords_f;

bool ipv4InEntry_f(const userRsoKeyT *key, uint32_t address)
{
    if (key->kind == USER_RSO_KIND_IPV4)
        return (address & key->netmask) == key->ipAddress;
    if (key->kind == USER_RSO_KIND_IPV4_RANGE)
        return key->rangeLow <= address && address <= key->rangeHigh;
    return false;
}

bool ipv6InEntry_f(const userRsoKeyT *key, const uint8_t *address)
{
    if (key->kind == USER_RSO_KIND_IPV6)
        return ipv6PrefixMatch(address, key->prefix6, key->prefixLength) != 0;
    if (key->kind == USER_RSO_KIND_IPV6_RANGE)
        return ipv6AddrCompare(address, key->range6Low) >= 0 && ipv6AddrCompare(key->range6High, address) >= 0;
    return false;
}

// An entry has the key when it is of the key's kind with the same address
// fields; an IPv4 address's netmask is not compared (one entry per address).
bool keySame_f(const userRsoKeyT *a, const userRsoKeyT *b)
{
    if (a->kind != b->kind)
        return false;
    switch (a->kind) {
    case USER_RSO_KIND_IPV4:
        return a->ipAddress == b->ipAddress;
    case USER_RSO_KIND_IPV4_RANGE:
        return a->rangeLow == b->rangeLow && a->rangeHigh == b->rangeHigh;
    case USER_RSO_KIND_IPV6:
        return a->prefixLength == b->prefixLength && std::memcmp(a->prefix6, b->prefix6, 16) == 0;
    case USER_RSO_KIND_IPV6_RANGE:
        return std::memcmp(a->range6Low, b->range6Low, 16) == 0 && std::memcmp(a->range6High, b->range6High, 16) == 0;
    default:
        return false;
    }
}

uint32_t keyMatch_f(uintptr_t key, uintptr_t item)
{
    return keySame_f(reinterpret_cast<const userRsoKeyT *>(key), &reinterpret_cast<const userRsoEntryT *>(item)->key)
               ? UTL_LIST_MATCH
               : 0;
}

// Only the fields of the key's kind are kept, so that no stray value of
// another kind ever shows or compares.
userRsoKeyT keyOfKind_f(const userRsoKeyT *key)
{
    userRsoKeyT kept{};
    kept.kind = key->kind;
    switch (key->kind) {
    case USER_RSO_KIND_IPV4:
        kept.ipAddress = key->ipAddress;
        kept.netmask = key->netmask;
        break;
    case USER_RSO_KIND_IPV4_RANGE:
        kept.rangeLow = key->rangeLow;
        kept.rangeHigh = key->rangeHigh;
        break;
    case USER_RSO_KIND_IPV6:
        std::memcpy(kept.prefix6, key->prefix6, 16);
        kept.prefixLength = key->prefixLength;
        break;
    default:
        std::memcpy(kept.range6Low, key->range6Low, 16);
        std::memcpy(kept.range6High, key->range6High, 16);
        break;
    }
    return kept;
}

bool keyUsable_f(const userRsoKeyT *key)
{
    switch (key->kind) {
    case USER_RSO_KIND_IPV4:
        return (key->ipAddress & key->netmask) == key->ipAddress;
    case USER_RSO_KIND_IPV6:
        return key->prefixLength <= IPV6_BITS;
    case USER_RSO_KIND_IPV4_RANGE:
    case USER_RSO_KIND_IPV6_RANGE:
        return true;
    default:
        return false;
    }
}

// The ADD and DEL records: the entry's address in the form of its kind.
void changeLog_f(uint32_t tty, uint32_t subtype, const userRsoKeyT *key)
{
    const char *name = userRsoLoginName(tty);
    const bool added = subtype == USER_RSO_LOG_ADD;
    const auto log = [&](const char *addedFormat, const char *deletedFormat, auto... values) {
        logMessageGenerate(LOG_SOURCE, __LINE__, USER_MODULE_ID, USER_RSO_LOG_TYPE, subtype, USER_RSO_LOG_SEVERITY, name,
                           tty, 0, added ? addedFormat : deletedFormat, values..., name);
    };
    switch (key->kind) {
    case USER_RSO_KIND_IPV4:
        log("Remote Security Officer %I/%I added by user %s", "Remote Security Officer %I/%I deleted by user %s",
            key->ipAddress, 0u, key->netmask, 0u);
        break;
    case USER_RSO_KIND_IPV4_RANGE:
        log("Remote Security Officer %I-%I range added by user %s",
            "Remote Security Officer %I-%I range deleted by user %s", key->rangeLow, 0u, key->rangeHigh, 0u);
        break;
    case USER_RSO_KIND_IPV6:
        log("Remote Security Officer %I6/%u added by user %s", "Remote Security Officer %I6/%u deleted by user %s",
            key->prefix6, key->prefixLength);
        break;
    default:
        log("Remote Security Officer %I6-%I6 range added by user %s",
            "Remote Security Officer %I6-%I6 range deleted by user %s", key->range6Low, key->range6High);
        break;
    }
}

void optionLog_f(uint32_t tty, uint32_t subtype, const char *format)
{
    const char *name = userRsoLoginName(tty);
    logMessageGenerate(LOG_SOURCE, __LINE__, USER_MODULE_ID, USER_RSO_LOG_TYPE, subtype, USER_RSO_LOG_SEVERITY, name,
                       tty, 0, format, name);
}

}  // namespace

void userRsoInit()
{
    if (entryRecords_f.magic == 0)
        utlFreeListCreateBounded(&entryRecords_f, sizeof(userRsoEntryT));
    if (userRso_g.entries == nullptr) {
        userRso_g.entries = utlListCreate(UTL_LIST_FRONT, keyMatch_f, nullptr);
        userRso_g.attempts = utlListCreate(UTL_LIST_FRONT, nullptr, nullptr);
    }
    while (uintptr_t item = utlListRemoveFirst(userRso_g.entries))
        utlFreeListPut(&entryRecords_f, reinterpret_cast<void *>(item));
    userRsoAttemptsClear();
    userRso_g.enabled = 0;
}

uint32_t userRsoAdd(uint32_t tty, const userRsoKeyT *key)
{
    if (!keyUsable_f(key))
        return USER_RSO_HOST_BITS;
    if (utlListFindMatch(userRso_g.entries, reinterpret_cast<uintptr_t>(key)) != 0)
        return USER_RSO_EXISTS;
    auto *entry = static_cast<userRsoEntryT *>(utlFreeListGetZeroed(&entryRecords_f));
    if (entry == nullptr)
        return USER_RSO_NO_MEMORY;
    entry->key = keyOfKind_f(key);
    entry->lastFailedLogin.kind = UTL_DATE_TIME_KIND_NONE;
    entry->lastSuccessfulLogin.kind = UTL_DATE_TIME_KIND_NONE;
    utlListAppendTail(userRso_g.entries, reinterpret_cast<uintptr_t>(entry));
    changeLog_f(tty, USER_RSO_LOG_ADD, &entry->key);
    return USER_RSO_OK;
}

uint32_t userRsoDelete(uint32_t tty, const userRsoKeyT *key)
{
    auto *entry = reinterpret_cast<userRsoEntryT *>(utlListFindRemove(userRso_g.entries, reinterpret_cast<uintptr_t>(key)));
    if (entry == nullptr)
        return USER_RSO_NOT_FOUND;
    // The record names what was removed: an IPv4 address with the mask it
    // was added with, a prefix with its length.
    changeLog_f(tty, USER_RSO_LOG_DEL, &entry->key);
    utlFreeListPut(&entryRecords_f, entry);
    return USER_RSO_OK;
}

uint32_t userRsoEnable(uint32_t tty)
{
    if (userRso_g.enabled != 0)
        return USER_RSO_ALREADY_ON;
    userRso_g.enabled = 1;
    optionLog_f(tty, USER_RSO_LOG_ENBLD, "Remote Security Officer option enabled by user %s");
    return USER_RSO_OK;
}

uint32_t userRsoDisable(uint32_t tty)
{
    if (userRso_g.enabled == 0)
        return USER_RSO_ALREADY_OFF;
    userRso_g.enabled = 0;
    optionLog_f(tty, USER_RSO_LOG_DSBLD, "Remote Security Officer option disabled by user %s");
    return USER_RSO_OK;
}

userRsoEntryT *userRsoEntryMatch(const userAddressT *peer)
{
    if (userAddressUsable(peer) == 0)
        return nullptr;
    utlListIterT walk;
    utlListIterInit(&walk, userRso_g.entries);
    while (uintptr_t item = utlListIterNext(&walk)) {
        auto *entry = reinterpret_cast<userRsoEntryT *>(item);
        const bool match = peer->family == USER_ADDRESS_IPV4 ? ipv4InEntry_f(&entry->key, userRsoIpv4Of(peer))
                                                             : ipv6InEntry_f(&entry->key, peer->bytes);
        if (match)
            return entry;
    }
    return nullptr;
}

uint32_t userRsoIpv4Of(const userAddressT *peer)
{
    return static_cast<uint32_t>(peer->bytes[0]) << 24 | static_cast<uint32_t>(peer->bytes[1]) << 16 |
           static_cast<uint32_t>(peer->bytes[2]) << 8 | peer->bytes[3];
}

const char *userRsoLoginName(uint32_t tty)
{
    const char *name = ttyLoginNameGet(tty);
    return name != nullptr ? name : "";
}
