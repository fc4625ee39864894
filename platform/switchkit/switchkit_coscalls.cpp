// The class-of-service map calls the chip layer makes: switch-wide maps,
// each entry checked (GT_BAD_PARAM for a key or a field out of range,
// nothing written) and logged.
#include "switchkit_cos.h"
#include "switchkit_log.h"

namespace {

constexpr uint8_t PRIORITY_TABLE = 0;  // the one priority-to-class table

GT_STATUS answered(switchKitCallScope &call, bool written)
{
    return call.answer(written ? GT_OK : GT_BAD_PARAM);
}

bool mapOf(uint32_t remarking, skCosMapT *map)
{
    *map = remarking == 1 ? skCosMapT::REMARKING : skCosMapT::PREMARKING;
    return remarking <= 1;
}

}  // namespace

GT_STATUS gcosSetUserPrio2Tc(uint8_t table, uint8_t userPriority, uint8_t trafficClass)
{
    switchKitCallScope call("gcosSetUserPrio2Tc", {table, userPriority, trafficClass});
    if (call.faulted()) {
        return call.faultStatus();
    }
    return answered(call, table == PRIORITY_TABLE && skCosClassOfPrioritySet(userPriority, trafficClass));
}

GT_STATUS gcosSetTc2UserPrio(uint8_t trafficClass, uint8_t userPriority)
{
    switchKitCallScope call("gcosSetTc2UserPrio", {trafficClass, userPriority});
    if (call.faulted()) {
        return call.faultStatus();
    }
    return answered(call, skCosPriorityOfClassSet(trafficClass, userPriority));
}

GT_STATUS coreSetCosByTcDp(uint8_t trafficClass, uint32_t dropPrecedence, const kitCosRecordT &cos)
{
    switchKitCallScope call("coreSetCosByTcDp", {trafficClass, dropPrecedence}, SwitchKitRecordBytes(cos));
    if (call.faulted()) {
        return call.faultStatus();
    }
    return answered(call, skCosPriorityByTcDpSet(trafficClass, dropPrecedence, cos.userPriority));
}

GT_STATUS mcosGetCosByDscpDp(uint8_t dscp, uint32_t dropPrecedence, uint32_t remarking, kitCosRecordT *cos)
{
    switchKitCallScope call("mcosGetCosByDscpDp", {dscp, dropPrecedence, remarking});
    if (call.faulted()) {
        return call.faultStatus();
    }
    skCosMapT map{};
    return answered(call, cos != nullptr && mapOf(remarking, &map) && skCosDscpEntryGet(map, dscp, dropPrecedence, cos));
}

GT_STATUS mcosSetCosByDscpDp(uint8_t dscp, uint32_t dropPrecedence, const kitCosRecordT &cos, uint32_t remarking)
{
    switchKitCallScope call("mcosSetCosByDscpDp", {dscp, dropPrecedence, remarking}, SwitchKitRecordBytes(cos));
    if (call.faulted()) {
        return call.faultStatus();
    }
    skCosMapT map{};
    return answered(call, mapOf(remarking, &map) && skCosDscpEntrySet(map, dscp, dropPrecedence, cos));
}
