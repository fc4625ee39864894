// The traffic conditioner's rate calculations of the chip layer, which the
// kit's own conditioner code uses too: a rate turned into the chip's unit,
// kind, divisor and base words, bounded by the kit's minimum and maximum
// rate words at the device's core clock (MHz). 0 when the rate can be had.
#pragma once

#include <cstdint>

int32_t swmxTrfcRateConvert(uint32_t unit, uint32_t kind, uint32_t *rate, uint16_t *divisor, uint32_t *base,
                            uint32_t minimum, uint32_t maximum, uint32_t coreClock);
int32_t swmxlbI0Calcul(uint32_t *rate, uint8_t *unit, uint8_t *kind, uint16_t *divisor, uint32_t *base,
                       uint32_t minimum, uint32_t maximum, uint32_t coreClock);
