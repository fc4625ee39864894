// The certificate database: both lists, their counts, insertion with
// eviction down to the store limit, and the walks other units use.
#include "pkicertint.h"
#include "utlstr.h"

pkiCrtdbT pkiCrtdb_g;

namespace {

// Both records begin with their name; a list's key is a name.
uint32_t nameMatch_f(uintptr_t key, uintptr_t item)
{
    const char *name = reinterpret_cast<const char *>(key);
    const char *itemName = reinterpret_cast<const char *>(item);
    return utlStrCmp(name, itemName) == 0 ? UTL_LIST_MATCH : 0;
}

// A lookup by name that leaves the list's cursor alone, so that a walk with
// pkiCrtdbGetNext survives lookups made while it runs.
void *namedFind_f(utlListT list, const char *name)
{
    utlListIterT walk;
    utlListIterInit(&walk, list);
    while (utlListIterValid(&walk)) {
        uintptr_t item = utlListIterNext(&walk);
        if (nameMatch_f(reinterpret_cast<uintptr_t>(name), item) == UTL_LIST_MATCH) {
            return reinterpret_cast<void *>(item);
        }
    }
    return nullptr;
}

// Which certificates each eviction pass may take, in pass order.
struct evictPassT {
    uint32_t sources;   // bit per pkiCertSourceT
    bool untrustedOnly;
};
constexpr uint32_t sourceBit_f(uint32_t source) { return 1u << source; }
constexpr uint32_t PROTOCOL_PEERS = sourceBit_f(PKI_CERT_SOURCE_UM_ISAKMP) | sourceBit_f(PKI_CERT_SOURCE_SSL);
constexpr evictPassT evictPasses_f[] = {
    {sourceBit_f(PKI_CERT_SOURCE_VLD_UNIT), true},
    {PROTOCOL_PEERS, true},
    {sourceBit_f(PKI_CERT_SOURCE_MGMT_PROT), true},
    {sourceBit_f(PKI_CERT_SOURCE_VLD_UNIT), false},
    {PROTOCOL_PEERS, false},
    {sourceBit_f(PKI_CERT_SOURCE_MGMT_PROT), false},
};

bool evictable_f(const pkiCertT *cert, const evictPassT &pass)
{
    if (cert->source > PKI_CERT_SOURCE_MAX || (pass.sources & sourceBit_f(cert->source)) == 0) {
        return false;
    }
    return !pass.untrustedOnly || cert->state == PKI_CERT_STATE_UNTRUSTED;
}

// The oldest certificate the pass may take, or nullptr.
pkiCertT *evictCandidate_f(const evictPassT &pass)
{
    pkiCertT *found = nullptr;
    utlListIterT walk;
    utlListIterInit(&walk, pkiCrtdb_g.certs);
    while (utlListIterValid(&walk)) {
        auto *cert = reinterpret_cast<pkiCertT *>(utlListIterNext(&walk));
        if (evictable_f(cert, pass)) {
            found = cert;  // keep going: the last match is the oldest
        }
    }
    return found;
}

bool listed_f(const pkiCertT *cert)
{
    utlListIterT walk;
    utlListIterInit(&walk, pkiCrtdb_g.certs);
    while (utlListIterValid(&walk)) {
        if (utlListIterNext(&walk) == reinterpret_cast<uintptr_t>(cert)) {
            return true;
        }
    }
    return false;
}

void countsLower_f(uint32_t source)
{
    pkiCrtdb_g.count--;
    if (source == PKI_CERT_SOURCE_COMMAND) {
        pkiCrtdb_g.userCount--;
    }
}

void evictToLimit_f()
{
    while (pkiCrtdb_g.count > pkiCrtdbMaxGet() && pkiCrtdbEvict() == 1) {
    }
}

}  // namespace

void pkiCrtdbInit()
{
    pkiCrtdb_g.certs = utlListCreate(UTL_LIST_FRONT, nameMatch_f, nullptr);
    pkiCrtdb_g.failed = utlListCreate(UTL_LIST_FRONT, nameMatch_f, nullptr);
    pkiCrtdb_g.count = 0;
    pkiCrtdb_g.userCount = 0;
}

uint32_t pkiCrtdbAdd(pkiCertT *cert)
{
    if (pkiCrtdbFindByName(cert->name) != nullptr) {
        return 0;
    }
    utlListAdd(pkiCrtdb_g.certs, reinterpret_cast<uintptr_t>(cert));
    pkiCrtdb_g.count++;
    if (cert->source == PKI_CERT_SOURCE_COMMAND) {
        pkiCrtdb_g.userCount++;
    }
    // The new record may be the one evicted: look it up by identity.
    evictToLimit_f();
    return listed_f(cert) ? 1 : 0;
}

uint32_t pkiCrtdbRemove(pkiCertT *cert)
{
    if (!listed_f(cert)) {
        return 0;
    }
    utlListFindRemove(pkiCrtdb_g.certs, reinterpret_cast<uintptr_t>(cert->name));
    countsLower_f(cert->source);
    return 1;
}

uint32_t pkiCrtdbEvict()
{
    for (const evictPassT &pass : evictPasses_f) {
        pkiCertT *victim = evictCandidate_f(pass);
        if (victim != nullptr) {
            pkiCrtdbRemove(victim);
            pkiCertFree(victim);
            return 1;
        }
    }
    return 0;
}

uint32_t pkiCrtdbFailedAdd(pkiCertFailedT *entry)
{
    if (pkiCrtdbFindByName(entry->name) != nullptr || pkiCrtdbFailedFind(entry->name) != nullptr) {
        return 0;
    }
    utlListAdd(pkiCrtdb_g.failed, reinterpret_cast<uintptr_t>(entry));
    pkiCrtdb_g.count++;
    pkiCrtdb_g.userCount++;
    evictToLimit_f();
    return 1;
}

pkiCertFailedT *pkiCrtdbFailedRemove(const char *name)
{
    auto *entry = reinterpret_cast<pkiCertFailedT *>(
        utlListFindRemove(pkiCrtdb_g.failed, reinterpret_cast<uintptr_t>(name)));
    if (entry != nullptr) {
        pkiCrtdb_g.count--;
        pkiCrtdb_g.userCount--;
    }
    return entry;
}

pkiCertT *pkiCrtdbFindByName(const char *name)
{
    return static_cast<pkiCertT *>(namedFind_f(pkiCrtdb_g.certs, name));
}

pkiCertFailedT *pkiCrtdbFailedFind(const char *name)
{
    return static_cast<pkiCertFailedT *>(namedFind_f(pkiCrtdb_g.failed, name));
}

pkiCertT *pkiCertFind(const char *name)
{
    return pkiCrtdbFindByName(name);
}

void pkiCrtdbTraverse(pkiCrtdbVisitFnT function, uintptr_t argument)
{
    utlListIterT walk;
    utlListIterInit(&walk, pkiCrtdb_g.certs);
    while (utlListIterValid(&walk)) {
        function(reinterpret_cast<void *>(utlListIterNext(&walk)), argument);
    }
}

void pkiCrtdbFailedTraverse(pkiCrtdbVisitFnT function, uintptr_t argument)
{
    utlListIterT walk;
    utlListIterInit(&walk, pkiCrtdb_g.failed);
    while (utlListIterValid(&walk)) {
        function(reinterpret_cast<void *>(utlListIterNext(&walk)), argument);
    }
}

pkiCertT *pkiCrtdbGetNext(uint32_t restart)
{
    if (restart != 0) {
        return reinterpret_cast<pkiCertT *>(utlListGetFirst(pkiCrtdb_g.certs));
    }
    return reinterpret_cast<pkiCertT *>(utlListGetNext(pkiCrtdb_g.certs));
}

pkiCertT *pkiCrtdbGetPrev(uint32_t restart)
{
    if (restart != 0) {
        return reinterpret_cast<pkiCertT *>(utlListGetLast(pkiCrtdb_g.certs));
    }
    return reinterpret_cast<pkiCertT *>(utlListGetPrev(pkiCrtdb_g.certs));
}

pkiCertFailedT *pkiCrtdbFailedGetNext(uint32_t restart)
{
    if (restart != 0) {
        return reinterpret_cast<pkiCertFailedT *>(utlListGetFirst(pkiCrtdb_g.failed));
    }
    return reinterpret_cast<pkiCertFailedT *>(utlListGetNext(pkiCrtdb_g.failed));
}

uint32_t pkiCrtdbCountGet()
{
    return pkiCrtdb_g.count;
}

uint32_t pkiCrtdbUserCountGet()
{
    return pkiCrtdb_g.userCount;
}
