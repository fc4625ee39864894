// "config.gui" against the board model's flash: the bytes it is written
// as, what reading it back restores, files cut short or with counts and
// lengths that do not fit (nothing restored), entries that match no
// variable (skipped), and the option word consumed by the next load.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "file_test_unit.h"
#include "gui.h"
#include "gui_resource_writer.h"
#include "guicfg.h"
#include "guimain.h"
#include "guirez.h"
#include "shim_file.h"

namespace {

namespace rez = guirezwriter;

constexpr char NAME[] = "flash:/cfg.rez";

std::vector<uint32_t> Clients()
{
    std::vector<uint32_t> clients;
    utlListIterT walk;
    utlListIterInit(&walk, guiMain_g.loggedInClients);
    while (uintptr_t address = utlListIterNext(&walk))
        clients.push_back(static_cast<uint32_t>(address));
    return clients;
}

std::string U32(uint32_t value)
{
    std::string bytes(4, '\0');
    rez::Put32(&bytes, 0, value);
    return bytes;
}

// A text as config.gui stores it: its length with the NUL, then the bytes.
std::string Text(const std::string &text) { return U32(static_cast<uint32_t>(text.size() + 1)) + text + '\0'; }

std::string Header(uint32_t option, const std::vector<uint32_t> &clients)
{
    std::string bytes = U32(1) + std::string(16, '\0') + U32(option) + U32(static_cast<uint32_t>(clients.size()));
    for (uint32_t address : clients)
        bytes += U32(address);
    return bytes;
}

std::string TextEntry(uint8_t number, const std::string &name, uint8_t type, const std::string &value)
{
    return std::string(1, static_cast<char>(number)) + Text(name) + std::string(1, static_cast<char>(type)) +
           Text(value);
}

class guiConfigTest : public fileUnitTest {
protected:
    void SetUp() override
    {
        fileUnitTest::SetUp();
        guiModuleInit();
        fileDelete(GUI_CONFIG_FILE_NAME);
        // Non-volatile globals: a text "a" (number 1), a list "l" (2), a
        // volatile text "v" (3) and a text "t" (4).
        rez::Spec spec;
        spec.pages = {{.name = "MAIN", .number = 1}};
        spec.globals = {{.name = "a", .number = 1, .initial = "init", .maxLength = 8, .nonVolatile = 1},
                        {.name = "l", .number = 2, .type = 7, .nonVolatile = 1},
                        {.name = "v", .number = 3, .initial = "vol"},
                        {.name = "t", .number = 4, .initial = "tt", .maxLength = 8, .nonVolatile = 1}};
        Make(NAME, rez::Build(spec));
        guiResourceFileNameSet(NAME);
        ASSERT_EQ(guiResourceFileLoad(1), GUI_RESOURCE_OK);
    }
    void TearDown() override
    {
        guiResourceUnload();
        while (utlListRemoveFirst(guiMain_g.loggedInClients) != 0) {
        }
        fileDelete(NAME);
        fileDelete(GUI_CONFIG_FILE_NAME);
        fileUnitTest::TearDown();
    }
    // Reads the file after emptying the state a read fills.
    uint32_t Read(const std::string &bytes)
    {
        Make(GUI_CONFIG_FILE_NAME, bytes);
        while (utlListRemoveFirst(guiMain_g.loggedInClients) != 0) {
        }
        uint32_t written = 9;
        guiMain_g.noticeWord = 0;
        const uint32_t message = guiConfigFileRead(&written, &guiMain_g.noticeWord);
        EXPECT_EQ(written, 0u);
        return message;
    }
};

TEST_F(guiConfigTest, WrittenBytesFollowTheLayout)
{
    // Only "a" non-volatile, holding "abc", with two clients logged in.
    guiGlobalVariableFind(2)->nonVolatile = 0;
    guiGlobalVariableFind(4)->nonVolatile = 0;
    std::strcpy(guiGlobalVariableFind(1)->text, "abc");
    utlListAdd(guiMain_g.loggedInClients, 0xC6120001);
    utlListAdd(guiMain_g.loggedInClients, 0xC6120002);
    Make("config.gui$$$", "stale");  // left by an interrupted write
    Make("config.tmp", "a user's");
    ASSERT_EQ(guiConfigFileWrite(0, 7), 1u);
    EXPECT_FALSE(fileExists("config.gui$$$"));
    EXPECT_EQ(Content("config.tmp"), "a user's");
    fileDelete("config.tmp");
    const std::string expected = Header(7, {0xC6120002, 0xC6120001}) + U32(1) + TextEntry(1, "a", 1, "abc");
    EXPECT_EQ(expected.size(), 4u + 16 + 4 + 4 + 8 + 4 + 1 + 4 + 2 + 1 + 4 + 4);
    EXPECT_EQ(Content(GUI_CONFIG_FILE_NAME), expected);
}

// What would read back as an error (past the size a read takes) is not
// written: the old file stays.
TEST_F(guiConfigTest, ContentsPastTheReadLimitAreNotWritten)
{
    ASSERT_EQ(guiConfigFileWrite(0, 0), 1u);
    const std::string kept = Content(GUI_CONFIG_FILE_NAME);
    // Each item of 29-character texts takes 72 bytes.
    std::string items;
    for (int item = 0; item < 1000; ++item)
        items += (item != 0 ? "," : "") + std::string(25, 'n') + std::to_string(1000 + item) + "=" +
                 std::string(29, 'v');
    ASSERT_EQ(guiGetListFieldParse(guiGlobalVariableFind(2)->list, items.c_str(), nullptr), 1000u);
    EXPECT_EQ(guiConfigFileWrite(0, 0), 0u);
    EXPECT_EQ(Content(GUI_CONFIG_FILE_NAME), kept);
    EXPECT_FALSE(fileExists("config.gui$$$"));

    // Under the limit it is written, and reads back whole.
    guiListValueClear(guiGlobalVariableFind(2)->list);
    ASSERT_EQ(guiGetListFieldParse(guiGlobalVariableFind(2)->list, items.substr(0, 800 * 60 - 1).c_str(), nullptr),
              800u);
    ASSERT_EQ(guiConfigFileWrite(0, 0), 1u);
    EXPECT_GT(Content(GUI_CONFIG_FILE_NAME).size(), 800u * 72);
    EXPECT_EQ(Read(Content(GUI_CONFIG_FILE_NAME)), 0u);
    EXPECT_EQ(guiGlobalVariableFind(2)->list->count, 800u);
}

TEST_F(guiConfigTest, ReadRestoresClientsValuesListItemsAndTheNoticeWord)
{
    std::strcpy(guiGlobalVariableFind(1)->text, "saved");
    guiListValueT *list = guiGlobalVariableFind(2)->list;
    guiGetListFieldParse(list, "x=1,y=2,z=3", nullptr);
    list->first->order = 5;  // x after y and z once read back
    utlListAdd(guiMain_g.loggedInClients, 0xC6120001);
    utlListAdd(guiMain_g.loggedInClients, 0xC6120002);
    ASSERT_EQ(guiConfigFileWrite(0, 1), 1u);
    const std::string saved = Content(GUI_CONFIG_FILE_NAME);

    // A load starts from the resource file's initial values and reads the
    // file itself: the option word is consumed, the file written with 0.
    ASSERT_EQ(guiResourceFileLoad(0), GUI_RESOURCE_OK);
    EXPECT_STREQ(guiGlobalVariableFind(1)->text, "saved");
    EXPECT_EQ(guiMain_g.noticeWord, 1u);
    EXPECT_EQ(Content(GUI_CONFIG_FILE_NAME).substr(20, 4), U32(0));
    ASSERT_EQ(Read(saved), 0u);
    EXPECT_EQ(guiMain_g.noticeWord, 1u);
    // Each client goes in front of the others, so the order turns.
    EXPECT_EQ(Clients(), (std::vector<uint32_t>{0xC6120001, 0xC6120002}));
    EXPECT_STREQ(guiGlobalVariableFind(1)->text, "saved");
    EXPECT_STREQ(guiGlobalVariableFind(3)->text, "vol");
    list = guiGlobalVariableFind(2)->list;
    ASSERT_EQ(list->count, 3u);
    EXPECT_STREQ(list->first->name, "y");
    EXPECT_STREQ(list->first->next->next->name, "x");
    EXPECT_EQ(list->current, list->first);
}

// The option word is what the last read found, and only the load that
// consumes it writes the file again: a reload whose load fails before the
// read keeps the saved logins and values.
TEST_F(guiConfigTest, TheOptionWordIsConsumedOnceByTheLoad)
{
    std::strcpy(guiGlobalVariableFind(1)->text, "saved");
    utlListAdd(guiMain_g.loggedInClients, 0xC6120001);
    ASSERT_EQ(guiConfigFileWrite(0, 1), 1u);
    ASSERT_EQ(guiResourceFileLoad(0), GUI_RESOURCE_OK);
    ASSERT_EQ(guiMain_g.noticeWord, 1u);
    const std::string kept = Content(GUI_CONFIG_FILE_NAME);
    EXPECT_EQ(kept.substr(20, 4), U32(0));

    Make(NAME, "not a resource file");
    EXPECT_NE(guiResourceFileReload(1), GUI_RESOURCE_OK);
    EXPECT_EQ(Content(GUI_CONFIG_FILE_NAME), kept);

    fileDelete(GUI_CONFIG_FILE_NAME);
    uint32_t written = 9;
    EXPECT_EQ(guiConfigFileRead(&written, &guiMain_g.noticeWord), 0u);
    EXPECT_EQ(guiMain_g.noticeWord, 0u);
}

// Anything that does not parse whole leaves the defaults: no client, no
// value; every prefix of a good file is one such case.
TEST_F(guiConfigTest, FilesThatDoNotParseWholeRestoreNothing)
{
    const std::string entries = TextEntry(1, "a", 1, "new") + std::string(1, '\2') + Text("l") + '\7' + U32(1) +
                                Text("i") + Text("w") + U32(0);
    const std::string good = Header(0, {0xC6120009}) + U32(2) + entries;
    ASSERT_EQ(Read(good), 0u);
    EXPECT_STREQ(guiGlobalVariableFind(1)->text, "new");

    const struct {
        const char *what;
        std::string bytes;
    } cases[] = {
        {"client count past the end", Header(0, {}).substr(0, 24) + U32(0x40000000)},
        {"entry count past the end", Header(0, {}) + U32(1000)},
        {"name length above 22", Header(0, {}) + U32(1) + std::string(1, '\1') + Text(std::string(22, 'n')) + '\1' +
                                     Text("x")},
        {"value length past the end", Header(0, {}) + U32(1) + std::string(1, '\1') + Text("a") + '\1' +
                                          U32(0xFFFFFFF0) + "x"},
        {"list item longer than 30", Header(0, {}) + U32(1) + std::string(1, '\2') + Text("l") + '\7' + U32(1) +
                                         Text(std::string(30, 'i')) + Text("w") + U32(0)},
        {"list item of 30 bytes with no NUL", Header(0, {}) + U32(1) + std::string(1, '\2') + Text("l") + '\7' +
                                                  U32(1) + U32(30) + std::string(30, 'i') + Text("w") + U32(0)},
        {"list count past the end", Header(0, {}) + U32(1) + std::string(1, '\2') + Text("l") + '\7' +
                                        U32(0x20000000)},
    };
    for (const auto &test : cases) {
        std::strcpy(guiGlobalVariableFind(1)->text, "init");
        EXPECT_EQ(Read(test.bytes), 0x10Eu) << test.what;
        EXPECT_TRUE(Clients().empty()) << test.what;
        EXPECT_STREQ(guiGlobalVariableFind(1)->text, "init") << test.what;
    }
    for (size_t cut = 4; cut < good.size(); ++cut) {
        std::strcpy(guiGlobalVariableFind(1)->text, "init");
        EXPECT_EQ(Read(good.substr(0, cut)), 0x10Eu) << cut;
        EXPECT_TRUE(Clients().empty()) << cut;
        EXPECT_STREQ(guiGlobalVariableFind(1)->text, "init") << cut;
    }
    // Address 0 is no client: it is skipped, and what is written then
    // reads back.
    ASSERT_EQ(Read(Header(0, {0, 0xC6120003}) + U32(0)), 0u);
    EXPECT_EQ(Clients(), std::vector<uint32_t>{0xC6120003});
    ASSERT_EQ(guiConfigFileWrite(0, 0), 1u);
    EXPECT_EQ(Read(Content(GUI_CONFIG_FILE_NAME)), 0u);
    EXPECT_EQ(Clients(), std::vector<uint32_t>{0xC6120003});

    // Another version is not ours: nothing, and no error.
    std::string other = good;
    other[3] = 2;
    EXPECT_EQ(Read(other), 0u);
    EXPECT_TRUE(Clients().empty());
}

TEST_F(guiConfigTest, EntriesMatchingNoVariableAreSkippedAndTheOthersRestored)
{
    const struct {
        const char *what;
        std::string entry;
    } cases[] = {
        {"unknown number", TextEntry(9, "a", 1, "bad")},
        {"another name", TextEntry(1, "b", 1, "bad")},
        {"another type", TextEntry(1, "a", 3, "bad")},
        {"a volatile variable", TextEntry(3, "v", 1, "bad")},
        {"a value over the maximum length", TextEntry(1, "a", 1, "123456789")},
    };
    for (const auto &test : cases) {
        std::strcpy(guiGlobalVariableFind(1)->text, "init");
        std::strcpy(guiGlobalVariableFind(4)->text, "tt");
        const std::string bytes = Header(0, {}) + U32(2) + test.entry + TextEntry(4, "t", 1, "good");
        EXPECT_EQ(Read(bytes), 0x10Fu) << test.what;
        EXPECT_STREQ(guiGlobalVariableFind(1)->text, "init") << test.what;
        EXPECT_STREQ(guiGlobalVariableFind(3)->text, "vol") << test.what;
        EXPECT_STREQ(guiGlobalVariableFind(4)->text, "good") << test.what;
    }
}

}  // namespace
