// Compiling the statement lines of a page into the byte code the page
// interpreter runs, one handler per statement.
#include <cstring>

#include "mkrez_statement.h"
#include "mkrez_words.h"

namespace {

constexpr char SET_PREFIX[] = "%s := ";
constexpr char INSERT_WORD[] = "%s";
constexpr uint32_t STORED_VALUE_MAX = 0xFFFF;

using statementT = rezStatementT;

bool Insert(const statementT &s, const std::string &text, rezInsertT *insert)
{
    return MkrezReference(*s.source, s.page, text, s.where, insert);
}

// A length (2), the text and the inserts with their count (1), as IF and
// SET take them.
bool TextWithInserts(const statementT &s, const std::string &text, const std::vector<rezInsertT> &inserts)
{
    if (text.size() > GUI_CONDITION_TEXT_MAX)
        return MkrezFail(s.where, "the text is longer than " + std::to_string(GUI_CONDITION_TEXT_MAX) + " bytes");
    if (inserts.size() > 0xFF)
        return MkrezFail(s.where, "more than 255 inserts");
    MkrezPut16(s.block, static_cast<uint32_t>(text.size()));
    s.block->insert(s.block->end(), text.begin(), text.end());
    s.block->push_back(static_cast<uint8_t>(inserts.size()));
    for (const rezInsertT &insert : inserts)
        MkrezInsertPut(insert, s.block);
    return true;
}

bool Bare(const statementT &s, uint8_t code)
{
    if (!MkrezWordCount(s, 1, "a word alone"))
        return false;
    s.block->push_back(code);
    return true;
}

bool Create(const statementT &s)
{
    rezInsertT list;
    if (!MkrezWordCount(s, 2, "CREATE REF") || !Insert(s, s.words[1], &list))
        return false;
    s.block->push_back(GUI_CODE_CREATE);
    MkrezPut16(s.block, list.module);
    s.block->push_back(list.type);
    return true;
}

// CREATE_SELECT REF FIELD="text" FIELD={REF} ...
bool CreateSelect(const statementT &s)
{
    rezInsertT list;
    if (s.words.size() < 2 || !Insert(s, s.words[1], &list))
        return s.words.size() < 2 ? MkrezFail(s.where, "CREATE_SELECT REF FIELD=VALUE ...") : false;
    if (s.words.size() - 2 > GUI_SELECT_FIELDS_MAX)
        return MkrezFail(s.where, "at most " + std::to_string(GUI_SELECT_FIELDS_MAX) + " selection fields");
    s.block->push_back(GUI_CODE_CREATE_SELECT);
    MkrezPut16(s.block, list.module);
    s.block->push_back(list.type);
    s.block->push_back(static_cast<uint8_t>(s.words.size() - 2));
    for (size_t i = 2; i < s.words.size(); i++) {
        const size_t equals = s.words[i].find('=');
        std::vector<uint32_t> numbers;
        uint32_t field = 0;
        if (equals == std::string::npos)
            return MkrezFail(s.where, "a selection field is FIELD=\"text\" or FIELD={REF}");
        const std::string name = s.words[i].substr(0, equals);
        const std::string value = s.words[i].substr(equals + 1);
        const auto defined = s.source->defines.find(name);
        if (!MkrezNumber(defined != s.source->defines.end() ? defined->second : name, 0xFFFF, &field))
            return MkrezFail(s.where, "\"" + name + "\" is no field number");
        std::string text;
        if (MkrezUnquote(value, &text)) {
            if (text.size() > 0xFF)
                return MkrezFail(s.where, "a selection text is at most 255 bytes");
            s.block->push_back(GUI_SELECT_LITERAL);
            MkrezPut16(s.block, field);
            s.block->push_back(static_cast<uint8_t>(text.size()));
            s.block->insert(s.block->end(), text.begin(), text.end());
            continue;
        }
        rezInsertT insert;
        if (!Insert(s, value, &insert))
            return false;
        s.block->push_back(GUI_SELECT_LITERAL + 1);
        MkrezPut16(s.block, field);
        MkrezInsertPut(insert, s.block);
    }
    return true;
}

bool Join(const statementT &s)
{
    rezInsertT child, parent;
    if (!MkrezWordCount(s, 3, "JOIN {CHILD} {PARENT}") || !Insert(s, s.words[1], &child) ||
        !Insert(s, s.words[2], &parent))
        return false;
    s.block->push_back(GUI_CODE_JOIN);
    MkrezInsertPut(child, s.block);
    MkrezInsertPut(parent, s.block);
    return true;
}

bool If(const statementT &s)
{
    std::string text;
    std::vector<rezInsertT> inserts;
    if (s.rest.empty())
        return MkrezFail(s.where, "IF needs a condition");
    s.block->push_back(GUI_CODE_IF);
    return MkrezInsertsSubstitute(s, s.rest, &text, &inserts) && TextWithInserts(s, text, inserts);
}

// One insert after the code: FOR_EACH and CLEAR.
bool OneInsert(const statementT &s, uint8_t code)
{
    rezInsertT insert;
    if (!MkrezWordCount(s, 2, "the statement and one {REF}") || !Insert(s, s.words[1], &insert))
        return false;
    s.block->push_back(code);
    MkrezInsertPut(insert, s.block);
    return true;
}

bool Order(const statementT &s)
{
    rezInsertT field;
    if (!MkrezWordCount(s, 3, "ORDER {REF} name,name,...") || !Insert(s, s.words[1], &field))
        return false;
    const std::string &names = s.words[2];
    if (names.size() > GUI_ORDER_TEXT_MAX)
        return MkrezFail(s.where, "ORDER names at most " + std::to_string(GUI_ORDER_TEXT_MAX) + " bytes");
    s.block->push_back(GUI_CODE_ORDER);
    MkrezPut16(s.block, field.module);
    s.block->push_back(field.type);
    MkrezPut16(s.block, field.field);
    MkrezPut16(s.block, static_cast<uint32_t>(names.size()));
    s.block->insert(s.block->end(), names.begin(), names.end());
    return true;
}

// SET {VARIABLE} := expression
bool Set(const statementT &s)
{
    if (s.words.size() < 3 || s.words[2] != ":=")
        return MkrezFail(s.where, "SET {VARIABLE} := expression");
    rezInsertT target;
    if (!Insert(s, s.words[1], &target))
        return false;
    const size_t at = s.rest.find(":=");
    std::string expression = s.rest.substr(at + 2);
    expression.erase(0, expression.find_first_not_of(' '));
    std::string text;
    std::vector<rezInsertT> inserts{target};
    if (!MkrezInsertsSubstitute(s, expression, &text, &inserts))
        return false;
    s.block->push_back(GUI_CODE_SET);
    return TextWithInserts(s, SET_PREFIX + text, inserts);
}

// A value kept in the file: flag, length (2) and the bytes, found by its
// offset from the start of the file.
uint32_t StoredAdd(const statementT &s, const std::string &value)
{
    const auto offset = static_cast<uint32_t>(GUI_REZ_HEADER_SIZE + s.stored->size());
    s.stored->push_back(GUI_STORED_VALUE_FLAG);
    MkrezPut16(s.stored, static_cast<uint32_t>(value.size()));
    s.stored->insert(s.stored->end(), value.begin(), value.end());
    return offset;
}

bool ElementOperand(const statementT &s, const rezElementT &element, size_t slot, const std::string &value)
{
    if (element.slotKinds[slot] == GUI_ATTRIBUTE_INSERT) {
        rezInsertT insert;
        if (!Insert(s, value, &insert))
            return false;
        MkrezInsertPut(insert, s.block);
        return true;
    }
    const bool keep = !value.empty() && value[0] == '@';
    std::string text;
    if (!MkrezUnquote(keep ? value.substr(1) : value, &text))
        return MkrezFail(s.where, "slot " + element.slotNames[slot] + " takes \"text\" or @\"text\"");
    if (text.size() > STORED_VALUE_MAX)
        return MkrezFail(s.where, "a literal is at most 65535 bytes");
    if (keep || text.size() >= GUI_ATTRIBUTE_STORED) {
        s.block->push_back(GUI_ATTRIBUTE_STORED);
        MkrezPut32(s.block, StoredAdd(s, text));
        return true;
    }
    s.block->push_back(static_cast<uint8_t>(text.size()));
    s.block->insert(s.block->end(), text.begin(), text.end());
    return true;
}

// ELEMENT NAME SLOT=VALUE ...: every slot given once.
bool Element(const statementT &s)
{
    if (s.words.size() < 2)
        return MkrezFail(s.where, "ELEMENT NAME SLOT=VALUE ...");
    const rezElementT *element = nullptr;
    for (const rezElementT &candidate : s.source->elements) {
        if (!candidate.name.empty() && candidate.name == s.words[1])
            element = &candidate;
    }
    if (element == nullptr)
        return MkrezFail(s.where, "no element \"" + s.words[1] + "\"");
    std::vector<std::string> values(element->slotNames.size());
    std::vector<bool> given(element->slotNames.size(), false);
    for (size_t i = 2; i < s.words.size(); i++) {
        const size_t equals = s.words[i].find('=');
        size_t slot = 0;
        while (slot < element->slotNames.size() && element->slotNames[slot] != s.words[i].substr(0, equals))
            slot++;
        if (equals == std::string::npos || slot == element->slotNames.size() || given[slot])
            return MkrezFail(s.where, "\"" + s.words[i] + "\" is no slot of " + element->name + " given once");
        values[slot] = s.words[i].substr(equals + 1);
        given[slot] = true;
    }
    s.block->push_back(GUI_CODE_ELEMENT);
    MkrezPut16(s.block, element->number);
    for (size_t slot = 0; slot < values.size(); slot++) {
        if (!given[slot])
            return MkrezFail(s.where, "slot " + element->slotNames[slot] + " has no value");
        if (!ElementOperand(s, *element, slot, values[slot]))
            return false;
    }
    return true;
}

bool Call(const statementT &s)
{
    uint32_t index = 0;
    std::string text;
    if (!MkrezWordCount(s, 3, "CALL N \"argument\"") || !MkrezNumber(s.words[1], 0xFF, &index) ||
        !MkrezUnquote(s.words[2], &text))
        return MkrezFail(s.where, "CALL N \"argument\"");
    if (text.size() > GUI_CALL_ARGUMENT_MAX)
        return MkrezFail(s.where, "a CALL argument is at most " + std::to_string(GUI_CALL_ARGUMENT_MAX) + " bytes");
    s.block->push_back(GUI_CODE_CALL);
    s.block->push_back(static_cast<uint8_t>(index));
    MkrezPut16(s.block, static_cast<uint32_t>(text.size()));
    s.block->insert(s.block->end(), text.begin(), text.end());
    return true;
}

bool PrintDebug(const statementT &s)
{
    if (s.words.size() > 2 || (s.words.size() == 2 && s.words[1] != "keep"))
        return MkrezFail(s.where, "PRINT_DEBUG [keep]");
    s.block->push_back(GUI_CODE_PRINT_DEBUG);
    s.block->push_back(s.words.size() == 2 ? 1 : 0);
    return true;
}

// BYTES hh hh ...: bytes as they are.
bool Bytes(const statementT &s)
{
    for (size_t i = 1; i < s.words.size(); i++) {
        const std::string &word = s.words[i];
        char *end = nullptr;
        const unsigned long value = strtoul(word.c_str(), &end, 16);
        if (word.empty() || word.size() > 2 || *end != '\0' || value > 0xFF)
            return MkrezFail(s.where, "\"" + word + "\" is no hexadecimal byte");
        s.block->push_back(static_cast<uint8_t>(value));
    }
    return true;
}

}  // namespace

void MkrezPut16(std::vector<uint8_t> *bytes, uint32_t value)
{
    bytes->push_back(static_cast<uint8_t>(value >> 8));
    bytes->push_back(static_cast<uint8_t>(value));
}

void MkrezPut32(std::vector<uint8_t> *bytes, uint32_t value)
{
    MkrezPut16(bytes, value >> 16);
    MkrezPut16(bytes, value);
}

bool MkrezWordCount(const rezStatementT &s, size_t count, const char *form)
{
    if (s.words.size() != count)
        return MkrezFail(s.where, std::string("the statement is ") + form);
    return true;
}

bool MkrezInsertsSubstitute(const rezStatementT &s, const std::string &text, std::string *out,
                            std::vector<rezInsertT> *inserts)
{
    std::vector<std::string> pieces, marks;
    MkrezTemplateScan(text, &pieces, &marks);
    *out = pieces[0];
    for (size_t i = 0; i < marks.size(); i++) {
        rezInsertT insert;
        if (!Insert(s, marks[i], &insert))
            return false;
        inserts->push_back(insert);
        *out += INSERT_WORD + pieces[i + 1];
    }
    return true;
}

bool MkrezStatementCompile(rezSourceT *source, const rezPageT &page, const rezLineT &line, bool action,
                           std::vector<uint8_t> *block, std::vector<uint8_t> *stored)
{
    std::vector<std::string> words;
    if (!MkrezWords(line.text, &words) || words.empty())
        return MkrezFail(line.where, "a quote is left open");
    const size_t after = line.text.find_first_of(" \t");
    std::string rest = after == std::string::npos ? "" : line.text.substr(after);
    rest.erase(0, rest.find_first_not_of(" \t"));
    const statementT s{source, &page, line.where, words, rest, block, stored};
    const std::string &verb = words[0];
    // The interpreters take these codes as incorrect statements.
    if (action && verb == "ELEMENT")
        return MkrezFail(line.where, "an action writes no HTML: ELEMENT belongs to the page");
    if (!action && MkrezActionOnly(verb))
        return MkrezFail(line.where, verb + " runs in an action only");
    if (verb == "CREATE")
        return Create(s);
    if (verb == "CREATE_SELECT")
        return CreateSelect(s);
    if (verb == "JOIN")
        return Join(s);
    if (verb == "IF")
        return If(s);
    if (verb == "ELSE")
        return Bare(s, GUI_CODE_ELSE);
    if (verb == "END_IF")
        return Bare(s, GUI_CODE_END_IF);
    if (verb == "FOR_EACH")
        return OneInsert(s, GUI_CODE_FOR_EACH);
    if (verb == "END_LOOP")
        return Bare(s, GUI_CODE_END_LOOP);
    if (verb == "ORDER")
        return Order(s);
    if (verb == "ELEMENT")
        return Element(s);
    if (verb == "SET")
        return Set(s);
    if (verb == "CALL")
        return Call(s);
    if (verb == "CLEAR")
        return OneInsert(s, GUI_CODE_CLEAR);
    if (verb == "PRINT_DEBUG")
        return PrintDebug(s);
    if (verb == "BYTES")
        return Bytes(s);
    bool known = false;
    const bool compiled = MkrezActionStatementCompile(s, &known);
    if (known)
        return compiled;
    return MkrezFail(line.where, "unknown statement \"" + verb + "\"");
}
