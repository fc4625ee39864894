// LDAP repositories: the records, their numbering and the operator's
// changes to them.
#include "pkioplrd.h"
#include "pkioplrdint.h"
#include "utlfree.h"
#include "utlstr.h"

utlListT pkioplrdList_g = nullptr;

namespace {

utlFreeListT records_f;

uint32_t nameMatch_f(uintptr_t key, uintptr_t item)
{
    return utlStrCmp(reinterpret_cast<const pkiLdapRepositoryT *>(item)->name, reinterpret_cast<const char *>(key)) ==
                   0
               ? UTL_LIST_MATCH
               : 0;
}

uint32_t indexMatch_f(uintptr_t key, uintptr_t item)
{
    return reinterpret_cast<const pkiLdapRepositoryT *>(item)->index == key ? UTL_LIST_MATCH : 0;
}

// The record carries the bind password: cleared before its unit goes back.
void free_f(pkiLdapRepositoryT *repository)
{
    utlMemZero(repository, sizeof *repository);
    utlFreeListPut(&records_f, repository);
}

pkiLdapRepositoryT *find_f(const char *name)
{
    if (pkioplrdList_g == nullptr || name == nullptr)
        return nullptr;
    return reinterpret_cast<pkiLdapRepositoryT *>(
        utlListFindByFunc(pkioplrdList_g, reinterpret_cast<uintptr_t>(name), nameMatch_f));
}

// The address union's first word: zero when the location names no server.
bool addressGiven_f(const pkiLocationT &location)
{
    uint32_t word = 0;
    utlMemCpy(&word, &location.address, sizeof word);
    return word != 0;
}

}  // namespace

void pkioplrdInit()
{
    if (records_f.magic != UTL_FREE_MAGIC)
        utlFreeListCreateBounded(&records_f, sizeof(pkiLdapRepositoryT));
    if (pkioplrdList_g == nullptr)
        pkioplrdList_g = utlListCreate(UTL_LIST_FRONT, nullptr, nullptr);
    pkioplrdDeleteAll();
}

uint32_t pkioplrdAdd(const char *name, const pkiLocationT *location)
{
    if (name == nullptr || location == nullptr || find_f(name) != nullptr)
        return 0;
    auto *repository = static_cast<pkiLdapRepositoryT *>(utlFreeListGetZeroed(&records_f));
    if (repository == nullptr)
        return 0;
    repository->index = pkioplrdCount();
    utlStrNCpy(repository->name, name, PKI_LDAP_REPOSITORY_NAME_MAX);
    repository->location = *location;
    utlListAddTail(pkioplrdList_g, reinterpret_cast<uintptr_t>(repository));
    return 1;
}

uint32_t pkioplrdSet(const char *name, const pkiLocationT *location)
{
    pkiLdapRepositoryT *repository = find_f(name);
    if (repository == nullptr || location == nullptr)
        return 0;
    pkiLocationT &stored = repository->location;
    uint32_t changed = 0;
    // The base object comes with the address, never alone.
    if (addressGiven_f(*location)) {
        stored.addressType = location->addressType;
        if (location->addressType == PKI_ADDR_IPV4) {
            stored.address.ipv4 = location->address.ipv4;
        } else {
            utlMemZero(&stored.address, sizeof stored.address);
            utlStrNCpy(stored.address.text, location->address.text, PKI_LOCATION_TEXT_MAX);
        }
        stored.port = location->port;
        utlMemZero(stored.string, sizeof stored.string);
        utlStrNCpy(stored.string, location->string, PKI_LOCATION_TEXT_MAX);
        changed = 1;
    }
    if (location->user[0] != '\0') {
        utlMemZero(stored.user, sizeof stored.user);
        utlStrNCpy(stored.user, location->user, PKI_LOCATION_USER_SIZE - 1);
        changed = 1;
    }
    if (location->password[0] != '\0') {
        utlMemZero(stored.password, sizeof stored.password);
        utlStrNCpy(stored.password, location->password, PKI_LOCATION_USER_SIZE - 1);
        changed = 1;
    }
    return changed;
}

uint32_t pkioplrdDelete(const char *name)
{
    pkiLdapRepositoryT *repository = find_f(name);
    if (repository == nullptr)
        return 0;
    const uint32_t index = repository->index;
    utlListFindRemove(pkioplrdList_g, reinterpret_cast<uintptr_t>(repository));
    free_f(repository);
    utlListIterT iterator{};
    utlListIterInit(&iterator, pkioplrdList_g);
    while (auto *later = reinterpret_cast<pkiLdapRepositoryT *>(utlListIterNext(&iterator)))
        if (later->index > index)
            later->index--;
    return 1;
}

void pkioplrdDeleteAll()
{
    if (pkioplrdList_g == nullptr)
        return;
    while (auto *repository = reinterpret_cast<pkiLdapRepositoryT *>(utlListRemoveFirst(pkioplrdList_g)))
        free_f(repository);
}

uint32_t pkioplrdCount() { return pkioplrdList_g == nullptr ? 0 : utlListCountGet(pkioplrdList_g); }

const pkiLocationT *pkioplrdLocationGet(uint32_t index)
{
    if (pkioplrdList_g == nullptr)
        return nullptr;
    const auto *repository =
        reinterpret_cast<const pkiLdapRepositoryT *>(utlListFindByFunc(pkioplrdList_g, index, indexMatch_f));
    return repository == nullptr ? nullptr : &repository->location;
}

const pkiLdapRepositoryT *pkioplrdFind(const char *name) { return find_f(name); }
