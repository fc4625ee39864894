// Reading page source files: the top-level definitions, pages with their
// variables and actions, element templates and the settings file. The
// statement lines are kept as text and compiled once every name is known.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "mkrez_words.h"

namespace {

namespace fs = std::filesystem;

constexpr const char *VARIABLE_TYPES[] = {"none", "text", nullptr, nullptr, "netmask", "file", nullptr, "list", "number"};
constexpr const char *REQUIREMENTS[] = {"none", "required", "dependent", "optional"};
constexpr const char *CHECK_TYPES[] = {"none", "length", "range", "cfg"};
constexpr const char *PAGE_MODES[] = {"none", "non_local", "wiz_add", "wiz_set"};
constexpr const char *PAGE_ACCESS[] = {"none", "single", "multi"};
constexpr const char *PAGE_TYPES[] = {"none", "content", "popup", "help", "control", "inline", nullptr, "user"};
constexpr const char *PRIVILEGES[] = {nullptr, "user", "manager", "officer"};
constexpr uint8_t CHARS_DIGIT = 0x08;
constexpr uint8_t CHARS_NAME = 0x20;  // letters, digits, '_' and '-'
constexpr uint8_t CHARS_HEX = 0x10;
constexpr uint8_t CHARS_ALL = 0x40;
constexpr uint8_t CHARS_PRINTABLE = 0x80;

enum class blockT { Top, Page, Action, Element, Settings };

struct readerT {
    std::string path;
    uint32_t lineNumber = 0;
    blockT block = blockT::Top;
    rezSourceT *source = nullptr;
    std::string settings;  // the settings file's text so far
    std::string where() const { return path + ":" + std::to_string(lineNumber); }
};

bool Choose(const readerT &reader, const std::string &key, const std::string &value, const char *const *names,
            uint32_t count, uint32_t max, uint8_t *slot)
{
    const int choice = MkrezChoice(value, names, count, max);
    if (choice < 0)
        return MkrezFail(reader.where(), "bad value \"" + value + "\" for " + key);
    *slot = static_cast<uint8_t>(choice);
    return true;
}

bool Text(const readerT &reader, const std::string &key, const std::string &value, uint32_t size,
          std::string *slot)
{
    if (value.size() >= size)
        return MkrezFail(reader.where(), key + " is longer than " + std::to_string(size - 1) + " characters");
    *slot = value;
    return true;
}

bool Number(const readerT &reader, const std::string &key, const std::string &value, uint32_t max,
            uint32_t *slot)
{
    if (!MkrezNumber(value, max, slot))
        return MkrezFail(reader.where(), "bad number \"" + value + "\" for " + key);
    return true;
}

// One attribute of a variable line.
bool VariableAttribute(const readerT &reader, const std::string &key, const std::string &value,
                       rezVariableT *variable)
{
    uint32_t number = 0;
    if (key == "type")
        return Choose(reader, key, value, VARIABLE_TYPES, 9, 0xFF, &variable->type);
    if (key == "require")
        return Choose(reader, key, value, REQUIREMENTS, 4, 0xFF, &variable->requirement);
    if (key == "check")
        return Choose(reader, key, value, CHECK_TYPES, 4, 0xFF, &variable->checkType);
    if (key == "chars") {
        const int choice = value == "digit" ? CHARS_DIGIT : value == "all" ? CHARS_ALL
                           : value == "printable" ? CHARS_PRINTABLE : value == "name" ? CHARS_NAME
                           : value == "hex" ? CHARS_HEX : MkrezChoice(value, nullptr, 0, 0xFF);
        if (choice < 0)
            return MkrezFail(reader.where(), "bad value \"" + value + "\" for chars");
        variable->validChars = static_cast<uint8_t>(choice);
        return true;
    }
    if (key == "init")
        // The field holds the value and its NUL.
        return Text(reader, key, value, GUI_VARIABLE_VALUE_WIDTH, &variable->initial);
    if (key == "error")
        return Text(reader, key, value, GUI_VARIABLE_ERROR_WIDTH, &variable->error);
    if (key == "depvalue")
        return Text(reader, key, value, GUI_VARIABLE_VALUE_WIDTH, &variable->dependencyValue);
    if (key == "depends")
        return Text(reader, key, value, GUI_VARIABLE_NAME_WIDTH, &variable->dependsOn);
    if (key == "insert")
        // Resolved as a reference when the page is compiled.
        return Text(reader, key, value, 64, &variable->insertReference);
    if (key == "min" && Number(reader, key, value, UINT32_MAX, &number)) {
        variable->minimum = number;
        return true;
    }
    if (key == "max" && Number(reader, key, value, UINT32_MAX, &number)) {
        variable->maximum = number;
        return true;
    }
    if (key == "length" && Number(reader, key, value, 0xFFFF, &number)) {
        variable->maxLength = static_cast<uint16_t>(number);
        return true;
    }
    if (key == "number" && Number(reader, key, value, 0xFF, &number) && number != 0) {
        variable->number = static_cast<uint8_t>(number);
        return true;
    }
    if (key == "nv" && value.empty()) {
        variable->nonVolatile = 1;
        return true;
    }
    return MkrezFail(reader.where(), "bad variable attribute \"" + key + "\"");
}

// "global NAME ATTRS" and "var NAME ATTRS".
bool VariableRead(const readerT &reader, const std::vector<std::string> &words, rezVariableT *variable)
{
    if (words.size() < 2)
        return MkrezFail(reader.where(), "a variable needs a name");
    if (!Text(reader, "a variable's name", words[1], GUI_VARIABLE_NAME_WIDTH, &variable->name))
        return false;
    for (size_t i = 2; i < words.size(); i++) {
        std::string key, value;
        if (!MkrezAttribute(words[i], &key, &value) || !VariableAttribute(reader, key, value, variable))
            return false;
    }
    return true;
}

bool PageAttribute(const readerT &reader, const std::string &key, const std::string &value, rezPageT *page)
{
    uint32_t number = 0;
    if (key == "number") {
        if (!Number(reader, key, value, 0xFFFF, &number) || number == 0)
            return MkrezFail(reader.where(), "a page number is 1 to 65535");
        page->number = static_cast<uint16_t>(number);
        return true;
    }
    if (key == "mode")
        return Choose(reader, key, value, PAGE_MODES, 4, 0xFF, &page->mode);
    if (key == "access")
        return Choose(reader, key, value, PAGE_ACCESS, 3, 0xFF, &page->access);
    if (key == "type")
        return Choose(reader, key, value, PAGE_TYPES, 8, 0xFF, &page->type);
    if (key == "privilege")
        return Choose(reader, key, value, PRIVILEGES, 4, 0xFF, &page->privilege);
    return MkrezFail(reader.where(), "bad page attribute \"" + key + "\"");
}

bool PageBegin(readerT *reader, const std::vector<std::string> &words)
{
    rezPageT page;
    page.where = reader->where();
    if (words.size() < 2 || !Text(*reader, "a page's name", words[1], GUI_PAGE_NAME_WIDTH, &page.name))
        return words.size() < 2 ? MkrezFail(reader->where(), "a page needs a name") : false;
    for (size_t i = 2; i < words.size(); i++) {
        std::string key, value;
        if (!MkrezAttribute(words[i], &key, &value) || !PageAttribute(*reader, key, value, &page))
            return false;
    }
    reader->source->pages.push_back(page);
    reader->block = blockT::Page;
    return true;
}

// "element NAME SLOT:insert SLOT:literal ...".
bool ElementBegin(readerT *reader, const std::vector<std::string> &words)
{
    rezElementT element;
    if (words.size() < 2)
        return MkrezFail(reader->where(), "an element needs a name");
    element.name = words[1];
    for (size_t i = 2; i < words.size(); i++) {
        const size_t colon = words[i].find(':');
        const std::string kind = colon == std::string::npos ? "" : words[i].substr(colon + 1);
        if (colon == 0 || (kind != "insert" && kind != "literal"))
            return MkrezFail(reader->where(), "a slot is NAME:insert or NAME:literal, not \"" + words[i] + "\"");
        element.slotNames.push_back(words[i].substr(0, colon));
        element.slotKinds.push_back(kind == "insert" ? GUI_ATTRIBUTE_INSERT : REZ_ATTRIBUTE_LITERAL);
    }
    if (element.slotNames.size() > 0xFF)
        return MkrezFail(reader->where(), "an element has at most 255 slots");
    element.where = reader->where();
    reader->source->elements.push_back(element);
    reader->block = blockT::Element;
    return true;
}

// "file NAME PATH", PATH from the source file's folder.
bool FileRead(const readerT &reader, const std::vector<std::string> &words)
{
    rezFileT file;
    if (words.size() != 3)
        return MkrezFail(reader.where(), "file NAME PATH");
    if (!Text(reader, "an embedded file's name", words[1], GUI_FILE_NAME_WIDTH, &file.name))
        return false;
    std::string path = words[2];
    if (!path.empty() && path[0] == '"' && !MkrezUnquote(words[2], &path))
        return MkrezFail(reader.where(), "bad quoted path");
    const fs::path host = fs::path(reader.path).parent_path() / path;
    std::error_code error;
    if (!fs::is_regular_file(host, error))
        return MkrezFail(reader.where(), "no file \"" + host.string() + "\"");
    std::ifstream stream(host, std::ios::binary);
    file.contents.assign(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
    if (stream.bad())
        return MkrezFail(reader.where(), "cannot read \"" + host.string() + "\"");
    reader.source->files.push_back(file);
    return true;
}

bool TopLine(readerT *reader, const std::vector<std::string> &words)
{
    rezSourceT *source = reader->source;
    const std::string &verb = words[0];
    if (verb == "define") {
        if (words.size() != 3)
            return MkrezFail(reader->where(), "define NAME VALUE");
        source->defines[words[1]] = words[2];
        return true;
    }
    if (verb == "file")
        return FileRead(*reader, words);
    if (verb == "settings") {
        if (words.size() != 2 || !source->settingsName.empty())
            return MkrezFail(reader->where(), words.size() != 2 ? "settings NAME" : "a second settings file");
        if (!Text(*reader, "the settings file's name", words[1], GUI_SETTINGS_NAME_WIDTH, &source->settingsName))
            return false;
        reader->block = blockT::Settings;
        return true;
    }
    if (verb == "global") {
        rezVariableT variable;
        if (!VariableRead(*reader, words, &variable))
            return false;
        source->globals.push_back(variable);
        return true;
    }
    if (verb == "element")
        return ElementBegin(reader, words);
    if (verb == "page")
        return PageBegin(reader, words);
    return MkrezFail(reader->where(), "unknown definition \"" + verb + "\"");
}

// A line of HTML, of the page or of its action being read.
bool HtmlLine(readerT *reader, const std::string &line)
{
    rezPageT &page = reader->source->pages.back();
    std::vector<rezLineT> &lines = reader->block == blockT::Action ? page.actions.back().lines : page.lines;
    lines.push_back({line[0] == '|' ? line.substr(1) : line, reader->where(), true});
    return true;
}

bool PageLine(readerT *reader, const std::string &line, const std::vector<std::string> &words)
{
    rezPageT &page = reader->source->pages.back();
    if (words[0] == "end") {
        reader->block = blockT::Top;
        return true;
    }
    if (words[0] == "var") {
        rezVariableT variable;
        if (!VariableRead(*reader, words, &variable))
            return false;
        page.variables.push_back(variable);
        return true;
    }
    if (words[0] == "action") {
        rezActionT action;
        if (words.size() != 2 || !Text(*reader, "an action's name", words[1], GUI_ACTION_NAME_WIDTH, &action.name))
            return words.size() != 2 ? MkrezFail(reader->where(), "action NAME") : false;
        page.actions.push_back(action);
        reader->block = blockT::Action;
        return true;
    }
    page.lines.push_back({line, reader->where(), false});
    return true;
}

bool ActionLine(readerT *reader, const std::string &line, const std::vector<std::string> &words)
{
    if (words[0] == "end") {
        reader->block = blockT::Page;
        return true;
    }
    reader->source->pages.back().actions.back().lines.push_back({line, reader->where(), false});
    return true;
}

// The settings file's text ends with "end"; its lines get CR LF. The unit
// stores only pairs of a name and a value each shorter than 32 characters
// and stops reading at a blank line or a second "=", so the maker refuses
// what it would lose, and a file the unit would not read at all.
bool SettingsLine(readerT *reader, const std::string &line)
{
    if (line == "end") {
        if (reader->settings.size() >= GUI_SETTINGS_FILE_MAX)
            return MkrezFail(reader->where(), "the settings file is " + std::to_string(GUI_SETTINGS_FILE_MAX) +
                                                  " bytes or longer");
        rezFileT file{reader->source->settingsName,
                      std::vector<uint8_t>(reader->settings.begin(), reader->settings.end())};
        reader->source->files.push_back(file);
        reader->block = blockT::Top;
        return true;
    }
    const size_t equals = line.find('=');
    if (equals == std::string::npos || line.find('=', equals + 1) != std::string::npos ||
        equals >= GUI_SETTING_TEXT_MAX || line.size() - equals - 1 >= GUI_SETTING_TEXT_MAX)
        return MkrezFail(reader->where(), "a setting is NAME=VALUE, each shorter than " +
                                              std::to_string(GUI_SETTING_TEXT_MAX) + " characters");
    reader->settings += line + "\r\n";
    return true;
}

bool ElementLine(readerT *reader, const std::string &raw)
{
    rezElementT &element = reader->source->elements.back();
    if (raw == "end") {
        reader->block = blockT::Top;
        return true;
    }
    element.templateText += raw + "\n";
    return true;
}

std::string Trimmed(const std::string &line)
{
    const size_t start = line.find_first_not_of(" \t");
    const size_t end = line.find_last_not_of(" \t\r");
    return start == std::string::npos ? "" : line.substr(start, end - start + 1);
}

bool LineRead(readerT *reader, const std::string &raw)
{
    const std::string line = Trimmed(raw);
    if (reader->block == blockT::Settings)
        return SettingsLine(reader, line);
    if (reader->block == blockT::Element)
        return ElementLine(reader, line);
    if (line.empty() || line[0] == '#')
        return true;
    const bool inPage = reader->block == blockT::Page || reader->block == blockT::Action;
    if (inPage && (line[0] == '<' || line[0] == '|'))
        return HtmlLine(reader, line);
    std::vector<std::string> words;
    if (!MkrezWords(line, &words))
        return MkrezFail(reader->where(), "a quote is left open");
    switch (reader->block) {
    case blockT::Top: return TopLine(reader, words);
    case blockT::Page: return PageLine(reader, line, words);
    case blockT::Action: return ActionLine(reader, line, words);
    default: return false;
    }
}

}  // namespace

bool MkrezSourceRead(const std::string &path, rezSourceT *source)
{
    std::ifstream stream(path);
    if (!stream)
        return MkrezFail(path, "cannot be read");
    readerT reader;
    reader.path = path;
    reader.source = source;
    std::string line;
    while (std::getline(stream, line)) {
        reader.lineNumber++;
        if (!LineRead(&reader, line))
            return false;
    }
    if (stream.bad())
        return MkrezFail(path, "cannot be read");
    if (reader.block != blockT::Top)
        return MkrezFail(reader.where(), "a page, action, element or settings file has no \"end\"");
    return true;
}
