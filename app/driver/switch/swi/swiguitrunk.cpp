// The GUI objects of trunks (11), trunk candidates (4) and mirroring (14).
#include "guiobject.h"
#include "mono.h"
#include "swigui.h"
#include "swiguiint.h"
#include "swiguiports.h"
#include "swiint.h"
#include "swiportop.h"
#include "switrunk.h"
#include "sysmod.h"
#include "utlsprint.h"

namespace {

constexpr uint32_t UNIT_SHIFT = 8;
constexpr uint32_t UNIT_NUMBER = 0;

// By trunk speed 0 to 4: 4 is a 10 Gbit/s trunk.
constexpr const char *SPEED_SHORT_TEXTS[] = {"", "10M", "100M", "1000M", "10000M"};
// By trunk speed 0 to 5.
constexpr const char *SPEED_TEXTS[] = {"-", "10 Mbps", "100 Mbps", "1000 Mbps", "10 Gbps", "-"};

template <size_t n>
const char *pick_f(const char *const (&texts)[n], uint32_t index, const char *other)
{
    return index < n ? texts[index] : other;
}

// The trunk port values over every instance: 1 the named trunk's members,
// 9 other trunks' members and mirror ports, 0 the rest.
void trunkValues_f(uint32_t field, const char *name)
{
    switchPortMapValueT map0{}, map1{}, map9{};
    for (uint32_t index = 0; index < SWITCH_INST_MAX; ++index)
        if (switchInstTable_g[index] != nullptr)
            switchGuiTrunkPortValues(index, name, &map0, &map1, &map9);
    const switchPortMapValueT *const values[5] = {&map1, &map9, &map0, nullptr, nullptr};
    switchGuiValueField(field, values);
}

void memberList_f(uint32_t field, const switchPortMapT *members)
{
    char *text = switchGuiTextBuffer();
    if (text == nullptr)
        return;
    switchMakePortString(members, text, SWITCH_PORT_STRING_LIMIT);
    guiAddText(field, text);
    monoAppBufferFree(text);
}

void trunkObject_f(const switchTrunkT *trunk)
{
    guiStartObject(SWITCH_MODULE_ID, SWITCH_GUI_TRUNKS);
    guiAddText(0x65, trunk->name);
    guiAddText(0x6c, trunk->name);
    guiAddFlag(0x160, switchTrunkIsLacp(trunk->name));
    guiAddText(0x101, pick_f(SPEED_SHORT_TEXTS, trunk->speed, ""));
    guiAddText(0x104, pick_f(SPEED_TEXTS, trunk->speed, "-"));
    memberList_f(0xb1, &trunk->memberMap);
    trunkValues_f(0x158, trunk->name);
    switchGuiEnd();
}

// The mirroring port values: over the one instance when the unit's
// instances are in use, else over every instance of the unit's range.
void mirrorValues_f(uint32_t index)
{
    switchPortMapValueT map0{}, map1{}, map2{}, map3{}, map9{};
    const uint32_t low = switchUnit_g.lowInstance;
    for (uint32_t walked = low; walked < SWITCH_INST_MAX && walked - low < switchUnit_g.instanceCount; ++walked) {
        const bool wanted = switchUnit_g.inUse != 0 ? walked == index : switchInstTable_g[walked] != nullptr;
        if (wanted)
            switchGuiMirrorPortValues(walked, &map0, &map1, &map2, &map3, &map9);
    }
    const switchPortMapValueT *const values[5] = {&map9, &map0, &map1, &map2, &map3};
    switchGuiValueField(0xb1, values);
}

void mirrorObject_f(uint32_t index)
{
    const switchInstanceT *instance = switchInstTable_g[index];
    char text[SWITCH_GUI_SHORT_TEXT];
    guiStartObject(SWITCH_MODULE_ID, SWITCH_GUI_MIRRORING);
    utlSnprint(text, sizeof text, "%P", UNIT_NUMBER << UNIT_SHIFT | switchInstanceDisplayNum(index));
    guiAddText(0x65, text);
    guiAddNumber(0x15e, sysHostIdGet());
    guiAddText(0x122, instance->mirrorEnabled != 0 ? "Enabled" : "Disabled");
    guiAddText(0x72, instance->mirrorEnabled != 0 ? "1" : "0");
    if (instance->mirrorPort == SWITCH_MIRROR_NONE)
        utlSnprint(text, sizeof text, "None");
    else
        utlSnprint(text, sizeof text, "%P", switchPortGetDisplayNum(instance->mirrorPort));
    guiAddText(0x66, text);
    mirrorValues_f(index);
    switchGuiEnd();
}

}  // namespace

void switchGuiTrunkObjects()
{
    if (switchTrunkList_g == nullptr)
        return;
    utlListIterT walk{};
    utlListIterInit(&walk, switchTrunkList_g);
    while (utlListIterValid(&walk)) {
        if (const auto *trunk = reinterpret_cast<const switchTrunkT *>(utlListIterNext(&walk)); trunk != nullptr)
            trunkObject_f(trunk);
    }
}

void switchGuiTrunkCandidatesObject()
{
    guiStartObject(SWITCH_MODULE_ID, SWITCH_GUI_TRUNK_CANDIDATES);
    guiAddNumber(0x65, 0);
    trunkValues_f(0x159, "");
    guiEndObject();
}

void switchGuiMirrorObjects()
{
    for (uint32_t index = 0; index < SWITCH_INST_MAX; ++index)
        if (switchGuiMirrorInstanceShown(index) != 0)
            mirrorObject_f(index);
}
