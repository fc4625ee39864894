// Page object lists: values converted to text when added, objects ordered
// by arrival, by a selection list or by a join, every failure ending the
// creation with no objects, and everything given back when the page ends.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app_utilities_ready.h"
#include "gui_objects_read.h"
#include "guimain.h"
#include "guiobject.h"
#include "guirez.h"
#include "guidebug.h"
#include "mono.h"
#include "sysmod.h"
#include "utldtmsg.h"
#include "utlprint.h"

namespace {

constexpr uint16_t MODULE = 57;
constexpr uint16_t OTHER = 58;

// The dispatchers of the test's module table run the build the test sets
// and answer its `served`; guiEndObject's results are kept.
std::function<void(uint8_t)> build_f;
uint32_t served_f = 1;
uint32_t calls_f = 0;
std::vector<uint32_t> ends_f;

uint32_t dispatch_f(uint8_t type)
{
    ++calls_f;
    if (build_f)
        build_f(type);
    return served_f;
}

moduleEntryT table_f[MODULE_COUNT] = {};

uint32_t End() { return ends_f.emplace_back(guiEndObject()); }

// One object of a number field 1 and a text field 2.
void Row(uint32_t number, const char *text)
{
    guiStartObject(MODULE, 1);
    guiAddNumber(1, number);
    guiAddText(2, text);
    End();
}

std::vector<std::string> Texts(const std::vector<guiTestObjectT> &objects, uint32_t field)
{
    std::vector<std::string> texts;
    for (const guiTestObjectT &object : objects)
        texts.push_back(guiTestField(object, field));
    return texts;
}

class guiObjectTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        appTestUtilitiesReady();
        std::memset(pages_f[3].name, 'u', GUI_SELECTION_URI_MAX);
        table_f[MODULE].guiPage = dispatch_f;
        table_f[OTHER].guiPage = dispatch_f;
        guiObjectModuleTable_g = table_f;
        // The pages that may own selection lists, in place of a loaded file.
        loadedPages_f = guiMain_g.pages;
        guiMain_g.pages = utlListCreate(UTL_LIST_FRONT, nullptr, nullptr);
        for (guiPageT &page : pages_f)
            utlListAdd(guiMain_g.pages, reinterpret_cast<uintptr_t>(&page));
    }
    static void TearDownTestSuite()
    {
        guiObjectModuleTable_g = moduleTable_g;
        while (utlListGetFirst(guiMain_g.pages) != 0)
            utlListRemoveCurrent(guiMain_g.pages);
        utlListDestroy(guiMain_g.pages);
        guiMain_g.pages = loadedPages_f;
    }
    static inline guiPageT pages_f[4] = {{"/sel"}, {"/two"}, {"/p"}, {}};
    static inline utlListT loadedPages_f = nullptr;
    void SetUp() override
    {
        guiGetInitialise();
        build_f = nullptr;
        served_f = 1;
        calls_f = 0;
        ends_f.clear();
    }
    void TearDown() override
    {
        guiGetInitialise();
        const guiObjectCountsT counts = guiObjectCountsGet();
        EXPECT_EQ(counts.lists + counts.objects + counts.fields + counts.selections + counts.selectionItems, 0u)
            << "records left after the page";
    }
};

TEST_F(guiObjectTest, ValuesBecomeTheirTextWhenAdded)
{
    struct caseT {
        uint32_t type;
        std::vector<uint8_t> bytes;
        const char *text;
    };
    const uint32_t address = 0xC6120001;
    const uint32_t big = 4000000000u;
    const uint16_t half = 65535;
    const uint32_t ethInterface[2] = {0x0200, 0};
    std::vector<uint8_t> addressBytes(4), bigBytes(4), halfBytes(2), ethBytes(8);
    std::memcpy(addressBytes.data(), &address, 4);
    std::memcpy(bigBytes.data(), &big, 4);
    std::memcpy(halfBytes.data(), &half, 2);
    std::memcpy(ethBytes.data(), ethInterface, 8);
    const caseT cases[] = {
        {GUI_FIELD_TEXT_READY, {'o', 'k', 0, 'x'}, "ok"},
        {GUI_FIELD_TEXT, {'a', 'b', 'c'}, "abc"},
        {GUI_FIELD_ADDRESS, addressBytes, "198.18.0.1"},
        {GUI_FIELD_ADDRESS, {1, 2, 3}, "error: length 3 incorrect"},
        {GUI_FIELD_NUMBER, {200}, "200"},
        {GUI_FIELD_NUMBER, halfBytes, "65535"},
        {GUI_FIELD_NUMBER, bigBytes, "4000000000"},
        {GUI_FIELD_NUMBER, {1, 2, 3}, "error: length 3 incorrect"},
        {GUI_FIELD_FLAG, {0, 0, 1}, "1"},
        {GUI_FIELD_FLAG, {0, 0, 0, 0}, "0"},
        {GUI_FIELD_MAC, {0x02, 0xAB, 0x00, 0x10, 0xC0, 0xFF}, "<nobr>02-ab-00-10-c0-ff</nobr>"},
        {GUI_FIELD_MAC, {1, 2, 3, 4}, "error: length 4 incorrect"},
        {GUI_FIELD_MONTH, {12}, "Dec"},
        {GUI_FIELD_MONTH, {0}, "error: length 1 or value 0 incorrect"},
        {GUI_FIELD_DAY, {7}, "07"},
        {GUI_FIELD_DAY, {31}, "31"},
        {GUI_FIELD_DAY, {'A'}, "A"},
        {GUI_FIELD_YEAR, {5}, "2005"},
        {GUI_FIELD_YEAR, {'x'}, "x"},
        {GUI_FIELD_INTERFACE, ethBytes, "eth0"},
        {GUI_FIELD_INTERFACE, {1}, "error: length 1 incorrect"},
    };
    for (const caseT &c : cases) {
        build_f = [&c](uint8_t) {
            guiStartObject(MODULE, 1);
            guiAddField(9, static_cast<uint32_t>(c.bytes.size()), c.type, c.bytes.data(), 0);
            End();
        };
        const std::vector<guiTestObjectT> objects = guiTestObjects(MODULE, 1);
        ASSERT_EQ(objects.size(), 1u) << c.text;
        EXPECT_EQ(objects[0].fields.at(0).text, c.text) << "type " << c.type;
    }
}

TEST_F(guiObjectTest, ObjectsKeepTheirArrivalOrderAndFieldsAreFoundById)
{
    build_f = [](uint8_t) {
        Row(10, "first");
        Row(20, "second");
        guiStartObject(MODULE, 1);
        guiAddText(2, "old");
        guiAddText(2, "new");
        guiAddField(3, 4, GUI_FIELD_TEXT, "ab", 77);
        guiAddField(4, 7, GUI_FIELD_LIST, "a=1,b=2,c=3", 0);  // cut at its length
        End();
    };
    ASSERT_EQ(guiGetCreateObjectList(MODULE, 1, "/p"), 3u);
    const guiObjectListT *list = guiObjectListFind(MODULE, 1);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->current, list->objects) << "the first object is current";
    std::vector<uint32_t> orders;
    for (const guiObjectT *object = list->objects; object != nullptr; object = object->next)
        orders.push_back(object->order);
    EXPECT_EQ(orders, (std::vector<uint32_t>{0, 1, 2}));
    const guiObjectT *third = guiObjectFindOrder(list, 2);
    ASSERT_NE(third, nullptr);
    EXPECT_STREQ(guiObjectFieldFind(third, 2)->text, "new") << "the field added last of a repeated id";
    const guiFieldT *short_ = guiObjectFieldFind(third, 3);
    EXPECT_STREQ(short_->text, "ab") << "a string stops at its NUL";
    EXPECT_EQ(short_->length, 3u) << "the length becomes the text's with its NUL";
    EXPECT_EQ(short_->callerWord, 77u);
    const guiFieldT *list4 = guiObjectFieldFind(third, 4);
    EXPECT_STREQ(list4->text, "") << "a list's own text is empty";
    ASSERT_EQ(list4->list.count, 2u);
    EXPECT_STREQ(list4->list.first->next->value, "2");
    EXPECT_EQ(guiObjectFieldFind(third, 5), nullptr);
    EXPECT_EQ(ends_f, (std::vector<uint32_t>{0, 0, 0}));
    guiGetPageEnd("/p");
    EXPECT_EQ(guiObjectListFind(MODULE, 1), nullptr);
}

TEST_F(guiObjectTest, LongValuesTakeAPoolBufferAndDataMessagesAreCopied)
{
    const std::string inlineText(GUI_FIELD_INLINE_MAX, 'i');
    const std::string longText(GUI_FIELD_INLINE_MAX + 1, 'l');
    const std::string longest(GUI_FIELD_TEXT_MAX, 'x');
    const std::string messageText(GUI_FIELD_TEXT_MAX + 500, 'm');
    build_f = [&](uint8_t) {
        guiStartObject(MODULE, 1);
        guiAddText(1, inlineText.c_str());
        guiAddText(2, longText.c_str());
        guiAddText(3, longest.c_str());
        utlDtmsgT *message = utlDtmsgCreate();
        utlDtmsgStringPut(message, messageText.c_str());
        guiAddField(4, utlDtmsgLengthGet(message), GUI_FIELD_DATA_MESSAGE, message, 0);
        utlDtmsgFree(message);  // the field keeps its own copy
        static const char reference[] = "kept by the caller";
        guiAddField(5, sizeof reference, GUI_FIELD_BY_REFERENCE, reference, 0);
        End();
    };
    const uint32_t freeBefore = monoAppBufferFreeCountGet();
    ASSERT_EQ(guiGetCreateObjectList(MODULE, 1, "/p"), 1u);
    const guiObjectT *object = guiObjectListFind(MODULE, 1)->objects;
    const guiFieldT *inlineField = guiObjectFieldFind(object, 1);
    const guiFieldT *longField = guiObjectFieldFind(object, 2);
    EXPECT_EQ(inlineField->text, inlineField->inlineValue) << "100 bytes live in the field";
    EXPECT_EQ(inlineField->poolBuffer, nullptr);
    EXPECT_NE(longField->text, longField->inlineValue) << "101 bytes do not";
    EXPECT_EQ(longField->text, longField->poolBuffer);
    EXPECT_EQ(longField->text, longText);
    EXPECT_EQ(std::string(guiObjectFieldFind(object, 3)->text), longest);
    EXPECT_EQ(guiTestMessageText(guiObjectFieldFind(object, 4)->message), messageText);
    EXPECT_STREQ(static_cast<const char *>(guiObjectFieldFind(object, 5)->reference), "kept by the caller");
    EXPECT_LT(monoAppBufferFreeCountGet(), freeBefore);
    guiGetPageEnd("/p");
    EXPECT_EQ(monoAppBufferFreeCountGet(), freeBefore) << "the long values' buffers come back at the page's end";
}

TEST_F(guiObjectTest, EveryCreationFailureGivesNoObjects)
{
    const uint32_t value = 5;
    const std::string tooLong(GUI_FIELD_TEXT_MAX + 1, 'x');
    struct caseT {
        const char *rule;
        std::function<void()> build;
        uint32_t served;
        uint32_t lastEnd;  // guiEndObject's last result
    };
    const caseT cases[] = {
        {"an object without fields", [] { guiStartObject(MODULE, 1); End(); }, 1, GUI_END_ERROR},
        {"a text of 2001 bytes",
         [&] {
             guiStartObject(MODULE, 1);
             guiAddField(1, GUI_FIELD_TEXT_MAX + 1, GUI_FIELD_TEXT, tooLong.data(), 0);
             End();
         },
         1, GUI_END_ERROR},
        {"a missing value",
         [] {
             guiStartObject(MODULE, 1);
             guiAddField(1, 4, GUI_FIELD_NUMBER, nullptr, 0);
             End();
         },
         1, GUI_END_ERROR},
        {"the caller-owns bit on a number",
         [&] {
             guiStartObject(MODULE, 1);
             guiAddField(1, 4, GUI_FIELD_NUMBER | GUI_FIELD_CALLER_OWNS, &value, 0);
             End();
         },
         1, GUI_END_ERROR},
        {"a data message that is none",
         [&] {
             guiStartObject(MODULE, 1);
             guiAddField(1, 4, GUI_FIELD_DATA_MESSAGE, &value, 0);
             End();
         },
         1, GUI_END_ERROR},
        {"an object begun twice",
         [] {
             guiStartObject(MODULE, 1);
             guiAddNumber(1, 1);
             guiStartObject(MODULE, 1);
             guiAddNumber(1, 2);
             End();
         },
         1, GUI_END_ERROR},
        {"a field without an object", [] { guiAddNumber(1, 1); }, 1, 0},
        {"good objects after a spoiled one",
         [] {
             guiStartObject(MODULE, 1);
             End();
             Row(1, "a");
         },
         1, GUI_END_ERROR},
        {"a dispatcher that does not serve the type, after building", [] { Row(1, "a"); }, 0, 0},
    };
    for (const caseT &c : cases) {
        build_f = [&c](uint8_t) { c.build(); };
        served_f = c.served;
        ends_f.clear();
        EXPECT_EQ(guiGetCreateObjectList(MODULE, 1, "/p"), 0u) << c.rule;
        EXPECT_EQ(guiObjectListFind(MODULE, 1), nullptr) << c.rule;
        if (!ends_f.empty()) {
            EXPECT_EQ(ends_f.back(), c.lastEnd) << c.rule;
        }
        guiGetPageEnd("/p");
    }
    build_f = [](uint8_t) { Row(1, "a"); };
    served_f = 1;
    calls_f = 0;
    EXPECT_EQ(guiGetCreateObjectList(0, 1, "/p"), 0u);
    EXPECT_EQ(guiGetCreateObjectList(MODULE_ID_MAX + 1, 1, "/p"), 0u);
    EXPECT_EQ(guiGetCreateObjectList(MODULE + 2, 1, "/p"), 0u) << "a module without a dispatcher";
    EXPECT_EQ(calls_f, 0u);
    EXPECT_EQ(guiGetCreateObjectList(MODULE, 1, "/p"), 1u) << "the next creation starts afresh";
}

TEST_F(guiObjectTest, AFieldAddedAtPoolLevelTwoStopsTheObject)
{
    std::vector<void *> held;
    const auto holdDownTo = [&held](uint32_t count) {
        while (monoAppBufferFreeCountGet() > count)
            held.push_back(monoAppBufferGet());
    };
    const uint32_t level2 = monoAppBufferLevel2Get();
    ASSERT_GT(level2, 0u);
    build_f = [](uint8_t) { Row(1, "a"); };

    guiStatus_g.pageError = 0;
    holdDownTo(level2 + 1);
    EXPECT_EQ(guiGetCreateObjectList(MODULE, 1, "/p"), 1u) << "one buffer above level 2 still builds";
    guiGetPageEnd("/p");
    EXPECT_EQ(guiStatus_g.pageError, 0u);
    holdDownTo(level2);
    ends_f.clear();
    EXPECT_EQ(guiGetCreateObjectList(MODULE, 1, "/p"), 0u);
    EXPECT_EQ(ends_f, (std::vector<uint32_t>{GUI_END_ERROR | GUI_END_LOW_MEMORY}));
    EXPECT_EQ(guiStatus_g.pageError, 1u) << "the page is answered with the low-memory page";
    EXPECT_EQ(guiStatus_g.pageErrorKind, GUI_PAGE_ERROR_LOW_MEMORY);
    guiStatus_g.pageError = 0;
    for (void *buffer : held)
        monoAppBufferFree(buffer);
    held.clear();
    guiGetPageEnd("/p");

    // A data-message field is copied a buffer per block: three blocks need
    // more than level 2 plus three free.
    utlDtmsgT *message = utlDtmsgCreate();
    utlDtmsgStringPut(message, std::string(3 * UTL_DTMSG_BLOCK_DATA, 'm').c_str());
    build_f = [message](uint8_t) {
        guiStartObject(MODULE, 1);
        guiAddField(4, utlDtmsgLengthGet(message), GUI_FIELD_DATA_MESSAGE, message, 0);
        End();
    };
    holdDownTo(level2 + 4);
    EXPECT_EQ(guiGetCreateObjectList(MODULE, 1, "/p"), 1u);
    guiGetPageEnd("/p");
    holdDownTo(level2 + 3);
    ends_f.clear();
    EXPECT_EQ(guiGetCreateObjectList(MODULE, 1, "/p"), 0u);
    EXPECT_EQ(ends_f, (std::vector<uint32_t>{GUI_END_ERROR | GUI_END_LOW_MEMORY}));
    EXPECT_EQ(guiStatus_g.pageErrorKind, GUI_PAGE_ERROR_LOW_MEMORY);
    guiStatus_g.pageError = 0;
    for (void *buffer : held)
        monoAppBufferFree(buffer);
    guiGetPageEnd("/p");
    utlDtmsgFree(message);
}

TEST_F(guiObjectTest, ASelectionListOrdersAndFiltersOneCreation)
{
    guiSelectionDescT select{};
    select.count = 1;
    select.entries[0].fieldId = 2;
    std::strcpy(select.entries[0].items, "3,,1,2");
    ASSERT_EQ(guiGetMakeSelectionList(&select, "/sel"), 1u);
    char items[32];
    EXPECT_STREQ(guiGetSelectionList("/sel", items, sizeof items), "3,1,2,") << "empty pieces are skipped";
    EXPECT_STREQ(guiGetSelectionList("/none", items, sizeof items), "");

    build_f = [](uint8_t) {
        Row(0, "1");
        Row(0, "2");
        Row(0, "3");
        Row(0, "4");
        Row(0, "1");
        Row(0, "2");
    };
    ASSERT_EQ(guiGetCreateObjectList(MODULE, 1, "/sel"), 5u);
    EXPECT_EQ(ends_f, (std::vector<uint32_t>{0, 0, 0, GUI_END_DROPPED, 0, 0}));
    EXPECT_EQ(Texts(guiTestListRead(MODULE, 1), 2), (std::vector<std::string>{"3", "1", "2", "1", "2"}))
        << "a second match of an item appends after the highest order given";
    EXPECT_EQ(guiTestObjects(OTHER, 1).size(), 6u) << "a selection list serves one creation";

    // Two selection fields: an object must match both; a URI too long for
    // a selection list gets none.
    select.count = 2;
    select.entries[1].fieldId = 1;
    std::strcpy(select.entries[1].items, "7");
    ASSERT_EQ(guiGetMakeSelectionList(&select, "/two"), 1u);
    build_f = [](uint8_t) {
        Row(7, "2");
        Row(8, "1");
        Row(7, "9");
    };
    guiGetCreateObjectList(MODULE, 1, "/two");
    EXPECT_EQ(Texts(guiTestListRead(MODULE, 1), 2), (std::vector<std::string>{"2"}));
    const std::string longUri(GUI_SELECTION_URI_MAX + 1, 'u');
    EXPECT_EQ(guiGetMakeSelectionList(&select, longUri.c_str()), 0u);
    EXPECT_EQ(guiGetMakeSelectionList(&select, longUri.substr(1).c_str()), 1u);
    select.count = GUI_SELECTION_FIELDS_MAX + 1;
    EXPECT_EQ(guiGetMakeSelectionList(&select, "/sel"), 0u);
    // A URI that names no page gets none: nothing would free it.
    select.count = 1;
    const uint32_t selections = guiObjectCountsGet().selections;
    EXPECT_EQ(guiGetMakeSelectionList(&select, "/x1"), 0u);
    EXPECT_EQ(guiObjectCountsGet().selections, selections);
    guiGetPageEnd(longUri.substr(1).c_str());
}

TEST_F(guiObjectTest, AJoinedListFollowsItsParentsOrder)
{
    build_f = [](uint8_t type) {
        if (type == 1) {
            Row(100, "b");
            Row(200, "a");
        } else {
            Row(200, "a-child");
            Row(300, "orphan");
            Row(100, "b-child");
            Row(200, "a-second");
        }
    };
    ASSERT_EQ(guiGetCreateObjectList(MODULE, 1, "/j"), 2u);
    const guiInsertSpecT parent{MODULE, 1, 1};
    const guiInsertSpecT child{OTHER, 1, 2};
    EXPECT_EQ(guiGetCreateJoinedObjectList(&child, &parent, "/j"), 3u);
    EXPECT_EQ(ends_f.at(3), GUI_END_DROPPED) << "no parent object has its value";
    std::vector<uint32_t> orders;
    for (const guiTestObjectT &object : guiTestListRead(OTHER, 2))
        orders.push_back(object.order);
    EXPECT_EQ(orders, (std::vector<uint32_t>{0, 1, 1}));
    EXPECT_EQ(Texts(guiTestListRead(OTHER, 2), 2), (std::vector<std::string>{"b-child", "a-child", "a-second"}));
    guiObjectListT *parentList = guiObjectListFind(MODULE, 1);
    EXPECT_EQ(parentList->nextJoined, guiObjectListFind(OTHER, 2));

    // Created again, the child leaves the chain before its list is freed.
    ASSERT_EQ(guiGetCreateObjectList(OTHER, 2, "/j"), 4u);
    EXPECT_EQ(parentList->nextJoined, nullptr);
    const guiInsertSpecT missing{MODULE, 1, 9};
    EXPECT_EQ(guiGetCreateJoinedObjectList(&child, &missing, "/j"), 0u) << "no parent list";
    EXPECT_EQ(guiGetCreateJoinedObjectList(&parent, &parent, "/j"), 0u) << "a list joined to itself";
}

TEST_F(guiObjectTest, CreatingAgainReplacesTheListAndPagesGiveEverythingBack)
{
    uint32_t rows = 3;
    const std::string longText(300, 'l');
    build_f = [&](uint8_t) {
        for (uint32_t i = 0; i < rows; ++i) {
            guiStartObject(MODULE, 1);
            guiAddNumber(1, i);
            guiAddText(2, longText.c_str());
            utlDtmsgT *message = utlDtmsgCreate();
            utlDtmsgStringPut(message, "message");
            guiAddField(3, utlDtmsgLengthGet(message), GUI_FIELD_DATA_MESSAGE, message, 0);
            utlDtmsgFree(message);
            End();
        }
    };
    ASSERT_EQ(guiGetCreateObjectList(MODULE, 1, "/p"), 3u);
    rows = 2;
    ASSERT_EQ(guiGetCreateObjectList(MODULE, 1, "/p"), 2u);
    EXPECT_EQ(guiObjectListFind(MODULE, 1)->count, 2u);
    EXPECT_EQ(guiObjectCountsGet().objects, 2u) << "the first list was freed";
    guiGetPageEnd("/p");

    const uint32_t freeBefore = monoAppBufferFreeCountGet();
    guiSelectionDescT select{};
    select.count = 1;
    select.entries[0].fieldId = 1;
    std::strcpy(select.entries[0].items, "1,0,5");
    rows = 20;
    for (uint32_t page = 0; page < 200; ++page) {
        guiGetMakeSelectionList(&select, "/p");
        guiGetCreateObjectList(MODULE, 1, "/p");
        guiGetCreateObjectList(OTHER, 1, "/p");
        guiGetMakeSelectionList(&select, "/p");  // left for the page's end to free
        guiGetPageEnd("/p");
    }
    EXPECT_EQ(monoAppBufferFreeCountGet(), freeBefore) << "no buffer lost over many pages";
}

TEST_F(guiObjectTest, TracesFollowTheObjectAndSelectOptions)
{
    constexpr uint32_t SESSION = 22;
    constexpr uint32_t CONSOLE = 16;
    guiDebugInit();
    guiDebugOptionsAdd(GUI_DEBUG_OBJECT | GUI_DEBUG_SELECT, SESSION);
    utlPrintCaptureSet(true);
    utlPrintCaptureTake(SESSION);
    utlPrintCaptureTake(CONSOLE);
    const std::string longText(GUI_FIELD_INLINE_MAX + 1, 'l');
    build_f = [&](uint8_t) {
        guiStartObject(MODULE, 1);
        guiAddNumber(7, 42);
        guiAddText(8, longText.c_str());
        utlDtmsgT *message = utlDtmsgCreate();
        utlDtmsgStringPut(message, "dm");
        guiAddField(9, 3, GUI_FIELD_DATA_MESSAGE, message, 0);
        utlDtmsgFree(message);
        guiAddField(10, 4, GUI_FIELD_TEXT | GUI_FIELD_CALLER_OWNS, "abc", 0);
        End();
    };
    EXPECT_EQ(guiGetCreateObjectList(MODULE, 1, "/t"), 0u);
    const std::string traced = utlPrintCaptureTake(SESSION);
    for (const char *line : {"\r\nguiGetCreateObjectList: Create Object [57].[1]",
                             "\r\nguiGetCreateObjectList: No selection list for uri [/t]",
                             "\r\nguiStartObject: [57].[1]", "\r\n+ field   7 len=4    val=[42]",
                             "\r\n+ field   8 len=101  val=[TOO LONG TO DISPLAY]",
                             "\r\n+ field   9 len=3    val=[DATA MESSAGE]\r\n+ field   9 len=3    val=[dm]",
                             "\r\n ERROR adding field:10: incorrect type flags 10000001"})
        EXPECT_NE(traced.find(line), std::string::npos) << line << "\n" << traced;
    EXPECT_EQ(utlPrintCaptureTake(CONSOLE),
              "\r\nERROR:134: in object creation. module [57] objectType [1]. \r\n");
    guiGetPageEnd("/t");
    guiDebugInit();
    utlPrintCaptureTake(SESSION);
    utlPrintCaptureTake(CONSOLE);
    utlPrintCaptureSet(false);
}

}  // namespace
