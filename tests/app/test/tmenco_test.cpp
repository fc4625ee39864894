// The ENCO rows' test: blocks padded to whole cipher blocks, a decoded
// block checked without reading outside it, a row that runs every block
// length through the real engine, and one whose engine the test plays to
// give it short, wrong, stale and missing blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "../support/app_utilities_ready.h"
#include "enco.h"
#include "encostac.h"
#include "shim_thread.h"
#include "tm_core_fixture.h"
#include "tmcmd.h"
#include "tmenco.h"

namespace {

using tmcore::HANDLE;
using tmcore::TmCore;

std::vector<uint8_t> goodBlock(uint32_t textLength)
{
    std::vector<uint8_t> block(TM_ENCO_DATA_MAX);
    std::memcpy(block.data(), tmEncoText().data(), textLength);
    block.resize(tmEncoPad(block, textLength));
    return block;
}

TEST(TmEncoBlock, PaddingFillsWholeCipherBlocks)
{
    struct {
        uint32_t text;
        uint32_t padded;
    } const cases[] = {{1, 8}, {6, 8}, {7, 16}, {8, 16}, {9, 16}, {15, 24}, {16, 24}, {1500, 1504}};
    for (const auto &c : cases) {
        const std::vector<uint8_t> block = goodBlock(c.text);
        ASSERT_EQ(block.size(), c.padded) << c.text;
        const uint32_t pad = c.padded - c.text;
        for (uint32_t i = c.text; i < c.padded - 2; ++i)
            EXPECT_EQ(block[i], 0) << c.text << " at " << i;
        EXPECT_EQ(block[c.padded - 2], pad) << c.text;
        EXPECT_EQ(block[c.padded - 1], encoStacXor8(block.data(), c.padded - 1)) << c.text;
        EXPECT_EQ(tmEncoBlockCheck(block, tmEncoText().substr(0, c.text)), TM_RX_GOOD) << c.text;
    }
    // A block that would not fit is refused with nothing written.
    std::vector<uint8_t> small(15, 0xEE);
    EXPECT_EQ(tmEncoPad(small, 14), 0u);
    EXPECT_EQ(small, std::vector<uint8_t>(15, 0xEE));
}

TEST(TmEncoBlock, DamagedBlocksAreWrong)
{
    constexpr uint32_t TEXT = 13;   // padded to 16: 13 text, one zero, pad 3, check
    const std::string_view sent = tmEncoText().substr(0, TEXT);
    const std::vector<uint8_t> good = goodBlock(TEXT);
    ASSERT_EQ(good.size(), 16u);
    auto edited = [&good](auto change) {
        std::vector<uint8_t> block = good;
        change(block);
        return block;
    };
    // Keeps the check byte right after a change, so that the other checks show.
    auto rechecked = [](std::vector<uint8_t> block) {
        block.back() = encoStacXor8(block.data(), static_cast<uint32_t>(block.size() - 1));
        return block;
    };
    struct {
        const char *name;
        std::vector<uint8_t> block;
    } const cases[] = {
        {"empty", {}},
        {"one byte", {good.back()}},
        {"one byte short", {good.begin(), good.end() - 1}},
        {"the text alone", {good.begin(), good.begin() + TEXT}},
        {"one cipher block short", {good.begin(), good.begin() + 8}},
        {"a cipher block more", rechecked(edited([](auto &b) { b.insert(b.end() - 2, 8, 0); }))},
        {"padded a cipher block further",
         rechecked(edited([](auto &b) {
             b.insert(b.end() - 2, 8, 0);
             b[b.size() - 2] = 11;
         }))},
        {"check byte", edited([](auto &b) { b.back() ^= 0x01; })},
        {"pad length 0", rechecked(edited([](auto &b) { b[14] = 0; }))},
        {"pad length 1", rechecked(edited([](auto &b) { b[14] = 1; }))},
        {"pad length past the block", rechecked(edited([](auto &b) { b[14] = 0xFF; }))},
        {"pad byte not zero", rechecked(edited([](auto &b) { b[13] = 0x20; }))},
        {"text byte", rechecked(edited([](auto &b) { b[5] ^= 0x40; }))},
    };
    for (const auto &c : cases)
        EXPECT_EQ(tmEncoBlockCheck(c.block, sent), TM_RX_WRONG_CONTENTS) << c.name;
    // The right block for another length is wrong for this one.
    EXPECT_EQ(tmEncoBlockCheck(goodBlock(TEXT - 1), sent), TM_RX_WRONG_CONTENTS);
    EXPECT_EQ(tmEncoBlockCheck(goodBlock(TEXT + 1), sent), TM_RX_WRONG_CONTENTS);
}

// An asyn row (row 1, left to the recording procedure) and an ENCO row
// (row 2, enco0) on the engine started afresh, with the module's own
// messages and the ENCO procedure.
class TmEnco : public TmCore {
protected:
    static constexpr size_t CHAIN_PIECE = 1000;

    void SetUp() override
    {
        appTestUtilitiesReady();
        TmCore::SetUp();
        ASSERT_EQ(monoAppMainTaskSet(), TRUE);
        encoModuleInit();
        encoWorkWord_g = encoWorkWord_g | ENCO_WORK_THREAD;
        engine();
        tmCmdMessagesInstall();
        tmProcedureTable_g[TM_TYPE_ENCO] = &tmProcEnco_g;
        tmBoardCountsT counts{};
        counts.asynPresent[0] = true;
        counts.encoChannels = 1;
        ASSERT_EQ(tmRowsBuild(counts), 2u);
        ASSERT_EQ(row().type, TM_TYPE_ENCO);
        freeAtStart_ = monoAppBufferFreeCountGet();
    }
    void TearDown() override
    {
        tmTestStop(ROW, 1);
        engine();
        tmRxQueueFlush();
        // Every packet the engine or the test handed to the row went back.
        EXPECT_EQ(monoAppBufferFreeCountGet(), freeAtStart_);
        TmCore::TearDown();
    }

    static constexpr uint32_t ROW = 2;
    static constexpr uint32_t OTHER_ROW = 1;
    static tmTestT &row() { return *tmTestRowGet(ROW); }
    static tmModeStatsT &stats() { return row().modes[0]; }

    // The main loop's passes of the engine and the test manager, until
    // `done` holds or neither has work; FALSE when it never held.
    template <typename doneT>
    static bool mainLoop(doneT done, uint32_t passes = 200000)
    {
        for (uint32_t pass = 0; pass < passes && !done(); ++pass) {
            if (encoWorkWord_g == 0 && tmWork_g == 0)
                return done();
            if (encoWorkWord_g != 0)
                encoService();
            if (tmWork_g != 0)
                tmService();
        }
        return done();
    }
    static void engine()
    {
        mainLoop([] { return false; });
    }
    // The test manager's passes alone: the engine stands still.
    static void service()
    {
        while (tmWork_g != 0)
            tmService();
    }

    void start()
    {
        ASSERT_EQ(tmTestStart(HANDLE, ROW, TM_TEST_FULL, 1, 0, nullptr), TM_OK);
        // A serial terminal would see the halt messages.
        row().announce = 1;
    }
    // The engine as the test plays it: the channel comes up and the row
    // sends its first block, which the engine, never run, refuses.
    void startPlayed()
    {
        start();
        tmEncoEvent(ROW, ENCO_EVENT_ATTACH_DONE, row().channel, nullptr, nullptr, nullptr);
        ASSERT_EQ(row().modeChangePending, 1u);
    }
    // A decoded block for the row's channel (in buffers of 1000 bytes),
    // tagged as the engine's outputs of a block of `tag` text bytes are.
    void decoded(const std::vector<uint8_t> &bytes, uint32_t tag, uint32_t channel = 0)
    {
        encoPacketT *head = nullptr;
        encoPacketT **link = &head;
        size_t at = 0;
        do {
            encoPacketT *packet = encoPacketGet(0);
            const size_t piece = std::min<size_t>(bytes.size() - at, CHAIN_PIECE);
            if (piece != 0)
                std::memcpy(packet->data, bytes.data() + at, piece);
            packet->length = static_cast<uint16_t>(piece);
            packet->user[0] = tag;
            *link = packet;
            link = &packet->next;
            at += piece;
        } while (at < bytes.size());
        head->totalLength = static_cast<uint32_t>(bytes.size());
        tmEncoEvent(ROW, ENCO_EVENT_DECODE_DONE, channel != 0 ? channel : row().channel, encoPacketGet(0), head,
                    nullptr);
        service();
    }
    void replyLost()
    {
        ticks(TM_ENCO_REPLY_WAIT / TM_TICK_HUNDREDTHS);
    }

private:
    uint32_t freeAtStart_ = 0;
};

constexpr char HALT_TEXT[] = "Test on enco0 halted; MAC/PAC test failed";

TEST_F(TmEnco, EveryBlockLengthRoundTripsThroughTheEngine)
{
    uint32_t named = 0;
    for (const char *name : {"enco0", "MAC0", "pac0"}) {
        EXPECT_EQ(tmTestRowByName(name, &named), TM_OK) << name;
        EXPECT_EQ(named, ROW) << name;
    }
    start();
    EXPECT_NE(row().channel, 0u);
    // Every length from 1 to 1500, then round to 1 again, with a tick on
    // the way that the mode's time counts.
    ASSERT_TRUE(mainLoop([] { return stats().framesSent == TM_ENCO_TEXT_LENGTH / 2; }));
    ticks(1);
    ASSERT_TRUE(mainLoop([] { return stats().framesSent == TM_ENCO_TEXT_LENGTH + 2; }));
    EXPECT_EQ(row().modeChangePending, 2u);
    EXPECT_EQ(stats().good, TM_ENCO_TEXT_LENGTH + 1);
    EXPECT_EQ(stats().bad, 0u);
    EXPECT_EQ(stats().time, TM_TICK_HUNDREDTHS);
    tmTestStop(ROW, 1);
    EXPECT_EQ(row().resultState, TM_RESULT_COMPLETE);
    EXPECT_EQ(stats().framesSent, stats().good);
    EXPECT_EQ(tmTestRowPasses(ROW), TRUE);
    tmShowRowStatus(HANDLE, ROW);
    EXPECT_NE(printed().find("  enco0   complete  good"), std::string::npos);
}

TEST_F(TmEnco, ShortWrongAndChainedBlocksAreCountedNeverOverread)
{
    startPlayed();
    // Each block comes back for the length in flight; each counts once and
    // the next length goes.
    using blockOfT = std::vector<uint8_t> (*)(uint32_t);
    struct {
        const char *name;
        blockOfT block;
        uint32_t code;
    } const cases[] = {
        {"good", [](uint32_t n) { return goodBlock(n); }, TM_RX_GOOD},
        {"empty", [](uint32_t) { return std::vector<uint8_t>{}; }, TM_RX_WRONG_CONTENTS},
        {"one byte short",
         [](uint32_t n) {
             std::vector<uint8_t> block = goodBlock(n);
             block.pop_back();
             return block;
         },
         TM_RX_WRONG_CONTENTS},
        {"another length's block", [](uint32_t n) { return goodBlock(n - 1); }, TM_RX_WRONG_CONTENTS},
        {"good again", [](uint32_t n) { return goodBlock(n); }, TM_RX_GOOD},
    };
    uint32_t good = 0;
    uint32_t wrong = 0;
    for (const auto &c : cases) {
        const uint32_t sent = row().modeChangePending;
        decoded(c.block(sent), sent);
        (c.code == TM_RX_GOOD ? good : wrong) += 1;
        EXPECT_EQ(stats().good, good) << c.name;
        EXPECT_EQ(stats().wrongContents, wrong) << c.name;
        EXPECT_EQ(row().modeChangePending, sent + 1) << c.name;
    }
    // Blocks longer than a buffer come back as chains: one of 1200 text
    // bytes whole in two buffers; one of 992, which fills the first buffer,
    // with more after it, whose buffers together are longer than any block.
    while (row().modeChangePending < 992)
        decoded(goodBlock(row().modeChangePending), row().modeChangePending);
    std::vector<uint8_t> longer = goodBlock(992);
    ASSERT_EQ(longer.size(), CHAIN_PIECE);
    longer.resize(TM_ENCO_DATA_MAX + 1);
    decoded(longer, 992);
    EXPECT_EQ(stats().wrongContents, ++wrong);
    while (row().modeChangePending < 1200)
        decoded(goodBlock(row().modeChangePending), row().modeChangePending);
    decoded(goodBlock(1200), 1200);
    EXPECT_EQ(stats().good, 1200u - wrong);
    EXPECT_EQ(row().running, 1u);
}

TEST_F(TmEnco, StaleAndForeignBlocksAreDropped)
{
    startPlayed();
    const uint32_t channel = row().channel;
    // A late block of an earlier length, and one of another channel: not
    // counted, and the row still waits for its own.
    decoded(goodBlock(1), 7);
    decoded(goodBlock(1), 1, channel + 1);
    EXPECT_EQ(stats().good + stats().bad, 0u);
    EXPECT_NE(row().slots[TM_SLOT_REPLY], TM_SLOT_IDLE);
    decoded(goodBlock(1), 1);
    EXPECT_EQ(stats().good, 1u);
    // Once the row has stopped nothing of its channel counts.
    tmTestStop(ROW, 1);
    decoded(goodBlock(2), 2, channel);
    EXPECT_EQ(stats().good + stats().bad, 1u);
}

TEST_F(TmEnco, ABlockTheQueueCannotTakeIsCountedLost)
{
    startPlayed();
    const uint8_t junk[1] = {0};
    while (tmRxQueueAppend(OTHER_ROW, junk) == TM_OK) {
    }
    decoded(goodBlock(1), 1);
    EXPECT_NE(row().slots[TM_SLOT_REPLY], TM_SLOT_IDLE);
    tmRxQueueFlush();
    replyLost();
    EXPECT_EQ(stats().noReply, 1u);
    EXPECT_EQ(row().modeChangePending, 2u);
}

TEST_F(TmEnco, TenFailuresInARowHalt)
{
    startPlayed();
    for (uint32_t i = 0; i < 9; ++i)
        decoded({}, row().modeChangePending);
    decoded(goodBlock(10), 10);
    EXPECT_EQ(row().failureRun, 0u);
    // Lost and wrong blocks alike make up the run.
    for (uint32_t i = 0; i < 5; ++i)
        replyLost();
    for (uint32_t i = 0; i < 4; ++i)
        decoded({1, 2, 3}, row().modeChangePending);
    EXPECT_EQ(row().running, 1u);
    EXPECT_EQ(printed(), "");
    decoded({1, 2, 3}, row().modeChangePending);
    EXPECT_EQ(row().resultState, TM_RESULT_HALTED);
    EXPECT_EQ(stats().noReply, 5u);
    EXPECT_EQ(stats().wrongContents, 9u + 5u);
    EXPECT_NE(printed().find(HALT_TEXT), std::string::npos);
    tmShowRowStatus(HANDLE, ROW);
    EXPECT_NE(printed().find("  enco0   halted    \a* BAD "), std::string::npos);
}

TEST_F(TmEnco, AChannelThatFailsOrNeverComesUpHalts)
{
    start();
    const uint32_t channel = row().channel;
    tmEncoEvent(ROW, ENCO_EVENT_ATTACH_FAILED, channel, nullptr, nullptr, nullptr);
    EXPECT_EQ(row().resultState, TM_RESULT_HALTED);
    EXPECT_EQ(row().channel, 0u);
    EXPECT_NE(printed().find(HALT_TEXT), std::string::npos);
    EXPECT_EQ(tmTestRowPasses(ROW), FALSE);
    engine();

    // The engine never answers: the wait for the channel ends the test.
    start();
    EXPECT_EQ(stats().framesSent, 0u);
    replyLost();
    EXPECT_EQ(row().resultState, TM_RESULT_HALTED);
    EXPECT_EQ(stats().framesSent, 0u);
    EXPECT_NE(printed().find(HALT_TEXT), std::string::npos);
}

}  // namespace
