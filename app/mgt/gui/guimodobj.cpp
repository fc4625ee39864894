// The GUI module's page dispatcher: the builder of each of its object types.
#include "guimodobj.h"

#include "gui.h"
#include "guimodobjint.h"
#include "guistk.h"

namespace {

struct builderT {
    uint8_t objectType;
    void (*build)();
};

constexpr builderT builders_f[] = {
    {GUI_OBJECT_SETTINGS, guiModObjSettingsBuild},
    {GUI_OBJECT_COMMAND_OUTPUT, guiModObjCommandOutputBuild},
    {GUI_OBJECT_ERRORS, guiModObjErrorsBuild},
    {GUI_OBJECT_CALL_STEPS, guiModObjCallStepsBuild},
    {GUI_OBJECT_RESULTS, guiModObjResultsBuild},
    {GUI_OBJECT_WAIT, guiModObjWaitBuild},
    {GUI_OBJECT_LOCAL_DATA, guiModObjLocalDataBuild},
    {GUI_OBJECT_CAPABILITIES, guiModObjCapabilitiesBuild},
};

}  // namespace

uint32_t guiModuleObjectsBuild(uint8_t objectType)
{
    for (const builderT &builder : builders_f) {
        if (builder.objectType != objectType)
            continue;
        // The GUI's own state belongs to this unit's pages: another unit's
        // request for it gets nothing.
        if (guiStkIsRequestLocal(GUI_MODULE_ID, objectType) != 0)
            builder.build();
        return 1;
    }
    return 0;
}
