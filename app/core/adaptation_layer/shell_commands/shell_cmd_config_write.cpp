// The complete configuration: each module's writer in the configuration
// order, with the pass of that appearance.
#include <algorithm>

#include "shell_cmd_config.h"
#include "shim_inststk.h"
#include "shim_thread.h"
#include "utlprint.h"

namespace {

// The marker line around one module's section on the stack channel: the
// keyword, then the module id and the pass with nothing between them. The
// line is a comment to the command processor.
constexpr char MARKER_FORMAT[] = "# %s%u%u\r\n";
constexpr char MARKER_START[] = "STARTOFMODULE";
constexpr char MARKER_END[] = "ENDOFMODULE";

const shellConfigWriteOpsT *ops_f = &shellConfigWriteOpsUnit_g;

void markerPrint_f(uint16_t handle, const char *keyword, uint32_t module, uint8_t pass)
{
    utlPrint(handle, MARKER_FORMAT, keyword, module, static_cast<uint32_t>(pass));
}

}  // namespace

const shellConfigWriteOpsT shellConfigWriteOpsUnit_g{moduleTable_g, threadYieldCurrent};

void shellConfigWriteOpsSet(const shellConfigWriteOpsT *ops)
{
    ops_f = ops != nullptr ? ops : &shellConfigWriteOpsUnit_g;
}

moduleConfigWriterT shellConfigWriterGet(uint32_t module)
{
    return module < MODULE_COUNT ? ops_f->table[module].configWriter : nullptr;
}

void shellConfigModulesWrite(uint16_t handle, shellConfigPassCountersT counters, bool markers)
{
    std::fill(counters.begin(), counters.end(), 0);
    for (const uint32_t *module = moduleConfigOrder_g; *module != 0; ++module) {
        const moduleConfigWriterT writer = shellConfigWriterGet(*module);
        if (writer == nullptr)
            continue;
        const uint8_t pass = ++counters[*module];
        if (markers)
            markerPrint_f(handle, MARKER_START, *module, pass);
        writer(handle, pass);
        if (markers)
            markerPrint_f(handle, MARKER_END, *module, pass);
        ops_f->yield();
    }
}

void shellConfigDynamicWrite(uint16_t handle, shellConfigPassCountersT counters)
{
    // For a stacked request the output goes, framed per module, to the unit
    // that asked; a line typed at this unit's console prints here.
    if (stkApiIsEnabled() && instStkRecordOutputDevice()) {
        shellConfigModulesWrite(SHELL_CONFIG_STACK_HANDLE, counters, true);
        instStkSendCfgDataEnd();
        return;
    }
    shellConfigModulesWrite(handle, counters, false);
}
