// The GUI module's CALL step objects (type 7): one per entry of the CALL
// step table, and for the software update check's entry what it offers and
// why it failed.
#include "guicall.h"
#include "guimodobj.h"
#include "guimodobjint.h"
#include "guiobject.h"
#include "guiupd.h"

namespace {

constexpr uint32_t MODULE_f = 93;

void updateFieldsAdd_f()
{
    const guiUpdateViewT view = guiUpdateViewGet();
    guiAddText(0x40, view.release != nullptr ? view.release : "");
    guiAddText(0x41, view.gui != nullptr ? view.gui : "");
    guiAddNumber(0x42, view.failure);
}

}  // namespace

void guiModObjCallStepsBuild()
{
    for (uint32_t index = 0; index < GUI_CALL_ENTRIES; ++index) {
        const guiCallEntryT &entry = guiCallTable_g[index];
        guiStartObject(MODULE_f, GUI_OBJECT_CALL_STEPS);
        guiAddNumber(GUI_OBJECT_FIELD_INDEX, index);
        guiAddNumber(0x3c, index);
        guiAddNumber(4, entry.kind);
        guiAddNumber(0x3d, entry.state);
        guiAddNumber(0x3e, entry.step);
        guiAddFlag(0x3f, entry.flag);
        if (index == GUI_CALL_ENTRY_UPDATE)
            updateFieldsAdd_f();
        if ((guiEndObject() & GUI_END_ERROR) != 0)
            return;
    }
}
