// Hardware filters and capture against real hosts: board 255 started in the
// test process over the switch-chip model in step mode, device 0's ports 0
// and 1 attached to veths whose other ends are hosts h1 and h2. Frames from
// h1 to a station X reach h2 until a classifier rule for X is in hardware
// filter 1 with DISCARD, and again once the filter is deleted; with DISCARD
// and COPY they reach the CPU and no host. A captured port's frames reach
// the capture hook, and a test frame sent through capture reaches its host.
#include <chrono>
#include <string>
#include <thread>

#include "class.h"
#include "classint.h"
#include "pssVekAppIntWa.h"
#include "swicapture.h"
#include "swiprim.h"
#include "swihwf.h"
#include "switch_model_step.h"
#include "swmx_boot_unit.h"
#include "swmxmain.h"
#include "switchkit_attach.h"
#include "switchkit_seam.h"
#include "switchkit_test.h"
#include "switchkit_vlan.h"
#include "vlan.h"
#include "test_netns.h"

namespace {

using namespace std::chrono_literals;

constexpr auto TRAFFIC_LIMIT = 5s;
constexpr uint32_t RULE_X = 1;
constexpr uint8_t STATION_X[6] = {0x02, 0x00, 0x00, 0x00, 0x00, 0x58};

// Five frames of EtherType 0x88B5 from h1's eth0 to X.
const char *const SEND_TO_X =
    "import socket\n"
    "s = socket.socket(socket.AF_PACKET, socket.SOCK_RAW)\n"
    "s.bind(('eth0', 0))\n"
    "for n in range(5):\n"
    "    s.send(bytes([2, 0, 0, 0, 0, 0x58, 2, 0, 0, 0, 0, 0xA1, 0x88, 0xB5]) + bytes(46))\n";
// Says "ready", then counts the frames of EtherType 0x88B5 on eth0 until
// it has the five or five seconds have passed, and prints the count.
const char *const COUNT =
    "import socket, sys, time\n"
    "s = socket.socket(socket.AF_PACKET, socket.SOCK_RAW, socket.htons(3))\n"
    "s.bind(('eth0', 0))\n"
    "s.settimeout(0.1)\n"
    "print('ready'); sys.stdout.flush()\n"
    "n = 0\n"
    "end = time.time() + 5\n"
    "while time.time() < end and n < 5:\n"
    "    try:\n"
    "        f = s.recv(2048)\n"
    "    except socket.timeout:\n"
    "        continue\n"
    "    if f[12:14] == b'\\x88\\xb5' or f[16:18] == b'\\x88\\xb5':\n"
    "        n += 1\n"
    "print(n)\n";

void wireFrame_f(void *context, const uint8_t *frame, uint32_t length)
{
    SwitchKitPortFrameIn(0, static_cast<uint8_t>(reinterpret_cast<uintptr_t>(context)), frame, length);
}

void wireLink_f(void *context, bool up)
{
    SwitchKitPortLinkSet(0, static_cast<uint8_t>(reinterpret_cast<uintptr_t>(context)), up);
}

void egress_f(void *context, const uint8_t *frame, uint32_t length)
{
    SwitchKitAttachSend(static_cast<switchKitAttachmentT *>(context), frame, length);
}

uint32_t hooked_f = 0;
void hook_f(switchPktT *packet)
{
    ++hooked_f;
    monoAppBufferChainFree(packet);
}

class AppSwitchHwfPeersTest : public swmxBootTest {
protected:
    void SetUp() override
    {
        missing_ = TestNetnsMissing();
        if (!missing_.empty())
            GTEST_SKIP() << missing_;
        swmxBootTest::SetUp();
        Start();
        // VLAN 1 holds every port: its frames have a spanning-tree instance.
        vlanInit();
        classInit();
        classRuleT *rule = classRuleCreate(RULE_X);
        ASSERT_NE(rule, nullptr);
        rule->l2Type = CLASS_RULE_L2_ETH_TYPE;
        rule->layer2Params = CLASS_L2_MACDADDR_SET;
        std::copy(STATION_X, STATION_X + 6, rule->macDAddr);
        ASSERT_EQ(classRuleInsert(rule), 1u);
    }
    void TearDown() override
    {
        if (!missing_.empty())
            return;
        for (uint8_t k = 0; k < 2; ++k)
            SwitchKitPortEgressSet(0, k, nullptr, nullptr);
        for (switchKitAttachmentT *attachment : attachments_)
            SwitchKitAttachClose(attachment);
        switchCaptureClear();
        switchHwFilterListClear();
        classInit();
        swmxBootTest::TearDown();
    }
    // The model, the interrupt and the idle entry, in turn, until `done` (bounded).
    template <typename F>
    bool RunUntil(F done)
    {
        return SwitchModelRunUntil({attachments_[0], attachments_[1]}, done, TRAFFIC_LIMIT);
    }
    void Attach(const TestNetns &unit, const std::string &name, uint32_t k)
    {
        TestNetnsEnter inside(unit);
        ASSERT_TRUE(inside.Entered());
        std::string reason;
        void *context = reinterpret_cast<void *>(static_cast<uintptr_t>(k));
        switchKitAttachmentT *attachment = nullptr;
        ASSERT_EQ(SwitchKitAttachOpen("if:" + name, {wireFrame_f, wireLink_f, context}, &attachment, &reason), GT_OK)
            << reason;
        attachments_[k] = attachment;
        SwitchKitPortEgressSet(0, static_cast<uint8_t>(k), egress_f, attachment);
    }
    // Runs the model while a host program counts, and gives what it printed
    // after "ready".
    std::string Counted(TestProcess &counter)
    {
        bool stop = false;
        std::thread stepper([&] { RunUntil([&] { return __atomic_load_n(&stop, __ATOMIC_ACQUIRE); }); });
        int status = 0;
        std::string output;
        counter.Wait(15s, &status, &output);
        __atomic_store_n(&stop, true, __ATOMIC_RELEASE);
        stepper.join();
        const size_t ready = output.find("ready\n");
        return ready == std::string::npos ? output : output.substr(ready + 6);
    }
    // h1 sends five frames to X while h2 counts what it gets.
    std::string Round(const TestNetns &h1, const TestNetns &h2)
    {
        TestProcess counter({"python3", "-c", COUNT}, &h2);
        EXPECT_TRUE(counter.WaitForOutput("ready", 20s));
        EXPECT_TRUE(h1.Run({"python3", "-c", SEND_TO_X}));
        return Counted(counter);
    }
    std::string missing_;
    switchKitAttachmentT *attachments_[2] = {};
};

TEST_F(AppSwitchHwfPeersTest, AFilterDiscardsFramesToItsStationUntilItIsDeleted)
{
    TestNetns unit("hwf");
    TestNetns h1("hwfh1");
    TestNetns h2("hwfh2");
    ASSERT_TRUE(unit.Made() && h1.Made() && h2.Made());
    for (const TestNetns *netns : {&unit, &h1, &h2})
        ASSERT_TRUE(netns->Run({"sysctl", "-qw", "net.ipv6.conf.default.disable_ipv6=1"}));
    TestVeth first(unit, "sw1", h1, "eth0");
    TestVeth second(unit, "sw2", h2, "eth0");
    ASSERT_TRUE(first.Made() && second.Made());
    Attach(unit, "sw1", 0);
    Attach(unit, "sw2", 1);
    ASSERT_TRUE(RunUntil([] { return switchPortIsLinkUp(switchInstTable_g[0]->absPort[1]) != 0; }));
    // VLAN 1 untagged on both ports, as the VLAN module programs it, and the
    // ports forwarding.
    vlanKeyT key{};
    std::snprintf(key.name, sizeof key.name, "default");
    key.vid = 1;
    switchVlanCreate(&key, VLAN_TYPE_PORT);
    switchPortMapT members{};
    for (uint32_t k = 0; k < 2; ++k) {
        switchPortMapAddPort(&members, switchInstTable_g[0]->absPort[k]);
        const uint32_t word = swmxPortWord(swmxDevTable[0], k);
        ASSERT_EQ(gvlnSetPvid(word, 1), GT_OK);
        ASSERT_EQ(gstpSetPortState(word, 0, GT_STP_FORWARDING), GT_OK);
    }
    ASSERT_EQ(switchVlanSetPortMap(&key, &members, &switchPortMapEmpty_g), 1u);
    EXPECT_EQ(Round(h1, h2), "5\n") << "flooded before any filter";

    const switchHwFilterRangeT rules{RULE_X, RULE_X};
    const switchHwFilterActionT discard{SWITCH_HWF_DISCARD, 0, 0, 0, nullptr};
    ASSERT_EQ(switchHwFilterAdd(SWITCH_CONSOLE, 1, &rules, 1, &discard, 0, 0, 0, 0), 0);
    EXPECT_EQ(Round(h1, h2), "0\n");

    const switchHwFilterRangeT filters{1, 1};
    ASSERT_EQ(switchHwFilterDelete(SWITCH_CONSOLE, &filters, 1, nullptr, 0, 1, 0, 0), 0);
    EXPECT_EQ(Round(h1, h2), "5\n") << "through again";

    // Trapped: the CPU gets them, no host does.
    const switchHwFilterActionT trap{SWITCH_HWF_DISCARD | SWITCH_HWF_COPY, 0, 0, 0, nullptr};
    ASSERT_EQ(switchHwFilterAdd(SWITCH_CONSOLE, 1, &rules, 1, &trap, 0, 0, 0, 0), 0);
    switchInstanceT *instance = switchInstTable_g[0];
    const uint32_t rxBefore = instance->cpuPortMib->counter[SWITCH_MIB_RX_PACKETS];
    EXPECT_EQ(Round(h1, h2), "0\n");
    EXPECT_GE(instance->cpuPortMib->counter[SWITCH_MIB_RX_PACKETS], rxBefore + 5);

    // Capture of h1's port: its frames reach the hook; a test frame reaches h1.
    hooked_f = 0;
    switchCaptureRequestT request{SWITCH_CAPTURE_MODE, instance->absPort[0], 7, {}, hook_f};
    ASSERT_EQ(switchCaptureEnable(&request), 1u);
    ASSERT_TRUE(h1.Run({"python3", "-c", SEND_TO_X}));
    EXPECT_TRUE(RunUntil([] { return hooked_f >= 5; })) << hooked_f;
    TestProcess counter({"python3", "-c", COUNT}, &h1);
    ASSERT_TRUE(counter.WaitForOutput("ready", 20s));
    switchCaptureTxPkt(Frame({0x02, 0, 0, 0, 0, 0xA1, 0x02, 0x11, 0x22, 0x33, 0x44, 0x55, 0x81, 0x00, 0x00, 0x01,
                              0x88, 0xB5}),
                       instance->absPort[0], 1);
    EXPECT_EQ(Counted(counter), "1\n");
}

}  // namespace
