// The CRL database: records, lookups, start-up, add, set, delete and purge.
#include <cstring>

#include "mono.h"
#include "pkicrli.h"
#include "pkicrliint.h"
#include "pkicrlru.h"
#include "utlfree.h"

pkiCrliCountersT pkiCrliCounters_g;
utlListT pkiCrliList_g = nullptr;

namespace {

utlFreeListT crlRecords_f;
uint32_t nextId_f = 0;

constexpr const char *STATE_NAMES_f[] = {
    "GETTINGFIRST", "GETTING", "NOTFOUNDFIRST", "NOTFOUND", "UPTODATE",
    "OLD",          "NOTVALIDATED", "OUTOFDATE", "UNRECFORMAT",
};
constexpr uint32_t STATE_COUNT_f = sizeof(STATE_NAMES_f) / sizeof(STATE_NAMES_f[0]);

template <typename keyT, typename matchT>
pkiCrlT *find_f(keyT key, matchT match)
{
    if (pkiCrliList_g == nullptr)
        return nullptr;
    utlListIterT iter{};
    utlListIterInit(&iter, pkiCrliList_g);
    for (uintptr_t item = utlListIterNext(&iter); item != 0; item = utlListIterNext(&iter)) {
        auto *crl = reinterpret_cast<pkiCrlT *>(item);
        if (match(crl, key))
            return crl;
    }
    return nullptr;
}

void textCopy_f(char *destination, const char *source, uint32_t max)
{
    const size_t length = strnlen(source, max);
    memcpy(destination, source, length);
    destination[length] = '\0';
}

// The address union whole; a text stays terminated.
void addressCopy_f(pkiLocationT *destination, const pkiLocationT *source)
{
    memcpy(&destination->address, &source->address, sizeof(destination->address));
    destination->address.text[PKI_LOCATION_TEXT_MAX] = '\0';
}

// Applies the parts of a SET's location that were given; 1 when any was.
uint32_t locationChange_f(pkiCrlT *crl, const pkiLocationT *given, const pkiLocationT *proxy)
{
    uint32_t changed = 0;
    pkiLocationT &stored = crl->location;
    uint32_t addressWord = 0;
    memcpy(&addressWord, &given->address, sizeof(addressWord));
    if (given->type != PKI_LOCATION_INVALID || addressWord != 0 || given->string[0] != '\0') {
        stored.type = given->type;
        stored.addressType = given->addressType;
        addressCopy_f(&stored, given);
        stored.port = given->port;
        textCopy_f(stored.string, given->string, PKI_LOCATION_TEXT_MAX);
        changed = 1;
    }
    if (given->user[0] != '\0') {
        textCopy_f(stored.user, given->user, PKI_LOCATION_USER_SIZE - 1);
        changed = 1;
    }
    if (given->password[0] != '\0') {
        textCopy_f(stored.password, given->password, PKI_LOCATION_USER_SIZE - 1);
        changed = 1;
    }
    if (proxy != nullptr && memcmp(proxy, &crl->proxy, sizeof(*proxy)) != 0) {
        uint32_t proxyWord = 0;
        memcpy(&proxyWord, &proxy->address, sizeof(proxyWord));
        if (proxyWord != 0) {
            crl->proxy.addressType = proxy->addressType;
            addressCopy_f(&crl->proxy, proxy);
            changed = 1;
        }
        if (proxy->port != 0) {
            crl->proxy.port = proxy->port;
            changed = 1;
        }
    }
    return changed;
}

void deleteRecord_f(pkiCrlT *crl)
{
    utlTimerStop(&crl->updateTimer);
    utlListFindRemove(pkiCrliList_g, reinterpret_cast<uintptr_t>(crl));
    crliRecordFree(crl);
}

}  // namespace

const char *crliStateName(uint32_t state) { return state < STATE_COUNT_f ? STATE_NAMES_f[state] : "INVALID"; }

void crliInit()
{
    if (crlRecords_f.magic != UTL_FREE_MAGIC)
        utlFreeListCreateBounded(&crlRecords_f, sizeof(pkiCrlT));
    if (pkiCrliList_g != nullptr && utlListStateGet(pkiCrliList_g) != UTL_LIST_STATE_INVALID) {
        while (uintptr_t item = utlListRemoveFirst(pkiCrliList_g))
            crliRecordFree(reinterpret_cast<pkiCrlT *>(item));
        utlListDestroy(pkiCrliList_g);
    }
    pkiCrliList_g = utlListCreate(UTL_LIST_FRONT, nullptr, nullptr);
    nextId_f = 0;
    pkiCrliCounters_g = {};
    crlruInit();
}

pkiCrlT *crliFindByName(const char *name)
{
    return find_f(name, [](const pkiCrlT *crl, const char *key) { return strcmp(crl->name, key) == 0; });
}

pkiCrlT *crliFindById(uint32_t id)
{
    return find_f(id, [](const pkiCrlT *crl, uint32_t key) { return crl->id == key; });
}

pkiCrlT *crliFindByCheck(uint32_t reference)
{
    return find_f(reference, [](const pkiCrlT *crl, uint32_t key) { return crl->checkReference == key; });
}

void crliStateSet(pkiCrlT *crl, uint32_t state)
{
    crl->state = state;
    pkiTrace(PKI_DEBUG_CRLSTATE, pkiUnitT::CRLI, pkiTraceKindT::EVENT, " name %s -> %s", crl->name,
             crliStateName(state));
}

uint32_t crliFetchStart(pkiCrlT *crl)
{
    const bool proxyGiven = crl->proxy.addressType != PKI_ADDR_NONE || crl->proxy.port != 0;
    return crlruStart(crl->name, &crl->location, proxyGiven ? &crl->proxy : nullptr) != 0 ? 1 : 0;
}

void crliTimerRestart(pkiCrlT *crl)
{
    utlTimerStop(&crl->updateTimer);
    utlTimerTimeoutSet(&crl->updateTimer, pkiGlobalParams_g.crlUpdatePeriod * 3600);
    utlTimerStart(&crl->updateTimer);
}

void crliListClear(pkiCrlT *crl, pkiCrlListT *list)
{
    if (list->der != nullptr) {
        if (list == &crl->inForce && crl->showHolds != 0) {
            list->der->next = crl->retired;
            crl->retired = list->der;
        } else {
            monoAppBufferChainFree(list->der);
        }
    }
    if (list->issuer != nullptr)
        utlAsn1DnFree(list->issuer);
    *list = {};
}

void crliRecordFree(pkiCrlT *crl)
{
    crl->showHolds = 0;
    crliListClear(crl, &crl->inForce);
    crliListClear(crl, &crl->candidate);
    while (switchPktT *old = crl->retired) {
        crl->retired = old->next;
        monoAppBufferChainFree(old);
    }
    utlFreeListPut(&crlRecords_f, crl);
}

uint32_t crliAdd(const char *name, const pkiLocationT *location, const pkiLocationT *proxy)
{
    if (crliFindByName(name) != nullptr) {
        ++pkiCrliCounters_g.addAlreadyExists;
        crliTraceError(" addAlreadyExists: name %s", name);
        return 0;
    }
    auto *crl = static_cast<pkiCrlT *>(utlFreeListGetZeroed(&crlRecords_f));
    if (crl == nullptr) {
        crliTraceError(" addNoRecord: name %s", name);
        return 0;
    }
    textCopy_f(crl->name, name, PKI_CRL_NAME_MAX);
    crl->id = nextId_f++;
    crl->location = *location;
    crl->type = 0;
    if (proxy != nullptr)
        crl->proxy = *proxy;
    crliStateSet(crl, PKI_CRL_STATE_GETTINGFIRST);
    utlTimerInit(&crl->updateTimer, UTL_TIMER_TICK_1S, crliTimeout, crl->id);
    utlTimerTimeoutSet(&crl->updateTimer, pkiGlobalParams_g.crlUpdatePeriod * 3600);
    utlListAdd(pkiCrliList_g, reinterpret_cast<uintptr_t>(crl));
    if (crliFetchStart(crl) == 0) {
        crliStateSet(crl, PKI_CRL_STATE_NOTFOUNDFIRST);
        ++pkiCrliCounters_g.addRUStartFail;
        crliTraceInfo(" addRUStartFail: name %s", crl->name);
        crliTimerRestart(crl);
    }
    ++pkiCrliCounters_g.addGood;
    crliTraceInfo(" addGood: name %s", name);
    return 1;
}

uint32_t crliSet(const char *name, const pkiLocationT *location, const pkiLocationT *proxy)
{
    pkiCrlT *crl = crliFindByName(name);
    if (crl == nullptr) {
        ++pkiCrliCounters_g.setNotFound;
        crliTraceError(" setNotFound: name %s", name);
        return 0;
    }
    if (locationChange_f(crl, location, proxy) == 0) {
        ++pkiCrliCounters_g.setNothingSet;
        crliTraceError(" setNothingSet: name %s", name);
        return 1;
    }
    if (crl->state == PKI_CRL_STATE_GETTINGFIRST || crl->state == PKI_CRL_STATE_GETTING) {
        crl->restartPending = 1;
    } else {
        crliStateSet(crl, PKI_CRL_STATE_NOTFOUNDFIRST);
        if (crliFetchStart(crl) == 0) {
            crliStateSet(crl, PKI_CRL_STATE_NOTFOUND);
            ++pkiCrliCounters_g.setRUStartFail;
            crliTraceInfo(" setRUStartFail: name %s", name);
        }
    }
    ++pkiCrliCounters_g.setGood;
    crliTraceInfo(" setGood: name %s", name);
    return 1;
}

uint32_t crliDelete(const char *name)
{
    pkiCrlT *crl = crliFindByName(name);
    if (crl == nullptr) {
        ++pkiCrliCounters_g.deleteNotFound;
        crliTraceError(" deleteNotFound: name %s", name);
        return 0;
    }
    deleteRecord_f(crl);
    ++pkiCrliCounters_g.deleteGood;
    crliTraceInfo(" deleteGood: name %s", name);
    return 1;
}

void crliPurge()
{
    while (pkiCrliList_g != nullptr && utlListCountGet(pkiCrliList_g) != 0)
        deleteRecord_f(reinterpret_cast<pkiCrlT *>(utlListGetFirst(pkiCrliList_g)));
    ++pkiCrliCounters_g.purgeGood;
    crliTraceInfo(" purgeGood");
}
