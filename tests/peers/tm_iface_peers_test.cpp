// The switch-port loopback test on a real wire: board 255 started in the
// test process over the switch-chip model, device 0's port 0 attached to a
// veth whose far end, eth0 of host h1, carries a tc mirred loopback plug.
// The port row runs through the test manager's slots and queue: with the
// plug every frame comes back good and h1 sees the tagged test frame, and
// the row halts without a message when h1 takes its end down; with
// nothing sent back the eleventh loss warns once and halts the row; a
// foreign frame twice within a second halts it as an active LAN.
#include <array>
#include <chrono>
#include <cstring>
#include <string>

#include "pssVekAppIntWa.h"
#include "switch_model_step.h"
#include "swmx_boot_unit.h"
#include "swmxmain.h"
#include "switchkit_attach.h"
#include "switchkit_seam.h"
#include "swicapture.h"
#include "test_netns.h"
#include "tm.h"
#include "tmiface.h"
#include "utlmsg.h"
#include "utlprint.h"
#include "vlan.h"

namespace {

using namespace std::chrono_literals;

constexpr auto TRAFFIC_LIMIT = 10s;
constexpr utlPrintHandleT HANDLE = 0x1F07;

// Says "ready" once its socket listens, then prints the first frame of
// EtherType 0x9000 on eth0: its VID from the kernel's tag data and its
// bytes from the source address on, in hex.
const char *const RECEIVE_TEST_FRAME =
    "import socket, struct, time\n"
    "s = socket.socket(socket.AF_PACKET, socket.SOCK_RAW, socket.htons(3))\n"
    "s.setsockopt(263, 8, 1)\n"
    "s.bind(('eth0', 0))\n"
    "s.settimeout(0.2)\n"
    "print('ready', flush=True)\n"
    "end = time.time() + 8\n"
    "while time.time() < end:\n"
    "    try:\n"
    "        f, anc, flags, addr = s.recvmsg(2048, 1024)\n"
    "    except socket.timeout:\n"
    "        continue\n"
    "    if f[12:14] != b'\\x90\\x00':\n"
    "        continue\n"
    "    vid = -1\n"
    "    for level, kind, data in anc:\n"
    "        if level == 263 and kind == 8:\n"
    "            status, length, snaplen, mac, net, tci, tpid = struct.unpack('IIIHHHH', data[:20])\n"
    "            if status & 0x10:\n"
    "                vid = tci & 0xFFF\n"
    "    print(vid, f[0:12].hex(), f[12:].hex(), flush=True)\n"
    "    break\n";

// Two frames from a foreign station, a tenth of a second apart.
const char *const SEND_FOREIGN =
    "import socket, time\n"
    "s = socket.socket(socket.AF_PACKET, socket.SOCK_RAW)\n"
    "s.bind(('eth0', 0))\n"
    "for _ in range(2):\n"
    "    s.send(b'\\xff' * 6 + bytes([2, 0, 0, 0, 0, 0x77]) + b'\\x88\\xb5' + bytes(46))\n"
    "    time.sleep(0.1)\n";

// The two texts of module 18 these tests look for (the command module
// installs the whole table in the unit).
std::array<const char *, 275 - UTL_MSG_MODULE_BASE> texts_f = [] {
    std::array<const char *, 275 - UTL_MSG_MODULE_BASE> texts{};
    texts[273 - UTL_MSG_MODULE_BASE] = "Test on %s%P halted; active LAN detected";
    texts[274 - UTL_MSG_MODULE_BASE] = "Warning test on %s%P; data signal failure or\r\ntransceiver not connected";
    return texts;
}();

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

class TmIfacePeersTest : public swmxBootTest {
protected:
    void SetUp() override
    {
        missing_ = TestNetnsMissing();
        if (!missing_.empty())
            GTEST_SKIP() << missing_;
        swmxBootTest::SetUp();
        Start();
        vlanInit();
        utlMsgModuleTableSet(18, utlMsgTableT(texts_f.data(), texts_f.size()));
        utlPrintCaptureSet(true);
    }
    void TearDown() override
    {
        if (!missing_.empty())
            return;
        tmRowsFree();
        utlMsgModuleTableSet(18, utlMsgTableT());
        tmRxQueueFlush();
        utlPrintCaptureSet(false);
        SwitchKitPortEgressSet(0, 0, nullptr, nullptr);
        SwitchKitAttachClose(attachment_);
        swmxBootTest::TearDown();
    }
    // The unit's end of the veth on device port 0, the port up, and one
    // port row for it.
    void Wire(const TestNetns &unit)
    {
        {
            TestNetnsEnter inside(unit);
            ASSERT_TRUE(inside.Entered());
            std::string reason;
            ASSERT_EQ(SwitchKitAttachOpen("if:sw1", {wireFrame_f, wireLink_f, nullptr}, &attachment_, &reason), GT_OK)
                << reason;
        }
        SwitchKitPortEgressSet(0, 0, egress_f, attachment_);
        PortUp(0, 0);
        port_ = switchInstTable_g[0]->absPort[0];
        portMap_[0] = port_;
        tmBoardCountsT counts{};
        counts.portMap = portMap_;
        ASSERT_EQ(tmRowsBuild(counts), 2u);  // the loopback row and the cable row
        ASSERT_EQ(tmTestStart(HANDLE, 1, TM_TEST_FULL, 1, 0, nullptr), TM_OK);
        row_ = tmTestRowGet(1);
        ASSERT_NE(row_, nullptr);
    }
    // The model, the interrupt and the idle entry, the test manager's queue
    // and, every `tickEvery`, its 100 ms step, until `done` (bounded).
    template <typename F>
    bool RunUntil(F done, std::chrono::milliseconds tickEvery = 100ms)
    {
        auto nextTick = std::chrono::steady_clock::now() + tickEvery;
        return SwitchModelRunUntil(
            {attachment_},
            [&] {
                while (tmRxQueuePending())
                    tmService();
                if (std::chrono::steady_clock::now() >= nextTick) {
                    tmTick();
                    nextTick = std::chrono::steady_clock::now() + tickEvery;
                }
                return done();
            },
            TRAFFIC_LIMIT);
    }
    std::string missing_;
    switchKitAttachmentT *attachment_ = nullptr;
    absPortNumT port_ = 0;
    uint32_t portMap_[1] = {};
    tmTestT *row_ = nullptr;
};

TEST_F(TmIfacePeersTest, WithThePlugEveryFrameComesBackGoodAndTheWireCarriesTheTaggedFrame)
{
    TestNetns unit("tmi1");
    TestNetns h1("tmi1h");
    ASSERT_TRUE(unit.Made());
    ASSERT_TRUE(h1.Made());
    for (const TestNetns *netns : {&unit, &h1})
        ASSERT_TRUE(netns->Run({"sysctl", "-qw", "net.ipv6.conf.default.disable_ipv6=1"}));
    TestVeth wire(unit, "sw1", h1, "eth0");
    ASSERT_TRUE(wire.Made());
    ASSERT_TRUE(h1.Run({"tc", "qdisc", "add", "dev", "eth0", "ingress"}));
    ASSERT_TRUE(h1.Run({"tc", "filter", "add", "dev", "eth0", "parent", "ffff:", "protocol", "all", "u32", "match",
                        "u32", "0", "0", "action", "mirred", "egress", "redirect", "dev", "eth0"}));
    TestProcess listener({"python3", "-c", RECEIVE_TEST_FRAME}, &h1);
    ASSERT_TRUE(listener.WaitForOutput("ready", 8s)) << "no listener in h1";
    Wire(unit);

    EXPECT_TRUE(RunUntil([&] { return row_->modes[0].good >= 5; })) << row_->modes[0].good;
    EXPECT_EQ(row_->modes[0].bad, 0u);
    EXPECT_EQ(row_->resultState, TM_RESULT_TESTING);
    int status = -1;
    std::string said;
    listener.Wait(8s, &status, &said);
    const std::string tail = said.substr(said.find("ready\n") + 6);
    char text[32] = {};
    std::snprintf(text, sizeof text, "%u ", port_ + 101);
    EXPECT_EQ(tail.rfind(text, 0), 0u) << tail;
    // Addresses 00:00:CD:00:00:01 from 00:00:CD:00:00:00, EtherType 0x9000,
    // the length word and "<Testing port0>".
    EXPECT_NE(tail.find("0000cd0000010000cd000000 9000"
                        "0000000f3c54657374696e6720706f7274303e"),
              std::string::npos)
        << tail;

    // Stopped by command: complete, the port's hook and test mode gone.
    tmTestStop(1, 1);
    EXPECT_EQ(row_->resultState, TM_RESULT_COMPLETE);
    EXPECT_EQ(switchCaptureActive(), 0u);

    // Started again and the peer taken down: halted on the lost link, silently.
    ASSERT_EQ(tmTestStart(HANDLE, 1, TM_TEST_FULL, 1, 0, nullptr), TM_OK);
    row_->announce = 1;
    utlPrintCaptureTake(HANDLE);
    ASSERT_TRUE(h1.Run({"ip", "link", "set", "eth0", "down"}));
    EXPECT_TRUE(RunUntil([&] { return row_->running == 0; }, 10ms));
    EXPECT_EQ(row_->resultState, TM_RESULT_HALTED);
    EXPECT_EQ(utlPrintCaptureTake(HANDLE), "");
}

TEST_F(TmIfacePeersTest, NothingSentBackWarnsOnceAndHaltsAndAForeignStationHaltsAsAnActiveLan)
{
    TestNetns unit("tmi2");
    TestNetns h1("tmi2h");
    ASSERT_TRUE(unit.Made());
    ASSERT_TRUE(h1.Made());
    for (const TestNetns *netns : {&unit, &h1})
        ASSERT_TRUE(netns->Run({"sysctl", "-qw", "net.ipv6.conf.default.disable_ipv6=1"}));
    TestVeth wire(unit, "sw1", h1, "eth0");
    ASSERT_TRUE(wire.Made());
    Wire(unit);

    // No plug: the reply waits run out (the step runs fast, nothing can come back).
    EXPECT_TRUE(RunUntil([&] { return row_->running == 0; }, 1ms));
    EXPECT_EQ(row_->resultState, TM_RESULT_HALTED);
    EXPECT_EQ(row_->modes[0].noReply, 11u);
    const std::string printed = utlPrintCaptureTake(HANDLE);
    const std::string warning = "data signal failure or";
    EXPECT_NE(printed.find(warning), std::string::npos) << printed;
    EXPECT_EQ(printed.find(warning), printed.rfind(warning)) << printed;

    // Started again, announced as from a serial terminal: h1's foreign frames halt it.
    ASSERT_EQ(tmTestStart(HANDLE, 1, TM_TEST_FULL, 1, 0, nullptr), TM_OK);
    row_->announce = 1;
    ASSERT_TRUE(h1.Run({"python3", "-c", SEND_FOREIGN}));
    EXPECT_TRUE(RunUntil([&] { return row_->running == 0; }));
    EXPECT_EQ(row_->resultState, TM_RESULT_HALTED);
    EXPECT_EQ(row_->modes[0].foreign, 2u);
    EXPECT_NE(utlPrintCaptureTake(HANDLE).find("halted; active LAN detected"), std::string::npos);
}

}  // namespace
