// The chip QoS policy store: its records, the tables that reach a policy,
// and the lookups every request handler makes.
#include <cstdlib>

#include "swmxmain.h"
#include "swmxqosadd.h"
#include "swmxqosint.h"
#include "switrunk.h"

std::array<swmxQosPolicyT *, SWMX_QOS_TRUNK_SLOTS> swmxQosTrunkPolicy_f{};
std::array<swmxQosPolicyT *, SWMX_QOS_PORT_GROUP_SLOTS> swmxQosPortGroupPolicy_f{};
std::array<uint8_t, SWMX_QOS_POLICING_DEVICES> swmxQosPolicingEnabled_f{};

namespace {

constexpr uint32_t NOT_SET = 0xFFFFFFFF;
constexpr uint32_t NO_MATCH = 4;

// Each list orders and matches its items by one key word, unsigned.
template <typename T, uint32_t T::*Key> uint32_t order_f(uintptr_t key, uintptr_t item)
{
    const uint32_t a = reinterpret_cast<const T *>(key)->*Key;
    const uint32_t b = reinterpret_cast<const T *>(item)->*Key;
    return a > b ? UTL_LIST_ORDER_AFTER : a == b ? UTL_LIST_ORDER_EQUAL : UTL_LIST_ORDER_BEFORE;
}

template <typename T, uint32_t T::*Key> uint32_t match_f(uintptr_t key, uintptr_t item)
{
    return reinterpret_cast<const T *>(key)->*Key == reinterpret_cast<const T *>(item)->*Key ? UTL_LIST_MATCH
                                                                                            : NO_MATCH;
}

template <typename T, uint32_t T::*Key> utlListT listOf_f()
{
    return utlListCreate(UTL_LIST_SORTED, match_f<T, Key>, order_f<T, Key>);
}

template <typename T> T *zeroed_f()
{
    return static_cast<T *>(std::calloc(1, sizeof(T)));
}

constexpr qosActionT NO_ACTION{0, NOT_SET - 2, NOT_SET - 2};
constexpr swmxQosMeterT METER_AT_START{0, 0, NOT_SET, NOT_SET, 0, 0, NOT_SET};

}  // namespace

swmxQosPolicyT *swmxQosPolicyCreate()
{
    auto *policy = zeroed_f<swmxQosPolicyT>();
    if (policy == nullptr)
        return nullptr;
    policy->trafficClassList = listOf_f<swmxQosTcT, &swmxQosTcT::tcIndex>();
    if (policy->trafficClassList == nullptr) {
        std::free(policy);
        return nullptr;
    }
    policy->dtcMeter = METER_AT_START;
    policy->dtcPremarking = NOT_SET;
    policy->dtcAction = NO_ACTION;
    return policy;
}

swmxQosTcT *swmxQosTcCreate(uint32_t tcIndex)
{
    auto *tc = zeroed_f<swmxQosTcT>();
    if (tc == nullptr)
        return nullptr;
    tc->flowGroupList = listOf_f<swmxQosFgT, &swmxQosFgT::fgIndex>();
    if (tc->flowGroupList == nullptr) {
        std::free(tc);
        return nullptr;
    }
    tc->tcIndex = tcIndex;
    tc->meter = METER_AT_START;
    tc->premarking = NOT_SET;
    tc->action = NO_ACTION;
    return tc;
}

swmxQosFgT *swmxQosFgCreate(uint32_t fgIndex, uint32_t tcIndex)
{
    auto *fg = zeroed_f<swmxQosFgT>();
    if (fg == nullptr)
        return nullptr;
    fg->classifierList = listOf_f<swmxQosClT, &swmxQosClT::classifier>();
    if (fg->classifierList == nullptr) {
        std::free(fg);
        return nullptr;
    }
    fg->fgIndex = fgIndex;
    fg->tcIndex = tcIndex;
    fg->premarking = NOT_SET;
    fg->action = qosActionT{QOS_ACTION_NONE, NOT_SET - 2, NOT_SET - 1};
    return fg;
}

swmxQosClT *swmxQosClCreate()
{
    return zeroed_f<swmxQosClT>();
}

void swmxQosPolicyFree(swmxQosPolicyT *policy)
{
    if (policy == nullptr)
        return;
    utlListDestroy(policy->trafficClassList);
    std::free(policy);
}

void swmxQosTcFree(swmxQosTcT *tc)
{
    if (tc == nullptr)
        return;
    utlListDestroy(tc->flowGroupList);
    std::free(tc);
}

void swmxQosFgFree(swmxQosFgT *fg)
{
    if (fg == nullptr)
        return;
    utlListDestroy(fg->classifierList);
    std::free(fg);
}

void swmxQosClFree(swmxQosClT *cl)
{
    std::free(cl);
}

swmxQosPolicyT **swmxQosTrunkSlot(uint32_t trunkGroupId)
{
    if (trunkGroupId < 1 || trunkGroupId > SWMX_QOS_TRUNK_SLOTS)
        return nullptr;
    return &swmxQosTrunkPolicy_f[trunkGroupId - 1];
}

swmxQosTcT *swmxQosTcFind(const swmxQosPolicyT *policy, uint32_t tcIndex)
{
    if (policy == nullptr)
        return nullptr;
    swmxQosTcT key{};
    key.tcIndex = tcIndex;
    return reinterpret_cast<swmxQosTcT *>(utlListSortedFind(policy->trafficClassList, reinterpret_cast<uintptr_t>(&key)));
}

swmxQosFgT *swmxQosFgFind(const swmxQosTcT *tc, uint32_t fgIndex)
{
    if (tc == nullptr)
        return nullptr;
    swmxQosFgT key{};
    key.fgIndex = fgIndex;
    return reinterpret_cast<swmxQosFgT *>(utlListSortedFind(tc->flowGroupList, reinterpret_cast<uintptr_t>(&key)));
}

swmxQosClT *swmxQosClFind(const swmxQosFgT *fg, uint32_t classifier)
{
    if (fg == nullptr)
        return nullptr;
    swmxQosClT key{};
    key.classifier = classifier;
    return reinterpret_cast<swmxQosClT *>(utlListSortedFind(fg->classifierList, reinterpret_cast<uintptr_t>(&key)));
}

uint32_t swmxQosClCount(const swmxQosPolicyT *policy)
{
    uint32_t count = 0;
    swmxQosEachCl(const_cast<swmxQosPolicyT *>(policy), [&](swmxQosTcT *, swmxQosFgT *, swmxQosClT *) {
        ++count;
        return true;
    });
    return count;
}

swmxQosPolicyT **swmxQosPortSlot(absPortNumT port)
{
    switchPortT *record = switchPortGet(port);
    swmxDynT *dyn = record != nullptr ? swmxDynGet(record->switchInstPt) : nullptr;
    if (dyn == nullptr || record->portOnDevice >= SWMX_QOS_DEVICE_PORTS)
        return nullptr;
    return &dyn->qosPolicyByPort[record->portOnDevice];
}

int32_t swmxQosPortGroupingGet(absPortNumT port, swmxQosPortGroupingT *grouping)
{
    *grouping = swmxQosPortGroupingT{SWMX_QOS_STANDALONE, 0, 0};
    const switchPortT *record = switchPortGet(port);
    if (record != nullptr && record->trunkMember != 0 && record->trunk != nullptr) {
        grouping->kind = SWMX_QOS_TRUNK_MEMBER;
        grouping->trunkGroupId = static_cast<const switchTrunkT *>(record->trunk)->groupId;
    }
    uint32_t group = 0;
    if (const int32_t result = switchPortGetPortGroup(port, &group); result < 0)
        return result;
    grouping->portGroup = group;
    if (grouping->kind == SWMX_QOS_STANDALONE && group != 0)
        grouping->kind = SWMX_QOS_PORT_GROUP_MEMBER;
    return 0;
}

bool swmxQosMeterIsSet(const swmxQosMeterT &meter)
{
    const swmxQosMeterT &start = METER_AT_START;
    return meter.dropBwClass3 != start.dropBwClass3 || meter.ignoreBwClass != start.ignoreBwClass ||
           meter.maxBandwidth != start.maxBandwidth || meter.minBandwidth != start.minBandwidth ||
           meter.maxBurstSize != start.maxBurstSize || meter.minBurstSize != start.minBurstSize ||
           meter.remarking != start.remarking;
}
