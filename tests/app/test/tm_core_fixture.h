// A fixture for the test manager core: rows built from board counts the
// test gives, a recording procedure for the row types, the module's message
// texts the core prints, and the print capture of one handle.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "mono.h"
#include "tm.h"
#include "utlmsg.h"
#include "utlprint.h"

namespace tmcore {

inline constexpr utlPrintHandleT HANDLE = 40;

// What the recording procedure saw.
struct callsT {
    uint32_t attaches = 0;
    uint32_t begins = 0;
    uint32_t detaches = 0;
    uint32_t replies = 0;
    uint32_t signals = 0;
    std::vector<std::vector<uint8_t>> received;
    uint32_t attachResult = TM_OK;
};
inline callsT calls_g;

inline uint32_t attach(uint32_t, tmTestT *)
{
    ++calls_g.attaches;
    return calls_g.attachResult;
}
inline void begin(uint32_t, tmTestT *) { ++calls_g.begins; }
inline void detach(uint32_t, tmTestT *) { ++calls_g.detaches; }
inline void receive(uint32_t, tmTestT *, const uint8_t *data, uint32_t length)
{
    calls_g.received.emplace_back(data, data + length);
}
inline void replyExpired(uint32_t, tmTestT *) { ++calls_g.replies; }
inline void signalPeriod(uint32_t, tmTestT *) { ++calls_g.signals; }
inline constexpr tmProcedureT recording = {attach, begin, detach, receive, replyExpired, signalPeriod};

// The texts of the module-18 messages the core prints itself.
inline const char *const messages_g[] = {
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    "%s%P is already assigned",          // 271
    "BASIC tests are not implemented",   // 272
    nullptr, nullptr, nullptr, nullptr, nullptr,
    "Test on %s%P complete",             // 278
};

class TmCore : public ::testing::Test {
protected:
    void SetUp() override
    {
        static const bool pool = monoAppBufferPoolCreate(256);
        ASSERT_TRUE(pool);
        savedMessages_ = utlMsgModuleTables_g[18];
        utlMsgModuleTableSet(18, messages_g);
        for (uint32_t type = 0; type < TM_TYPE_COUNT; ++type) {
            savedProcedures_[type] = tmProcedureTable_g[type];
            tmProcedureTable_g[type] = type == TM_TYPE_ENG || type == TM_TYPE_SYN ? tmProcedureTable_g[type] : &recording;
        }
        calls_g = callsT{};
        tmRxQueueFlush();
        utlPrintCaptureSet(true);
        utlPrintCaptureTake(HANDLE);
    }
    void TearDown() override
    {
        for (uint32_t n = 1; n <= tmTestRowCount(); ++n)
            tmTestStop(n, 1);
        tmRxQueueFlush();
        tmRowsFree();
        tmWork_g = 0;
        for (uint32_t type = 0; type < TM_TYPE_COUNT; ++type)
            tmProcedureTable_g[type] = savedProcedures_[type];
        utlMsgModuleTableSet(18, savedMessages_);
        utlPrintCaptureTake(HANDLE);
        utlPrintCaptureSet(false);
    }

    // Rows for ports 1..ports (absolute 1..), eth0 and eth1 (eth1 on an
    // expansion board) and asyn0, asyn1.
    uint32_t build(uint32_t ports = 2)
    {
        portMap_.clear();
        for (uint32_t p = 1; p <= ports; ++p)
            portMap_.push_back(p);
        tmBoardCountsT counts{};
        counts.portMap = portMap_;
        counts.ethPresent[0] = counts.ethPresent[1] = true;
        counts.ethBase = 1;
        counts.asynPresent[0] = counts.asynPresent[1] = true;
        counts.asynBase = 2;
        return tmRowsBuild(counts);
    }
    uint32_t rowOf(uint32_t type, uint32_t unit)
    {
        for (uint32_t n = 1; n <= tmTestRowCount(); ++n)
            if (tmTestRowGet(n)->type == type && tmTestRowGet(n)->unit == unit)
                return n;
        return 0;
    }
    static void ticks(uint32_t count)
    {
        for (uint32_t i = 0; i < count; ++i)
            tmTick();
    }
    static std::string printed() { return utlPrintCaptureTake(HANDLE); }

    std::vector<uint32_t> portMap_;

private:
    utlMsgTableT savedMessages_;
    const tmProcedureT *savedProcedures_[TM_TYPE_COUNT] = {};
};

}  // namespace tmcore
