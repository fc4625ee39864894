// The module state: the default key setting and the answers other modules
// ask of the client.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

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
