// The prefix-list database: lists in order of creation, their entries in
// ascending id and their users, records from three free lists, each tagged
// and tested before use.
#include <cstring>

#include "ipgpreflint.h"
#include "sysmod.h"
#include "utlfree.h"
#include "utlprint.h"

namespace {

constexpr const char *FILE_f = "ipgprefd.cpp";

struct databaseT {
    utlFreeListT lists, entries, users;
    bool created;
    ipgPreflListT *first;
    ipgPreflListT *last;
    uint32_t count;
};
databaseT db_f{};

// The hexadecimal digits a user key needs (the %x conversion prints a
// given number of digits).
uint32_t hexDigits_f(uint32_t value)
{
    uint32_t digits = 1;
    while ((value >>= 4) != 0)
        ++digits;
    return digits;
}

// The low word of a record's address, as the error trace shows it.
uint32_t addressWord_f(const void *record) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(record)); }

bool sameName_f(const char *a, const char *b) { return std::strncmp(a, b, IPG_PREFL_NAME_MAX) == 0; }

// A list whose tag is wrong is reported on the error trace.
bool listValid_f(const char *op, const ipgPreflListT *list)
{
    if (list->tag == IPG_PREFL_LIST_TAG)
        return true;
    ipgPreflError(op, "Pointer [%x] magic number is invalid", addressWord_f(list), 8u);
    return false;
}

bool entryValid_f(const char *op, const ipgPreflEntryT *entry)
{
    if (entry->tag == IPG_PREFL_ENTRY_TAG)
        return true;
    ipgPreflError(op, "Pointer [%x] magic number is invalid", addressWord_f(entry), 8u);
    return false;
}

// The range checks of an entry's fields; false after the error trace.
bool valuesValid_f(const char *op, const ipgPreflEntryValuesT *values)
{
    if (values->entryId < 1 || values->entryId > IPG_PREFL_ENTRY_ID_MAX) {
        ipgPreflError(op, "Range error on entryId %u", values->entryId);
        return false;
    }
    if (values->action > 1) {
        ipgPreflError(op, "Range error on isActionMatch %u", values->action);
        return false;
    }
    if (values->lengthMin > IPG_PREFL_LENGTH_MAX) {
        ipgPreflError(op, "Range error on maskLengthMin %u", values->lengthMin);
        return false;
    }
    if (values->lengthMax > IPG_PREFL_LENGTH_MAX) {
        ipgPreflError(op, "Range error on maskLengthMax %u", values->lengthMax);
        return false;
    }
    return true;
}

void entryFill_f(ipgPreflEntryT *entry, const ipgPreflEntryValuesT *values)
{
    entry->entryId = values->entryId;
    entry->action = static_cast<uint8_t>(values->action);
    entry->prefix = values->prefix;
    entry->prefixPresent = values->prefixPresent != 0 ? 1 : 0;
    entry->lengthMin = static_cast<uint8_t>(values->lengthMin);
    entry->lengthMax = static_cast<uint8_t>(values->lengthMax);
    entry->minMask = values->minMask;
}

ipgPreflListT *listCreate_f(const char *name)
{
    auto *list = static_cast<ipgPreflListT *>(utlFreeListGetZeroed(&db_f.lists));
    if (list == nullptr) {
        ipgPreflError("ipgPreflDbPrefixlistCreate", "Pointer [%x] is invalid", 0u, 1u);
        return nullptr;
    }
    list->tag = IPG_PREFL_LIST_TAG;
    std::strncpy(list->name, name, IPG_PREFL_NAME_MAX);
    list->name[IPG_PREFL_NAME_MAX] = '\0';
    list->prev = db_f.last;
    if (db_f.last != nullptr)
        db_f.last->next = list;
    else
        db_f.first = list;
    db_f.last = list;
    ++db_f.count;
    ipgPreflInfo("ipgPreflDbPrefixlistCreate", "created prefixlist %s", list->name);
    return list;
}

void listUnlink_f(ipgPreflListT *list)
{
    (list->prev != nullptr ? list->prev->next : db_f.first) = list->next;
    (list->next != nullptr ? list->next->prev : db_f.last) = list->prev;
    --db_f.count;
}

// Unlinks a list and gives back its entries, users and record.
void listRelease_f(ipgPreflListT *list)
{
    listUnlink_f(list);
    for (ipgPreflEntryT *entry = list->entries; entry != nullptr;) {
        ipgPreflEntryT *next = entry->next;
        entry->tag = 0;
        utlFreeListPut(&db_f.entries, entry);
        entry = next;
    }
    for (ipgPreflUserNodeT *node = list->users; node != nullptr;) {
        ipgPreflUserNodeT *next = node->next;
        node->user.tag = 0;
        utlFreeListPut(&db_f.users, node);
        node = next;
    }
    list->tag = 0;
    utlFreeListPut(&db_f.lists, list);
}

// The entry of that id, and the link that points at it (or at the place it
// would take in ascending order).
ipgPreflEntryT **entryLink_f(ipgPreflListT *list, uint32_t entryId)
{
    ipgPreflEntryT **link = &list->entries;
    while (*link != nullptr && (*link)->entryId < entryId)
        link = &(*link)->next;
    return link;
}

// A list found by name for an entry operation; one whose tag is wrong is
// taken out of the database, its records left alone (they cannot be trusted).
ipgPreflListT *listForEntry_f(const char *op, const char *name)
{
    ipgPreflListT *list = ipgPreflDbListFind(name);
    if (list != nullptr && !listValid_f(op, list)) {
        listUnlink_f(list);
        return nullptr;
    }
    return list;
}

bool entryMatches_f(const ipgPreflEntryT *entry, uint32_t prefix, uint32_t maskLength)
{
    if (entry->prefixPresent != 0 && (prefix & entry->minMask) != entry->prefix)
        return false;
    return entry->lengthMin <= maskLength && maskLength <= entry->lengthMax;
}

}  // namespace

uint32_t ipgPreflMaskOf(uint32_t length)
{
    if (length == 0)
        return 0;
    if (length >= 32)
        return 0xFFFFFFFF;
    return ~((uint32_t{1} << (32 - length)) - 1);
}

void ipgPreflInit()
{
    if (db_f.created)
        ipgPreflPrefixlistPurge();
    db_f = databaseT{};
    utlFreeListCreate(&db_f.lists, sizeof(ipgPreflListT));
    utlFreeListCreate(&db_f.entries, sizeof(ipgPreflEntryT));
    utlFreeListCreate(&db_f.users, sizeof(ipgPreflUserNodeT));
    db_f.created = true;
    ipgPreflTraceInit();
}

void ipgPreflPrefixlistPurge()
{
    while (db_f.last != nullptr)
        listRelease_f(db_f.last);
}

ipgPreflListT *ipgPreflDbListFind(const char *name)
{
    if (name == nullptr)
        return nullptr;
    for (ipgPreflListT *list = db_f.first; list != nullptr; list = list->next)
        if (sameName_f(list->name, name))
            return list;
    return nullptr;
}

const ipgPreflEntryT *ipgPreflDbEntryGet(const ipgPreflListT *list, uint32_t entryId)
{
    for (const ipgPreflEntryT *entry = list->entries; entry != nullptr; entry = entry->next)
        if (entry->entryId == entryId)
            return entry;
    return nullptr;
}

uint32_t ipgPreflDbPrefixlistEntryAdd(const char *name, const ipgPreflEntryValuesT *values)
{
    constexpr const char *OP = "ipgPreflDbPrefixlistEntryAdd";
    if (name == nullptr)
        return IPG_PREFL_DB_FAILED;
    const bool known = ipgPreflDbListFind(name) != nullptr;
    ipgPreflListT *list = listForEntry_f(OP, name);
    if (known && list == nullptr)
        return IPG_PREFL_DB_FAILED;
    if (list == nullptr)
        list = listCreate_f(name);
    if (list == nullptr)
        return IPG_PREFL_DB_NO_RECORD;
    if (!valuesValid_f(OP, values))
        return IPG_PREFL_DB_FAILED;
    ipgPreflEntryT **link = entryLink_f(list, values->entryId);
    if (*link != nullptr && (*link)->entryId == values->entryId)
        return IPG_PREFL_DB_ENTRY_EXISTS;
    auto *entry = static_cast<ipgPreflEntryT *>(utlFreeListGetZeroed(&db_f.entries));
    if (entry == nullptr) {
        ipgPreflError(OP, "Pointer [%x] is invalid", 0u, 1u);
        return IPG_PREFL_DB_NO_RECORD;
    }
    entry->tag = IPG_PREFL_ENTRY_TAG;
    entryFill_f(entry, values);
    entry->next = *link;
    *link = entry;
    ++list->entryCount;
    ipgPreflTrace(FILE_f, OP, "prefixlist %s entry %u added", list->name, entry->entryId);
    return IPG_PREFL_DB_OK;
}

uint32_t ipgPreflDbPrefixlistEntrySet(const char *name, const ipgPreflEntryValuesT *values)
{
    constexpr const char *OP = "ipgPreflDbPrefixlistEntrySet";
    if (ipgPreflDbListFind(name) == nullptr)
        return IPG_PREFL_DB_LIST_NOT_FOUND;
    ipgPreflListT *list = listForEntry_f(OP, name);
    if (list == nullptr)
        return IPG_PREFL_DB_FAILED;
    ipgPreflEntryT *entry = *entryLink_f(list, values->entryId);
    if (entry == nullptr || entry->entryId != values->entryId)
        return IPG_PREFL_DB_ENTRY_NOT_FOUND;
    if (!entryValid_f(OP, entry) || !valuesValid_f(OP, values))
        return IPG_PREFL_DB_FAILED;
    entryFill_f(entry, values);
    ipgPreflTrace(FILE_f, OP, "prefixlist %s entry %u set", list->name, entry->entryId);
    return IPG_PREFL_DB_OK;
}

uint32_t ipgPreflDbEntryDelete(const char *name, uint32_t entryId)
{
    constexpr const char *OP = "ipgPreflDbEntryDelete";
    if (ipgPreflDbListFind(name) == nullptr)
        return IPG_PREFL_DB_LIST_NOT_FOUND;
    ipgPreflListT *list = listForEntry_f(OP, name);
    if (list == nullptr)
        return IPG_PREFL_DB_FAILED;
    ipgPreflEntryT **link = entryLink_f(list, entryId);
    ipgPreflEntryT *entry = *link;
    if (entry == nullptr || entry->entryId != entryId)
        return IPG_PREFL_DB_ENTRY_NOT_FOUND;
    if (!entryValid_f(OP, entry))
        return IPG_PREFL_DB_FAILED;
    *link = entry->next;
    --list->entryCount;
    entry->tag = 0;
    utlFreeListPut(&db_f.entries, entry);
    ipgPreflTrace(FILE_f, OP, "prefixlist %s entry %u deleted", list->name, entryId);
    return IPG_PREFL_DB_OK;
}

uint32_t ipgPreflDbPrefixlistDelete(const char *name, uint32_t handle)
{
    constexpr const char *OP = "ipgPreflDbPrefixlistDelete";
    ipgPreflListT *list = ipgPreflDbListFind(name);
    if (list == nullptr)
        return IPG_PREFL_DB_LIST_NOT_FOUND;
    if (!listValid_f(OP, list))
        return IPG_PREFL_DB_FAILED;
    if (list->users != nullptr) {
        for (const ipgPreflUserNodeT *node = list->users; node != nullptr; node = node->next) {
            const uint32_t module = node->user.userModule;
            const char *moduleName = module < MODULE_COUNT && moduleNames_g[module] != nullptr
                                         ? moduleNames_g[module]
                                         : "";
            utlPrint(handle, "\r\n\tUserKey: [0x%x], User Module: %s", node->user.userKey,
                     hexDigits_f(node->user.userKey), moduleName);
        }
        return IPG_PREFL_DB_HAS_USERS;
    }
    ipgPreflInfo(OP, "prefixlist %s deleted", list->name);
    listRelease_f(list);
    return IPG_PREFL_DB_OK;
}

uint32_t ipgPreflDbEntryValuesGet(const char *name, uint32_t entryId, ipgPreflEntryValuesT *values)
{
    const ipgPreflListT *list = ipgPreflDbListFind(name);
    if (list == nullptr)
        return IPG_PREFL_DB_LIST_NOT_FOUND;
    const ipgPreflEntryT *entry = ipgPreflDbEntryGet(list, entryId);
    if (entry == nullptr)
        return IPG_PREFL_DB_ENTRY_NOT_FOUND;
    *values = ipgPreflEntryValuesT{entry->entryId, entry->action,    entry->prefix, entry->prefixPresent,
                                   entry->lengthMin, entry->lengthMax, entry->minMask};
    return IPG_PREFL_DB_OK;
}

uint32_t ipgPreflDbNumUsersGet(const char *name)
{
    const ipgPreflListT *list = ipgPreflDbListFind(name);
    return list != nullptr ? list->userCount : 0;
}

uint32_t ipgPreflDbNumEntriesGet(const char *name)
{
    const ipgPreflListT *list = ipgPreflDbListFind(name);
    return list != nullptr ? list->entryCount : 0;
}

uint32_t ipgPreflDbNumListsGet() { return db_f.count; }

const ipgPreflListT *ipgPreflDbFirstList() { return db_f.first; }

const ipgPreflListT *ipgPreflDbLastList() { return db_f.last; }

uint32_t ipgPreflPrefixlistUserRegister(const char *name, uint32_t userKey, uint32_t userModule)
{
    constexpr const char *OP = "ipgPreflPrefixlistUserRegister";
    if (name == nullptr)
        return IPG_PREFL_FAILURE;
    if (userKey == 0)
        return IPG_PREFL_BAD_KEY;
    ipgPreflListT *list = ipgPreflDbListFind(name);
    if (list == nullptr)
        return IPG_PREFL_NOT_FOUND;
    if (!listValid_f(OP, list))
        return IPG_PREFL_FAILURE;
    ipgPreflUserNodeT **link = &list->users;
    for (; *link != nullptr; link = &(*link)->next)
        if ((*link)->user.userKey == userKey)
            return IPG_PREFL_OK;
    if (list->userCount >= IPG_PREFL_USERS_MAX)
        return IPG_PREFL_TOO_MANY_USERS;
    auto *node = static_cast<ipgPreflUserNodeT *>(utlFreeListGetZeroed(&db_f.users));
    if (node == nullptr) {
        ipgPreflError(OP, "Pointer [%x] is invalid", 0u, 1u);
        return IPG_PREFL_FAILURE;
    }
    node->user = ipPrefixListUserT{userKey, userModule, IPG_PREFL_USER_TAG};
    *link = node;
    ++list->userCount;
    ipgPreflTrace(FILE_f, OP, "prefixlist %s user [0x%x] registered", list->name, userKey, hexDigits_f(userKey));
    return IPG_PREFL_OK;
}

uint32_t ipgPreflPrefixlistUserUnRegister(const char *name, uint32_t userKey)
{
    constexpr const char *OP = "ipgPreflPrefixlistUserUnRegister";
    if (name == nullptr)
        return IPG_PREFL_FAILURE;
    if (userKey == 0)
        return IPG_PREFL_BAD_KEY;
    ipgPreflListT *list = ipgPreflDbListFind(name);
    if (list == nullptr)
        return IPG_PREFL_NOT_FOUND;
    if (!listValid_f(OP, list))
        return IPG_PREFL_FAILURE;
    for (ipgPreflUserNodeT **link = &list->users; *link != nullptr; link = &(*link)->next) {
        ipgPreflUserNodeT *node = *link;
        if (node->user.userKey != userKey)
            continue;
        if (node->user.tag != IPG_PREFL_USER_TAG) {
            ipgPreflError(OP, "Pointer [%x] magic number is invalid", userKey, hexDigits_f(userKey));
            return IPG_PREFL_FAILURE;
        }
        *link = node->next;
        --list->userCount;
        node->user.tag = 0;
        utlFreeListPut(&db_f.users, node);
        ipgPreflTrace(FILE_f, OP, "prefixlist %s user [0x%x] unregistered", list->name, userKey,
                          hexDigits_f(userKey));
        break;
    }
    return IPG_PREFL_OK;
}

uint32_t ipgPreflPrefixlistGetAction(const char *name, uint32_t prefix, uint32_t maskLength)
{
    constexpr const char *OP = "ipgPreflPrefixlistGetAction";
    if (name == nullptr || maskLength > IPG_PREFL_LENGTH_MAX)
        return IPG_PREFL_FAILURE;
    const ipgPreflListT *list = ipgPreflDbListFind(name);
    if (list == nullptr)
        return IPG_PREFL_NOT_FOUND;
    if (!listValid_f(OP, list))
        return IPG_PREFL_FAILURE;
    ++ipgPreflCounters_g.dbAccesses;
    ipgPreflTrace(FILE_f, OP, "prefixlist %s evaluates %I/%u", list->name, prefix, 0u, maskLength);
    for (const ipgPreflEntryT *entry = list->entries; entry != nullptr; entry = entry->next) {
        if (!entryValid_f(OP, entry))
            return IPG_PREFL_FAILURE;
        if (!entryMatches_f(entry, prefix, maskLength))
            continue;
        ipgPreflTrace(FILE_f, OP, "entry %u gives %s", entry->entryId, entry->action != 0 ? "MATCH" : "NO MATCH");
        return entry->action != 0 ? IPG_PREFL_MATCH : IPG_PREFL_NO_MATCH;
    }
    ipgPreflTrace(FILE_f, OP, "no entry of %s matches: %s", list->name, "NO MATCH");
    return IPG_PREFL_NO_MATCH;
}

uint32_t ipgPreflPrefixlistExists(const char *name)
{
    return ipgPreflDbListFind(name) != nullptr ? IPG_PREFL_OK : IPG_PREFL_NOT_FOUND;
}
