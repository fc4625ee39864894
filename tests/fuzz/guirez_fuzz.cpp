// The GUI resource file loader and the "config.gui" reader on any bytes,
// through files on the board model's flash. As a resource file the input
// is checked and loaded with and without the check: whatever loads must
// hold only blocks, templates and embedded files inside the file's data
// area, each readable, and the unload must give back every pool buffer.
// As "config.gui" it is read over a resource file with non-volatile
// globals: what a read accepts must be written back and read again without
// a mismatch.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "file_test_unit.h"
#include "gui.h"
#include "gui_resource_writer.h"
#include "guicfg.h"
#include "guimain.h"
#include "guirez.h"
#include "mono.h"
#include "shim_file.h"

namespace {

namespace rez = guirezwriter;

constexpr char INPUT_NAME[] = "flash:/fuzz.rez";
constexpr char GLOBALS_NAME[] = "flash:/globals.rez";

[[noreturn]] void Fail(const char *what)
{
    std::fprintf(stderr, "guirez: %s\n", what);
    std::abort();
}

class FixtureT : public fileUnitTest {
public:
    void TestBody() override {}
    void Start()
    {
        SetUpTestSuite();
        SetUp();
    }
    static void Put(const char *name, const uint8_t *data, size_t size)
    {
        Make(name, std::string(reinterpret_cast<const char *>(data), size));
    }
};

FixtureT *fixture_f = nullptr;

// The non-volatile globals "config.gui" is read over: a text, a list and a
// file variable.
std::string GlobalsFile()
{
    rez::Spec spec;
    spec.pages = {{.name = "MAIN", .number = 1}};
    spec.globals = {{.name = "a", .number = 1, .initial = "x", .maxLength = 12, .nonVolatile = 1},
                    {.name = "l", .number = 2, .type = 7, .initial = "p=1,q=2", .nonVolatile = 1},
                    {.name = "f", .number = 3, .type = 5, .initial = "f.txt", .nonVolatile = 1}};
    return rez::Build(spec);
}

template <typename recordT, typename checkT>
void Walk(utlListT list, checkT check)
{
    utlListIterT walk;
    utlListIterInit(&walk, list);
    while (auto *record = reinterpret_cast<recordT *>(utlListIterNext(&walk)))
        check(record);
}

// Every range a loaded file keeps lies in its data area and reads.
void RangeCheck(uint32_t offset, uint32_t length, uint32_t dataEnd)
{
    static std::vector<uint8_t> bytes;
    if (length == 0)
        return;
    if (offset < GUI_REZ_HEADER_SIZE || offset > dataEnd || length > dataEnd - offset)
        Fail("a loaded range lies outside the data area");
    bytes.resize(length);
    if (guiResourceBytesRead(offset, length, bytes.data()) != 1)
        Fail("a loaded range does not read");
}

void LoadedCheck(size_t size)
{
    const uint32_t dataEnd =
        static_cast<uint32_t>(std::min<size_t>(guiMain_g.fileSize, size)) - GUI_REZ_CHECKSUM_SIZE;
    Walk<guiPageT>(guiMain_g.pages, [dataEnd](guiPageT *page) {
        RangeCheck(page->blockOffset, page->blockLength, dataEnd);
        if (page->actions != nullptr)
            Walk<guiActionT>(page->actions, [dataEnd](guiActionT *action) {
                RangeCheck(action->blockOffset, action->blockLength, dataEnd);
            });
    });
    Walk<guiElementT>(guiMain_g.elements, [dataEnd](guiElementT *element) {
        RangeCheck(element->templateOffset, element->templateSize, dataEnd);
    });
    Walk<guiEmbeddedFileT>(guiMain_g.embeddedFiles,
                           [dataEnd](guiEmbeddedFileT *file) { RangeCheck(file->offset, file->length, dataEnd); });
    uint8_t byte = 0;
    if (guiResourceBytesRead(dataEnd, 1, &byte) != 0 || guiResourceBytesRead(0, 1, &byte) != 0)
        Fail("a read outside the data area is served");
}

void ResourceFile(const uint8_t *data, size_t size)
{
    FixtureT::Put(INPUT_NAME, data, size);
    if (guiResourceFileCheck(INPUT_NAME) > GUI_RESOURCE_NO_NAME)
        Fail("the check answers no resource status");
    for (uint32_t check : {0u, 1u}) {
        const uint32_t free = monoAppBufferFreeCountGet();
        guiResourceFileNameSet(INPUT_NAME);
        const uint32_t status = guiResourceFileLoad(check);
        if (status > GUI_RESOURCE_NO_NAME || guiResourceStatusGet() != status ||
            guiResourceLoaded() != (status == GUI_RESOURCE_OK))
            Fail("the load's status and loaded flag disagree");
        if (status == GUI_RESOURCE_OK)
            LoadedCheck(size);
        else if (utlListCountGet(guiMain_g.pages) + utlListCountGet(guiMain_g.embeddedFiles) +
                     utlListCountGet(guiMain_g.elements) + utlListCountGet(guiMain_g.globalVariables) +
                     utlListCountGet(guiMain_g.listVariables) !=
                 0)
            Fail("a failed load keeps what it built");
        guiResourceUnload();
        if (monoAppBufferFreeCountGet() != free)
            Fail("the unload loses pool buffers");
    }
}

void ClientsClear()
{
    while (utlListRemoveFirst(guiMain_g.loggedInClients) != 0) {
    }
}

void ConfigFile(const uint8_t *data, size_t size)
{
    static const std::string globals = GlobalsFile();
    fileDelete(GUI_CONFIG_FILE_NAME);
    fixture_f->Put(GLOBALS_NAME, reinterpret_cast<const uint8_t *>(globals.data()), globals.size());
    guiResourceFileNameSet(GLOBALS_NAME);
    if (guiResourceFileLoad(1) != GUI_RESOURCE_OK)
        Fail("the globals file does not load");
    FixtureT::Put(GUI_CONFIG_FILE_NAME, data, size);
    uint32_t written = 0;
    uint32_t notice = 0;
    const uint32_t message = guiConfigFileRead(&written, &notice);
    if (message != 0 && message != 0x10E && message != 0x10F)
        Fail("the read answers another message");
    if (message != 0x10E) {
        if (guiConfigFileWrite(0, notice) != 1)
            Fail("config.gui does not write");
        ClientsClear();
        if (guiConfigFileRead(&written, &notice) != 0)
            Fail("config.gui as written does not read back");
    }
    ClientsClear();
    guiResourceUnload();
    fileDelete(GUI_CONFIG_FILE_NAME);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (fixture_f == nullptr) {
        fixture_f = new FixtureT;
        fixture_f->Start();
        guiModuleInit();
    }
    std::snprintf(guiMain_g.modelCode, sizeof guiMain_g.modelCode, "QL24");
    // An input that begins as config.gui does (version 1) is read as one;
    // any other as a resource file, whose builder version comes first.
    if (size >= 4 && data[0] == 0 && data[1] == 0 && data[2] == 0 && data[3] == GUI_CONFIG_VERSION)
        ConfigFile(data, size);
    else
        ResourceFile(data, size);
    return 0;
}
