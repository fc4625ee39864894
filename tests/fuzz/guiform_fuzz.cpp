// A page's form checks and stores on any request body: the first octet
// chooses a url-encoded body (even) or a multipart one (odd, with the
// boundary "--zz"), the rest is the body, which the HTTP server's own
// readers turn into the parameter list. The fixture page declares a
// variable of every kind: text with classes, a length and a range check, a
// netmask octet, a number, a dependent one, a list, a file of check 3,
// type 0 and a secret; the VARIABLE traces run (to the discarding handle).
// Nothing may be read past a value (AddressSanitizer), every stored text
// must end within its variable, a list holds no more items than 255 bytes
// give, no record may come without its check, and every pool buffer, list
// node and error item must come back once the page's values are reset.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "file_test_unit.h"
#include "guidebug.h"
#include "guierr.h"
#include "guimain.h"
#include "guirez.h"
#include "guirezint.h"
#include "guivar.h"
#include "httpint.h"
#include "httpmain_req.h"
#include "mono.h"
#include "utldtmsg.h"
#include "utllist.h"
#include "utlprint.h"

namespace {

class FixtureT : public fileUnitTest {
public:
    void TestBody() override {}
    void Start()
    {
        SetUpTestSuite();
        SetUp();
    }
};

guiPageT page_f{};
// The file server's test unit, kept for the process's life.
FixtureT *fixture_f = nullptr;

struct definitionT {
    const char *name;
    uint8_t type;
    uint8_t requirement;
    uint8_t validChars;
    uint8_t checkType;
    uint32_t minimum;
    uint32_t maximum;
    uint16_t maxLength;
};

// Declaration order; "port" depends on "mode" having the value "static".
constexpr definitionT definitions_f[] = {
    {"name", 1, 1, 0x20, 1, 1, 16, 16},  {"mode", 1, 3, 0x40, 0, 0, 0, 8},
    {"port", 8, 2, 0x08, 2, 1, 65535, 5}, {"mask", 4, 3, 0x08, 2, 0, 255, 3},
    {"text", 1, 3, 0x80, 0, 0, 0, 0},     {"list", 7, 3, 0x40, 0, 0, 0, 0},
    {"file", 5, 3, 0x40, 3, 0, 0, 0},     {"none", 0, 3, 0x40, 0, 0, 0, 4},
    {"password", 9, 0, 0x40, 1, 8, 20, 20},
};

void fixtureMake_f()
{
    fixture_f = new FixtureT;
    fixture_f->Start();
    if (httpParamFreeList_g.magic == 0)
        utlFreeListCreateBounded(&httpParamFreeList_g, sizeof(httpParamT));
    if (httpParamListFreeList_g.magic == 0)
        utlFreeListCreateBounded(&httpParamListFreeList_g, sizeof(httpParamListT));
    guiErrorListsInit();
    guiDebugOptionsAdd(GUI_DEBUG_VARIABLE, UTL_PRINT_HANDLE_DISCARD);
    std::snprintf(page_f.name, sizeof page_f.name, "form");
    page_f.variables = guiRezVariableListCreate();
    guiVariableT *mode = nullptr;
    uint8_t number = 1;
    for (const definitionT &definition : definitions_f) {
        auto *variable = new guiVariableT{};
        std::snprintf(variable->name, sizeof variable->name, "%s", definition.name);
        std::snprintf(variable->errorString, sizeof variable->errorString, "bad %s", definition.name);
        std::snprintf(variable->initialValue, sizeof variable->initialValue, "%s", definition.type == 8 ? "1" : "");
        variable->number = number++;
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
        if (std::strcmp(definition.name, "mode") == 0)
            mode = variable;
        if (definition.requirement == GUI_REQUIREMENT_DEPENDENT) {
            variable->dependency = mode;
            std::snprintf(variable->dependencyValue, sizeof variable->dependencyValue, "static");
        }
        guiVariableReset(variable);
        utlListAdd(page_f.variables, reinterpret_cast<uintptr_t>(variable));
    }
}

void check_f(bool holds)
{
    if (!holds)
        std::abort();
}

void valuesCheck_f()
{
    utlListIterT iterator{};
    utlListIterInit(&iterator, page_f.variables);
    while (auto *variable = reinterpret_cast<const guiVariableT *>(utlListIterNext(&iterator))) {
        if (variable->text != nullptr)
            check_f(std::memchr(variable->text, '\0', variable->maxLength + 1u) != nullptr);
        if (variable->file != nullptr)
            check_f(std::memchr(variable->file->name, '\0', sizeof variable->file->name) != nullptr);
        if (variable->list != nullptr)
            check_f(variable->list->count <= 128);
    }
}

void recordsCheck_f(uint32_t count)
{
    check_f(count == guiInputErrorCount());
    utlListIterT iterator{};
    utlListIterInit(&iterator, guiInputErrorList());
    while (auto *item = reinterpret_cast<const guiErrorItemT *>(utlListIterNext(&iterator))) {
        check_f(item->kind >= GUI_ERROR_MISSING && item->kind <= GUI_ERROR_FILE_TYPE &&
                item->kind != GUI_ERROR_COMMAND);
        check_f(std::memchr(item->text3, '\0', sizeof item->text3) != nullptr);
        check_f(std::strlen(item->text3) <= GUI_ERROR_VALUE_MAX);
        if (item->kind == GUI_ERROR_MISSING)
            check_f(item->text3[0] == '\0');
        // The secret's value never goes back to a page.
        if (std::strcmp(item->text1, "bad password") == 0 && item->kind != GUI_ERROR_MISSING)
            check_f(std::strcmp(item->text3, "********") == 0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool initialised = (fixtureMake_f(), true);
    (void)initialised;
    if (size == 0)
        return 0;
    const bool multipart = (data[0] & 1) != 0;
    const std::string body(reinterpret_cast<const char *>(data) + 1, size - 1);
    const std::string request = std::string("POST /form HTTP/1.1\r\nContent-Type: ") +
                                (multipart ? "multipart/form-data; boundary=zz" : "application/x-www-form-urlencoded") +
                                "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body + "\r\n";

    utlPrintCaptureTake(UTL_PRINT_HANDLE_DISCARD);
    const uint32_t freeBefore = monoAppBufferFreeCountGet();
    const uint32_t nodesBefore = utlListNodesInUseGet();
    utlDtmsgT *message = utlDtmsgCreate();
    utlDtmsgBytesPut(message, request.data(), static_cast<uint32_t>(request.size()));
    httpParamListT *params = httpParamsParse(message, HTTP_METHOD_POST);
    utlDtmsgFree(message);

    recordsCheck_f(guiVariablesCheck(params, &page_f));
    guiVariablesStore(params, &page_f);
    valuesCheck_f();

    httpParamListFree(params);
    guiInputErrorsClear();
    guiPageVariablesReset(&page_f);
    utlPrintCaptureTake(UTL_PRINT_HANDLE_DISCARD);
    if (monoAppBufferFreeCountGet() != freeBefore || utlListNodesInUseGet() != nodesBefore) {
        std::fprintf(stderr, "guiform: pool buffers or list nodes left (%d %d)\n",
                     static_cast<int>(freeBefore - monoAppBufferFreeCountGet()),
                     static_cast<int>(utlListNodesInUseGet() - nodesBefore));
        std::abort();
    }
    return 0;
}
