// The remote security officer list through its public operations: keys and
// matching, the check of each kind of session and of a request that carries
// a network peer, the refused peers, the login records, the display and the
// configuration lines.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "log.h"
#include "mono.h"
#include "sec_test_setup.h"
#include "sys.h"
#include "tcp.h"
#include "telnet.h"
#include "tty.h"
#include "user.h"
#include "user_rso.h"
#include "utldate.h"
#include "utlprint.h"

namespace {

constexpr uint32_t NO_NETMASK = 0xFFFFFFFF;
constexpr uint32_t SHOWN = 41;  // where displays are printed
uint32_t commandTty_f = 0;      // the console session, logged in as "secoff", gives the commands

uint32_t v4(uint8_t a, uint8_t b, uint8_t c, uint8_t d)
{
    return static_cast<uint32_t>(a) << 24 | static_cast<uint32_t>(b) << 16 | static_cast<uint32_t>(c) << 8 | d;
}

userAddressT peer4(uint32_t address)
{
    userAddressT peer{};
    peer.family = USER_ADDRESS_IPV4;
    peer.bytes[0] = static_cast<uint8_t>(address >> 24);
    peer.bytes[1] = static_cast<uint8_t>(address >> 16);
    peer.bytes[2] = static_cast<uint8_t>(address >> 8);
    peer.bytes[3] = static_cast<uint8_t>(address);
    return peer;
}

// An IPv6 address from its first two groups and its last byte.
void ipv6Of(uint16_t group0, uint16_t group1, uint8_t last, uint8_t (&bytes)[16])
{
    std::memset(bytes, 0, sizeof bytes);
    bytes[0] = static_cast<uint8_t>(group0 >> 8);
    bytes[1] = static_cast<uint8_t>(group0);
    bytes[2] = static_cast<uint8_t>(group1 >> 8);
    bytes[3] = static_cast<uint8_t>(group1);
    bytes[15] = last;
}

userAddressT peer6(uint16_t group0, uint16_t group1, uint8_t last)
{
    userAddressT peer{};
    peer.family = USER_ADDRESS_IPV6;
    ipv6Of(group0, group1, last, peer.bytes);
    return peer;
}

userRsoKeyT hostKey(uint32_t address, uint32_t netmask = NO_NETMASK)
{
    userRsoKeyT key{};
    key.kind = USER_RSO_KIND_IPV4;
    key.ipAddress = address;
    key.netmask = netmask;
    return key;
}

userRsoKeyT rangeKey(uint32_t low, uint32_t high)
{
    userRsoKeyT key{};
    key.kind = USER_RSO_KIND_IPV4_RANGE;
    key.rangeLow = low;
    key.rangeHigh = high;
    return key;
}

userRsoKeyT prefixKey(uint16_t group0, uint16_t group1, uint32_t length)
{
    userRsoKeyT key{};
    key.kind = USER_RSO_KIND_IPV6;
    ipv6Of(group0, group1, 0, key.prefix6);
    key.prefixLength = length;
    return key;
}

userRsoKeyT range6Key(uint8_t low, uint8_t high)
{
    userRsoKeyT key{};
    key.kind = USER_RSO_KIND_IPV6_RANGE;
    ipv6Of(0xfe80, 0, low, key.range6Low);
    ipv6Of(0xfe80, 0, high, key.range6High);
    return key;
}

uint32_t add(const userRsoKeyT &key)
{
    return userRsoAdd(commandTty_f, &key);
}

uint32_t writeNothing(uint32_t, switchPktT *chain)
{
    monoAppBufferChainFree(chain);
    return 1;
}

std::string logTexts()
{
    std::string texts;
    for (const logRecordedT &record : logRecordedTake())
        texts += record.text + "\n";
    return texts;
}

class userRsoTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { secTestUtilitiesReady(); }
    void SetUp() override
    {
        unsetenv(USER_MANAGER_PASSWORD_ENV);
        ttyModuleInit();
        userModuleInit();
        commandTty_f = session(TTY_KIND_ASYN, 0);
        ttyLoginNameSet(commandTty_f, "secoff");
        utlDateTimeT now{0, 9, 5, 7, 3, 14, 24, 4, UTL_DATE_TIME_KIND_DATE_TIME};
        rtcFixtureSet(&now, 0);
        utlPrintCaptureSet(true);
        logRecordedTake();
    }
    void TearDown() override
    {
        for (uint32_t n = 0; n < TELNET_SESSION_MAX; ++n)
            telnetSessionTable_g[n] = telnetSessionT{};
        utlPrintCaptureSet(false);
        utlDateTimeT unset{};
        rtcFixtureSet(&unset, 0);
        rtcFixtureSet(nullptr, 0);
        userPurge();
        ttyReset();
    }

    // A session of the kind (an asynchronous port's context is its number).
    static uint32_t session(uint16_t kind, uint32_t context, uint32_t owner = TTY_OWNER_TERMINAL_SERVER)
    {
        const ttySessionParamsT params = {TTY_STATE_COMMAND, owner, kind, context, writeNothing,
                                          nullptr, nullptr, nullptr, nullptr, 0};
        return ttyAttach(&params);
    }
    // A telnet login of `name` from the peer (family 0: a connection without
    // a peer address).
    uint32_t telnetFrom(const userAddressT &peer, const char *name = "officer")
    {
        const uint32_t number = telnetCount_++;
        tcbs_[number] = tcpTcbT{};
        telnetSessionT &record = telnetSessionTable_g[number];
        record.inUse = 1;
        record.number = number;
        if (peer.family == USER_ADDRESS_IPV6) {
            tcbs_[number].remAddrType = TCP_ADDR_IPV6;
            std::memcpy(tcbs_[number].tcpConnRemAddress_t, peer.bytes, 16);
        } else {
            tcbs_[number].remAddrType = TCP_ADDR_IPV4;
            tcbs_[number].tcpConnRemAddress = peer.family == USER_ADDRESS_IPV4 ? v4(peer.bytes[0], peer.bytes[1],
                                                                                    peer.bytes[2], peer.bytes[3])
                                                                               : 0;
        }
        record.tcb = peer.family != 0 ? &tcbs_[number] : nullptr;
        const uint32_t tty = session(TTY_KIND_NETWORK, number, TTY_OWNER_TELNET);
        ttyLoginNameSet(tty, name);
        return tty;
    }
    static std::string shown(uint32_t all, const userRsoKeyT *key = nullptr, uint32_t *result = nullptr)
    {
        utlPrintCaptureTake(SHOWN);
        const uint32_t code = userRsoShow(SHOWN, all, key);
        if (result != nullptr)
            *result = code;
        return utlPrintCaptureTake(SHOWN);
    }

    tcpTcbT tcbs_[TELNET_SESSION_MAX]{};
    uint32_t telnetCount_ = 0;
};

TEST_F(userRsoTest, AddRefusesHostBitsAndDuplicatesAndDeleteLogsTheStoredMask)
{
    EXPECT_EQ(add(hostKey(v4(192, 168, 1, 1), v4(255, 255, 255, 0))), USER_RSO_HOST_BITS);
    ASSERT_EQ(add(hostKey(v4(192, 168, 1, 0), v4(255, 255, 255, 0))), USER_RSO_OK);
    const userRsoKeyT shownKey = hostKey(v4(192, 168, 1, 0));
    uint32_t result = 99;
    EXPECT_EQ(shown(0, &shownKey, &result),
              "\r\nRemote Security Officer Access is disabled\r\n"
              "\r\nRemote Security Officer ........... 192.168.1.0/255.255.255.0\r\n");
    EXPECT_EQ(result, USER_RSO_OK);

    ASSERT_EQ(add(hostKey(v4(10, 0, 0, 0), v4(255, 0, 0, 0))), USER_RSO_OK);
    EXPECT_EQ(add(hostKey(v4(10, 0, 0, 0), v4(255, 255, 0, 0))), USER_RSO_EXISTS)
        << "one entry per IPv4 address, whatever its mask";
    logRecordedTake();
    EXPECT_EQ(userRsoDelete(commandTty_f, &shownKey), USER_RSO_OK);
    const userRsoKeyT ten = hostKey(v4(10, 0, 0, 0));
    EXPECT_EQ(userRsoDelete(commandTty_f, &ten), USER_RSO_OK);
    EXPECT_EQ(logTexts(),
              "Remote Security Officer 192.168.1.0/255.255.255.0 deleted by user secoff\n"
              "Remote Security Officer 10.0.0.0/255.0.0.0 deleted by user secoff\n");
    EXPECT_EQ(userRsoDelete(commandTty_f, &ten), USER_RSO_NOT_FOUND);
    EXPECT_EQ(shown(0, &ten, &result), "\r\nRemote Security Officer Access is disabled\r\n");
    EXPECT_EQ(result, USER_RSO_NOT_FOUND);

    // Ranges and prefixes are keyed by both ends, and by prefix and length.
    ASSERT_EQ(add(rangeKey(v4(198, 18, 1, 10), v4(198, 18, 1, 20))), USER_RSO_OK);
    EXPECT_EQ(add(rangeKey(v4(198, 18, 1, 10), v4(198, 18, 1, 20))), USER_RSO_EXISTS);
    EXPECT_EQ(add(rangeKey(v4(198, 18, 1, 10), v4(198, 18, 1, 21))), USER_RSO_OK);
    ASSERT_EQ(add(prefixKey(0x2001, 0x0db8, 32)), USER_RSO_OK);
    EXPECT_EQ(add(prefixKey(0x2001, 0x0db8, 32)), USER_RSO_EXISTS);
    EXPECT_EQ(add(prefixKey(0x2001, 0x0db8, 48)), USER_RSO_OK);
    EXPECT_EQ(add(prefixKey(0x2001, 0x0db8, 129)), USER_RSO_HOST_BITS);
    ASSERT_EQ(add(range6Key(0x10, 0x20)), USER_RSO_OK);
    EXPECT_EQ(add(range6Key(0x10, 0x20)), USER_RSO_EXISTS);
    userRsoKeyT unknown = hostKey(v4(10, 0, 0, 1));
    unknown.kind = 9;
    EXPECT_EQ(add(unknown), USER_RSO_HOST_BITS);
    EXPECT_EQ(logTexts(),
              "Remote Security Officer 198.18.1.10-198.18.1.20 range added by user secoff\n"
              "Remote Security Officer 198.18.1.10-198.18.1.21 range added by user secoff\n"
              "Remote Security Officer 2001:db8::/32 added by user secoff\n"
              "Remote Security Officer 2001:db8::/48 added by user secoff\n"
              "Remote Security Officer fe80::10-fe80::20 range added by user secoff\n");
}

TEST_F(userRsoTest, OptionChangesAreLoggedOnceAndPurgeKeepsTheList)
{
    EXPECT_EQ(userRsoDisable(commandTty_f), USER_RSO_ALREADY_OFF);
    EXPECT_EQ(userRsoEnable(commandTty_f), USER_RSO_OK);
    EXPECT_EQ(userRsoEnable(commandTty_f), USER_RSO_ALREADY_ON);
    EXPECT_EQ(userRsoDisable(commandTty_f), USER_RSO_OK);
    EXPECT_EQ(userRsoDisable(commandTty_f), USER_RSO_ALREADY_OFF);
    EXPECT_EQ(logTexts(),
              "Remote Security Officer option enabled by user secoff\n"
              "Remote Security Officer option disabled by user secoff\n");

    ASSERT_EQ(add(hostKey(v4(198, 18, 0, 1))), USER_RSO_OK);
    ASSERT_EQ(userRsoEnable(commandTty_f), USER_RSO_OK);
    userPurge();
    const userAddressT listed = peer4(v4(198, 18, 0, 1));
    EXPECT_EQ(userRsoRequestCheck(0, &listed), USER_RSO_ACCEPT) << "the module's purge leaves option and list";
}

// Every kind of entry against peers at, inside and just outside its ends;
// entries of the other family never match.
TEST_F(userRsoTest, PeersMatchEntriesOfTheirOwnFamilyEndsIncluded)
{
    ASSERT_EQ(add(hostKey(v4(10, 0, 0, 0), v4(255, 0, 0, 0))), USER_RSO_OK);
    ASSERT_EQ(add(rangeKey(v4(198, 18, 1, 10), v4(198, 18, 1, 20))), USER_RSO_OK);
    ASSERT_EQ(add(prefixKey(0x2001, 0x0db8, 32)), USER_RSO_OK);
    ASSERT_EQ(add(range6Key(0x10, 0x20)), USER_RSO_OK);
    ASSERT_EQ(userRsoEnable(commandTty_f), USER_RSO_OK);

    struct caseT {
        const char *what;
        userAddressT peer;
        uint32_t code;
    };
    const caseT cases[] = {
        {"inside the masked address", peer4(v4(10, 1, 2, 3)), USER_RSO_ACCEPT},
        {"outside the mask", peer4(v4(11, 0, 0, 1)), USER_RSO_NO_MATCH},
        {"range low end", peer4(v4(198, 18, 1, 10)), USER_RSO_ACCEPT},
        {"range high end", peer4(v4(198, 18, 1, 20)), USER_RSO_ACCEPT},
        {"below the range", peer4(v4(198, 18, 1, 9)), USER_RSO_NO_MATCH},
        {"above the range", peer4(v4(198, 18, 1, 21)), USER_RSO_NO_MATCH},
        {"inside the prefix", peer6(0x2001, 0x0db8, 0x99), USER_RSO_ACCEPT},
        {"next prefix", peer6(0x2001, 0x0db9, 0x01), USER_RSO_NO_MATCH},
        {"IPv6 range low end", peer6(0xfe80, 0, 0x10), USER_RSO_ACCEPT},
        {"IPv6 range high end", peer6(0xfe80, 0, 0x20), USER_RSO_ACCEPT},
        {"above the IPv6 range", peer6(0xfe80, 0, 0x21), USER_RSO_NO_MATCH},
        {"IPv6 bytes of a listed IPv4 address", peer6(0x0a01, 0x0203, 0x00), USER_RSO_NO_MATCH},
    };
    for (const caseT &c : cases)
        EXPECT_EQ(userRsoRequestCheck(0, &c.peer), c.code) << c.what;
}

// The check by session kind. A request that carries a network peer from
// outside any telnet session (the web GUI's) is held to the list as telnet
// is; without the peer it is a session of no network kind, unless a GUI
// session or the web server asks: those are refused for the missing peer.
TEST_F(userRsoTest, CheckCodesByKindOfSessionAndRequest)
{
    ASSERT_EQ(add(hostKey(v4(198, 18, 0, 1))), USER_RSO_OK);
    ASSERT_EQ(add(prefixKey(0x2001, 0x0db8, 64)), USER_RSO_OK);
    const userAddressT listed = peer4(v4(198, 18, 0, 1));
    const userAddressT unlisted = peer4(v4(198, 18, 0, 2));
    const userAddressT none{};
    const uint32_t console = session(TTY_KIND_ASYN, 0);
    const uint32_t port1 = session(TTY_KIND_ASYN, 1);
    const uint32_t ssh = session(TTY_KIND_SSH, 1, TTY_OWNER_SSH);
    const uint32_t gui = session(TTY_KIND_GUI, 1);
    const uint32_t telnetListed = telnetFrom(listed);
    const uint32_t telnetUnlisted = telnetFrom(unlisted);
    const uint32_t telnetNoPeer = telnetFrom(none);
    const uint32_t telnetListed6 = telnetFrom(peer6(0x2001, 0x0db8, 0x07));
    const uint32_t telnetUnlisted6 = telnetFrom(peer6(0x2001, 0x0db9, 0x07));
    ASSERT_NE(console * port1 * ssh * gui * telnetListed * telnetUnlisted * telnetNoPeer, 0u);
    ASSERT_NE(telnetListed6 * telnetUnlisted6, 0u);
    logRecordedTake();

    struct caseT {
        const char *what;
        uint32_t tty;
        const userAddressT *peer;  // a request's peer; null: the session's own check
        uint32_t off;              // option off
        uint32_t on;
        uint32_t requester = 0;
    };
    const caseT cases[] = {
        {"console port", console, nullptr, USER_RSO_CONSOLE, USER_RSO_CONSOLE},
        {"another port", port1, nullptr, USER_RSO_OTHER_PORT, USER_RSO_OTHER_PORT},
        {"another port, request from a listed peer", port1, &listed, USER_RSO_OTHER_PORT, USER_RSO_OTHER_PORT},
        {"SSH", ssh, nullptr, USER_RSO_SSH, USER_RSO_SSH},
        {"telnet, listed peer", telnetListed, nullptr, USER_RSO_OPTION_OFF, USER_RSO_ACCEPT},
        {"telnet, unlisted peer", telnetUnlisted, nullptr, USER_RSO_OPTION_OFF, USER_RSO_NO_MATCH},
        {"telnet, unlisted peer claiming a listed one", telnetUnlisted, &listed, USER_RSO_OPTION_OFF,
         USER_RSO_NO_MATCH},
        {"telnet without a peer", telnetNoPeer, nullptr, USER_RSO_OPTION_OFF, USER_RSO_NO_PEER},
        {"telnet over IPv6, listed peer", telnetListed6, nullptr, USER_RSO_OPTION_OFF, USER_RSO_ACCEPT},
        {"telnet over IPv6, unlisted peer", telnetUnlisted6, nullptr, USER_RSO_OPTION_OFF, USER_RSO_NO_MATCH},
        {"GUI session without a peer", gui, nullptr, USER_RSO_OPTION_OFF, USER_RSO_NO_PEER},
        {"GUI session, request from a listed peer", gui, &listed, USER_RSO_OPTION_OFF, USER_RSO_ACCEPT},
        {"no session, request from an unlisted peer", 0, &unlisted, USER_RSO_OPTION_OFF, USER_RSO_NO_MATCH},
        {"no session, request without a peer", 0, &none, USER_RSO_OTHER_SESSION, USER_RSO_OTHER_SESSION},
        {"no session, web server request without a peer", 0, &none, USER_RSO_OPTION_OFF, USER_RSO_NO_PEER,
         USER_REQUESTER_HTTP},
    };
    for (uint32_t enabled = 0; enabled < 2; ++enabled) {
        if (enabled != 0)
            ASSERT_EQ(userRsoEnable(commandTty_f), USER_RSO_OK);
        for (const caseT &c : cases) {
            const uint32_t code = c.peer != nullptr ? userRsoRequestCheck(c.tty, c.peer, c.requester) : userRsoCheck(c.tty);
            EXPECT_EQ(code, enabled != 0 ? c.on : c.off) << c.what << (enabled != 0 ? ", option on" : ", option off");
        }
    }
    // Only the checks with the option on recorded the unlisted peer, once per
    // check; the asynchronous port recorded nothing.
    EXPECT_NE(shown(1).find("198.18.0.2                                 14-Mar-2024 09:05:07               3\r\n"),
              std::string::npos)
        << shown(1);
    EXPECT_EQ(logTexts(), "Remote Security Officer option enabled by user secoff\n") << "checks log nothing";
}

TEST_F(userRsoTest, RefusedPeersAreCountedAndListedUpToTheLimit)
{
    ASSERT_EQ(userRsoEnable(commandTty_f), USER_RSO_OK);
    const userAddressT first = peer4(v4(198, 18, 0, 1));
    EXPECT_EQ(userRsoRequestCheck(0, &first), USER_RSO_NO_MATCH);
    EXPECT_EQ(userRsoRequestCheck(0, &first), USER_RSO_NO_MATCH);
    const userAddressT first6 = peer6(0x2001, 0x0db8, 0x01);
    EXPECT_EQ(userRsoRequestCheck(0, &first6), USER_RSO_NO_MATCH);
    for (uint32_t n = 2; n < 1000; ++n) {
        const userAddressT other = peer4(v4(198, 19, static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n)));
        userRsoRequestCheck(0, &other);
    }
    const userAddressT beyond = peer4(v4(198, 18, 255, 254));
    EXPECT_EQ(userRsoRequestCheck(0, &beyond), USER_RSO_NO_MATCH) << "refused though not listed";
    EXPECT_EQ(userRsoRequestCheck(0, &first), USER_RSO_NO_MATCH);

    const std::string text = shown(1);
    EXPECT_EQ(text.find("198.18.255.254"), std::string::npos) << "the 1001st peer is not listed";
    EXPECT_NE(text.find("198.18.0.1                                 14-Mar-2024 09:05:07               3\r\n"),
              std::string::npos)
        << "a listed peer goes on counting";
    EXPECT_NE(text.find("2001:db8::1                                14-Mar-2024 09:05:07               1\r\n"),
              std::string::npos);
    EXPECT_NE(text.find("198.19.3.231 "), std::string::npos) << "the thousandth";
}

// The records of a login write only for a peer that an entry admits, with
// the session's login name and the peer in its family's form.
TEST_F(userRsoTest, LoginRecordsCountAndLogOnlyForListedPeers)
{
    ASSERT_EQ(add(hostKey(v4(10, 0, 0, 0), v4(255, 0, 0, 0))), USER_RSO_OK);
    ASSERT_EQ(add(prefixKey(0x2001, 0x0db8, 32)), USER_RSO_OK);
    logRecordedTake();
    const uint32_t listed = telnetFrom(peer4(v4(10, 1, 2, 3)));
    const uint32_t listed6 = telnetFrom(peer6(0x2001, 0x0db8, 0x05), "officer6");
    const uint32_t unlisted = telnetFrom(peer4(v4(11, 1, 2, 3)));
    const uint32_t console = session(TTY_KIND_ASYN, 0);

    // With the option off a listed peer is refused and its entry counts it.
    EXPECT_EQ(userRsoCheck(listed), USER_RSO_OPTION_OFF);
    userRsoRejectRecord(listed);
    userRsoAcceptRecord(listed);
    userRsoAcceptRecord(listed6);
    userRsoRejectRecord(unlisted);
    userRsoAcceptRecord(console);
    const userAddressT guiPeer = peer4(v4(10, 9, 9, 9));
    userRsoRequestRecord(0, "webofficer", &guiPeer, 1);
    userRsoRequestRecord(listed, "ignored", &guiPeer, 0);
    EXPECT_EQ(logTexts(),
              "Remote Security Officer access rejected from user officer at 10.1.2.3\n"
              "Remote Security Officer access accepted from user officer at 10.1.2.3\n"
              "Remote Security Officer access accepted from user officer6 at 2001:db8::5\n"
              "Remote Security Officer access accepted from user webofficer at 10.9.9.9\n"
              "Remote Security Officer access rejected from user officer at 10.1.2.3\n");

    const std::string rule = std::string(79, '-') + "\r\n";
    EXPECT_EQ(shown(1), "\r\nRemote Security Officer Access is disabled\r\n"
                        "\r\nRemote Security Officer Log\r\n" +
                            rule +
                            "\r\nRemote Security Officer ........... 10.0.0.0/255.0.0.0\r\n"
                            "Failed logins ..................... 2\r\n"
                            "Last failed login ................. 14-Mar-2024 09:05:07\r\n"
                            "Successful logins ................. 2\r\n"
                            "Last successful login ............. 14-Mar-2024 09:05:07\r\n" +
                            rule +
                            "\r\nRemote Security Officer ........... 2001:db8::/32\r\n"
                            "Failed logins ..................... 0\r\n"
                            "Last failed login ................. **-***-**** **:**:**\r\n"
                            "Successful logins ................. 1\r\n"
                            "Last successful login ............. 14-Mar-2024 09:05:07\r\n" +
                            rule)
        << "no attempts part without a refused peer";
}

TEST_F(userRsoTest, EmptyDisplayAndConfigurationLinesOfEveryKind)
{
    EXPECT_EQ(shown(1), "\r\nRemote Security Officer Access is disabled\r\n");
    utlPrintCaptureTake(SHOWN);
    userRsoConfigWrite(SHOWN);
    EXPECT_EQ(utlPrintCaptureTake(SHOWN), "") << "nothing to restore";

    ASSERT_EQ(add(hostKey(v4(198, 18, 0, 1))), USER_RSO_OK);
    ASSERT_EQ(add(hostKey(v4(10, 0, 0, 0), v4(255, 0, 0, 0))), USER_RSO_OK);
    ASSERT_EQ(add(rangeKey(v4(198, 18, 1, 10), v4(198, 18, 1, 20))), USER_RSO_OK);
    ASSERT_EQ(add(prefixKey(0x2001, 0x0db8, 32)), USER_RSO_OK);
    ASSERT_EQ(add(range6Key(0x10, 0x20)), USER_RSO_OK);
    ASSERT_EQ(userRsoEnable(commandTty_f), USER_RSO_OK);
    userRsoConfigWrite(SHOWN);
    EXPECT_EQ(utlPrintCaptureTake(SHOWN), "enable user rso\r\n"
                                          "add user rso ip=198.18.0.1 \r\n"
                                          "add user rso ip=10.0.0.0 mask=255.0.0.0\r\n"
                                          "add user rso ip=198.18.1.10-198.18.1.20\r\n"
                                          "add user rso ip=2001:db8::/32\r\n"
                                          "add user rso ip=fe80::10-fe80::20\r\n");
    const userRsoKeyT range = rangeKey(v4(198, 18, 1, 10), v4(198, 18, 1, 20));
    const userRsoKeyT range6 = range6Key(0x10, 0x20);
    EXPECT_EQ(shown(0, &range), "\r\nRemote Security Officer Access is enabled\r\n"
                                "\r\nRemote Security Officer range from: 198.18.1.10\r\n"
                                "                                to: 198.18.1.20\r\n");
    EXPECT_EQ(shown(0, &range6), "\r\nRemote Security Officer Access is enabled\r\n"
                                 "\r\nRemote Security Officer range from: fe80::10\r\n"
                                 "                                to: fe80::20\r\n");
}

}  // namespace
