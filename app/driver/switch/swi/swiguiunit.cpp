// The GUI's unit summary (object 6): the unit's board and a column of
// display number = value items per port property.
#include <cstring>

#include "guiobject.h"
#include "if_table.h"
#include "mono.h"
#include "swigui.h"
#include "swiguiint.h"
#include "swiguiports.h"
#include "sysmod.h"
#include "utlsprint.h"

namespace {

constexpr uint32_t STATUS_LINK_UP = 0x40;
constexpr uint32_t STATUS_CODE_SHIFT = 12;
constexpr uint32_t STATUS_CODE_MASK = 0x7;
constexpr uint32_t UNIT_NUMBER = 0;
constexpr uint32_t UNIT_UNLETTERED = 9;  // units from 9 on carry a letter and no port columns

// The columns in field order: status, description, uptime, speed, port type, jack.
enum : uint32_t { COLUMN_STATUS, COLUMN_DESCRIPTION, COLUMN_UPTIME, COLUMN_SPEED, COLUMN_TYPE, COLUMN_JACK,
                  COLUMN_COUNT };
constexpr uint32_t COLUMN_FIRST_FIELD = 0x12b;
// One item: a display number, "=", a port description or shorter value, ",".
constexpr uint32_t ITEM_TEXT = SWITCH_PORT_DESCRIPTION_SIZE + SWITCH_GUI_SHORT_TEXT;

// By the status word's speed and duplex code 0 to 7.
constexpr const char *SPEED_TEXTS[] = {"10 Mbps half duplex",   "10 Mbps full duplex",    "100 Mbps half duplex",
                                       "100 Mbps full duplex",  "1000 Mbps half duplex",  "1000 Mbps full duplex",
                                       "10000 Mbps half duplex", "10000 Mbps full duplex"};
constexpr const char *JACK_TEXTS[] = {"",    "other", "rj45", "rj45s", "db9",   "bnc",  "faui",
                                      "maui", "sc",   "mic",  "st",    "telco", "mtrj", "hssdc"};

struct columnsT {
    char *text[COLUMN_COUNT];
    uint32_t length[COLUMN_COUNT];
};

bool linkUp_f(const switchPortT *record)
{
    return (record->siModeAct & STATUS_LINK_UP) != 0;
}

// The status code of a configured speed and duplex (1 10, 2 100, 3 1000,
// 4 10000 Mbit/s; 2 full duplex).
const char *configuredSpeed_f(const switchPortT *record)
{
    if (record->cfgSpeed < 1 || record->cfgSpeed > 4 || record->cfgDuplex < 1 || record->cfgDuplex > 2)
        return "-";
    return SPEED_TEXTS[(record->cfgSpeed - 1) * 2 + (record->cfgDuplex - 1)];
}

const char *speed_f(const switchPortT *record)
{
    if (record->autoneg == 0)
        return configuredSpeed_f(record);
    if (!linkUp_f(record))
        return "Not negotiated";
    return SPEED_TEXTS[(record->siModeAct >> STATUS_CODE_SHIFT) & STATUS_CODE_MASK];
}

const char *portType_f(const switchPortT *record)
{
    const bool uplink = record->modulePort != 0;  // a plug-in module's port is the unit's uplink
    if (switchGuiXfpCage(record))
        return uplink ? "uplink_xfp" : "xfp";
    if (record->gbicPort != 0)
        return uplink ? "uplink_gbic" : "gbic";
    return uplink ? "uplink_fixed" : "fixed";
}

const char *jack_f(const switchPortT *record)
{
    if (switchGuiCageEmpty(record))
        return "none";
    const uint32_t jack = record->ifEntry != nullptr ? record->ifEntry->mau.jackType : 0;
    return jack < sizeof JACK_TEXTS / sizeof JACK_TEXTS[0] ? JACK_TEXTS[jack] : "";
}

// Appends one "n=value," item; false when it would take the column past
// what a text field holds.
bool item_f(columnsT *columns, uint32_t column, uint32_t displayNum, const char *value)
{
    char item[ITEM_TEXT];
    const uint32_t added = utlSnprint(item, sizeof item, "%u=%s,", displayNum, value);
    if (columns->length[column] + added > GUI_FIELD_TEXT_MAX)
        return false;
    std::memcpy(columns->text[column] + columns->length[column], item, added + 1);
    columns->length[column] += added;
    return true;
}

// One port's items in every column; false once a column is full (the
// port's items that fitted are taken out again so every column ends at
// the same port).
bool portItems_f(columnsT *columns, const switchPortT *record)
{
    const uint32_t before[COLUMN_COUNT] = {columns->length[0], columns->length[1], columns->length[2],
                                           columns->length[3], columns->length[4], columns->length[5]};
    char uptime[SWITCH_GUI_SHORT_TEXT];
    if (linkUp_f(record))
        switchGuiDurationText(uptime, sizeof uptime, switchGuiPortUpSeconds(record), " ");
    else
        utlSnprint(uptime, sizeof uptime, "00:00:00");
    const char *values[COLUMN_COUNT] = {
        record->enabled == 0 ? "2" : (linkUp_f(record) ? "1" : "0"),
        record->description,
        uptime,
        speed_f(record),
        portType_f(record),
        jack_f(record),
    };
    for (uint32_t column = 0; column < COLUMN_COUNT; ++column) {
        if (!item_f(columns, column, record->displayNum, values[column])) {
            for (uint32_t c = 0; c < COLUMN_COUNT; ++c) {
                columns->length[c] = before[c];
                columns->text[c][before[c]] = '\0';
            }
            return false;
        }
    }
    return true;
}

void columnsBuild_f(columnsT *columns)
{
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0) {
        const switchPortT *record = switchPortGet(port);
        if (record != nullptr && !portItems_f(columns, record))
            break;
    }
    for (uint32_t column = 0; column < COLUMN_COUNT; ++column)
        if (columns->length[column] != 0)
            columns->text[column][--columns->length[column]] = '\0';
}

// The slot of a unit in the stack's chassis and its label.
uint32_t unitSlot_f(uint32_t unit)
{
    if (unit >= 1 && unit <= 4)
        return unit;
    if (unit >= 5 && unit <= 8)
        return unit + 2;
    if (unit == 9 || unit == 10)
        return unit - 4;
    return 0;
}

void unitLabel_f(char *text, uint32_t size, uint32_t unit)
{
    if (unit == 9 || unit == 10)
        utlSnprint(text, size, unit == 9 ? "A" : "B");
    else
        utlSnprint(text, size, "%u", unit);
}

void unitObject_f(const columnsT &columns, uint32_t unit)
{
    const uint32_t host = sysHostIdGet();
    const char *model = nullptr;
    const char *description = nullptr;
    uint32_t ports = 0, devices = 0, last = 0;
    switchGuiBoardInfoGet(switchInstBoardType_g[0], &model, &description, &ports, &devices, &last);
    char text[SWITCH_GUI_SHORT_TEXT];
    guiStartObject(SWITCH_MODULE_ID, SWITCH_GUI_UNIT);
    utlSnprint(text, sizeof text, "%u.0.%u", host, unit);
    guiAddText(0x65, text);
    guiAddNumber(0x15e, host);
    guiAddNumber(0x6a, unit);
    guiAddNumber(0xf6, unitSlot_f(unit));
    unitLabel_f(text, sizeof text, unit);
    guiAddText(0xff, text);
    guiAddText(0xf8, model);
    guiAddText(0xf7, description);
    guiAddNumber(0xf5, devices);
    guiAddNumber(0xfa, ports);
    guiAddNumber(0xbb, 1);
    guiAddNumber(0xba, 0);
    guiAddText(0xf9, "CPU Master");
    if (unit < UNIT_UNLETTERED)
        for (uint32_t column = 0; column < COLUMN_COUNT; ++column)
            guiAddText(COLUMN_FIRST_FIELD + column, columns.text[column]);
    guiAddText(0x128, "");
    switchGuiEnd();
}

}  // namespace

void switchGuiUnitObject()
{
    if (switchInstBoardType_g[0] == 0)
        return;
    columnsT columns{};
    uint32_t taken = 0;
    for (; taken < COLUMN_COUNT; ++taken) {
        columns.text[taken] = switchGuiTextBuffer();
        if (columns.text[taken] == nullptr)
            break;
        columns.text[taken][0] = '\0';
    }
    if (taken == COLUMN_COUNT) {
        columnsBuild_f(&columns);
        unitObject_f(columns, UNIT_NUMBER);
    }
    for (uint32_t column = 0; column < taken; ++column)
        monoAppBufferFree(columns.text[column]);
}
