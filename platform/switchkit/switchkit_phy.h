// The PHY registers behind a packet processor's ports, which the kit
// writes over the device's management interface: kept per device, port and
// register (IEEE 802.3 clause 22 registers 0 to 31).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "switchkit_status.h"

// GT_BAD_PARAM for a device not created, a port the device lacks or a
// register above 31.
GT_STATUS corePhyRegWrite(uint8_t device, uint8_t port, uint8_t reg, uint16_t value);
GT_STATUS corePhyRegRead(uint8_t device, uint8_t port, uint8_t reg, uint16_t *value);
// A 10-gigabit PHY's registers by MMD device (1 to 31) and 16-bit address,
// read with the management interface's two further words (1, 0 for the
// port's own PHY). GT_BAD_PARAM for a device not created, a port it lacks
// or an MMD device outside 1 to 31.
GT_STATUS corePhy10GRegWrite(uint8_t device, uint8_t port, uint32_t mmd, uint16_t reg, uint16_t value);
GT_STATUS corePhy10GRegRead(uint8_t device, uint8_t port, uint32_t first, uint32_t second, uint16_t reg,
                            uint32_t mmd, uint16_t *value);
// The kit's 10-gigabit SMI access by MMD device, as the chip layer calls
// it: (SMI device, port, 1, 0, register, MMD device, value). The same
// registers as above; GT_BAD_PARAM likewise.
GT_STATUS coreReadPort10GSmiPhyRegisterExt(uint8_t device, uint8_t port, uint32_t first, uint32_t second,
                                           uint16_t reg, uint32_t mmd, uint16_t *value);
GT_STATUS coreWritePort10GSmiPhyRegisterEX(uint8_t device, uint8_t port, uint32_t first, uint32_t second,
                                           uint16_t reg, uint32_t mmd, uint16_t value);

// One write of the kit to a port's 10-gigabit PHY register.
struct switchKitPhy10GWriteT {
    uint32_t mmd;
    uint16_t reg;
    uint16_t value;
};
// A device keeps the latest writes of all its ports' 10-gigabit PHYs.
inline constexpr size_t SWITCHKIT_PHY10G_LOG_LIMIT = 1024;

// Sets a register as the PHY itself would (a status bit, say): no kit call
// and no write in the log. GT_BAD_PARAM as for the writes.
GT_STATUS SwitchKitPhy10GRegSet(uint8_t device, uint8_t port, uint32_t mmd, uint16_t reg, uint16_t value);
// The kit's writes to the port's 10-gigabit registers still in the
// device's log, oldest first. GT_BAD_PARAM for a port the device lacks.
GT_STATUS SwitchKitPhy10GWritesGet(uint8_t device, uint8_t port, std::vector<switchKitPhy10GWriteT> *writes);
