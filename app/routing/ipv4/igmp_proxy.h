// IGMP proxying's direction per IP interface: off, upstream (towards the
// multicast source side, one interface at most) or downstream. IGMP itself
// does not run in this image; the direction is kept for the configuration
// and the IP interface commands.
#pragma once

#include <cstdint>

struct ipIntT;

inline constexpr uint32_t IGMP_PROXY_OFF = 0;
inline constexpr uint32_t IGMP_PROXY_UPSTREAM = 1;
inline constexpr uint32_t IGMP_PROXY_DOWNSTREAM = 2;

// The interface's direction (off for none).
uint32_t igmpProxyModeGet(const ipIntT *ipInt);
// Sets it: 1 when set; 0 when unchanged, out of range, or upstream while
// another interface is upstream.
uint32_t igmpProxyModeSet(ipIntT *ipInt, uint32_t mode);
