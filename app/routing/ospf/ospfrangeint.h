// Shared by the host, range and summary-address files.
#pragma once

#include <cstdint>

struct ospfHostT;
struct ospfRangeT;

// 1 when the (net, mask) network contains the address.
constexpr bool ospfNetContains(uint32_t net, uint32_t mask, uint32_t address)
{
    return (address & mask) == (net & mask);
}

// Take a host or range out of its area; nothing to do (1) when it is not in
// one. 0 when the shutdown failed.
uint32_t ospfHostDetach(ospfHostT *host);
uint32_t ospfRangeDetach(ospfRangeT *range);
