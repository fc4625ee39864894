// The chip layer's VLAN operations over the kit model: the chip-layer test
// board with each instance's rule table made, the VLAN layer played by the
// test (it records the calls the chip layer makes of it), and, on request,
// the data path brought up as start-up leaves it (VLAN 1 untagged on every
// port with the CPU, spanning-tree state forwarding, learning on, a capture
// on every port) so that frames show what the hardware does.
#pragma once

#include <string>
#include <vector>

#include "swmx_main_unit.h"
#include "swmxvlan.h"
#include "switchkit_ip_frames.h"

class swmxVlanTest : public swmxMainTest {
protected:
    void SetUp() override
    {
        swmxMainTest::SetUp();
        for (uint32_t index = 0; index < 2; ++index)
            ASSERT_EQ(swmxVlanDeviceInitialise(&Dyn(index)), 0);
        saved_ = swmxVlanLayer_g;
        layerCalls_().clear();
        swmxVlanLayer_g.assocListCreate = [](const vlanKeyT *key, uint32_t kind) {
            layerCalls_().push_back("list " + std::string(key->name) + " " + std::to_string(kind));
        };
        swmxVlanLayer_g.setType = [](uint32_t type) {
            layerCalls_().push_back("type " + std::to_string(type));
        };
        swmxWorkFlags_g = 0;
    }
    void TearDown() override
    {
        for (uint32_t index = 0; index < 2; ++index) {
            utlListT table = Dyn(index).assocRuleTable;
            while (utlListCountGet(table) != 0)
                delete reinterpret_cast<swmxVlanAssocRuleT *>(utlListRemoveFirst(table));
            utlListDestroy(table);
        }
        swmxVlanLayer_g = saved_;
        swmxMainTest::TearDown();
    }
    static std::vector<std::string> &layerCalls_()
    {
        static std::vector<std::string> calls;
        return calls;
    }
    static std::vector<std::string> LayerCalls() { return layerCalls_(); }
    static const switchDriverFuncsT &Slots() { return swmxDriverFuncs_g; }
    static vlanKeyT Key(uint32_t vid, const char *name = "v")
    {
        vlanKeyT key{};
        std::snprintf(key.name, sizeof(key.name), "%s", name);
        key.vid = vid;
        return key;
    }
    // A map of instance i's ports on device k.
    static switchPortMapT Map(uint32_t index, std::initializer_list<uint32_t> devicePorts)
    {
        switchPortMapT map{};
        for (uint32_t k : devicePorts)
            switchPortMapAddPort(&map, Instance(index)->absPort[k]);
        return map;
    }
    // A VLAN made and given its ports on instance 0 through slots 64 and 67.
    void VlanMake(uint32_t vid, std::initializer_list<uint32_t> untagged, std::initializer_list<uint32_t> tagged = {})
    {
        const vlanKeyT key = Key(vid);
        ASSERT_EQ(Slots().vlanCreate(Instance(0), &key, VLAN_TYPE_MULTIPLE, 0), 0);
        const switchPortMapT u = Map(0, untagged);
        const switchPortMapT t = Map(0, tagged);
        ASSERT_EQ(Slots().vlanSetPortMap(Instance(0), &key, &u, &t), 0);
    }
    // The data path as start-up leaves it, on both devices.
    static void DataPathUp()
    {
        SwitchKitTestDeviceSideInstall();
        kitSysLogicalParamsT logical{};
        logical.maxVid = 4095;
        logical.vidxCount = 8191;
        logical.nextHops = 2500;
        logical.prefixes = 262144;
        logical.mcOutLifIds = 2040;
        ASSERT_EQ(coreSysLogicalInit(logical, nullptr, 0), GT_OK);
        ASSERT_EQ(gvlnSetVlanPorts(1, nullptr, 0, nullptr, 1), GT_OK);
        ASSERT_EQ(gstpSetMode(1, 256), GT_OK);
        for (uint8_t d = 0; d < 2; d++) {
            ASSERT_EQ(SwitchKitPathFabricEnable(d, true), GT_OK);
            SwitchKitTestPortsCapture(d);
            std::array<uint8_t, 16> codes{};
            for (uint8_t p = 0; p < 12; p++) {
                const uint32_t word = PortWord(d, p);
                ASSERT_EQ(gfdbPortLearnEnable(word, 1, 1), GT_OK);
                ASSERT_EQ(gvlnSetPvid(word, 1), GT_OK);
                ASSERT_EQ(gstpSetPortState(word, 0, GT_STP_FORWARDING), GT_OK);
                codes[p / 4] |= SWITCHKIT_PORT_CODE_UNTAGGED << (2 * (p % 4));
            }
            gvlnKitFlagsT flags{0, 0, 1, 1};
            ASSERT_EQ(coreVlanEntryWrite(1, d, codes.data(), &flags, 0), GT_OK);
        }
        SwitchKitCallLogClear();
    }
    // A frame in on device 0's port, run through the pipeline; the frames
    // that left each port.
    static std::vector<switchKitTestFrameT> In(uint8_t port, const std::vector<uint8_t> &frame)
    {
        SwitchKitTestFramesTake();
        SwitchKitTestCpuFramesTake();
        EXPECT_EQ(SwitchKitPortFrameIn(0, port, frame.data(), uint32_t(frame.size())), GT_OK);
        SwitchKitTestStep();
        return SwitchKitTestFramesTake();
    }
    static std::set<uint32_t> Ports(const std::vector<switchKitTestFrameT> &frames)
    {
        std::set<uint32_t> ports;
        for (const switchKitTestFrameT &f : frames)
            ports.insert(f.device * 100u + f.port);
        return ports;
    }
    // The VID of a frame's tag; -1 untagged.
    static int TagOf(const switchKitTestFrameT &f)
    {
        if (f.data.size() < 16 || f.data[12] != 0x81 || f.data[13] != 0x00)
            return -1;
        return (f.data[14] & 0x0F) << 8 | f.data[15];
    }

private:
    swmxVlanLayerT saved_{};
};
