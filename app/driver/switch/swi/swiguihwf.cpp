// The GUI objects of the hardware filters (17) and their entries (18).
#include <cstring>

#include "guiobject.h"
#include "swigui.h"
#include "swiguiint.h"
#include "swihwf.h"

namespace {

// The action of an entry by its action bits: discard before forward, and
// copying to the CPU on top of either.
struct actionT {
    uint32_t code;
    const char *text;
};
actionT action_f(uint32_t bits)
{
    const bool copy = (bits & SWITCH_HWF_COPY) != 0;
    if ((bits & SWITCH_HWF_DISCARD) != 0)
        return copy ? actionT{3, "DISCARD,COPY"} : actionT{1, "DISCARD"};
    if ((bits & SWITCH_HWF_FORWARD) != 0)
        return copy ? actionT{4, "FORWARD,COPY"} : actionT{2, "FORWARD"};
    return copy ? actionT{0, "COPY"} : actionT{0, ""};
}

// Calls `visit` with every filter number in ascending order.
template <typename visitT>
void eachFilter_f(visitT visit)
{
    uint32_t filter = 0;
    uint32_t after = 0;
    while (switchHwFilterNext(after, &filter) != 0) {
        visit(filter);
        after = filter;
    }
}

}  // namespace

void switchGuiHwFilterObjects()
{
    uint32_t running = 0;
    eachFilter_f([&](uint32_t filter) {
        guiStartObject(SWITCH_MODULE_ID, SWITCH_GUI_HW_FILTERS);
        guiAddNumber(0x65, running++);
        guiAddNumber(0xc6, filter);
        switchGuiEnd();
    });
}

void switchGuiHwFilterEntryObjects()
{
    uint32_t running = 0;
    eachFilter_f([&](uint32_t filter) {
        uint32_t count = 0;
        uint32_t rule = 0;
        if (switchHwFilterEntryGet(filter, 0, &count, &rule) == 0)
            return;
        for (uint32_t n = 0; n < count; ++n) {
            switchHwFilterActionT action{};
            if (switchHwFilterEntryAction(filter, n, &rule, &action) == 0)
                continue;
            const actionT shown = action_f(action.actions);
            guiStartObject(SWITCH_MODULE_ID, SWITCH_GUI_HW_FILTER_ENTRIES);
            guiAddNumber(0x65, running++);
            guiAddNumber(0xc6, filter);
            guiAddNumber(0xf1, n);
            guiAddNumber(0xf2, rule);
            guiAddNumber(0x71, shown.code);
            guiAddText(0xf0, shown.text);
            // The classifier's rules match on every port: neither port map
            // of an entry is restricted.
            guiAddText(0xf3, "All");
            guiAddText(0xf4, "All");
            switchGuiEnd();
        }
    });
}
