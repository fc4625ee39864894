// The IP flow cache as ARP reaches it. No flow is cached yet: both calls
// have nothing to remove.
#pragma once

struct ipArpEntryT;

// Removes the flow records that use the ARP entry or its address.
void ipFlowCacheInvalidateByArp(const ipArpEntryT *entry);
// Removes every flow record.
void ipFlowCacheFlush();
