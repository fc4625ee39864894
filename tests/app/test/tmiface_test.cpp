// The loopback test frames: what is built goes on the wire as the tests
// expect, what comes back is classified 0 to 2 without reading past the
// frame, and the failure rules warn and halt at the right result.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "tmiface.h"

namespace {

constexpr uint8_t OWN_MAC[6] = {0x02, 0x11, 0x22, 0x33, 0x44, 0x55};
constexpr uint8_t OTHER_MAC[6] = {0x02, 0x11, 0x22, 0x33, 0x44, 0x66};
constexpr std::string_view ETH_TEXT = "<Testing eth0>";
constexpr std::string_view PORT_TEXT = "<Testing port0>";
constexpr uint32_t PORT = 5;

std::vector<uint8_t> ethFrame()
{
    std::vector<uint8_t> frame(64);
    frame.resize(tmEthFrameBuild(frame, OWN_MAC, ETH_TEXT));
    return frame;
}

std::vector<uint8_t> portFrame()
{
    std::array<uint8_t, TM_PORT_FRAME_BYTES> area{};
    tmPortFrameBuild(area, PORT, PORT_TEXT);
    return {area.begin(), area.end()};
}

uint32_t ethCheck(const std::vector<uint8_t> &frame)
{
    const uint8_t *others[] = {OTHER_MAC};
    return tmEthFrameCheck(frame, OWN_MAC, others, ETH_TEXT);
}

TEST(TmIfaceFrame, EthernetFrameCarriesTypeLengthAndText)
{
    const std::vector<uint8_t> frame = ethFrame();
    ASSERT_EQ(frame.size(), 18 + ETH_TEXT.size());
    EXPECT_EQ(0, std::memcmp(frame.data(), OWN_MAC, 6));
    EXPECT_EQ(0, std::memcmp(frame.data() + 6, TM_TEST_MAC, 6));
    EXPECT_EQ((std::vector<uint8_t>{0x81, 0x58, 0, 0, 0, 14}), std::vector<uint8_t>(frame.begin() + 12, frame.begin() + 18));
    EXPECT_EQ(ETH_TEXT, std::string(frame.begin() + 18, frame.end()));
    std::array<uint8_t, 20> small{};
    EXPECT_EQ(0u, tmEthFrameBuild(small, OWN_MAC, ETH_TEXT));
}

TEST(TmIfaceFrame, PortFrameIsTaggedWithThePortPlus101)
{
    const std::vector<uint8_t> frame = portFrame();
    const std::vector<uint8_t> header(frame.begin(), frame.begin() + 22);
    EXPECT_EQ((std::vector<uint8_t>{0, 0, 0xCD, 0, 0, 1, 0, 0, 0xCD, 0, 0, 0, 0x81, 0x00, 0, 106, 0x90, 0x00, 0, 0, 0, 15}),
              header);
    EXPECT_EQ(PORT_TEXT, std::string(frame.begin() + 22, frame.begin() + 22 + 15));
    EXPECT_TRUE(std::all_of(frame.begin() + 37, frame.end(), [](uint8_t b) { return b == 0; }));
}

struct ethCaseT {
    const char *what;
    void (*change)(std::vector<uint8_t> &frame);
    uint32_t result;
};

const ethCaseT ETH_CASES[] = {
    {"as sent", [](std::vector<uint8_t> &) {}, TM_RX_GOOD},
    {"looped to the other CPU port", [](std::vector<uint8_t> &f) { std::memcpy(f.data(), OTHER_MAC, 6); }, TM_RX_GOOD},
    {"padded by the wire", [](std::vector<uint8_t> &f) { f.resize(60); }, TM_RX_GOOD},
    {"last two characters differ", [](std::vector<uint8_t> &f) { f.back() = 'x'; f[f.size() - 2] = 'y'; }, TM_RX_GOOD},
    {"text differs", [](std::vector<uint8_t> &f) { f[19] = 'X'; }, TM_RX_WRONG_CONTENTS},
    {"other EtherType", [](std::vector<uint8_t> &f) { f[13] = 0x59; }, TM_RX_WRONG_CONTENTS},
    {"length word too big", [](std::vector<uint8_t> &f) { f[17] = 200; }, TM_RX_WRONG_CONTENTS},
    {"length word huge", [](std::vector<uint8_t> &f) { f[14] = 0xFF; }, TM_RX_WRONG_CONTENTS},
    {"shorter than its length word", [](std::vector<uint8_t> &f) { f.resize(18 + 5); }, TM_RX_WRONG_CONTENTS},
    {"ends inside the length word", [](std::vector<uint8_t> &f) { f.resize(16); }, TM_RX_WRONG_CONTENTS},
    {"ends after the addresses", [](std::vector<uint8_t> &f) { f.resize(12); }, TM_RX_WRONG_CONTENTS},
    {"ends inside the addresses", [](std::vector<uint8_t> &f) { f.resize(7); }, TM_RX_FOREIGN},
    {"from a foreign source", [](std::vector<uint8_t> &f) { f[11] = 9; }, TM_RX_FOREIGN},
    {"to a foreign address", [](std::vector<uint8_t> &f) { f[0] = 0xFF; }, TM_RX_FOREIGN},
};

TEST(TmIfaceFrame, EthernetCheckTable)
{
    for (const ethCaseT &c : ETH_CASES) {
        std::vector<uint8_t> frame = ethFrame();
        c.change(frame);
        // The frame is moved to an exact-size heap block so that a read
        // past its end is caught by the sanitizers.
        std::vector<uint8_t> exact(frame);
        exact.shrink_to_fit();
        EXPECT_EQ(c.result, ethCheck(exact)) << c.what;
    }
}

const ethCaseT PORT_CASES[] = {
    {"as sent", [](std::vector<uint8_t> &) {}, TM_RX_GOOD},
    {"tagged VID 1", [](std::vector<uint8_t> &f) { f[14] = 0; f[15] = 1; }, TM_RX_GOOD},
    {"untagged by the wire", [](std::vector<uint8_t> &f) { f.erase(f.begin() + 12, f.begin() + 16); }, TM_RX_WRONG_CONTENTS},
    {"tagged another VID", [](std::vector<uint8_t> &f) { f[15] = 7; }, TM_RX_WRONG_CONTENTS},
    {"other TPID", [](std::vector<uint8_t> &f) { f[12] = 0x88; f[13] = 0xA8; }, TM_RX_WRONG_CONTENTS},
    {"other EtherType", [](std::vector<uint8_t> &f) { f[16] = 0x08; }, TM_RX_WRONG_CONTENTS},
    {"text differs", [](std::vector<uint8_t> &f) { f[23] = 'X'; }, TM_RX_WRONG_CONTENTS},
    {"shorter than its length word", [](std::vector<uint8_t> &f) { f.resize(22 + 10); }, TM_RX_WRONG_CONTENTS},
    {"ends inside the tag", [](std::vector<uint8_t> &f) { f.resize(15); }, TM_RX_WRONG_CONTENTS},
    {"to the test MAC itself", [](std::vector<uint8_t> &f) { f[5] = 0; }, TM_RX_FOREIGN},
    {"from a foreign source", [](std::vector<uint8_t> &f) { f[6] = 2; }, TM_RX_FOREIGN},
    {"empty", [](std::vector<uint8_t> &f) { f.clear(); }, TM_RX_FOREIGN},
};

TEST(TmIfaceFrame, PortCheckTable)
{
    for (const ethCaseT &c : PORT_CASES) {
        std::vector<uint8_t> frame = portFrame();
        c.change(frame);
        std::vector<uint8_t> exact(frame);
        exact.shrink_to_fit();
        EXPECT_EQ(c.result, tmPortFrameCheck(exact, PORT, PORT_TEXT)) << c.what;
    }
}

// Feeds results to the rules and returns the action of the last one; the
// foreign-frame window of slot 3 is open or not as given.
tmLoopActionT feed(bool port, uint32_t code, uint32_t times, tmTestT &row, bool windowOpen = true)
{
    tmLoopActionT action = tmLoopActionT::next;
    for (uint32_t i = 0; i < times; ++i) {
        row.slots[TM_SLOT_FAILURES] = windowOpen ? 50 : TM_SLOT_IDLE;
        action = tmLoopResultRule(port, row, code);
    }
    return action;
}

TEST(TmIfaceRule, EleventhLossWarnsOnceOnEthernetAndHaltsAPort)
{
    tmTestT eth{};
    EXPECT_EQ(tmLoopActionT::next, feed(false, TM_RX_NO_REPLY, 10, eth));
    EXPECT_EQ(tmLoopActionT::warnAndNext, feed(false, TM_RX_NO_REPLY, 1, eth));
    EXPECT_EQ(tmLoopActionT::next, feed(false, TM_RX_NO_REPLY, 30, eth));
    // A good reply starts a new run; the warning is not given a second time.
    feed(false, TM_RX_GOOD, 1, eth);
    EXPECT_EQ(tmLoopActionT::next, feed(false, TM_RX_NO_REPLY, 11, eth));

    tmTestT port{};
    EXPECT_EQ(tmLoopActionT::next, feed(true, TM_RX_NO_REPLY, 10, port));
    EXPECT_EQ(tmLoopActionT::warnAndHalt, feed(true, TM_RX_NO_REPLY, 1, port));

    // Ten losses, one good reply, ten losses again: never eleven in a row.
    tmTestT broken{};
    feed(true, TM_RX_NO_REPLY, 10, broken);
    feed(true, TM_RX_GOOD, 1, broken);
    EXPECT_EQ(tmLoopActionT::next, feed(true, TM_RX_NO_REPLY, 10, broken));
}

TEST(TmIfaceRule, SecondForeignFrameInTheWindowHaltsInModeZeroOnly)
{
    for (const bool port : {false, true}) {
        tmTestT row{};
        EXPECT_EQ(tmLoopActionT::openWindow, feed(port, TM_RX_FOREIGN, 1, row, false));
        EXPECT_EQ(tmLoopActionT::haltActiveLan, feed(port, TM_RX_FOREIGN, 1, row, true));

        // The window ran out in between: the second one opens a new window.
        tmTestT late{};
        feed(port, TM_RX_FOREIGN, 1, late, false);
        EXPECT_EQ(tmLoopActionT::openWindow, feed(port, TM_RX_FOREIGN, 1, late, false));

        tmTestT otherMode{};
        otherMode.mode = 2;
        EXPECT_EQ(tmLoopActionT::next, feed(port, TM_RX_FOREIGN, 5, otherMode, true));
        EXPECT_EQ(tmLoopActionT::next, feed(port, TM_RX_WRONG_CONTENTS, 5, otherMode, true));
    }
}

TEST(TmIfaceRule, CountsGoToTheCurrentModeAndStopAtTheLimit)
{
    tmTestT row{};
    row.mode = 2;
    row.elapsed = 30;
    tmLoopCount(row, TM_RX_GOOD);
    tmLoopCount(row, TM_RX_WRONG_CONTENTS);
    tmLoopCount(row, TM_RX_FOREIGN);
    row.modes[2].noReply = TM_COUNTER_LIMIT;
    tmLoopCount(row, TM_RX_NO_REPLY);
    const tmModeStatsT &m = row.modes[2];
    EXPECT_EQ(m.time, 30u);
    EXPECT_EQ(row.elapsed, 0u);
    EXPECT_EQ(m.good, 1u);
    EXPECT_EQ(m.wrongContents, 1u);
    EXPECT_EQ(m.foreign, 1u);
    EXPECT_EQ(m.noReply, TM_COUNTER_LIMIT);
    EXPECT_EQ(m.bad, 3u);
    EXPECT_EQ(row.modes[0].good, 0u);
}

}  // namespace
