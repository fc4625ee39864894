// The SET requests of the switch-wide class-of-service maps: the 802.1p
// priority of each traffic class (900), the traffic class of each priority
// (950), the priority of a traffic class and bandwidth class (1000) and one
// field of a DSCP premarking or remarking entry (1100..1103). The maps are
// the whole system's: only the device that owns the global configuration
// writes them, every other answers 2 without a kit call. The chip layer
// keeps no copy; a DSCP entry is read from the kit, changed and written back.
#include "qosmsg.h"
#include "swmxqosint.h"
#include "swmxqosvalue.h"
#include "switchkit_cos.h"

namespace {

constexpr uint32_t MAP_ENTRIES = 8;
constexpr uint8_t PRIORITY_TABLE = 0;
constexpr uint32_t DROP_PRECEDENCE_HIGHEST = 2;

// The kit's drop precedence of a bandwidth class: 1 → 0, 2 → 1, any other 2.
uint32_t DropPrecedenceOf(uint32_t bwClass)
{
    return bwClass == 1 ? 0 : bwClass == 2 ? 1 : DROP_PRECEDENCE_HIGHEST;
}

uint8_t Low8(uint32_t word) { return static_cast<uint8_t>(word & 0xFF); }

// 900 and 950: eight entries in order; the first failure ends the request
// with the entries before it written.
int32_t PriorityMapsSet(uint32_t parameter, const uint32_t *words)
{
    for (uint32_t n = 0; n < MAP_ENTRIES; ++n) {
        if (parameter == SWMX_QOS_PID_TC_TO_PRIORITY) {
            if (const GT_STATUS status = gcosSetTc2UserPrio(static_cast<uint8_t>(n), Low8(words[n])); status != GT_OK)
                return swmxQosKitResult(status, "swmxQosUpdate: (%u)\r\n    gcosSetTc2UserPrio failed, code %u\r\n",
                                        __LINE__);
        } else if (const GT_STATUS status = gcosSetUserPrio2Tc(PRIORITY_TABLE, static_cast<uint8_t>(n), Low8(words[n]));
                   status != GT_OK) {
            return swmxQosKitResult(status, "swmxQosUpdate: (%u)\r\n    gcosSetUserPrio2Tc failed, code %u\r\n",
                                    __LINE__);
        }
    }
    return SWMX_QOS_DONE;
}

// 1000: the priority of a (traffic class, bandwidth class).
int32_t TcDpPrioritySet(const swmxQosMapEntryValueT &value)
{
    const uint8_t trafficClass = Low8(value.key);
    const uint32_t dropPrecedence = DropPrecedenceOf(value.bwClass);
    const kitCosRecordT cos{0, dropPrecedence, Low8(*value.newValue), trafficClass, 0, 0};
    if (const GT_STATUS status = coreSetCosByTcDp(trafficClass, dropPrecedence, cos); status != GT_OK)
        return swmxQosKitResult(status, "swmxQosUpdate: (%u)\r\n    coreSetCosByTcDp, code %u\r\n", __LINE__);
    return SWMX_QOS_DONE;
}

// 1100..1103: the entry read, one field changed, written back. Until the
// QoS module's start-up has sent its defaults the entry is cleaned first
// (drop precedence at most 2, the two further fields 0); after that it
// goes back as read apart from the changed field.
int32_t DscpEntrySet(uint32_t parameter, const swmxQosMapEntryValueT &value)
{
    const uint32_t remarking = value.map != 0 ? 1 : 0;
    const uint8_t dscp = Low8(value.key);
    const uint32_t dropPrecedence = DropPrecedenceOf(value.bwClass);
    kitCosRecordT cos{};
    if (const GT_STATUS status = mcosGetCosByDscpDp(dscp, dropPrecedence, remarking, &cos); status != GT_OK)
        return swmxQosKitResult(status, "swmxQosUpdate: (%u)\r\n    mcosGetCosByDscpDp failed, code %u\r\n", __LINE__);
    const uint32_t newValue = *value.newValue;
    switch (parameter) {
    case SWMX_QOS_PID_DSCP_NEW_DSCP: cos.dscp = Low8(newValue); break;
    case SWMX_QOS_PID_DSCP_NEW_BW_CLASS: cos.dropPrecedence = DropPrecedenceOf(newValue); break;
    case SWMX_QOS_PID_DSCP_NEW_QUEUE: cos.trafficClass = Low8(newValue); break;
    default: cos.userPriority = Low8(newValue); break;
    }
    if (qosInitialised_g == 0) {
        if (cos.dropPrecedence > DROP_PRECEDENCE_HIGHEST)
            cos.dropPrecedence = DROP_PRECEDENCE_HIGHEST;
        cos.reserved8 = 0;
        cos.reserved16 = 0;
    }
    if (const GT_STATUS status = mcosSetCosByDscpDp(dscp, dropPrecedence, cos, remarking); status != GT_OK) {
        swmxQosError(1, "swmxQosUpdate: (%u)\r\n    mcosSetCosByDscpDp failed, dscp %u, code %u\r\n", __LINE__, dscp,
                     static_cast<uint32_t>(status));
        return SWMX_QOS_KIT_FAILED;
    }
    return SWMX_QOS_DONE;
}

}  // namespace

int32_t swmxQosCosMapSet(swmxQosCtxT *ctx)
{
    if (ctx == nullptr || ctx->mxDynPt == nullptr)
        return SWMX_QOS_BAD_ARGUMENT;
    if (ctx->mxDynPt->globalConfigOwner == 0)
        return SWMX_QOS_NOT_HERE;
    if (const int32_t refused = swmxQosValueCheck(ctx); refused < 0)
        return refused;
    const swmxQosInfoT *infoPt = ctx->infoPt;
    if (infoPt->parameter == SWMX_QOS_PID_TC_TO_PRIORITY || infoPt->parameter == SWMX_QOS_PID_PRIORITY_TO_TC)
        return PriorityMapsSet(infoPt->parameter, reinterpret_cast<const uint32_t *>(infoPt->value));
    const auto &value = *reinterpret_cast<const swmxQosMapEntryValueT *>(infoPt->value);
    if (value.newValue == nullptr) {
        swmxQosError(1, "swmxQosUpdate: (%u)\r\n    parameter %u without a new value\r\n", __LINE__, infoPt->parameter);
        return SWMX_QOS_BAD_ARGUMENT;
    }
    if (infoPt->parameter == SWMX_QOS_PID_TC_DP_PRIORITY)
        return TcDpPrioritySet(value);
    return DscpEntrySet(infoPt->parameter, value);
}
