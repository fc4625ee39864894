// The chip layer's web GUI objects: every kind it is asked for (26 to 33)
// gets the one object of kind 26 the chip pages start from.
#include "swmxgui.h"

#include "guiobject.h"
#include "swi.h"

namespace {

constexpr uint32_t KIND_CHIP = 26;

}  // namespace

uint32_t swmxGuiMakeObjectInfo(uint32_t)
{
    guiStartObject(SWITCH_MODULE_ID, KIND_CHIP);
    guiAddNumber(0x65, 0);
    guiEndObject();
    return 1;
}
