// LACP's web GUI page (module table slot 5): page 1, the module's settings,
// and page 2, one object per port LACP keeps a record of.
#include "guiobject.h"
#include "lacp.h"
#include "lacpguiint.h"
#include "lacpint.h"

namespace {

constexpr uint8_t PAGE_GLOBAL = 1;
constexpr uint8_t PAGE_PORTS = 2;

}  // namespace

void lacpGuiGlobalPage()
{
    guiStartObject(LACP_MODULE_ID, PAGE_GLOBAL);
    guiAddFlag(101, lacpMainLacpEnabledGet());
    uint16_t priority = 0;
    lacpMainSystemPriorityGet(&priority);
    guiAddNumberShort(102, priority);
    uint8_t mac[6];
    lacpMainSystemMacGet(mac);
    guiAddMac(103, mac);
    guiEndObject();
}

uint32_t lacpGuiPageDispatch(uint8_t page)
{
    switch (page) {
    case PAGE_GLOBAL:
        lacpGuiGlobalPage();
        return 1;
    case PAGE_PORTS:
        lacpGuiPortsPage();
        return 1;
    default:
        return 0;
    }
}
