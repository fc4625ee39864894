// DVMRP's web GUI page (module table slot 5): page 1 the module's enabled
// state, page 2 one object per DVMRP interface in the order of the list.
#include "dvmrp.h"
#include "guiobject.h"
#include "ipgip.h"

namespace {

constexpr uint8_t PAGE_SETTINGS_f = 1;
constexpr uint8_t PAGE_INTERFACES_f = 2;

constexpr uint32_t FIELD_ENABLED_f = 1;
constexpr uint32_t FIELD_INTERFACE_f = 2;
constexpr uint32_t FIELD_METRIC_f = 3;
constexpr uint32_t FIELD_THRESHOLD_f = 4;
constexpr uint32_t FIELD_ROW_f = 5;

void settingsBuild_f()
{
    guiStartObject(DVMRP_MODULE_ID, PAGE_SETTINGS_f);
    guiAddNumber(FIELD_ROW_f, 1);
    guiAddFlag(FIELD_ENABLED_f, dvmrpEnabled_g);
    guiEndObject();
}

void interfacesBuild_f()
{
    uint32_t row = 0;
    for (const dvmrpInterfaceT *record = dvmrpInterfaceFirst(); record != nullptr; record = record->next) {
        guiStartObject(DVMRP_MODULE_ID, PAGE_INTERFACES_f);
        guiAddNumber(FIELD_ROW_f, ++row);
        guiAddInterface(FIELD_INTERFACE_f, ipIntGetIfId(record->ifIndex), record->logIntNumber);
        guiAddNumberByte(FIELD_METRIC_f, record->metric);
        guiAddNumber(FIELD_THRESHOLD_f, record->threshold);
        guiEndObject();
    }
}

}  // namespace

uint32_t dvmrpGuiPage(uint8_t page)
{
    switch (page) {
    case PAGE_SETTINGS_f:
        settingsBuild_f();
        return 1;
    case PAGE_INTERFACES_f:
        interfacesBuild_f();
        return 1;
    default:
        return 0;
    }
}
