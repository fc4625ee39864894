// The form checks and stores of a page's variables against the parameters
// the HTTP server's own readers take from url-encoded and multipart bodies:
// one invalid-input record per failed check in the reverse of the page's
// declaration order, dependent variables, uploads with their file names and
// types, list values, the masking of secrets, and the write of an upload to
// flash. Files are on the board model's flash through the file server.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "file_test_unit.h"
#include "guidebug.h"
#include "guierr.h"
#include "guimain.h"
#include "guirez.h"
#include "guirezint.h"
#include "guivar.h"
#include "httpint.h"
#include "httpmain_req.h"
#include "shim_file.h"
#include "utldtmsg.h"
#include "utllist.h"

namespace {

constexpr uint32_t TRACES = 20;  // the session the VARIABLE traces go to
constexpr uint8_t ALL = 0x40;
constexpr uint8_t DIGIT = 0x08;
constexpr uint8_t PRINTABLE = 0x80;
constexpr uint8_t NAME = 0x20;  // stands for letters, digits, "_" and "-"
constexpr uint8_t REQUIRED = 1;
constexpr uint8_t DEPENDENT = 2;
constexpr uint8_t OPTIONAL = 3;
constexpr uint8_t LENGTH = 1;
constexpr uint8_t RANGE = 2;
constexpr uint8_t CONFIG_SCRIPT = 3;

// A variable's definition as a page declares it.
struct definitionT {
    const char *name;
    uint8_t type = 1;
    uint8_t requirement = OPTIONAL;
    uint8_t validChars = ALL;
    uint8_t checkType = 0;
    uint32_t minimum = 0;
    uint32_t maximum = 0;
    uint16_t maxLength = 20;
    const char *initial = "";
};

struct recordT {
    uint32_t kind;
    std::string error;  // text1
    std::string value;  // text3
    bool operator==(const recordT &other) const
    {
        return kind == other.kind && error == other.error && value == other.value;
    }
};

std::ostream &operator<<(std::ostream &out, const recordT &record)
{
    return out << "{" << record.kind << ", \"" << record.error << "\", \"" << record.value << "\"}";
}

class guiVarTest : public fileUnitTest {
protected:
    static void SetUpTestSuite()
    {
        fileUnitTest::SetUpTestSuite();
        // The parameter records the HTTP server's readers take.
        if (httpParamFreeList_g.magic == 0)
            utlFreeListCreateBounded(&httpParamFreeList_g, sizeof(httpParamT));
        if (httpParamListFreeList_g.magic == 0)
            utlFreeListCreateBounded(&httpParamListFreeList_g, sizeof(httpParamListT));
    }

    void SetUp() override
    {
        fileUnitTest::SetUp();
        guiErrorListsInit();
        guiDebugInit();
        std::strcpy(page_.name, "form");
        page_.variables = guiRezVariableListCreate();
    }

    void TearDown() override
    {
        if (params_ != nullptr)
            httpParamListFree(params_);
        params_ = nullptr;
        while (auto *variable = reinterpret_cast<guiVariableT *>(utlListRemoveFirst(page_.variables)))
            guiVariableFree(variable);
        utlListDestroy(page_.variables);
        guiErrorListsInit();
        guiDebugInit();
    }

    // Declares a variable, after those declared before it (the page's list,
    // as the loader makes it, holds the last declared first).
    guiVariableT *Declare(const definitionT &definition)
    {
        auto *variable = new guiVariableT{};
        std::strcpy(variable->name, definition.name);
        std::snprintf(variable->errorString, sizeof variable->errorString, "bad %s", definition.name);
        std::strcpy(variable->initialValue, definition.initial);
        variable->number = static_cast<uint8_t>(utlListCountGet(page_.variables) + 1);
        variable->type = definition.type;
        variable->requirement = definition.requirement;
        variable->validChars = definition.validChars;
        variable->checkType = definition.checkType;
        variable->minimum = definition.minimum;
        variable->maximum = definition.maximum;
        variable->maxLength = definition.maxLength;
        if (definition.type == GUI_VARIABLE_LIST) {
            variable->list = new guiListValueT{};
        } else if (definition.type == GUI_VARIABLE_FILE) {
            variable->file = new guiFileValueT{};
            variable->file->data = utlDtmsgCreate();
        } else {
            variable->text = new char[definition.maxLength + 1u]{};
        }
        guiVariableReset(variable);
        utlListAdd(page_.variables, reinterpret_cast<uintptr_t>(variable));
        return variable;
    }

    // The parameters of a POST of the body, as the server reads them.
    const httpParamListT *Post(const std::string &contentType, const std::string &body)
    {
        const std::string request = "POST /form HTTP/1.1\r\nContent-Type: " + contentType +
                                    "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body + "\r\n";
        utlDtmsgT *message = utlDtmsgCreate();
        utlDtmsgBytesPut(message, request.data(), static_cast<uint32_t>(request.size()));
        if (params_ != nullptr)
            httpParamListFree(params_);
        params_ = httpParamsParse(message, HTTP_METHOD_POST);
        utlDtmsgFree(message);
        return params_;
    }
    const httpParamListT *Form(const std::string &body)
    {
        return Post("application/x-www-form-urlencoded", body);
    }
    // A multipart form with one file part (field, file name, contents) and
    // the plain pairs.
    const httpParamListT *Upload(const std::string &field, const std::string &fileName, const std::string &contents,
                                 const std::vector<std::pair<std::string, std::string>> &pairs = {})
    {
        const std::string boundary = "----b0undary";
        std::string body;
        for (const auto &[name, value] : pairs)
            body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value +
                    "\r\n";
        body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + field + "\"; filename=\"" +
                fileName + "\"\r\nContent-Type: application/octet-stream\r\n\r\n" + contents + "\r\n";
        body += "--" + boundary + "--\r\n";
        return Post("multipart/form-data; boundary=" + boundary, body);
    }

    uint32_t Check(const httpParamListT *params) { return guiVariablesCheck(params, &page_); }

    // The invalid-input records, oldest first.
    static std::vector<recordT> Records()
    {
        std::vector<recordT> records;
        utlListIterT iterator{};
        utlListIterInit(&iterator, guiInputErrorList());
        while (utlListIterValid(&iterator)) {
            const auto *item = reinterpret_cast<const guiErrorItemT *>(utlListIterNext(&iterator));
            records.push_back({item->kind, item->text1, item->text3});
        }
        return records;
    }

    static std::string Traces() { return cmdDriverCollect().text(TRACES); }

    static std::string Contents(const guiVariableT *variable)
    {
        std::string bytes;
        for (const utlDtmsgBlockT *block = variable->file->data->first; block != nullptr; block = block->next)
            bytes.append(reinterpret_cast<const char *>(block->data), block->length);
        return bytes;
    }

    static std::vector<std::string> Items(const guiVariableT *variable)
    {
        std::vector<std::string> items;
        for (const guiListItemT *item = variable->list->first; item != nullptr; item = item->next)
            items.push_back(std::string(item->name) + "=" + item->value + "#" + std::to_string(item->order));
        return items;
    }

    guiPageT page_{};
    httpParamListT *params_ = nullptr;
};

// One variable against one submitted form.
struct checkCaseT {
    const char *what;
    definitionT variable;
    const char *body;
    std::vector<recordT> records;
};

TEST_F(guiVarTest, EachFailedCheckIsOneRecordOfItsKind)
{
    const checkCaseT cases[] = {
        {"required and absent", {"vid", 1, REQUIRED}, "other=1", {{GUI_ERROR_MISSING, "bad vid", ""}}},
        {"required, present and empty", {"vid", 1, REQUIRED}, "vid=", {}},
        {"optional and absent", {"vid", 1, OPTIONAL}, "other=1", {}},
        {"a letter among digits", {"vid", 1, OPTIONAL, DIGIT}, "vid=12a", {{GUI_ERROR_CHARACTERS, "bad vid", "12a"}}},
        {"digits", {"vid", 1, OPTIONAL, DIGIT}, "vid=123", {}},
        {"shorter than the minimum", {"name", 1, OPTIONAL, ALL, LENGTH, 3, 5}, "name=ab",
         {{GUI_ERROR_TOO_SHORT, "bad name", "ab"}}},
        {"longer than the maximum", {"name", 1, OPTIONAL, ALL, LENGTH, 3, 5}, "name=abcdef",
         {{GUI_ERROR_TOO_LONG, "bad name", "abcdef"}}},
        {"the length's limits themselves", {"name", 1, OPTIONAL, ALL, LENGTH, 3, 3}, "name=abc", {}},
        {"netmask octet 255", {"mask", 4, OPTIONAL, DIGIT, RANGE, 0, 1}, "mask=255", {}},
        {"netmask octet 253", {"mask", 4, OPTIONAL, DIGIT, RANGE, 250, 255}, "mask=253",
         {{GUI_ERROR_RANGE, "bad mask", "253"}}},
        {"below the range", {"count", 8, OPTIONAL, DIGIT, RANGE, 1, 10}, "count=0",
         {{GUI_ERROR_RANGE, "bad count", "0"}}},
        {"the range's low end", {"count", 8, OPTIONAL, DIGIT, RANGE, 1, 10}, "count=1", {}},
        {"the range's high end", {"count", 8, OPTIONAL, DIGIT, RANGE, 1, 10}, "count=10", {}},
        {"above the range", {"count", 8, OPTIONAL, DIGIT, RANGE, 1, 10}, "count=11",
         {{GUI_ERROR_RANGE, "bad count", "11"}}},
        {"eleven digits", {"count", 8, OPTIONAL, DIGIT, RANGE, 0, 0xFFFFFFFF}, "count=42949672950",
         {{GUI_ERROR_RANGE, "bad count", "42949672950"}}},
        {"no number", {"count", 8, OPTIONAL, ALL, RANGE, 0, 10}, "count=x", {{GUI_ERROR_RANGE, "bad count", "x"}}},
        // Control characters could end a command line and start another:
        // refused whatever the classes.
        {"a carriage return", {"name", 1, OPTIONAL, ALL}, "name=a%0D%0Acreate",
         {{GUI_ERROR_CHARACTERS, "bad name", "a\r\ncreate"}}},
        {"a control character in a list", {"ports", 7, OPTIONAL, ALL}, "ports=a%0Ab",
         {{GUI_ERROR_CHARACTERS, "bad ports", "a\nb"}}},
        {"a blank is not printable", {"name", 1, OPTIONAL, PRINTABLE}, "name=a+b",
         {{GUI_ERROR_CHARACTERS, "bad name", "a b"}}},
        {"printable punctuation", {"name", 1, OPTIONAL, PRINTABLE}, "name=a.b%22", {}},
        {"name characters", {"name", 1, OPTIONAL, NAME}, "name=Port_1-a", {}},
        {"a full stop is no name character", {"name", 1, OPTIONAL, NAME}, "name=a.b",
         {{GUI_ERROR_CHARACTERS, "bad name", "a.b"}}},
        {"a list is not checked further", {"ports", 7, REQUIRED, DIGIT, LENGTH, 50, 60}, "ports=a=1", {}},
        {"a secret's value is masked", {"password", 1, OPTIONAL, ALL, LENGTH, 8, 20}, "password=short",
         {{GUI_ERROR_TOO_SHORT, "bad password", "********"}}},
    };
    for (const checkCaseT &c : cases) {
        SCOPED_TRACE(c.what);
        Declare(c.variable);
        EXPECT_EQ(Check(Form(c.body)), c.records.size());
        EXPECT_EQ(Records(), c.records);
        guiInputErrorsClear();
        TearDown();
        SetUp();
    }

    // A multipart form's values come as sent, raw bytes and all.
    Declare({"name", 1, OPTIONAL, ALL});
    struct rawCaseT {
        std::string value;
        uint32_t records;
    };
    const rawCaseT raws[] = {
        {"tab\there", 1}, {std::string("nul\0", 4), 1}, {"del\x7f", 1}, {"\xc3\xa9", 1}, {"plain text", 0},
    };
    for (const rawCaseT &raw : raws) {
        SCOPED_TRACE(raw.value);
        EXPECT_EQ(Check(Upload("other", "x.txt", "", {{"name", raw.value}})), raw.records);
        guiInputErrorsClear();
    }
}

TEST_F(guiVarTest, RecordsComeInTheReverseOfTheDeclarationOrderWithTheVariablesLimits)
{
    Declare({"first", 1, REQUIRED});
    Declare({"second", 1, OPTIONAL, DIGIT, LENGTH, 2, 4});
    Declare({"third", 1, REQUIRED});
    EXPECT_EQ(Check(Form("second=x")), 3u);
    const std::vector<recordT> expected = {
        {GUI_ERROR_MISSING, "bad third", ""},
        {GUI_ERROR_CHARACTERS, "bad second", "x"},
        {GUI_ERROR_MISSING, "bad first", ""},
    };
    EXPECT_EQ(Records(), expected);
    const auto *item = reinterpret_cast<const guiErrorItemT *>(utlListGetFirst(guiInputErrorList()));
    ASSERT_NE(item, nullptr);
    EXPECT_STREQ(item->text2, "form");
    const auto *second = reinterpret_cast<const guiErrorItemT *>(utlListGetNext(guiInputErrorList()));
    EXPECT_EQ(second->number1, 1u);
    EXPECT_EQ(second->number2, DIGIT);
    EXPECT_EQ(second->number3, 2u);
    EXPECT_EQ(second->number4, 4u);

    // Records of an earlier check stay until the list is emptied.
    EXPECT_EQ(Check(Form("first=a&second=12&third=b")), 3u);
    guiInputErrorsClear();
    EXPECT_EQ(Check(Form("first=a&second=12&third=b")), 0u);
    EXPECT_EQ(Check(nullptr), 2u) << "no parameters at all: both required ones are missing";
}

TEST_F(guiVarTest, ADependentVariableIsCheckedOnlyWhileItsControllerHasTheValue)
{
    guiVariableT *mode = Declare({"mode", 1, OPTIONAL});
    guiVariableT *port = Declare({"port", 1, DEPENDENT, DIGIT, RANGE, 1, 65535});
    port->dependency = mode;
    std::strcpy(port->dependencyValue, "static");
    struct caseT {
        const char *body;
        std::vector<recordT> records;
    };
    const caseT cases[] = {
        {"mode=static", {{GUI_ERROR_MISSING, "bad port", ""}}},
        {"mode=static&port=x", {{GUI_ERROR_CHARACTERS, "bad port", "x"}}},
        {"mode=static&port=70000", {{GUI_ERROR_RANGE, "bad port", "70000"}}},
        {"mode=static&port=80", {}},
        {"mode=dhcp&port=x", {}},   // another value: neither required nor checked
        {"mode=Static&port=x", {}},  // compared byte for byte
        {"mode=statics&port=x", {}},
        {"port=x", {}},              // no controller
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.body);
        Check(Form(c.body));
        EXPECT_EQ(Records(), c.records);
        guiInputErrorsClear();
    }
    // A controlling value of 2068 bytes or more never matches.
    guiDebugOptionsAdd(GUI_DEBUG_VARIABLE, TRACES);
    EXPECT_EQ(Check(Form("mode=" + std::string(2068, 's') + "&port=x")), 0u);
    EXPECT_NE(Traces().find("\r\nDependent variable compare failed. Parameter value too long."), std::string::npos);
}

TEST_F(guiVarTest, AnUploadIsCheckedByItsFileNameAndStoredWithItsBytes)
{
    guiVariableT *script = Declare({"script", GUI_VARIABLE_FILE, OPTIONAL, ALL, CONFIG_SCRIPT});
    const std::string bytes = std::string("create vlan=five vid=5\r\n\0\xff", 26);
    guiDebugOptionsAdd(GUI_DEBUG_VARIABLE, TRACES);

    // A browser's path is cut to the bare name by the server's reader.
    EXPECT_EQ(Check(Upload("script", "C:\\configs\\boot.cfg", bytes)), 0u);
    guiVariablesStore(params_, &page_);
    EXPECT_STREQ(script->file->name, "boot.cfg");
    EXPECT_EQ(Contents(script), bytes) << "the contents are taken byte for byte";
    EXPECT_NE(Traces().find("\r\nStoring filename [boot.cfg] and contents in variable [script]"), std::string::npos);

    struct caseT {
        const char *fileName;
        std::vector<recordT> records;
    };
    const caseT cases[] = {
        {"logo.gif", {{GUI_ERROR_FILE_TYPE, "bad script", "logo.gif"}}},
        {"a*b.cfg", {{GUI_ERROR_FILE_NAME, "bad script", "a*b.cfg"}}},
        {"noextension", {{GUI_ERROR_FILE_NAME, "bad script", "noextension"}}},
        {"x.unknown", {{GUI_ERROR_FILE_NAME, "bad script", "x.unknown"}}},
        {"license.lic", {{GUI_ERROR_FILE_NAME, "bad script", "license.lic"}}},  // may not be put onto the unit
        {"a-name-of-forty-characters-in-all-00.cfg",
         {{GUI_ERROR_FILE_NAME, "bad script", "a-name-of-forty-characters-in-all-00.cfg"}}},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.fileName);
        EXPECT_EQ(Check(Upload("script", c.fileName, bytes)), 1u);
        EXPECT_EQ(Records(), c.records);
        guiInputErrorsClear();
    }

    // A refused name is kept, the contents are not, and the trace says so.
    Traces();
    Upload("script", "a*b.cfg", bytes);
    guiVariablesStore(params_, &page_);
    EXPECT_STREQ(script->file->name, "a*b.cfg");
    EXPECT_EQ(Contents(script), "");
    EXPECT_NE(Traces().find("\r\nInvalid filename [a*b.cfg]"), std::string::npos);

    // Another variable's upload of a GIF passes: only check 3 asks for a
    // configuration script.
    guiVariableT *picture = Declare({"picture", GUI_VARIABLE_FILE});
    EXPECT_EQ(Check(Upload("picture", "logo.gif", "GIF89a")), 0u);
    guiVariablesStore(params_, &page_);
    EXPECT_EQ(Contents(picture), "GIF89a");
}

TEST_F(guiVarTest, AValueThatHoldsTheFileNameThenTheContentsIsSplitAtTheExtension)
{
    guiVariableT *script = Declare({"script", GUI_VARIABLE_FILE, OPTIONAL, ALL, CONFIG_SCRIPT});
    EXPECT_EQ(Check(Form("script=boot.cfgline+one%0D%0A")), 0u);
    guiVariablesStore(params_, &page_);
    EXPECT_STREQ(script->file->name, "boot.cfg");
    EXPECT_EQ(Contents(script), "line one\r\n");

    struct caseT {
        const char *body;
        uint32_t kind;
    };
    const caseT cases[] = {
        {"script=../boot.cfgx", GUI_ERROR_FILE_NAME},  // a path
        {"script=nvs:boot.cfgx", GUI_ERROR_FILE_NAME}, // another device
        {"script=boot.cf", GUI_ERROR_FILE_NAME},       // the extension cut short
        {"script=nodot", GUI_ERROR_FILE_NAME},
        {"script=boot.txtcontents", GUI_ERROR_FILE_TYPE},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.body);
        Check(Form(c.body));
        ASSERT_EQ(Records().size(), 1u);
        EXPECT_EQ(Records()[0].kind, c.kind);
        guiInputErrorsClear();
    }
}

TEST_F(guiVarTest, TheStoreStartsEveryVariableFromItsInitialValue)
{
    guiVariableT *name = Declare({"name", 1, OPTIONAL, ALL, 0, 0, 0, 5, "init"});
    guiVariableT *kept = Declare({"kept", 1, OPTIONAL, ALL, 0, 0, 0, 10, "default"});
    guiVariableT *none = Declare({"none", 0, OPTIONAL, ALL, 0, 0, 0, 10, "zero"});
    guiVariableT *odd = Declare({"odd", 2});
    guiVariableT *ports = Declare({"ports", GUI_VARIABLE_LIST});
    guiDebugOptionsAdd(GUI_DEBUG_VARIABLE, TRACES);

    guiVariablesStore(Form("name=eightchr&kept=typed&none=x&odd=y&ports=1=a"), &page_);
    EXPECT_STREQ(name->text, "eight") << "cut to the maximum length";
    EXPECT_STREQ(kept->text, "typed");
    EXPECT_STREQ(none->text, "") << "type 0 takes no value";
    EXPECT_EQ(Items(ports), std::vector<std::string>{"1=a#0"});
    const std::string traces = Traces();
    EXPECT_NE(traces.find("\r\nStoring [eight] in variable [name]"), std::string::npos);
    EXPECT_NE(traces.find("\r\nVariable [none] unknown type [0]"), std::string::npos);
    EXPECT_NE(traces.find("\r\nVariable [odd] unknown type [2]"), std::string::npos);

    // Nothing survives into the next request.
    guiVariablesStore(Form("name=abc"), &page_);
    EXPECT_STREQ(name->text, "abc");
    EXPECT_STREQ(kept->text, "default");
    EXPECT_EQ(Items(ports), std::vector<std::string>{});

    // A value with a control character is not taken.
    guiVariablesStore(Form("name=a%0Db&ports=x%0A"), &page_);
    EXPECT_STREQ(name->text, "init");
    EXPECT_EQ(Items(ports), std::vector<std::string>{});

    guiVariableT *empty = Declare({"empty", 1, OPTIONAL, ALL, 0, 0, 0, 0});
    Traces();
    guiVariablesStore(Form("empty=abc"), &page_);
    EXPECT_STREQ(empty->text, "");
    EXPECT_NE(Traces().find("Variable [empty] has length 0\r\n"), std::string::npos);
}

TEST_F(guiVarTest, ASecretTypedIntoAFormIsMaskedInTracesAndGoneAfterItsPage)
{
    guiVariableT *password = Declare({"PASSWORD", 1, OPTIONAL, ALL, 0, 0, 0, 20, ""});
    guiVariableT *keys = Declare({"keys", GUI_VARIABLE_LIST});
    guiDebugOptionsAdd(GUI_DEBUG_VARIABLE, TRACES);
    guiVariablesStore(Form("PASSWORD=friend&keys=a=b"), &page_);
    EXPECT_STREQ(password->text, "friend");
    const std::string traces = Traces();
    EXPECT_NE(traces.find("\r\nStoring [********] in variable [PASSWORD]"), std::string::npos);
    EXPECT_NE(traces.find("\r\nStoring list type: order=[0], item=[a], value=[********]"), std::string::npos);
    EXPECT_EQ(traces.find("friend"), std::string::npos);

    guiPageVariablesReset(&page_);
    EXPECT_STREQ(password->text, "");
    EXPECT_EQ(Items(keys), std::vector<std::string>{});
}

TEST_F(guiVarTest, AListValueGivesItsItemsInOrder)
{
    struct caseT {
        std::string body;
        std::vector<std::string> items;
    };
    const std::string long30(30, 'x');
    const caseT cases[] = {
        {"a=1,b,,c=3", {"a=1#0", "b=b#1", "c=3#2"}},
        {"x%5C,y=1", {"x,y=1#0"}},             // a backslash makes the comma literal
        {"a=b=c", {"a=c#0"}},                  // a further "=" starts the value again
        {"k%5C=v=w%5C%5C", {"k=v=w\\#0"}},
        {",,", {}},
        {"=v,a", {"a=a#0"}},                   // an entry without an item is skipped
        {long30 + "=" + long30, {std::string(29, 'x') + "=" + std::string(29, 'x') + "#0"}},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.body);
        guiVariableT *list = Declare({"list", GUI_VARIABLE_LIST});
        guiVariablesStore(Form("list=" + c.body), &page_);
        EXPECT_EQ(Items(list), c.items);
        TearDown();
        SetUp();
    }

    // The first 255 bytes only: 70 entries "nn=v," of which 51 fit.
    guiVariableT *list = Declare({"list", GUI_VARIABLE_LIST});
    std::string text;
    for (int i = 0; i < 70; ++i)
        text += std::to_string(10 + i) + "=v,";
    guiVariablesStore(Form("list=" + text), &page_);
    ASSERT_EQ(list->list->count, 51u);
    EXPECT_EQ(Items(list).back(), "60=v#50");
}

TEST_F(guiVarTest, AnUploadIsWrittenToFlashOnlyUnderABareName)
{
    guiVariableT *script = Declare({"script", GUI_VARIABLE_FILE});
    Upload("script", "saved.cfg", "set system name=gui\r\n");
    guiVariablesStore(params_, &page_);
    guiMain_g.currentPage = &page_;
    const guiInsertSpecT reference{GUI_INSERT_MODULE, script->number, GUI_INSERT_PAGE_VARIABLES};
    guiDebugOptionsAdd(GUI_DEBUG_VARIABLE, TRACES);

    EXPECT_EQ(guiVariableFileWrite(&reference, nullptr), 1u);
    EXPECT_EQ(Content("flash:/saved.cfg"), "set system name=gui\r\n");
    EXPECT_EQ(guiVariableFileWrite(&reference, "flash:other.cfg"), 1u);
    EXPECT_EQ(Content("flash:/other.cfg"), "set system name=gui\r\n");

    for (const char *name : {"../up.cfg", "dir/up.cfg", "dir\\up.cfg", "nvs:up.cfg", "a*.cfg", ""}) {
        SCOPED_TRACE(name);
        Traces();
        EXPECT_EQ(guiVariableFileWrite(&reference, name), 0u);
        EXPECT_NE(Traces().find("\r\nInvalid filename [" + std::string(name) + "]"), std::string::npos);
    }
    EXPECT_FALSE(fileExists("up.cfg"));

    const guiInsertSpecT missing{GUI_INSERT_MODULE, 99, GUI_INSERT_PAGE_VARIABLES};
    EXPECT_EQ(guiVariableFileWrite(&missing, "x.cfg"), 0u);
    guiMain_g.currentPage = nullptr;
    fileDelete("saved.cfg");
    fileDelete("other.cfg");
}

}  // namespace
