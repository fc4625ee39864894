// The board's branding: which of the maker's three product families the
// unit is sold as, which picks the private enterprise of its objects and
// traps.
#pragma once

#include <cstdint>

// Family A: codes 0, 1, 2 and 6; family B: code 4; any other code is the
// third family.
constexpr bool sysBrandingCodeIsFamilyA(uint16_t code)
{
    return code == 0 || code == 1 || code == 2 || code == 6;
}
constexpr bool sysBrandingCodeIsFamilyB(uint16_t code)
{
    return code == 4;
}

// The base board's branding code.
uint16_t sysBrandingCodeGet();
// 1 when the base board's branding is of family A (B), else 0.
uint32_t sysBrandingIsFamilyA();
uint32_t sysBrandingIsFamilyB();
