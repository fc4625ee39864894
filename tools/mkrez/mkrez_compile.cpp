// Turning the page source into the file's records: numbers for pages,
// variables and elements, every name checked, element templates encoded
// and each page's and action's statement lines compiled into its block.
#include <set>

#include "mkrez_words.h"

namespace {

constexpr uint8_t VARIABLE_DEPENDENT = 2;

bool NumberPages(rezSourceT *source)
{
    std::set<uint32_t> numbers;
    std::set<std::string> names;
    for (const rezPageT &page : source->pages) {
        if (!names.insert(page.name).second)
            return MkrezFail(page.where, "a second page " + page.name);
        if (page.number != 0 && !numbers.insert(page.number).second)
            return MkrezFail(page.where, "a second page numbered " + std::to_string(page.number));
    }
    uint32_t next = 1;
    for (rezPageT &page : source->pages) {
        if (page.number != 0)
            continue;
        while (numbers.count(next) != 0)
            next++;
        if (next > 0xFFFF)
            return MkrezFail(page.where, "more than 65535 pages");
        page.number = static_cast<uint16_t>(next);
        numbers.insert(next);
    }
    return true;
}

// Numbers a table's variables (given numbers kept, the others from 1) and
// checks its names.
bool NumberVariables(std::vector<rezVariableT> *variables, const std::string &where)
{
    std::set<uint32_t> numbers;
    std::set<std::string> names;
    for (const rezVariableT &variable : *variables) {
        if (!names.insert(variable.name).second)
            return MkrezFail(where, "a second variable " + variable.name);
        if (variable.number != 0 && !numbers.insert(variable.number).second)
            return MkrezFail(where, "a second variable numbered " + std::to_string(variable.number));
    }
    uint32_t next = 1;
    for (rezVariableT &variable : *variables) {
        if (variable.number != 0)
            continue;
        while (numbers.count(next) != 0)
            next++;
        if (next > 0xFF)
            return MkrezFail(where, "more than 255 variables in one table");
        variable.number = static_cast<uint8_t>(next);
        numbers.insert(next);
    }
    return true;
}

// The variable's own fields once the numbers are known: the bound insert,
// the variable it depends on, and an initial value that fits.
bool VariableFinish(const rezSourceT &source, const rezPageT *page, rezVariableT *variable,
                    const std::string &where)
{
    const std::string what = "variable " + variable->name + ": ";
    if (variable->initial.size() > variable->maxLength)
        return MkrezFail(where, what + "the initial value is longer than its length");
    if (!variable->insertReference.empty()) {
        rezInsertT insert;
        if (!MkrezReference(source, page, variable->insertReference, where, &insert))
            return false;
        variable->insertModule = insert.module;
        variable->insertType = insert.type;
        variable->insertField = insert.field;
    }
    if (variable->dependsOn.empty())
        return true;
    if (page == nullptr)
        return MkrezFail(where, what + "a global variable depends on none");
    for (const rezVariableT &other : page->variables) {
        if (other.name == variable->dependsOn) {
            variable->dependsNumber = other.number;
            if (variable->requirement == 0)
                variable->requirement = VARIABLE_DEPENDENT;
            return true;
        }
    }
    return MkrezFail(where, what + "no variable " + variable->dependsOn + " on the page");
}

bool ElementsEncode(rezSourceT *source)
{
    std::set<std::string> names;
    uint32_t next = 1;
    for (rezElementT &element : source->elements) {
        if (!names.insert(element.name).second)
            return MkrezFail(element.where, "a second element " + element.name);
        element.number = static_cast<uint16_t>(next++);
        std::vector<std::string> pieces, marks;
        MkrezTemplateScan(element.templateText, &pieces, &marks);
        std::vector<uint8_t> ids;
        for (const std::string &mark : marks) {
            size_t slot = 0;
            while (slot < element.slotNames.size() && element.slotNames[slot] != mark)
                slot++;
            if (slot == element.slotNames.size())
                return MkrezFail(element.where, "{" + mark + "} is no slot of " + element.name);
            ids.push_back(static_cast<uint8_t>(slot));
        }
        if (!MkrezTemplateEncode(pieces, ids, &element.encoded))
            return MkrezFail(element.where, "the template is longer than 65535 bytes");
    }
    return true;
}

// A run of HTML lines: an element of its own (one per distinct template)
// whose marks are server inserts, and the ELEMENT statement writing it.
bool HtmlCompile(rezSourceT *source, const rezPageT &page, const std::string &text, const std::string &where,
                 std::vector<uint8_t> *block)
{
    std::vector<std::string> pieces, marks;
    MkrezTemplateScan(text, &pieces, &marks);
    if (marks.size() > 0xFF)
        return MkrezFail(where, "more than 255 inserts in one stretch of HTML");
    std::vector<uint8_t> ids, encoded;
    std::vector<rezInsertT> inserts(marks.size());
    for (size_t i = 0; i < marks.size(); i++) {
        ids.push_back(static_cast<uint8_t>(i));
        if (!MkrezReference(*source, &page, marks[i], where, &inserts[i]))
            return false;
    }
    if (!MkrezTemplateEncode(pieces, ids, &encoded))
        return MkrezFail(where, "a stretch of HTML longer than 65535 bytes");
    const rezElementT *element = nullptr;
    for (const rezElementT &candidate : source->elements) {
        if (candidate.name.empty() && candidate.encoded == encoded)
            element = &candidate;
    }
    if (element == nullptr) {
        if (source->elements.size() >= 0xFFFF)
            return MkrezFail(where, "more than 65535 elements");
        rezElementT made;
        made.number = static_cast<uint16_t>(source->elements.size() + 1);
        made.slotKinds.assign(marks.size(), GUI_ATTRIBUTE_INSERT);
        made.encoded = encoded;
        made.where = where;
        source->elements.push_back(made);
        element = &source->elements.back();
    }
    block->push_back(GUI_CODE_ELEMENT);
    block->push_back(static_cast<uint8_t>(element->number >> 8));
    block->push_back(static_cast<uint8_t>(element->number));
    for (const rezInsertT &insert : inserts)
        MkrezInsertPut(insert, block);
    return true;
}

// Tracks IF and FOR_EACH nesting so that a block whose levels do not
// close, or that nests deeper than the interpreter holds, is refused.
bool NestingStep(const rezLineT &line, std::string *open, uint32_t *loops)
{
    std::vector<std::string> words;
    MkrezWords(line.text, &words);
    const std::string verb = words.empty() ? "" : words[0];
    if (verb == "IF" || verb == "FOR_EACH") {
        const bool loop = verb == "FOR_EACH";
        if (open->size() >= GUI_CONDITION_LEVELS - 1)
            return MkrezFail(line.where, "more than " + std::to_string(GUI_CONDITION_LEVELS - 1) +
                                             " nested IF and FOR_EACH levels");
        if (loop && *loops >= GUI_LOOP_SLOTS)
            return MkrezFail(line.where, "more than " + std::to_string(GUI_LOOP_SLOTS) + " nested FOR_EACH loops");
        *loops += loop ? 1 : 0;
        *open += loop ? 'L' : 'I';
        return true;
    }
    const char wanted = verb == "END_LOOP" ? 'L' : (verb == "ELSE" || verb == "END_IF") ? 'I' : '\0';
    if (wanted == '\0')
        return true;
    if (open->empty() || open->back() != wanted)
        return MkrezFail(line.where, verb + " without its " + (wanted == 'L' ? "FOR_EACH" : "IF"));
    if (verb != "ELSE") {
        open->pop_back();
        *loops -= wanted == 'L' ? 1 : 0;
    }
    return true;
}

bool BlockCompile(rezSourceT *source, const rezPageT &page, const std::vector<rezLineT> &lines, bool action,
                  std::vector<uint8_t> *block, std::vector<uint8_t> *stored)
{
    std::string open;
    uint32_t loops = 0;
    for (size_t i = 0; i < lines.size(); i++) {
        if (!lines[i].html) {
            if (!NestingStep(lines[i], &open, &loops) ||
                !MkrezStatementCompile(source, page, lines[i], action, block, stored))
                return false;
            continue;
        }
        if (action)
            return MkrezFail(lines[i].where, "an action writes no HTML: the page it goes to does");
        std::string text;
        const size_t first = i;
        for (; i < lines.size() && lines[i].html; i++)
            text += lines[i].text + "\n";
        i--;
        if (!HtmlCompile(source, page, text, lines[first].where, block))
            return false;
    }
    if (!open.empty())
        return MkrezFail(lines.back().where, "an IF or FOR_EACH is not closed at the end of the block");
    return true;
}

}  // namespace

bool MkrezSourceCompile(rezSourceT *source, std::vector<uint8_t> *stored)
{
    std::set<std::string> files;
    for (const rezFileT &file : source->files) {
        if (!files.insert(file.name).second)
            return MkrezFail("mkrez", "a second embedded file " + file.name);
    }
    if (!NumberPages(source) || !NumberVariables(&source->globals, "global variables") ||
        !ElementsEncode(source))
        return false;
    for (rezPageT &page : source->pages) {
        if (!NumberVariables(&page.variables, page.where))
            return false;
        std::set<std::string> actions;
        for (const rezActionT &action : page.actions) {
            if (!actions.insert(action.name).second)
                return MkrezFail(page.where, "a second action " + action.name);
        }
        if (page.actions.size() > 0xFF)
            return MkrezFail(page.where, "more than 255 actions");
    }
    for (rezVariableT &variable : source->globals) {
        if (!VariableFinish(*source, nullptr, &variable, "global " + variable.name))
            return false;
    }
    for (rezPageT &page : source->pages) {
        for (rezVariableT &variable : page.variables) {
            if (!VariableFinish(*source, &page, &variable, page.where))
                return false;
        }
    }
    for (rezPageT &page : source->pages) {
        if (!BlockCompile(source, page, page.lines, false, &page.block, stored))
            return false;
        for (rezActionT &action : page.actions) {
            if (!BlockCompile(source, page, action.lines, true, &action.block, stored))
                return false;
        }
    }
    return true;
}
