// The switch's class-of-service maps. Each entry is one word, read by the
// frame path on the devices' threads while a test or the configuration
// writes it.
#include <array>
#include <atomic>

#include "switchkit_cos.h"

namespace {

constexpr uint8_t MAX_PRIORITY = 7;
constexpr uint8_t UNWRITTEN = 0xFF;  // a class whose priority the configuration has not written

// A DSCP map's entry: DSCP, drop precedence, traffic class, user priority
// (a byte each), then the record's two further fields as written.
using dscpMapT = std::array<std::array<std::atomic<uint64_t>, SK_COS_DROP_PRECEDENCES>, SK_COS_DSCPS>;
dscpMapT premarking_f;
dscpMapT remarking_f;
std::array<std::array<std::atomic<uint8_t>, SK_COS_DROP_PRECEDENCES>, SK_COS_TRAFFIC_CLASSES> priority_f;
std::array<std::atomic<uint8_t>, SK_COS_TRAFFIC_CLASSES> classOfPriority_f;
std::array<std::atomic<uint8_t>, SK_COS_TRAFFIC_CLASSES> priorityOfClass_f;

uint64_t packed(const kitCosRecordT &r)
{
    return uint64_t{r.dscp} | uint64_t{uint8_t(r.dropPrecedence)} << 8 | uint64_t{r.trafficClass} << 16 |
           uint64_t{r.userPriority} << 24 | uint64_t{r.reserved8} << 32 | uint64_t{r.reserved16} << 40;
}

kitCosRecordT unpacked(uint64_t word)
{
    return {uint8_t(word), uint8_t(word >> 8), uint8_t(word >> 24), uint8_t(word >> 16), uint8_t(word >> 32),
            uint16_t(word >> 40)};
}

kitCosRecordT recordOf(const skCosT &cos)
{
    return {cos.dscp, cos.dropPrecedence, cos.userPriority, cos.trafficClass, 0, 0};
}

dscpMapT &mapOf(skCosMapT map)
{
    return map == skCosMapT::PREMARKING ? premarking_f : remarking_f;
}

bool dscpKeyValid(uint32_t dscp, uint32_t dropPrecedence)
{
    return dscp < SK_COS_DSCPS && dropPrecedence < SK_COS_DROP_PRECEDENCES;
}

}  // namespace

bool skCosRecordValid(const kitCosRecordT &r)
{
    return r.dscp < SK_COS_DSCPS && r.dropPrecedence < SK_COS_DROP_PRECEDENCES &&
           r.trafficClass < SK_COS_TRAFFIC_CLASSES && r.userPriority <= MAX_PRIORITY;
}

skCosT skCosByDscpDp(skCosMapT map, uint8_t dscp, uint8_t dropPrecedence)
{
    if (!dscpKeyValid(dscp, dropPrecedence)) {
        return {dscp, dropPrecedence, 0, 0};
    }
    const kitCosRecordT r = unpacked(mapOf(map)[dscp][dropPrecedence].load(std::memory_order_relaxed));
    return {r.dscp, uint8_t(r.dropPrecedence), r.trafficClass, r.userPriority};
}

uint8_t skCosPriorityByTcDp(uint8_t trafficClass, uint8_t dropPrecedence)
{
    if (trafficClass >= SK_COS_TRAFFIC_CLASSES || dropPrecedence >= SK_COS_DROP_PRECEDENCES) {
        return 0;
    }
    return priority_f[trafficClass][dropPrecedence].load(std::memory_order_relaxed);
}

uint8_t skCosClassOfPriority(uint8_t userPriority)
{
    return classOfPriority_f[userPriority & MAX_PRIORITY].load(std::memory_order_relaxed);
}

bool skCosPriorityOfClass(uint8_t trafficClass, uint8_t *userPriority)
{
    const uint8_t written = priorityOfClass_f[trafficClass & MAX_PRIORITY].load(std::memory_order_relaxed);
    *userPriority = written;
    return written != UNWRITTEN;
}

void skCosMapsReset()
{
    for (uint8_t dscp = 0; dscp < SK_COS_DSCPS; dscp++) {
        for (uint8_t dp = 0; dp < SK_COS_DROP_PRECEDENCES; dp++) {
            premarking_f[dscp][dp].store(packed({dscp, dp, 0, 0, 0, 0}));
            remarking_f[dscp][dp].store(packed({dscp, dp, 0, 0, 0, 0}));
        }
    }
    for (auto &row : priority_f) {
        for (auto &priority : row) {
            priority.store(0);
        }
    }
    for (uint8_t i = 0; i < SK_COS_TRAFFIC_CLASSES; i++) {
        classOfPriority_f[i].store(i);
        priorityOfClass_f[i].store(UNWRITTEN);
    }
}

bool skCosDscpEntryGet(skCosMapT map, uint32_t dscp, uint32_t dropPrecedence, kitCosRecordT *cos)
{
    if (!dscpKeyValid(dscp, dropPrecedence)) {
        return false;
    }
    *cos = unpacked(mapOf(map)[dscp][dropPrecedence].load(std::memory_order_relaxed));
    return true;
}

bool skCosDscpEntrySet(skCosMapT map, uint32_t dscp, uint32_t dropPrecedence, const kitCosRecordT &cos)
{
    if (!dscpKeyValid(dscp, dropPrecedence) || !skCosRecordValid(cos)) {
        return false;
    }
    mapOf(map)[dscp][dropPrecedence].store(packed(cos));
    return true;
}

bool skCosPriorityByTcDpSet(uint32_t trafficClass, uint32_t dropPrecedence, uint32_t userPriority)
{
    if (trafficClass >= SK_COS_TRAFFIC_CLASSES || dropPrecedence >= SK_COS_DROP_PRECEDENCES ||
        userPriority > MAX_PRIORITY) {
        return false;
    }
    priority_f[trafficClass][dropPrecedence].store(uint8_t(userPriority));
    return true;
}

bool skCosClassOfPrioritySet(uint32_t userPriority, uint32_t trafficClass)
{
    if (userPriority > MAX_PRIORITY || trafficClass >= SK_COS_TRAFFIC_CLASSES) {
        return false;
    }
    classOfPriority_f[userPriority].store(uint8_t(trafficClass));
    return true;
}

bool skCosPriorityOfClassSet(uint32_t trafficClass, uint32_t userPriority)
{
    if (trafficClass >= SK_COS_TRAFFIC_CLASSES || userPriority > MAX_PRIORITY) {
        return false;
    }
    priorityOfClass_f[trafficClass].store(uint8_t(userPriority));
    return true;
}

GT_STATUS SwitchKitTestCosByDscpDpSet(skCosMapT map, uint8_t dscp, uint8_t dropPrecedence, const skCosT &cos)
{
    return skCosDscpEntrySet(map, dscp, dropPrecedence, recordOf(cos)) ? GT_OK : GT_BAD_PARAM;
}

GT_STATUS SwitchKitTestPriorityByTcDpSet(uint8_t trafficClass, uint8_t dropPrecedence, uint8_t userPriority)
{
    return skCosPriorityByTcDpSet(trafficClass, dropPrecedence, userPriority) ? GT_OK : GT_BAD_PARAM;
}

namespace {

// The maps hold their start values before the first board, too.
const bool mapsStarted_f = (skCosMapsReset(), true);

}  // namespace
