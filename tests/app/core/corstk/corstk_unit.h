// The stacking module of this process with one stacking interface on VLAN
// 4000, enabled as host 3, the board and time-sync types attached, and the
// records other units would send built as the database holds them.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "log.h"
#include "mono.h"
#include "shim_corstk_int.h"
#include "shim_rtc.h"
#include "stkint.h"
#include "sys.h"
#include "sysmod.h"
#include "utlprint.h"
#include "vlan.h"


inline constexpr uint32_t OWN_HOST = 3;
inline constexpr uint32_t VID = 4000;
inline constexpr utlPrintHandleT CONSOLE = 16;

inline std::vector<uint32_t> clockSettings_g;

inline void Drop(const stkInterfaceT *, const uint8_t *, uint32_t, const uint8_t *, uint32_t) {}
inline void ClockSet(uint32_t source) { clockSettings_g.push_back(source); }

inline bool utilitiesReady_g = false;

class CorStkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!utilitiesReady_g) {
            ASSERT_TRUE(monoAppBufferPoolCreate(monoAppBufferPoolSizeGet()));
            sysUtilitiesInitialise();
            logModuleInit();
            utlPrintCaptureSet(true);
            utilitiesReady_g = true;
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
