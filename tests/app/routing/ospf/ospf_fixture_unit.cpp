// The OSPF fixture: OSPF afresh per test, its task resumed by the test as
// the main loop would, ticks given by hand and OSPF's output captured.
#include "ospf_unit.h"

#include "ip.h"
#include "ipgarp.h"
#include "ipgbytes.h"
#include "ipgoutput.h"
#include "mono_app_main.h"
#include "ospfmain.h"
#include "ospfpkt.h"
#include "shim_thread.h"
#include "sys.h"

namespace {

// Far more resumes than any test's work takes: a task that never runs out
// of work fails the test instead of hanging it.
constexpr uint32_t RESUME_LIMIT_f = 100000;
constexpr uint8_t PROTOCOL_OSPF_f = 89;

}  // namespace

std::vector<uint8_t> ospfTestPacket(uint32_t type, const std::vector<uint8_t> &body, uint32_t routerId,
                                    uint32_t areaId)
{
    std::vector<uint8_t> packet(OSPF_PKT_HEADER_SIZE, 0);
    packet.insert(packet.end(), body.begin(), body.end());
    packet[0] = OSPF_VERSION;
    packet[1] = static_cast<uint8_t>(type);
    ipPut16(&packet[OSPF_HDR_LENGTH], static_cast<uint32_t>(packet.size()));
    ipPut32(&packet[OSPF_HDR_ROUTER_ID], routerId);
    ipPut32(&packet[OSPF_HDR_AREA_ID], areaId);
    ipPut16(&packet[OSPF_HDR_CHECKSUM], ospfPktChecksum(packet.data(), static_cast<uint32_t>(packet.size())));
    return packet;
}

std::vector<uint8_t> ospfTestDatagram(const std::vector<uint8_t> &ospf, uint32_t source, uint32_t destination)
{
    std::vector<uint8_t> datagram(OSPF_IP_HEADER_SIZE, 0);
    datagram.insert(datagram.end(), ospf.begin(), ospf.end());
    ipHeaderBuild(datagram.data(), static_cast<uint32_t>(datagram.size()), OSPF_IP_PROTOCOL, source, destination,
                  OSPF_IP_TOS, 1);
    return datagram;
}

void ospfTest::SetUp()
{
    ipgTest::SetUp();
    ipArpInit();  // unicast packets look their next hop up
    // The test's thread plays the main loop that resumes the OSPF task.
    monoAppMainTaskSet();
    ospfInit();
    Run();
    ipOutputCaptureTake();
}

void ospfTest::TearDown()
{
    // The task first finishes what it was doing, then the purge runs inside
    // the pause as a command's would.
    ospfPauseLeave();
    Run();
    ospfPauseEnter();
    ospfPurge();
    ospfPauseLeave();
    Run();
    ipOutputCaptureTake();
    ipgTest::TearDown();
}

uint32_t ospfTest::Run()
{
    uint32_t resumes = 0;
    while (ospfRunRequest_g != 0 && resumes < RESUME_LIMIT_f) {
        const uint32_t start = sysMicrosecondsGet();
        threadResume(ospfThreadRecord_g);
        monoAppOspfRunTime_g = monoAppOspfRunTime_g + (sysMicrosecondsGet() - start);
        ++resumes;
    }
    EXPECT_LT(resumes, RESUME_LIMIT_f) << "the OSPF task never ran out of work";
    return resumes;
}

uint32_t ospfTest::Tick(uint32_t count)
{
    uint32_t resumes = 0;
    for (uint32_t tick = 0; tick < count; ++tick) {
        ospfTick(0);
        resumes += Run();
    }
    return resumes;
}

std::vector<std::vector<uint8_t>> ospfTest::Sent()
{
    std::vector<std::vector<uint8_t>> sent;
    for (std::vector<uint8_t> &packet : ipOutputCaptureTake()) {
        if (packet.size() >= 20 && packet[9] == PROTOCOL_OSPF_f)
            sent.push_back(std::move(packet));
    }
    return sent;
}

void ospfTest::Deliver(const std::vector<uint8_t> &datagram, uint32_t ipIndex, uint32_t logInt)
{
    ospfPktEnqueue(ipPktFromData(datagram.data(), static_cast<uint32_t>(datagram.size())), ipIndex, logInt);
    Run();
}
