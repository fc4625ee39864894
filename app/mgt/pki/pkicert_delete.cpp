// Removing certificates, failed entries and pending retrievals, and the
// questions the add command asks before it adds.
#include "pkicertint.h"
#include "pkicrtru.h"

uint32_t pkiCertDelete(const char *name)
{
    pkiCertT *cert = pkiCrtdbFindByName(name);
    if (cert != nullptr) {
        // Out of the list first, so that the revalidation no longer sees it.
        pkiCrtdbRemove(cert);
        pkiCertRevalidateValidatedBy(cert);
        pkiCertFree(cert);
        return 1;
    }
    pkiCertFailedT *entry = pkiCrtdbFailedRemove(name);
    if (entry != nullptr) {
        pkiCertFailedFree(entry);
        return 1;
    }
    return crtruAbandonByName(name) == 1 ? 1 : 0;
}

void pkiCertDeleteAll()
{
    for (pkiCertT *cert = pkiCrtdbGetNext(1); cert != nullptr; cert = pkiCrtdbGetNext(1)) {
        pkiCrtdbRemove(cert);
        pkiCertFree(cert);
    }
    for (pkiCertFailedT *entry = pkiCrtdbFailedGetNext(1); entry != nullptr; entry = pkiCrtdbFailedGetNext(1)) {
        pkiCertFailedFree(pkiCrtdbFailedRemove(entry->name));
    }
    crtruAbandonAll();
}

uint32_t pkiCertExists(const char *name)
{
    if (pkiCrtdbFindByName(name) != nullptr || pkiCrtdbFailedFind(name) != nullptr) {
        return 1;
    }
    return crtruIsRetrieving(name) != 0 ? 1 : 0;
}

uint32_t pkiCertIsFull()
{
    return crtruCommandRequestCount() + pkiCrtdbUserCountGet() >= pkiCrtdbMaxGet() ? 1 : 0;
}
