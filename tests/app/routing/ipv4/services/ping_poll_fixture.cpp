#include "ping_poll_fixture.h"

#include <cstdio>

#include "cmd.h"
#include "ip.h"
#include "ipgoutput.h"
#include "ipgpkt.h"
#include "ipgrx.h"
#include "mono.h"
#include "ping.h"
#include "sys.h"
#include "utlprint.h"
#include "utltimer.h"
#include "utltimerint.h"

namespace {

// One 100 ms tick (with the one-second tick on every tenth) and the timers it makes due.
void tick_f(uint32_t tick)
{
    utlTimerTick(&utlTimerTickQueues_g[UTL_TIMER_TICK_100MS]);
    if (tick % 10 == 9)
        utlTimerTick(&utlTimerTickQueues_g[UTL_TIMER_TICK_1S]);
    utlTimerProcess();
    for (int pass = 0; pass < 100 && (sysTimerFlags_g & UTL_TIMER_FLAG_EXPIRED) != 0; ++pass)
        utlTimerProcess();
}

// Steps the ticks until every sample's probe has ended (bounded: a probe of
// one request lasts at most twice the longest timeout).
void probesEnd_f()
{
    constexpr uint32_t TICKS_MAX = 2 * PING_POLL_TIMEOUT_MAX * 10 + 10;
    for (uint32_t tick = 0; tick < TICKS_MAX && pingProbeTimerQueue_g.first != nullptr; ++tick)
        tick_f(tick);
}

}  // namespace

void pingPollTest::SetUp()
{
    ipgTest::SetUp();
    vlan1_ = VlanLogInt(1, 0, PING_POLL_TEST_OWN, 0xFFFFFF00);
    // The module's start as the unit runs it: the ping engine's session
    // lists and timer queues (a sample is a real probe), then the poll table.
    pingInit();
    // What the samples send ends at IP output (no ARP in this process).
    ipOutputSinkSet([](switchPktT *packet) { monoAppBufferChainFree(packet); });
    cmdDriverCollect();
}

void pingPollTest::TearDown()
{
    pingPollInit();
    // The samples still in flight end (their polls are gone) and free their sessions.
    probesEnd_f();
    EXPECT_EQ(pingProbeTimerQueue_g.first, nullptr) << "a sample's probe never ended";
    ipOutputSinkSet(nullptr);
    cmdDriverCollect();
    ipgTest::TearDown();
}

std::string pingPollTest::Run(const std::string &line) { return cmdDriverRun(line).text(PING_POLL_TEST_TTY); }

std::string pingPollTest::Walk(const utlCmdRecordT &record, const std::string &rest)
{
    const utlCmdEntryT top[] = {{"\004PING", 1, 0, UTL_CMD_KIND_RECORD, PING_MODULE_ID, nullptr, &record},
                                {nullptr, 0, 0, 0, 0, nullptr, nullptr}};
    std::string line = "ping " + rest + "\r";
    cmdContextT context{};
    context.line = line.data();
    context.lineLimit = line.data() + line.size();
    context.handle = PING_POLL_TEST_TTY;
    context.privilege = 2;
    context.module = PING_MODULE_ID;
    context.mode = CMD_MODE_EXECUTE;
    utlCmdItemT item{};
    cmdServiceSelectTable(&context, top, &item);
    return cmdDriverCollect().text(PING_POLL_TEST_TTY);
}

void pingPollTest::Samples(uint32_t poll, const std::string &results)
{
    for (char c : results) {
        pingPollT *record = pingPollGet(poll);
        ASSERT_NE(record, nullptr);
        pingPollSampleResult(pingPollOwnerNext(record), c == 'R');
    }
}

pingPollT *pingPollTest::Poll(uint32_t poll, const std::string &extra, bool enable)
{
    const std::string n = std::to_string(poll);
    const std::string added = Run("add ping poll=" + n + " ipaddress=198.18.1.2 " + extra);
    EXPECT_NE(added.find("Operation successful"), std::string::npos) << extra << ": " << added;
    if (enable)
        Run("enable ping poll=" + n);
    return pingPollGet(poll);
}

std::string pingPollCode(uint32_t severity, uint32_t module, uint32_t number)
{
    char text[16];
    std::snprintf(text, sizeof text, "(%u%03u%03u)", severity, module, number);
    return text;
}

std::vector<std::vector<uint8_t>> pingPollTest::EchoRequests()
{
    std::vector<std::vector<uint8_t>> echoes;
    for (std::vector<uint8_t> &datagram : ipOutputCaptureTake()) {
        const uint32_t header = ipHdrLength(datagram.data());
        if (datagram.size() > header && datagram[9] == 1 && datagram[header] == 8)
            echoes.push_back(std::move(datagram));
    }
    return echoes;
}

void pingPollTest::EchoReply(const std::vector<uint8_t> &request)
{
    std::vector<uint8_t> datagram = request;
    const uint32_t header = ipHdrLength(datagram.data());
    ipPut32(&datagram[12], ipHdrDestination(request.data()));
    ipPut32(&datagram[16], ipHdrSource(request.data()));
    datagram[10] = datagram[11] = 0;
    ipPut16(&datagram[10], ipChecksum(datagram.data(), header));
    uint8_t *icmp = &datagram[header];
    icmp[0] = 0;
    icmp[2] = icmp[3] = 0;
    ipPut16(icmp + 2, ipChecksum(icmp, static_cast<uint32_t>(datagram.size() - header)));
    ipRxEnqueue(ipPktFromData(datagram.data(), static_cast<uint32_t>(datagram.size())), vlan1_->ipInt->index, 0,
                IP_L2_UNICAST);
    ipRxQueueProcess();
}

void pingPollTest::Ticks(uint32_t count)
{
    for (uint32_t tick = 0; tick < count; ++tick)
        tick_f(tick);
}
