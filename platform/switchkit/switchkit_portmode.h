// A port's MAC mode as the port mode operation programs it, each setting
// taken by device number and port on the device: stored under the call's
// name (switchkit_settings.h), keyed (device, port); the receive size also
// bounds the frames the data path takes in and sends out of the port. A
// speed, duplex or negotiation setting that changes what an up link runs
// at raises the port's link cause, as the PHY's renegotiation would.
#pragma once

#include <cstdint>

#include "switchkit_status.h"

GT_STATUS corePortBackPressureSet(uint8_t device, uint8_t port, uint32_t enable);
GT_STATUS corePortPauseAnSet(uint8_t device, uint8_t port, uint32_t advertise, uint32_t symmetric);
GT_STATUS corePortPauseSet(uint8_t device, uint8_t port, uint32_t enable);
GT_STATUS corePortCrcCheckSet(uint8_t device, uint8_t port, uint32_t enable);
GT_STATUS corePortWatchdogSet(uint8_t device, uint8_t port, uint32_t enable, uint32_t time);
GT_STATUS corePortDuplexSet(uint8_t device, uint8_t port, uint32_t duplex);
GT_STATUS corePortSpeedSet(uint8_t device, uint8_t port, uint32_t speed);
GT_STATUS corePortSpeedAnSet(uint8_t device, uint8_t port, uint32_t enable);
GT_STATUS corePortDuplexAnSet(uint8_t device, uint8_t port, uint32_t enable);
// The largest frame the port receives, as a size code.
GT_STATUS corePortMaxRxSizeSet(uint8_t device, uint8_t port, uint32_t sizeCode);
