// PIM's web GUI objects. PIM keeps no candidacies or rendezvous-point
// candidates yet and its interface records hold only the logical interface,
// so the builders show that state: the single-object types give one object
// of the settings as they stand, the interface type one object per record
// (in sparse mode with the default DR priority, the mode PIM starts in),
// the candidate lists none.
#include "pimgui.h"

#include <cstdio>

#include "guiobject.h"
#include "ipgip.h"
#include "pim4int.h"

namespace {

using pimGuiBuilderT = uint32_t (*)(uint32_t type);

constexpr uint32_t BUILDER_COUNT = 6;
const pimGuiBuilderT builders_f[BUILDER_COUNT + 1] = {
    nullptr,
    pim4GuiSettingsBuild,
    pim4GuiInterfacesBuild,
    pim4GuiBsrBuild,
    pim4GuiRpCandidateGroupsBuild,
    pim4GuiRpCandidatePriorityBuild,
    pim4GuiRpCandidateListBuild,
};

// The bootstrap router states and their texts (17 to 21).
struct bsrStateT {
    uint32_t number;
    const char *text;
};
const bsrStateT bsrStates_f[] = {
    {17, "Pending BSR"}, {18, "Candidate BSR"}, {19, "Elected BSR"},
    {20, "Accepts Any BSM"}, {21, "Accepts Prefered BSM"},
};
// A new PIM interface: sparse mode, DR priority 1.
constexpr uint32_t MODE_SPARSE = 1;
constexpr uint32_t DR_PRIORITY_DEFAULT = 1;
// A router that is no candidate and has heard no bootstrap router yet.
constexpr uint32_t BSR_STATE_ACCEPT_ANY = 20;

const char *bsrStateText_f(uint32_t number)
{
    for (const bsrStateT &state : bsrStates_f)
        if (state.number == number)
            return state.text;
    return "";
}

}  // namespace

uint32_t pim4GuiDispatch(uint8_t type)
{
    if (type == 0 || type > BUILDER_COUNT)
        return 0;
    builders_f[type](type);
    return 1;
}

uint32_t pim4GuiSettingsBuild(uint32_t type)
{
    guiStartObject(PIM4_MODULE_ID, type);
    guiAddFlag(8, pim4Enabled_g != 0);
    // No rendezvous-point or bootstrap-router candidacy names an interface.
    guiAddText(32, "None");
    guiAddText(31, "None");
    return guiEndObject();
}

uint32_t pim4GuiInterfacesBuild(uint32_t type)
{
    for (const pim4InterfaceT *pim = pim4InterfaceList_g; pim != nullptr; pim = pim->next) {
        const ipLogIntT *logInt = ipLogIntGet(pim->ifIndex, pim->logIntNumber);
        guiStartObject(PIM4_MODULE_ID, type);
        guiAddInterface(1, ipIntGetIfId(pim->ifIndex), pim->logIntNumber);
        guiAddNumber(2, pim->logIntNumber);
        guiAddAddress(7, logInt != nullptr ? logInt->address : 0);
        guiAddNumber(3, MODE_SPARSE);
        guiAddText(4, "Sparse");
        guiAddNumber(5, DR_PRIORITY_DEFAULT);
        char priority[12];
        std::snprintf(priority, sizeof priority, "%u", DR_PRIORITY_DEFAULT);
        guiAddText(30, priority);
        guiAddText(21, "drpriority");
        guiAddText(29, "DR Priority");
        guiAddText(22, "n/a");
        guiAddText(6, "Me");  // no neighbour has been heard, so this router is the DR
        guiAddNumber(23, 0);
        guiEndObject();
    }
    return 1;
}

uint32_t pim4GuiBsrBuild(uint32_t type)
{
    guiStartObject(PIM4_MODULE_ID, type);
    guiAddFlag(8, 0);
    guiAddNumber(11, 0);
    guiAddNumber(5, 0);
    guiAddNumber(9, BSR_STATE_ACCEPT_ANY);
    guiAddText(10, bsrStateText_f(BSR_STATE_ACCEPT_ANY));
    return guiEndObject();
}

uint32_t pim4GuiRpCandidateGroupsBuild(uint32_t)
{
    return 1;  // no rendezvous-point candidacy, so no group ranges
}

uint32_t pim4GuiRpCandidatePriorityBuild(uint32_t type)
{
    guiStartObject(PIM4_MODULE_ID, type);
    guiAddNumber(5, 0);
    guiAddNumber(11, 0);
    return guiEndObject();
}

uint32_t pim4GuiRpCandidateListBuild(uint32_t)
{
    return 1;  // no rendezvous-point candidate addresses configured
}
