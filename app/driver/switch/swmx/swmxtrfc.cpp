// The conditioner's rate calculations. Until the policy and QoS layer
// brings its own, a rate is taken as it is given: nothing is changed and
// the answer is 0.
#include "swmxtrfc.h"

int32_t swmxTrfcRateConvert(uint32_t, uint32_t, uint32_t *, uint16_t *, uint32_t *, uint32_t, uint32_t, uint32_t)
{
    return 0;
}

int32_t swmxlbI0Calcul(uint32_t *, uint8_t *, uint8_t *, uint16_t *, uint32_t *, uint32_t, uint32_t, uint32_t)
{
    return 0;
}
