// The debug dump of advertisements: the format, and the authentication
// data and digest printed as zeros whether sent or received.
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "ipgoutput.h"
#include "vrrp_fixture.h"

namespace {

class vrrpAdvertDumpTest : public vrrpTest {
protected:
    // The dump the datagram should give, with the bytes [first, last) as zeros.
    static std::string Expected(const char *direction, const std::vector<uint8_t> &datagram, size_t first,
                                size_t last)
    {
        std::string text = std::string("\r\nvrrp ") + direction + ":";
        for (size_t i = 0; i < datagram.size(); ++i) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%02x", i >= first && i < last ? 0u : datagram[i]);
            text += (i % 4 == 0 ? " " : "") + std::string(hex);
        }
        return text + "\r\n";
    }
    static std::string Hex(const std::string &text)
    {
        std::string hex;
        for (unsigned char c : text) {
            char two[3];
            std::snprintf(two, sizeof two, "%02x", c);
            hex += two;
        }
        return hex;
    }
};

// Each byte as two digits, a space before every group of four; the
// 8 authentication bytes, and with HMAC the 16 digest bytes, as zeros.
TEST_F(vrrpAdvertDumpTest, SecretsPrintAsZeros)
{
    struct {
        const char *name;
        uint32_t authType;
        size_t secret;  // bytes zeroed from 20 + 8 + 4n
    } cases[] = {
        {"none", VRRP_AUTH_NONE, 8},
        {"plaintext", VRRP_AUTH_PLAINTEXT, 8},
        {"HMAC", VRRP_AUTH_HMAC, 24},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        vrrpAdvertT advert;
        advert.addresses = {VIRTUAL10, vrrpAddr(198, 18, 80, 250)};
        advert.authType = c.authType;
        advert.password = "hushhush";
        advert.key = "hushhush";
        advert.source = PEER10;
        const std::vector<uint8_t> datagram = advert.Datagram();
        vrrpPacketDump(datagram.data(), static_cast<uint32_t>(datagram.size()), DEBUG_HANDLE, 0);
        const size_t first = 20 + 8 + 4 * 2;
        const std::string dump = Debug();
        EXPECT_EQ(dump, Expected("Rx", datagram, first, first + c.secret));
        EXPECT_EQ(dump.find(Hex("hush")), std::string::npos);
    }
}

// A message whose count byte is wrong: with authentication (the message's
// type or the router's) the dump hides everything from the lower of the
// offsets the count and the length give the secret to the end, so no
// password or digest byte shows.
TEST_F(vrrpAdvertDumpTest, AWrongCountHidesNoSecretByte)
{
    struct {
        const char *name;
        uint32_t authType;        // the message's
        uint32_t routerAuthType;
        int32_t count;
        size_t first;             // zeros from here to the end
    } cases[] = {
        {"plaintext, count 0", VRRP_AUTH_PLAINTEXT, VRRP_AUTH_PLAINTEXT, 0, 28},
        {"plaintext, count past the end", VRRP_AUTH_PLAINTEXT, VRRP_AUTH_PLAINTEXT, 100, 32},
        {"plaintext to a router without, count 0", VRRP_AUTH_PLAINTEXT, VRRP_AUTH_NONE, 0, 28},
        {"HMAC, count 0", VRRP_AUTH_HMAC, VRRP_AUTH_HMAC, 0, 28},
        {"HMAC, count past the end", VRRP_AUTH_HMAC, VRRP_AUTH_HMAC, 100, 32},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        vrrpAdvertT advert;
        advert.addresses = {VIRTUAL10};
        advert.count = c.count;
        advert.authType = c.authType;
        advert.password = "hushhush";
        advert.key = "hushhush";
        advert.source = PEER10;
        const std::vector<uint8_t> datagram = advert.Datagram();
        vrrpPacketDump(datagram.data(), static_cast<uint32_t>(datagram.size()), DEBUG_HANDLE, 0, c.routerAuthType);
        const std::string dump = Debug();
        EXPECT_EQ(dump, Expected("Rx", datagram, c.first, datagram.size()));
        EXPECT_EQ(dump.find(Hex("hush")), std::string::npos);
    }
}

// Datagrams too short for the count byte, or whose count points past
// their end, print what they hold without reading beyond it.
TEST_F(vrrpAdvertDumpTest, ShortDatagramsPrintWhatTheyHold)
{
    vrrpAdvertT advert;
    advert.addresses = {VIRTUAL10};
    const std::vector<uint8_t> whole = advert.Datagram();
    const std::vector<uint8_t> headerOnly(whole.begin(), whole.begin() + 22);
    vrrpPacketDump(headerOnly.data(), 22, DEBUG_HANDLE, 1);
    EXPECT_EQ(Debug(), Expected("Tx", headerOnly, 0, 0));
    advert.count = 100;
    const std::vector<uint8_t> lying = advert.Datagram();
    vrrpPacketDump(lying.data(), static_cast<uint32_t>(lying.size()), DEBUG_HANDLE, 1);
    EXPECT_EQ(Debug(), Expected("Tx", lying, lying.size(), lying.size()));
}

// With debug on, a Master's sent advertisements and a Backup's received
// ones are dumped, the plaintext password never among them.
TEST_F(vrrpAdvertDumpTest, DebugDumpsSentAndReceivedWithoutThePassword)
{
    vrrpConfigT config = Config(2);
    config.authType = VRRP_AUTH_PLAINTEXT;
    config.password = "hushhush";
    vrrpVrT *vr = Running(config);
    ASSERT_NE(vr, nullptr);
    vr->debug = 1;
    vr->debugHandle = DEBUG_HANDLE;
    vrrpAdvertT advert;
    advert.vrid = 2;
    advert.addresses = {VIRTUAL10};
    advert.authType = VRRP_AUTH_PLAINTEXT;
    advert.password = "hushhush";
    advert.source = PEER10;
    const std::vector<uint8_t> datagram = advert.Datagram();
    switchPktT *packet = ipPktFromData(datagram.data(), static_cast<uint32_t>(datagram.size()));
    ASSERT_NE(packet, nullptr);
    vrrpReceive(packet, Vlan10()->index);
    EXPECT_EQ(vr->goodAdverts, 1u);
    std::string dump = Debug();
    EXPECT_NE(dump.find(Expected("Rx", datagram, 32, 40)), std::string::npos) << dump;
    Seconds(5);
    ASSERT_EQ(vr->state, VRRP_STATE_MASTER);
    const std::vector<vrrpFrameT> adverts = Adverts();
    ASSERT_FALSE(adverts.empty());
    const std::vector<uint8_t> sent = adverts.back().Payload();
    dump = Debug();
    EXPECT_NE(dump.find(Expected("Tx", std::vector<uint8_t>(sent.begin(), sent.begin() + 40), 32, 40)),
              std::string::npos)
        << dump;
    EXPECT_EQ(dump.find(Hex("hush")), std::string::npos);
}

}  // namespace
