// NTP receive: UDP datagrams to port 123 through ntpUdpReceive, with the
// configured peer polled and dynamic peers made by earlier inputs. The
// first input byte chooses the source (bits 0-1: the configured peer, else
// one of three other hosts), its port (bit 2: 123, else 40000), whether
// the packet's originate is made the peer's last transmit so that the
// data tests can pass and the clock is set (bit 3), and how many poll
// intervals of 64 s the clock runs afterwards (bits 4-5). The rest is the
// UDP payload, handed over in an exact-size datagram so that any read past
// it is seen: every mode, short datagrams, strata and timestamps at their
// extremes. Every pool buffer taken must be back after each input, and the
// peer list stays within its records.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ipgoutput.h"
#include "mono.h"
#include "ntp_fixture.h"

namespace {

constexpr uint32_t SOURCES_f[] = {NTP_TEST_PEER, NTP_TEST_CLIENT, ipgAddr(198, 18, 1, 4), ipgAddr(198, 19, 7, 7)};
constexpr uint32_t PAYLOAD_MAX_f = 200;
constexpr uint32_t ORIGINATE_AT_f = 24;
constexpr uint32_t PEERS_MAX_f = 64;

class UnitT : public ntpTest {
public:
    void TestBody() override {}
    void Start()
    {
        SetUpTestSuite();
        SetUp();
        // Every datagram that reaches the link is dropped there.
        ipLinkSinkSet([](switchPktT *packet, const ipLogIntT *, uint32_t) { monoAppBufferChainFree(packet); });
        ASSERT_EQ(ntpPeerAdd(NTP_TEST_PEER), NTP_ERROR_NOT_ENABLED);
        ASSERT_EQ(ntpEnable(), NTP_OK);
    }
    static void Ticks(uint32_t polls)
    {
        for (uint32_t t = 0; t < polls * (NTP_TICKS_PER_SECOND << NTP_POLL_MIN); ++t) {
            Advance(2);
            ntpTick();
        }
    }
};

UnitT *unit_f = nullptr;

// The IPv4 and UDP headers the receive path checked, then the payload.
std::vector<uint8_t> datagram_f(const uint8_t *payload, size_t size, uint32_t source, uint16_t sourcePort)
{
    std::vector<uint8_t> out(IP_UDP_DATA_OFFSET, 0);
    out.insert(out.end(), payload, payload + size);
    const auto put16 = [&](size_t at, uint32_t value) {
        out[at] = static_cast<uint8_t>(value >> 8);
        out[at + 1] = static_cast<uint8_t>(value);
    };
    const auto put32 = [&](size_t at, uint32_t value) {
        put16(at, value >> 16);
        put16(at + 2, value & 0xFFFF);
    };
    out[0] = 0x45;
    put16(2, static_cast<uint32_t>(out.size()));
    out[8] = 64;
    out[9] = 17;
    put32(12, source);
    put32(16, NTP_TEST_UNIT);
    put16(20, sourcePort);
    put16(22, NTP_PORT);
    put16(24, static_cast<uint32_t>(size + IP_UDP_HEADER_SIZE));
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (unit_f == nullptr) {
        unit_f = new UnitT;
        unit_f->Start();
    }
    if (size < 1 || size - 1 > PAYLOAD_MAX_f)
        return 0;
    const uint32_t free = monoAppBufferFreeCountGet();
    const uint8_t choice = data[0];
    std::vector<uint8_t> payload(data + 1, data + size);
    const ntpPeerT *peer = ntpPeerFind(SOURCES_f[choice & 3], (choice & 4) != 0 ? NTP_PORT : 40000);
    if ((choice & 8) != 0 && peer != nullptr && payload.size() >= ORIGINATE_AT_f + 8)
        for (uint32_t i = 0; i < 8; ++i)
            payload[ORIGINATE_AT_f + i] = static_cast<uint8_t>(peer->xmt >> (56 - 8 * i));
    const std::vector<uint8_t> datagram =
        datagram_f(payload.data(), payload.size(), SOURCES_f[choice & 3], (choice & 4) != 0 ? NTP_PORT : 40000);
    auto *exact = static_cast<uint8_t *>(std::malloc(datagram.size()));
    std::memcpy(exact, datagram.data(), datagram.size());
    ntpUdpReceive(exact, 1, 0, nullptr);
    std::free(exact);
    UnitT::Ticks(choice >> 4 & 3);

    ipUdpSentTake();
    cmdDriverRun("SHOW NTP");
    uint32_t peers = 0;
    for (const ntpPeerT *each = ntpPeerFirst(); each != nullptr; each = ntpPeerNext(each))
        ++peers;
    if (monoAppBufferFreeCountGet() != free || peers > PEERS_MAX_f || ntpPeerFind(NTP_TEST_PEER, NTP_PORT) == nullptr)
        std::abort();
    return 0;
}
