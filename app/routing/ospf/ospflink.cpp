// LSA records and the database tables: the free lists, allocation, the
// bucket lists and lookup.
#include <cstring>

#include "mono.h"
#include "ospfarea.h"
#include "ospflsdbint.h"
#include "utlfree.h"

ospfLsdbGlobalT ospfLsdb_g{};

namespace {

constexpr const char *ASSERT_FILE = "ospflink";

// The free lists: router and network; types 3 and 4; type 5; type 7.
utlFreeListT routerNetLsas_f;
utlFreeListT summaryLsas_f;
utlFreeListT externalLsas_f;
utlFreeListT nssaLsas_f;
utlFreeListT tables_f;

utlFreeListT *listOf_f(uint32_t type)
{
    switch (type) {
    case OSPF_LSA_ROUTER:
    case OSPF_LSA_NETWORK:
        return &routerNetLsas_f;
    case OSPF_LSA_SUMMARY:
    case OSPF_LSA_AS_SUMMARY:
        return &summaryLsas_f;
    case OSPF_LSA_AS_EXTERNAL:
        return &externalLsas_f;
    case OSPF_LSA_NSSA:
        return &nssaLsas_f;
    default:
        return nullptr;
    }
}

uint32_t recordSize_f(uint32_t type) { return static_cast<uint32_t>(sizeof(ospfLsaT)) + ospfLsaCapacity(type); }

uint32_t maskOf_f(const ospfLsaT *lsa)
{
    return ospfLsaLengthGet(lsa) >= OSPF_SUM_OFF_MASK + 4 ? ipGet32(ospfLsaData(lsa) + OSPF_SUM_OFF_MASK) : 0;
}

}  // namespace

uint32_t ospfLsaCapacity(uint32_t type)
{
    switch (type) {
    case OSPF_LSA_ROUTER:
    case OSPF_LSA_NETWORK:
        return OSPF_LSA_MAX_LEN;
    case OSPF_LSA_SUMMARY:
    case OSPF_LSA_AS_SUMMARY:
        return OSPF_LSA_MAX_LEN_SUMMARY;
    case OSPF_LSA_AS_EXTERNAL:
    case OSPF_LSA_NSSA:
        return OSPF_LSA_MAX_LEN_EXTERNAL;
    default:
        return 0;
    }
}

void ospfLsaPoolsCreate()
{
    if (routerNetLsas_f.magic == 0) {
        utlFreeListCreateBounded(&routerNetLsas_f, recordSize_f(OSPF_LSA_ROUTER));
        utlFreeListCreateBounded(&summaryLsas_f, recordSize_f(OSPF_LSA_SUMMARY));
        utlFreeListCreateBounded(&externalLsas_f, recordSize_f(OSPF_LSA_AS_EXTERNAL));
        utlFreeListCreateBounded(&nssaLsas_f, recordSize_f(OSPF_LSA_NSSA));
        utlFreeListCreate(&tables_f, sizeof(ospfLsdbTableT));
    }
}

ospfLsaT *ospfLsaAlloc(uint32_t type)
{
    utlFreeListT *list = listOf_f(type);
    if (list == nullptr) {
        monoAppAssertFail(MONO_APP_ASSERT_FATAL, ASSERT_FILE, __LINE__);
        return nullptr;
    }
    auto *lsa = static_cast<ospfLsaT *>(utlFreeListGetZeroed(list));
    if (lsa == nullptr) {
        return nullptr;
    }
    lsa->kind = type;
    ospfLsaData(lsa)[OSPF_LSA_OFF_TYPE] = static_cast<uint8_t>(type);
    lsa->allNext = ospfLsdb_g.allHead;
    if (ospfLsdb_g.allHead != nullptr) {
        ospfLsdb_g.allHead->allPrev = lsa;
    }
    ospfLsdb_g.allHead = lsa;
    ospfLsdb_g.bytesInUse += recordSize_f(type);
    return lsa;
}

ospfLsaT *ospfLsaCreate(const uint8_t *bytes, uint32_t length)
{
    if (length < OSPF_LSA_HDR_LEN) {
        return nullptr;
    }
    uint32_t type = bytes[OSPF_LSA_OFF_TYPE];
    uint32_t lsaLength = ipGet16(bytes + OSPF_LSA_OFF_LENGTH);
    if (listOf_f(type) == nullptr || lsaLength < OSPF_LSA_HDR_LEN || lsaLength > length ||
        lsaLength > ospfLsaCapacity(type)) {
        return nullptr;
    }
    ospfLsaT *lsa = ospfLsaAlloc(type);
    if (lsa != nullptr) {
        std::memcpy(ospfLsaData(lsa), bytes, lsaLength);
    }
    return lsa;
}

void ospfLsaFree(ospfLsaT *lsa)
{
    utlFreeListT *list = listOf_f(lsa->kind);
    if (list == nullptr) {
        monoAppAssertFail(MONO_APP_ASSERT_FATAL, ASSERT_FILE, __LINE__);
        return;
    }
    // A walk of the list of all LSAs that is suspended on this record goes on from its successor.
    if (ospfLsdb_g.walkNext == lsa) {
        ospfLsdb_g.walkNext = lsa->allNext;
    }
    if (lsa->allPrev != nullptr) {
        lsa->allPrev->allNext = lsa->allNext;
    } else {
        ospfLsdb_g.allHead = lsa->allNext;
    }
    if (lsa->allNext != nullptr) {
        lsa->allNext->allPrev = lsa->allPrev;
    }
    ospfLsdb_g.bytesInUse -= recordSize_f(lsa->kind);
    utlFreeListPut(list, lsa);
}

ospfLsdbTableT *ospfLsdbTableAlloc() { return static_cast<ospfLsdbTableT *>(utlFreeListGetZeroed(&tables_f)); }

void ospfLsdbTableFree(ospfLsdbTableT *table)
{
    if (table != nullptr) {
        ospfLsdbIndexDestroy(table);
        utlFreeListPut(&tables_f, table);
    }
}

ospfLsdbTableT *ospfLsdbTableOf(ospfAreaT *area, uint32_t type)
{
    if (type == OSPF_LSA_AS_EXTERNAL) {
        return &ospfLsdb_g.external;
    }
    if (area == nullptr || listOf_f(type) == nullptr) {
        return nullptr;
    }
    return area->lsdb[type];
}

uint32_t ospfLsdbLink(ospfLsdbTableT *table, ospfLsaT *lsa)
{
    ospfLsaT *after = nullptr;
    if (ospfLsdbIndexInsert(table, lsa, &after) != 0) {
        return 1;
    }
    ospfLsaT **head = &table->buckets[ospfLsaIdGet(lsa) % OSPF_LSDB_BUCKETS];
    lsa->bucketPrev = after;
    lsa->bucketNext = after != nullptr ? after->bucketNext : *head;
    if (lsa->bucketNext != nullptr) {
        lsa->bucketNext->bucketPrev = lsa;
    }
    if (after != nullptr) {
        after->bucketNext = lsa;
    } else {
        *head = lsa;
    }
    return 0;
}

void ospfLsdbSwap(ospfLsdbTableT *table, ospfLsaT *present, ospfLsaT *lsa)
{
    ospfLsdbIndexSwap(table, present, lsa);
    lsa->bucketPrev = present->bucketPrev;
    lsa->bucketNext = present->bucketNext;
    if (lsa->bucketNext != nullptr) {
        lsa->bucketNext->bucketPrev = lsa;
    }
    if (lsa->bucketPrev != nullptr) {
        lsa->bucketPrev->bucketNext = lsa;
    } else {
        table->buckets[ospfLsaIdGet(lsa) % OSPF_LSDB_BUCKETS] = lsa;
    }
    present->bucketNext = nullptr;
    present->bucketPrev = nullptr;
}

void ospfLsdbUnlink(ospfLsdbTableT *table, ospfLsaT *lsa)
{
    ospfLsdbIndexErase(table, lsa);
    ospfLsaT **head = &table->buckets[ospfLsaIdGet(lsa) % OSPF_LSDB_BUCKETS];
    if (lsa->bucketPrev != nullptr) {
        lsa->bucketPrev->bucketNext = lsa->bucketNext;
    } else if (*head == lsa) {
        *head = lsa->bucketNext;
    }
    if (lsa->bucketNext != nullptr) {
        lsa->bucketNext->bucketPrev = lsa->bucketPrev;
    }
    lsa->bucketNext = nullptr;
    lsa->bucketPrev = nullptr;
}

ospfLsaT *ospfLsaLookup(ospfAreaT *area, uint32_t type, uint32_t lsId, uint32_t advRtr)
{
    if (type == OSPF_LSA_AS_EXTERNAL && area != nullptr && (ospfAreaOptionsGet(area) & OSPF_OPT_E) == 0) {
        return nullptr;
    }
    ospfLsdbTableT *table = ospfLsdbTableOf(area, type);
    if (table == nullptr) {
        return nullptr;
    }
    if (advRtr != 0) {
        return ospfLsdbFind(table, lsId, advRtr);
    }
    ospfLsaT *found = nullptr;
    for (ospfLsaT *lsa = ospfLsdbFindFrom(table, lsId, 0); lsa != nullptr && ospfLsaIdGet(lsa) == lsId;
         lsa = lsa->bucketNext) {
        found = lsa;
        if (type != OSPF_LSA_NETWORK) {
            break;
        }
    }
    return found;
}

ospfLsaT *ospfLsaLookupNet(ospfAreaT *area, uint32_t type, uint32_t address, uint32_t mask, uint32_t advRtr)
{
    ospfLsaT *lsa = ospfLsaLookup(area, type, address, advRtr);
    if (type == OSPF_LSA_AS_SUMMARY) {
        return lsa;
    }
    if (lsa != nullptr && maskOf_f(lsa) == mask) {
        return lsa;
    }
    lsa = ospfLsaLookup(area, type, address | ~mask, advRtr);
    return lsa != nullptr && maskOf_f(lsa) == mask ? lsa : nullptr;
}

uint32_t ospfLsaLookupOwnFor(ospfAreaT *area, uint32_t type, uint32_t lsId, uint32_t mask, uint32_t routerId,
                             ospfLsaT **found)
{
    ospfLsaT *plain = ospfLsaLookup(area, type, lsId, routerId);
    if (type == OSPF_LSA_AS_SUMMARY || (plain != nullptr && maskOf_f(plain) == mask)) {
        *found = plain;
        return lsId;
    }
    uint32_t hostForm = lsId | ~mask;
    ospfLsaT *host = ospfLsaLookup(area, type, hostForm, routerId);
    if (host != nullptr && maskOf_f(host) == mask) {
        *found = host;
        return hostForm;
    }
    *found = nullptr;
    return plain == nullptr ? lsId : hostForm;
}
