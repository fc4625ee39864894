// The IPv4 headers the router builds itself: identification, default TTL,
// the DSCP override and the router-alert header.
#include <array>

#include "ipg.h"
#include "ipg_fixture.h"
#include "ipgoutput.h"

namespace {

constexpr uint32_t SOURCE = ipgAddr(198, 18, 1, 1);
constexpr uint32_t DESTINATION = ipgAddr(198, 18, 1, 10);

uint32_t IdOf(const uint8_t *h) { return static_cast<uint32_t>(h[4] << 8 | h[5]); }

class ipgHeaderTest : public ipgTest {
protected:
    void TearDown() override
    {
        ipGlobal_g.dscpOverrideOn = 0;
        ipgTest::TearDown();
    }
};

TEST_F(ipgHeaderTest, IdentificationsFollowEachOtherAndWrapTo0)
{
    std::array<uint8_t, 20> h{};
    ipHeaderBuild(h.data(), 40, 17, SOURCE, DESTINATION, 0, 0);
    uint32_t previous = IdOf(h.data());
    for (uint32_t n = 0; n < 65536; ++n) {
        ipHeaderBuild(h.data(), 40, 17, SOURCE, DESTINATION, 0, 0);
        ASSERT_EQ(IdOf(h.data()), (previous + 1) & 0xFFFF);
        previous = IdOf(h.data());
    }
}

TEST_F(ipgHeaderTest, TtlTosAndTheRouterAlertOption)
{
    struct CaseT {
        const char *name;
        uint32_t dscpOn;
        bool routerAlert;
        uint32_t tos, ttl;
        uint8_t wantTos, wantTtl;
    };
    const CaseT cases[] = {
        {"TTL 0 is the default", 0, false, 0x10, 0, 0x10, 64},
        {"TTL 255 stays", 0, false, 0, 255, 0, 255},
        {"DSCP 46 overrides the TOS", 1, false, 0x10, 0, 0xB8, 64},
        {"the router-alert header keeps its TOS", 1, true, 0x10, 1, 0x10, 1},
    };
    ipGlobal_g.dscpOverride = 46;
    for (const CaseT &c : cases) {
        ipGlobal_g.dscpOverrideOn = c.dscpOn;
        std::array<uint8_t, 24> h{};
        if (c.routerAlert)
            ipHeaderBuildRouterAlert(h.data(), 44, 46, SOURCE, DESTINATION, c.tos, c.ttl);
        else
            ipHeaderBuild(h.data(), 40, 17, SOURCE, DESTINATION, c.tos, c.ttl);
        const uint32_t length = c.routerAlert ? 24 : 20;
        EXPECT_EQ(h[0], c.routerAlert ? 0x46 : 0x45) << c.name;
        EXPECT_EQ(h[1], c.wantTos) << c.name;
        EXPECT_EQ(h[8], c.wantTtl) << c.name;
        EXPECT_EQ(ipChecksum(h.data(), length), 0) << c.name;
        if (c.routerAlert) {
            EXPECT_EQ(h[20], 0x94) << c.name;
            EXPECT_EQ(h[21], 4) << c.name;
        }
    }
}

}  // namespace
