// The IPv6 host table: names mapped to IPv6 addresses, each with the
// interface a link-local address is reached through.
#pragma once

#include <cstdint>

inline constexpr uint32_t IPV6_HOST_NAME_MAX = 60;

struct ipv6HostT {
    uint8_t address[16];
    uint32_t ifIndex;
    char name[IPV6_HOST_NAME_MAX + 1];
    ipv6HostT *next;
};

// The first entry of the table (nullptr: empty).
extern ipv6HostT *ipv6HostTable_g;
