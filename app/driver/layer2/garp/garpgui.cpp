// GARP's web GUI page (module table slot 5): by page number, one object
// per GVRP application (its settings, its counters, its port summary),
// per port of an application, or per registered attribute.
#include "garpgui.h"

#include "garpint.h"
#include "gui.h"
#include "guiobject.h"
#include "swiguiports.h"
#include "sysmod.h"
#include "utlsprint.h"
#include "vlan.h"

namespace {

constexpr uint8_t PAGE_APPLICATION = 1;
constexpr uint8_t PAGE_PORTS = 2;
constexpr uint8_t PAGE_ATTRIBUTES = 3;
constexpr uint8_t PAGE_COUNTERS = 4;
constexpr uint8_t PAGE_PORT_SUMMARY = 5;

constexpr uint32_t FIELD_NAME = 0x65;
constexpr uint32_t FIELD_ENABLED = 0x66;
constexpr uint32_t FIELD_GIP = 0x67;
constexpr uint32_t FIELD_JOIN_TIME = 0x68;
constexpr uint32_t FIELD_LEAVE_TIME = 0x69;
constexpr uint32_t FIELD_LEAVEALL_TIME = 0x6a;
constexpr uint32_t FIELD_MODE = 0x6b;
constexpr uint32_t FIELD_DEBUG = 0x6c;
constexpr uint32_t FIELD_VID = 0x6d;
constexpr uint32_t FIELD_VLAN_NAME = 0x6e;
constexpr uint32_t FIELD_PORT_NAME = 0x6f;
constexpr uint32_t FIELD_PORT = 0x70;
constexpr uint32_t FIELD_INSTANCE = 0x71;
constexpr uint32_t FIELD_COUNTERS = 0x72;  // 0x72..0x8a in the order below
constexpr uint32_t FIELD_NORMAL_PORTS = 0x8b;
constexpr uint32_t FIELD_PORT_VALUES = 0x8c;
constexpr uint32_t FIELD_KEY = 0x8d;
constexpr uint32_t FIELD_HOST = 0x8e;

constexpr uint32_t VALUE_NONE = 0;
constexpr uint32_t VALUE_NORMAL = 1;
constexpr uint32_t VALUE_OTHER = 9;

struct textT {
    char text[SWITCH_PORT_STRING_LIMIT];
};

void start_f(uint8_t page)
{
    guiStartObject(GARP_MODULE_ID, page);
}

void end_f()
{
    guiEndObject();
    guiYieldCheck();
}

// "<host id>.0.<STP name>".
void hostKey_f(const garpApplicationT *app)
{
    char key[64];
    utlSnprint(key, sizeof key, "%u.0.%s", sysHostIdGet(), app->stpName);
    guiAddText(FIELD_KEY, key);
}

void nameKey_f(const garpApplicationT *app)
{
    guiAddText(FIELD_KEY, app->stpName);
    guiAddText(FIELD_NAME, app->stpName);
}

void applicationObject_f(const garpApplicationT *app)
{
    start_f(PAGE_APPLICATION);
    hostKey_f(app);
    guiAddNumber(FIELD_HOST, sysHostIdGet());
    guiAddText(FIELD_NAME, app->stpName);
    guiAddFlag(FIELD_ENABLED, app->enabled != 0 ? 1 : 0);
    guiAddFlag(FIELD_GIP, app->gipEnabled != 0 ? 1 : 0);
    guiAddNumber(FIELD_JOIN_TIME, app->joinTime);
    guiAddNumber(FIELD_LEAVE_TIME, app->leaveTime);
    guiAddNumber(FIELD_LEAVEALL_TIME, app->leaveAllTime);
    end_f();
}

// The application's port records in port order.
template <typename F>
void eachPortInOrder_f(garpApplicationT *app, F f)
{
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0) {
        if (const garpPortT *record = garpPortRecord(app, port); record != nullptr)
            f(record);
    }
}

void portObjects_f(garpApplicationT *app)
{
    eachPortInOrder_f(app, [app](const garpPortT *record) {
        if (record->mode != GARP_MODE_NONE && record->mode != GARP_MODE_NORMAL)
            return;
        start_f(PAGE_PORTS);
        nameKey_f(app);
        guiAddNumber(FIELD_PORT, switchPortGetDisplayNum(record->port));
        guiAddFlag(FIELD_MODE, record->mode == GARP_MODE_NORMAL ? 1 : 0);
        guiAddFlag(FIELD_DEBUG, record->debug != 0 ? 1 : 0);
        char name[32];
        utlSnprint(name, sizeof name, "%P", switchPortGetDisplayNum(record->port));
        guiAddText(FIELD_PORT_NAME, name);
        uint32_t instance = 0;
        switchPortGetDevNum(record->port, &instance);
        guiAddNumber(FIELD_INSTANCE, instance);
        end_f();
    });
}

void attributeObjects_f(garpApplicationT *app)
{
    if (app->lastGidUsed == GARP_GID_NONE)
        return;
    for (uint32_t index = 0; index <= app->lastGidUsed; ++index) {
        uint32_t vid = 0;
        if (garpGidAttrUsed(app, index, 1) == 0 || garpGvdGetKey(&app->gvd, index, &vid) == 0)
            continue;
        start_f(PAGE_ATTRIBUTES);
        nameKey_f(app);
        guiAddNumber(FIELD_VID, vid);
        vlanRecordT *vlan = nullptr;
        guiAddText(FIELD_VLAN_NAME, vlanFindByVid(vid, &vlan) != 0 && vlan != nullptr ? vlan->name : "");
        end_f();
    }
}

void counterObject_f(const garpApplicationT *app)
{
    const garpCountersT &c = app->counters;
    const uint32_t values[] = {
        c.rxTotal,          c.rxInvalid,          c.txTotal,         c.rxGarpDisabled,
        c.rxPortNotListening, c.rxInvalidPort,    c.rxInvalidProtocol, c.rxInvalidFormat,
        c.rxDatabaseFull,   c.txGarpDisabled,     c.txPortNotSending, c.rxMsg[0],
        c.rxMsg[1],         c.rxMsg[2],           c.rxMsg[3],        c.rxMsg[4],
        c.rxMsg[5],         c.rxBadMessage,       c.rxBadAttribute,  c.txMsg[0],
        c.txMsg[1],         c.txMsg[2],           c.txMsg[3],        c.txMsg[4],
        c.txMsg[5],
    };
    start_f(PAGE_COUNTERS);
    nameKey_f(app);
    uint32_t field = FIELD_COUNTERS;
    for (uint32_t value : values)
        guiAddNumber(field++, value);
    end_f();
}

// NORMAL ports 1, ports in no application or in LISTEN or SEND 9, NONE 0.
void portSummaryObject_f(const garpApplicationT *app)
{
    switchPortMapT normal{};
    switchPortMapT none{};
    garpEachPort(app->ports, [&](garpPortT *record) {
        if (record->mode == GARP_MODE_NORMAL)
            switchPortMapAddPort(&normal, record->port);
        else if (record->mode == GARP_MODE_NONE)
            switchPortMapAddPort(&none, record->port);
    });
    switchPortMapT other{};
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0) {
        if (switchPortMapIsMember(&normal, port) == 0 && switchPortMapIsMember(&none, port) == 0)
            switchPortMapAddPort(&other, port);
    }
    switchPortMapValueT zero{{}, VALUE_NONE};
    switchPortMapValueT one{{}, VALUE_NORMAL};
    switchPortMapValueT nine{{}, VALUE_OTHER};
    switchPortMapsForValueString(&normal, &other, &zero.map, &one.map, &nine.map);
    const switchPortMapValueT *const values[5] = {&zero, &one, &nine, nullptr, nullptr};
    start_f(PAGE_PORT_SUMMARY);
    hostKey_f(app);
    guiAddText(FIELD_NAME, app->stpName);
    guiAddNumber(FIELD_HOST, sysHostIdGet());
    textT text;
    switchMakePortValueString(values, text.text, sizeof text.text);
    switchGuiDataText(FIELD_PORT_VALUES, text.text);
    switchMakePortString(&normal, text.text, sizeof text.text);
    guiAddText(FIELD_NORMAL_PORTS, text.text);
    end_f();
}

}  // namespace

uint32_t garpGuiPage(uint8_t page)
{
    if (page < PAGE_APPLICATION || page > PAGE_PORT_SUMMARY)
        return 0;
    garpEachApp(garpApplicationList_f, [page](garpApplicationT *app) {
        switch (page) {
        case PAGE_APPLICATION:
            applicationObject_f(app);
            break;
        case PAGE_PORTS:
            portObjects_f(app);
            break;
        case PAGE_ATTRIBUTES:
            attributeObjects_f(app);
            break;
        case PAGE_COUNTERS:
            counterObject_f(app);
            break;
        default:
            portSummaryObject_f(app);
            break;
        }
    });
    return 1;
}
