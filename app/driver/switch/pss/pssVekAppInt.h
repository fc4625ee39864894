// The SDK application layer's own state, shared by its files.
#pragma once

#include <array>
#include <cstdint>

#include "pssVekApp.h"

struct vekAppExitsT {
    vekAppExitCtlT exit0;
    vekAppExitCtlT exit1;
    vekAppExit2T exit2;
    vekAppExit3T exit3;
    vekAppExit4T exit4;
    vekAppExit5T exit5;
    vekAppExit6T exit6;
};

inline constexpr uint32_t VEK_APP_ALL_SELECTED = 0xFFFFFFFF;
inline constexpr uint32_t VEK_APP_WORK_BUFFER_SIZE = 1500;

struct vekAppStateT {
    uint32_t sysInitialised;
    uint32_t generalInitDone;
    uint32_t reloadEeprom;
    uint8_t localUnitNum;
    uint32_t deviceSelect = VEK_APP_ALL_SELECTED;
    uint32_t regListVariant;
    uint32_t onceDone;
    uint32_t onceBoardIndex;
    uint32_t onceRevision;
    uint32_t onceLocalUnitNum;
    std::array<uint32_t, VEK_APP_MAX_DEVICES> ppPhase2Done;
    std::array<uint32_t, VEK_APP_MAX_DEVICES> faPhase2Done;
    std::array<uint32_t, VEK_APP_MAX_DEVICES> xbarPhase2Done;
    std::array<uint8_t, VEK_APP_WORK_BUFFER_SIZE> workBuffer;
    vekAppExitsT exits;
};
extern vekAppStateT vekAppState_g;

// The devices one pass of the phases walks, and how many of each kind.
struct vekAppDevListT {
    std::array<uint8_t, VEK_APP_MAX_DEVICES> devices;
    uint8_t numPp;
    uint8_t numFa;
    uint8_t numXbar;
};

// A device map entry that names a device of the store.
inline bool vekAppDevListed(uint8_t device)
{
    return device != VEK_APP_DEV_NONE && device < VEK_APP_MAX_DEVICES;
}

// True when a PCI device id is in a group of ids.
template <size_t N>
bool vekAppIdInGroup(const std::array<uint16_t, N> &group, uint16_t id)
{
    for (uint16_t member : group) {
        if (member == id)
            return true;
    }
    return false;
}
// The PCI device id of the first device of the device map (0 when none).
uint16_t vekAppFirstDeviceId();

// 1 when the board index is in the supported-board list.
bool vekAppBoardSupported(uint32_t boardIndex);
// The default register lists by the packet processor's device type.
GT_STATUS vekAppPpRegListDefault(uint32_t deviceType, uint32_t variant, const kitRegListEntryT **list,
                                 uint32_t *count);
GT_STATUS vekAppFaRegListDefault(uint32_t deviceType, const kitRegListEntryT **list, uint32_t *count);

GT_STATUS vekAppGeneralInit(uint32_t localUnitNum, uint32_t reloadEeprom);
GT_STATUS vekAppPhase1(uint8_t revision, const vekAppBoardFuncsT &funcs, const vekAppDevListT &list);
GT_STATUS vekAppPhase2(uint8_t revision, const vekAppBoardFuncsT &funcs, const vekAppDevListT &list);
// One board of an initialisation: its revision, its routine record and
// the devices its phases visit.
struct vekAppBoardRunT {
    uint8_t revision;
    vekAppBoardFuncsT funcs;
    vekAppDevListT list;
};
// The logical initialisation of one or two boards (their records merged).
GT_STATUS vekAppLogicalInit(const vekAppBoardRunT *boards, uint32_t numBoards, vekAppInitCtlT *ctl);
// Forgets every parameter.
void vekAppParamsClear();
