// The chip layer's CPU packet path against a real host: board 255 started
// in the test process over the switch-chip model in step mode, device 0's
// port 0 attached to a veth whose other end is host h1's eth0. BPDUs that
// h1 sends reach the spanning-tree entry from port 0, tagged with VID 1;
// a frame the switch layer sends to the port arrives in h1 once, untagged,
// or tagged with VID 1 when sent tagged; sources learnt through the CPU and
// a station move.
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "ip.h"
#include "vlan.h"
#include "ipgarp.h"
#include "pssVekAppIntWa.h"
#include "switch_model_step.h"
#include "swmx_boot_unit.h"
#include "swmxmain.h"
#include "swmxport.h"
#include "switchkit_attach.h"
#include "switchkit_fdb.h"
#include "switchkit_seam.h"
#include "switchkit_test.h"
#include "test_netns.h"
#include "utlprint.h"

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
// Says "ready" once its socket listens, waits (at most 5 s) for one frame
// of EtherType 0x88B5 on eth0 and prints its bytes after the source address
// in hex; counts any further ones for a second.
const char *const RECEIVE_ONE =
    "import socket, time\n"
    "s = socket.socket(socket.AF_PACKET, socket.SOCK_RAW, socket.htons(3))\n"
    "s.bind(('eth0', 0))\n"
    "s.settimeout(0.2)\n"
    "print('ready', flush=True)\n"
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

// The same for a tagged frame: the kernel hands the tag over as auxiliary
// data; prints the count and the first frame's VID.
const char *const RECEIVE_TAGGED =
    "import socket, struct, time\n"
    "s = socket.socket(socket.AF_PACKET, socket.SOCK_RAW, socket.htons(3))\n"
    "s.setsockopt(263, 8, 1)\n"
    "s.bind(('eth0', 0))\n"
    "s.settimeout(0.2)\n"
    "print('ready', flush=True)\n"
    "vids = []\n"
    "end = time.time() + 5\n"
    "while time.time() < end and not vids:\n"
    "    try:\n"
    "        f, anc, flags, addr = s.recvmsg(2048, 1024)\n"
    "    except socket.timeout:\n"
    "        continue\n"
    "    if f[12:14] != b'\\x88\\xb5':\n"
    "        continue\n"
    "    for level, kind, data in anc:\n"
    "        if level == 263 and kind == 8:\n"
    "            status, length, snaplen, mac, net, tci, tpid = struct.unpack('IIIHHHH', data[:20])\n"
    "            if status & 0x10:\n"
    "                vids.append(tci & 0xFFF)\n"
    "print(len(vids), vids[0] if vids else '')\n";

// What a listener said after its "ready".
std::string heard_f(TestProcess &listener)
{
    int status = -1;
    std::string said;
    listener.Wait(8s, &status, &said);
    const size_t at = said.find("ready\n");
    return at == std::string::npos ? said : said.substr(at + 6);
}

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

// The context of a wire's routines: the device port it is attached to.
void wireFrame_f(void *context, const uint8_t *frame, uint32_t length)
{
    SwitchKitPortFrameIn(0, static_cast<uint8_t>(reinterpret_cast<uintptr_t>(context)), frame, length);
}

void wireLink_f(void *context, bool up)
{
    SwitchKitPortLinkSet(0, static_cast<uint8_t>(reinterpret_cast<uintptr_t>(context)), up);
}

// Three frames of EtherType 0x88B5 to the broadcast address from h's eth0,
// from the source addresses 02-00-00-00-00-NN given as arguments.
const char *const SEND_FROM =
    "import socket, sys\n"
    "s = socket.socket(socket.AF_PACKET, socket.SOCK_RAW)\n"
    "s.bind(('eth0', 0))\n"
    "for n in sys.argv[1:]:\n"
    "    s.send(b'\\xff' * 6 + bytes([2, 0, 0, 0, 0, int(n)]) + b'\\x88\\xb5' + bytes(46))\n";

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
        // VLAN 1 holds every port: its frames have a spanning-tree instance.
        vlanInit();
        caught_f.clear();
        switchRxDelivery_g.stp = catch_f;
    }
    void TearDown() override
    {
        if (!missing_.empty())
            return;
        SwitchKitPortEgressSet(0, 0, nullptr, nullptr);
        SwitchKitAttachClose(attachment_);
        SwitchKitAttachClose(second_);
        gfdbSetControlledLearning(0);
        swmxBootTest::TearDown();
    }
    // The model, the interrupt and the idle entry, in turn, until `done` (bounded).
    template <typename F>
    bool RunUntil(F done)
    {
        return SwitchModelRunUntil({attachment_, second_}, done, TRAFFIC_LIMIT);
    }
    // Attaches device port k to the unit's end of a veth.
    void Attach(const TestNetns &unit, const std::string &name, uint32_t k, switchKitAttachmentT **attachment)
    {
        TestNetnsEnter inside(unit);
        ASSERT_TRUE(inside.Entered());
        std::string reason;
        void *context = reinterpret_cast<void *>(static_cast<uintptr_t>(k));
        ASSERT_EQ(SwitchKitAttachOpen("if:" + name, {wireFrame_f, wireLink_f, context}, attachment, &reason), GT_OK)
            << reason;
    }
    std::string missing_;
    switchKitAttachmentT *attachment_ = nullptr;
    switchKitAttachmentT *second_ = nullptr;
};

TEST_F(AppSwitchCpuPeersTest, BpdusReachTheSpanningTreeEntryAndAFrameLeavesThePortOnce)
{
    TestNetns unit("cpu");
    TestNetns h1("cpuh1");
    ASSERT_TRUE(unit.Made());
    ASSERT_TRUE(h1.Made());
    // No IPv6 on the wire: h1 then sends only what the test sends.
    for (const TestNetns *netns : {&unit, &h1})
        ASSERT_TRUE(netns->Run({"sysctl", "-qw", "net.ipv6.conf.default.disable_ipv6=1"}));
    TestVeth wire(unit, "sw1", h1, "eth0");
    ASSERT_TRUE(wire.Made());
    Attach(unit, "sw1", 0, &attachment_);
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
    TestProcess listener({"python3", "-c", RECEIVE_ONE}, &h1);
    ASSERT_TRUE(listener.WaitForOutput("ready", 8s)) << "no listener in h1";
    PortUp(0, 0);
    const uint32_t txBefore = dyn.intrCounters[SWMX_INTR_TX_PACKET];
    switchPktT *packet = Frame({0x02, 0, 0, 0, 0, 0x51, 0x02, 0x11, 0x22, 0x33, 0x44, 0x55, 0x81, 0x00, 0x00,
                                0x01, 0x88, 0xB5});
    switchTxPktToPort(packet, instance->absPort[0], 1);
    EXPECT_TRUE(RunUntil([&] { return dyn.intrCounters[SWMX_INTR_TX_PACKET] > txBefore; }));
    const std::string received = heard_f(listener);
    EXPECT_EQ(received.rfind("1 88b5", 0), 0u) << received;

    // Sent tagged: h1 sees the 802.1Q tag with VID 1.
    TestProcess tagged({"python3", "-c", RECEIVE_TAGGED}, &h1);
    ASSERT_TRUE(tagged.WaitForOutput("ready", 8s)) << "no listener in h1";
    const uint32_t sentBefore = dyn.intrCounters[SWMX_INTR_TX_PACKET];
    switchTxPktToPort(Frame({0x02, 0, 0, 0, 0, 0x51, 0x02, 0x11, 0x22, 0x33, 0x44, 0x55, 0x81, 0x00, 0x00, 0x01,
                             0x88, 0xB5}),
                      instance->absPort[0], 0);
    EXPECT_TRUE(RunUntil([&] { return dyn.intrCounters[SWMX_INTR_TX_PACKET] > sentBefore; }));
    const std::string vid = heard_f(tagged);
    EXPECT_EQ(vid.rfind("1 1", 0), 0u) << vid;
}

TEST_F(AppSwitchCpuPeersTest, LearntThroughTheCpuAndAStationMoveReported)
{
    TestNetns unit("lrn");
    TestNetns h1("lrnh1");
    TestNetns h2("lrnh2");
    ASSERT_TRUE(unit.Made());
    ASSERT_TRUE(h1.Made());
    ASSERT_TRUE(h2.Made());
    TestVeth first(unit, "sw1", h1, "eth0");
    TestVeth second(unit, "sw2", h2, "eth0");
    ASSERT_TRUE(first.Made());
    ASSERT_TRUE(second.Made());
    Attach(unit, "sw1", 0, &attachment_);
    Attach(unit, "sw2", 1, &second_);
    // Port 0 learns through the CPU: a learn limit, relearn off, the chips
    // in controlled learning.
    ASSERT_EQ(gfdbSetControlledLearning(1), GT_OK);
    switchPortT *port = switchInstTable_g[0]->dev->ports[0];
    port->learnLimit = 10;
    port->relearn = 0;
    // ARP's delete by station is seen on its debug output.
    constexpr uint32_t ARP_DEBUG = 0x1F02;
    ipArpInit();
    ipArpDebugOutputSet(ARP_DEBUG);
    utlPrintCaptureSet(true);
    utlPrintCaptureTake(ARP_DEBUG);
    ASSERT_TRUE(h1.Run({"python3", "-c", SEND_FROM, "161", "162", "163"}));
    EXPECT_TRUE(RunUntil([&] { return port->staticListCount >= 3; })) << port->staticListCount;
    for (uint8_t last : {161, 162, 163}) {
        const uint8_t mac[6] = {2, 0, 0, 0, 0, last};
        gfdbMacDbRecordT record{};
        ASSERT_EQ(gfdbMacDbLookup(1, mac, &record), GT_OK) << int(last);
        EXPECT_EQ(record.destination, swmxPortWord(swmxDevTable[0], 0));
        EXPECT_EQ(record.isStatic, 0u);
    }
    // h2 sends with the first of them: the station moved.
    ASSERT_TRUE(h2.Run({"python3", "-c", SEND_FROM, "161"}));
    std::string deletes;
    EXPECT_TRUE(RunUntil([&] {
        deletes += utlPrintCaptureTake(ARP_DEBUG);
        return !deletes.empty();
    }));
    EXPECT_EQ(deletes, "\r\nipArpDeleteByMacAndVlan():\r\n    macAddrIn = 02-00-00-00-00-a1, vidIn = 1\r\n");
    ipArpDebugOutputSet(0);
}

}  // namespace
