// The chip layer's operations over the kit model in step mode: board 255
// booted in the switch layer (two instances of 12 ports), the kit's two
// devices made by their phase 1 with the forwarding database up, and each
// instance's chip data as the device initialisation leaves it.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <span>
#include <string>

#include "swmx_kit_unit.h"
#include "swmxmain.h"
#include "switch_unit.h"
#include "switchkit_device.h"
#include "switchkit_log.h"
#include "switchkit_path.h"

class swmxMainTest : public switchUnitTest {
protected:
    void SetUp() override
    {
        switchUnitTest::SetUp();
        Boot(255);
        KitBoard({});
    }
    void TearDown() override
    {
        SwitchKitCallFaultsClear();
        SwitchKitPathReset();
        swmxDevTable.fill(nullptr);
        switchTrunkList_g = nullptr;
        switchUnitTest::TearDown();
    }
    // The kit's board 255 with these device options and device records of
    // the given PCI type; the chip data of both instances.
    void KitBoard(std::span<const switchKitDeviceOptionsT> options, uint32_t deviceType = 0x00D111AB)
    {
        swmxDevTable.fill(nullptr);
        SwitchKitPathReset();
        ASSERT_EQ(SwitchKitBoardCreate(255, options), GT_OK);
        for (uint8_t device = 0; device < 2; ++device) {
            SwmxKitDeviceMake(device, deviceType);
            ASSERT_EQ(SwitchKitPathDeviceCreate(device, 12), GT_OK);
        }
        SwitchKitPathKitInitialisedSet(true);
        for (uint32_t index = 0; index < 2; ++index) {
            switchInstanceT *instance = switchInstTable_g[index];
            ASSERT_NE(instance, nullptr);
            swmxDynT &dyn = dyn_[index];
            dyn = swmxDynT{};
            dyn.switchInstPt = instance;
            dyn.cfgPt = instance->dev;
            dyn.unitNum = instance->dev->unitNumber;
            dyn.devNum = instance->dev->chip[SWMX_CFG_DEVICE_NUMBER] & 0xFF;
            dyn.devInitialised = 1;
            dyn.maxVid = SWMX_VID_RANGE;
            instance->dev->mxDynPt = &dyn;
            swmxDevTable[dyn.devNum] = &dyn;
        }
        SwitchKitCallLogClear();
    }
    static switchInstanceT *Instance(uint32_t index) { return switchInstTable_g[index]; }
    swmxDynT &Dyn(uint32_t index) { return dyn_[index]; }
    // Instance i's port record of port on device k.
    static switchPortT *Port(uint32_t index, uint32_t k) { return switchPortGet(Instance(index)->absPort[k]); }
    // The kit's port word of port on device k of instance i.
    uint32_t Word(uint32_t index, uint32_t k) { return swmxPortWord(&dyn_[index], k); }
    // The logged calls of one name.
    static std::vector<switchKitCallT> Calls(const std::string &name)
    {
        std::vector<switchKitCallT> found;
        for (const switchKitCallT &call : SwitchKitCallLogGet())
            if (call.name == name)
                found.push_back(call);
        return found;
    }
    static void Extended(const char *filter = "all")
    {
        switchTrace_g.flags = SWITCH_DEBUG_EXTENDED;
        switchTraceFilterSet(filter, 43);
    }

private:
    std::array<swmxDynT, 2> dyn_{};
};
