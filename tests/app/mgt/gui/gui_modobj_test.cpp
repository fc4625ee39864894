// The GUI module's own page objects as a page gets them through module 93's
// slot of the module table: the settings object with its once-only fields
// and the page history, the error objects that empty both error lists, the
// CALL step table with the update check's entry, texts by reference that a
// page reads as they are when read, and the object types there are none of.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app_utilities_ready.h"
#include "gui_objects_read.h"
#include "guicall.h"
#include "guierr.h"
#include "guiget.h"
#include "guimain.h"
#include "guimodobj.h"
#include "guiobject.h"
#include "guirez.h"
#include "guiupd.h"
#include "utldtmsg.h"
#include "utllist.h"

namespace {

constexpr uint16_t GUI = 93;

bool Has(const guiTestObjectT &object, uint32_t field)
{
    for (const guiTestFieldT &each : object.fields)
        if (each.field == field)
            return true;
    return false;
}

class guiModObjTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { appTestUtilitiesReady(); }

    void SetUp() override
    {
        guiGetInitialise();
        guiErrorListsInit();
        saved_ = guiMain_g;
        if (guiMain_g.pageHistory == nullptr)
            guiMain_g.pageHistory = utlListCreate(UTL_LIST_LIFO, nullptr, nullptr);
    }

    void TearDown() override
    {
        while (utlListRemoveFirst(guiMain_g.pageHistory) != 0) {
        }
        const utlListT history = guiMain_g.pageHistory;
        guiMain_g = saved_;
        guiMain_g.pageHistory = history;
        guiErrorListsInit();
        guiGetInitialise();
        const guiObjectCountsT counts = guiObjectCountsGet();
        EXPECT_EQ(counts.lists + counts.objects + counts.fields, 0u) << "records left after the page";
    }

    static guiTestObjectT Single(uint8_t type)
    {
        const std::vector<guiTestObjectT> objects = guiTestObjects(GUI, type);
        EXPECT_EQ(objects.size(), 1u);
        return objects.empty() ? guiTestObjectT{} : objects[0];
    }

    static void CommandError(const char *text)
    {
        guiErrorItemT *item = guiErrorItemTake();
        ASSERT_NE(item, nullptr);
        item->kind = GUI_ERROR_COMMAND;
        std::strcpy(item->text3, text);
        guiCommandErrorAppend(item);
    }

    static void InputError(uint32_t kind, const char *value)
    {
        guiErrorItemT *item = guiErrorItemTake();
        ASSERT_NE(item, nullptr);
        item->kind = kind;
        std::strcpy(item->text1, "bad vid");
        std::strcpy(item->text2, "vlans");
        std::strcpy(item->text3, value);
        item->number1 = 8;
        item->number4 = 4094;
        guiInputErrorAppend(item);
    }

    guiMainT saved_{};
};

TEST_F(guiModObjTest, TheSettingsObjectCountsItsBuildsAndShowsItsOnceOnlyFieldsOnce)
{
    guiPageT asked{"ports"};
    guiMain_g.settingsObjectCount = 0;
    guiMain_g.noticeWord = 3;
    guiMain_g.pageBeforeLogin = &asked;
    guiMain_g.requestPrivilege = 2;
    guiMain_g.currentPage = nullptr;
    std::strcpy(guiMain_g.requestInterface, "eth0");
    std::strcpy(guiMain_g.releaseCode, "W2");

    const guiTestObjectT first = Single(GUI_OBJECT_SETTINGS);
    EXPECT_EQ(guiTestField(first, 0x53), "1");
    EXPECT_EQ(guiTestField(first, 0x26), "1");
    EXPECT_EQ(guiTestField(first, 0x27), "1");
    EXPECT_EQ(guiTestField(first, 0x21), "ports");
    EXPECT_EQ(guiTestField(first, 0x24), "Manager");
    EXPECT_EQ(guiTestField(first, 0x28), "eth0");
    EXPECT_EQ(guiTestField(first, 0x25), "W2");
    EXPECT_EQ(guiTestField(first, 0x15), guiMain_g.modelName);
    EXPECT_EQ(guiTestField(first, 0x22), "-") << "an empty page history";
    EXPECT_FALSE(Has(first, 0x17)) << "no current page";
    EXPECT_EQ(first.fields.front().field, 0x53u);
    EXPECT_EQ(first.fields.back().field, 0x22u);

    guiPageT home{"home"};
    guiPageT vlans{"vlans"};
    utlListAdd(guiMain_g.pageHistory, reinterpret_cast<uintptr_t>(&home));
    utlListAdd(guiMain_g.pageHistory, reinterpret_cast<uintptr_t>(&vlans));
    guiMain_g.requestPrivilege = 0;
    guiMain_g.currentPage = &home;
    const guiTestObjectT second = Single(GUI_OBJECT_SETTINGS);
    EXPECT_EQ(guiTestField(second, 0x26), "2");
    EXPECT_EQ(guiTestField(second, 0x27), "0") << "the notice shows once";
    EXPECT_FALSE(Has(second, 0x21)) << "so does the page asked for before the login";
    EXPECT_FALSE(Has(second, 0x24)) << "no privilege name for class 0";
    EXPECT_EQ(guiTestField(second, 0x22), "vlans") << "the page pushed last";
    EXPECT_EQ(guiTestField(second, 0x17), "home");
    EXPECT_EQ(utlListCountGet(guiMain_g.pageHistory), 2u) << "the history stays as it was";
}

TEST_F(guiModObjTest, ErrorObjectsShowTheNewestFirstAndEmptyBothLists)
{
    CommandError("first refusal");
    CommandError("second refusal");
    std::vector<guiTestObjectT> objects = guiTestObjects(GUI, GUI_OBJECT_ERRORS);
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(guiTestField(objects[0], 0x53), "1");
    EXPECT_EQ(guiTestField(objects[0], 3), "second refusal");
    EXPECT_EQ(guiTestField(objects[0], 1), "6");
    EXPECT_EQ(guiTestField(objects[1], 0x53), "2");
    EXPECT_EQ(guiTestField(objects[1], 3), "first refusal");
    EXPECT_EQ(guiCommandErrorCount(), 0u);
    EXPECT_TRUE(guiTestObjects(GUI, GUI_OBJECT_ERRORS).empty()) << "shown once";

    // The invalid inputs come first, and the index goes on into the
    // command errors.
    InputError(GUI_ERROR_MISSING, "");
    InputError(GUI_ERROR_RANGE, "<b onclick=\"x\">&'");
    CommandError("refused");
    objects = guiTestObjects(GUI, GUI_OBJECT_ERRORS);
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_EQ(guiTestField(objects[0], 1), "3");
    EXPECT_EQ(guiTestField(objects[0], 3), "&lt;b onclick=&quot;x&quot;&gt;&amp;&#39;")
        << "a submitted value is no markup";
    EXPECT_EQ(guiTestField(objects[0], 8), "bad vid");
    EXPECT_EQ(guiTestField(objects[0], 2), "vlans");
    EXPECT_EQ(guiTestField(objects[0], 4), "8");
    EXPECT_EQ(guiTestField(objects[0], 7), "4094");
    EXPECT_EQ(guiTestField(objects[1], 1), "1");
    EXPECT_EQ(guiTestField(objects[2], 0x53), "3");
    EXPECT_EQ(guiTestField(objects[2], 3), "refused");
    EXPECT_EQ(guiInputErrorCount() + guiCommandErrorCount(), 0u);

    // Every item went back: the whole store can be taken again.
    std::vector<guiErrorItemT *> taken;
    while (guiErrorItemT *item = guiErrorItemTake())
        taken.push_back(item);
    EXPECT_EQ(taken.size(), GUI_ERROR_ITEMS_MAX);
    for (guiErrorItemT *item : taken)
        guiErrorItemGive(item);
}

TEST_F(guiModObjTest, TheCallStepObjectsCarryTheUpdateChecksStateOnEntryTwo)
{
    guiCallTable_g[0] = {1, 3, 4, 0};
    guiCallTable_g[GUI_CALL_ENTRY_UPDATE] = {0, 10, 2, 1};
    const std::vector<guiTestObjectT> objects = guiTestObjects(GUI, GUI_OBJECT_CALL_STEPS);
    ASSERT_EQ(objects.size(), GUI_CALL_ENTRIES);
    EXPECT_EQ(guiTestField(objects[0], 0x53), "0");
    EXPECT_EQ(guiTestField(objects[0], 4), "1");
    EXPECT_EQ(guiTestField(objects[0], 0x3d), "3");
    EXPECT_EQ(guiTestField(objects[0], 0x3e), "4");
    EXPECT_EQ(guiTestField(objects[19], 0x3c), "19");
    const guiTestObjectT &update = objects[GUI_CALL_ENTRY_UPDATE];
    EXPECT_EQ(guiTestField(update, 0x3d), "10");
    EXPECT_EQ(guiTestField(update, 0x3f), "1");
    const guiUpdateViewT view = guiUpdateViewGet();
    EXPECT_EQ(guiTestField(update, 0x40), view.release != nullptr ? view.release : "");
    EXPECT_EQ(guiTestField(update, 0x42), std::to_string(view.failure));
    EXPECT_FALSE(Has(objects[1], 0x40)) << "only entry 2 is the update check";
    guiCallTable_g[0] = {};
    guiCallTable_g[GUI_CALL_ENTRY_UPDATE] = {};
}

TEST_F(guiModObjTest, ResultTextsAreReadAsTheyAreWhenThePageReadsThem)
{
    std::strcpy(guiMain_g.callResultText, "before");
    std::strcpy(guiMain_g.commandErrorCount, "2");
    ASSERT_EQ(guiGetCreateObjectList(GUI, GUI_OBJECT_RESULTS, "/p"), 1u);
    // A CALL later in the page changes the text the field refers to.
    std::strcpy(guiMain_g.callResultText, "Success");
    guiInsertValueT value{};
    const guiInsertSpecT result{GUI, 0x46, GUI_OBJECT_RESULTS};
    guiGetServerInsert(&value, &result);
    EXPECT_STREQ(value.text, "Success");
    const guiInsertSpecT errors{GUI, 0x4a, GUI_OBJECT_RESULTS};
    guiGetServerInsert(&value, &errors);
    EXPECT_STREQ(value.text, "2");
    const guiInsertSpecT index{GUI, 0x49, GUI_OBJECT_RESULTS};
    guiGetServerInsert(&value, &index);
    EXPECT_STREQ(value.text, "0") << "outside loops";
    guiGetPageEnd("/p");
}

TEST_F(guiModObjTest, TheSingleStateObjectsAndTheTypesThereAreNoneOf)
{
    const std::string printed = "Name  Description\r\nvlan5 <b>&'lab'\r\n" + std::string(3000, '-') + "\r\n";
    utlDtmsgT *output = utlDtmsgStringPut(utlDtmsgCreate(), printed.c_str());
    guiMain_g.commandOutput = output;
    EXPECT_EQ(guiTestField(Single(GUI_OBJECT_COMMAND_OUTPUT), 0x32),
              "Name  Description\r\nvlan5 &lt;b&gt;&amp;&#39;lab&#39;\r\n" + std::string(3000, '-') + "\r\n");
    EXPECT_EQ(utlDtmsgLengthGet(output), printed.size()) << "the output itself stays as it is";
    utlDtmsgFree(output);

    guiMain_g.waitDone = 0;
    guiMain_g.waitResult = 2;
    guiMain_g.waitParameter = 7;
    const guiTestObjectT wait = Single(GUI_OBJECT_WAIT);
    EXPECT_EQ(guiTestField(wait, 0x50), "0");
    EXPECT_EQ(guiTestField(wait, 0x51), "2");
    EXPECT_EQ(guiTestField(wait, 0x52), "7");
    guiMain_g.forceLocalData = 1;
    EXPECT_EQ(guiTestField(Single(GUI_OBJECT_LOCAL_DATA), 0x3d), "1");
    const guiTestObjectT capabilities = Single(GUI_OBJECT_CAPABILITIES);
    EXPECT_EQ(guiTestField(capabilities, 0x66), "1");
    EXPECT_EQ(guiTestField(capabilities, 0x65), "0");
    EXPECT_TRUE(Has(capabilities, 0x69) && Has(capabilities, 0x6a));

    for (uint8_t type : {0, 4, 5, 6, 12, 255}) {
        SCOPED_TRACE(type);
        EXPECT_EQ(guiModuleObjectsBuild(type), 0u);
    }
}

}  // namespace
