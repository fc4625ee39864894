// CALL row 4 of the web GUI on the file server's real "nvs" volume: it
// empties the permanent log's ring in NVS (the store and the block's
// header, so a restart of the log finds it empty), deletes a block whose
// header does not read, and acts only for a submitted form of a manager.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "file_test_unit.h"
#include "guicall.h"
#include "guimain.h"
#include "http.h"
#include "log.h"
#include "logint.h"
#include "user.h"

namespace {

constexpr char PERMANENT_BLOCK[] = "nvs:/blocks/log/1020.71";

uint32_t Word(const std::string &bytes, size_t at)
{
    return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])) << 24 |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 2])) << 8 | static_cast<uint8_t>(bytes[at + 3]);
}

class guiCallLogTest : public fileUnitTest {
protected:
    void SetUp() override
    {
        fileUnitTest::SetUp();
        FileIfaceDirRemoveTree("nvs:/blocks", nullptr);
        logModuleInit();
        guiMain_g.pageState = 0;
        for (uint32_t n = 1; n <= 5; ++n) {
            logRecordT record{};
            record.severity = 3;
            record.module = LOG_MODULE_LOG;
            std::snprintf(record.text, sizeof record.text, "record %u", n);
            logRecordDispatch(&record);
        }
    }
    void TearDown() override
    {
        guiMain_g.pageState = 0;
        guiMain_g.requestMethod = 0;
        guiMain_g.requestPrivilege = 0;
        logModuleInit();
        fileUnitTest::TearDown();
    }
    static uint32_t Stored()
    {
        uint32_t nvs = 0;
        logStoreCounts(LOG_OUTPUT_PERMANENT, nullptr, &nvs, nullptr, nullptr);
        return nvs;
    }
    static std::string Call()
    {
        EXPECT_EQ(guiCallRun(4, nullptr), 1u);
        return guiMain_g.callResultText;
    }
};

TEST_F(guiCallLogTest, TheRingIsEmptiedInTheStoreAndTheBlock)
{
    ASSERT_EQ(Stored(), 5u);
    EXPECT_EQ(Call(), "1");
    EXPECT_EQ(Stored(), 0u);
    const std::string block = Content(PERMANENT_BLOCK);
    ASSERT_GE(block.size(), LOG_STORE_HEADER_SIZE);
    EXPECT_EQ(Word(block, 4), 0u) << "start";
    EXPECT_EQ(Word(block, 8), 0u) << "count";
    logModuleInit();
    EXPECT_EQ(Stored(), 0u) << "a restart of the log finds the ring empty";
}

TEST_F(guiCallLogTest, ABlockWhoseHeaderDoesNotReadIsDeleted)
{
    Make(PERMANENT_BLOCK, "short");
    EXPECT_EQ(Call(), "1");
    EXPECT_FALSE(FileIfaceExists(PERMANENT_BLOCK, nullptr));
    EXPECT_EQ(Stored(), 0u);
}

TEST_F(guiCallLogTest, OnlyASubmittedFormOfAManagerEmptiesIt)
{
    guiMain_g.pageState = 2;
    guiMain_g.requestMethod = HTTP_METHOD_GET;
    guiMain_g.requestPrivilege = USER_CLASS_MANAGER;
    EXPECT_EQ(Call(), "0");
    guiMain_g.requestMethod = HTTP_METHOD_POST;
    guiMain_g.requestPrivilege = USER_CLASS_USER;
    EXPECT_EQ(Call(), "0");
    EXPECT_EQ(Stored(), 5u);
    guiMain_g.requestPrivilege = USER_CLASS_SECURITY_OFFICER;
    EXPECT_EQ(Call(), "1");
    EXPECT_EQ(Stored(), 0u);
}

}  // namespace
