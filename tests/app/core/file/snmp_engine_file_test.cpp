// The SNMP engine file on the unit's flash: the record a first enable
// writes, the boot count of each enable, files that are cut, too long or
// name too long an ID, and a new engine ID.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "file_test_unit.h"
#include "if_table.h"
#include "log.h"
#include "mib_ii.h"
#include "shim_file.h"
#include "shim_file_replace.h"
#include "snmp_agent.h"
#include "snmp_engine.h"
#include "snmp_v3.h"
#include "snmp_v3tab_user.h"

namespace {

using snmpEngineFileTest = fileUnitTest;

constexpr char ENGINE_FILE[] = "flash:snmpEngn.sec";

// The default engine ID: the enterprise 32473 with its top bit, format 3,
// then the first Ethernet MAC (zeros when there is none).
std::string DefaultId()
{
    uint8_t mac[IF_PHYS_ADDRESS_MAX] = {};
    uint32_t length = 0;
    if (!ifFirstEthernetAddressGet(mac, &length))
        length = 0;
    return std::string("\x80\x00\x7E\xD9\x03", 5) + std::string(reinterpret_cast<const char *>(mac), 6);
}

std::string Record(const std::string &id, uint32_t boots)
{
    std::string record(SNMP_ENGINE_FILE_SIZE, '\0');
    record[0] = static_cast<char>(id.size());
    record.replace(1, id.size(), id);
    for (uint32_t i = 0; i < 4; ++i)
        record[36 + i] = static_cast<char>(boots >> (24 - 8 * i));
    return record;
}

class engineFile : public snmpEngineFileTest {
protected:
    void SetUp() override
    {
        snmpEngineFileTest::SetUp();
        fileDelete(ENGINE_FILE);
        fileDelete("flash:/fill.bin");
        snmpInit();
    }
    // A restart of the agent: the state of a fresh start, then ENABLE SNMP.
    static void RestartAndEnable()
    {
        snmpAgentDisable();
        snmpInit();
        snmpAgentEnable();
    }
};

TEST_F(engineFile, EachEnableCountsABootInTheFile)
{
    snmpAgentEnable();
    EXPECT_EQ(Content(ENGINE_FILE), Record(DefaultId(), 1));
    EXPECT_EQ(snmpEngineBootsGet(), 1u);
    RestartAndEnable();
    EXPECT_EQ(Content(ENGINE_FILE), Record(DefaultId(), 2));
    // A disable and enable in the same run counts too.
    snmpAgentDisable();
    snmpAgentEnable();
    EXPECT_EQ(snmpEngineBootsGet(), 3u);
    fileReplaceT siblings{};
    ASSERT_TRUE(fileReplacePrepare(ENGINE_FILE, &siblings));
    EXPECT_FALSE(fileExists(siblings.temporary)) << "no temporary file is left";
    EXPECT_FALSE(fileExists(siblings.aside));
}

TEST_F(engineFile, AnInvalidFileIsIgnoredAndAValidOneKept)
{
    const std::string mine = "\x80\x00\x00\x01\x04myid";
    const struct {
        const char *what;
        std::string bytes;
        std::string id;
        uint32_t boots;
    } cases[] = {
        {"cut to 39 octets", Record(mine, 7).substr(0, 39), DefaultId(), 1},
        {"41 octets", Record(mine, 7) + "x", DefaultId(), 1},
        {"length octet 33", std::string(1, '\x21') + Record(mine, 7).substr(1), DefaultId(), 1},
        {"empty", "", DefaultId(), 1},
        {"valid", Record(mine, 7), mine, 8},
    };
    for (const auto &c : cases) {
        fileDelete(ENGINE_FILE);
        if (!c.bytes.empty())
            Make(ENGINE_FILE, c.bytes);
        RestartAndEnable();
        const uint8_t *id = nullptr;
        uint32_t length = 0;
        snmpEngineIdGet(&id, &length);
        EXPECT_EQ(std::string(reinterpret_cast<const char *>(id), length), c.id) << c.what;
        EXPECT_EQ(Content(ENGINE_FILE), Record(c.id, c.boots)) << c.what;
    }
}

TEST_F(engineFile, ANewEngineIdRestartsTheBootsInTheFile)
{
    snmpAgentEnable();
    snmpAgentEnable();  // enabled already: no boot
    EXPECT_EQ(snmpEngineBootsGet(), 1u);
    const std::string current = DefaultId();
    EXPECT_EQ(snmpEngineIdSet(reinterpret_cast<const uint8_t *>(current.data()), 11), 0u);
    EXPECT_EQ(Content(ENGINE_FILE), Record(current, 1)) << "the current ID changes nothing";
    RestartAndEnable();
    const uint8_t fresh[] = {0x80, 0, 0, 0, 1, 2, 3};
    ASSERT_EQ(snmpEngineIdSet(fresh, sizeof fresh), 0u);
    EXPECT_EQ(Content(ENGINE_FILE), Record(std::string(reinterpret_cast<const char *>(fresh), sizeof fresh), 1));
    EXPECT_EQ(snmpEngineIdSlotCheck(fresh, sizeof fresh, 0xA0), 1u);
    EXPECT_EQ(snmpEngineIdIsLocal(fresh, sizeof fresh), 1u);
}

// A full volume: a new ID that cannot be kept is not stored, so SET SNMP
// ENGINEID refuses it with nothing changed (the users stay), a boot that cannot be counted latches boots at
// 2147483647, each is logged, and no boots value is used twice.
TEST_F(engineFile, AWriteThatFailsIsRefusedLoggedAndNoBootIsReused)
{
    snmpAgentEnable();
    usmUserT *user = nullptr;
    ASSERT_EQ(usmUserCreate("keeps", 5, &user), 0u);
    const uint64_t room = FileIfaceDeviceFreeSpaceGet("flash", nullptr);
    Make("flash:/fill.bin", std::string(room, 'f'));
    ASSERT_EQ(FileIfaceDeviceFreeSpaceGet("flash", nullptr), 0u);
    logRecordedTake();
    const auto logged = [](const char *text) {
        bool found = false;
        for (const auto &record : logRecordedTake())
            found = found || record.text.find(text) != std::string::npos;
        return found;
    };

    const uint8_t fresh[] = {0x80, 0, 0, 0, 1, 2, 3};
    EXPECT_EQ(snmpEngineIdStore(fresh, sizeof fresh), 0u);
    // An ID the change refuses anyway, or the one in force, needs no file.
    const uint8_t zeros[5] = {};
    EXPECT_EQ(snmpEngineIdStore(zeros, sizeof zeros), 1u);
    const std::string current = DefaultId();
    EXPECT_EQ(snmpEngineIdStore(reinterpret_cast<const uint8_t *>(current.data()), 11), 1u);
    EXPECT_TRUE(logged("SNMP - engine file flash:snmpEngn.sec not written"));
    EXPECT_EQ(snmpEngineIdIsLocal(fresh, sizeof fresh), 0u);
    EXPECT_EQ(snmpEngineBootsGet(), 1u);
    EXPECT_NE(usmUserFind("keeps", 5), nullptr) << "the users stay with the ID they were made for";
    EXPECT_EQ(Content(ENGINE_FILE), Record(DefaultId(), 1));

    std::vector<uint32_t> boots = {snmpEngineBootsGet()};
    for (int restart = 0; restart < 2; ++restart) {
        RestartAndEnable();
        EXPECT_TRUE(logged("snmpEngineBoots held at 2147483647"));
        boots.push_back(snmpEngineBootsGet());
    }
    EXPECT_EQ(boots, (std::vector<uint32_t>{1, SNMP_ENGINE_BOOTS_LATCHED, SNMP_ENGINE_BOOTS_LATCHED}));
    // With room again the count goes on from the last one kept.
    fileDelete("flash:/fill.bin");
    RestartAndEnable();
    EXPECT_EQ(snmpEngineBootsGet(), 2u);
    EXPECT_EQ(Content(ENGINE_FILE), Record(DefaultId(), 2));
    usmUserDeleteAll();
}

// A factory unit (no engine file) on a full volume latches at its first
// enable; once there is room, the next enable in the same run counts from
// no boot kept, and the latched value never reaches the file.
TEST_F(engineFile, ALatchWithNoFileCountsOnOnceThereIsRoom)
{
    Make("flash:/fill.bin", std::string(FileIfaceDeviceFreeSpaceGet("flash", nullptr), 'f'));
    snmpAgentEnable();
    EXPECT_EQ(snmpEngineBootsGet(), SNMP_ENGINE_BOOTS_LATCHED);
    EXPECT_FALSE(fileExists(ENGINE_FILE));
    fileDelete("flash:/fill.bin");
    snmpAgentDisable();
    snmpAgentEnable();
    EXPECT_EQ(snmpEngineBootsGet(), 1u);
    EXPECT_EQ(Content(ENGINE_FILE), Record(DefaultId(), 1));
    RestartAndEnable();
    EXPECT_EQ(snmpEngineBootsGet(), 2u);
}

// A notification's msgID stays within 0..2147483647 whatever the boots,
// the latched value included, and follows the counter.
TEST_F(engineFile, NotificationMsgIdsFitWhateverTheBoots)
{
    for (const uint32_t before : {0u, 32767u, 65535u, SNMP_ENGINE_BOOTS_LATCHED - 1}) {
        Make(ENGINE_FILE, Record(DefaultId(), before));
        RestartAndEnable();
        const uint32_t first = snmpV3MsgIdNext();
        const uint32_t second = snmpV3MsgIdNext();
        EXPECT_LE(first, 2147483647u) << "boots " << snmpEngineBootsGet();
        EXPECT_LE(second, 2147483647u) << "boots " << snmpEngineBootsGet();
        EXPECT_EQ(second, first + 1) << "boots " << snmpEngineBootsGet();
    }
    EXPECT_EQ(snmpEngineBootsGet(), SNMP_ENGINE_BOOTS_LATCHED);
}

}  // namespace
