// Installation records and the boot configuration choice on a host
// directory standing in for the default device, with the boot information
// the boot loader would leave in the board directory.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <unistd.h>

#include "board_boot.h"
#include "board_boot_int.h"
#include "sms_install_int.h"
#include "utl_wire.h"

namespace {

namespace fs = std::filesystem;

// The test's device: a host directory, console text and a count of line reads.
fs::path device_f;
std::string console_f;
std::map<std::string, int> lineReads_f;

fs::path pathOf(const char *name) { return device_f / name; }

uint32_t hostRead(const char *name, uint8_t *buffer, uint32_t capacity, uint32_t *length)
{
    *length = 0;
    if (!fs::exists(pathOf(name)))
        return SMS_INSTALL_STATUS_NO_FILE;
    std::ifstream in(pathOf(name), std::ios::binary);
    in.read(reinterpret_cast<char *>(buffer), capacity);
    *length = static_cast<uint32_t>(in.gcount());
    return SMS_STATUS_SUCCESS;
}

uint32_t hostWrite(const char *name, const uint8_t *bytes, uint32_t length)
{
    std::ofstream out(pathOf(name), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes), length);
    return out ? SMS_STATUS_SUCCESS : SMS_INSTALL_STATUS_FILE;
}

uint32_t hostDelete(const char *name)
{
    return fs::remove(pathOf(name)) ? SMS_STATUS_SUCCESS : SMS_INSTALL_STATUS_NO_FILE;
}

BOOL hostExists(const char *name) { return fs::exists(pathOf(name)) ? TRUE : FALSE; }

uint32_t hostLineRead(const char *name, char *buffer, uint32_t size)
{
    ++lineReads_f[name];
    buffer[0] = '\0';
    if (!fs::exists(pathOf(name)))
        return SMS_INSTALL_STATUS_NO_FILE;
    std::ifstream in(pathOf(name));
    std::string line;
    std::getline(in, line);
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    const std::string kept = line.substr(0, size - 1);
    std::memcpy(buffer, kept.c_str(), kept.size() + 1);
    return SMS_STATUS_SUCCESS;
}

uint32_t hostLineWrite(const char *name, const char *text)
{
    std::ofstream out(pathOf(name), std::ios::trunc);
    out << text << "\r\n";
    return out ? SMS_STATUS_SUCCESS : SMS_INSTALL_STATUS_FILE;
}

void hostConsoleWrite(const char *text) { console_f += text; }

const smsInstallFileOpsT hostOps_f = {hostRead,   hostWrite,     hostDelete,      hostExists,
                                      hostLineRead, hostLineWrite, hostConsoleWrite};

// Release packages named "<major>_<anything>.pkg" tell their major version by
// their name; the image list is built for any release name but "bad.pkg".
uint32_t majorGet(const char *packageName, uint32_t *major)
{
    if (!fs::exists(pathOf(packageName)))
        return SMS_INSTALL_STATUS_NO_FILE;
    *major = static_cast<uint32_t>(std::atoi(packageName));
    return SMS_STATUS_SUCCESS;
}

std::string imageListRelease_f;
BOOL imageListBuild(const char *releaseName, const char *)
{
    imageListRelease_f = releaseName;
    return std::strcmp(releaseName, "bad.pkg") != 0 ? TRUE : FALSE;
}

const smsInstallReleaseOpsT releaseOps_f = {majorGet, imageListBuild};

std::string fileBytes(const char *name)
{
    std::ifstream in(pathOf(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void fileMake(const char *name, const std::string &bytes)
{
    std::ofstream(pathOf(name), std::ios::binary) << bytes;
}

smsInstallInfoT recordOf(uint32_t kind, const char *release, const char *patch = "",
                         const char *gui = "")
{
    smsInstallInfoT record{};
    record.firstWord = kind;
    std::strcpy(record.releaseFileName, release);
    std::strcpy(record.secondFileName, patch);
    std::strcpy(record.guiFileName, gui);
    return record;
}

class SmsInstall : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/quillon-sms-install-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        device_f = pattern;
        ASSERT_EQ(setenv("QUILLON_BOARD_DIR", pattern, 1), 0);
        console_f.clear();
        lineReads_f.clear();
        imageListRelease_f.clear();
        SmsInstallFileOpsSet(&hostOps_f);
        SmsInstallReleaseOpsSet(&releaseOps_f);
        for (uint32_t index = 0; index < SMS_INSTALL_INDEX_COUNT; ++index)
            *SmsInstallRecordGet(index) = recordOf(index, "");
        BootInfoWrite(BOOT_SELECTION_PREFERRED, "fb1.pkg", 0);
    }
    void TearDown() override
    {
        SmsInstallFileOpsSet(nullptr);
        SmsInstallReleaseOpsSet(nullptr);
        fs::remove_all(device_f);
        BootInfoLoad();
    }

    // The boot loader's block: valid, with the selection, fallback name and key.
    static void BootInfoWrite(uint32_t selection, const char *fallbackName, uint8_t key)
    {
        std::string block(BOOT_INFO_SIZE, '\0');
        auto *bytes = reinterpret_cast<uint8_t *>(block.data());
        UtlWirePutU32(bytes + BOOT_INFO_VALID, BOOT_INFO_VALID_MARKER);
        UtlWirePutU32(bytes + BOOT_INFO_SELECTION, selection);
        std::memcpy(bytes + BOOT_INFO_FALLBACK_NAME, fallbackName, std::strlen(fallbackName));
        bytes[BOOT_INFO_BOOT_KEY] = key;
        fileMake(BOOT_INFO_FILE_NAME, block);
        ASSERT_TRUE(BootInfoLoad());
    }
};

TEST_F(SmsInstall, RecordFileIsTheBigEndian1048ByteImage)
{
    smsInstallInfoT record = recordOf(SMS_INSTALL_PREFERRED, "flash:/base.pkg", "p.pkg");
    std::strcpy(record.guiFileName, "gui.res");
    std::strcpy(record.helpFileName, "help.hlp");
    ASSERT_EQ(SmsInstallFileWrite(SMS_PREFERRED_INSTALL_FILE, &record), SMS_STATUS_SUCCESS);
    const std::string bytes = fileBytes(SMS_PREFERRED_INSTALL_FILE);
    ASSERT_EQ(bytes.size(), SMS_INSTALL_RECORD_SIZE);
    EXPECT_EQ(bytes.substr(0, 4), std::string("\0\0\0\1", 4));
    EXPECT_STREQ(bytes.c_str() + 4, "flash:/base.pkg");
    EXPECT_STREQ(bytes.c_str() + 265, "p.pkg");
    EXPECT_STREQ(bytes.c_str() + 526, "gui.res");
    EXPECT_STREQ(bytes.c_str() + 787, "help.hlp");

    smsInstallInfoT read{};
    ASSERT_EQ(SmsInstallFileRead(SMS_PREFERRED_INSTALL_FILE, &read), SMS_STATUS_SUCCESS);
    EXPECT_EQ(std::memcmp(&read, &record, sizeof read), 0);
}

TEST_F(SmsInstall, FilesOfAnotherLengthAreUnreadableAndNamesAlwaysEnd)
{
    struct {
        size_t length;  // -1: no file
        uint32_t status;
    } const cases[] = {
        {0, SMS_INSTALL_STATUS_FILE},
        {SMS_INSTALL_RECORD_SIZE - 1, SMS_INSTALL_STATUS_FILE},
        {SMS_INSTALL_RECORD_SIZE + 1, SMS_INSTALL_STATUS_FILE},
        {SMS_INSTALL_RECORD_SIZE, SMS_STATUS_SUCCESS},
    };
    smsInstallInfoT record{};
    EXPECT_EQ(SmsInstallFileRead("temp.ins", &record), SMS_INSTALL_STATUS_NO_FILE);
    for (const auto &c : cases) {
        // Names without a NUL anywhere: every field full of 'A'.
        std::string bytes(c.length, 'A');
        if (c.length >= 4)
            bytes.replace(0, 4, std::string("\0\0\0\0", 4));
        fileMake("temp.ins", bytes);
        EXPECT_EQ(SmsInstallFileRead("temp.ins", &record), c.status) << c.length;
    }
    EXPECT_EQ(std::strlen(record.releaseFileName), SMS_FILE_NAME_SIZE - 1);
    EXPECT_EQ(std::strlen(record.helpFileName), SMS_FILE_NAME_SIZE - 1);
}

TEST_F(SmsInstall, LoadChecksTheKindAndBuildsTheFallbackRecord)
{
    const smsInstallInfoT temporaryKind = recordOf(SMS_INSTALL_TEMPORARY, "a.pkg");
    ASSERT_EQ(SmsInstallFileWrite(SMS_PREFERRED_INSTALL_FILE, &temporaryKind), SMS_STATUS_SUCCESS);
    smsInstallInfoT record = recordOf(7, "old");
    EXPECT_EQ(SmsInstallRecordLoad(SMS_INSTALL_PREFERRED, &record), SMS_INSTALL_STATUS_WRONG_KIND);
    EXPECT_EQ(record.firstWord, SMS_INSTALL_PREFERRED);
    EXPECT_STREQ(record.releaseFileName, "");

    // A missing file leaves the record cleared with its kind.
    record = recordOf(7, "old");
    EXPECT_EQ(SmsInstallRecordLoad(SMS_INSTALL_TEMPORARY, &record), SMS_INSTALL_STATUS_NO_FILE);
    EXPECT_EQ(record.firstWord, SMS_INSTALL_TEMPORARY);
    EXPECT_STREQ(record.releaseFileName, "");

    ASSERT_EQ(SmsInstallRecordLoad(SMS_INSTALL_FALLBACK, &record), SMS_STATUS_SUCCESS);
    EXPECT_EQ(record.firstWord, SMS_INSTALL_FALLBACK);
    EXPECT_STREQ(record.releaseFileName, "<fb>fb1.pkg");
    EXPECT_STREQ(record.secondFileName, "");

    EXPECT_EQ(SmsInstallRecordLoad(SMS_INSTALL_CURRENT, &record), SMS_INSTALL_STATUS_FILE);
    // The requests' index is refused above 3 before the table is touched.
    EXPECT_EQ(SmsInstallRecordGet(SMS_INSTALL_INDEX_COUNT), nullptr);
}

TEST_F(SmsInstall, ChangesThatFailLeaveRecordAndFileUnchanged)
{
    fileMake("1_base.pkg", "x");
    fileMake("1_patch.pkg", "x");
    fileMake("2_patch.pkg", "x");
    smsInstallInfoT *preferred = SmsInstallRecordGet(SMS_INSTALL_PREFERRED);
    *preferred = recordOf(SMS_INSTALL_PREFERRED, "1_base.pkg");
    ASSERT_EQ(SmsInstallFileWrite(SMS_PREFERRED_INSTALL_FILE, preferred), SMS_STATUS_SUCCESS);
    SmsInstallRecordLoad(SMS_INSTALL_FALLBACK, SmsInstallRecordGet(SMS_INSTALL_FALLBACK));

    struct {
        const char *what;
        uint32_t index;
        smsInstallInfoT values;
        uint32_t flags;
        uint32_t status;
        uint32_t failedField;
    } const cases[] = {
        {"patch of another major", 1, recordOf(0, "", "2_patch.pkg"), SMS_INSTALL_FIELD_PATCH,
         SMS_INSTALL_STATUS_PATCH, SMS_INSTALL_FIELD_PATCH},
        {"patch on the fallback record", 2, recordOf(0, "", "1_patch.pkg"),
         SMS_INSTALL_FIELD_PATCH, SMS_INSTALL_STATUS_PATCH, SMS_INSTALL_FIELD_PATCH},
        {"release changed, then a missing GUI file", 1, recordOf(0, "1_patch.pkg", "", "gui.res"),
         SMS_INSTALL_FIELD_RELEASE | SMS_INSTALL_FIELD_GUI, SMS_INSTALL_STATUS_NO_FILE,
         SMS_INSTALL_FIELD_GUI},
        {"the current record has no file", 3, recordOf(0, "1_base.pkg"),
         SMS_INSTALL_FIELD_RELEASE, SMS_INSTALL_STATUS_FILE, 0},
        {"an index above 3", 4, recordOf(0, "1_base.pkg"), SMS_INSTALL_FIELD_RELEASE,
         SMS_INSTALL_STATUS_FILE, 0},
    };
    const std::string preferredFile = fileBytes(SMS_PREFERRED_INSTALL_FILE);
    for (const auto &c : cases) {
        smsInstallInfoT before[SMS_INSTALL_INDEX_COUNT];
        for (uint32_t index = 0; index < SMS_INSTALL_INDEX_COUNT; ++index)
            before[index] = *SmsInstallRecordGet(index);
        uint32_t failedField = 99;
        EXPECT_EQ(SmsInstallRecordSet(c.index, &c.values, c.flags, &failedField), c.status)
            << c.what;
        EXPECT_EQ(failedField, c.failedField) << c.what;
        for (uint32_t index = 0; index < SMS_INSTALL_INDEX_COUNT; ++index)
            EXPECT_EQ(std::memcmp(&before[index], SmsInstallRecordGet(index), sizeof before[0]), 0)
                << c.what;
        EXPECT_EQ(fileBytes(SMS_PREFERRED_INSTALL_FILE), preferredFile) << c.what;
    }
}

TEST_F(SmsInstall, FittingPatchIsStoredAndClearingAllFieldsDeletesTheFile)
{
    fileMake("1_base.pkg", "x");
    fileMake("1_patch.pkg", "x");
    uint32_t failedField = 99;
    const smsInstallInfoT values = recordOf(0, "1_base.pkg", "1_patch.pkg");
    ASSERT_EQ(SmsInstallRecordSet(SMS_INSTALL_PREFERRED, &values,
                                  SMS_INSTALL_FIELD_RELEASE | SMS_INSTALL_FIELD_PATCH,
                                  &failedField),
              SMS_STATUS_SUCCESS);
    smsInstallInfoT stored{};
    ASSERT_EQ(SmsInstallFileRead(SMS_PREFERRED_INSTALL_FILE, &stored), SMS_STATUS_SUCCESS);
    EXPECT_EQ(stored.firstWord, SMS_INSTALL_PREFERRED);
    EXPECT_STREQ(stored.releaseFileName, "1_base.pkg");
    EXPECT_STREQ(stored.secondFileName, "1_patch.pkg");

    const smsInstallInfoT empty{};
    ASSERT_EQ(SmsInstallRecordSet(SMS_INSTALL_PREFERRED, &empty, 0xF, &failedField),
              SMS_STATUS_SUCCESS);
    EXPECT_FALSE(fs::exists(pathOf(SMS_PREFERRED_INSTALL_FILE)));
    EXPECT_STREQ(SmsInstallRecordGet(SMS_INSTALL_PREFERRED)->releaseFileName, "");
}

TEST_F(SmsInstall, BootFromThePreferredInstallation)
{
    // No "prefer.ins": the message and no boot.
    EXPECT_FALSE(SmsInstallInfoRead());
    EXPECT_EQ(console_f, "\r\n ERROR: Unable to read preferred install information\r\n");

    console_f.clear();
    const smsInstallInfoT preferred = recordOf(SMS_INSTALL_PREFERRED, "flash:/base.pkg");
    ASSERT_EQ(SmsInstallFileWrite(SMS_PREFERRED_INSTALL_FILE, &preferred), SMS_STATUS_SUCCESS);
    ASSERT_TRUE(SmsInstallInfoRead());
    EXPECT_EQ(console_f, "");
    EXPECT_STREQ(SmsInstallRecordGet(SMS_INSTALL_CURRENT)->releaseFileName, "flash:/base.pkg");
    EXPECT_STREQ(SmsInstallRecordGet(SMS_INSTALL_FALLBACK)->releaseFileName, "<fb>fb1.pkg");
    EXPECT_EQ(imageListRelease_f, "flash:/base.pkg");

    // An image list that cannot be built stops the boot.
    const smsInstallInfoT bad = recordOf(SMS_INSTALL_PREFERRED, "bad.pkg");
    ASSERT_EQ(SmsInstallFileWrite(SMS_PREFERRED_INSTALL_FILE, &bad), SMS_STATUS_SUCCESS);
    EXPECT_FALSE(SmsInstallInfoRead());
}

TEST_F(SmsInstall, BootFromTheTemporaryInstallationRunsItOnce)
{
    BootInfoWrite(BOOT_SELECTION_TEMPORARY, "fb1.pkg", 0);
    EXPECT_FALSE(SmsInstallInfoRead());
    EXPECT_EQ(console_f, "\r\n ERROR: Unable to read temporary install information\r\n");

    const smsInstallInfoT temporary = recordOf(SMS_INSTALL_TEMPORARY, "trial.pkg");
    ASSERT_EQ(SmsInstallFileWrite(SMS_TEMP_INSTALL_FILE, &temporary), SMS_STATUS_SUCCESS);
    ASSERT_TRUE(SmsInstallInfoRead());
    EXPECT_STREQ(SmsInstallRecordGet(SMS_INSTALL_CURRENT)->releaseFileName, "trial.pkg");
    EXPECT_STREQ(SmsInstallRecordGet(SMS_INSTALL_TEMPORARY)->releaseFileName, "");
    EXPECT_EQ(SmsInstallRecordGet(SMS_INSTALL_TEMPORARY)->firstWord, SMS_INSTALL_TEMPORARY);
    EXPECT_FALSE(fs::exists(pathOf(SMS_TEMP_INSTALL_FILE)));
}

TEST_F(SmsInstall, FallbackBootNeedsNoInstallationFile)
{
    BootInfoWrite(BOOT_SELECTION_FALLBACK, "fallback.pkg", 0);
    ASSERT_TRUE(SmsInstallInfoRead());
    EXPECT_STREQ(SmsInstallRecordGet(SMS_INSTALL_CURRENT)->releaseFileName, "<fb>fallback.pkg");
}

TEST_F(SmsInstall, BootConfigurationChoice)
{
    struct {
        const char *tempConfig;  // nullptr: no such file
        const char *config;
        bool bootCfg;
        const char *chosen;
        int configReads;
    } const cases[] = {
        {"once.cfg\r\nsecond line", "every.cfg", true, "once.cfg", 0},
        {"\r\n", "every.cfg", true, "", 0},
        {nullptr, "every.cfg\n", true, "every.cfg", 1},
        {nullptr, nullptr, true, "boot.cfg", 1},
        {nullptr, "", true, "boot.cfg", 1},
        {nullptr, nullptr, false, "", 1},
    };
    for (const auto &c : cases) {
        for (const char *name : {SMS_TEMP_CONFIG_FILE, SMS_CONFIG_FILE, SMS_BOOT_CFG_FILE})
            fs::remove(pathOf(name));
        if (c.tempConfig != nullptr)
            fileMake(SMS_TEMP_CONFIG_FILE, c.tempConfig);
        if (c.config != nullptr)
            fileMake(SMS_CONFIG_FILE, c.config);
        if (c.bootCfg)
            fileMake(SMS_BOOT_CFG_FILE, "");
        lineReads_f.clear();
        SmsBootConfigChoose();
        char name[SMS_FILE_NAME_SIZE] = "?";
        ASSERT_EQ(SmsConfigNameGet(TRUE, name), SMS_STATUS_SUCCESS);
        EXPECT_STREQ(name, c.chosen) << c.chosen;
        EXPECT_EQ(lineReads_f[SMS_CONFIG_FILE], c.configReads) << c.chosen;
        EXPECT_FALSE(fs::exists(pathOf(SMS_TEMP_CONFIG_FILE))) << c.chosen;
    }
}

TEST_F(SmsInstall, ConfigurationNameFiles)
{
    char name[SMS_FILE_NAME_SIZE] = "?";
    ASSERT_EQ(SmsConfigNameGet(FALSE, name), SMS_STATUS_SUCCESS);
    EXPECT_STREQ(name, "");

    ASSERT_EQ(SmsConfigNameSet("router.cfg"), SMS_STATUS_SUCCESS);
    ASSERT_EQ(SmsConfigNameGet(FALSE, name), SMS_STATUS_SUCCESS);
    EXPECT_STREQ(name, "router.cfg");
    ASSERT_EQ(SmsConfigNameSet(""), SMS_STATUS_SUCCESS);
    EXPECT_FALSE(fs::exists(pathOf(SMS_CONFIG_FILE)));
    EXPECT_EQ(SmsConfigNameSet(""), SMS_STATUS_SUCCESS);

    // A first line longer than a name is cut to 260 characters.
    fileMake(SMS_CONFIG_FILE, std::string(300, 'c') + "\n");
    ASSERT_EQ(SmsConfigNameGet(FALSE, name), SMS_STATUS_SUCCESS);
    EXPECT_EQ(std::strlen(name), SMS_FILE_NAME_SIZE - 1);

    // A missing file is not taken; the boot configuration goes to
    // "tempconfig.ins" for the next boot.
    fileMake("lab.cfg", "");
    ASSERT_TRUE(SmsBootConfigSelect("lab.cfg"));
    EXPECT_FALSE(SmsBootConfigSelect("missing.cfg"));
    ASSERT_EQ(SmsTempConfigWrite(), SMS_STATUS_SUCCESS);
    SmsBootConfigSelect("");
    SmsBootConfigChoose();
    ASSERT_EQ(SmsConfigNameGet(TRUE, name), SMS_STATUS_SUCCESS);
    EXPECT_STREQ(name, "lab.cfg");
}

}  // namespace
