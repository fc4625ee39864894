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

// What became of a board's phases: the initialisation stops with `status`,
// or goes on, to the logical initialisation when `later`.
struct outcomeT {
    bool stop;
    GT_STATUS status;
    bool later;
};

outcomeT stopped_f(GT_STATUS status)
{
    return outcomeT{true, status, false};
}

// Exits 1 to 3 around phase 1 (and slot 6), phase 2 and slot 11 of one board.
outcomeT boardPhases_f(vekAppBoardRunT &run, vekAppInitCtlT &ctl)
{
    const vekAppExitsT &exits = vekAppState_g.exits;
    const vekAppBoardFuncsT &funcs = run.funcs;
    GT_STATUS result = GT_OK;
    stepT step = exitRun_f(exits.exit1, ctl, &result);
    if (step == stepT::Stop)
        return stopped_f(result);
    if (step == stepT::Run) {
        result = vekAppPhase1(run.revision, funcs, run.list);
        if (result == GT_OK && funcs.afterPhase1 != nullptr)
            result = funcs.afterPhase1(run.revision);
        if (result != GT_OK)
            return stopped_f(result);
    }
    step = exitRun_f(exits.exit2, ctl, &result, static_cast<uint32_t>(run.list.numPp));
    if (step == stepT::Stop)
        return stopped_f(result);
    if (step == stepT::Run) {
        result = vekAppPhase2(run.revision, funcs, run.list);
        if (result != GT_OK)
            return stopped_f(result);
    }
    vekAppBoardFuncsT *record = &run.funcs;
    step = exitRun_f(exits.exit3, ctl, &result, record, static_cast<uint32_t>(run.revision));
    if (step == stepT::Stop)
        return stopped_f(result);
    if (step == stepT::Skip)
        return outcomeT{false, GT_OK, false};
    result = funcs.afterPhase2 != nullptr ? funcs.afterPhase2(run.revision) : GT_OK;
    return result != GT_OK ? stopped_f(result) : outcomeT{false, GT_OK, true};
}

void inSystemSet_f(uint8_t device, uint32_t value)
{
    if (vekAppDevListed(device))
        vekAppDevInfo[device].inSystem = value;
}

// The logical initialisation of the boards, the kit's closing call and
// each board's slot 15 (with two boards, the other board's device out of
// the system meanwhile).
GT_STATUS closing_f(vekAppBoardRunT *boards, uint32_t numBoards, vekAppInitCtlT *ctl)
{
    uint32_t devices = 0;
    for (uint32_t b = 0; b < numBoards; ++b)
        devices += boards[b].list.numPp;
    if (devices != 0) {
        GT_STATUS status = vekAppLogicalInit(boards, numBoards, ctl);
        if (status == GT_OK)
            status = coreSysConfigDone();
        if (status != GT_OK)
            return status;
    }
    for (uint32_t b = 0; b < numBoards; ++b) {
        const vekAppBoardFuncsT &funcs = boards[b].funcs;
        const uint8_t other = vekAppDevMap[1 - b];
        const uint32_t kept = vekAppDevListed(other) ? vekAppDevInfo[other].inSystem : 0;
        if (numBoards > 1)
            inSystemSet_f(other, 0);
        const GT_STATUS status = funcs.afterLogicalInit != nullptr ? funcs.afterLogicalInit(boards[b].revision) : GT_OK;
        if (numBoards > 1)
            inSystemSet_f(other, kept);
        if (status != GT_OK)
            return status;
    }
    vekAppState_g.sysInitialised = 1;
    return GT_OK;
}

// The start of every initialisation: the ports' start-up calls, exit 0 and
// the general initialisation.
outcomeT start_f(vekAppInitCtlT &ctl, uint32_t localUnitNum, uint32_t reloadEeprom)
{
    pssVekExtDrvInit();
    GT_STATUS status = pssVekOsStart();
    if (status != GT_OK)
        return stopped_f(status);
    const stepT step = exitRun_f(vekAppState_g.exits.exit0, ctl, &status);
    if (step == stepT::Stop)
        return stopped_f(status);
    if (step == stepT::Run) {
        status = vekAppGeneralInit(localUnitNum, reloadEeprom);
        if (status != GT_OK)
            return stopped_f(status);
    }
    return outcomeT{false, GT_OK, false};
}

// The board routine's record and slot 0's counts.
GT_STATUS boardRead_f(uint32_t boardIndex, vekAppBoardRunT *run)
{
    GT_STATUS status = vekAppBoardTable[boardIndex - 1].boardRoutine(run->revision, &run->funcs);
    if (status != GT_OK || run->funcs.deviceCountsGet == nullptr)
        return status;
    vekAppDevListT &list = run->list;
    return run->funcs.deviceCountsGet(run->revision, &list.numPp, &list.numFa, &list.numXbar,
                                      &vekAppState_g.regListVariant);
}

constexpr const char *PAIRED_FIRST = "DB-EX126-12G";
constexpr const char *PAIRED_SECOND = "EV-EX126-VB20G";

bool paired_f(uint32_t first, uint32_t second)
{
    return std::strcmp(vekAppBoardTable[first - 1].name, PAIRED_FIRST) == 0 &&
           std::strcmp(vekAppBoardTable[second - 1].name, PAIRED_SECOND) == 0;
}

// The two boards' device lists: board 0 entry 0 and board 1 the rest for
// the paired boards, else each board its own entry alone.
void twoListsMake_f(vekAppBoardRunT *boards, uint32_t numBoards, bool paired)
{
    if (paired) {
        boards[0].list.devices[0] = vekAppDevMap[0];
        for (uint32_t k = 1; k < VEK_APP_MAX_DEVICES; ++k)
            boards[1].list.devices[k - 1] = vekAppDevMap[k];
        return;
    }
    for (uint32_t b = 0; b < numBoards; ++b) {
        vekAppDevListT &list = boards[b].list;
        list.numPp = list.numFa = list.numXbar = 1;
        list.devices[0] = vekAppDevMap[b];
    }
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
    vekAppBoardRunT run{};
    GT_STATUS status = boardCheck_f(boardIndex, revision);
    if (status != GT_OK)
        return status;
    run.revision = static_cast<uint8_t>(revision);
    ctl.localUnitNum[0] = localUnitNum;
    ctl.reloadEeprom[0] = reloadEeprom;
    outcomeT outcome = start_f(ctl, localUnitNum, reloadEeprom);
    if (outcome.stop)
        return outcome.status;
    status = boardRead_f(boardIndex, &run);
    if (status != GT_OK)
        return status;
    deviceListMake_f(&run.list);
    outcome = boardPhases_f(run, ctl);
    if (outcome.stop)
        return outcome.status;
    if (outcome.later) {
        status = closing_f(&run, 1, &ctl);
        if (status != GT_OK)
            return status;
    }
    const vekAppExitsT &exits = vekAppState_g.exits;
    return exits.exit6 != nullptr ? exits.exit6(&ctl, localUnitNum) : GT_OK;
}

GT_STATUS vekAppInitSystemTwoBoards(uint32_t numBoards, uint32_t boardIndex0, uint32_t revision0,
                                    uint32_t localUnitNum0, uint32_t reloadEeprom0, uint32_t boardIndex1,
                                    uint32_t revision1, uint32_t localUnitNum1, uint32_t reloadEeprom1)
{
    if (numBoards == 0 || numBoards > 2)
        return GT_BAD_PARAM;
    const std::array<uint32_t, 2> indexes{boardIndex0, boardIndex1};
    const std::array<uint32_t, 2> revisions{revision0, revision1};
    const std::array<uint32_t, 2> localUnits{localUnitNum0, localUnitNum1};
    for (uint32_t b = 0; b < numBoards; ++b) {
        if (indexes[b] == 0 || indexes[b] > vekAppBoardTableSize)
            return GT_BAD_PARAM;
        const vekAppBoardT &board = vekAppBoardTable[indexes[b] - 1];
        if (revisions[b] > board.revisionCount || board.boardRoutine == nullptr)
            return GT_FAIL;
    }
    vekAppInitCtlT ctl{};
    ctl.localUnitNum = {localUnitNum0, localUnitNum1};
    ctl.reloadEeprom = {reloadEeprom0, reloadEeprom1};
    std::array<vekAppBoardRunT, 2> boards{};
    outcomeT outcome = start_f(ctl, localUnitNum0, reloadEeprom0);
    if (outcome.stop)
        return outcome.status;
    for (uint32_t b = 0; b < numBoards; ++b) {
        boards[b].revision = static_cast<uint8_t>(revisions[b]);
        const GT_STATUS status = boardRead_f(indexes[b], &boards[b]);
        if (status != GT_OK)
            return status;
    }
    const bool paired = numBoards == 2 && paired_f(indexes[0], indexes[1]);
    twoListsMake_f(boards.data(), numBoards, paired);
    bool later = true;
    for (uint32_t b = 0; b < numBoards; ++b) {
        const uint8_t other = vekAppDevMap[1 - b];
        if (!paired)
            inSystemSet_f(other, 0);
        outcome = boardPhases_f(boards[b], ctl);
        if (outcome.stop)
            return outcome.status;
        if (!paired)
            inSystemSet_f(other, 1);
        later = later && outcome.later;
    }
    if (numBoards == 1)
        inSystemSet_f(vekAppDevMap[1], 0);
    if (later) {
        const GT_STATUS status = closing_f(boards.data(), numBoards, &ctl);
        if (status != GT_OK)
            return status;
    }
    GT_STATUS result = GT_OK;
    const vekAppExitsT &exits = vekAppState_g.exits;
    for (uint32_t b = 0; exits.exit6 != nullptr && b < numBoards; ++b)
        result = exits.exit6(&ctl, localUnits[b]);
    return result;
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
