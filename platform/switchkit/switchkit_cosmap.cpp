// The switch's class-of-service maps. Each entry is one word, read by the
// frame path on the devices' threads while a test or the configuration
// writes it.
#include <array>
#include <atomic>

#include "switchkit_cos.h"

namespace {

constexpr uint8_t MAX_PRIORITY = 7;

using dscpMapT = std::array<std::array<std::atomic<uint32_t>, SK_COS_DROP_PRECEDENCES>, SK_COS_DSCPS>;
dscpMapT premarking_f;
dscpMapT remarking_f;
std::array<std::array<std::atomic<uint8_t>, SK_COS_DROP_PRECEDENCES>, SK_COS_TRAFFIC_CLASSES> priority_f;

uint32_t packed(const skCosT &cos)
{
    return uint32_t{cos.dscp} | uint32_t{cos.dropPrecedence} << 8 | uint32_t{cos.trafficClass} << 16 |
           uint32_t{cos.userPriority} << 24;
}

skCosT unpacked(uint32_t word)
{
    return {uint8_t(word), uint8_t(word >> 8), uint8_t(word >> 16), uint8_t(word >> 24)};
}

dscpMapT &mapOf(skCosMapT map)
{
    return map == skCosMapT::PREMARKING ? premarking_f : remarking_f;
}

}  // namespace


skCosT skCosByDscpDp(skCosMapT map, uint8_t dscp, uint8_t dropPrecedence)
{
    if (dscp >= SK_COS_DSCPS || dropPrecedence >= SK_COS_DROP_PRECEDENCES) {
        return {dscp, dropPrecedence, 0, 0};
    }
    return unpacked(mapOf(map)[dscp][dropPrecedence].load(std::memory_order_relaxed));
}

uint8_t skCosPriorityByTcDp(uint8_t trafficClass, uint8_t dropPrecedence)
{
    if (trafficClass >= SK_COS_TRAFFIC_CLASSES || dropPrecedence >= SK_COS_DROP_PRECEDENCES) {
        return 0;
    }
    return priority_f[trafficClass][dropPrecedence].load(std::memory_order_relaxed);
}

void skCosMapsReset()
{
    for (uint8_t dscp = 0; dscp < SK_COS_DSCPS; dscp++) {
        for (uint8_t dp = 0; dp < SK_COS_DROP_PRECEDENCES; dp++) {
            premarking_f[dscp][dp].store(packed({dscp, dp, 0, 0}));
            remarking_f[dscp][dp].store(packed({dscp, dp, 0, 0}));
        }
    }
    for (auto &row : priority_f) {
        for (auto &priority : row) {
            priority.store(0);
        }
    }
}

GT_STATUS SwitchKitTestCosByDscpDpSet(skCosMapT map, uint8_t dscp, uint8_t dropPrecedence, const skCosT &cos)
{
    if (dscp >= SK_COS_DSCPS || dropPrecedence >= SK_COS_DROP_PRECEDENCES || cos.dscp >= SK_COS_DSCPS ||
        cos.dropPrecedence >= SK_COS_DROP_PRECEDENCES || cos.trafficClass >= SK_COS_TRAFFIC_CLASSES ||
        cos.userPriority > MAX_PRIORITY) {
        return GT_BAD_PARAM;
    }
    mapOf(map)[dscp][dropPrecedence].store(packed(cos));
    return GT_OK;
}

GT_STATUS SwitchKitTestPriorityByTcDpSet(uint8_t trafficClass, uint8_t dropPrecedence, uint8_t userPriority)
{
    if (trafficClass >= SK_COS_TRAFFIC_CLASSES || dropPrecedence >= SK_COS_DROP_PRECEDENCES ||
        userPriority > MAX_PRIORITY) {
        return GT_BAD_PARAM;
    }
    priority_f[trafficClass][dropPrecedence].store(userPriority);
    return GT_OK;
}

namespace {

// The maps hold their start values before the first board, too.
const bool mapsStarted_f = (skCosMapsReset(), true);

}  // namespace
