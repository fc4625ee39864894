// Unit identity the utility library reads: the host id and the highest
// interface index.
#include "sysmod.h"

namespace {

uint32_t hostId_f = 0;

}  // namespace

uint32_t ifIndexHighest_g = 0;

uint32_t sysHostIdSetFlag_g = 0;

uint32_t sysHostIdGet() { return hostId_f; }

void sysHostIdSet(uint32_t hostId)
{
    hostId_f = hostId;
    sysHostIdSetFlag_g = hostId != 0 ? 1 : 0;
}
