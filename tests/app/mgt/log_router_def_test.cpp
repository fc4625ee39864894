// A ROUTER output definition joined to the router log protocol: its records
// reach the outstanding list with the definition's present settings, FLUSH
// runs a pass for it, and destroying it forgets it and its entries.
#include <gtest/gtest.h>

#include "cmd_driver.h"
#include "log.h"
#include "logint.h"

namespace {

constexpr uint32_t ROUTED = 4;
constexpr uint32_t SERVER = 0xc6120001;  // 198.18.0.1
constexpr uint32_t OTHER_SERVER = 0xc6120002;

bool Absent()
{
    return false;
}

class logRouterDef : public cmdDriverTest {
protected:
    void SetUp() override
    {
        cmdDriverTest::SetUp();
        logStoreNvsPresenceSet(Absent);
        logModuleInit();
    }
    void TearDown() override
    {
        logStoreNvsPresenceSet(nullptr);
        logModuleInit();
    }
    static logOutputDefT Settings()
    {
        logOutputDefT definition{};
        logOutputDefaultsGet(LOG_DEST_ROUTER, &definition);
        definition.server = SERVER;
        std::snprintf(definition.password, sizeof definition.password, "%s", "sesame");
        return definition;
    }
    static void Create(const logOutputDefT &definition)
    {
        ASSERT_EQ(logOutputCreateWithStore(&definition, ROUTED), 1u);
        logFilterT all{};
        all.all = 1;
        all.action = LOG_FILTER_PROCESS;
        ASSERT_EQ(logFilterAdd(ROUTED, LOG_FILTER_APPEND, &all), 1u);
    }
    static void Log(const char *text)
    {
        logMessageGenerate("logtest.c", 9, LOG_MODULE_LOG, 0, 0, 1, "", 0, 0, "%s", text);
    }
};

TEST_F(logRouterDef, ARecordReachesTheOutstandingListWithTheDefinitionsSettings)
{
    Create(Settings());
    Log("to the peer");
    ASSERT_EQ(logRouterPendingCountGet(ROUTED), 1u);
    logRouterPendingViewT view{};
    ASSERT_EQ(logRouterPendingAt(0, &view), 1u);
    EXPECT_EQ(view.definition, ROUTED);
    logRecordT stored{};
    ASSERT_EQ(logRouterStoreOpsGet()->find(ROUTED, view.sequence, &stored), 1u);
    EXPECT_STREQ(stored.text, "to the peer");
    const logRouterDefT *joined = logRouterDefGet(ROUTED);
    ASSERT_NE(joined, nullptr);
    EXPECT_EQ(joined->server, SERVER);
    EXPECT_STREQ(joined->password, "sesame");
    EXPECT_EQ(joined->queueOnly, 0u);
    EXPECT_EQ(logWork_g & LOG_WORK_ROUTER_TRANSMIT, LOG_WORK_ROUTER_TRANSMIT);

    // Changed settings travel with the next record.
    logOutputDefT changed = *logOutputGet(ROUTED);
    changed.server = OTHER_SERVER;
    changed.queueOnly = 1;
    changed.messages = 10;
    changed.maxQueueSeverity = 5;
    ASSERT_EQ(logOutputSet(ROUTED, &changed), 1u);
    EXPECT_EQ(logOutputRouterJoin(ROUTED, logOutputGet(ROUTED)), 1u);
    joined = logRouterDefGet(ROUTED);
    EXPECT_EQ(joined->server, OTHER_SERVER);
    EXPECT_EQ(joined->queueOnly, 1u);
    EXPECT_EQ(joined->messages, 10u);
    EXPECT_EQ(joined->maxQueueSeverity, 5u);
}

TEST_F(logRouterDef, FlushRunsAPassAndDestroyForgetsTheDefinition)
{
    Create(Settings());
    Log("one");
    Log("two");
    EXPECT_EQ(logStoreFlush(ROUTED), 1u);
    EXPECT_EQ(logRouterPendingCountGet(ROUTED), 2u) << "no IP stack: nothing sent, nothing lost";

    EXPECT_EQ(logOutputDelete(ROUTED), 1u);
    EXPECT_EQ(logRouterPendingCountGet(ROUTED), 0u);
    EXPECT_EQ(logRouterDefGet(ROUTED), nullptr);
}

TEST_F(logRouterDef, ANonRouterDefinitionIsNotJoined)
{
    logOutputDefT email{};
    logOutputDefaultsGet(LOG_DEST_EMAIL, &email);
    EXPECT_EQ(logOutputRouterJoin(ROUTED, &email), 0u);
    EXPECT_EQ(logOutputRouterJoin(ROUTED, nullptr), 0u);
    EXPECT_EQ(logRouterDefGet(ROUTED), nullptr);

    logOutputDefT withoutServer = Settings();
    withoutServer.server = 0;
    Create(withoutServer);
    EXPECT_EQ(logStoreFlush(ROUTED), 0u) << "FLUSH needs a server";
}

}  // namespace
