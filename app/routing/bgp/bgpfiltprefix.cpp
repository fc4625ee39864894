// A peer's INFILTER or OUTFILTER on the prefixes of an UPDATE: a prefix
// list or an IP routing filter rejects prefixes, which move to the list of
// rejected ones.
#include "bgpdb.h"
#include "bgpfilt.h"
#include "bgpint.h"
#include "ipgfilt.h"
#include "ipgprefl.h"

namespace {

struct prefixFilterT {
    uint8_t type;  // BGP_FILTER_*
    uint16_t number;
    const char *name;
    utlListT rejected;
    uint32_t count;
};

bool rejects_f(const prefixFilterT &filter, const bgpPrefixT *prefix)
{
    switch (filter.type) {
    case BGP_FILTER_PREFIX_LIST:
        return ipgPreflPrefixlistGetAction(filter.name, prefix->prefix, prefix->prefixLen) == 1;
    case BGP_FILTER_IP:
        return ipRoutingFilterCheck(filter.number, prefix->prefix) == 1;
    default:
        return false;
    }
}

uint32_t prefixStep_f(uintptr_t item, uintptr_t argument)
{
    auto *filter = reinterpret_cast<prefixFilterT *>(argument);
    const auto *prefix = reinterpret_cast<const bgpPrefixT *>(item);
    if (!rejects_f(*filter, prefix))
        return 0;
    utlListAddTail(filter->rejected, item);
    ++filter->count;
    return UTL_LIST_FILTER_REMOVE;
}

}  // namespace

uint32_t bgpFiltPrefixFilter(const bgpPeerPolicyT *policy, utlListT prefixes, utlListT rejected,
                                 uint32_t inbound)
{
    if (policy == nullptr || prefixes == nullptr || rejected == nullptr)
        return 0;
    prefixFilterT filter{};
    filter.type = inbound != 0 ? policy->inFilterType : policy->outFilterType;
    filter.number = inbound != 0 ? policy->inFilterNumber : policy->outFilterNumber;
    filter.name = inbound != 0 ? policy->inFilterName : policy->outFilterName;
    filter.rejected = rejected;
    if (filter.type != BGP_FILTER_PREFIX_LIST && filter.type != BGP_FILTER_IP)
        return 0;
    utlListFilter(prefixes, prefixStep_f, reinterpret_cast<uintptr_t>(&filter));
    return filter.count;
}
