// Helpers shared by the big-number files.
#pragma once

#include <cstdint>

#include "utlbn.h"

inline constexpr uint32_t UTL_BN_WORD_BITS = 32;

// The count without the zero words at the top.
inline uint32_t utlBnLength(const uint32_t *number, uint32_t count)
{
    while (count > 0 && number[count - 1] == 0)
        --count;
    return count;
}

// The scratch of the inverse and of the prime trials cleared (utlBnScratchWipe).
void utlBnGcdScratchWipe();
void utlBnPrimeScratchWipe();

// Long division of the dividend (one spare word above its count) by the
// divisor: the remainder in place, the quotient into quotient unless it is
// null. Returns the remainder's count.
uint32_t utlBnDivide(uint32_t *dividend, uint32_t dividendCount, uint32_t *divisor,
                     uint32_t divisorCount, uint32_t *quotient, uint32_t *quotientCount);
