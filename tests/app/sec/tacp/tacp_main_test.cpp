// The module state: the default key setting and the answers other modules
// ask of the client.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tacp_core_fixture.h"

class tacpMainTest : public tacpCoreTest {
protected:
    void TearDown() override
    {
        unsetenv("QUILLON_TACP_KEY");
        tacpInit();
        tacpCoreTest::TearDown();
    }
};

TEST_F(tacpMainTest, DefaultKeyIsTheSettingWhenItIsOneWordElseTheBuiltInOne)
{
    unsetenv("QUILLON_TACP_KEY");
    const std::string builtIn = tacpKeyDefaultGet();
    EXPECT_EQ(builtIn.size(), 22u);
    struct caseT {
        const char *setting;
        std::string expected;
    };
    const caseT cases[] = {
        {"OtherKey42", "OtherKey42"},
        {"two words", builtIn},
        {"", builtIn},
        {"quote\"d", builtIn},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.setting);
        setenv("QUILLON_TACP_KEY", c.setting, 1);
        tacpInit();
        EXPECT_EQ(std::string(tacpGlobalKey_g), c.expected);
        tacpServerT *server = tacpServerNew();
        EXPECT_EQ(std::string(server->key), c.expected);  // new servers take the global key
        tacpServerFree(server);
    }
    setenv("QUILLON_TACP_KEY", std::string(65, 'k').c_str(), 1);
    EXPECT_EQ(std::string(tacpKeyDefaultGet()), builtIn);
    setenv("QUILLON_TACP_KEY", std::string(64, 'k').c_str(), 1);
    EXPECT_EQ(std::string(tacpKeyDefaultGet()), std::string(64, 'k'));
}

TEST_F(tacpMainTest, EnabledUsableAndLocalInterfaceFollowTheServers)
{
    tacpEnabled_g = 0;
    EXPECT_EQ(tacpIsEnabled(), 0u);
    tacpEnabled_g = 1;
    EXPECT_EQ(tacpIsEnabled(), 1u);  // the fixture's server
    EXPECT_EQ(tacpIsUsable(), 0u);   // not answered yet
    server_->status = 2;
    EXPECT_EQ(tacpIsUsable(), 0u);
    server_->status = 1;
    EXPECT_EQ(tacpIsUsable(), 1u);
    tacpEnabled_g = 0;
    EXPECT_EQ(tacpIsUsable(), 0u);
    EXPECT_EQ(tacpLocalIntInUse(3), 0u);
    server_->localInterface = 3;
    EXPECT_EQ(tacpLocalIntInUse(3), 1u);
    EXPECT_EQ(tacpLocalIntInUse(4), 0u);
    EXPECT_EQ(tacpServerFind(TCP_TEST_PEER), server_);
}

TEST_F(tacpMainTest, DumpIsWordsEightALineAndStopsAfter101)
{
    std::vector<uint8_t> data(500);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i);
    tacpPacketDump(data.data(), 6);  // a part word is filled with zeros
    EXPECT_EQ(Debug(), "00010203 04050000 ");
    tacpPacketDump(data.data(), static_cast<uint32_t>(data.size()));
    const std::string dump = Debug();
    EXPECT_EQ(Count(dump, " "), 101u);
    EXPECT_EQ(Count(dump, "\r\n"), 12u);
    EXPECT_EQ(dump.substr(0, 74), "00010203 04050607 08090A0B 0C0D0E0F 10111213 14151617 18191A1B 1C1D1E1F \r\n");
    EXPECT_EQ(dump.substr(dump.size() - 9), "90919293 ");  // word 101 holds bytes 400-403
}

TEST_F(tacpMainTest, DebugShowListsTheFlagsOnAndNothingWhenOff)
{
    const std::string head = "\r\n  TACP\r\n  " + std::string(76, '-') + "\r\n    TACP Debug Options:\r\n";
    struct caseT {
        uint32_t flags;
        uint32_t result;
        std::string text;
    };
    const caseT cases[] = {
        {0, 0, ""},
        {TACP_DEBUG_ALL, 1, head + "      all\r\n"},
        {TACP_DEBUG_DECODE | TACP_DEBUG_ERROR, 1, head + "      decode\r\n      error\r\n"},
        {TACP_DEBUG_PKT | TACP_DEBUG_TRACE, 1, head + "      packet\r\n      trace\r\n"},
    };
    for (const caseT &c : cases) {
        tacpDebugFlags_g = c.flags;
        EXPECT_EQ(tacpDebugShow(16), c.result);
        EXPECT_EQ(Debug(), c.text);
    }
    tacpDebugDisableAll();
    EXPECT_EQ(tacpDebugFlags_g, 0u);
}
