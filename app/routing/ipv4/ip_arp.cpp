// The ARP entries of switch ports, as the switch layer reaches them.
#include "ip.h"

void ipArpQueueDeleteBySwitchPort(uint32_t, uint32_t) {}
