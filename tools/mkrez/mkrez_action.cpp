// Compiling the statements that only page actions run, and MAKE_COMMAND,
// which builds command lines in pages and actions alike.
#include "mkrez_statement.h"
#include "mkrez_words.h"

namespace {

// The variable types of the file and list statements (the engine's
// GUI_VARIABLE_FILE and GUI_VARIABLE_LIST).
constexpr uint8_t VARIABLE_FILE = 5;
constexpr uint8_t VARIABLE_LIST = 7;

// The statements without operands.
struct bareT {
    const char *verb;
    uint8_t code;
};
constexpr bareT BARE[] = {
    {"STORE_INPUTS", GUI_CODE_STORE_INPUTS},
    {"CHECK_INPUTS", GUI_CODE_CHECK_INPUTS},
    {"PAGE_BACK", GUI_CODE_PAGE_BACK},
    {"PAGE_PUSH", GUI_CODE_PAGE_PUSH},
    {"RETURN_IF_ERRORS", GUI_CODE_RETURN_IF_ERRORS},
    {"REMEMBER_PAGE", GUI_CODE_REMEMBER_PAGE},
    {"RUN_COMMANDS", GUI_CODE_RUN_COMMANDS},
    {"WRITE_CONFIG_GUI", GUI_CODE_WRITE_CONFIG_GUI},
    {"SHOW_COMMAND_OUTPUT", GUI_CODE_SHOW_COMMAND_OUTPUT},
    {"COMMAND_ERROR", GUI_CODE_COMMAND_ERROR},
    {"CLEAR_ERRORS", GUI_CODE_CLEAR_ERRORS},
};

constexpr const char *ACTION_ONLY[] = {
    "GOTO_PAGE", "RESET_PAGE", "RUN_COMMANDS_DELAYED", "GUI_SETTING", "WRITE_FILE", "CREATE_CONFIG",
    "LIST_ADD", "LIST_REMOVE", "LIST_NAMES", "LIST_CONTAINS", "SAVE_FILE_VARIABLE", "WAIT",
};

// GUI_SETTING kinds by name, at their numbers: the value a name takes is
// given after it.
constexpr const char *SETTING_KINDS[] = {nullptr, "login", "local_data", "option", nullptr, nullptr,
                                         "content_type"};
static_assert(GUI_SETTING_LOGIN_AGAIN == 1 && GUI_SETTING_LOCAL_DATA == 2 && GUI_SETTING_OPTION_WORD == 3 &&
              GUI_SETTING_CONTENT_TYPE == 6);

// WRITE_FILE modes by name, at their numbers (any mode but append and
// create replaces the file).
constexpr const char *WRITE_MODES[] = {nullptr, "append", "replace", "create"};
static_assert(GUI_WRITE_FILE_APPEND == 1 && GUI_WRITE_FILE_CREATE == 3);

// CREATE_CONFIG: the installation slots' files, or a name.
constexpr uint8_t CONFIG_TEMPORARY = GUI_CREATE_CONFIG_SLOT0;
constexpr uint8_t CONFIG_PREFERRED = 2;
constexpr uint8_t CONFIG_NAMED = GUI_CREATE_CONFIG_NAMED;

constexpr uint8_t WAIT_RESPONSE = 1;
constexpr uint8_t WAIT_TIME = 2;

// A page name field: the name of a page of the source, or empty.
bool PageOperand(const rezStatementT &s, const char *form)
{
    if (s.words.size() > 2)
        return MkrezFail(s.where, std::string("the statement is ") + form);
    const std::string name = s.words.size() == 2 ? s.words[1] : "";
    bool found = name.empty();
    for (const rezPageT &page : s.source->pages)
        found = found || page.name == name;
    if (!found)
        return MkrezFail(s.where, "no page \"" + name + "\"");
    std::vector<uint8_t> field(GUI_PAGE_OPERAND_SIZE, 0);
    std::copy(name.begin(), name.end(), field.begin());
    s.block->insert(s.block->end(), field.begin(), field.end());
    return true;
}

// A length byte and the text; the callers hold the text to its limit.
void CountedText(const rezStatementT &s, const std::string &text)
{
    s.block->push_back(static_cast<uint8_t>(text.size()));
    s.block->insert(s.block->end(), text.begin(), text.end());
}

bool FileName(const rezStatementT &s, const std::string &word, std::string *name)
{
    if (!MkrezUnquote(word, name) || name->empty())
        return MkrezFail(s.where, "a file name is \"name\"");
    if (name->size() > GUI_FILE_OPERAND_MAX)
        return MkrezFail(s.where, "a file name is at most " + std::to_string(GUI_FILE_OPERAND_MAX) + " characters");
    return true;
}

// A reference that must name a variable of the given type.
bool VariableOperand(const rezStatementT &s, const std::string &text, uint8_t type, const char *kind)
{
    rezInsertT insert;
    if (!MkrezReference(*s.source, s.page, text, s.where, &insert))
        return false;
    const rezVariableT *variable = MkrezVariableOf(*s.source, s.page, insert);
    if (variable == nullptr || variable->type != type)
        return MkrezFail(s.where, "\"" + text + "\" is no " + kind + " variable");
    MkrezInsertPut(insert, s.block);
    return true;
}

bool Number(const rezStatementT &s, const std::string &text, uint32_t max, uint32_t *value)
{
    if (!MkrezNumber(text, max, value))
        return MkrezFail(s.where, "\"" + text + "\" is no number up to " + std::to_string(max));
    return true;
}

// The template as the command buffer takes it: a literal % doubled, \n a
// line break, other backslash pairs (\s \l \b \\) as they are.
std::string TemplatePiece(const std::string &piece)
{
    std::string out;
    for (size_t i = 0; i < piece.size(); i++) {
        const char c = piece[i];
        if (c == '%') {
            out += "%%";
        } else if (c == '\\' && i + 1 < piece.size()) {
            out += piece[i + 1] == 'n' ? std::string(1, '\n') : piece.substr(i, 2);
            i++;
        } else {
            out += c;
        }
    }
    return out;
}

// MAKE_COMMAND text with {REF} inserts
bool MakeCommand(const rezStatementT &s)
{
    if (s.rest.empty())
        return MkrezFail(s.where, "MAKE_COMMAND needs a command template");
    std::vector<std::string> pieces, marks;
    MkrezTemplateScan(s.rest, &pieces, &marks);
    std::string text = TemplatePiece(pieces[0]);
    std::vector<rezInsertT> inserts(marks.size());
    for (size_t i = 0; i < marks.size(); i++) {
        if (!MkrezReference(*s.source, s.page, marks[i], s.where, &inserts[i]))
            return false;
        text += "%s" + TemplatePiece(pieces[i + 1]);
    }
    if (text.size() > GUI_COMMAND_TEMPLATE_MAX)
        return MkrezFail(s.where, "a command template is at most " + std::to_string(GUI_COMMAND_TEMPLATE_MAX) +
                                      " bytes");
    if (inserts.size() > 0xFF)
        return MkrezFail(s.where, "more than 255 inserts");
    s.block->push_back(GUI_CODE_MAKE_COMMAND);
    MkrezPut16(s.block, static_cast<uint32_t>(text.size()));
    s.block->insert(s.block->end(), text.begin(), text.end());
    s.block->push_back(static_cast<uint8_t>(inserts.size()));
    for (const rezInsertT &insert : inserts)
        MkrezInsertPut(insert, s.block);
    return true;
}

// GUI_SETTING login | local_data on|off | option N | content_type | KIND VALUE
bool GuiSetting(const rezStatementT &s)
{
    const char *form = "GUI_SETTING login|local_data on|off|option N|content_type|KIND VALUE";
    if (s.words.size() < 2 || s.words.size() > 3)
        return MkrezFail(s.where, std::string("the statement is ") + form);
    const int kind = MkrezChoice(s.words[1], SETTING_KINDS, 7, 0xFF);
    if (kind < 0)
        return MkrezFail(s.where, std::string("the statement is ") + form);
    uint32_t number = 0;
    const bool named = !MkrezNumber(s.words[1], 0xFF, &number);
    const bool takesValue = !named || kind == GUI_SETTING_LOCAL_DATA || kind == GUI_SETTING_OPTION_WORD;
    if (takesValue != (s.words.size() == 3))
        return MkrezFail(s.where, std::string("the statement is ") + form);
    uint32_t value = 0;
    if (named && kind == GUI_SETTING_LOCAL_DATA) {
        if (s.words[2] != "on" && s.words[2] != "off")
            return MkrezFail(s.where, "local_data is on or off");
        value = s.words[2] == "on" ? 1 : 0;
    } else if (takesValue && !Number(s, s.words[2], 0xFF, &value)) {
        return false;
    }
    s.block->push_back(GUI_CODE_GUI_SETTING);
    s.block->push_back(static_cast<uint8_t>(kind));
    s.block->push_back(static_cast<uint8_t>(value));
    return true;
}

// WRITE_FILE "name" append|replace|create|N
bool WriteFile(const rezStatementT &s)
{
    std::string name;
    if (!MkrezWordCount(s, 3, "WRITE_FILE \"name\" append|replace|create") || !FileName(s, s.words[1], &name))
        return false;
    const int mode = MkrezChoice(s.words[2], WRITE_MODES, 4, 0xFF);
    if (mode < 0)
        return MkrezFail(s.where, "a WRITE_FILE mode is append, replace or create");
    s.block->push_back(GUI_CODE_WRITE_FILE);
    CountedText(s, name);
    s.block->push_back(static_cast<uint8_t>(mode));
    return true;
}

// CREATE_CONFIG "name" | temporary | preferred
bool CreateConfig(const rezStatementT &s)
{
    if (!MkrezWordCount(s, 2, "CREATE_CONFIG \"name\"|temporary|preferred"))
        return false;
    std::string name;
    uint8_t kind = CONFIG_NAMED;
    if (s.words[1] == "temporary" || s.words[1] == "preferred")
        kind = s.words[1] == "temporary" ? CONFIG_TEMPORARY : CONFIG_PREFERRED;
    else if (!FileName(s, s.words[1], &name))
        return false;
    s.block->push_back(GUI_CODE_CREATE_CONFIG);
    CountedText(s, name);
    s.block->push_back(kind);
    return true;
}

// LIST_ADD {LIST}, LIST_REMOVE {LIST}; LIST_NAMES and LIST_CONTAINS
// {LIST} "value".
bool List(const rezStatementT &s, uint8_t code, bool withValue)
{
    if (!MkrezWordCount(s, withValue ? 3 : 2, withValue ? "LIST_NAMES|LIST_CONTAINS {LIST} \"value\""
                                                        : "LIST_ADD|LIST_REMOVE {LIST}"))
        return false;
    std::string value;
    if (withValue && (!MkrezUnquote(s.words[2], &value) || value.size() > GUI_LIST_VALUE_OPERAND_MAX))
        return MkrezFail(s.where, "a list value is \"text\" of at most " + std::to_string(GUI_LIST_VALUE_OPERAND_MAX) +
                                      " characters");
    s.block->push_back(code);
    if (!VariableOperand(s, s.words[1], VARIABLE_LIST, "list"))
        return false;
    if (withValue)
        CountedText(s, value);
    return true;
}

// RUN_COMMANDS_DELAYED TICKS (100 ms each)
bool RunDelayed(const rezStatementT &s)
{
    uint32_t ticks = 0;
    if (!MkrezWordCount(s, 2, "RUN_COMMANDS_DELAYED TICKS") || !Number(s, s.words[1], 0xFFFF, &ticks))
        return false;
    s.block->push_back(GUI_CODE_RUN_COMMANDS_DELAYED);
    MkrezPut16(s.block, ticks);
    return true;
}

// WAIT response | WAIT TICKS | WAIT TYPE PARAMETER TIME
bool Wait(const rezStatementT &s)
{
    uint32_t type = 0, parameter = WAIT_TIME, time = 0;
    if (s.words.size() == 2 && s.words[1] == "response") {
        parameter = WAIT_RESPONSE;
    } else if (s.words.size() == 2) {
        if (!Number(s, s.words[1], 0xFF, &time))
            return false;
    } else if (s.words.size() != 4 || !Number(s, s.words[1], 0xFF, &type) ||
               !Number(s, s.words[2], 0xFF, &parameter) || !Number(s, s.words[3], 0xFF, &time)) {
        return MkrezFail(s.where, "the statement is WAIT response|TICKS|TYPE PARAMETER TIME");
    }
    s.block->push_back(GUI_CODE_WAIT);
    s.block->push_back(static_cast<uint8_t>(type));
    s.block->push_back(static_cast<uint8_t>(parameter));
    s.block->push_back(static_cast<uint8_t>(time));
    return true;
}

}  // namespace

bool MkrezActionOnly(const std::string &verb)
{
    for (const bareT &bare : BARE) {
        if (verb == bare.verb)
            return true;
    }
    for (const char *name : ACTION_ONLY) {
        if (verb == name)
            return true;
    }
    return false;
}

bool MkrezActionStatementCompile(const rezStatementT &s, bool *known)
{
    const std::string &verb = s.words[0];
    *known = true;
    for (const bareT &bare : BARE) {
        if (verb != bare.verb)
            continue;
        if (!MkrezWordCount(s, 1, "a word alone"))
            return false;
        s.block->push_back(bare.code);
        return true;
    }
    if (verb == "MAKE_COMMAND")
        return MakeCommand(s);
    if (verb == "GOTO_PAGE") {
        s.block->push_back(GUI_CODE_GOTO_PAGE);
        return PageOperand(s, "GOTO_PAGE [PAGE]");
    }
    if (verb == "RESET_PAGE") {
        s.block->push_back(GUI_CODE_RESET_PAGE);
        return PageOperand(s, "RESET_PAGE [PAGE]");
    }
    if (verb == "RUN_COMMANDS_DELAYED")
        return RunDelayed(s);
    if (verb == "GUI_SETTING")
        return GuiSetting(s);
    if (verb == "WRITE_FILE")
        return WriteFile(s);
    if (verb == "CREATE_CONFIG")
        return CreateConfig(s);
    if (verb == "LIST_ADD")
        return List(s, GUI_CODE_LIST_ADD, false);
    if (verb == "LIST_REMOVE")
        return List(s, GUI_CODE_LIST_REMOVE, false);
    if (verb == "LIST_NAMES")
        return List(s, GUI_CODE_LIST_NAMES, true);
    if (verb == "LIST_CONTAINS")
        return List(s, GUI_CODE_LIST_CONTAINS, true);
    if (verb == "SAVE_FILE_VARIABLE") {
        if (!MkrezWordCount(s, 2, "SAVE_FILE_VARIABLE {FILE}"))
            return false;
        s.block->push_back(GUI_CODE_SAVE_FILE_VARIABLE);
        return VariableOperand(s, s.words[1], VARIABLE_FILE, "file");
    }
    if (verb == "WAIT")
        return Wait(s);
    *known = false;
    return false;
}
