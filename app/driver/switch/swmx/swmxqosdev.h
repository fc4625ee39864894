// The chip QoS fields of a device record at the device's start-up.
#pragma once

#include <cstdint>

struct swmxDynT;

// The conditioner device number, the counting mode and the number of
// conditioners as the kit's tables give them, and in counting mode the
// empty counter-record slots by conditioner id (1 to the number). 0; -200
// when the kit knows no such device; -299 without memory for the slots.
int32_t swmxQosDeviceInitialise(swmxDynT *mxDynPt);
// Frees the counter-record slots (not the records) before the record is
// made again.
void swmxQosDeviceRelease(swmxDynT *mxDynPt);
