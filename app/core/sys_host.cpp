// Unit identity and the stacking hooks the utility library calls: host id,
// the highest interface index, the stacking switch, its trace line and the
// configuration synchronisation send.
#include <algorithm>

#include "sysmod.h"
#include "utlprint.h"

namespace {

uint32_t hostId_f = 0;
bool stackingEnabled_f = false;
uint32_t stackVlan_f = 0;
std::vector<instStkCfgDataT> cfgData_f;

// Stack trace lines go to the console.
constexpr utlPrintHandleT STK_TRACE_HANDLE = 16;

}  // namespace

uint32_t ifIndexHighest_g = 0;

uint32_t sysHostIdSetFlag_g = 0;
uint32_t stkTraceFlags_g = 0;

uint32_t sysHostIdGet() { return hostId_f; }

void sysHostIdSet(uint32_t hostId)
{
    hostId_f = hostId;
    sysHostIdSetFlag_g = hostId != 0 ? 1 : 0;
}

bool stkApiIsEnabled() { return stackingEnabled_f; }

void stkApiEnabledSet(bool enabled) { stackingEnabled_f = enabled; }

uint32_t stkApiStackVlanGet() { return stackVlan_f; }

void stkApiStackVlanSet(uint32_t vid) { stackVlan_f = vid; }

void stkUtilTracePrint(const char *function, const char *sourceFile, const char *format, uintptr_t argument1,
                       uintptr_t argument2, uintptr_t argument3)
{
    (void)sourceFile;
    if ((stkTraceFlags_g & STK_TRACE_COMMAND) == 0 || format == nullptr) {
        return;
    }
    utlPrint(STK_TRACE_HANDLE, "%s: ", function != nullptr ? function : "");
    utlPrint(STK_TRACE_HANDLE, format, argument1, argument2, argument3);
    utlPrint(STK_TRACE_HANDLE, "\r\n");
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
