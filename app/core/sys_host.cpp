// Unit identity the utility library reads: host id, the highest interface
// index, and the configuration synchronisation send.
#include <algorithm>

#include "sysmod.h"

namespace {

uint32_t hostId_f = 0;
std::vector<instStkCfgDataT> cfgData_f;

}  // namespace

uint32_t ifIndexHighest_g = 0;

uint32_t sysHostIdSetFlag_g = 0;

uint32_t sysHostIdGet() { return hostId_f; }

void sysHostIdSet(uint32_t hostId)
{
    hostId_f = hostId;
    sysHostIdSetFlag_g = hostId != 0 ? 1 : 0;
}

uint32_t instStkSendCfgData(const char *text, uint32_t length, uint32_t handle)
{
    cfgData_f.push_back({handle, text != nullptr ? std::string(text, length) : std::string()});
    return 0;
}

std::vector<instStkCfgDataT> instStkCfgDataTake()
{
    std::vector<instStkCfgDataT> taken;
    taken.swap(cfgData_f);
    return taken;
}
