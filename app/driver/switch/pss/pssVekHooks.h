// The routines the kit calls directly in the adaptation: traffic metering
// off and on around conditioner writes, the IP tables of all packet
// processors, the conditioners' counter events, and the conditioner's rate
// calculations (the chip layer's).
#pragma once

#include <cstdint>

#include "switchkit_status.h"

// Enable: bit 5 then bit 3 of the device's metering control register set;
// disable: bit 3 then bit 5 cleared. Nothing for a device the kit lacks.
void pssVekMeteringEnable(uint8_t device, uint32_t enable);
// The kit's IP-table initialisation of each packet processor of its device
// list, then the binding of the library's operations: 0, or the status of
// the first failing device (the binding is then not made).
GT_STATUS pssVekIpTablesInit();
// The kit's traffic-meter hook after a meter event: each counter event
// waiting on the device, oldest first, to the chip layer's counter
// callback (at most a bounded number in one call).
void pssVekTcCountersRead(uint8_t device);
// The kit's single-rate calculation (the table index is not passed on) and
// its combined-rate calculation (the chip layer's answer).
void pssVekTcRateCalc(uint8_t device, uint32_t unit, uint32_t kind, uint32_t *rate, uint16_t *divisor,
                      uint32_t *base, uint32_t tableIndex);
GT_STATUS pssVekTcCombinedRateCalc(uint8_t device, uint32_t *rate, uint8_t *unit, uint8_t *kind, uint16_t *divisor,
                                   uint32_t *base);
