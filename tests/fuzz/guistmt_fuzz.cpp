// The GUI statement interpreter on any bytes as a page's statement block,
// over a fixed set of object lists (three parent rows with a list field,
// their children, an empty list), page and global variables of every kind
// (text, list, file) and two elements: one whose template cannot be read,
// and one read from a small resource file on the board model's flash, whose
// template has two slots and whose file holds one stored value (at offset
// 150, which the seed inputs name), with every debug trace on (printed to the discarding handle). The
// condition stack and the loop slots must never be overrun (AddressSanitizer),
// every run must end, and every pool buffer and object record must come back
// when the page ends.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "file_test_unit.h"
#include "guidebug.h"
#include "guiget.h"
#include "guimain.h"
#include "guiobject.h"
#include "guipagerun.h"
#include "guirez.h"
#include "guirezint.h"
#include "guivar.h"
#include "mono.h"
#include "sys.h"
#include "sysmod.h"
#include "utldtmsg.h"
#include "utllist.h"
#include "utlprint.h"

namespace {

constexpr uint16_t PARENTS = 57;
constexpr uint16_t CHILDREN = 58;

uint32_t parents_f(uint8_t type)
{
    if (type == 2)
        return 1;
    if (type != 1)
        return 0;
    for (uint32_t i = 1; i <= 3; ++i) {
        guiStartObject(PARENTS, type);
        guiAddNumber(1, i);
        guiAddTextf(2, "row%u", i);
        guiAddField(3, 11, GUI_FIELD_LIST, "a=1,b=2,c=3", 0);
        guiEndObject();
    }
    return 1;
}

uint32_t children_f(uint8_t type)
{
    if (type != 1)
        return 0;
    for (uint32_t parent : {1u, 3u, 3u, 9u}) {
        guiStartObject(CHILDREN, type);
        guiAddNumber(1, parent);
        guiAddText(2, "child");
        guiEndObject();
    }
    return 1;
}

moduleEntryT table_f[MODULE_COUNT] = {};
guiPageT page_f{};
guiAttributeT attributes_f[] = {{0, GUI_ATTRIBUTE_INSERT}, {1, 0}};
guiElementT element_f{1, 200, 40, 2, attributes_f};
guiElementT written_f{2, 0, 0, 2, attributes_f};

class FixtureT : public fileUnitTest {
public:
    void TestBody() override {}
    void Start()
    {
        SetUpTestSuite();
        SetUp();
    }
    static void Put(const char *name, const std::string &bytes) { Make(name, bytes); }
};

// The resource file: a blank header, element 2's template ("<td>", slot 0,
// "|", slot 1, "</td>") after it, the stored value "stored" at 150, and
// room for the checksum. Only the element writer reads it, by offset.
constexpr uint32_t STORED_AT = 150;
void resourceFileOpen_f()
{
    std::string bytes(GUI_REZ_HEADER_SIZE, '\0');
    written_f.templateOffset = static_cast<uint32_t>(bytes.size());
    const std::string piece = std::string("\0\4<td>", 6) + '\0' + std::string("\0\1|", 3) + '\1' +
                              std::string("\0\5</td>", 7);
    bytes += piece;
    written_f.templateSize = static_cast<uint16_t>(piece.size());
    bytes.resize(STORED_AT, '\0');
    bytes += std::string("\0\0\6stored", 9);
    bytes += std::string(GUI_REZ_CHECKSUM_SIZE, '\0');
    FixtureT::Put("seed.rez", bytes);
    std::snprintf(guiMain_g.resourceFileName, sizeof guiMain_g.resourceFileName, "seed.rez");
    guiMain_g.fileSize = static_cast<uint32_t>(bytes.size());
    fileDescT *handle = nullptr;
    if (guiResourceFileOpen(&handle) == 0 || handle == nullptr)
        std::abort();
}

guiVariableT *variableMake_f(uint8_t number, uint8_t type, const char *name, const char *initial)
{
    auto *variable = new guiVariableT{};
    std::snprintf(variable->name, sizeof variable->name, "%s", name);
    std::snprintf(variable->initialValue, sizeof variable->initialValue, "%s", initial);
    variable->number = number;
    variable->type = type;
    variable->maxLength = 16;
    if (type == GUI_VARIABLE_LIST) {
        variable->list = new guiListValueT{};
        guiGetListFieldParse(variable->list, initial, variable->name);
        guiListValueRewind(variable->list);
        utlListAdd(guiMain_g.listVariables, reinterpret_cast<uintptr_t>(variable->list));
    } else if (type == GUI_VARIABLE_FILE) {
        variable->file = new guiFileValueT{};
        variable->file->data = utlDtmsgCreate();
    } else {
        variable->text = new char[variable->maxLength + 1]{};
    }
    guiVariableReset(variable);
    return variable;
}

// Variables 1 text, 2 list, 3 file, 4 a text bound to the parents' field 2,
// in the page and (1 to 3) in the global table.
void fixtureMake_f()
{
    (new FixtureT)->Start();
    guiMainRecordInit();
    guiGetInitialise();
    resourceFileOpen_f();
    // The element writer's template cache exists before the first page.
    if (guiMain_g.elementTemplate == nullptr)
        guiMain_g.elementTemplate = utlDtmsgCreate();
    table_f[PARENTS].guiPage = parents_f;
    table_f[CHILDREN].guiPage = children_f;
    guiObjectModuleTable_g = table_f;
    // Every trace runs, printed to the handle that discards its output.
    guiDebugOptionsAdd(GUI_DEBUG_ALL, UTL_PRINT_HANDLE_DISCARD);
    std::snprintf(page_f.name, sizeof page_f.name, "FUZZ");
    page_f.number = 1;
    page_f.variables = guiRezVariableListCreate();
    utlListAdd(guiMain_g.pages, reinterpret_cast<uintptr_t>(&page_f));
    utlListAdd(guiMain_g.elements, reinterpret_cast<uintptr_t>(&element_f));
    utlListAdd(guiMain_g.elements, reinterpret_cast<uintptr_t>(&written_f));
    for (utlListT table : {page_f.variables, guiMain_g.globalVariables}) {
        utlListAdd(table, reinterpret_cast<uintptr_t>(variableMake_f(1, 1, "name", "ABC")));
        utlListAdd(table, reinterpret_cast<uintptr_t>(variableMake_f(2, GUI_VARIABLE_LIST, "colours", "r=red,g=green")));
        utlListAdd(table, reinterpret_cast<uintptr_t>(variableMake_f(3, GUI_VARIABLE_FILE, "upload", "up.txt")));
    }
    guiVariableT *bound = variableMake_f(4, 1, "bound", "");
    bound->insertModule = PARENTS;
    bound->insertField = 2;
    bound->insertObjectType = 1;
    utlListAdd(page_f.variables, reinterpret_cast<uintptr_t>(bound));
}

// Every variable back to its initial value, so that each input starts alike.
void variablesReset_f()
{
    for (utlListT table : {page_f.variables, guiMain_g.globalVariables}) {
        utlListIterT walk{};
        utlListIterInit(&walk, table);
        while (auto *variable = reinterpret_cast<guiVariableT *>(utlListIterNext(&walk))) {
            guiVariableReset(variable);
            if (variable->list != nullptr)
                guiGetListFieldParse(variable->list, variable->initialValue, variable->name);
        }
    }
    guiListVariablesRewind();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool initialised = (fixtureMake_f(), true);
    (void)initialised;
    variablesReset_f();
    utlPrintCaptureTake(UTL_PRINT_HANDLE_DISCARD);
    const uint32_t freeBefore = monoAppBufferFreeCountGet();
    const uint32_t nodesBefore = utlListNodesInUseGet();
    const uint32_t handlesBefore = utlListHandlesInUseGet();
    utlDtmsgT *block = utlDtmsgCreate();
    utlDtmsgBytesPut(block, data, static_cast<uint32_t>(size));
    utlDtmsgT *output = utlDtmsgCreate();
    guiMain_g.currentPage = &page_f;
    const uint32_t kind = guiStatementsRun(&page_f, block, output);
    if (kind > GUI_PAGE_ERROR_LOW_MEMORY)
        std::abort();
    utlDtmsgFree(output);
    guiGetPageEnd(page_f.name);
    guiListVariablesRewind();
    guiMain_g.currentPage = nullptr;
    // Printed traces wait in pool buffers until the print engine delivers them.
    utlPrintCaptureTake(UTL_PRINT_HANDLE_DISCARD);
    const guiObjectCountsT counts = guiObjectCountsGet();
    if (counts.lists + counts.objects + counts.fields + counts.selections + counts.selectionItems != 0 ||
        monoAppBufferFreeCountGet() != freeBefore || utlListNodesInUseGet() != nodesBefore ||
        utlListHandlesInUseGet() != handlesBefore) {
        std::fprintf(stderr, "guistmt: records, list nodes or pool buffers left after the page (%u %u %u)\n",
                     monoAppBufferFreeCountGet() - freeBefore, utlListNodesInUseGet() - nodesBefore,
                     utlListHandlesInUseGet() - handlesBefore);
        std::abort();
    }
    return 0;
}
