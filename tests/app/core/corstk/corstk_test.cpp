// Board records and time-sync records arriving from other units, driven
// into the stacking module of this process: joins and leaves, the SNMP
// host, the records that are refused before any field is used, the boot
// script a member may adopt, and the configuration lines.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "log.h"
#include "mono.h"
#include "shim_corstk_int.h"
#include "shim_inststk.h"
#include "shim_rtc.h"
#include "stkcmd.h"
#include "stkint.h"
#include "sys.h"
#include "sysmod.h"
#include "utlprint.h"
#include "vlan.h"

namespace {

constexpr uint32_t OWN_HOST = 3;
constexpr uint32_t VID = 4000;
constexpr utlPrintHandleT CONSOLE = 16;

std::vector<uint32_t> clockSettings_g;

void Drop(const stkInterfaceT *, const uint8_t *, uint32_t, const uint8_t *, uint32_t) {}
void ClockSet(uint32_t source) { clockSettings_g.push_back(source); }

bool utilitiesReady_f = false;

class CorStkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!utilitiesReady_f) {
            ASSERT_TRUE(monoAppBufferPoolCreate(monoAppBufferPoolSizeGet()));
            sysUtilitiesInitialise();
            logModuleInit();
            utlPrintCaptureSet(true);
            utilitiesReady_f = true;
        }
        stkMainInitialise();
        if (!stkUtilSdrTypeIsAttached(COR_STK_BOARD_TYPE))
            ASSERT_TRUE(corStkInitialise());
        stkTraceFlags_g = 0;
        stkTranTestTransmitSet(Drop);
        sysHostIdSet(OWN_HOST);
        stkMain_g.interface = stkMainInterfaceNew(vlanInterfaceId(VID));
        ASSERT_TRUE(stkMainEnable(0));
        logRecordedTake();
        clockSettings_g.clear();
    }
    void TearDown() override
    {
        rtcStackTimeSetHookSet(corStkTimeSet);
        if (stkMain_g.enabled != 0)
            stkMainDisable(0);
        stkMainDeleteInterface(0, vlanInterfaceId(VID));
        stkTranTestTransmitSet(nullptr);
        sysHostIdSet(0);
        utlPrintCaptureTake(CONSOLE);
    }

    // A record of another unit as the database holds it.
    struct heldT {
        std::vector<uint8_t> data;
        stkSdrT record{};
    };
    static heldT Held(uint32_t type, uint32_t host, std::vector<uint8_t> data, uint32_t id0 = 0)
    {
        heldT held{std::move(data), {}};
        held.record.magic = STK_MAGIC_SDR;
        held.record.header.type = static_cast<uint8_t>(type);
        held.record.header.host = host;
        held.record.header.id0 = id0;
        held.record.header.length = static_cast<uint16_t>(STK_SDR_HEADER_SIZE + held.data.size());
        held.record.dataLength = static_cast<uint32_t>(held.data.size());
        return held;
    }
    static std::vector<uint8_t> BoardData(const char *bootScript = "", uint32_t timeSource = 0)
    {
        corStkBoardT board{};
        std::strncpy(board.bootScript, bootScript, COR_STK_BOOT_SCRIPT_MAX);
        board.timeSourceHost = timeSource;
        std::array<uint8_t, COR_STK_BOARD_SIZE> data{};
        corStkBoardEncode(board, data);
        return {data.begin(), data.end()};
    }
    static std::vector<uint8_t> TimeData(uint32_t host, uint32_t external, utlDateTimeT time)
    {
        corStkTimeSyncT sync{};
        sync.time = time;
        sync.hostId = host;
        sync.externalTimeSet = external;
        std::array<uint8_t, COR_STK_TIME_SYNC_SIZE> data{};
        corStkTimeSyncEncode(sync, data);
        return {data.begin(), data.end()};
    }
    // Adds a remote board record: the callback the database runs on arrival.
    static void Join(heldT &held)
    {
        held.record.data = held.data.data();
        corStkAddBoard(&held.record);
    }
    static std::vector<std::string> LogTexts()
    {
        std::vector<std::string> texts;
        for (const logRecordedT &record : logRecordedTake())
            texts.push_back(record.text);
        return texts;
    }
};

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

    stkMainDisable(0);
    stkMain_g.stackId = 1;
    stkMain_g.authType = STK_AUTH_NONE;
    stkCmdConfigWrite(CONSOLE, 1);
    const std::string plain = utlPrintCaptureTake(CONSOLE);
    EXPECT_EQ(plain.find("set stack"), std::string::npos) << plain;
    EXPECT_EQ(plain.find("enable stack"), std::string::npos) << plain;
}

}  // namespace
