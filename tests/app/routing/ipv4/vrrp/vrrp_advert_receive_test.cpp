// Advertisements received by a Backup: every check with its counter and
// log, the authentication types, the lengths a message must have, and the
// buffer going back on every path.
#include <cstring>
#include <functional>

#include <gtest/gtest.h>

#include "ipgbytes.h"
#include "ipgoutput.h"
#include "mono.h"
#include "vrrp_fixture.h"

namespace {

constexpr uint32_t FURTHER1_f = vrrpAddr(198, 18, 80, 250);
constexpr uint32_t FURTHER2_f = vrrpAddr(198, 18, 80, 251);
constexpr const char *BADAD_f = "vrrp1: Bad advertisement received and discarded";

class vrrpAdvertReceiveTest : public vrrpTest {
protected:
    // Router 1 on vlan10 in BACKUP with the virtual address and two
    // further ones, and the authentication given.
    static vrrpVrT *Backup(uint32_t authType = VRRP_AUTH_NONE, const char *password = nullptr,
                           uint32_t adInterval = 1)
    {
        vrrpConfigT config = Config(1);
        config.adInterval = adInterval;
        config.authType = authType;
        config.password = password;
        vrrpVrT *vr = Running(config);
        if (vr == nullptr)
            return nullptr;
        EXPECT_EQ(vrrpAddressAdd(1, FURTHER1_f), 1u);
        EXPECT_EQ(vrrpAddressAdd(1, FURTHER2_f), 1u);
        EXPECT_EQ(vr->state, VRRP_STATE_BACKUP);
        LogTexts();
        return vr;
    }
    // Whether the log since the last take holds the BADAD line, once.
    static bool BadLogged()
    {
        const std::string texts = LogTexts();
        const size_t at = texts.find(BADAD_f);
        return at != std::string::npos && texts.find(BADAD_f, at + 1) == std::string::npos;
    }
    // An advertisement that router 1 accepts.
    static vrrpAdvertT Good()
    {
        vrrpAdvertT advert;
        advert.addresses = {VIRTUAL10, FURTHER1_f, FURTHER2_f};
        return advert;
    }
    // The datagram's bytes received on the IP interface as they are.
    static void ReceiveBytes(const std::vector<uint8_t> &datagram, const ipIntT *ipInt)
    {
        switchPktT *packet = ipPktFromData(datagram.data(), static_cast<uint32_t>(datagram.size()));
        ASSERT_NE(packet, nullptr);
        vrrpReceive(packet, ipInt->index);
    }
};

struct receiveCaseT {
    const char *name;
    std::function<void(vrrpAdvertT &)> change;
    bool good;
    bool logged;                  // a bad one: the BADAD line
    uint32_t routerInterval = 1;  // the router's ADINTERVAL
};

TEST_F(vrrpAdvertReceiveTest, EachCheckCountsAndLogsItsFailure)
{
    const receiveCaseT cases[] = {
        {"valid", [](vrrpAdvertT &) {}, true, false},
        {"TTL 254", [](vrrpAdvertT &a) { a.ttl = 254; }, false, true},
        {"another destination", [](vrrpAdvertT &a) { a.destination = vrrpAddr(224, 0, 0, 5); }, false, true},
        {"version 3", [](vrrpAdvertT &a) { a.versionType = 0x31; }, false, true},
        {"type 2", [](vrrpAdvertT &a) { a.versionType = 0x22; }, false, true},
        {"7 bytes", [](vrrpAdvertT &a) { a.messageLength = 7; }, false, true},
        {"shorter than 16 + 4n", [](vrrpAdvertT &a) { a.messageLength = 16 + 4 * 3 - 1; }, false, true},
        {"count larger than the message", [](vrrpAdvertT &a) { a.count = 200; }, false, true},
        {"checksum wrong", [](vrrpAdvertT &a) { a.checksum = 0x1234; }, false, true},
        {"padded beyond 16 + 4n", [](vrrpAdvertT &a) { a.messageLength = 16 + 4 * 3 + 8; }, true, false},
        {"addresses in another order",
         [](vrrpAdvertT &a) { a.addresses = {FURTHER2_f, VIRTUAL10, FURTHER1_f}; }, true, false},
        {"one address missing", [](vrrpAdvertT &a) { a.addresses = {VIRTUAL10, FURTHER2_f}; }, false, true},
        {"one address extra",
         [](vrrpAdvertT &a) { a.addresses.push_back(vrrpAddr(198, 18, 80, 99)); }, false, true},
        {"interval 3 against 1", [](vrrpAdvertT &a) { a.interval = 3; }, false, true},
        {"interval 1 against 3", [](vrrpAdvertT &a) { a.interval = 1; }, false, true, 3},
        {"plaintext to a router without", [](vrrpAdvertT &a) {
             a.authType = VRRP_AUTH_PLAINTEXT;
             a.password = "secret";
         }, false, true},
    };
    for (const receiveCaseT &c : cases) {
        SCOPED_TRACE(c.name);
        vrrpVrT *vr = Backup(VRRP_AUTH_NONE, nullptr, c.routerInterval);
        ASSERT_NE(vr, nullptr);
        vrrpAdvertT advert = Good();
        c.change(advert);
        const uint32_t free = monoAppBufferFreeCountGet();
        Receive(advert, Vlan10());
        EXPECT_EQ(monoAppBufferFreeCountGet(), free);
        EXPECT_EQ(vr->goodAdverts, c.good ? 1u : 0u);
        EXPECT_EQ(vr->badAdverts, c.good ? 0u : 1u);
        EXPECT_EQ(vr->masterAddress, c.good ? PEER10 : 0u);
        EXPECT_EQ(BadLogged(), c.logged);
        Destroy(1);
    }
}

struct authCaseT {
    const char *name;
    uint32_t routerType;
    const char *routerPassword;
    uint32_t messageType;
    const char *messagePassword;
    bool good;
};

TEST_F(vrrpAdvertReceiveTest, AuthenticationMustMatchTheRouters)
{
    const authCaseT cases[] = {
        {"plaintext, same password", VRRP_AUTH_PLAINTEXT, "secret", VRRP_AUTH_PLAINTEXT, "secret", true},
        {"plaintext, 8 characters", VRRP_AUTH_PLAINTEXT, "abcdefgh", VRRP_AUTH_PLAINTEXT, "abcdefgh", true},
        {"plaintext, other password", VRRP_AUTH_PLAINTEXT, "secret", VRRP_AUTH_PLAINTEXT, "secreT", false},
        // The stored password is zero-filled: all 8 bytes count.
        {"plaintext, a longer one beginning with it", VRRP_AUTH_PLAINTEXT, "abc", VRRP_AUTH_PLAINTEXT, "abcdef",
         false},
        {"plaintext, a shorter one", VRRP_AUTH_PLAINTEXT, "abcdef", VRRP_AUTH_PLAINTEXT, "abc", false},
        {"plaintext router, none sent", VRRP_AUTH_PLAINTEXT, "secret", VRRP_AUTH_NONE, "", false},
        {"HMAC, same key", VRRP_AUTH_HMAC, "0123456789abcdef", VRRP_AUTH_HMAC, "0123456789abcdef", true},
        {"HMAC, short key zero-padded", VRRP_AUTH_HMAC, "key", VRRP_AUTH_HMAC, "key", true},
        {"HMAC, other key", VRRP_AUTH_HMAC, "0123456789abcdef", VRRP_AUTH_HMAC, "0123456789abcdeF", false},
        {"HMAC router, plaintext sent", VRRP_AUTH_HMAC, "key", VRRP_AUTH_PLAINTEXT, "key", false},
        {"plaintext router, HMAC sent", VRRP_AUTH_PLAINTEXT, "key", VRRP_AUTH_HMAC, "key", false},
    };
    for (const authCaseT &c : cases) {
        SCOPED_TRACE(c.name);
        vrrpVrT *vr = Backup(c.routerType, c.routerPassword);
        ASSERT_NE(vr, nullptr);
        vrrpAdvertT advert = Good();
        advert.authType = c.messageType;
        advert.password = c.messagePassword;
        advert.key = c.messagePassword;
        Receive(advert, Vlan10());
        EXPECT_EQ(vr->goodAdverts, c.good ? 1u : 0u);
        EXPECT_EQ(vr->badAdverts, c.good ? 0u : 1u);
        EXPECT_EQ(BadLogged(), !c.good);
        Destroy(1);
    }
}

// The checksum of an HMAC message covers 16 + 4n bytes and the digest is
// taken with the checksum in place: one made the other way round fails,
// and so does a digest that differs in its last byte only.
TEST_F(vrrpAdvertReceiveTest, HmacDigestIsCheckedWholeAfterTheChecksum)
{
    vrrpVrT *vr = Backup(VRRP_AUTH_HMAC, "0123456789abcdef");
    ASSERT_NE(vr, nullptr);
    vrrpAdvertT advert = Good();
    advert.authType = VRRP_AUTH_HMAC;
    advert.key = "0123456789abcdef";
    advert.digestOverChecksum = false;
    Receive(advert, Vlan10());
    EXPECT_EQ(vr->badAdverts, 1u);

    advert.digestOverChecksum = true;
    std::vector<uint8_t> datagram = advert.Datagram();
    ASSERT_EQ(datagram.size(), 20u + 32 + 4 * 3);
    datagram.back() ^= 0x01;
    ReceiveBytes(datagram, Vlan10());
    EXPECT_EQ(vr->badAdverts, 2u);
    datagram.back() ^= 0x01;
    ReceiveBytes(datagram, Vlan10());
    EXPECT_EQ(vr->goodAdverts, 1u);
    EXPECT_EQ(vr->badAdverts, 2u);
}

// A type-2 message shorter than 32 + 4n is bad before its digest is read:
// the bytes after the IPv4 total length do not count even when they hold
// the right digest byte, and a digest cut short is never compared.
TEST_F(vrrpAdvertReceiveTest, ShortHmacMessageIsBadWhateverFollowsIt)
{
    vrrpVrT *vr = Backup(VRRP_AUTH_HMAC, "key");
    ASSERT_NE(vr, nullptr);
    vrrpAdvertT advert = Good();
    advert.authType = VRRP_AUTH_HMAC;
    advert.key = "key";
    std::vector<uint8_t> datagram = advert.Datagram();
    ipPut16(datagram.data() + 2, static_cast<uint32_t>(datagram.size() - 1));
    ReceiveBytes(datagram, Vlan10());
    EXPECT_EQ(vr->badAdverts, 1u);
    EXPECT_TRUE(BadLogged());
    for (int32_t length : {16 + 4 * 3, 16 + 4 * 3 + 8, 32 + 4 * 3 - 1}) {
        advert.messageLength = length;
        Receive(advert, Vlan10());
    }
    EXPECT_EQ(vr->badAdverts, 4u);
    EXPECT_EQ(vr->goodAdverts, 0u);
}

// On another IP interface than the router's the advertisement is bad but
// not logged; for a VRID without a router nothing is counted or logged.
TEST_F(vrrpAdvertReceiveTest, WrongInterfaceAndUnknownRouter)
{
    vrrpVrT *vr = Backup();
    ASSERT_NE(vr, nullptr);
    Receive(Good(), Vlan20());
    EXPECT_EQ(vr->badAdverts, 1u);
    EXPECT_FALSE(BadLogged());
    vrrpAdvertT other = Good();
    other.vrid = 9;
    other.ttl = 1;
    const uint32_t free = monoAppBufferFreeCountGet();
    Receive(other, Vlan10());
    EXPECT_EQ(monoAppBufferFreeCountGet(), free);
    EXPECT_EQ(vr->badAdverts, 1u);
    EXPECT_EQ(vr->goodAdverts, 0u);
    EXPECT_FALSE(BadLogged());
}

// The first failing check decides: a bad header is logged even when the
// interface is wrong as well.
TEST_F(vrrpAdvertReceiveTest, FirstFailingCheckDecides)
{
    vrrpVrT *vr = Backup();
    ASSERT_NE(vr, nullptr);
    vrrpAdvertT advert = Good();
    advert.ttl = 254;
    Receive(advert, Vlan20());
    EXPECT_EQ(vr->badAdverts, 1u);
    EXPECT_TRUE(BadLogged());
}

// Datagrams too short for a VRID, or shorter than their IPv4 header, go
// back to the pool and touch no router.
TEST_F(vrrpAdvertReceiveTest, TruncatedDatagramsAreDropped)
{
    vrrpVrT *vr = Backup();
    ASSERT_NE(vr, nullptr);
    const std::vector<uint8_t> whole = Good().Datagram();
    const uint32_t free = monoAppBufferFreeCountGet();
    for (size_t length : {size_t{1}, size_t{19}, size_t{20}, size_t{21}}) {
        std::vector<uint8_t> datagram(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
        ReceiveBytes(datagram, Vlan10());
    }
    std::vector<uint8_t> lying = whole;
    ipPut16(lying.data() + 2, 21);  // total length says one byte of message
    ReceiveBytes(lying, Vlan10());
    vrrpReceive(nullptr, Vlan10()->index);
    EXPECT_EQ(monoAppBufferFreeCountGet(), free);
    EXPECT_EQ(vr->badAdverts + vr->goodAdverts, 0u);
}

}  // namespace
