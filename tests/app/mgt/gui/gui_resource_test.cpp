// The resource file loader against files on the board model's flash: every
// table read into its records, the statuses of the check, offsets and
// counts bounded by the file with everything freed on failure, the settings
// file, the yields of a large load and the name chosen at start.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "file_test_unit.h"
#include "gui.h"
#include "gui_resource_writer.h"
#include "guimain.h"
#include "guirez.h"
#include "shell_cmd_install.h"
#include "shim_file.h"
#include "shim_nvs.h"
#include "utldtmsg.h"

namespace {

namespace rez = guirezwriter;

constexpr char NAME[] = "flash:/test.rez";

rez::Spec MinimalSpec()
{
    rez::Spec spec;
    spec.pages = {{.name = "MAIN", .number = 1, .block = "main"}};
    return spec;
}

std::vector<uintptr_t> Items(utlListT list)
{
    std::vector<uintptr_t> items;
    utlListIterT walk;
    utlListIterInit(&walk, list);
    while (uintptr_t item = utlListIterNext(&walk))
        items.push_back(item);
    return items;
}

// Everything a load builds, counted, so that a failed load can be shown to
// leave nothing behind.
size_t Kept()
{
    return utlListCountGet(guiMain_g.pages) + utlListCountGet(guiMain_g.embeddedFiles) +
           utlListCountGet(guiMain_g.elements) + utlListCountGet(guiMain_g.globalVariables) +
           utlListCountGet(guiMain_g.listVariables) + utlListCountGet(guiMain_g.settings);
}

class guiResourceTest : public fileUnitTest {
protected:
    void SetUp() override
    {
        fileUnitTest::SetUp();
        guiModuleInit();
        std::strcpy(guiMain_g.modelCode, "QL24");
        fileDelete("config.gui");
    }
    void TearDown() override
    {
        guiYieldWork_g = nullptr;
        guiResourceUnload();
        fileDelete(NAME);
        fileDelete("config.gui");
        fileUnitTest::TearDown();
    }
    uint32_t Load(const std::string &bytes, uint32_t check = 1)
    {
        Make(NAME, bytes);
        guiResourceFileNameSet(NAME);
        return guiResourceFileLoad(check);
    }
    // The resource file the builder makes of the page source with the
    // options ("" when it fails).
    static std::string Built(const std::string &source, const std::string &options)
    {
        char pattern[] = "/tmp/quillon-guirez-XXXXXX";
        if (mkdtemp(pattern) == nullptr)
            return "";
        const std::filesystem::path dir = pattern;
        std::ofstream(dir / "page.src") << source;
        const std::string command = std::string(MKREZ_PATH) + " " + (dir / "out.rez").string() +
                                    " --model-name \"Quillon QL-24\" " + options + " " +
                                    (dir / "page.src").string() + " >/dev/null 2>&1";
        std::string bytes;
        if (std::system(command.c_str()) == 0) {
            std::ifstream file(dir / "out.rez", std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(file), {});
        }
        std::filesystem::remove_all(dir);
        return bytes;
    }
    // Loads with the check: the status, the loaded flag, nothing left built
    // by a failure, and the name forgotten when the check failed.
    void CheckCase(const char *what, const std::string &bytes, uint32_t status)
    {
        EXPECT_EQ(Load(bytes), status) << what;
        EXPECT_EQ(guiResourceStatusGet(), status) << what;
        EXPECT_EQ(guiResourceLoaded(), status == GUI_RESOURCE_OK) << what;
        if (status != GUI_RESOURCE_OK)
            EXPECT_EQ(Kept(), 0u) << what;
        const bool checkFailed = status != GUI_RESOURCE_OK && status != GUI_RESOURCE_NO_MAIN;
        EXPECT_STREQ(guiResourceFileNameGet(), checkFailed ? "" : NAME) << what;
    }
};

TEST_F(guiResourceTest, EveryTableIsReadIntoItsRecords)
{
    rez::Spec spec;
    spec.modelCode = "ql24";  // another letter case fits
    spec.settingsName = "settings.txt";
    rez::Page home{.name = "home", .number = 7, .block = "home-block", .access = 1, .privilege = 2};
    home.actions = {{"apply", "A1"}, {"DEFAULT", "D"}};
    home.variables = {
        {.name = "port", .number = 1, .initial = "1", .maxLength = 4},
        {.name = "mask", .number = 2, .initial = "abc", .requirement = 2, .dependsOn = 1},
        {.name = "upload", .number = 3, .type = 5, .initial = "x.cfg"},
        {.name = "rows", .number = 4, .type = 7},
    };
    spec.pages = {{.name = "MAIN", .number = 1, .block = "main"}, {.name = "MAIN_CLOSE", .number = 2}, home};
    spec.elements = {{.number = 12, .templateText = "<td %1>%2</td>", .kinds = {4, 0}}, {.number = 13}};
    spec.files = {{"style.css", "body{}"}, {"logo.gif", "GIF89a"}, {"settings.txt", "Version=2.1\r\nName=unit\r\n"}};
    spec.globals = {{.name = "g1", .number = 1, .initial = "abcdef", .maxLength = 3},
                    {.name = "g2", .number = 2, .type = 7}};
    ASSERT_EQ(Load(rez::Build(spec)), GUI_RESOURCE_OK);
    EXPECT_TRUE(guiResourceLoaded());
    EXPECT_EQ(guiResourceStatusGet(), GUI_RESOURCE_OK);

    EXPECT_STREQ(guiMain_g.resourceFileName, NAME);
    EXPECT_STREQ(guiMain_g.builderVersion, "1.0");
    EXPECT_EQ(guiMain_g.creationDay, 4);
    EXPECT_EQ(guiMain_g.creationMonth, 1);
    EXPECT_EQ(guiMain_g.creationYear, 2027);
    EXPECT_STREQ(guiMain_g.releaseCode, "W2");
    EXPECT_EQ(guiMain_g.guiType, 2u);
    EXPECT_STREQ(guiMain_g.headerModelName, "Test model");
    EXPECT_EQ(guiMain_g.formatNumber, 1);

    // Pages in reverse file order, found by name and number.
    const std::vector<uintptr_t> pages = Items(guiMain_g.pages);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_STREQ(reinterpret_cast<guiPageT *>(pages[0])->name, "home");
    guiPageT *page = guiPageFind("home");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(guiPageFindByNumber(7), page);
    EXPECT_EQ(guiPageFind("nothing"), nullptr);
    EXPECT_EQ(page->access, 1);
    EXPECT_EQ(page->privilege, 2);
    EXPECT_EQ(guiPageFind("MAIN")->mainFrame, 1);
    EXPECT_EQ(guiPageFind("MAIN_CLOSE")->mainFrameClose, 1);
    EXPECT_EQ(guiPageFind("MAIN_CLOSE")->mainFrame, 0);
    char block[16] = {};
    ASSERT_EQ(guiResourceBytesRead(page->blockOffset, page->blockLength, block), 1u);
    EXPECT_STREQ(block, "home-block");

    // Actions and the default one; variables with their values.
    ASSERT_NE(page->defaultAction, nullptr);
    EXPECT_STREQ(page->defaultAction->name, "DEFAULT");
    EXPECT_EQ(guiActionFind(page, "apply")->blockLength, 2u);
    EXPECT_STREQ(reinterpret_cast<guiVariableT *>(Items(page->variables)[0])->name, "rows");
    guiVariableT *mask = guiVariableListFindName(page->variables, "mask");
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->dependency, guiVariableListFind(page->variables, 1));
    EXPECT_STREQ(mask->text, "abc");
    EXPECT_STREQ(guiVariableListFind(page->variables, 3)->file->name, "x.cfg");
    EXPECT_NE(guiVariableListFind(page->variables, 3)->file->data, nullptr);
    EXPECT_NE(guiVariableListFind(page->variables, 4)->list, nullptr);

    // Globals: the initial value cut to the maximum length, no data message
    // for a file variable; both list variables are registered.
    EXPECT_STREQ(guiGlobalVariableFindName("g1")->text, "abc");
    EXPECT_EQ(guiGlobalVariableFind(2)->list != nullptr, true);
    EXPECT_EQ(utlListCountGet(guiMain_g.listVariables), 2u);

    // Elements with their attribute kinds in file order.
    guiElementT *element = guiElementFind(12);
    ASSERT_NE(element, nullptr);
    ASSERT_EQ(element->attributeCount, 2);
    EXPECT_EQ(element->attributes[0].kind, GUI_ATTRIBUTE_INSERT);
    EXPECT_EQ(element->attributes[1].position, 1);
    EXPECT_EQ(guiElementFind(13)->attributes, nullptr);

    // Embedded files with their content types and bytes.
    guiEmbeddedFileT *logo = guiEmbeddedFileFind("logo.gif");
    ASSERT_NE(logo, nullptr);
    EXPECT_STREQ(logo->contentType, "image/gif");
    EXPECT_STREQ(guiEmbeddedFileFind("style.css")->contentType, "text/css");
    char bytes[7] = {};
    ASSERT_EQ(guiResourceBytesRead(logo->offset, logo->length, bytes), 1u);
    EXPECT_STREQ(bytes, "GIF89a");
    EXPECT_STREQ(guiSettingFind("Version"), "2.1");
    EXPECT_STREQ(guiSettingFind("Name"), "unit");

    // Reads outside the data area are refused.
    EXPECT_EQ(guiResourceBytesRead(0, 4, bytes), 0u);
    EXPECT_EQ(guiResourceBytesRead(guiMain_g.fileSize - 4, 4, bytes), 0u);

    guiResourceUnload();
    EXPECT_EQ(Kept(), 0u);
    EXPECT_EQ(guiResourceBytesRead(logo->offset, 1, bytes), 0u) << "the file is closed";
}

// Files the builder makes with one option each.
TEST_F(guiResourceTest, CheckStatusesAndWhatAFailedCheckForgets)
{
    const std::string source = "page MAIN\n  <p>main</p>\nend\n";
    const struct {
        const char *options;
        uint32_t status;
    } cases[] = {
        {"--model-code QL24", GUI_RESOURCE_OK},
        {"", GUI_RESOURCE_OK},  // an empty model code fits every model
        {"--model-code ql24", GUI_RESOURCE_OK},
        {"--model-code QL24 --size-rest 3", GUI_RESOURCE_OK},  // the last word padded
        {"--model-code AB12", GUI_RESOURCE_MODEL},
        {"--format 2", GUI_RESOURCE_RELEASE},
        {"--no-main", GUI_RESOURCE_NO_MAIN},
        {"--bad-checksum", GUI_RESOURCE_CHECKSUM},
    };
    for (const auto &test : cases) {
        const std::string bytes = Built(source, test.options);
        ASSERT_FALSE(bytes.empty()) << test.options;
        if (std::strstr(test.options, "size-rest") != nullptr)
            EXPECT_NE(bytes.size() % 4, 0u);
        CheckCase(test.options, bytes, test.status);
    }
    CheckCase("shorter than a header", std::string(60, 'x'), GUI_RESOURCE_READ_ERROR);

    // Without the check a bad checksum loads; the unit's empty model code
    // only takes files for every model; a name without a device is on flash.
    EXPECT_EQ(Load(Built(source, "--bad-checksum"), 0), GUI_RESOURCE_OK);
    guiMain_g.modelCode[0] = '\0';
    EXPECT_EQ(Load(Built(source, "--model-code AB12")), GUI_RESOURCE_MODEL);
    EXPECT_EQ(Load(Built(source, "")), GUI_RESOURCE_OK);
    guiResourceFileNameSet("test.rez");
    EXPECT_EQ(guiResourceFileLoad(1), GUI_RESOURCE_OK);


    guiResourceFileNameSet("");
    EXPECT_EQ(guiResourceFileLoad(1), GUI_RESOURCE_NO_NAME);
    guiResourceFileNameSet("flash:/none.rez");
    EXPECT_EQ(guiResourceFileLoad(1), GUI_RESOURCE_NOT_FOUND);
    EXPECT_STREQ(guiResourceErrorText(GUI_RESOURCE_NO_MAIN), "No MAIN page found in the resource file");
    EXPECT_STREQ(guiResourceErrorText(GUI_RESOURCE_LOADING), "");
}

// Offsets, lengths and counts that lie about the file end the load with a
// read error and leave nothing built, though the checksum is good.
TEST_F(guiResourceTest, FieldsPointingOutsideTheFileEndTheLoadAndFreeEverything)
{
    rez::Spec spec = MinimalSpec();
    spec.files = {{"a.txt", "abc"}};
    spec.pages.push_back({.name = "p", .number = 2, .block = "pp"});
    spec.pages[1].actions = {{"go", "g"}};
    spec.pages[1].variables = {{.name = "v", .initial = "1"}};
    spec.elements = {{.number = 1, .templateText = "<b>", .kinds = {4}}};
    spec.globals = {{.name = "g", .initial = "x"}};
    rez::Layout at;
    const std::string good = rez::Build(spec, &at);
    const auto size = static_cast<uint32_t>(good.size());
    const size_t secondPage = at.pagesAt + 78;
    const size_t action = secondPage + 78;

    const struct {
        const char *what;
        size_t field;
        uint32_t value;
    } cases[] = {
        {"page table past the checksum", 0x54, size - 4},
        {"page table in the header", 0x54, 100},
        {"page count the file cannot hold", 0x58, 0xFFFFFFFF},
        {"file table offset wraps", 0x64, 0xFFFFFFF0},
        {"element count too large", 0x60, 1000},
        {"global count too large", 0x70, 2},
        {"file contents past the checksum", at.filesAt + 0x14, size},
        {"file contents in the header", at.filesAt + 0x10, 8},
        {"page block past the end", secondPage + 0x38, size},
        {"page block offset wraps", secondPage + 0x34, 0xFFFFFFFE},
        {"action block past the end", action + 0x1A, 0x10000},
        {"element template in the checksum", at.elementsAt + 0x02, size - 2},
    };
    ASSERT_EQ(Load(good), GUI_RESOURCE_OK);
    for (const auto &test : cases) {
        EXPECT_EQ(Load(rez::Patch32(good, test.field, test.value)), GUI_RESOURCE_READ_ERROR) << test.what;
        EXPECT_FALSE(guiResourceLoaded()) << test.what;
        EXPECT_EQ(Kept(), 0u) << test.what;
    }

    // Counts in records: actions and variables that run past the file, and
    // attribute bytes past it.
    std::string bytes = good;
    rez::Put16(&bytes, secondPage + 0x48, 500);
    rez::Checksum(&bytes);
    EXPECT_EQ(Load(bytes), GUI_RESOURCE_READ_ERROR);
    bytes = good;
    bytes[at.elementsAt + 0x0C] = static_cast<char>(255);
    rez::Checksum(&bytes);
    EXPECT_EQ(Load(bytes), GUI_RESOURCE_READ_ERROR);
    EXPECT_EQ(Kept(), 0u);
}

TEST_F(guiResourceTest, PageVariableInitialValueMustFitItsFieldAndMaximumLength)
{
    const struct {
        std::string initial;
        uint16_t maxLength;
        uint32_t status;
    } cases[] = {
        {std::string(26, 'a'), 26, GUI_RESOURCE_OK},
        {std::string(27, 'a'), 30, GUI_RESOURCE_READ_ERROR},
        {"abcd", 3, GUI_RESOURCE_READ_ERROR},
        {"abc", 3, GUI_RESOURCE_OK},
    };
    for (const auto &test : cases) {
        rez::Spec spec = MinimalSpec();
        spec.pages[0].variables = {{.name = "v", .initial = test.initial, .maxLength = test.maxLength}};
        EXPECT_EQ(Load(rez::Build(spec)), test.status) << test.initial;
        if (test.status != GUI_RESOURCE_OK)
            EXPECT_EQ(Kept(), 0u);
    }
    // A global variable's initial value is only cut to its maximum length.
    rez::Spec spec = MinimalSpec();
    spec.globals = {{.name = "g", .initial = std::string(27, 'b'), .maxLength = 40}};
    ASSERT_EQ(Load(rez::Build(spec)), GUI_RESOURCE_OK);
    EXPECT_EQ(std::strlen(guiGlobalVariableFind(1)->text), 26u);
}

TEST_F(guiResourceTest, SettingsFileLines)
{
    const std::string name31(31, 'n');
    const struct {
        std::string text;
        std::vector<std::pair<std::string, std::string>> pairs;
    } cases[] = {
        {"a=1\r\nb=2\r\n", {{"a", "1"}, {"b", "2"}}},
        {"a=1\nb=2", {{"a", "1"}, {"b", "2"}}},
        {"a=1\r\n\r\nb=2\r\n", {{"a", "1"}}},  // a blank line ends the scan
        {"a=1=2\r\nb=3", {}},                  // "=" in a value
        {"a\r\nb=2", {}},                      // a line without "="
        {name31 + "=v\r\n" + std::string(32, 'm') + "=w", {{name31, "v"}}},
        {"k=" + std::string(32, 'v'), {}},
        {"a=1\r\n" + std::string(2060, 'x'), {{"a", "1"}}},  // 2067 bytes: read
        {"a=1\r\n" + std::string(2063, 'x'), {}},            // 2068 bytes: ignored
    };
    for (const auto &test : cases) {
        rez::Spec spec = MinimalSpec();
        spec.settingsName = "gui.ini";
        spec.files = {{"gui.ini", test.text}};
        ASSERT_EQ(Load(rez::Build(spec)), GUI_RESOURCE_OK);
        std::vector<std::pair<std::string, std::string>> pairs;
        for (uintptr_t item : Items(guiMain_g.settings)) {
            const auto *pair = reinterpret_cast<const guiSettingT *>(item);
            pairs.emplace_back(pair->name, pair->value);
        }
        EXPECT_EQ(pairs, test.pairs) << test.text.substr(0, 40);
    }
}

// A large file yields within its checksum and its tables; page requests
// meanwhile see the loading status.
TEST_F(guiResourceTest, LargeLoadYieldsWhileTheStatusSaysLoading)
{
    static uint32_t yields;
    static uint32_t notLoading;
    yields = 0;
    notLoading = 0;
    rez::Spec spec = MinimalSpec();
    for (int i = 0; i < 250; ++i)
        spec.files.push_back({"f" + std::to_string(i) + ".txt", std::string(40, 'a')});
    for (int i = 0; i < 60; ++i)
        spec.pages.push_back({.name = "p" + std::to_string(i), .number = static_cast<uint16_t>(i + 10)});
    const std::string bytes = rez::Build(spec);
    guiYieldWork_g = [] {
        ++yields;
        if (guiResourceStatusGet() != GUI_RESOURCE_LOADING || guiResourceLoaded())
            ++notLoading;
    };
    ASSERT_EQ(Load(bytes), GUI_RESOURCE_OK);
    // bytes / 2000 checksum pieces, one yield per 5; 2 per 100 files; 2 per 30 pages.
    const uint32_t expected = bytes.size() / 2000 / 5 + 2 + 2;
    EXPECT_EQ(yields, expected);
    EXPECT_EQ(notLoading, 0u);
}

TEST_F(guiResourceTest, RepeatedLoadsGiveBackEveryListNode)
{
    rez::Spec spec = MinimalSpec();
    spec.pages[0].variables = {{.name = "rows", .type = 7}, {.name = "f", .number = 2, .type = 5}};
    spec.pages[0].actions = {{"DEFAULT", "x"}};
    spec.globals = {{.name = "g", .type = 7}};
    spec.elements = {{.number = 1, .kinds = {4, 4}}};
    spec.files = {{"s.ini", "a=1\r\n"}};
    spec.settingsName = "s.ini";
    const std::string bytes = rez::Build(spec);
    ASSERT_EQ(Load(bytes), GUI_RESOURCE_OK);
    guiResourceUnload();
    const uint32_t nodes = utlListNodesInUseGet();
    const uint32_t heads = utlListHeadsInUseGet();
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(guiResourceFileLoad(1), GUI_RESOURCE_OK);
    guiResourceUnload();
    EXPECT_EQ(utlListNodesInUseGet(), nodes);
    EXPECT_EQ(utlListHeadsInUseGet(), heads);
}

// ---------------------------------------------------------------- identity and start

TEST_F(guiResourceTest, MainRecordStartsAsTheModelTableSays)
{
    const guiModelT *unit = guiModelFind(255);
    EXPECT_STREQ(unit->name, "Quillon QL-24");
    EXPECT_STREQ(unit->code, "QL24");
    const guiModelT *unknown = guiModelFind(0);
    EXPECT_STREQ(unknown->name, "Unsupported model");
    EXPECT_STREQ(unknown->code, "");
    EXPECT_EQ(unknown->number, 0u);

    guiMainRecordInit();
    EXPECT_EQ(guiMain_g.enabled, 1u);
    EXPECT_TRUE(guiIsEnabled());
    EXPECT_EQ(guiStatus_g.debugHandle, 16u);
    EXPECT_EQ(guiStatus_g.resourceStatus, GUI_RESOURCE_LOADING);
    EXPECT_STREQ(guiMain_g.defaultPageName, "MAIN");
    EXPECT_EQ(guiMain_g.elementTemplateId, GUI_ELEMENT_TEMPLATE_NONE);
    EXPECT_EQ(guiMain_g.waitDone, 1);
    EXPECT_STREQ(guiMain_g.lastCommandFailed, "0");
}

std::string records_f[3];
uint32_t running_f = INSTALL_PREFERRED;
std::vector<uint32_t> cleared_f;

smsStatusT infoGet_f(uint32_t kind, smsInstallInfoT *record)
{
    *record = {};
    std::strcpy(record->guiFileName, records_f[kind].c_str());
    return SMS_STATUS_SUCCESS;
}

smsStatusT infoSet_f(uint32_t kind, const smsInstallInfoT *record, uint32_t *)
{
    if ((record->firstWord & INSTALL_FLAG_GUI) != 0 && record->guiFileName[0] == '\0')
        cleared_f.push_back(kind);
    return SMS_STATUS_SUCCESS;
}

uint32_t runningGet_f() { return running_f; }

TEST_F(guiResourceTest, NameAtStartIsTheRunningInstallsAndATemporaryOneIsCleared)
{
    const installSourceT source = {infoGet_f, infoSet_f, runningGet_f};
    installSourceSet(&source);
    records_f[0] = "temp.rez";
    records_f[1] = "pref.rez";
    records_f[2] = "fall.rez";
    const struct {
        uint32_t running;
        const char *name;
    } cases[] = {
        {INSTALL_PREFERRED, "pref.rez"},
        {INSTALL_FALLBACK, "fall.rez"},
        {INSTALL_NONE, ""},
    };
    for (const auto &test : cases) {
        running_f = test.running;
        EXPECT_EQ(guiResourceNameInit(), 0u);
        EXPECT_STREQ(guiResourceFileNameGet(), test.name);
    }
    EXPECT_TRUE(cleared_f.empty());

    // The temporary install runs once: with NVS its name is cleared at
    // once, without it the GUI thread is asked to.
    running_f = INSTALL_TEMPORARY;
    const uint32_t result = guiResourceNameInit();
    EXPECT_STREQ(guiResourceFileNameGet(), "temp.rez");
    EXPECT_EQ(result, nvsIsPresent() ? 0u : 1u);
    EXPECT_EQ(cleared_f, nvsIsPresent() ? std::vector<uint32_t>{SMS_INSTALL_TEMPORARY} : std::vector<uint32_t>{});
    installSourceSet(nullptr);
}

}  // namespace
