// The ordered index of a database table: every record keyed by (bucket,
// LS ID, advertising router), the order in which the bucket lists hold
// them, so that finding a record or the place of a new one in its bucket
// takes logarithmic time however many LSAs the table holds.
#include <map>
#include <new>

#include "ospflsdbint.h"

struct ospfLsdbIndexT {
    struct keyT {
        uint32_t bucket;
        uint32_t lsId;
        uint32_t advRtr;
        bool operator<(const keyT &other) const
        {
            if (bucket != other.bucket)
                return bucket < other.bucket;
            if (lsId != other.lsId)
                return lsId < other.lsId;
            return advRtr < other.advRtr;
        }
    };
    std::map<keyT, ospfLsaT *> records;
};

namespace {

ospfLsdbIndexT::keyT keyOf_f(uint32_t lsId, uint32_t advRtr) { return {lsId % OSPF_LSDB_BUCKETS, lsId, advRtr}; }

}  // namespace

uint32_t ospfLsdbIndexInsert(ospfLsdbTableT *table, ospfLsaT *lsa, ospfLsaT **after)
{
    *after = nullptr;
    if (table->index == nullptr) {
        table->index = new (std::nothrow) ospfLsdbIndexT;
        if (table->index == nullptr)
            return 1;
    }
    const ospfLsdbIndexT::keyT key = keyOf_f(ospfLsaIdGet(lsa), ospfLsaAdvRtrGet(lsa));
    try {
        auto [at, inserted] = table->index->records.emplace(key, lsa);
        if (!inserted)
            return 1;
        if (at != table->index->records.begin()) {
            auto before = std::prev(at);
            if (before->first.bucket == key.bucket)
                *after = before->second;
        }
    } catch (const std::bad_alloc &) {
        return 1;
    }
    return 0;
}

void ospfLsdbIndexSwap(ospfLsdbTableT *table, const ospfLsaT *present, ospfLsaT *lsa)
{
    if (table->index == nullptr)
        return;
    auto at = table->index->records.find(keyOf_f(ospfLsaIdGet(present), ospfLsaAdvRtrGet(present)));
    if (at != table->index->records.end() && at->second == present)
        at->second = lsa;
}

void ospfLsdbIndexErase(ospfLsdbTableT *table, const ospfLsaT *lsa)
{
    if (table->index == nullptr)
        return;
    auto at = table->index->records.find(keyOf_f(ospfLsaIdGet(lsa), ospfLsaAdvRtrGet(lsa)));
    if (at != table->index->records.end() && at->second == lsa)
        table->index->records.erase(at);
}

ospfLsaT *ospfLsdbFind(const ospfLsdbTableT *table, uint32_t lsId, uint32_t advRtr)
{
    if (table->index == nullptr)
        return nullptr;
    auto at = table->index->records.find(keyOf_f(lsId, advRtr));
    return at == table->index->records.end() ? nullptr : at->second;
}

ospfLsaT *ospfLsdbFindFrom(const ospfLsdbTableT *table, uint32_t lsId, uint32_t advRtr)
{
    if (table->index == nullptr)
        return nullptr;
    const ospfLsdbIndexT::keyT key = keyOf_f(lsId, advRtr);
    auto at = table->index->records.lower_bound(key);
    if (at == table->index->records.end() || at->first.bucket != key.bucket)
        return nullptr;
    return at->second;
}

void ospfLsdbIndexDestroy(ospfLsdbTableT *table)
{
    delete table->index;
    table->index = nullptr;
}
