// PIM's web GUI objects: the settings, one object per PIM interface, the
// bootstrap-router candidacy, and the rendezvous-point candidacy's group
// ranges, priority and configured candidates, read from PIM's records.
#include "pimgui.h"

#include <cstdio>

#include "guiobject.h"
#include "ipgip.h"
#include "pim4bsr.h"
#include "pim4int.h"
#include "utlsprint.h"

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

const char *bsrStateText_f(uint32_t number)
{
    for (const bsrStateT &state : bsrStates_f)
        if (state.number == number)
            return state.text;
    return "";
}

constexpr uint32_t NAME_SIZE_f = 48;

// The logical interface holding the candidacy's address: "%j", or "None".
void candidateInterface_f(char *text, uint32_t configured, uint32_t address)
{
    const ipLogIntT *logInt = configured != 0 && address != 0 ? ipLogIntMatch(address) : nullptr;
    if (logInt == nullptr || logInt->address != address)
        utlSprint(text, "None");
    else
        utlSprint(text, "%j", logInt->ipInt->ifId, logInt->number, 0);
}

void groupFields_f(uint32_t group, uint32_t mask)
{
    guiAddAddress(7, group);
    guiAddAddress(12, mask);
    for (uint32_t n = 0; n < 4; ++n) {
        guiAddNumber(13 + n, group >> (24 - 8 * n) & 0xFF);
        guiAddNumber(17 + n, mask >> (24 - 8 * n) & 0xFF);
    }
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
    const pim4BsrT &bsr = pim4Bsr_g;
    char rp[NAME_SIZE_f];
    char bsrName[NAME_SIZE_f];
    candidateInterface_f(rp, bsr.candRPInterfaceSet, bsr.candRPAddress);
    candidateInterface_f(bsrName, bsr.candBsrInterfaceSet, bsr.candBsrAddress);
    guiStartObject(PIM4_MODULE_ID, type);
    guiAddFlag(8, pim4Enabled_g != 0);
    guiAddText(32, rp);
    guiAddText(31, bsrName);
    return guiEndObject();
}

uint32_t pim4GuiInterfacesBuild(uint32_t type)
{
    for (const pim4InterfaceT *pim = pim4InterfaceList_g; pim != nullptr; pim = pim->next) {
        const bool sparse = pim->mode == PIM4_MODE_SPARSE;
        guiStartObject(PIM4_MODULE_ID, type);
        guiAddInterface(1, ipIntGetIfId(pim->ifIndex), pim->logIntNumber);
        guiAddNumber(2, pim->logIntNumber);
        guiAddAddress(7, pim->address);
        guiAddNumber(3, pim->mode);
        guiAddText(4, sparse ? "Sparse" : "Dense");
        guiAddNumber(5, pim->drPriority);
        if (sparse) {
            char priority[12];
            std::snprintf(priority, sizeof priority, "%u", pim->drPriority);
            guiAddText(30, priority);
            guiAddText(21, pim->electByIpAddress != 0 ? "ipaddress" : "drpriority");
            guiAddText(29, pim->electByIpAddress != 0 ? "IP Address" : "DR Priority");
            guiAddText(22, "n/a");
            char dr[16];
            if (pim->dr == nullptr)
                std::snprintf(dr, sizeof dr, "Me");
            else
                utlSprint(dr, "%I", pim->dr->address, 0u);
            guiAddText(6, dr);
        } else {
            guiAddText(30, "n/a");
            guiAddText(21, "n/a");
            guiAddText(29, "n/a");
            guiAddText(22, pim->stateRefreshCapable != 0 ? "Yes" : "No");
            guiAddText(6, "n/a");
        }
        guiAddNumber(23, pim->helloInterval);
        guiEndObject();
    }
    return 1;
}

uint32_t pim4GuiBsrBuild(uint32_t type)
{
    const pim4BsrT &bsr = pim4Bsr_g;
    guiStartObject(PIM4_MODULE_ID, type);
    guiAddFlag(8, bsr.candBsrEnabled != 0);
    guiAddNumber(11, pim4Global_g.bsmInterval);
    guiAddNumber(5, bsr.candBsrPreference);
    guiAddNumber(9, bsr.state);
    guiAddText(10, bsrStateText_f(bsr.state));
    return guiEndObject();
}

uint32_t pim4GuiRpCandidateGroupsBuild(uint32_t type)
{
    const pim4BsrT &bsr = pim4Bsr_g;
    for (const utlQueueT *link = bsr.candRPGroupList.next; link != nullptr && link != &bsr.candRPGroupList;
         link = link->next) {
        const auto *prefix = reinterpret_cast<const pim4CRPGroupT *>(link);
        guiStartObject(PIM4_MODULE_ID, type);
        groupFields_f(prefix->group, prefix->mask);
        guiEndObject();
    }
    return 1;
}

uint32_t pim4GuiRpCandidatePriorityBuild(uint32_t type)
{
    const pim4BsrT &bsr = pim4Bsr_g;
    guiStartObject(PIM4_MODULE_ID, type);
    guiAddNumber(5, bsr.candRPPriority);
    guiAddNumber(11, pim4Global_g.rpAdvInterval);
    return guiEndObject();
}

uint32_t pim4GuiRpCandidateListBuild(uint32_t type)
{
    const pim4BsrT &bsr = pim4Bsr_g;
    for (const utlQueueT *link = bsr.staticRPList.next; link != nullptr && link != &bsr.staticRPList;
         link = link->next) {
        const auto *rp = reinterpret_cast<const pim4StaticRPT *>(link);
        for (const utlQueueT *g = rp->groupList.next; g != nullptr && g != &rp->groupList; g = g->next) {
            const auto *prefix = reinterpret_cast<const pim4StaticRPGroupT *>(g);
            guiStartObject(PIM4_MODULE_ID, type);
            guiAddAddress(24, rp->rpAddress);
            for (uint32_t n = 0; n < 4; ++n)
                guiAddNumber(25 + n, rp->rpAddress >> (24 - 8 * n) & 0xFF);
            groupFields_f(prefix->group, prefix->mask);
            guiEndObject();
        }
    }
    return 1;
}
