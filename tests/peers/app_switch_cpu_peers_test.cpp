// The chip layer's CPU packet path against a real host: board 255 started
// in the test process over the switch-chip model in step mode, device 0's
// port 0 attached to a veth whose other end is host h1's eth0. BPDUs that
// h1 sends reach the spanning-tree entry from port 0, tagged with VID 1;
// a frame the switch layer sends to the port arrives in h1 once, untagged.
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "pssVekAppIntWa.h"
#include "swmx_boot_unit.h"
#include "swmxport.h"
#include "switchkit_attach.h"
#include "switchkit_seam.h"
#include "switchkit_test.h"
#include "test_netns.h"

namespace {

using namespace std::chrono_literals;

constexpr auto TRAFFIC_LIMIT = 5s;
constexpr uint32_t BPDUS = 5;

// Five BPDUs from h1's eth0 through a packet socket.
const char *const SEND_BPDUS =
    "import socket\n"
    "s = socket.socket(socket.AF_PACKET, socket.SOCK_RAW)\n"
    "s.bind(('eth0', 0))\n"
    "frame = bytes([1, 0x80, 0xC2, 0, 0, 0, 2, 0, 0, 0, 0, 0x51, 0, 0x26, 0x42, 0x42, 3]) + bytes(43)\n"
    "for _ in range(5):\n"
    "    s.send(frame)\n";
// Waits (at most 5 s) for one frame of EtherType 0x88B5 on eth0 and prints
// its bytes after the source address in hex; counts any further ones for
// a second.
const char *const RECEIVE_ONE =
    "import socket, time\n"
    "s = socket.socket(socket.AF_PACKET, socket.SOCK_RAW, socket.htons(3))\n"
    "s.bind(('eth0', 0))\n"
    "s.settimeout(0.2)\n"
    "seen = []\n"
    "end = time.time() + 5\n"
    "while time.time() < end and (not seen or time.time() < first + 1):\n"
    "    try:\n"
    "        f = s.recv(2048)\n"
    "    except socket.timeout:\n"
    "        continue\n"
    "    if f[12:14] == b'\\x88\\xb5' or f[16:18] == b'\\x88\\xb5':\n"
    "        if not seen:\n"
    "            first = time.time()\n"
    "        seen.append(f[12:18].hex())\n"
    "print(len(seen), ' '.join(seen))\n";

struct caughtT {
    absPortNumT port;
    std::vector<uint8_t> frame;
};
std::vector<caughtT> caught_f;

void catch_f(switchPktT *packet, absPortNumT port)
{
    caught_f.push_back({port, {packet->data, packet->data + packet->length}});
    monoAppBufferChainFree(packet);
}

void wireFrame_f(void *, const uint8_t *frame, uint32_t length)
{
    SwitchKitPortFrameIn(0, 0, frame, length);
}

void wireLink_f(void *, bool up)
{
    SwitchKitPortLinkSet(0, 0, up);
}

void egress_f(void *context, const uint8_t *frame, uint32_t length)
{
    SwitchKitAttachSend(static_cast<switchKitAttachmentT *>(context), frame, length);
}

class AppSwitchCpuPeersTest : public swmxBootTest {
protected:
    void SetUp() override
    {
        missing_ = TestNetnsMissing();
        if (!missing_.empty())
            GTEST_SKIP() << missing_;
        swmxBootTest::SetUp();
        Start();
        caught_f.clear();
        switchRxDelivery_g.stp = catch_f;
    }
    void TearDown() override
    {
        if (!missing_.empty())
            return;
        SwitchKitPortEgressSet(0, 0, nullptr, nullptr);
        SwitchKitAttachClose(attachment_);
        swmxBootTest::TearDown();
    }
    // The model, the interrupt and the idle entry, in turn, until `done` (bounded).
    template <typename F>
    bool RunUntil(F done)
    {
        const auto deadline = std::chrono::steady_clock::now() + TRAFFIC_LIMIT;
        while (std::chrono::steady_clock::now() < deadline) {
            uint32_t frames = 0;
            SwitchKitAttachReceive(attachment_, &frames);
            SwitchKitTestStep();
            monoAppIntLock();
            pssVekAppPpIntService(0);
            monoAppIntUnlock();
            for (int pass = 0; pass < 10 && switchWork_g != 0; ++pass)
                switchIdleEntry();
            if (done())
                return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }
    std::string missing_;
    switchKitAttachmentT *attachment_ = nullptr;
};

TEST_F(AppSwitchCpuPeersTest, BpdusReachTheSpanningTreeEntryAndAFrameLeavesThePortOnce)
{
    TestNetns unit("cpu");
    TestNetns h1("cpuh1");
    ASSERT_TRUE(unit.Made());
    ASSERT_TRUE(h1.Made());
    TestVeth wire(unit, "sw1", h1, "eth0");
    ASSERT_TRUE(wire.Made());
    {
        TestNetnsEnter inside(unit);
        ASSERT_TRUE(inside.Entered());
        std::string reason;
        ASSERT_EQ(SwitchKitAttachOpen("if:sw1", {wireFrame_f, wireLink_f, nullptr}, &attachment_, &reason), GT_OK)
            << reason;
    }
    SwitchKitPortEgressSet(0, 0, egress_f, attachment_);
    switchInstanceT *instance = switchInstTable_g[0];
    swmxDynT &dyn = *swmxDevTable[0];
    const uint32_t rxBefore = dyn.intrCounters[SWMX_INTR_RX_PACKET];
    const uint32_t mibBefore = instance->cpuPortMib->counter[SWITCH_MIB_RX_PACKETS];
    ASSERT_TRUE(h1.Run({"python3", "-c", SEND_BPDUS}));
    EXPECT_TRUE(RunUntil([] { return caught_f.size() >= BPDUS; })) << caught_f.size();
    ASSERT_EQ(caught_f.size(), BPDUS);
    for (const caughtT &c : caught_f) {
        EXPECT_EQ(c.port, instance->absPort[0]);
        ASSERT_GE(c.frame.size(), 20u);
        EXPECT_EQ(c.frame[12], 0x81);
        EXPECT_EQ((c.frame[14] << 8 | c.frame[15]) & 0xFFF, 1);
        EXPECT_EQ(c.frame[18], 0x42);
    }
    EXPECT_EQ(dyn.intrCounters[SWMX_INTR_RX_PACKET], rxBefore + BPDUS);
    EXPECT_EQ(instance->cpuPortMib->counter[SWITCH_MIB_RX_PACKETS], mibBefore + BPDUS);

    // The switch layer's transmit to the port: h1 sees it once, untagged.
    std::string received;
    std::thread listener([&] { h1.Run({"python3", "-c", RECEIVE_ONE}, &received, 8s); });
    std::this_thread::sleep_for(500ms);
    PortUp(0, 0);
    const uint32_t txBefore = dyn.intrCounters[SWMX_INTR_TX_PACKET];
    switchPktT *packet = Frame({0x02, 0, 0, 0, 0, 0x51, 0x02, 0x11, 0x22, 0x33, 0x44, 0x55, 0x81, 0x00, 0x00,
                                0x01, 0x88, 0xB5});
    switchTxPktToPort(packet, instance->absPort[0], 1);
    EXPECT_TRUE(RunUntil([&] { return dyn.intrCounters[SWMX_INTR_TX_PACKET] > txBefore; }));
    listener.join();
    EXPECT_EQ(received.rfind("1 88b5", 0), 0u) << received;
}

}  // namespace
