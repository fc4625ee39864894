// The ping engine's test fixture.
#include "ping_engine_fixture.h"

#include "cmd_driver.h"
#include "ipgoutput.h"
#include "ipgpkt.h"
#include "ipgrx.h"
#include "mono.h"
#include "sys.h"
#include "utltimer.h"
#include "utltimerint.h"

namespace {

std::vector<std::vector<uint8_t>> sent_f;

void sink_f(switchPktT *packet)
{
    sent_f.emplace_back(packet->data, packet->data + packet->length);
    monoAppBufferChainFree(packet);
}

}  // namespace

void pingEngineTest::SetUp()
{
    ipgTest::SetUp();
    pingInit();
    vlan1_ = VlanNetwork(1, PING_TEST_OWN, 0xFFFFFF00);
    sent_f.clear();
    ipOutputSinkSet(sink_f);
    cmdDriverDiscard();
}

void pingEngineTest::TearDown()
{
    while (pingSessions_g.next != nullptr && pingSessions_g.next != &pingSessions_g)
        pingSessionFree(reinterpret_cast<pingSessionT *>(pingSessions_g.next));
    ipOutputSinkSet(nullptr);
    sent_f.clear();
    ipgTest::TearDown();
}

pingSessionT *pingEngineTest::Session(uint32_t owner, uint32_t destination, uint32_t number)
{
    uint32_t create = 1;
    pingSessionT *session = pingSessionGet(owner, &create);
    pingSettingsCopy(session, &pingDefaults_g);
    session->type = PING_ADDR_IP;
    session->destination.ipv4 = destination;
    session->destinationSet = destination != 0 ? 1 : 0;
    session->number = number;
    return session;
}

std::vector<std::vector<uint8_t>> pingEngineTest::Sent()
{
    std::vector<std::vector<uint8_t>> taken;
    taken.swap(sent_f);
    return taken;
}

void pingEngineTest::Answer(const std::vector<uint8_t> &request)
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

void pingEngineTest::Ticks(uint32_t count)
{
    for (uint32_t t = 0; t < count; ++t) {
        utlTimerTick(&utlTimerTickQueues_g[UTL_TIMER_TICK_100MS]);
        if (t % 10 == 9)
            utlTimerTick(&utlTimerTickQueues_g[UTL_TIMER_TICK_1S]);
        utlTimerProcess();
        for (int pass = 0; pass < 100 && (sysTimerFlags_g & UTL_TIMER_FLAG_EXPIRED) != 0; ++pass)
            utlTimerProcess();
    }
}

std::string pingEngineTest::Output(uint32_t tty)
{
    return cmdDriverCollect().text(tty);
}

std::string pingEngineTest::LastMessage(const pingSessionT *session)
{
    const char *text = session->result->lastMessage;
    return text == nullptr ? "" : std::string(text + 2);
}

std::vector<uint8_t> pingIcmpOf(const std::vector<uint8_t> &datagram)
{
    const uint32_t header = ipHdrLength(datagram.data());
    return std::vector<uint8_t>(datagram.begin() + header, datagram.end());
}
