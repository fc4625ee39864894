// The release-file and version value types: through the command lines
// that use them (SHOW SYSTEM PACKAGE, SET INSTALL), and called as custom
// parsers of a record of the test's own for the wanted types and words no
// command uses yet.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "file_test_unit.h"
#include "shell_cmd_install.h"
#include "shell_cmd_package.h"
#include "shell_cmd_package_type.h"
#include "sys.h"

namespace {

constexpr uint32_t CONSOLE = 16;

smsInstallInfoT stored_f;
uint32_t sets_f = 0;

smsStatusT infoGet(uint32_t kind, smsInstallInfoT *record)
{
    *record = {kind, {}, {}, {}, {}};
    return SMS_STATUS_SUCCESS;
}

smsStatusT infoSet(uint32_t, const smsInstallInfoT *record, uint32_t *)
{
    stored_f = *record;
    ++sets_f;
    return SMS_STATUS_SUCCESS;
}

uint32_t runningKindGet() { return INSTALL_PREFERRED; }

const installSourceT acceptingSource_f = {infoGet, infoSet, runningKindGet};

// What the test record's store callback received.
struct storedT {
    int32_t present = -1;
    std::string text;
    pkgVersionT version{};
};
storedT got_f;

int32_t store(cmdContextT *, const utlCmdParamT *param, int32_t present, const void *value, uint32_t size, uint32_t)
{
    got_f.present = present;
    if (present != 0 && param->arg.parser == pkgVersionType)
        std::memcpy(&got_f.version, value, sizeof got_f.version);
    else if (present != 0)
        got_f.text.assign(static_cast<const char *>(value), size);
    return 1;
}

class packageTypeTest : public fileUnitTest {
protected:
    void SetUp() override
    {
        fileUnitTest::SetUp();
        sysMessagesInstall();
        installSourceSet(&acceptingSource_f);
        sets_f = 0;
        got_f = {};
    }
    void TearDown() override { installSourceSet(nullptr); }

    static std::string Run(const std::string &line) { return cmdDriverRun(line).text(CONSOLE); }

    // Runs the parser on the value as the parameter NAME with the flags;
    // its result and what it printed.
    static std::pair<int32_t, std::string> Parse(utlCmdTypeParserT parser, const std::string &value,
                                                 uint32_t flags = UTL_CMD_PARAM_MIN | UTL_CMD_PARAM_MAX)
    {
        const utlCmdParamT param{"\004NAME", 1, 0, PKG_PARAM_TYPE_CUSTOM, 0, flags, parser, 1, 39, nullptr, nullptr};
        const utlCmdRecordT record{"TEST", &param, nullptr, store, nullptr, nullptr};
        std::string line = "name=" + value + "\r";
        cmdContextT context{};
        context.line = line.data();
        context.handle = CONSOLE;
        context.privilege = 2;
        context.module = INSTALL_MODULE_ID;
        utlCmdItemT item{};
        item.par = {line.data(), 4};
        item.value = {line.data() + 5, static_cast<uint32_t>(value.size())};
        const int32_t result = parser(&context, &record, &param, &item);
        return {result, cmdDriverCollect().text(CONSOLE)};
    }
};

std::string badType(const std::string &parameter, const std::string &type)
{
    return "Error (3034312): Parameter " + parameter + ", invalid file type, should be " + type + ".";
}

std::string badName(const std::string &parameter)
{
    return "Error (3034286): Parameter " + parameter + ", invalid file name, should be <dev>:<mod>\\<fil>.<typ>.";
}

TEST_F(packageTypeTest, CommandLinesRefuseTheWrongFiles)
{
    const struct {
        std::string line;
        std::string shown;
    } cases[] = {
        {"show system package package=x.upd", badType("PACKAGE", ".pkg")},
        {"show system package package=flash:x", badType("PACKAGE", ".pkg")},
        {"show system package package=x*.pkg", badName("PACKAGE")},
        {"set install=temporary basepackage=x.upd", badType("BASEPACKAGE", ".pkg")},
        {"set install=temporary basepackage=x.rsc", badType("BASEPACKAGE", ".pkg")},
        {"set install=temporary basepackage=x.rez", badType("BASEPACKAGE", ".pkg")},
        {"set install=temporary basepackage=x?.pkg", badName("BASEPACKAGE")},
        {"set install=temporary gui=x.pkg", badType("GUI", ".rez")},
        {"set install=temporary basepackage=flash:/" + std::string(20, 'd') + "/" + std::string(12, 'p') + ".pkg",
         "Error (3049022): Parameter BASEPACKAGE, string too long; maximum length is 39."},
        {"set install=temporary gui=sixteen-chars.rsc",
         "Error (3049022): Parameter GUI, string too long; maximum length is 15."},
    };
    for (const auto &refused : cases) {
        const std::string shown = Run(refused.line);
        EXPECT_NE(shown.find(refused.shown), std::string::npos) << refused.line << ":\n" << shown;
    }
    EXPECT_EQ(sets_f, 0u);
}

TEST_F(packageTypeTest, CommandLinesTakeReleaseFilesAndNone)
{
    EXPECT_NE(Run("set install=temporary basepackage=x.rel gui=NONE").find("Operation successful"),
              std::string::npos);
    EXPECT_STREQ(stored_f.releaseFileName, "x.rel");
    EXPECT_STREQ(stored_f.guiFileName, "");
    EXPECT_EQ(stored_f.firstWord, INSTALL_FLAG_PACKAGE | INSTALL_FLAG_GUI);
    EXPECT_NE(Run("set install=temporary basepackage=none").find("Operation successful"), std::string::npos);
    EXPECT_STREQ(stored_f.releaseFileName, "");
    EXPECT_EQ(sets_f, 2u);
}

TEST_F(packageTypeTest, WantedTypesAndWords)
{
    const struct {
        utlCmdTypeParserT parser;
        std::string value;
        uint32_t wants;
        std::string shown;  // "" when accepted
    } cases[] = {
        {pkgFileNameType, "card:x.UPD", PKG_WANTS_UPDATE, ""},
        {pkgFileNameType, "x.pkg", PKG_WANTS_UPDATE, badType("NAME", ".upd")},
        {pkgFileNameType, "dir.pkg/x.upd", PKG_WANTS_PACKAGE, badType("NAME", ".pkg")},
        {pkgFileNameType, "x.pkg", PKG_WANTS_PACKAGE, ""},
        {pkgFileNameOrAnyType, "any", PKG_WANTS_PACKAGE, ""},
        {pkgFileNameOrAnyType, "an", PKG_WANTS_PACKAGE, badType("NAME", ".pkg")},
        {pkgFileNameOrAnyType, "anything.pkg", PKG_WANTS_PACKAGE, ""},
        {pkgResourceNameType, "None", 0, ""},
        {pkgResourceNameType, "gui.RSC", 0, ""},
        {pkgResourceNameType, "gui.rez", 0, ""},
        {pkgResourceNameType, "gui.txt", 0, badType("NAME", ".rez")},
        {pkgResourceNameType, std::string(300, 'r') + ".rsc", 0, badName("NAME")},
    };
    for (const auto &check : cases) {
        got_f = {};
        const auto [result, shown] =
            Parse(check.parser, check.value, UTL_CMD_PARAM_MIN | UTL_CMD_PARAM_MAX | check.wants);
        if (check.shown.empty()) {
            EXPECT_EQ(result, 1) << check.value << ": " << shown;
            EXPECT_EQ(got_f.text, check.value);
        } else {
            EXPECT_EQ(result, 0) << check.value;
            EXPECT_NE(shown.find(check.shown), std::string::npos) << check.value << ": " << shown;
            EXPECT_EQ(got_f.present, -1) << "nothing stored";
        }
    }
    EXPECT_TRUE(pkgValueIsAny("Any"));
    EXPECT_FALSE(pkgValueIsAny("anyone"));
    EXPECT_TRUE(pkgValueIsNone("NONE"));
    EXPECT_FALSE(pkgValueIsNone("no"));
}

TEST_F(packageTypeTest, VersionIsThreeDottedNumbers)
{
    auto [result, shown] = Parse(pkgVersionType, "2.6.12");
    EXPECT_EQ(result, 1) << shown;
    EXPECT_EQ(got_f.version.major, 2u);
    EXPECT_EQ(got_f.version.minor, 6u);
    EXPECT_EQ(got_f.version.patch, 12u);
    for (const std::string bad : {"2.6", "2.6.2.1", "2..6", "2.x.1", "99999999999.1.1"}) {
        got_f = {};
        std::tie(result, shown) = Parse(pkgVersionType, bad);
        EXPECT_EQ(result, 0) << bad;
        EXPECT_NE(shown.find("Error (3049031): Parameter NAME was given a value \"" + bad), std::string::npos)
            << bad << ": " << shown;
        EXPECT_EQ(got_f.present, -1);
    }
}

}  // namespace
