// The stacking module's GUI pages: page 1 the stack summary, page 2 the
// stacking VLAN.
#include <cstdio>

#include "guiobject.h"
#include "stkint.h"
#include "swi.h"
#include "sysmod.h"
#include "vlan.h"

namespace {

constexpr uint32_t OBJECT_SUMMARY = 1;
constexpr uint32_t OBJECT_VLAN = 2;

void identity_f()
{
    char text[32];
    std::snprintf(text, sizeof text, "%u.%u.%u", sysHostIdGet(), 0u, 0u);
    guiAddText(101, text);
    guiAddNumber(102, sysHostIdGet());
}

}  // namespace

uint32_t stkMainGuiPage(uint8_t page)
{
    if (page == 1) {
        guiStartObject(STK_MODULE_ID, OBJECT_SUMMARY);
        identity_f();
        guiAddNumber(103, stkMain_g.stackId);
        guiAddFlag(104, stkMain_g.enabled);
        guiEndObject();
        return 1;
    }
    if (page != 2)
        return 0;
    guiStartObject(STK_MODULE_ID, OBJECT_VLAN);
    identity_f();
    const uint32_t vid = stkApiStackVlanGet();
    guiAddNumber(105, vid);
    if (const vlanRecordT *vlan = vid != 0 ? vlanGetVlanPt(vid) : nullptr; vlan != nullptr) {
        guiAddText(108, vlan->name);
        char ports[256];
        switchMakePortString(&vlan->untaggedPorts, ports, sizeof ports);
        guiAddText(106, ports);
        switchMakePortString(&vlan->taggedPorts, ports, sizeof ports);
        guiAddText(107, ports);
    }
    guiEndObject();
    return 1;
}
