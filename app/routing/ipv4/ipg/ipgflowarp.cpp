// The IP flow cache as ARP reaches it: no flow is cached yet.
#include "ipgflowarp.h"

void ipFlowCacheInvalidateByArp(const ipArpEntryT *) {}

void ipFlowCacheFlush() {}
