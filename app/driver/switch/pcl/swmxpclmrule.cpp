// The rule requests of the manager's users and the working list of rule
// records that a rule add or delete collects per PCL.
#include <cstdlib>

#include "swmxpcl.h"
#include "swmxpclmalloc.h"
#include "swmxpclmint.h"

namespace {

constexpr uint32_t FIELD_IPV4_FIRST = 20;
constexpr uint32_t FIELD_IPV4_LAST = 27;
constexpr uint32_t FIELD_IPV6_FIRST = 32;
constexpr uint32_t FIELD_IPV6_LAST = 41;
constexpr uint32_t FIELD_L5_FIRST = 42;
constexpr uint32_t FIELD_L5_LAST = 105;
constexpr uint32_t FIELD_ETHERNET_FIRST = 106;
constexpr uint32_t FIELD_ETHERNET_LAST = 172;

uint16_t pclIndexOf_f(uintptr_t record)
{
    return reinterpret_cast<const pclRuleInfoT *>(record)->mgmtPclIndex;
}

}  // namespace

int32_t swmxPclInitialisePclInfo(swmxPclUserRuleT *pclInfoPt)
{
    pclInfoPt->ruleType = SWMX_PCL_RULE_UNSET;
    pclInfoPt->rule = nullptr;
    swmxPclActionSetDefault(&pclInfoPt->action);
    pclInfoPt->next = nullptr;
    return SWMX_PCL_OK;
}

int32_t swmxPclUserRuleCreate(swmxPclUserRuleT **request)
{
    auto *block = static_cast<swmxPclUserRuleT *>(std::malloc(sizeof(swmxPclUserRuleT)));
    if (block == nullptr)
        return SWMX_PCL_UNSUPPORTED;
    swmxPclInitialisePclInfo(block);
    *request = block;
    return SWMX_PCL_OK;
}

int32_t swmxPclUserRuleFree(swmxPclUserRuleT *request)
{
    std::free(request);
    return SWMX_PCL_OK;
}

int32_t swmxPclMatchInfoCreate(pclMatchFieldT **matchInfo)
{
    auto *block = static_cast<pclMatchFieldT *>(std::malloc(sizeof(pclMatchFieldT) * SWMX_PCL_MAX_MATCH_FIELDS));
    if (block == nullptr)
        return SWMX_PCL_UNSUPPORTED;
    *matchInfo = block;
    return SWMX_PCL_OK;
}

int32_t swmxPclMatchInfoFree(pclMatchFieldT *matchInfo)
{
    if (matchInfo == nullptr)
        return SWMX_PCL_BAD_ARGUMENT;
    std::free(matchInfo);
    return SWMX_PCL_OK;
}

int32_t swmxPclMatchInfoPktTypeGet(const pclMatchFieldT *matchInfo, uint32_t *packetType)
{
    bool used = false;
    for (uint32_t n = 0; n < SWMX_PCL_MAX_MATCH_FIELDS; ++n) {
        if (matchInfo[n].valid == 0)
            continue;
        used = true;
        const uint32_t type = matchInfo[n].fieldType;
        if ((type >= FIELD_IPV4_FIRST && type <= FIELD_IPV4_LAST) || (type >= FIELD_L5_FIRST && type <= FIELD_L5_LAST)) {
            *packetType = SWMX_PCL_PACKET_IPV4;
            return SWMX_PCL_OK;
        }
        if (type >= FIELD_IPV6_FIRST && type <= FIELD_IPV6_LAST) {
            *packetType = SWMX_PCL_PACKET_IPV6;
            return SWMX_PCL_OK;
        }
        if (type >= FIELD_ETHERNET_FIRST && type <= FIELD_ETHERNET_LAST) {
            *packetType = SWMX_PCL_PACKET_ETHERNET;
            return SWMX_PCL_OK;
        }
    }
    *packetType = used ? SWMX_PCL_PACKET_ETHERNET : SWMX_PCL_PACKET_DEFAULT;
    return SWMX_PCL_OK;
}

uint32_t swmxPclChainListOrder(uintptr_t key, uintptr_t item)
{
    const uint16_t first = pclIndexOf_f(key);
    const uint16_t second = pclIndexOf_f(item);
    if (first < second)
        return UTL_LIST_ORDER_BEFORE;
    return first == second ? UTL_LIST_ORDER_EQUAL : UTL_LIST_ORDER_AFTER;
}

uint32_t swmxPclChainListMatch(uintptr_t key, uintptr_t item)
{
    constexpr uint32_t NO_MATCH = 4;
    return pclIndexOf_f(key) == pclIndexOf_f(item) ? UTL_LIST_MATCH : NO_MATCH;
}

uint32_t swmxPclChainFree(uintptr_t item, uintptr_t)
{
    swmxPclRuleInfoChainFree(reinterpret_cast<pclRuleInfoT *>(item));
    return UTL_LIST_FILTER_REMOVE;
}

utlListT swmxPclChainListCreate()
{
    return utlListCreate(UTL_LIST_SORTED, swmxPclChainListMatch, swmxPclChainListOrder);
}

void swmxPclChainListDestroy(utlListT *chainList)
{
    if (*chainList == nullptr)
        return;
    utlListFilter(*chainList, swmxPclChainFree, 0);
    utlListDestroy(*chainList);
    *chainList = nullptr;
}
