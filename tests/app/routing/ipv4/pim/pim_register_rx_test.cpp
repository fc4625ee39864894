// Received Registers and Register-Stops: the length, destination and mode
// checks (a Register too short for the inner IP header's addresses is
// dropped and counted bad), the RP's decapsulation toward receivers on the
// RP tree and the Register-Stop in every other case, and a Register-Stop
// accepted only from the group's RP.
#include <vector>

#include "ipgip.h"
#include "ipgbytes.h"
#include "ipgutl.h"
#include "pim4msg.h"
#include "pim_sm_fixture.h"

namespace {

constexpr uint32_t GROUP_f = pimAddr(239, 2, 2, 2);
constexpr uint32_t SOURCE_f = pimAddr(198, 18, 30, 5);
constexpr uint32_t DR_f = pimAddr(198, 18, 10, 2);
constexpr uint32_t REGISTER_f = 1;
constexpr uint32_t REGISTER_STOP_f = 2;

// A Register body: flags, then an inner IPv4 header from S to G and a payload.
std::vector<uint8_t> RegisterBody(uint32_t flags, uint32_t payload, uint8_t ttl = 64, uint8_t version = 4)
{
    std::vector<uint8_t> body(4 + 20 + payload, 0);
    auto put32 = [&](size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            body[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
    };
    put32(0, flags);
    body[4] = static_cast<uint8_t>(version << 4 | 5);
    body[6] = static_cast<uint8_t>((20 + payload) >> 8);
    body[7] = static_cast<uint8_t>(20 + payload);
    body[12] = ttl;
    body[13] = 17;
    put32(16, SOURCE_f);
    put32(20, GROUP_f);
    return body;
}

class pimRegRxTest : public pimSmTest {
protected:
    void SetUp() override
    {
        pimSmTest::SetUp();
        fromDr_ = Interface(10);
        receivers_ = EthInterface(20);
        RouteVia(SOURCE_f & 0xFFFFFF00, Nbr(fromDr_, DR_f, 1));
        rp_ = StaticRP(fromDr_->address);
        ASSERT_NE(rp_, nullptr);
        ASSERT_EQ(rp_->iAmRP, 1u);
        sg_ = SG(SOURCE_f, GROUP_f);
        ASSERT_NE(sg_, nullptr);
        starG_ = sg_->starGPt;
    }
    // Multicast datagrams the interface sent.
    static uint32_t Multicasts(const pim4InterfaceT *pimInt)
    {
        return ipIntGet(pimInt->ifIndex)->multicastCounters[IP_MCNT_OUT_PKTS];
    }
    void Register(const std::vector<uint8_t> &body, uint32_t length, uint32_t destination)
    {
        pim4RxRegister(body.data(), length, DR_f, destination, fromDr_);
    }
    void RegisterStop(uint32_t from, uint32_t group, uint32_t source)
    {
        const std::vector<uint8_t> body = RegisterStopBody(group, source);
        pim4RxRegisterStop(body.data(), static_cast<uint32_t>(body.size()), from, fromDr_->address, fromDr_);
    }
    uint32_t Stops() const { return Out(fromDr_, REGISTER_STOP_f); }
    pim4InterfaceT *fromDr_ = nullptr;
    pim4InterfaceT *receivers_ = nullptr;
    pim4RPEntryT *rp_ = nullptr;
    pim4StarGT *starG_ = nullptr;
    pim4SGT *sg_ = nullptr;
};

TEST_F(pimRegRxTest, ARegistersChecksumOverItsFirst8BytesOrTheWholeMessageIsAcceptedAnyOtherIsBad)
{
    const std::vector<uint8_t> eight = Message(REGISTER_f, RegisterBody(0, 8));
    std::vector<uint8_t> whole = eight;
    ipPut16(whole.data() + 2, 0);
    ipPut16(whole.data() + 2, ipChecksum(whole.data(), static_cast<uint32_t>(whole.size())));
    std::vector<uint8_t> other = eight;
    other[2] ^= 0x11;
    struct caseT {
        const char *name;
        const std::vector<uint8_t> *message;
        uint32_t bad;
        uint32_t stops;
    };
    const caseT cases[] = {
        {"over the first 8 bytes", &eight, 0, 1},
        {"over the whole message", &whole, 0, 1},
        {"any other", &other, 1, 0},
    };
    ASSERT_NE(eight, whole);
    LogAll();
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.name);
        Sent();
        Logs();
        const uint32_t bad = Bad(fromDr_, REGISTER_f);
        Receive(fromDr_, DR_f, rp_->rpAddress, *c.message);
        EXPECT_EQ(Bad(fromDr_, REGISTER_f) - bad, c.bad);
        const std::vector<pimSentT> stops = SentOfType(REGISTER_STOP_f);
        ASSERT_EQ(stops.size(), c.stops);
        if (c.stops != 0) {
            EXPECT_EQ(stops[0].destination, DR_f);
            EXPECT_EQ(stops[0].source, rp_->rpAddress);
        } else {
            const std::vector<std::string> logs = Logs();
            ASSERT_EQ(logs.size(), 1u);
            EXPECT_EQ(logs[0], "PIM received invalid Register packet: Bad checksum on PIM interface vlan10");
        }
    }
}

TEST_F(pimRegRxTest, ARegisterTooShortForTheInnerAddressesIsDroppedAndCountedBad)
{
    const std::vector<uint8_t> body = RegisterBody(0, 8);
    LogAll();
    Logs();
    for (uint32_t length : {0u, 3u, 4u, 16u, 23u}) {
        SCOPED_TRACE(length);
        const uint32_t bad = Bad(fromDr_, REGISTER_f);
        Register(body, length, rp_->rpAddress);
        EXPECT_EQ(Bad(fromDr_, REGISTER_f), bad + 1);
        EXPECT_EQ(sg_->keepaliveTimer, 0u);
        EXPECT_EQ(Stops(), 0u);
        const std::vector<std::string> logs = Logs();
        ASSERT_EQ(logs.size(), 1u);
        EXPECT_EQ(logs[0], "PIM received Register packet: Data length is too short on PIM interface vlan10");
    }
    // 24 bytes carry S and G: taken (no receivers: a Register-Stop).
    Register(body, 24, rp_->rpAddress);
    EXPECT_EQ(Bad(fromDr_, REGISTER_f), 5u);
    EXPECT_EQ(fromDr_->counters[PIM4_CNT_IN][REGISTER_f], 6u);
    EXPECT_EQ(Stops(), 1u);
}

TEST_F(pimRegRxTest, ARegisterForAnotherAddressOrOnADenseInterfaceIsDropped)
{
    const std::vector<uint8_t> body = RegisterBody(0, 8);
    Register(body, static_cast<uint32_t>(body.size()), pimAddr(198, 18, 99, 1));
    EXPECT_EQ(Bad(fromDr_, REGISTER_f), 1u);
    fromDr_->mode = PIM4_MODE_DENSE;
    Register(body, static_cast<uint32_t>(body.size()), rp_->rpAddress);
    EXPECT_EQ(fromDr_->counters[PIM4_CNT_WRONG][REGISTER_f], 1u);
    EXPECT_EQ(Stops(), 0u);
    EXPECT_EQ(sg_->keepaliveTimer, 0u);
}

TEST_F(pimRegRxTest, TheRPForwardsTowardRPTreeReceiversAndAnswersWithARegisterStopOtherwise)
{
    struct caseT {
        const char *name;
        bool receivers;
        bool spt;
        bool iAmRP;
        uint32_t flags;
        uint8_t ttl;
        uint8_t version;
        uint32_t stops;
        uint32_t copies;
        uint32_t keepalive;
    };
    const caseT cases[] = {
        {"receivers on the RP tree", true, false, true, 0, 64, 4, 0, 1, PIM4_DEFAULT_KEEPALIVE_TIME},
        {"a Null-Register with receivers", true, false, true, PIM4_REGISTER_FLAG_N, 64, 4, 0, 0,
         PIM4_DEFAULT_KEEPALIVE_TIME},
        {"an inner packet whose TTL runs out", true, false, true, 0, 1, 4, 0, 0, PIM4_DEFAULT_KEEPALIVE_TIME},
        {"an inner packet that is not IPv4", true, false, true, 0, 64, 6, 0, 0, PIM4_DEFAULT_KEEPALIVE_TIME},
        {"no receivers", false, false, true, 0, 64, 4, 1, 0, PIM4_DEFAULT_KEEPALIVE_TIME},
        {"on the source tree", true, true, true, 0, 64, 4, 1, 0, PIM4_DEFAULT_KEEPALIVE_TIME},
        {"not the RP", true, false, false, 0, 64, 4, 1, 0, 0},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.name);
        fromDr_->counters[PIM4_CNT_OUT][REGISTER_STOP_f] = 0;
        const uint32_t multicasts = Multicasts(receivers_);
        SGInt(sg_, receivers_)->inInheritedRptOlist = c.receivers ? 1 : 0;
        sg_->sptBit = c.spt ? 1 : 0;
        sg_->keepaliveTimer = 0;
        rp_->iAmRP = c.iAmRP ? 1 : 0;
        std::vector<uint8_t> message = RegisterBody(c.flags, c.flags != 0 ? 0 : 8, c.ttl, c.version);
        Register(message, static_cast<uint32_t>(message.size()), rp_->rpAddress);
        EXPECT_EQ(Stops(), c.stops);
        EXPECT_EQ(sg_->keepaliveTimer, c.keepalive);
        EXPECT_EQ(Multicasts(receivers_) - multicasts, c.copies);
    }
}

TEST_F(pimRegRxTest, ARegisterStopIsTakenOnlyFromTheGroupsRP)
{
    rp_->iAmRP = 0;
    sg_->regState = PIM4_ST_JOINED;
    // From another router: bad, the machine untouched.
    RegisterStop(pimAddr(198, 18, 10, 7), GROUP_f, SOURCE_f);
    EXPECT_EQ(Bad(fromDr_, REGISTER_STOP_f), 1u);
    EXPECT_EQ(sg_->regState, PIM4_ST_JOINED);
    // An unknown source or group: bad.
    RegisterStop(rp_->rpAddress, GROUP_f, SOURCE_f + 1);
    RegisterStop(rp_->rpAddress, GROUP_f + 1, SOURCE_f);
    EXPECT_EQ(Bad(fromDr_, REGISTER_STOP_f), 3u);
    // From the RP: Prune.
    RegisterStop(rp_->rpAddress, GROUP_f, SOURCE_f);
    EXPECT_EQ(sg_->regState, PIM4_ST_PRUNED);

    // Source 0.0.0.0 stops every source of the group.
    pim4SGT *other = SG(SOURCE_f + 1, GROUP_f);
    other->regState = PIM4_ST_JOINED;
    sg_->regState = PIM4_ST_JOINED;
    RegisterStop(rp_->rpAddress, GROUP_f, 0);
    EXPECT_EQ(sg_->regState, PIM4_ST_PRUNED);
    EXPECT_EQ(other->regState, PIM4_ST_PRUNED);
    EXPECT_EQ(Bad(fromDr_, REGISTER_STOP_f), 3u);
}

}  // namespace
