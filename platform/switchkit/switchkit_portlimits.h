// Port buffer and descriptor limits and back pressure, as post-initialisation
// sets them: stored under the call's name (switchkit_settings.h), keyed by
// the kit's logical port word. The descriptor limits (in units of 16
// descriptors) are also the limits of a port's egress queues.
#pragma once

#include <cstdint>

#include "switchkit_status.h"

GT_STATUS gtCpuRxBufLimitSet(uint32_t cpuPort, uint32_t limit);
GT_STATUS gtTxPortMaxDescNumber(uint32_t port, uint32_t limit);
GT_STATUS gtTxPort4TcMaxDescNumber(uint32_t port, uint32_t trafficClass, uint32_t limit);
GT_STATUS gtPortRxBufLimitSet(uint32_t port, uint32_t limit);
GT_STATUS gtPortXoffLimitSet(uint32_t port, uint32_t limit);
GT_STATUS gtPortXonLimitSet(uint32_t port, uint32_t limit);
GT_STATUS gprtPortBackPressureEnable(uint32_t port, uint32_t enable);
