// Advertisements a Master sends: the frame, the IPv4 header, the message
// with its checksum and authentication for each type, what a receiver of
// the same settings makes of it, and the cases that send nothing.
#include <cstring>

#include <gtest/gtest.h>

#include "ipgbytes.h"
#include "ipgoutput.h"
#include "ipgutl.h"
#include "utlhmac.h"
#include "vrrp_fixture.h"

namespace {

constexpr vrrpMacT GROUP_MAC_f = {0x01, 0x00, 0x5E, 0x00, 0x00, 0x12};
constexpr uint32_t FURTHER1_f = vrrpAddr(198, 18, 80, 250);
constexpr uint32_t FURTHER2_f = vrrpAddr(198, 18, 80, 251);

class vrrpAdvertSendTest : public vrrpTest {
protected:
    // A router with the settings made Master by its master-down timer;
    // the frames sent until then are dropped.
    static vrrpVrT *Master(vrrpConfigT config, const std::vector<uint32_t> &further = {})
    {
        vrrpVrT *vr = Running(config);
        if (vr == nullptr)
            return nullptr;
        for (uint32_t address : further)
            EXPECT_EQ(vrrpAddressAdd(vr->vrid, address), 1u);
        Seconds(4);
        EXPECT_EQ(vr->state, VRRP_STATE_MASTER);
        Frames();
        return vr;
    }
};

struct sendCaseT {
    const char *name;
    uint32_t authType;
    const char *password;
    uint32_t further;        // further addresses
    uint32_t messageLength;  // 16 + 4n, 32 + 4n with HMAC
};

// The sizes follow the layout: 20 bytes for one address (IPv4 40), 36
// with HMAC (IPv4 56), 4 more for every further address.
TEST_F(vrrpAdvertSendTest, EachAuthenticationTypeGivesTheLayoutsMessage)
{
    const sendCaseT cases[] = {
        {"none, one address", VRRP_AUTH_NONE, nullptr, 0, 20},
        {"plaintext, one address", VRRP_AUTH_PLAINTEXT, "secret", 0, 20},
        {"HMAC, one address", VRRP_AUTH_HMAC, "0123456789abcdef", 0, 36},
        {"none, three addresses", VRRP_AUTH_NONE, nullptr, 2, 28},
        {"HMAC, three addresses", VRRP_AUTH_HMAC, "key", 2, 44},
    };
    for (const sendCaseT &c : cases) {
        SCOPED_TRACE(c.name);
        vrrpConfigT config = Config(7);
        config.authType = c.authType;
        config.password = c.password;
        const std::vector<uint32_t> further =
            c.further == 0 ? std::vector<uint32_t>{} : std::vector<uint32_t>{FURTHER1_f, FURTHER2_f};
        vrrpVrT *vr = Master(config, further);
        ASSERT_NE(vr, nullptr);
        const uint32_t sent = vr->advertsSent;
        Tenths(10);
        const std::vector<vrrpFrameT> adverts = Adverts();
        ASSERT_EQ(adverts.size(), 1u);
        EXPECT_EQ(vr->advertsSent, sent + 1);
        const vrrpFrameT &frame = adverts[0];
        EXPECT_EQ(frame.Destination(), GROUP_MAC_f);
        EXPECT_EQ(frame.Source(), VirtualMac(7));
        EXPECT_EQ(frame.vid, VID10);
        EXPECT_EQ(frame.IpTtl(), 255u);
        EXPECT_EQ(frame.IpSource(), OWN10);
        EXPECT_EQ(frame.IpDestination(), VRRP_GROUP);
        EXPECT_EQ(frame.IpTotalLength(), 20 + c.messageLength);
        std::vector<uint8_t> m = frame.IpData();
        ASSERT_EQ(m.size(), c.messageLength);
        const uint32_t n = 1 + c.further;
        const uint8_t fixed[] = {0x21, 7, 100, static_cast<uint8_t>(n), static_cast<uint8_t>(c.authType), 1};
        EXPECT_EQ(std::memcmp(m.data(), fixed, sizeof fixed), 0);
        EXPECT_EQ(ipGet32(m.data() + 8), VIRTUAL10);
        if (c.further != 0) {
            EXPECT_EQ(ipGet32(m.data() + 12), FURTHER1_f);
            EXPECT_EQ(ipGet32(m.data() + 16), FURTHER2_f);
        }
        uint8_t authData[8] = {};
        if (c.authType == VRRP_AUTH_PLAINTEXT)
            std::memcpy(authData, c.password, std::strlen(c.password));
        EXPECT_EQ(std::memcmp(m.data() + 8 + 4 * n, authData, 8), 0);
        // The checksum covers 16 + 4n bytes, never the digest; the digest
        // covers the same bytes with the checksum in place.
        const uint32_t covered = 16 + 4 * n;
        const uint16_t checksum = ipGet16(m.data() + 6);
        ipPut16(m.data() + 6, 0);
        EXPECT_EQ(ipChecksum(m.data(), covered), checksum);
        ipPut16(m.data() + 6, checksum);
        if (c.authType == VRRP_AUTH_HMAC) {
            uint8_t key[16] = {};
            std::memcpy(key, c.password, std::strlen(c.password));
            uint8_t digest[16];
            utlHmacMd5(m.data(), covered, digest, key, sizeof key);
            EXPECT_EQ(std::memcmp(m.data() + covered, digest, 16), 0);
        }
        Destroy(7);
    }
}

// A router of the same settings accepts what the router sends: the
// message goes back in through the receive path and counts as good.
TEST_F(vrrpAdvertSendTest, WhatIsSentPassesEveryReceiveCheck)
{
    for (uint32_t authType : {VRRP_AUTH_NONE, VRRP_AUTH_PLAINTEXT, VRRP_AUTH_HMAC}) {
        SCOPED_TRACE(authType);
        vrrpConfigT config = Config(3);
        config.authType = authType;
        config.password = "pass1234";
        vrrpVrT *vr = Master(config, {FURTHER1_f});
        ASSERT_NE(vr, nullptr);
        Tenths(10);
        const std::vector<vrrpFrameT> adverts = Adverts();
        ASSERT_EQ(adverts.size(), 1u);
        const std::vector<uint8_t> ip = adverts[0].Payload();
        switchPktT *packet = ipPktFromData(ip.data(), adverts[0].IpTotalLength());
        ASSERT_NE(packet, nullptr);
        vrrpReceive(packet, Vlan10()->index);
        EXPECT_EQ(vr->goodAdverts, 1u);
        EXPECT_EQ(vr->badAdverts, 0u);
        Destroy(3);
    }
}

// A router over eth0 sends through the ETH instance with the same frame.
TEST_F(vrrpAdvertSendTest, AnEthRouterSendsOnItsInstance)
{
    vrrpVrT *vr = Master(Config(9, VIRTUAL_ETH, VRRP_IF_TYPE_ETH, 0));
    ASSERT_NE(vr, nullptr);
    Tenths(10);
    const std::vector<vrrpFrameT> adverts = Adverts();
    ASSERT_EQ(adverts.size(), 1u);
    EXPECT_TRUE(adverts[0].eth0);
    EXPECT_EQ(adverts[0].Source(), VirtualMac(9));
    EXPECT_EQ(adverts[0].Destination(), GROUP_MAC_f);
    EXPECT_EQ(adverts[0].IpSource(), OWN_ETH);
    EXPECT_EQ(adverts[0].IpTotalLength(), 40u);
}

// With ADVERTISEMENTS off a Master keeps its timer but sends nothing and
// counts nothing.
TEST_F(vrrpAdvertSendTest, AdvertisementsOffSendsAndCountsNothing)
{
    vrrpConfigT config = Config(4);
    config.advertisements = 0;
    vrrpVrT *vr = Master(config);
    ASSERT_NE(vr, nullptr);
    Seconds(5);
    EXPECT_TRUE(Adverts().empty());
    EXPECT_EQ(vr->advertsSent, 0u);
    EXPECT_EQ(utlTimerIsRunning(&vr->advertTimer), 1u);
}

// The shutdown advertisement carries priority 0, is counted, and leaves
// the timer stopped.
TEST_F(vrrpAdvertSendTest, ShutdownAdvertisementHasPriorityZeroAndNoRestart)
{
    vrrpVrT *vr = Master(Config(5));
    ASSERT_NE(vr, nullptr);
    const uint32_t sent = vr->advertsSent;
    utlTimerStop(&vr->advertTimer);
    vrrpAdvertisementSend(5 | VRRP_SHUTDOWN);
    const std::vector<vrrpFrameT> adverts = Adverts();
    ASSERT_EQ(adverts.size(), 1u);
    EXPECT_EQ(adverts[0].IpData()[2], 0u);
    EXPECT_EQ(vr->advertsSent, sent + 1);
    EXPECT_EQ(utlTimerIsRunning(&vr->advertTimer), 0u);
    vrrpAdvertisementSend(77);  // no router: nothing
    EXPECT_TRUE(Frames().empty());
}

// Without an IP interface nothing is sent, the timer is not restarted and
// the NOIP line is logged.
TEST_F(vrrpAdvertSendTest, NoIpInterfaceSendsNothingAndLogs)
{
    vrrpVrT *vr = Create(Config(6, vrrpAddr(198, 18, 30, 254), VRRP_IF_TYPE_VLAN, 30));
    ASSERT_NE(vr, nullptr);
    LogTexts();
    vrrpAdvertisementSend(6);
    EXPECT_TRUE(Frames().empty());
    EXPECT_EQ(vr->advertsSent, 0u);
    EXPECT_EQ(utlTimerIsRunning(&vr->advertTimer), 0u);
    EXPECT_NE(LogTexts().find("vrrp6: IP interface not found"), std::string::npos);
}

// An IP interface without its primary address gives no source: a Master
// sends nothing, its timer stops and the log says so once.
TEST_F(vrrpAdvertSendTest, AnInterfaceWithoutItsAddressSendsNothingAndLogs)
{
    vrrpVrT *vr = Master(Config(6));
    ASSERT_NE(vr, nullptr);
    const uint32_t sent = vr->advertsSent;
    ipIntT *vlan10 = Vlan10();
    ipLogIntT *primary = vlan10->primary;
    vlan10->primary = nullptr;
    LogTexts();
    Seconds(3);
    vlan10->primary = primary;
    EXPECT_TRUE(Adverts().empty());
    EXPECT_EQ(vr->advertsSent, sent);
    EXPECT_EQ(utlTimerIsRunning(&vr->advertTimer), 0u);
    const std::vector<logRecordedT> logs = Logs();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].text, "vrrp6: IP interface not found");
    EXPECT_EQ(logs[0].subtype, VRRP_LOG_NOIP);
    EXPECT_EQ(logs[0].severity & 0x7, 3u);
}

// The checksum reads its range byte by byte: a message at an odd address
// sums as the same message at an even one.
TEST_F(vrrpAdvertSendTest, ChecksumOfAnOddStartEqualsTheAlignedOne)
{
    vrrpAdvertT advert;
    advert.addresses = {VIRTUAL10, FURTHER1_f};
    const std::vector<uint8_t> m = advert.Message();
    alignas(4) uint8_t buffer[64] = {};
    std::memcpy(buffer + 1, m.data(), m.size());
    const uint16_t aligned = vrrpChecksum(m.data(), static_cast<uint32_t>(m.size()));
    EXPECT_EQ(vrrpChecksum(buffer + 1, static_cast<uint32_t>(m.size())), aligned);
    EXPECT_EQ(aligned, 0u);  // the sum over a message with its checksum in place
}

}  // namespace
