// The GUI objects of the switch ports: configuration and status (10),
// traffic statistics (23) and the average utilisation (22).
#include <cstring>

#include "guiobject.h"
#include "if_table.h"
#include "lacp.h"
#include "swigui.h"
#include "swiguiint.h"
#include "swiguiports.h"
#include "swiportop.h"
#include "sysmod.h"
#include "utlsprint.h"

namespace {

constexpr uint32_t STATUS_LINK_UP = 0x40;
constexpr uint32_t STATUS_CODE_SHIFT = 12;
constexpr uint32_t STATUS_CODE_MASK = 0x7;
constexpr uint32_t CAP_AUTONEG = 0x800;
constexpr uint32_t FLOW_JAMMING = 0x1;
constexpr uint32_t FLOW_PAUSE = 0x2;
constexpr uint32_t ACCEPT_ALL = 1;

constexpr const char *MIRRORING_TEXTS[] = {"None", "Incoming Traffic", "Outgoing Traffic", "All Traffic"};
constexpr const char *DUPLEX_TEXTS[] = {"default", "half duplex", "full duplex", "Not applicable"};
// By configured speed 0 to 5.
constexpr const char *SPEED_TEXTS[] = {"-", "10 Mbps", "100 Mbps", "1000 Mbps", "10 Gbps", "-"};
constexpr const char *INTRUSION_TEXTS[] = {"DISCARD", "TRAP", "DISABLE"};

// The capabilities the speed list names, in its order.
struct capabilityT {
    uint32_t bit;
    const char *text;
};
constexpr capabilityT CAPABILITIES[] = {{0x1, "10MHALF,"},   {0x2, "10MFULL,"},    {0x4, "100MHALF,"},
                                        {0x8, "100MFULL,"},  {0x10, "1000MHALF,"}, {0x20, "1000MFULL,"}};

// A configured speed and duplex with its keyword, option number and text.
struct modeT {
    uint32_t speed;
    uint32_t duplex;
    const char *keyword;
    const char *option;
    const char *text;
    const char *actual;
};
constexpr modeT MODES[] = {
    {1, 1, "10MHALF", "1", "10Mbps, half duplex", "10 Mbps, half duplex"},
    {1, 2, "10MFULL", "2", "10Mbps, full duplex", "10 Mbps, full duplex"},
    {2, 1, "100MHALF", "3", "100Mbps, half duplex", "100 Mbps, half duplex"},
    {2, 2, "100MFULL", "4", "100Mbps, full duplex", "100 Mbps, full duplex"},
    {3, 1, "1000MHALF", "5", "1000Mbps, half duplex", "1000 Mbps, half duplex"},
    {3, 2, "1000MFULL", "6", "1000Mbps, full duplex", "1000 Mbps, full duplex"},
    {4, 2, "10000MFULL", "6", "10000Mbps, full duplex", "10000 Mbps, full duplex"},
};
// A pair not in the table shows no keyword and a dash.
constexpr modeT MODE_OTHER{0, 0, "", "", "-", "-"};
// By the status word's speed and duplex code 0 to 7.
constexpr const char *NEGOTIATED_TEXTS[] = {"10 Mbps, half duplex",   "10 Mbps, full duplex",
                                            "100 Mbps, half duplex",  "100 Mbps, full duplex",
                                            "1000 Mbps, half duplex", "1000 Mbps, full duplex",
                                            "10 Gbps, half duplex",   "10 Gbps, full duplex"};

template <size_t n>
const char *pick_f(const char *const (&texts)[n], uint32_t index, const char *other)
{
    return index < n ? texts[index] : other;
}

const modeT &configuredMode_f(const switchPortT *record)
{
    for (const modeT &mode : MODES)
        if (mode.speed == record->cfgSpeed && mode.duplex == record->cfgDuplex)
            return mode;
    return MODE_OTHER;
}

bool linkUp_f(const switchPortT *record)
{
    return (record->siModeAct & STATUS_LINK_UP) != 0;
}

// Calls `visit` with every port of scope 3 that has a record.
template <typename visitT>
void eachPort_f(visitT visit)
{
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0) {
        if (switchPortT *record = switchPortGet(port); record != nullptr)
            visit(port, record);
    }
}

void speedList_f(const switchPortT *record)
{
    char text[SWITCH_GUI_SHORT_TEXT] = "";
    if ((record->capability & CAP_AUTONEG) != 0)
        std::strcat(text, "AUTO,");
    for (const capabilityT &capability : CAPABILITIES)
        if ((record->capability & capability.bit) != 0)
            std::strcat(text, capability.text);
    guiAddText(0x1, text);
}

void modeFields_f(const switchPortT *record)
{
    if (record->autoneg != 0) {
        guiAddText(0x77, "AUTONEGOTIATE");
        guiAddText(0x6f, "0");
        guiAddText(0x120, "Auto-negotiate");
    } else {
        const modeT &mode = configuredMode_f(record);
        guiAddText(0x77, mode.keyword);
        guiAddText(0x6f, mode.option);
        guiAddText(0x120, mode.text);
    }
    guiAddText(0x100, pick_f(DUPLEX_TEXTS, record->cfgDuplex, "Not applicable"));
    guiAddText(0x101, pick_f(SPEED_TEXTS, record->cfgSpeed, "-"));
}

const char *actualMode_f(const switchPortT *record)
{
    if (record->autoneg == 0)
        return configuredMode_f(record).actual;
    if (!linkUp_f(record))
        return "Not negotiated";
    return NEGOTIATED_TEXTS[(record->siModeAct >> STATUS_CODE_SHIFT) & STATUS_CODE_MASK];
}

const char *state_f(const switchPortT *record)
{
    if (switchGuiCageEmpty(record))
        return "Empty";
    if (record->enabled == 0)
        return "Disabled";
    return linkUp_f(record) ? "Up" : "Down";
}

const char *flowControl_f(uint32_t word)
{
    if (word == (FLOW_JAMMING | FLOW_PAUSE))
        return "J,P";
    if ((word & FLOW_JAMMING) != 0)
        return "J";
    return (word & FLOW_PAUSE) != 0 ? "P" : "None";
}

const char *lock_f(const switchPortT *record)
{
    if (record->lockedByCommand != 0)
        return "locked by command";
    return record->learnLocked != 0 ? "locked by limit" : "not locked";
}

void addressFields_f(const switchPortT *record)
{
    char text[SWITCH_GUI_SHORT_TEXT];
    switchGuiPortAddress(text, sizeof text, record);
    guiAddText(0xfc, text);
    switchGuiPortText(text, sizeof text, record);
    guiAddText(0x15f, text);
}

void portObject_f(absPortNumT port, const switchPortT *record)
{
    char text[SWITCH_GUI_SHORT_TEXT];
    guiStartObject(SWITCH_MODULE_ID, SWITCH_GUI_PORTS);
    switchGuiPortText(text, sizeof text, record);
    guiAddText(0x65, text);
    guiAddNumber(0x15e, sysHostIdGet());
    guiAddText(0x6c, record->description);
    guiAddNumber(0x6e, record->displayNum);
    guiAddNumber(0xff, switchGuiPortUnit(record));
    addressFields_f(record);
    guiAddFlag(0x15b, record->ingressFilter != 0 ? 1 : 0);
    guiAddText(0x6d, record->trunkMember != 0 ? record->trunkName : "");
    guiAddText(0x67, pick_f(MIRRORING_TEXTS, record->mirroring, "None"));
    speedList_f(record);
    modeFields_f(record);
    guiAddText(0x70, record->acceptable == ACCEPT_ALL ? "all" : "vlan");
    utlSnprint(text, sizeof text, "%u", record->intrusionAction);
    guiAddText(0x71, text);
    guiAddText(0x76, record->intrusionAction >= 1 ? pick_f(INTRUSION_TEXTS, record->intrusionAction - 1, text) : text);
    guiAddText(0x122, record->enabled != 0 ? "Enabled" : "Disabled");
    guiAddFlagByte(0x72, record->enabled != 0 ? 1 : 0);
    guiAddText(0xbe, state_f(record));
    guiAddFlag(0x74, (record->flowControl & FLOW_PAUSE) != 0 ? 1 : 0);
    guiAddText(0x78, flowControl_f(record->flowControl));
    guiAddNumber(0x75, record->learnLimit);
    guiAddFlag(0x15c, record->relearn != 0 ? 1 : 0);
    guiAddText(0x121, actualMode_f(record));
    guiAddText(0xac, linkUp_f(record) ? "Up" : "Down");
    guiAddNumber(0xad, record->learnedCount);
    guiAddText(0xae, lock_f(record));
    if (linkUp_f(record))
        switchGuiDurationText(text, sizeof text, switchGuiPortUpSeconds(record), ", ");
    else
        utlSnprint(text, sizeof text, "-");
    guiAddText(0xaf, text);
    guiAddFlagByte(0x15a, record->gigCapable != 0 ? 1 : 0);
    guiAddFlagByte(0x131, record->gbicPort != 0 ? 1 : 0);
    if (record->gbicPort != 0) {
        guiAddFlagByte(0x133, record->xcvrPresent != 0 ? 1 : 0);
        if (record->xcvrPresent != 0)
            guiAddFlagByte(0x132, switchGuiModuleKind(record));
    }
    const char *model = nullptr;
    const char *description = nullptr;
    uint32_t ports = 0, devices = 0, last = 0;
    switchGuiBoardInfoGet(record->switchInstPt != nullptr ? record->switchInstPt->boardType : 0, &model,
                          &description, &ports, &devices, &last);
    guiAddText(0xf8, model);
    guiAddFlag(0x161, switchPortIsSpeedSettable(port));
    guiAddFlag(0x162, 1);
    guiAddFlag(0x163, lacpApiPortManagedByLacpGet(record) != 0 ? 1 : 0);
    switchGuiEnd();
}

void statisticsObject_f(const switchPortT *record)
{
    const ifRecordT *entry = record->ifEntry;
    char text[SWITCH_GUI_SHORT_TEXT];
    guiStartObject(SWITCH_MODULE_ID, SWITCH_GUI_PORT_STATISTICS);
    switchGuiPortText(text, sizeof text, record);
    guiAddText(0x65, text);
    guiAddNumber(0x6a, record->displayNum);
    guiAddNumber(0xff, switchGuiPortUnit(record));
    addressFields_f(record);
    for (uint32_t rate = 0; rate < IF_RATE_COUNT; ++rate)
        guiAddNumber(0x112 + rate, entry->currentRates[rate]);
    for (uint32_t rate = 0; rate < IF_RATE_COUNT; ++rate)
        guiAddNumber(0x11c + rate, entry->averageRates[rate]);
    for (uint32_t rate = 0; rate < IF_RATE_COUNT; ++rate)
        guiAddNumber(0x116 + rate, entry->peakRates[rate]);
    guiAddNumber(0x11b, entry->peakUtilisation);
    guiAddNumber(0x11a, entry->utilisation);
    switchGuiEnd();
}

}  // namespace

void switchGuiPortObjects()
{
    eachPort_f(portObject_f);
}

void switchGuiPortStatisticsObjects()
{
    eachPort_f([](absPortNumT, const switchPortT *record) {
        if (record->ifEntry != nullptr)
            statisticsObject_f(record);
    });
}

void switchGuiUtilisationObject()
{
    uint32_t ports = 0;
    uint64_t sum = 0;
    eachPort_f([&](absPortNumT, const switchPortT *record) {
        ++ports;
        sum += record->ifEntry != nullptr ? record->ifEntry->utilisation : 0;
    });
    guiStartObject(SWITCH_MODULE_ID, SWITCH_GUI_UTILISATION);
    guiAddNumber(0x65, 0);
    guiAddNumber(0x11a, ports != 0 ? static_cast<uint32_t>(sum / ports) : 0);
    guiEndObject();
}
