// The unit's own web GUI, the build's quillon.rez, loaded from flash as the
// unit loads it and every page run by the statement interpreter: each page
// is generated whole, shows the objects of its modules in the rows and
// cells a browser reads, and gives every buffer back. The files of flash
// come from the File module's own objects; the other modules' rows come from
// dispatchers standing in their module table slots, built as theirs are.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "file_test_unit.h"
#include "gui.h"
#include "guimain.h"
#include "guiobject.h"
#include "guipagerun.h"
#include "guirez.h"
#include "mono.h"
#include "shim_file.h"
#include "sysmod.h"
#include "utldtmsg.h"

namespace {

constexpr char REZ[] = "flash:/quillon.rez";
constexpr uint32_t BOARD_TYPE = 255;

// The ETH module's interfaces (type 1) and links (type 2): eth0 up, eth1 down.
uint32_t eth_f(uint8_t type)
{
    const char *macs[] = {"0000cd123456", "0000cd654321"};
    for (uint32_t unit = 0; unit < 2; ++unit) {
        guiStartObject(23, type);
        guiAddNumber(100, unit);
        if (type == 1) {
            guiAddText(106, macs[unit]);
        } else {
            guiAddTextf(107, "eth%u", unit);
            guiAddText(251, "Auto-negotiate");
            guiAddText(240, unit == 0 ? "Active" : "Inactive");
        }
        guiEndObject();
    }
    return 1;
}

uint32_t asyn_f(uint8_t type)
{
    guiStartObject(47, type);
    guiAddNumber(1, 0);
    guiAddText(2, "9600");
    guiAddText(3, "none");
    guiAddText(4, "none");
    guiAddText(5, "8");
    guiAddText(6, "1");
    guiEndObject();
    return 1;
}

// Switch ports (type 10): port 1 up, port 2 down.
uint32_t switch_f(uint8_t type)
{
    for (uint32_t port = 1; port <= 2; ++port) {
        guiStartObject(87, type);
        guiAddTextf(101, "%u", port);
        guiAddText(108, "");
        guiAddText(290, "Enabled");
        guiAddText(289, "Auto-negotiate");
        guiAddText(172, port == 1 ? "Up" : "Down");
        guiEndObject();
    }
    return 1;
}

uint32_t vlan_f(uint8_t type)
{
    guiStartObject(89, type);
    guiAddText(102, "default");
    guiAddNumber(103, 1);
    guiAddText(104, "1-2");
    guiAddText(105, "");
    guiAddText(107, "default");
    guiEndObject();
    return 1;
}

uint32_t log_f(uint8_t type)
{
    guiStartObject(57, type);
    guiAddText(140, "04-Jan-2027");
    guiAddText(130, "04:20:00");
    guiAddText(144, "Information");
    guiAddText(133, "GUI");
    guiAddText(143, "GUI user manager:198.18.254.2 has logged in");
    guiEndObject();
    return 1;
}

moduleEntryT table_f[MODULE_COUNT] = {};

class guiPagesTest : public fileUnitTest {
protected:
    static void SetUpTestSuite()
    {
        fileUnitTest::SetUpTestSuite();
        for (uint32_t i = 0; i < MODULE_COUNT; ++i)
            table_f[i] = {};
        table_f[23].guiPage = eth_f;
        table_f[47].guiPage = asyn_f;
        table_f[56].guiPage = fileGuiPageSlot;
        table_f[57].guiPage = log_f;
        table_f[87].guiPage = switch_f;
        table_f[89].guiPage = vlan_f;
        guiObjectModuleTable_g = table_f;
        guiMainRecordInit();
        guiGetInitialise();
        // The file is built for board 255's model.
        const guiModelT *model = guiModelFind(BOARD_TYPE);
        std::strncpy(guiMain_g.modelCode, model->code, sizeof guiMain_g.modelCode - 1);
        std::ifstream file(QUILLON_REZ_PATH, std::ios::binary);
        Make(REZ, std::string(std::istreambuf_iterator<char>(file), {}));
        Make("flash:/boot.cfg", "enable ip\n");
        guiResourceFileNameSet(REZ);
        ASSERT_EQ(guiResourceFileLoad(1), 0u);
    }
    static void TearDownTestSuite()
    {
        guiResourceUnload();
        guiObjectModuleTable_g = moduleTable_g;
    }

    // The page's body; a page that stops early fails the test.
    static std::string Run(const char *name)
    {
        guiPageT *page = guiPageFind(name);
        EXPECT_NE(page, nullptr) << name;
        if (page == nullptr)
            return "";
        const uint32_t freeBefore = monoAppBufferFreeCountGet();
        guiMain_g.currentPage = page;
        utlDtmsgT *body = nullptr;
        EXPECT_EQ(guiProcessRequest(page, &body), static_cast<uint32_t>(GUI_PAGE_DONE)) << name;
        std::string text;
        for (const utlDtmsgBlockT *block = body != nullptr ? body->first : nullptr; block != nullptr;
             block = block->next)
            text.append(reinterpret_cast<const char *>(block->data), block->length);
        utlDtmsgFree(body);
        guiGetPageEnd(page->name);
        guiListVariablesRewind();
        guiMain_g.currentPage = nullptr;
        EXPECT_EQ(monoAppBufferFreeCountGet(), freeBefore) << name << ": pool buffers not given back";
        return text;
    }
    static bool Has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }
};

TEST_F(guiPagesTest, EveryPageIsGeneratedWithItsRows)
{
    const struct {
        const char *page;
        std::vector<std::string> parts;
    } cases[] = {
        {"MAIN", {"<title>Quillon switch</title>", "<a href=\"ports\">Ports</a>", "<a href=\"MAIN_CLOSE\">"}},
        {"MAIN_CLOSE", {"<h2>You have logged out</h2>"}},
        {"home",
         {"<td class=\"up\" id=\"eth0-link\">up</td>", "<td class=\"down\" id=\"eth1-link\">down</td>",
          "<td id=\"eth0-mac\">0000cd123456</td>", "<td id=\"eth1-mac\">0000cd654321</td>",
          "<tr class=\"asyn\"><td>0</td><td>9600</td>", "<td class=\"name\">boot.cfg</td>",
          "<td class=\"name\">quillon.rez</td>"}},
        {"ports",
         {"<table id=\"ports\">", "<tr class=\"port\"><td class=\"name\">1</td>",
          "<td class=\"link link-Up\">Up</td>", "<tr class=\"port\"><td class=\"name\">2</td>",
          "<td class=\"link link-Down\">Down</td>",
          "<form class=\"state\" id=\"port-2\" method=\"post\" action=\"ports\">\n"
          "<input type=\"hidden\" name=\"action\" value=\"portstate\">\n"
          "<input type=\"hidden\" name=\"PORT\" value=\"2\">\n"
          "<button type=\"submit\" name=\"STATE\" value=\"disable\">Disable</button>",
          "<form id=\"later\" method=\"post\" action=\"ports\">\n<input type=\"hidden\" name=\"action\" value=\"later\">"}},
        {"vlans",
         {"<tr class=\"vlan\"><td>1</td><td>default</td><td>1-2</td>",
          "<form id=\"create\" method=\"post\" action=\"vlans\">\n<input type=\"hidden\" name=\"action\" value=\"create\">",
          "<input type=\"hidden\" name=\"action\" value=\"addports\">"}},
        {"command",
         {"<form id=\"show\" method=\"post\" action=\"command\">\n<input type=\"hidden\" name=\"action\" value=\"show\">",
          "<pre id=\"output\">"}},
        {"config",
         {"<input type=\"hidden\" name=\"action\" value=\"save\">",
          "<input type=\"hidden\" name=\"action\" value=\"script\">",
          "<form id=\"upload\" method=\"post\" action=\"config\" enctype=\"multipart/form-data\">\n"
          "<input type=\"hidden\" name=\"action\" value=\"upload\">",
          "<td class=\"name\">boot.cfg</td>"}},
        {"log", {"<tr class=\"entry\"><td>04-Jan-2027</td>", "has logged in</td></tr>"}},
    };
    for (const auto &c : cases) {
        const std::string body = Run(c.page);
        EXPECT_TRUE(Has(body, "<link rel=\"stylesheet\" type=\"text/css\" href=\"quillon.css\">")) << c.page;
        EXPECT_TRUE(Has(body, "</main></body></html>\n")) << c.page << "\n" << body;
        for (const std::string &part : c.parts)
            EXPECT_TRUE(Has(body, part)) << c.page << ": " << part << "\n" << body;
    }
}

// What the request entry and the browser tests rely on: the pages' names,
// privileges and access, the embedded files and the release in the settings.
TEST_F(guiPagesTest, PagesFilesAndSettingsAsTheUnitServesThem)
{
    const struct {
        const char *name;
        uint8_t privilege;  // 1 User, 2 Manager
        uint8_t access;     // 1 Single, 2 Multi
    } pages[] = {{"MAIN", 1, 2},  {"MAIN_CLOSE", 1, 2}, {"home", 1, 2},    {"ports", 1, 2},
                 {"vlans", 2, 1}, {"log", 2, 2},        {"command", 2, 2}, {"config", 2, 2}};
    for (const auto &p : pages) {
        const guiPageT *page = guiPageFind(p.name);
        ASSERT_NE(page, nullptr) << p.name;
        EXPECT_EQ(page->privilege, p.privilege) << p.name;
        EXPECT_EQ(page->access, p.access) << p.name;
    }
    EXPECT_EQ(guiPageFind("MAIN")->mainFrame, 1);
    EXPECT_EQ(guiPageFind("MAIN_CLOSE")->mainFrameClose, 1);
    for (const char *name : {"quillon.css", "logo.png"}) {
        const guiEmbeddedFileT *file = guiEmbeddedFileFind(name);
        ASSERT_NE(file, nullptr) << name;
        EXPECT_GT(file->length, 0u) << name;
    }
    const char *version = guiSettingFind("Version");
    ASSERT_NE(version, nullptr);
    EXPECT_STRNE(version, "");
    EXPECT_STREQ(guiMain_g.headerModelName, guiModelFind(BOARD_TYPE)->name);
}

}  // namespace
