// SHOW, SET and DELETE INSTALL run as command lines on the file unit, over
// an install source that keeps the records as the software manager does
// (a named file must exist on the volume, else answer 10 with the field's
// flag) and can be made to give any other answer; the GUI resource file
// check against files on flash; the install events.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "file_test_unit.h"
#include "gui.h"
#include "guirez.h"
#include "shell_cmd_help.h"
#include "shell_cmd_install.h"
#include "shim_file.h"
#include "shim_thread.h"
#include "sys.h"

namespace {

constexpr uint32_t CONSOLE = 16;
const std::string RULE(79, '-');
const std::string SUCCESS = "Info (1034003): Operation successful.";

// ---------------------------------------------------------------- the software manager's records

std::array<smsInstallInfoT, 4> records_f;
uint32_t running_f = INSTALL_PREFERRED;
bool readFails_f = false;
smsStatusT forced_f = SMS_STATUS_SUCCESS;
uint32_t forcedDetail_f = 0;
std::vector<uint32_t> setKinds_f;

char *fieldOf(smsInstallInfoT *record, uint32_t flag)
{
    switch (flag) {
    case INSTALL_FLAG_PACKAGE: return record->releaseFileName;
    case INSTALL_FLAG_GUI: return record->guiFileName;
    default: return record->helpFileName;
    }
}

smsStatusT infoGet(uint32_t kind, smsInstallInfoT *record)
{
    if (readFails_f || kind > SMS_INSTALL_CURRENT)
        return INSTALL_STATUS_WRITE_ERROR;
    *record = kind == SMS_INSTALL_CURRENT ? records_f[running_f - 1] : records_f[kind];
    return SMS_STATUS_SUCCESS;
}

smsStatusT infoSet(uint32_t kind, const smsInstallInfoT *request, uint32_t *detail)
{
    setKinds_f.push_back(kind);
    if (forced_f != SMS_STATUS_SUCCESS) {
        *detail = forcedDetail_f;
        return forced_f;
    }
    smsInstallInfoT changed = records_f[kind];
    smsInstallInfoT given = *request;
    for (uint32_t flag : {INSTALL_FLAG_PACKAGE, INSTALL_FLAG_GUI, INSTALL_FLAG_HELP}) {
        if ((request->firstWord & flag) == 0)
            continue;
        const char *value = fieldOf(&given, flag);
        if (value[0] != '\0' && !fileExists(value)) {
            *detail = flag;
            return INSTALL_STATUS_FILE_MISSING;
        }
        std::strcpy(fieldOf(&changed, flag), value);
    }
    records_f[kind] = changed;
    return SMS_STATUS_SUCCESS;
}

uint32_t runningKindGet() { return running_f; }

const installSourceT fakeSource_f = {infoGet, infoSet, runningKindGet};

void name(char *field, const std::string &text) { std::strcpy(field, text.c_str()); }

// ---------------------------------------------------------------- resource files

void put32(std::string *bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        (*bytes)[at + i] = static_cast<char>(value >> (24 - 8 * i));
}

// A resource file: the 116-byte header (format and size set), `body`
// bytes of content and the checksum (inverted XOR of the big-endian words,
// the last one padded with zeros), spoiled when asked. A body that can
// hold a page record starts with the page table: one empty page "MAIN".
std::string resourceFile(size_t body, uint8_t format = 1, bool goodChecksum = true)
{
    constexpr size_t PAGE_RECORD = 78;
    std::string bytes(116 + body, '\0');
    for (size_t i = 116; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7 + 3);
    if (body >= PAGE_RECORD) {
        std::fill(bytes.begin() + 116, bytes.begin() + 116 + PAGE_RECORD, '\0');
        bytes.replace(116, 4, "MAIN");
        put32(&bytes, 0x54, 116);
        put32(&bytes, 0x58, 1);
    }
    put32(&bytes, 0x07, static_cast<uint32_t>(bytes.size() + 4));
    bytes[0x44] = static_cast<char>(format);
    uint32_t sum = 0;
    for (size_t at = 0; at < bytes.size(); at += 4) {
        uint32_t word = 0;
        for (size_t i = 0; i < 4; ++i)
            word = word << 8 | (at + i < bytes.size() ? static_cast<uint8_t>(bytes[at + i]) : 0u);
        sum ^= word;
    }
    sum = ~sum ^ (goodChecksum ? 0u : 1u);
    bytes += std::string(4, '\0');
    put32(&bytes, bytes.size() - 4, sum);
    return bytes;
}

class installTest : public fileUnitTest {
protected:
    void SetUp() override
    {
        fileUnitTest::SetUp();
        monoAppMainTaskSet();  // the checksum's yield runs on gtest's main thread
        sysMessagesInstall();
        guiModuleInit();
        helpInit();
        installEventsClear();
        guiEnabledSet(false);
        guiResourceFileNameSet("");
        for (uint32_t kind = 0; kind < records_f.size(); ++kind)
            records_f[kind] = {kind, {}, {}, {}, {}};
        running_f = INSTALL_PREFERRED;
        readFails_f = false;
        forced_f = SMS_STATUS_SUCCESS;
        forcedDetail_f = 0;
        setKinds_f.clear();
        installSourceSet(&fakeSource_f);
    }
    void TearDown() override
    {
        installSourceSet(nullptr);
        guiEnabledSet(false);
    }

    static std::string Run(const std::string &line) { return cmdDriverRun(line).text(CONSOLE); }
    static bool Has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }
};

// ---------------------------------------------------------------- SHOW INSTALL

std::string padded(const std::string &text, size_t width) { return text + std::string(width - text.size(), ' '); }

std::string row(const std::string &kind, const std::string &package, const std::string &gui, const std::string &help)
{
    return padded(kind, 12) + padded(package, 23) + padded(gui, 22) + help + "\r\n";
}

TEST_F(installTest, ShowListsEveryInstallAndTheRunningOne)
{
    name(records_f[SMS_INSTALL_PREFERRED].releaseFileName, "flash:/base.pkg");
    name(records_f[SMS_INSTALL_PREFERRED].helpFileName, "flash:/switch.hlp");
    name(records_f[SMS_INSTALL_FALLBACK].releaseFileName, "<fb>fallback.pkg");
    const std::string expected = "\r\nInstall     Package" + std::string(16, ' ') + "GUI" + std::string(19, ' ') +
                                 "Help\r\n" + RULE + "\r\n" + row("Temporary", "-", "-", "-") +
                                 row("Preferred", "flash:/base.pkg", "-", "flash:/switch.hlp") +
                                 row("Fallback", "fallback.pkg", "-", "-") + RULE + "\r\n\r\nCurrent install\r\n" +
                                 RULE + "\r\n" + row("Preferred", "flash:/base.pkg", "-", "flash:/switch.hlp") +
                                 "\r\n" + RULE + "\r\n";
    EXPECT_EQ(Run("show install"), expected);

    // A fallback record that names only the fallback area shows no file.
    name(records_f[SMS_INSTALL_FALLBACK].releaseFileName, "<fb>");
    EXPECT_TRUE(Has(Run("show install"), "\r\n" + row("Fallback", "-", "-", "-")));
}

TEST_F(installTest, ShowReportsUnreadableRecordsAndRefusesValuesAndWords)
{
    readFails_f = true;
    const std::string shown = Run("show install");
    EXPECT_TRUE(Has(shown, "Temporary   (Failed to read install information)\r\n")) << shown;
    EXPECT_TRUE(Has(shown, "Fallback    (Failed to read install information)\r\n")) << shown;
    EXPECT_TRUE(Has(shown, "Current install\r\n" + RULE + "\r\n(Failed to read current install information)\r\n"))
        << shown;

    EXPECT_TRUE(Has(Run("show install=temporary"),
                    "Error (3034005): A value was given for parameter INSTALL, but it does not accept values."));
    const std::string extra = Run("show install extra");
    EXPECT_TRUE(Has(extra, "Error (3034008): More parameters were found on the command line than expected."))
        << extra;
    EXPECT_FALSE(Has(extra, "Current install"));
}

// ---------------------------------------------------------------- SET INSTALL

TEST_F(installTest, PackageMustBeOnTheDefaultDeviceAndExist)
{
    EXPECT_TRUE(Has(Run("set install=preferred basepackage=card:x.rel"),
                    "Error (3034288): Invalid device for BASEPACKAGE file."));
    EXPECT_TRUE(setKinds_f.empty()) << "nothing reaches the software manager";

    EXPECT_TRUE(Has(Run("set install=preferred basepackage=flash:set1.rel"),
                    "Error (3034298): File flash:set1.rel not found or is currently being downloaded."));
    Make("flash:/set1.rel", "release");
    EXPECT_TRUE(Has(Run("set install=pref basepackage=flash:set1.rel"), SUCCESS));
    EXPECT_STREQ(records_f[SMS_INSTALL_PREFERRED].releaseFileName, "flash:set1.rel");
    EXPECT_EQ(setKinds_f.back(), SMS_INSTALL_PREFERRED);

    EXPECT_TRUE(Has(Run("set install=temp basepackage=none"), SUCCESS));
    EXPECT_EQ(setKinds_f.back(), SMS_INSTALL_TEMPORARY);
    EXPECT_STREQ(records_f[SMS_INSTALL_TEMPORARY].releaseFileName, "");
}

// A GUI resource file ends ".rez"; the older ".rsc" is still taken, and
// neither goes where a release file is wanted.
TEST_F(installTest, ResourceFileTypes)
{
    Make("flash:/gui.rez", resourceFile(40));
    Make("flash:/old.rsc", resourceFile(40));
    const struct {
        const char *line;
        std::string shown;
    } cases[] = {
        {"set install=temporary gui=gui.rez", SUCCESS},
        {"set install=temporary gui=GUI.REZ", SUCCESS},
        {"set install=temporary gui=old.rsc", SUCCESS},
        {"set install=temporary gui=gui.pkg", "Error (3034312): Parameter GUI, invalid file type, should be .rez."},
        {"set install=temporary basepackage=gui.rez",
         "Error (3034312): Parameter BASEPACKAGE, invalid file type, should be .pkg."},
    };
    for (const auto &c : cases)
        EXPECT_TRUE(Has(Run(c.line), c.shown)) << c.line;
    EXPECT_STREQ(records_f[SMS_INSTALL_TEMPORARY].guiFileName, "old.rsc");
}

TEST_F(installTest, CommandLineMistakes)
{
    EXPECT_TRUE(Has(Run("set install=fallback"), "Error (3049031)"));
    EXPECT_TRUE(Has(Run("set install"), "Error (3049010)"));
    EXPECT_TRUE(Has(Run("set install=temporary help=none help=none"),
                    "Error (3049000): Parameter HELP was incorrectly entered twice on the command line."));
    EXPECT_TRUE(Has(Run("set install=temporary help=a.hl"), "Error (3049021)")) << "HELP takes 5 to 39 characters";
    EXPECT_TRUE(setKinds_f.empty());
}

// Every answer of the software manager but success, with all three files
// named so that each missing-file detail names its own.
TEST_F(installTest, SoftwareManagerAnswers)
{
    Make("flash:/answer.rsc", resourceFile(40));
    const std::string line = "set install=temporary basepackage=a.pkg gui=answer.rsc help=flash:h.hlp";
    const struct {
        smsStatusT status;
        uint32_t detail;
        std::string shown;
    } cases[] = {
        {6, 0, "Error (3034299): Error writing install information."},
        {8, 0, "Warning (2034300): NVS error writing install information."},
        {9, 0, "Warning (2034301): FLASH error writing install information."},
        {10, 1, "Error (3034298): File a.pkg not found or is currently being downloaded."},
        {10, 4, "Error (3034298): File answer.rsc not found or is currently being downloaded."},
        {10, 8, "Error (3034298): File flash:h.hlp not found or is currently being downloaded."},
        {10, 2, "Set install error\r\n"},
        {13, 0, "Set install error\r\n"},
    };
    for (const auto &answer : cases) {
        forced_f = answer.status;
        forcedDetail_f = answer.detail;
        const std::string shown = Run(line);
        EXPECT_TRUE(Has(shown, answer.shown)) << answer.status << "/" << answer.detail << ": " << shown;
        EXPECT_FALSE(Has(shown, SUCCESS));
        EXPECT_STREQ(helpFileNameGet(), "") << "the help file changes only on success";
    }
}

TEST_F(installTest, HelpFileBecomesTheHelpOnSuccess)
{
    Make("flash:/inst.hlp", "Title\n0 3 4 SHOW 000020 000001\n\nx");
    EXPECT_TRUE(Has(Run("set install=preferred help=flash:none.hlp"), "Error (3034298): File flash:none.hlp"));
    EXPECT_STREQ(helpFileNameGet(), "");
    EXPECT_TRUE(Has(Run("set install=preferred help=flash:inst.hlp"), SUCCESS));
    EXPECT_STREQ(helpFileNameGet(), "flash:inst.hlp");
    EXPECT_STREQ(records_f[SMS_INSTALL_PREFERRED].helpFileName, "flash:inst.hlp");
    EXPECT_TRUE(Has(Run("set install=preferred help=none"), SUCCESS));
    EXPECT_STREQ(helpFileNameGet(), "");
    EXPECT_STREQ(records_f[SMS_INSTALL_PREFERRED].helpFileName, "");
}

// ---------------------------------------------------------------- the GUI file

TEST_F(installTest, UnusableGuiFileIsRefusedAndNotedForTheRunningInstall)
{
    Make("flash:/bad.rsc", resourceFile(40, 1, false));
    const struct {
        std::string line;
        std::string shown;
        size_t events;
    } cases[] = {
        {"set install=preferred gui=lost.rsc", "Error (3093272): Specified resource file not found.", 1},
        {"set install=preferred gui=bad.rsc", "Error (3093274): Resource file checksum is invalid.", 2},
        // Not the running install: no event.
        {"set install=temporary gui=bad.rsc", "Error (3093274): Resource file checksum is invalid.", 2},
    };
    for (const auto &refused : cases) {
        EXPECT_TRUE(Has(Run(refused.line), refused.shown)) << refused.line;
        EXPECT_EQ(installEventCount(), refused.events) << refused.line;
    }
    EXPECT_TRUE(setKinds_f.empty());
    char text[64];
    installEventText(text, sizeof text, installEventGet(0));
    EXPECT_STREQ(text, "No Preferred GUI selected");
}

TEST_F(installTest, GuiFileOfTheRunningInstallIsAppliedAndLogged)
{
    Make("flash:/run.rsc", resourceFile(81));
    cmdDriverResultT result = cmdDriverRun("set install=preferred gui=run.rsc");
    EXPECT_TRUE(Has(result.text(CONSOLE), SUCCESS));
    EXPECT_STREQ(guiResourceFileNameGet(), "run.rsc");
    EXPECT_EQ(installEventCount(), 0u) << "a disabled GUI loads nothing";
    bool logged = false;
    for (const logRecordedT &log : result.logs) {
        if (log.module == GUI_MODULE_ID) {
            EXPECT_EQ(log.text, "GUI resource file set to run.rsc for the preferred install.");
            EXPECT_EQ(log.type, 57u);
            EXPECT_EQ(log.subtype, 1u);
            EXPECT_EQ(log.severity & LOG_SEVERITY_MASK, 3u);
            logged = true;
        }
    }
    EXPECT_TRUE(logged);

    // Another install's file is kept for it but leaves the GUI alone.
    EXPECT_TRUE(Has(Run("set install=temporary gui=run.rsc"), SUCCESS));
    EXPECT_STREQ(records_f[SMS_INSTALL_TEMPORARY].guiFileName, "run.rsc");

    guiEnabledSet(true);
    EXPECT_TRUE(Has(Run("set install=preferred gui=run.rsc"), SUCCESS));
    EXPECT_TRUE(guiResourceLoaded());
    ASSERT_EQ(installEventCount(), 1u);
    char text[64];
    installEventText(text, sizeof text, installEventGet(0));
    EXPECT_STREQ(text, "Preferred GUI successfully installed");

    result = cmdDriverRun("set install=preferred gui=none");
    EXPECT_TRUE(Has(result.text(CONSOLE), SUCCESS));
    EXPECT_STREQ(guiResourceFileNameGet(), "");
    EXPECT_FALSE(guiResourceLoaded());
    EXPECT_EQ(installEventCount(), 1u) << "unloading adds no event";
    const auto unset = std::find_if(result.logs.begin(), result.logs.end(),
                                    [](const logRecordedT &log) { return log.module == GUI_MODULE_ID; });
    ASSERT_NE(unset, result.logs.end());
    EXPECT_EQ(unset->text, "GUI resource file unset for the preferred install.");
}

TEST_F(installTest, ResourceFileCheck)
{
    Make("flash:/ok.rsc", resourceFile(40));
    Make("flash:/odd.rsc", resourceFile(41));  // the last word padded
    Make("flash:/format.rsc", resourceFile(40, 2));
    Make("flash:/sum.rsc", resourceFile(40, 1, false));
    Make("flash:/short.rsc", std::string(60, 'x'));
    Make("flash:/big.rsc", resourceFile(10000));  // several pieces, with a yield
    std::string cut = resourceFile(40);
    cut.resize(cut.size() - 8);  // the header claims more than the file holds
    Make("flash:/cut.rsc", cut);
    const struct {
        const char *name;
        uint32_t status;
    } cases[] = {
        {"", GUI_RESOURCE_NO_NAME},          {"flash:/none.rsc", GUI_RESOURCE_NOT_FOUND},
        {"flash:/ok.rsc", GUI_RESOURCE_OK},  {"flash:/odd.rsc", GUI_RESOURCE_OK},
        {"flash:/big.rsc", GUI_RESOURCE_OK}, {"flash:/format.rsc", GUI_RESOURCE_RELEASE},
        {"flash:/sum.rsc", GUI_RESOURCE_CHECKSUM}, {"flash:/short.rsc", GUI_RESOURCE_READ_ERROR},
        {"flash:/cut.rsc", GUI_RESOURCE_READ_ERROR},
    };
    for (const auto &check : cases)
        EXPECT_EQ(guiResourceFileCheck(check.name), check.status) << check.name;

    const uint32_t numbers[] = {0, 0x110, 0x111, 0x113, 0x112, 0x114, 0x115, 0x116, 0x118, 0x119, 0};
    for (uint32_t code = 0; code < std::size(numbers); ++code)
        EXPECT_EQ(guiResourceErrorMsgGet(code), numbers[code]) << code;

    // A checked load of a bad file forgets its name; the next finds none.
    guiResourceFileNameSet("flash:/sum.rsc");
    EXPECT_EQ(guiResourceFileLoad(1), GUI_RESOURCE_CHECKSUM);
    EXPECT_STREQ(guiResourceFileNameGet(), "");
    EXPECT_EQ(guiResourceStatusGet(), GUI_RESOURCE_CHECKSUM);
    EXPECT_EQ(guiResourceFileLoad(1), GUI_RESOURCE_NO_NAME);
    EXPECT_FALSE(guiResourceLoaded());
}

// ---------------------------------------------------------------- DELETE INSTALL

TEST_F(installTest, DeleteClearsTheInstallAndReportsFailures)
{
    name(records_f[SMS_INSTALL_TEMPORARY].releaseFileName, "t.pkg");
    name(records_f[SMS_INSTALL_TEMPORARY].guiFileName, "t.rsc");
    name(records_f[SMS_INSTALL_TEMPORARY].helpFileName, "t.hlp");
    EXPECT_TRUE(Has(Run("delete install=temporary"), SUCCESS));
    EXPECT_STREQ(records_f[SMS_INSTALL_TEMPORARY].releaseFileName, "");
    EXPECT_STREQ(records_f[SMS_INSTALL_TEMPORARY].guiFileName, "");
    EXPECT_STREQ(records_f[SMS_INSTALL_TEMPORARY].helpFileName, "");
    EXPECT_EQ(setKinds_f.back(), SMS_INSTALL_TEMPORARY);

    const struct {
        smsStatusT status;
        std::string shown;
    } cases[] = {
        {6, "Error (3034299): Error writing install information."},
        {8, "Warning (2034300): NVS error writing install information."},
        {9, "Warning (2034301): FLASH error writing install information."},
        {10, "Delete install error\r\n"},
    };
    for (const auto &answer : cases) {
        forced_f = answer.status;
        const std::string shown = Run("delete install=preferred");
        EXPECT_TRUE(Has(shown, answer.shown)) << answer.status << ": " << shown;
        EXPECT_FALSE(Has(shown, SUCCESS));
    }
}

// ---------------------------------------------------------------- events

TEST(installEvents, TextAndMark)
{
    installEventsClear();
    const struct {
        uint8_t event;
        const char *text;
        const char *marked;
    } cases[] = {
        {installEventMake(INSTALL_PREFERRED, INSTALL_FILE_GUI, false, false), "No Preferred GUI selected",
         "No Preferred GUI selected"},
        {installEventMake(INSTALL_TEMPORARY, INSTALL_FILE_PACKAGE, true, false), "Temporary basepackage selected",
         "No Temporary basepackage selected"},
        // Marking moves an installed event of an odd file kind down one kind,
        // as successful.
        {installEventMake(INSTALL_FALLBACK, INSTALL_FILE_GUI, false, true), "Fallback GUI not installed",
         "Fallback basepackage successfully installed"},
        {installEventMake(INSTALL_NONE, INSTALL_FILE_PATCH, false, true), "None patch not installed",
         "None patch not installed"},
        {installEventMake(INSTALL_TEMPORARY, INSTALL_FILE_DMP, true, true), "Temporary DMP successfully installed",
         "Temporary patch successfully installed"},
    };
    char text[64];
    for (uint32_t i = 0; i < std::size(cases); ++i) {
        ASSERT_TRUE(installEventAdd(cases[i].event));
        installEventText(text, sizeof text, installEventGet(i));
        EXPECT_STREQ(text, cases[i].text);
        installEventMark(i);
        EXPECT_NE(installEventGet(i) & INSTALL_EVENT_REPORTED, 0);
        installEventText(text, sizeof text, installEventGet(i));
        EXPECT_STREQ(text, cases[i].marked);
        const uint8_t marked = installEventGet(i);
        installEventMark(i);
        EXPECT_EQ(installEventGet(i), marked) << "a reported event is left alone";
    }
    // A short buffer gets what fits, terminated.
    EXPECT_EQ(installEventText(text, 5, cases[0].event), 4u);
    EXPECT_STREQ(text, "No P");
    // The list takes 16 events and no more.
    while (installEventCount() < INSTALL_EVENT_MAX)
        ASSERT_TRUE(installEventAdd(0));
    EXPECT_FALSE(installEventAdd(0));
    EXPECT_EQ(installEventCount(), INSTALL_EVENT_MAX);
    installEventMark(INSTALL_EVENT_MAX);  // beyond the list: nothing happens
    installEventsClear();
}

}  // namespace
