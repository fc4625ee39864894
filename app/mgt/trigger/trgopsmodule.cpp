// Telling a module that one of its triggers was removed.
#include "sysmod.h"
#include "trgint.h"

namespace {

// The operation a module's trigger handler receives for a removed trigger.
constexpr uint32_t HANDLER_OP_REMOVED = 0;

}  // namespace

void trgModuleTriggerRemovedTell(uint32_t moduleId, uint32_t event, uint32_t n)
{
    if (moduleId > MODULE_ID_MAX || moduleTable_g[moduleId].trigger == nullptr)
        return;
    moduleTable_g[moduleId].trigger(HANDLER_OP_REMOVED, event, n, 0u, 0u);
}
