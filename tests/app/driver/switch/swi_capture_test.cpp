// Port capture on board 255 over the recording driver: frames of a
// captured port reach the hook, learning follows the captures, test frames
// leave through the port.
#include <cstring>
#include <vector>

#include "swicapture.h"
#include "vlan.h"
#include "swiprim.h"
#include "switch_unit.h"

namespace {

std::vector<uint32_t> hooked_f;  // the hook data of each frame the hook got
void hook_f(switchPktT *packet)
{
    hooked_f.push_back(switchPktInfo(packet)->hookData);
    monoAppBufferChainFree(packet);
}

std::vector<std::pair<uint32_t, uint32_t>> learning_f;  // (instance, enable)
int32_t learningSlot_f(switchInstanceT *instance, uint32_t enable)
{
    learning_f.emplace_back(instance->index, enable);
    return 0;
}

class SwiCapture : public switchUnitTest {
protected:
    void SetUp() override
    {
        switchUnitTest::SetUp();
        swmxDriverFuncs_g.vlanCreate = [](switchInstanceT *, const vlanKeyT *, uint32_t, uint32_t) { return 0; };
        Boot(255);
        for (uint32_t index = 0; index < 2; ++index) {
            switchInstTable_g[index]->rtn.macLearningSet = learningSlot_f;
            for (uint32_t k = 0; k < 12; ++k)
                PortUp(index, k);
        }
        // VLAN 1 holds every port: the test frame of VID 1 has a spanning-tree instance.
        vlanInit();
        switchPortGet(Port(5))->siModeAct &= ~0x40u;
        hooked_f.clear();
        learning_f.clear();
        switchWork_g = 0;
    }
    void TearDown() override
    {
        switchCaptureClear();
        switchUnitTest::TearDown();
    }
    static absPortNumT Port(uint32_t display) { return switchPortGetAbsPortNum(display); }
    static switchCaptureRequestT Request(uint32_t display, uint32_t data)
    {
        return {SWITCH_CAPTURE_MODE, Port(display), data, {}, hook_f};
    }
    // A frame in from a front port, through the receive path.
    static void In(uint32_t display)
    {
        const switchPortT *record = switchPortGet(Port(display));
        std::vector<uint8_t> head(HOST_DA, HOST_DA + 6);
        head.insert(head.end(), {0x02, 0x00, 0x00, 0x00, 0x00, 0x01, 0x81, 0x00, 0x00, 0x01, 0x08, 0x00});
        switchPktT *packet = Frame(head, 64);
        switchPktInfo(packet)->port = Port(display);
        fake_g.rxWaiting[record->instIndex].push_back(packet);
        switchWork_g |= 0x20;
        switchIdleEntry();
    }
};

TEST_F(SwiCapture, ACapturedPortsFramesGoToTheHookAndLearningStops)
{
    switchSettings_g.learningEnabled = 1;
    switchCaptureRequestT request = Request(3, 0x33);
    ASSERT_EQ(switchCaptureEnable(&request), 1u);
    EXPECT_EQ(switchSettings_g.learningEnabled, 0u);
    EXPECT_EQ(learning_f, (std::vector<std::pair<uint32_t, uint32_t>>{{0, 0}, {1, 0}}));
    uint8_t mac[6];
    std::memcpy(mac, switchSettings_g.mac, 6);
    mac[5] = static_cast<uint8_t>(mac[5] + switchPortGet(Port(3))->portOnDevice);
    EXPECT_EQ(std::memcmp(request.mac, mac, 6), 0);
    for (int i = 0; i < 3; ++i)
        In(3);
    In(4);
    EXPECT_EQ(hooked_f, (std::vector<uint32_t>{0x33, 0x33, 0x33}));

    // A test frame leaves through the captured port.
    std::vector<uint8_t> head(HOST_DA, HOST_DA + 6);
    head.insert(head.end(), {0x02, 0x00, 0x00, 0x00, 0x00, 0x01, 0x81, 0x00, 0x00, 0x01});
    switchPktT *test = Frame(head, 64);
    switchCaptureTxPkt(test, Port(3), 1);
    const std::vector<switchPktT *> queued = Queue(0);
    ASSERT_EQ(queued.size(), 1u);
    const uint32_t devicePort = switchPortGet(Port(3))->portOnDevice;
    EXPECT_EQ(switchPktInfo(queued[0])->untaggedMask[1], 1u << devicePort);
    EXPECT_EQ(switchPktInfo(queued[0])->port, devicePort);

    EXPECT_EQ(switchCaptureDisable(Port(3)), 1u);
    EXPECT_EQ(switchSettings_g.learningEnabled, 1u);
    EXPECT_EQ(switchCaptureDisable(Port(3)), 0u);
    In(3);
    EXPECT_EQ(hooked_f.size(), 3u);
}

TEST_F(SwiCapture, RefusedWithoutLinkModeOrRecord)
{
    switchCaptureRequestT down = Request(5, 1);
    EXPECT_EQ(switchCaptureEnable(&down), 0u);
    switchCaptureRequestT mode = Request(3, 1);
    mode.mode = 2;
    EXPECT_EQ(switchCaptureEnable(&mode), 0u);
    switchCaptureRequestT none = Request(3, 1);
    none.port = SWITCH_PORT_NONE;
    EXPECT_EQ(switchCaptureEnable(&none), 0u);
    EXPECT_EQ(switchCaptureActive(), 0u);
}

// Fault: ending the last capture of an instance switched learning on, even
// when the operator had it off or another instance still captured.
TEST_F(SwiCapture, LearningComesBackOnlyAfterTheLastCaptureAndOnlyIfCaptureTookItOff)
{
    switchSettings_g.learningEnabled = 1;
    switchCaptureRequestT first = Request(3, 1);
    switchCaptureRequestT second = Request(15, 2);
    ASSERT_EQ(switchCaptureEnable(&first), 1u);
    ASSERT_EQ(switchCaptureEnable(&second), 1u);
    EXPECT_EQ(switchCaptureDisable(Port(3)), 1u);
    EXPECT_EQ(switchSettings_g.learningEnabled, 0u) << "instance 1 still captures";
    EXPECT_EQ(switchCaptureDisable(Port(15)), 1u);
    EXPECT_EQ(switchSettings_g.learningEnabled, 1u);

    learning_f.clear();
    switchSettings_g.learningEnabled = 0;
    ASSERT_EQ(switchCaptureEnable(&first), 1u);
    EXPECT_EQ(switchCaptureDisable(Port(3)), 1u);
    EXPECT_EQ(switchSettings_g.learningEnabled, 0u);
    EXPECT_TRUE(learning_f.empty());
}

}  // namespace
