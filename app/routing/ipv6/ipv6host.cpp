// The IPv6 host table's list head.
#include "ipv6host.h"

ipv6HostT *ipv6HostTable_g = nullptr;
