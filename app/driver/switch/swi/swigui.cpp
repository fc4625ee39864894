// The switch module's GUI entry: the object kinds of the switch pages, the
// switch object itself, and what the builders share.
#include "swigui.h"

#include "gui.h"
#include "guiobject.h"
#include "if_table.h"
#include "mono.h"
#include "shim_board_info.h"
#include "swiguiint.h"
#include "swiguiports.h"
#include "swmxgui.h"
#include "sys.h"
#include "utldtmsg.h"
#include "utlsprint.h"

namespace {

constexpr uint32_t UNIT_SHIFT = 8;
constexpr uint32_t UNIT_MASK = 0xF;
constexpr uint32_t TICKS_PER_SECOND = 100;
constexpr uint32_t HOUR = 3600;
constexpr uint32_t MINUTE = 60;
constexpr uint32_t TWO_DAYS = 2 * SWITCH_GUI_DAY;

void switchObject_f()
{
    const char *model = nullptr;
    const char *description = nullptr;
    uint32_t ports = 0, devices = 0, last = 0;
    switchGuiBoardInfoGet(boardTypeCodeGet(0), &model, &description, &ports, &devices, &last);
    guiStartObject(SWITCH_MODULE_ID, SWITCH_GUI_SWITCH);
    guiAddNumber(0x65, 0);
    guiAddMac(0x139, switchSettings_g.mac);
    guiAddText(0xf8, model);
    guiEndObject();
}

}  // namespace

char *switchGuiTextBuffer()
{
    return static_cast<char *>(monoAppBufferTryGet());
}

void switchGuiDataText(uint32_t field, const char *text)
{
    utlDtmsgT *message = utlDtmsgCreate();
    if (message == nullptr)
        return;
    utlDtmsgStringPut(message, text);
    guiAddField(field, utlDtmsgLengthGet(message), GUI_FIELD_DATA_MESSAGE, message, 0);
    utlDtmsgFree(message);
}

void switchGuiValueField(uint32_t field, const switchPortMapValueT *const values[5])
{
    char *text = switchGuiTextBuffer();
    if (text == nullptr)
        return;
    switchMakePortValueString(values, text, SWITCH_PORT_STRING_LIMIT);
    switchGuiDataText(field, text);
    monoAppBufferFree(text);
}

void switchGuiEnd()
{
    guiEndObject();
    guiYieldCheck();
}

uint32_t switchGuiPortUnit(const switchPortT *record)
{
    return (record->absPort >> UNIT_SHIFT) & UNIT_MASK;
}

void switchGuiPortText(char *text, uint32_t size, const switchPortT *record)
{
    utlSnprint(text, size, "%P", record->displayNum);
}

void switchGuiPortAddress(char *text, uint32_t size, const switchPortT *record)
{
    utlSnprint(text, size, switchGuiPortUnit(record) == 0 ? "0.%P" : "%P", record->displayNum);
}

uint32_t switchGuiPortUpSeconds(const switchPortT *record)
{
    const uint32_t since = record->ifEntry != nullptr ? record->ifEntry->ifLastChange : 0;
    return (sysUptimeTicksGet() - since) / TICKS_PER_SECOND;
}

uint32_t switchGuiDurationText(char *text, uint32_t size, uint32_t seconds, const char *daySeparator)
{
    uint32_t length = 0;
    if (seconds >= TWO_DAYS)
        length = utlSnprint(text, size, "%u days%s", seconds / SWITCH_GUI_DAY, daySeparator);
    else if (seconds >= SWITCH_GUI_DAY)
        length = utlSnprint(text, size, "1 day%s", daySeparator);
    const uint32_t rest = seconds % SWITCH_GUI_DAY;
    return length + utlSnprint(text + length, size - length, "%d:%d:%d", rest / HOUR, 2, rest % HOUR / MINUTE, 2,
                               rest % MINUTE, 2);
}

bool switchGuiCageEmpty(const switchPortT *record)
{
    return record->gbicPort != 0 && record->xcvrPresent == 0;
}

bool switchGuiXfpCage(const switchPortT *record)
{
    return record->gbicPort != 0 && (record->xfpIdPt != nullptr || record->tenGigCapable != 0);
}

uint8_t switchGuiModuleKind(const switchPortT *record)
{
    return switchGuiXfpCage(record) ? SWITCH_GUI_MODULE_XFP : SWITCH_GUI_MODULE_SFP;
}

uint32_t switchGuiMakeObjectInfo(uint8_t kind)
{
    if (kind >= SWITCH_GUI_CHIP_FIRST && kind <= SWITCH_GUI_CHIP_LAST)
        return swmxGuiMakeObjectInfo(kind);
    switch (kind) {
    case SWITCH_GUI_SWITCH:
        switchObject_f();
        return 1;
    case SWITCH_GUI_TRUNK_CANDIDATES:
        switchGuiTrunkCandidatesObject();
        return 1;
    case SWITCH_GUI_UNIT:
        switchGuiUnitObject();
        return 1;
    case SWITCH_GUI_PORTS:
        switchGuiPortObjects();
        return 1;
    case SWITCH_GUI_TRUNKS:
        switchGuiTrunkObjects();
        return 1;
    case SWITCH_GUI_MIRRORING:
        switchGuiMirrorObjects();
        return 1;
    case SWITCH_GUI_HW_FILTERS:
        switchGuiHwFilterObjects();
        return 1;
    case SWITCH_GUI_HW_FILTER_ENTRIES:
        switchGuiHwFilterEntryObjects();
        return 1;
    case SWITCH_GUI_UTILISATION:
        switchGuiUtilisationObject();
        return 1;
    case SWITCH_GUI_PORT_STATISTICS:
        switchGuiPortStatisticsObjects();
        return 1;
    default:
        return 0;
    }
}

void switchUptimePrint(uint32_t seconds, utlPrintHandleT handle)
{
    char text[SWITCH_GUI_SHORT_TEXT];
    switchGuiDurationText(text, sizeof text, seconds, ", ");
    utlPrint(handle, "%s\r\n", text);
}
