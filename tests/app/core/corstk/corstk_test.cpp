// Board records and time-sync records arriving from other units, driven
// into the stacking module of this process: joins and leaves, the SNMP
// host, the records that are refused before any field is used, the boot
// script a member may adopt, and the configuration lines.
#include "corstk_unit.h"

#include "shim_inststk.h"
#include "cmd_driver.h"
#include "stkcmd.h"

namespace {

TEST_F(CorStkTest, AJoiningHostIsAnnouncedOnceAndItsLeavingAgainAndTheSnmpHostFollows)
{
    heldT seven = Held(COR_STK_BOARD_TYPE, 7, BoardData());
    Join(seven);
    Join(seven);
    EXPECT_TRUE(stkApiIsHostValid(7));
    EXPECT_EQ(LogTexts(), std::vector<std::string>{"Stacking host id:7 added to stack"});
    EXPECT_EQ(stkApiGetSnmpHostId(), OWN_HOST) << "the lowest valid host";

    heldT one = Held(COR_STK_BOARD_TYPE, 1, BoardData());
    Join(one);
    EXPECT_EQ(stkApiGetSnmpHostId(), 1u);
    LogTexts();
    corStkDeleteBoard(&one.record);
    EXPECT_FALSE(stkApiIsHostValid(1));
    EXPECT_EQ(LogTexts(), std::vector<std::string>{"Stacking host id:1 removed from stack"});
    EXPECT_EQ(stkApiGetSnmpHostId(), OWN_HOST);
    corStkDeleteBoard(&one.record);
    EXPECT_TRUE(LogTexts().empty()) << "a host that is not present leaves nothing to announce";
}

// Runs the 100 ms tick queue `ticks` times, expiries included.
void Ticks100ms(uint32_t ticks)
{
    for (uint32_t i = 0; i < ticks; ++i) {
        sysTimerFlagsSet(UTL_TIMER_FLAG_TICK_100MS);
        utlTimerProcess();
        for (int pass = 0; pass < 100 && (sysTimerFlags_g & UTL_TIMER_FLAG_EXPIRED) != 0; ++pass)
            utlTimerProcess();
    }
}

// The start-up-complete flag turns 1 only when a whole timeout (own host id
// plus 100 ticks) has passed since the last board with a new host id
// joined; a board already known does not start it again.
TEST_F(CorStkTest, StartupCompleteWaitsAWholeTimeoutAfterTheLastNewBoard)
{
    const uint32_t timeout = OWN_HOST + 100;
    EXPECT_EQ(stkApiStartupCompleteFlagGet(), 0u) << "no board has joined yet";
    Ticks100ms(timeout + 5);
    EXPECT_EQ(stkApiStartupCompleteFlagGet(), 0u) << "the timer starts only with a join";

    heldT five = Held(COR_STK_BOARD_TYPE, 5, BoardData());
    heldT six = Held(COR_STK_BOARD_TYPE, 6, BoardData());
    Join(five);
    Ticks100ms(60);
    Join(six);
    Ticks100ms(50);
    Join(five);  // known already
    Ticks100ms(timeout - 51);
    EXPECT_EQ(stkApiStartupCompleteFlagGet(), 0u) << "one tick short of six's whole timeout";
    Ticks100ms(1);
    EXPECT_EQ(stkApiStartupCompleteFlagGet(), 1u);
    EXPECT_FALSE(utlTimerIsRunning(&stkMain_g.startupTimer));

    stkApiStartupCompleteFlagSet(0);
    EXPECT_EQ(stkApiStartupCompleteFlagGet(), 0u);
    stkApiStartupCompleteFlagSet(7);
    EXPECT_EQ(stkApiStartupCompleteFlagGet(), 1u);
    stkApiStartupCompleteRestart();
    EXPECT_EQ(stkApiStartupCompleteFlagGet(), 0u);
    stkMainDisable(0);
    Ticks100ms(timeout + 5);
    EXPECT_EQ(stkApiStartupCompleteFlagGet(), 0u) << "disabling stops the timer and keeps the flag";
}

TEST_F(CorStkTest, BoardRecordsThatFailTheirChecksChangeNoHost)
{
    std::vector<uint8_t> badTag = BoardData();
    badTag[313] ^= 0xFF;
    std::vector<uint8_t> shorter = BoardData();
    shorter.pop_back();
    std::vector<uint8_t> unterminated = BoardData();
    std::memset(&unterminated[28], 'x', COR_STK_BOOT_SCRIPT_FIELD);
    const struct {
        const char *what;
        uint32_t host;
        std::vector<uint8_t> data;
    } cases[] = {
        {"host 33", 33, BoardData()},
        {"host 0", 0, BoardData()},
        {"one byte short", 7, shorter},
        {"bad tag", 7, badTag},
        {"boot script without its NUL", 7, unterminated},
    };
    for (const auto &c : cases) {
        heldT held = Held(COR_STK_BOARD_TYPE, c.host, c.data);
        Join(held);
        EXPECT_FALSE(c.host <= STK_HOST_MAX && c.host != 0 && stkApiIsHostValid(c.host)) << c.what;
        EXPECT_TRUE(LogTexts().empty()) << c.what;
    }
    heldT wrongType = Held(COR_STK_TIME_SYNC_TYPE, 7, BoardData());
    Join(wrongType);
    EXPECT_FALSE(stkApiIsHostValid(7));
}

// A name that is not a plain local file name, or whose file this unit does
// not hold, is never handed to the software manager.
TEST_F(CorStkTest, TheMastersBootScriptIsAdoptedOnlyWhenThisUnitHoldsTheFile)
{
    stkTraceFlags_g = STK_DEBUG_ERROR;
    stkMain_g.interface->dm = 7;
    for (const char *name : {"missing.cfg", "../up.cfg", "*.cfg"}) {
        utlPrintCaptureTake(CONSOLE);
        heldT master = Held(COR_STK_BOARD_TYPE, 7, BoardData(name));
        Join(master);
        EXPECT_TRUE(stkApiIsHostValid(7)) << name;
        const std::string shown = utlPrintCaptureTake(CONSOLE);
        EXPECT_NE(shown.find(std::string("couldn't set boot script to ") + name), std::string::npos) << shown;
        corStkDeleteBoard(&master.record);
    }
}

TEST_F(CorStkTest, OnlyAValidTimeSyncRecordOfItsOwnSenderSetsTheClock)
{
    rtcStackTimeSetHookSet(ClockSet);
    heldT seven = Held(COR_STK_BOARD_TYPE, 7, BoardData());
    Join(seven);
    const utlDateTimeT good{0, 12, 0, 0, 6, 15, 24, 6, UTL_DATE_TIME_KIND_DATE_TIME};
    utlDateTimeT badMonth = good;
    badMonth.month = 13;
    utlDateTimeT noTime{};
    const struct {
        const char *what;
        uint32_t host;
        uint32_t dataHost;
        utlDateTimeT time;
        uint32_t dataSize;
    } refused[] = {
        {"month 13", 7, 7, badMonth, COR_STK_TIME_SYNC_SIZE},
        {"no valid time", 7, 7, noTime, COR_STK_TIME_SYNC_SIZE},
        {"data names another host", 7, 5, good, COR_STK_TIME_SYNC_SIZE},
        {"39 bytes", 7, 7, good, COR_STK_TIME_SYNC_SIZE - 1},
    };
    for (const auto &c : refused) {
        std::vector<uint8_t> data = TimeData(c.dataHost, 1, c.time);
        data.resize(c.dataSize);
        heldT held = Held(COR_STK_TIME_SYNC_TYPE, c.host, data, c.host);
        held.record.data = held.data.data();
        corStkAddTimeSync(&held.record);
        EXPECT_TRUE(clockSettings_g.empty()) << c.what;
    }
    heldT external = Held(COR_STK_TIME_SYNC_TYPE, 7, TimeData(7, 1, good), 7);
    external.record.data = external.data.data();
    corStkAddTimeSync(&external.record);
    EXPECT_EQ(clockSettings_g, std::vector<uint32_t>{COR_STK_CLOCK_SET_FROM_STACKING});
}

TEST_F(CorStkTest, ASettingFromOutsideIsPublishedOnceAndOneFromTheStackNever)
{
    corStkTimeSet(COR_STK_CLOCK_SET_FROM_STACKING);
    EXPECT_EQ(stkApiSdrFind(COR_STK_TIME_SYNC_TYPE, OWN_HOST, 1, OWN_HOST), nullptr);
    const uint32_t counter = corStk_g.externalSetCounter;
    corStkTimeSet(COR_STK_CLOCK_SET_FROM_OTHER_SOURCE);
    const stkSdrT *published = stkApiSdrFind(COR_STK_TIME_SYNC_TYPE, OWN_HOST, counter, OWN_HOST);
    ASSERT_NE(published, nullptr);
    corStkTimeSyncT sync{};
    ASSERT_EQ(corStkTimeSyncDecode({published->data, published->dataLength}, &sync), corStkDecodeT::OK);
    EXPECT_EQ(sync.hostId, OWN_HOST);
    EXPECT_EQ(sync.externalTimeSet, 1u);
    EXPECT_EQ(corStk_g.externalSetCounter, counter + 1);
}

TEST_F(CorStkTest, TheConfigurationLinesCarryThePasswordOnlyAsKeyText)
{
    stkMain_g.stackId = 5;
    stkMain_g.authType = STK_AUTH_SIMPLE;
    std::memcpy(stkMain_g.password, "abc", 3);
    utlPrintCaptureTake(CONSOLE);
    stkCmdConfigWrite(CONSOLE, 1);
    const std::string written = utlPrintCaptureTake(CONSOLE);
    const size_t at = written.find("set stack stackid=5 authentication=simple password=");
    ASSERT_NE(at, std::string::npos) << written;
    const std::string rest = written.substr(at + 51);
    EXPECT_EQ(rest.find_first_not_of("0123456789abcdef"), 64u) << rest;
    EXPECT_NE(written.find("\r\nadd stack interface=vlan4000\r\nenable stack\r\n"), std::string::npos) << written;
    EXPECT_EQ(written.find("abc"), std::string::npos) << written;

    // The line as written sets the same password again, SIMPLE as PLAINTEXT.
    stkMainDisable(0);
    const std::string line = written.substr(at, written.find("\r\n", at) - at);
    stkMain_g.stackId = 1;
    stkMain_g.authType = STK_AUTH_NONE;
    std::memset(stkMain_g.password, 0, sizeof stkMain_g.password);
    EXPECT_NE(cmdDriverRun(line).text().find("Operation successful"), std::string::npos) << line;
    EXPECT_EQ(stkMain_g.stackId, 5u);
    EXPECT_EQ(stkMain_g.authType, STK_AUTH_SIMPLE);
    EXPECT_STREQ(reinterpret_cast<const char *>(stkMain_g.password), "abc");
    // Key text written under another key decodes to no password of 1 to 8
    // characters and is refused whole.
    std::string other = line;
    other[other.size() - 1] = other.back() == '0' ? '1' : '0';
    stkMain_g.stackId = 1;
    EXPECT_NE(cmdDriverRun(other).text().find("string too long; maximum length is 8"), std::string::npos);
    EXPECT_STREQ(reinterpret_cast<const char *>(stkMain_g.password), "abc");

    stkMain_g.stackId = 1;
    stkMain_g.authType = STK_AUTH_NONE;
    stkCmdConfigWrite(CONSOLE, 1);
    const std::string plain = utlPrintCaptureTake(CONSOLE);
    EXPECT_EQ(plain.find("set stack"), std::string::npos) << plain;
    EXPECT_EQ(plain.find("enable stack"), std::string::npos) << plain;
}

}  // namespace
