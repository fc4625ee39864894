// The GUI resource file maker: the file it writes is read back field by
// field (header, page, action, variable, element and embedded-file records,
// statement blocks, checksum), each test-file option changes exactly what
// it names, and a malformed page source leaves no file.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using bytesT = std::vector<uint8_t>;

uint32_t U16(const bytesT &b, size_t at) { return uint32_t{b.at(at)} << 8 | b.at(at + 1); }
uint32_t U32(const bytesT &b, size_t at) { return U16(b, at) << 16 | U16(b, at + 2); }
std::string Text(const bytesT &b, size_t at, size_t width)
{
    std::string text;
    for (size_t i = 0; i < width && b.at(at + i) != 0; i++)
        text += static_cast<char>(b.at(at + i));
    return text;
}
bytesT Slice(const bytesT &b, size_t at, size_t length)
{
    return bytesT(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + length));
}
bytesT Bytes(const std::string &text) { return bytesT(text.begin(), text.end()); }

// The checksum as the loader computes it: the inverted XOR of the
// big-endian words before it, the last partial word padded with zeros.
uint32_t Checksum(const bytesT &b)
{
    const size_t end = b.size() - 4;
    uint32_t sum = 0;
    for (size_t at = 0; at < end; at += 4) {
        uint32_t word = 0;
        for (size_t i = 0; i < 4; i++)
            word = word << 8 | (at + i < end ? b[at + i] : 0);
        sum ^= word;
    }
    return ~sum;
}

// The records of a file as its tables give them.
struct pageT {
    std::string name;
    uint32_t number, blockOffset, blockLength, actions, variables, mode, access, type, privilege;
    size_t at;  // the page record's offset
};

std::vector<pageT> Pages(const bytesT &b)
{
    std::vector<pageT> pages;
    size_t at = U32(b, 0x54);
    for (uint32_t n = 0; n < U32(b, 0x58); n++) {
        pageT page{Text(b, at, 50), U16(b, at + 0x32), U32(b, at + 0x34), U32(b, at + 0x38), U16(b, at + 0x42),
                   U16(b, at + 0x48), b[at + 0x4A], b[at + 0x4B], b[at + 0x4C], b[at + 0x4D], at};
        pages.push_back(page);
        at += 78 + 32 * page.actions + 146 * page.variables;
    }
    return pages;
}

const pageT *PageNamed(const std::vector<pageT> &pages, const std::string &name)
{
    for (const pageT &page : pages)
        if (page.name == name)
            return &page;
    return nullptr;
}

struct RunResult {
    std::string errors;
    int status;
};

class Mkrez : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/quillon-mkrez-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        std::ofstream(dir_ / "style.css", std::ios::binary) << "body { color: navy }\n";
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Output() const { return (dir_ / "out.rez").string(); }

    // Writes the source and runs the maker with the options.
    RunResult Make(const std::string &source, const std::string &options = "")
    {
        std::ofstream(dir_ / "page.src") << source;
        const std::string command = std::string(MKREZ_PATH) + " " + Output() + " --model-name \"Quillon QL-24\" " +
                                    options + " " + (dir_ / "page.src").string() + " 2>&1";
        RunResult result{"", -1};
        FILE *pipe = popen(command.c_str(), "r");
        if (pipe == nullptr)
            return result;
        char buffer[256];
        size_t count = 0;
        while ((count = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            result.errors.append(buffer, count);
        const int status = pclose(pipe);
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return result;
    }
    bytesT Read() const
    {
        std::ifstream file(Output(), std::ios::binary);
        return bytesT(std::istreambuf_iterator<char>(file), {});
    }
    // The statement block of MAIN for a source whose MAIN holds the lines.
    bytesT Block(const std::string &lines, const std::string &before = "")
    {
        const RunResult run = Make(before + "page MAIN\n  var V length=20\n" + lines + "\nend\n");
        EXPECT_EQ(run.status, 0) << lines << "\n" << run.errors;
        if (run.status != 0)
            return {};
        const bytesT file = Read();
        const pageT *main = PageNamed(Pages(file), "MAIN");
        return main == nullptr ? bytesT{} : Slice(file, main->blockOffset, main->blockLength);
    }

    // The statement block of action "go" of MAIN, whose page has a text,
    // a list and a file variable.
    bytesT ActionBlock(const std::string &lines)
    {
        const RunResult run = Make("page MAIN\n  var V type=text length=20\n  var L type=list\n  var F type=file\n"
                                   "  action go\n" + lines + "\n  end\nend\npage other\nend\n");
        EXPECT_EQ(run.status, 0) << lines << "\n" << run.errors;
        if (run.status != 0)
            return {};
        const bytesT file = Read();
        const pageT *main = PageNamed(Pages(file), "MAIN");
        if (main == nullptr || main->actions != 1)
            return {};
        const size_t action = main->at + 78;
        return Slice(file, U32(file, action + 0x16), U32(file, action + 0x1A));
    }

    fs::path dir_;
};

// A code and a page name in its 50-byte field.
bytesT PageField(uint8_t code, const std::string &name)
{
    bytesT bytes{code};
    bytes.insert(bytes.end(), name.begin(), name.end());
    bytes.resize(1 + 50, 0);
    return bytes;
}

constexpr char SOURCE[] = R"(# a small GUI
define PORT 87.3
define LINK 5
file style.css style.css
settings gui.set
Version=2.1
end
global COUNT type=text init="0" length=5 nv
global NAMES type=list
element cell value:insert class:literal
<td class="{class}">{value}</td>
end
page MAIN privilege=user access=multi type=content number=7
  var X type=text init="ab" length=10 error="too long" min=1 max=9 chars=digit check=range require=required
  var Y depends=X depvalue="1" insert=PORT.LINK
  action DEFAULT
    SET {X} := 5
  end
  action apply
    CLEAR {X}
  end
  <html>{X}
end
page MAIN_CLOSE privilege=manager access=single type=popup
  <p>bye</p>
end
)";

TEST_F(Mkrez, LayoutReadsBackFieldByField)
{
    const RunResult run = Make(SOURCE, "--model-code QL24 --type 6 --language 2 --builder 2.5 --release C7 "
                                       "--date 09/03/2026");
    ASSERT_EQ(run.status, 0) << run.errors;
    const bytesT b = Read();
    ASSERT_GT(b.size(), 116u);

    // Header.
    EXPECT_EQ(Text(b, 0x00, 3), "2.5");
    EXPECT_EQ(b[0x03], 9);
    EXPECT_EQ(b[0x04], 3);
    EXPECT_EQ(U16(b, 0x05), 2026u);
    EXPECT_EQ(U32(b, 0x07), b.size());
    EXPECT_EQ(Text(b, 0x0B, 2), "C7");
    EXPECT_EQ(b[0x0D], 6);
    EXPECT_EQ(Text(b, 0x0E, 32), "Quillon QL-24");
    EXPECT_EQ(Text(b, 0x2E, 4), "QL24");
    EXPECT_EQ(b[0x32], 2);
    EXPECT_EQ(b[0x44], 1);
    EXPECT_EQ(Text(b, 0x45, 15), "gui.set");
    EXPECT_EQ(b.size() % 4, 0u);
    EXPECT_EQ(U32(b, b.size() - 4), Checksum(b));

    // Pages, each record followed by its actions and variables.
    const std::vector<pageT> pages = Pages(b);
    ASSERT_EQ(pages.size(), 2u);
    const pageT *main = PageNamed(pages, "MAIN");
    const pageT *close = PageNamed(pages, "MAIN_CLOSE");
    ASSERT_TRUE(main != nullptr && close != nullptr);
    EXPECT_EQ(main->number, 7u);
    EXPECT_EQ(close->number, 1u);
    EXPECT_EQ(std::vector<uint32_t>({main->mode, main->access, main->type, main->privilege}),
              std::vector<uint32_t>({0, 2, 1, 1}));
    EXPECT_EQ(std::vector<uint32_t>({close->access, close->type, close->privilege}),
              std::vector<uint32_t>({1, 2, 2}));
    ASSERT_EQ(main->actions, 2u);
    ASSERT_EQ(main->variables, 2u);

    const size_t action = main->at + 78;
    EXPECT_EQ(Text(b, action, 22), "DEFAULT");
    EXPECT_EQ(Slice(b, U32(b, action + 0x16), U32(b, action + 0x1A)),
              bytesT({0x0d, 0x00, 0x07, '%', 's', ' ', ':', '=', ' ', '5', 0x01, 0x00, 0x5d, 0x00, 0x01, 0x05}));
    EXPECT_EQ(Text(b, action + 32, 22), "apply");
    EXPECT_EQ(Slice(b, U32(b, action + 32 + 0x16), U32(b, action + 32 + 0x1A)),
              bytesT({0x1e, 0x00, 0x5d, 0x00, 0x01, 0x05}));

    const size_t x = action + 64;
    EXPECT_EQ(Text(b, x, 22), "X");
    EXPECT_EQ(Text(b, x + 0x16, 50), "too long");
    EXPECT_EQ(Text(b, x + 0x62, 26), "ab");
    EXPECT_EQ(U32(b, x + 0x7C), 1u);
    EXPECT_EQ(U32(b, x + 0x80), 9u);
    EXPECT_EQ(U16(b, x + 0x84), 10u);
    EXPECT_EQ(U16(b, x + 0x86), 0u);
    EXPECT_EQ(bytesT(b.begin() + static_cast<long>(x + 0x8B), b.begin() + static_cast<long>(x + 0x92)),
              bytesT({1, 1, 1, 0, 0x08, 2, 0}));
    const size_t y = x + 146;
    EXPECT_EQ(Text(b, y, 22), "Y");
    EXPECT_EQ(Text(b, y + 0x48, 26), "1");
    EXPECT_EQ(U16(b, y + 0x86), 87u);
    EXPECT_EQ(U16(b, y + 0x88), 5u);
    EXPECT_EQ(b[y + 0x8A], 3);
    EXPECT_EQ(b[y + 0x8B], 2);
    EXPECT_EQ(b[y + 0x8D], 2);  // Dependent
    EXPECT_EQ(b[y + 0x8E], 1);  // on X

    // Elements: the named one with its slots, then one per stretch of HTML.
    ASSERT_EQ(U32(b, 0x60), 3u);
    size_t element = U32(b, 0x5C);
    EXPECT_EQ(U16(b, element), 1u);
    EXPECT_EQ(b[element + 12], 2);
    EXPECT_EQ(Slice(b, element + 13, 2), bytesT({4, 0}));
    const bytesT cellTemplate = Bytes(std::string("\0\x0b<td class=\"", 13) + std::string("\x01\0\x02\">", 5) +
                                      std::string("\0\0\x06</td>\n", 9));
    EXPECT_EQ(Slice(b, U32(b, element + 2), U16(b, element + 6)), cellTemplate);
    element += 15;
    EXPECT_EQ(U16(b, element), 2u);
    EXPECT_EQ(b[element + 12], 1);
    EXPECT_EQ(b[element + 13], 4);
    EXPECT_EQ(Slice(b, U32(b, element + 2), U16(b, element + 6)),
              Bytes(std::string("\0\x06<html>\0\0\x01\n", 12)));
    EXPECT_EQ(Slice(b, main->blockOffset, main->blockLength), bytesT({0x0a, 0x00, 0x02, 0x00, 0x5d, 0x00, 0x01, 0x05}));

    // Embedded files: the style sheet and the settings file with CR LF.
    ASSERT_EQ(U32(b, 0x68), 2u);
    const size_t file = U32(b, 0x64);
    EXPECT_EQ(Text(b, file, 16), "style.css");
    EXPECT_EQ(Slice(b, U32(b, file + 0x10), U32(b, file + 0x14)), Bytes("body { color: navy }\n"));
    EXPECT_EQ(Text(b, file + 24, 16), "gui.set");
    EXPECT_EQ(Slice(b, U32(b, file + 24 + 0x10), U32(b, file + 24 + 0x14)), Bytes("Version=2.1\r\n"));

    // Global variables.
    ASSERT_EQ(U32(b, 0x70), 2u);
    const size_t global = U32(b, 0x6C);
    EXPECT_EQ(Text(b, global, 22), "COUNT");
    EXPECT_EQ(Text(b, global + 0x62, 26), "0");
    EXPECT_EQ(U16(b, global + 0x84), 5u);
    EXPECT_EQ(b[global + 0x8B], 1);
    EXPECT_EQ(b[global + 0x91], 1);
    EXPECT_EQ(Text(b, global + 146, 22), "NAMES");
    EXPECT_EQ(b[global + 146 + 0x8C], 7);
    EXPECT_EQ(b[global + 146 + 0x91], 0);
}

// Each statement's byte code, operands as the interpreter reads them.
TEST_F(Mkrez, StatementsCompileToTheirByteCode)
{
    const std::string elements = "define PORT 87.3\nelement cell value:insert class:literal\n{value}{class}\nend\n";
    const struct {
        const char *line;
        bytesT code;
    } cases[] = {
        {"CREATE PORT", {0x01, 0x00, 0x57, 0x03}},
        {"CREATE_SELECT 87.3 5=\"1,2\" 6={V}",
         {0x02, 0x00, 0x57, 0x03, 0x02, 0x00, 0x00, 0x05, 0x03, '1', ',', '2', 0x01, 0x00, 0x06, 0x00, 0x5d, 0x00,
          0x01, 0x05}},
        {"JOIN {87.4.0} {PORT.9}", {0x03, 0x00, 0x57, 0x00, 0x00, 0x04, 0x00, 0x57, 0x00, 0x09, 0x03}},
        {"IF {PORT.2} = up or {V} != 0\nELSE\nEND_IF",
         {0x04, 0x00, 0x12, '%', 's', ' ', '=', ' ', 'u', 'p', ' ', 'o', 'r', ' ', '%', 's', ' ', '!', '=', ' ',
          '0', 0x02, 0x00, 0x57, 0x00, 0x02, 0x03, 0x00, 0x5d, 0x00, 0x01, 0x05, 0x05, 0x06}},
        {"FOR_EACH {PORT}\nEND_LOOP", {0x07, 0x00, 0x57, 0x00, 0x00, 0x03, 0x08}},
        {"ORDER {PORT.12} b,a", {0x09, 0x00, 0x57, 0x03, 0x00, 0x0c, 0x00, 0x03, 'b', ',', 'a'}},
        {"ELEMENT cell value={PORT.5} class=\"up\"", {0x0a, 0x00, 0x01, 0x00, 0x57, 0x00, 0x05, 0x03, 0x02, 'u', 'p'}},
        {"SET {V} := {COUNT} . x",
         {0x0d, 0x00, 0x0c, '%', 's', ' ', ':', '=', ' ', '%', 's', ' ', '.', ' ', 'x', 0x02, 0x00, 0x5d, 0x00,
          0x01, 0x05, 0x00, 0x5d, 0x00, 0x01, 0x06}},
        {"CALL 3 \"a b\"", {0x0f, 0x03, 0x00, 0x03, 'a', ' ', 'b'}},
        {"CLEAR {MAIN:V}", {0x1e, 0xc3, 0x50, 0x00, 0x01, 0x01}},
        {"PRINT_DEBUG\nPRINT_DEBUG keep", {0x25, 0x00, 0x25, 0x01}},
        {"BYTES 0b ff", {0x0b, 0xff}},
        {"|text {{ {PORT.1}", {0x0a, 0x00, 0x02, 0x00, 0x57, 0x00, 0x01, 0x03}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Block(c.line, elements + "global COUNT\n"), c.code) << c.line;

    // A literal kept in the file: 0xFF and the offset of flag, length, bytes.
    const std::string longText(300, 'z');
    const bytesT block = Block("ELEMENT cell value={V} class=\"" + longText + "\"", elements);
    ASSERT_EQ(block.size(), 13u);
    EXPECT_EQ(block[8], 0xFF);
    const bytesT file = Read();
    const uint32_t stored = U32(block, 9);
    EXPECT_EQ(file[stored], 0);
    EXPECT_EQ(U16(file, stored + 1), 300u);
    EXPECT_EQ(Slice(file, stored + 3, 300), Bytes(longText));
}

// The statements of an action, and MAKE_COMMAND's template as the command
// buffer reads it: a literal % doubled, \n a line break, the buffer's own
// backslash escapes kept.
TEST_F(Mkrez, ActionStatementsCompileToTheirByteCode)
{
    const bytesT V = {0x00, 0x5d, 0x00, 0x01, 0x05}, L = {0x00, 0x5d, 0x00, 0x02, 0x05},
                 F = {0x00, 0x5d, 0x00, 0x03, 0x05};
    const auto join = [](std::initializer_list<bytesT> parts) {
        bytesT all;
        for (const bytesT &part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    const auto command = [&](const std::string &text, std::initializer_list<bytesT> inserts) {
        bytesT bytes{0x14, static_cast<uint8_t>(text.size() >> 8), static_cast<uint8_t>(text.size())};
        const bytesT body = join({Bytes(text), {static_cast<uint8_t>(inserts.size())}, join(inserts)});
        return join({bytes, body});
    };
    const struct {
        std::string line;
        bytesT code;
    } cases[] = {
        {"STORE_INPUTS\nCHECK_INPUTS\nPAGE_BACK\nPAGE_PUSH\nRETURN_IF_ERRORS\nREMEMBER_PAGE\nRUN_COMMANDS\n"
         "WRITE_CONFIG_GUI\nSHOW_COMMAND_OUTPUT\nCOMMAND_ERROR\nCLEAR_ERRORS",
         {0x0b, 0x0c, 0x10, 0x11, 0x12, 0x13, 0x15, 0x19, 0x1a, 0x1f, 0x26}},
        {"GOTO_PAGE other", PageField(0x0e, "other")},
        {"GOTO_PAGE", PageField(0x0e, "")},
        {"RESET_PAGE MAIN", PageField(0x20, "MAIN")},
        {"MAKE_COMMAND create vlan=\"{V}\" vid=5%\\nnext\\s\\\\n",
         command("create vlan=\"%s\" vid=5%%\nnext\\s\\\\n", {V})},
        {"MAKE_COMMAND {{x} {V}|{L}", command("{x} %s|%s", {V, L})},
        {"RUN_COMMANDS_DELAYED 300", {0x16, 0x01, 0x2c}},
        {"GUI_SETTING login\nGUI_SETTING local_data on\nGUI_SETTING local_data off\nGUI_SETTING option 9\n"
         "GUI_SETTING content_type\nGUI_SETTING 4 7",
         {0x17, 1, 0, 0x17, 2, 1, 0x17, 2, 0, 0x17, 3, 9, 0x17, 6, 0, 0x17, 4, 7}},
        {"WRITE_FILE \"a.cfg\" append\nWRITE_FILE \"a.cfg\" create\nWRITE_FILE \"a.cfg\" replace",
         join({{0x18, 5}, Bytes("a.cfg"), {1, 0x18, 5}, Bytes("a.cfg"), {3, 0x18, 5}, Bytes("a.cfg"), {2}})},
        {"CREATE_CONFIG \"x.cfg\"\nCREATE_CONFIG temporary\nCREATE_CONFIG preferred",
         join({{0x22, 5}, Bytes("x.cfg"), {3, 0x22, 0, 1, 0x22, 0, 2}})},
        {"LIST_ADD {L}\nLIST_REMOVE L", join({{0x1b}, L, {0x1c}, L})},
        {"LIST_NAMES {L} \"1\"\nLIST_CONTAINS {L} \"up\"", join({{0x1d}, L, {1, '1', 0x24}, L, {2, 'u', 'p'}})},
        {"SAVE_FILE_VARIABLE {F}", join({{0x21}, F})},
        {"WAIT response\nWAIT 50\nWAIT 1 2 3", {0x23, 0, 1, 0, 0x23, 0, 2, 50, 0x23, 1, 2, 3}},
        {"CALL 6 \"\"\nIF {V} = 1\nEND_IF", join({{0x0f, 6, 0, 0, 0x04, 0x00, 0x06}, Bytes("%s = 1"), {1}, V, {0x06}})},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ActionBlock(c.line), c.code) << c.line;

    // Pages build command lines too.
    EXPECT_EQ(Block("MAKE_COMMAND show {V}"), command("show %s", {V}));
}

// Each test-file option changes what it names and the rest stays sound.
TEST_F(Mkrez, TestFileOptions)
{
    const struct {
        const char *options;
        void (*check)(const bytesT &);
    } cases[] = {
        {"--bad-checksum", [](const bytesT &b) { EXPECT_EQ(U32(b, b.size() - 4), ~Checksum(b)); }},
        {"--model-code QL99", [](const bytesT &b) { EXPECT_EQ(Text(b, 0x2E, 4), "QL99"); }},
        {"--model-code \"\"", [](const bytesT &b) { EXPECT_EQ(b[0x2E], 0); }},
        {"--format 2", [](const bytesT &b) { EXPECT_EQ(b[0x44], 2); }},
        {"--no-main",
         [](const bytesT &b) {
             const std::vector<pageT> pages = Pages(b);
             EXPECT_EQ(pages.size(), 1u);
             EXPECT_EQ(PageNamed(pages, "MAIN"), nullptr);
         }},
        {"--filler-files 150 --filler-size 10",
         [](const bytesT &b) {
             ASSERT_EQ(U32(b, 0x68), 152u);
             const size_t last = U32(b, 0x64) + 24 * 151;
             EXPECT_EQ(Text(b, last, 16), "fill00150.bin");
             EXPECT_EQ(U32(b, last + 0x14), 10u);
             EXPECT_NE(Slice(b, U32(b, last + 0x10), 10), Slice(b, U32(b, last - 24 + 0x10), 10));
         }},
        {"--size-rest 1", [](const bytesT &b) { EXPECT_EQ(b.size() % 4, 1u); }},
        {"--size-rest 2", [](const bytesT &b) { EXPECT_EQ(b.size() % 4, 2u); }},
        {"--size-rest 3",
         [](const bytesT &b) {
             EXPECT_EQ(b.size() % 4, 3u);
             EXPECT_EQ(b[b.size() - 5], 0xA5);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.options);
        const RunResult run = Make(SOURCE, c.options);
        ASSERT_EQ(run.status, 0) << run.errors;
        const bytesT b = Read();
        EXPECT_EQ(U32(b, 0x07), b.size());
        if (std::string(c.options) != "--bad-checksum")
            EXPECT_EQ(U32(b, b.size() - 4), Checksum(b));
        c.check(b);
    }
}

// A malformed source or command line is refused with its place and leaves
// no file behind.
TEST_F(Mkrez, MalformedSourceLeavesNoFile)
{
    const std::string close = "page MAIN_CLOSE\nend\n";
    const std::string nested = [] {
        std::string lines;
        for (int i = 0; i < 20; i++)
            lines += "IF a = a\n";
        for (int i = 0; i < 20; i++)
            lines += "END_IF\n";
        return lines;
    }();
    const struct {
        std::string source;
        const char *options;
        const char *message;
    } cases[] = {
        {close, "", "no page named MAIN"},
        {"page MAIN\n  FROB 1\nend\n", "", "page.src:2: unknown statement"},
        {"page MAIN\n  IF a = b\nend\n", "", "not closed"},
        {"page MAIN\n  END_LOOP\nend\n", "", "END_LOOP without its FOR_EACH"},
        {"page MAIN\n  FOR_EACH {1.1}\n  FOR_EACH {1.2}\n  FOR_EACH {1.3}\n  END_LOOP\n  END_LOOP\n  END_LOOP\nend\n", "",
         "nested FOR_EACH"},
        {"page MAIN\n" + nested + "end\n", "", "nested IF and FOR_EACH levels"},
        {"page MAIN\n  CREATE {NOPE}\nend\n", "", "names no variable"},
        {"page MAIN\n  CREATE 70000.1\nend\n", "", "names no variable"},
        {"page MAIN\n  IF " + std::string(256, 'a') + "\n  END_IF\nend\n", "", "longer than 255"},
        {"page MAIN\n  ORDER {1.2.3} " + std::string(33, 'a') + "\nend\n", "", "at most 32"},
        {"page MAIN\n  CREATE_SELECT 1.2 1=\"a\" 2=\"b\" 3=\"c\" 4=\"d\"\nend\n", "", "at most 3"},
        {"page MAIN\n  ELEMENT none\nend\n", "", "no element"},
        {"element e a:insert\n{a}{b}\nend\npage MAIN\nend\n", "", "{b} is no slot"},
        {"element e a:insert\n{a}\nend\npage MAIN\n  ELEMENT e\nend\n", "", "slot a has no value"},
        {"page " + std::string(50, 'P') + "\nend\n", "", "longer than 49"},
        {"page MAIN\nend\npage MAIN\nend\n", "", "a second page MAIN"},
        {"page MAIN\n  var V init=\"abcdef\" length=3\nend\n", "", "longer than its length"},
        {"page MAIN\n  var V init=\"" + std::string(26, 'i') + "\" length=30\nend\n", "", "longer than 25"},
        {"file a.css missing.css\npage MAIN\nend\n", "", "no file"},
        {"file averyveryverylong.css style.css\npage MAIN\nend\n", "", "longer than 15"},
        {"page MAIN\n  |\"open\nend\n", "", ""},
        {"page MAIN\n", "", "has no \"end\""},
        {"settings s\nVersion 1\nend\npage MAIN\nend\n", "", "page.src:2: a setting is NAME=VALUE"},
        {"settings s\na=b=c\nend\npage MAIN\nend\n", "", "a setting is NAME=VALUE"},
        {"settings s\n" + std::string(32, 'n') + "=1\nend\npage MAIN\nend\n", "", "shorter than 32"},
        {"settings s\nn=" + std::string(32, 'v') + "\nend\npage MAIN\nend\n", "", "shorter than 32"},
        {"settings s\n" + [] {
             std::string lines;
             for (int i = 0; i < 100; i++)
                 lines += "name" + std::to_string(i) + "=" + std::string(15, 'v') + "\n";
             return lines;
         }() + "end\npage MAIN\nend\n",
         "", "2068 bytes or longer"},
        {"page MAIN\n  action a\n  <p>x</p>\n  end\nend\n", "", "an action writes no HTML"},
        {"element e\nx\nend\npage MAIN\n  action a\n  ELEMENT e\n  end\nend\n", "", "an action writes no HTML"},
        {"page MAIN\n  RUN_COMMANDS\nend\n", "", "RUN_COMMANDS runs in an action only"},
        {"page MAIN\n  action a\n  GOTO_PAGE nowhere\n  end\nend\n", "", "no page \"nowhere\""},
        {"page MAIN\n  var V type=text\n  action a\n  LIST_ADD {V}\n  end\nend\n", "", "is no list variable"},
        {"page MAIN\n  var L type=list\n  action a\n  SAVE_FILE_VARIABLE {L}\n  end\nend\n", "", "is no file variable"},
        {"page MAIN\n  var L type=list\n  action a\n  LIST_CONTAINS {L} \"" + std::string(31, 'v') + "\"\n  end\nend\n",
         "", "at most 30"},
        {"page MAIN\n  action a\n  WRITE_FILE \"" + std::string(39, 'f') + "\" append\n  end\nend\n", "", "at most 38"},
        {"page MAIN\n  action a\n  WRITE_FILE \"a.cfg\" sideways\n  end\nend\n", "", "append, replace or create"},
        {"page MAIN\n  action a\n  GUI_SETTING local_data maybe\n  end\nend\n", "", "on or off"},
        {"page MAIN\n  action a\n  GUI_SETTING option\n  end\nend\n", "", "GUI_SETTING login"},
        {"page MAIN\n  action a\n  RUN_COMMANDS_DELAYED 65536\n  end\nend\n", "", "no number up to 65535"},
        {"page MAIN\n  action a\n  MAKE_COMMAND\n  end\nend\n", "", "needs a command template"},
        {"page MAIN\n  CALL 1 \"" + std::string(1001, 'a') + "\"\nend\n", "", "at most 1000"},
        {"page MAIN\n  action a\n  MAKE_COMMAND " + std::string(2068, 'c') + "\n  end\nend\n", "", "at most 2067"},
        {"page MAIN\nend\n", "--model-code QL245", "--model-code"},
        {"page MAIN\nend\n", "--type 8", "--type"},
        {"page MAIN\nend\n", "--size-rest 4", "--size-rest"},
        {"page MAIN\nend\n", "--date 31/13/2026", "--date"},
        {"page MAIN\nend\n", "--filler-files 60000 --filler-size 1048576", "filler files take more"},
    };
    for (const auto &c : cases) {
        const RunResult run = Make(c.source, c.options);
        if (std::string(c.message).empty()) {
            // HTML lines take quotes as they are: this one builds.
            EXPECT_EQ(run.status, 0) << run.errors;
            fs::remove(Output());
            continue;
        }
        EXPECT_NE(run.status, 0) << c.source;
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << c.source << "\n" << run.errors;
        EXPECT_FALSE(fs::exists(Output())) << c.source;
    }
}

}  // namespace
