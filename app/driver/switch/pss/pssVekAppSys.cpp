// The system initialisation of one board: the board's checks, the user
// exits around each stage, the general initialisation and the stages in
// their fixed order; and the once-only entry the chip layer uses.
#include <cstring>

#include "pssVekAppInt.h"

namespace {

constexpr uint32_t GENERAL_MEMORY_SIZE = 0x200000;
constexpr uint32_t REALLOC_ALLOWED = 1;
constexpr uint32_t FATAL_KIND = 1;
constexpr const char *GENERAL_INIT_TWICE = "vekAppGeneralInitDone() should be called once...\n";

// An exit's verdict on its step: run it, skip it, or stop with `result`.
// A step without an exit runs.
enum class stepT { Run, Skip, Stop };

stepT verdict_f(const vekAppInitCtlT &ctl, GT_STATUS result)
{
    if (ctl.status == VEK_APP_CTL_STOP || result != GT_OK)
        return stepT::Stop;
    return ctl.status == VEK_APP_CTL_SKIP ? stepT::Skip : stepT::Run;
}

// Calls an exit when one is set: its verdict, its result in `result`.
template <typename exitT, typename... argsT>
stepT exitRun_f(exitT exit, vekAppInitCtlT &ctl, GT_STATUS *result, argsT... args)
{
    if (exit == nullptr)
        return stepT::Run;
    *result = exit(&ctl, args...);
    return verdict_f(ctl, *result);
}

GT_STATUS boardCheck_f(uint32_t boardIndex, uint32_t revision)
{
    if (boardIndex == 0 || boardIndex > vekAppBoardTableSize)
        return GT_BAD_PARAM;
    if (!vekAppBoardSupported(boardIndex))
        return GT_FAIL;
    const vekAppBoardT &board = vekAppBoardTable[boardIndex - 1];
    if (revision > board.revisionCount)
        return GT_FAIL;
    // A board without a routine cannot say what it holds.
    if (board.boardRoutine == nullptr)
        return GT_FAIL;
    return GT_OK;
}

// Which devices the phases visit: one selected device, or the first n of the map.
void deviceListMake_f(vekAppDevListT *list)
{
    const uint32_t select = vekAppState_g.deviceSelect;
    if (select == 0 || select == 1) {
        const uint8_t other = vekAppDevMap[1 - select];
        if (vekAppDevListed(other))
            vekAppDevInfo[other].inSystem = 0;
        list->numPp = list->numFa = list->numXbar = 1;
        vekAppState_g.regListVariant = 0;
        list->devices[0] = vekAppDevMap[select];
        return;
    }
    for (uint32_t k = 0; k < VEK_APP_MAX_DEVICES; ++k)
        list->devices[k] = vekAppDevMap[k];
}

GT_STATUS lateStages_f(uint8_t revision, const vekAppBoardFuncsT &funcs, const vekAppDevListT &list,
                       vekAppInitCtlT *ctl)
{
    GT_STATUS status = funcs.afterPhase2 != nullptr ? funcs.afterPhase2(revision) : GT_OK;
    if (status != GT_OK)
        return status;
    if (list.numPp != 0) {
        status = vekAppLogicalInit(revision, funcs, list, ctl);
        if (status != GT_OK)
            return status;
        status = coreSysConfigDone();
        if (status != GT_OK)
            return status;
    }
    status = funcs.afterLogicalInit != nullptr ? funcs.afterLogicalInit(revision) : GT_OK;
    if (status != GT_OK)
        return status;
    vekAppState_g.sysInitialised = 1;
    return GT_OK;
}

GT_STATUS stages_f(uint8_t revision, vekAppBoardFuncsT &funcs, vekAppDevListT &list, vekAppInitCtlT &ctl)
{
    const vekAppExitsT &exits = vekAppState_g.exits;
    GT_STATUS result = GT_OK;
    stepT step = exitRun_f(exits.exit1, ctl, &result);
    if (step == stepT::Stop)
        return result;
    if (step == stepT::Run) {
        result = vekAppPhase1(revision, funcs, list);
        if (result == GT_OK && funcs.afterPhase1 != nullptr)
            result = funcs.afterPhase1(revision);
        if (result != GT_OK)
            return result;
    }
    step = exitRun_f(exits.exit2, ctl, &result, static_cast<uint32_t>(list.numPp));
    if (step == stepT::Stop)
        return result;
    if (step == stepT::Run) {
        result = vekAppPhase2(revision, funcs, list);
        if (result != GT_OK)
            return result;
    }
    step = exitRun_f(exits.exit3, ctl, &result, &funcs, static_cast<uint32_t>(revision));
    if (step == stepT::Stop)
        return result;
    if (step == stepT::Run)
        return lateStages_f(revision, funcs, list, &ctl);
    return GT_OK;
}

}  // namespace

vekAppStateT vekAppState_g{};
std::array<vekAppDevInfoT, VEK_APP_MAX_DEVICES> vekAppDevInfo{};
std::array<uint8_t, VEK_APP_MAX_DEVICES> vekAppDevMap{};

void vekAppGeneralInitDone()
{
    if (vekAppState_g.generalInitDone != 0)
        pssVekOsFatalError(FATAL_KIND, GENERAL_INIT_TWICE);
    vekAppState_g.generalInitDone = 1;
}

GT_STATUS vekAppGeneralInit(uint32_t localUnitNum, uint32_t reloadEeprom)
{
    vekAppStateT &state = vekAppState_g;
    if (state.generalInitDone == 0) {
        const GT_STATUS status = pssVekOsMemInit(GENERAL_MEMORY_SIZE, REALLOC_ALLOWED);
        if (status != GT_OK)
            return status;
        // The kit's own set-up answers nothing the layer acts on.
        coreGeneralInit();
        vekAppGeneralInitDone();
    }
    if (state.exits.exit5 != nullptr) {
        const GT_STATUS status = state.exits.exit5(vekAppDevMap.data(), localUnitNum);
        if (status != GT_OK)
            return status;
    } else {
        vekAppDevMap.fill(VEK_APP_DEV_NONE);
    }
    state.reloadEeprom = reloadEeprom == 1 ? 1 : 0;
    if (state.sysInitialised == 0) {
        state.ppPhase2Done.fill(0);
        state.faPhase2Done.fill(0);
        state.xbarPhase2Done.fill(0);
    }
    state.localUnitNum = static_cast<uint8_t>(localUnitNum);
    for (vekAppDevInfoT &entry : vekAppDevInfo) {
        entry.phase1Seen = 0;
        entry.logicalDone = 0;
        entry.ppPhase2Done = 0;
        entry.inSystem = 0;
        entry.localUnitNum = static_cast<uint8_t>(localUnitNum);
    }
    coreSysConfigInit();
    return GT_OK;
}

GT_STATUS vekAppInitSystem(uint32_t boardIndex, uint32_t revision, uint32_t localUnitNum, uint32_t reloadEeprom)
{
    vekAppInitCtlT ctl{};
    vekAppBoardFuncsT funcs{};
    GT_STATUS status = boardCheck_f(boardIndex, revision);
    if (status != GT_OK)
        return status;
    const auto rev = static_cast<uint8_t>(revision);
    ctl.localUnitNum[0] = localUnitNum;
    ctl.reloadEeprom[0] = reloadEeprom;
    pssVekExtDrvInit();
    status = pssVekOsStart();
    if (status != GT_OK)
        return status;

    const vekAppExitsT &exits = vekAppState_g.exits;
    const stepT step = exitRun_f(exits.exit0, ctl, &status);
    if (step == stepT::Stop)
        return status;
    if (step == stepT::Run) {
        status = vekAppGeneralInit(localUnitNum, reloadEeprom);
        if (status != GT_OK)
            return status;
    }

    status = vekAppBoardTable[boardIndex - 1].boardRoutine(rev, &funcs);
    if (status != GT_OK)
        return status;
    vekAppDevListT list{};
    if (funcs.deviceCountsGet != nullptr) {
        status = funcs.deviceCountsGet(rev, &list.numPp, &list.numFa, &list.numXbar, &vekAppState_g.regListVariant);
        if (status != GT_OK)
            return status;
    }
    deviceListMake_f(&list);
    status = stages_f(rev, funcs, list, ctl);
    if (status != GT_OK)
        return status;
    return exits.exit6 != nullptr ? exits.exit6(&ctl, localUnitNum) : GT_OK;
}

GT_STATUS gtInitSystem(uint32_t boardIndex, uint32_t revision, uint32_t localUnitNum, uint32_t reloadEeprom,
                       uint32_t deviceSelect)
{
    vekAppState_g.deviceSelect = deviceSelect;
    return vekAppInitSystem(boardIndex, static_cast<uint8_t>(revision), localUnitNum, reloadEeprom);
}

GT_STATUS vekAppSysInitOnce(uint32_t boardIndex, uint32_t revision, uint32_t localUnitNum, uint32_t reloadEeprom)
{
    vekAppStateT &state = vekAppState_g;
    if (state.onceDone != 0)
        return GT_OK;
    const GT_STATUS status = vekAppInitSystem(boardIndex, revision, localUnitNum, reloadEeprom);
    if (status != GT_OK)
        return status;
    state.onceBoardIndex = boardIndex;
    state.onceRevision = revision;
    state.onceLocalUnitNum = localUnitNum;
    state.onceDone = 1;
    return GT_OK;
}

GT_STATUS vekAppPostInitMark()
{
    return GT_OK;
}

GT_STATUS vekAppUserExitSet(vekAppExitCtlT exit0, vekAppExitCtlT exit1, vekAppExit2T exit2, vekAppExit3T exit3,
                            vekAppExit4T exit4, vekAppExit5T exit5, vekAppExit6T exit6)
{
    vekAppExitsT &exits = vekAppState_g.exits;
    auto keep = [](auto &slot, auto routine) {
        if (routine != nullptr)
            slot = routine;
    };
    keep(exits.exit0, exit0);
    keep(exits.exit1, exit1);
    keep(exits.exit2, exit2);
    keep(exits.exit3, exit3);
    keep(exits.exit4, exit4);
    keep(exits.exit5, exit5);
    keep(exits.exit6, exit6);
    return GT_OK;
}
