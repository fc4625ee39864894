// The fabric QoS settings of each device: its adaptor's map from traffic
// class to fabric priority and descriptor limits, its crossbar's
// arbitration of each (fabric port, fabric priority), and the adaptor's
// type. Only kept and read back: the model's fabric does not congest.
#include <array>
#include <mutex>

#include "switchkit_device.h"
#include "switchkit_fabricqos.h"
#include "switchkit_fabricqosint.h"
#include "switchkit_log.h"

namespace {

constexpr uint32_t TRAFFIC_CLASSES = 8;
constexpr uint32_t DROP_PRECEDENCES = 3;
constexpr uint32_t BOARD_WITH_FABRIC_QOS = 255;
// Power-up: classes two to a priority, every priority SWRR with weight 1,
// the limits SWRR arbitration takes.
constexpr uint32_t POWER_UP_WEIGHT = 1;
constexpr uint32_t POWER_UP_LIMIT = 512;

struct arbitrationT {
    uint32_t strict;
    uint32_t weight;
};

struct fabricQosT {
    std::array<uint32_t, TRAFFIC_CLASSES> fabricPriority;
    std::array<std::array<arbitrationT, SWITCHKIT_FABRIC_PRIORITIES>, SWITCHKIT_FABRIC_PORTS> arbitration;
    // By fabric port, fabric traffic class (one per fabric priority), drop precedence.
    std::array<std::array<std::array<uint32_t, DROP_PRECEDENCES>, SWITCHKIT_FABRIC_PRIORITIES>,
               SWITCHKIT_FABRIC_PORTS>
        limits;
    bool typeForced;
    uint32_t type;
};

std::mutex lock_f;
std::array<fabricQosT, SWITCHKIT_DEVICE_SLOTS> devices_f;

fabricQosT powerUp()
{
    fabricQosT settings{};
    for (uint32_t t = 0; t < TRAFFIC_CLASSES; t++) {
        settings.fabricPriority[t] = t / (TRAFFIC_CLASSES / SWITCHKIT_FABRIC_PRIORITIES);
    }
    for (auto &port : settings.arbitration) {
        port.fill({0, POWER_UP_WEIGHT});
    }
    for (auto &port : settings.limits) {
        for (auto &trafficClass : port) {
            trafficClass.fill(POWER_UP_LIMIT);
        }
    }
    return settings;
}

// The settings of a device its phase 1 made; null for any other.
fabricQosT *deviceOf(uint32_t device)
{
    if (device >= SWITCHKIT_DEVICE_SLOTS || SwitchKitDeviceGet(uint8_t(device)) == nullptr) {
        return nullptr;
    }
    return &devices_f[device];
}

uint32_t adaptorType(const fabricQosT &settings)
{
    if (settings.typeForced) {
        return settings.type;
    }
    const switchKitBoardT *board = SwitchKitBoardGet();
    return board != nullptr && board->boardType == BOARD_WITH_FABRIC_QOS ? SWITCHKIT_FA_TYPE_QOS
                                                                          : SWITCHKIT_FA_TYPE_PLAIN;
}

}  // namespace

GT_STATUS gtFaVoqTc2FprioMapSet(uint32_t device, uint8_t trafficClass, uint32_t fabricPriority)
{
    switchKitCallScope call("gtFaVoqTc2FprioMapSet", {device, trafficClass, fabricPriority});
    if (call.faulted()) {
        return call.faultStatus();
    }
    std::lock_guard guard(lock_f);
    fabricQosT *settings = deviceOf(device);
    if (settings == nullptr || trafficClass >= TRAFFIC_CLASSES || fabricPriority >= SWITCHKIT_FABRIC_PRIORITIES) {
        return call.answer(GT_BAD_PARAM);
    }
    settings->fabricPriority[trafficClass] = fabricPriority;
    return call.answer(GT_OK);
}

GT_STATUS gtXbarArbConfigSwrr(uint8_t device, uint8_t fabricPort, uint8_t fabricPriority, uint32_t strict,
                              uint32_t weight)
{
    switchKitCallScope call("gtXbarArbConfigSwrr", {device, fabricPort, fabricPriority, strict, weight});
    if (call.faulted()) {
        return call.faultStatus();
    }
    std::lock_guard guard(lock_f);
    fabricQosT *settings = deviceOf(device);
    if (settings == nullptr || fabricPort >= SWITCHKIT_FABRIC_PORTS || fabricPriority >= SWITCHKIT_FABRIC_PRIORITIES ||
        strict > 1) {
        return call.answer(GT_BAD_PARAM);
    }
    settings->arbitration[fabricPort][fabricPriority] = {strict, weight};
    return call.answer(GT_OK);
}

GT_STATUS gtXbarGetArbConfigSwrr(uint8_t device, uint8_t fabricPort, uint8_t fabricPriority, uint32_t *strict,
                                 uint32_t *weight)
{
    switchKitCallScope call("gtXbarGetArbConfigSwrr", {device, fabricPort, fabricPriority});
    if (call.faulted()) {
        return call.faultStatus();
    }
    std::lock_guard guard(lock_f);
    const fabricQosT *settings = deviceOf(device);
    if (settings == nullptr || fabricPort >= SWITCHKIT_FABRIC_PORTS || fabricPriority >= SWITCHKIT_FABRIC_PRIORITIES ||
        strict == nullptr || weight == nullptr) {
        return call.answer(GT_BAD_PARAM);
    }
    *strict = settings->arbitration[fabricPort][fabricPriority].strict;
    *weight = settings->arbitration[fabricPort][fabricPriority].weight;
    return call.answer(GT_OK);
}

GT_STATUS gtFaVoqFportDpConfigSetMaxDescriptorLimit(uint32_t device, uint8_t fabricPort, uint8_t trafficClass,
                                                     uint8_t dropPrecedence, uint32_t limit)
{
    switchKitCallScope call("gtFaVoqFportDpConfigSetMaxDescriptorLimit",
                            {device, fabricPort, trafficClass, dropPrecedence, limit});
    if (call.faulted()) {
        return call.faultStatus();
    }
    std::lock_guard guard(lock_f);
    fabricQosT *settings = deviceOf(device);
    if (settings == nullptr || fabricPort >= SWITCHKIT_FABRIC_PORTS || trafficClass >= SWITCHKIT_FABRIC_PRIORITIES ||
        dropPrecedence >= DROP_PRECEDENCES) {
        return call.answer(GT_BAD_PARAM);
    }
    settings->limits[fabricPort][trafficClass][dropPrecedence] = limit;
    return call.answer(GT_OK);
}

GT_STATUS coreFabricAdaptorTypeGet(uint8_t device, uint32_t *type)
{
    switchKitCallScope call("coreFabricAdaptorTypeGet", {device});
    if (call.faulted()) {
        return call.faultStatus();
    }
    std::lock_guard guard(lock_f);
    const fabricQosT *settings = deviceOf(device);
    if (settings == nullptr || type == nullptr) {
        return call.answer(GT_BAD_PARAM);
    }
    *type = adaptorType(*settings);
    return call.answer(GT_OK);
}

void skFabricQosReset()
{
    std::lock_guard guard(lock_f);
    devices_f.fill(powerUp());
}

GT_STATUS SwitchKitTestFabricAdaptorTypeSet(uint8_t device, uint32_t type)
{
    std::lock_guard guard(lock_f);
    fabricQosT *settings = deviceOf(device);
    if (settings == nullptr) {
        return GT_BAD_PARAM;
    }
    settings->typeForced = true;
    settings->type = type;
    return GT_OK;
}

GT_STATUS SwitchKitTestFaTc2FprioGet(uint32_t device, uint8_t trafficClass, uint32_t *fabricPriority)
{
    std::lock_guard guard(lock_f);
    const fabricQosT *settings = deviceOf(device);
    if (settings == nullptr || trafficClass >= TRAFFIC_CLASSES || fabricPriority == nullptr) {
        return GT_BAD_PARAM;
    }
    *fabricPriority = settings->fabricPriority[trafficClass];
    return GT_OK;
}

GT_STATUS SwitchKitTestFaDescriptorLimitGet(uint32_t device, uint8_t fabricPort, uint8_t trafficClass,
                                            uint8_t dropPrecedence, uint32_t *limit)
{
    std::lock_guard guard(lock_f);
    const fabricQosT *settings = deviceOf(device);
    if (settings == nullptr || fabricPort >= SWITCHKIT_FABRIC_PORTS || trafficClass >= SWITCHKIT_FABRIC_PRIORITIES ||
        dropPrecedence >= DROP_PRECEDENCES || limit == nullptr) {
        return GT_BAD_PARAM;
    }
    *limit = settings->limits[fabricPort][trafficClass][dropPrecedence];
    return GT_OK;
}

namespace {

// Devices hold the power-up settings before the first board, too.
const bool started_f = (skFabricQosReset(), true);

}  // namespace
