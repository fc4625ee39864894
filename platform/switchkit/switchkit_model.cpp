// The model made as one board: the device side and the data path joined,
// the board description's ports attached, the control socket's routines.
#include <vector>

#include "switchkit_cable.h"
#include "switchkit_control.h"
#include "switchkit_log.h"
#include "switchkit_model.h"
#include "switchkit_modelint.h"
#include "switchkit_path.h"
#include "switchkit_phy.h"
#include "switchkit_sdma.h"
#include "switchkit_selftest.h"

namespace {

// The cause a link change raises follows the device's family.
uint32_t linkFamilyOf(const switchKitFamilyT &family)
{
    return family.deviceFamily == SWITCHKIT_FAMILY_10G ? SWITCHKIT_LINK_FAMILY_TENGIGABIT
                                                       : family.intFamily;
}

GT_STATUS controlAttach(void *, uint8_t device, uint8_t port, const std::string &spec,
                        std::string *reason)
{
    return SwitchKitModelPortAttach(device, port, spec, reason);
}

GT_STATUS controlDetach(void *, uint8_t device, uint8_t port, std::string *reason)
{
    const GT_STATUS status = SwitchKitModelPortDetach(device, port);
    if (status != GT_OK)
        *reason = "the board has no such port";
    return status;
}

GT_STATUS controlCarrier(void *, uint8_t device, uint8_t port, bool up, std::string *reason)
{
    const GT_STATUS status = SwitchKitModelPortCarrierSet(device, port, up);
    if (status != GT_OK)
        *reason = "the port's wire has no carrier to set (attach an interface, an in-process link or a TAP)";
    return status;
}

// A forced link-down reaches the port's wire; a port without a wire, or
// whose wire has no carrier of its own, has nothing to follow it.
void carrierFollow(uint8_t device, uint8_t port, bool up)
{
    SwitchKitModelPortCarrierSet(device, port, up);
}

GT_STATUS controlFault(void *, const switchKitControlFaultT &fault, std::string *reason)
{
    switch (fault.kind) {
    case switchKitFaultKindT::Call:
        SwitchKitCallFaultSet(fault.call, fault.status);
        return GT_OK;
    case switchKitFaultKindT::Clear:
        SwitchKitCallFaultsClear();
        for (uint8_t device = 0; device < SWITCHKIT_DEVICE_SLOTS; device++)
            SwitchKitRxDescriptorsWithhold(device, 0);  // devices not created answer no
        return GT_OK;
    case switchKitFaultKindT::Withhold:
        if (SwitchKitRxDescriptorsWithhold(fault.device, fault.count) == GT_OK)
            return GT_OK;
        *reason = "no device " + std::to_string(fault.device);
        return GT_BAD_PARAM;
    }
    *reason = "unknown fault";
    return GT_BAD_PARAM;
}

GT_STATUS controlShow(void *, std::vector<switchKitControlPortT> *ports, std::string *)
{
    for (uint8_t device = 0; device < SWITCHKIT_MAX_DEVICES; device++)
        for (uint8_t port = 0; port < SwitchKitPathPortCount(device); port++)
            ports->push_back({device, port, SwitchKitModelPortText(device, port),
                              SwitchKitModelPortLinkUp(device, port)});
    return GT_OK;
}

GT_STATUS controlXgphyWrites(void *, uint8_t device, uint8_t port, std::vector<switchKitPhy10GWriteT> *writes,
                             std::string *reason)
{
    const GT_STATUS status = SwitchKitPhy10GWritesGet(device, port, writes);
    if (status != GT_OK)
        *reason = "the board has no such port";
    return status;
}

GT_STATUS controlXgphySet(void *, uint8_t device, uint8_t port, uint32_t mmd, uint16_t reg, uint16_t value,
                          std::string *reason)
{
    const GT_STATUS status = SwitchKitPhy10GRegSet(device, port, mmd, reg, value);
    if (status != GT_OK)
        *reason = "the board has no such port";
    return status;
}

GT_STATUS controlCable(void *, uint8_t device, uint8_t port, const switchKitControlCableT &cable,
                       std::string *reason)
{
    const GT_STATUS status = cable.clear ? SwitchKitCableClear(device, port)
                                         : SwitchKitCablePairSet(device, port, cable.pair, cable.status,
                                                                 cable.distance);
    if (status != GT_OK)
        *reason = "the board has no such port";
    return status;
}

constexpr switchKitControlRoutinesT CONTROL_ROUTINES = {
    controlAttach, controlDetach, controlCarrier, controlFault,    controlShow, nullptr,
    skModelCalls,  skModelFdb,    skModelVlan,    skModelVlans,    skModelCounters, skModelStp,
    controlXgphyWrites, controlXgphySet, controlCable, skModelLeds};

}  // namespace

GT_STATUS SwitchKitModelCreate(uint32_t boardType, std::span<const switchKitDeviceOptionsT> options,
                               const switchKitBayModulesT &modules)
{
    SwitchKitModelThreadsStop();
    skModelPortsCloseAll();
    SwitchKitPathReset();
    SwitchKitSelfTestReset();
    GT_STATUS status = SwitchKitBoardCreate(boardType, options, modules);
    if (status != GT_OK)
        return status;
    for (const switchKitPciDeviceT &pci : SwitchKitBoardProcessors(*SwitchKitBoardGet())) {
        const switchKitFamilyT *family = SwitchKitFamilyFind(static_cast<uint16_t>(pci.pciId >> 16));
        if (family == nullptr)
            return GT_FAIL;
        status = SwitchKitPathDeviceCreate(pci.number, family->portCount, linkFamilyOf(*family));
        if (status != GT_OK)
            return status;
    }
    SwitchKitDeviceSideSet(SwitchKitDeviceSideGet());
    SwitchKitDevTransmitRoutineSet(SwitchKitPathCpuTransmit);
    SwitchKitPortCarrierRoutineSet(carrierFollow);
    return GT_OK;
}

GT_STATUS SwitchKitModelFromBoard(const boardDescriptionT &board, const switchKitBayModulesT &modules,
                                  std::string *reason)
{
    std::array<switchKitDeviceOptionsT, BOARD_SWITCH_DEVICES> options;
    for (uint32_t d = 0; d < BOARD_SWITCH_DEVICES; d++) {
        const boardSwitchDeviceT &device = board.switchModel.devices[d];
        options[d].revision = static_cast<uint8_t>(device.revision);
        options[d].d2 = device.d2 == TRUE;
        options[d].lockupProbeFails = device.lockupProbeFails == TRUE;
        kitPclMemoryConfigT &memory = options[d].pclMemory;
        memory.numBlocks = device.pclBlocks != 0 ? device.pclBlocks : memory.numBlocks;
        memory.blockSize = device.pclBlockSize != 0 ? device.pclBlockSize : memory.blockSize;
        memory.maxPcls = device.pclMax != 0 ? device.pclMax : memory.maxPcls;
        options[d].tcCountingMode = device.tcCountingMode;
    }
    if (SwitchKitModelCreate(board.mainBoardType, options, modules) != GT_OK) {
        *reason = "the switch-chip model has no board " + std::to_string(board.mainBoardType);
        return GT_BAD_PARAM;
    }
    GT_STATUS result = GT_OK;
    for (uint8_t d = 0; d < BOARD_SWITCH_DEVICES; d++)
        for (uint8_t p = 0; p < BOARD_SWITCH_PORTS; p++) {
            const boardSwitchAttachT &attach = board.switchModel.devices[d].ports[p];
            if (attach.kind == boardSwitchAttachKindT::None)
                continue;
            std::string why;
            if (SwitchKitModelPortAttach(d, p, BoardSwitchAttachText(attach), &why) != GT_OK) {
                if (result == GT_OK)
                    *reason = "switch.ports." + std::to_string(d) + "." + std::to_string(p) + ": " + why;
                result = GT_FAIL;
            }
        }
    return result;
}

const switchKitControlRoutinesT &SwitchKitModelControlRoutines()
{
    return CONTROL_ROUTINES;
}

GT_STATUS SwitchKitModelControlStart(const std::string &directory, std::string *reason)
{
    return SwitchKitControlStart(directory, CONTROL_ROUTINES, reason);
}
