#include "ntp_fixture.h"

#include "ipg.h"
#include "ipgarp.h"
#include "shim_rtc.h"
#include "utl_calendar.h"
#include "utldate.h"

std::vector<utlDateTimeT> ntpTest::settings_;
utlDateTimeT ntpTest::clock_;

namespace {

// 1 June 2026 12:00:00.50 local time.
constexpr utlDateTimeT START_f{50, 12, 0, 0, 6, 1, 26, 1, UTL_DATE_TIME_KIND_DATE_TIME};
constexpr uint32_t NTP_TO_UNIX_f = 2208988800u;
constexpr uint32_t TICK_HUNDREDTHS_f = 2;  // a tick is 20 ms

// Moves the fixture's clock to the setting, as the time service would.
timeStatusT clockWrite_f(const utlDateTimeT *record, BOOL, BOOL)
{
    ntpTest::settings_.push_back(*record);
    ntpTest::clock_ = *record;
    rtcFixtureSet(&ntpTest::clock_, 0);
    return TIME_SUCCESS;
}

uint32_t get32_f(const uint8_t *at)
{
    return static_cast<uint32_t>(at[0]) << 24 | static_cast<uint32_t>(at[1]) << 16 |
           static_cast<uint32_t>(at[2]) << 8 | at[3];
}

ntpTimestampT timestampAt_f(const uint8_t *at)
{
    return ntpTimestampT{get32_f(at)} << 32 | get32_f(at + 4);
}

void timestampPut_f(std::vector<uint8_t> &out, ntpTimestampT value)
{
    for (int shift = 56; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

void put32_f(std::vector<uint8_t> &out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

}  // namespace

std::vector<uint8_t> ntpTestEncode(const ntpTestPacketT &packet)
{
    std::vector<uint8_t> out;
    out.push_back(static_cast<uint8_t>(packet.leap << 6 | (packet.version & 7) << 3 | (packet.mode & 7)));
    out.push_back(packet.stratum);
    out.push_back(packet.poll);
    out.push_back(static_cast<uint8_t>(-20));
    put32_f(out, packet.rootDelay);
    put32_f(out, packet.rootDispersion);
    put32_f(out, packet.refId);
    timestampPut_f(out, packet.refTime);
    timestampPut_f(out, packet.org);
    timestampPut_f(out, packet.rec);
    timestampPut_f(out, packet.xmt);
    return out;
}

void ntpTest::SetUp()
{
    ipgTest::SetUp();
    ipgMessagesInstall();
    ipArpInit();
    ipLogIntT *logInt = VlanLogInt(1, 0, NTP_TEST_UNIT, 0xFFFFFF00);
    Route(ipgAddr(198, 18, 1, 0), 0xFFFFFF00, 0, logInt, IP_PROTO_INTERFACE, 1, IP_ROUTE_DIRECT);
    settings_.clear();
    clock_ = START_f;
    rtcFixtureSet(&clock_, 0);
    ntpClockWrite_g = clockWrite_f;
    ntpInit();
    ipUdpSentTake();
    cmdDriverCollect();
}

void ntpTest::TearDown()
{
    ntpPurge();
    ntpClockWrite_g = rtcDateTimeSet;
    rtcFixtureSet(nullptr, 0);
    ipgTest::TearDown();
}

ntpTimestampT ntpTest::Now()
{
    utlCalendarTimeT clock{};
    utlDateTimeToClock(&clock_, &clock);
    const uint32_t seconds = UtlCalendarTimeToSeconds(&clock, 0) + NTP_TO_UNIX_f;
    return ntpTimestampT{seconds} << 32 | (ntpTimestampT{clock_.hundredths} << 32) / 100;
}

void ntpTest::Advance(uint32_t hundredths)
{
    const uint32_t total = clock_.hundredths + hundredths;
    utlCalendarTimeT clock{};
    utlDateTimeToClock(&clock_, &clock);
    const uint32_t seconds = UtlCalendarTimeToSeconds(&clock, 0) + total / 100;
    UtlSecondsToCalendarTime(seconds, &clock, 0);
    utlDateTimeFromClock(&clock, &clock_);
    clock_.hundredths = static_cast<uint8_t>(total % 100);
    rtcFixtureSet(&clock_, 0);
}

std::vector<ntpTestSentT> ntpTest::Sent()
{
    std::vector<ntpTestSentT> sent;
    for (const ipUdpSentT &datagram : ipUdpSentTake()) {
        if (datagram.sourcePort != NTP_PORT)
            continue;
        EXPECT_EQ(datagram.packet.size(), IP_UDP_DATA_OFFSET + NTP_PACKET_SIZE);
        if (datagram.packet.size() < IP_UDP_DATA_OFFSET + NTP_PACKET_SIZE)
            continue;
        const uint8_t *p = datagram.packet.data() + IP_UDP_DATA_OFFSET;
        ntpTestPacketT packet;
        packet.leap = p[0] >> 6;
        packet.version = p[0] >> 3 & 7;
        packet.mode = p[0] & 7;
        packet.stratum = p[1];
        packet.poll = p[2];
        packet.rootDelay = get32_f(p + 4);
        packet.rootDispersion = get32_f(p + 8);
        packet.refId = get32_f(p + 12);
        packet.refTime = timestampAt_f(p + 16);
        packet.org = timestampAt_f(p + 24);
        packet.rec = timestampAt_f(p + 32);
        packet.xmt = timestampAt_f(p + 40);
        sent.push_back({datagram.destination, get32_f(datagram.packet.data() + 12), datagram.sourcePort,
                        datagram.destinationPort, packet});
    }
    return sent;
}

void ntpTest::Deliver(const std::vector<uint8_t> &data, uint32_t source, uint16_t sourcePort)
{
    ipUdpTestDeliver(data, source, sourcePort, NTP_TEST_UNIT, NTP_PORT);
}

ntpTestPacketT ntpTest::Answer(const ntpTestSentT &request, int64_t offset)
{
    ntpTestPacketT answer;
    answer.refId = ipgAddr(127, 127, 1, 0);
    answer.refTime = Now() + static_cast<ntpTimestampT>(offset);
    answer.org = request.packet.xmt;
    answer.rec = answer.xmt = Now() + static_cast<ntpTimestampT>(offset);
    return answer;
}

ntpTestSentT ntpTest::Start()
{
    EXPECT_EQ(ntpPeerAdd(NTP_TEST_PEER), NTP_ERROR_NOT_ENABLED);
    EXPECT_EQ(ntpEnable(), NTP_OK);
    std::vector<ntpTestSentT> sent = Sent();
    EXPECT_EQ(sent.size(), 1u);
    return sent.empty() ? ntpTestSentT{} : sent[0];
}

uint32_t ntpTest::TicksToNextPoll(ntpTestSentT *request)
{
    constexpr uint32_t LIMIT = (NTP_TICKS_PER_SECOND << NTP_POLL_MAX) + 2;
    for (uint32_t ticks = 1; ticks <= LIMIT; ++ticks) {
        Advance(TICK_HUNDREDTHS_f);
        ntpTick();
        std::vector<ntpTestSentT> sent = Sent();
        if (!sent.empty()) {
            *request = sent[0];
            return ticks;
        }
    }
    return 0;
}

uint32_t ntpTest::DynamicPeers()
{
    uint32_t count = 0;
    for (const ntpPeerT *peer = ntpPeerFirst(); peer != nullptr; peer = ntpPeerNext(peer))
        count += peer->configured == 0 ? 1 : 0;
    return count;
}
