// Shared by the host, range and summary-address files.
#pragma once

#include <cstdint>

// 1 when the (net, mask) network contains the address.
constexpr bool ospfNetContains(uint32_t net, uint32_t mask, uint32_t address)
{
    return (address & mask) == (net & mask);
}
