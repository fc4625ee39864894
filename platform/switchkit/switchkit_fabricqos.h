// The fabric side of QoS on fabric boards: the fabric adaptor's map from
// traffic class to fabric priority and its descriptor limits, the
// crossbar's arbitration of each (fabric port, fabric priority), and the
// adaptor's type. The model's fabric does not congest: these are kept and
// read back.
#pragma once

#include <cstdint>

#include "switchkit_status.h"

inline constexpr uint32_t SWITCHKIT_FABRIC_PORTS = 5;
inline constexpr uint32_t SWITCHKIT_FABRIC_PRIORITIES = 4;
// Adaptor types: 2 without fabric QoS, 3 with it.
inline constexpr uint32_t SWITCHKIT_FA_TYPE_PLAIN = 2;
inline constexpr uint32_t SWITCHKIT_FA_TYPE_QOS = 3;

GT_STATUS gtFaVoqTc2FprioMapSet(uint32_t device, uint8_t trafficClass, uint32_t fabricPriority);
GT_STATUS gtXbarArbConfigSwrr(uint8_t device, uint8_t fabricPort, uint8_t fabricPriority, uint32_t strict,
                              uint32_t weight);
GT_STATUS gtXbarGetArbConfigSwrr(uint8_t device, uint8_t fabricPort, uint8_t fabricPriority, uint32_t *strict,
                                 uint32_t *weight);
GT_STATUS gtFaVoqFportDpConfigSetMaxDescriptorLimit(uint32_t device, uint8_t fabricPort, uint8_t trafficClass,
                                                     uint8_t dropPrecedence, uint32_t limit);
// The adaptor type of a device (SWITCHKIT_FA_TYPE_QOS on board 255's
// devices unless a test sets another).
GT_STATUS coreFabricAdaptorTypeGet(uint8_t device, uint32_t *type);

// Test API.
GT_STATUS SwitchKitTestFabricAdaptorTypeSet(uint8_t device, uint32_t type);
GT_STATUS SwitchKitTestFaTc2FprioGet(uint32_t device, uint8_t trafficClass, uint32_t *fabricPriority);
GT_STATUS SwitchKitTestFaDescriptorLimitGet(uint32_t device, uint8_t fabricPort, uint8_t trafficClass,
                                            uint8_t dropPrecedence, uint32_t *limit);
