// Server insert references of the page source and the templates' marks.
#include <cctype>

#include "mkrez_int.h"

namespace {

constexpr uint32_t DEFINE_DEPTH_MAX = 8;

// The dotted numbers of a reference, each defined name replaced by its
// value (which may itself use names).
bool NumbersExpand(const rezSourceT &source, const std::string &text, uint32_t depth,
                   std::vector<uint32_t> *numbers)
{
    size_t start = 0;
    while (start <= text.size()) {
        const size_t dot = text.find('.', start);
        const std::string part = text.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        uint32_t number = 0;
        if (MkrezNumber(part, 0xFFFF, &number)) {
            numbers->push_back(number);
        } else {
            const auto defined = source.defines.find(part);
            if (defined == source.defines.end() || depth >= DEFINE_DEPTH_MAX ||
                !NumbersExpand(source, defined->second, depth + 1, numbers))
                return false;
        }
        if (dot == std::string::npos)
            break;
        start = dot + 1;
    }
    return true;
}

const rezVariableT *VariableFind(const std::vector<rezVariableT> &variables, const std::string &name)
{
    for (const rezVariableT &variable : variables) {
        if (variable.name == name)
            return &variable;
    }
    return nullptr;
}

bool VariableInsert(const rezSourceT &source, const rezPageT *page, const std::string &text,
                    rezInsertT *insert)
{
    const size_t colon = text.find(':');
    if (colon != std::string::npos) {
        for (const rezPageT &other : source.pages) {
            if (other.name != text.substr(0, colon))
                continue;
            const rezVariableT *variable = VariableFind(other.variables, text.substr(colon + 1));
            if (variable == nullptr)
                return false;
            insert->module = static_cast<uint16_t>(GUI_INSERT_PAGE_BASE + other.number / 256);
            insert->type = static_cast<uint8_t>(other.number % 256);
            insert->field = variable->number;
            return true;
        }
        return false;
    }
    const rezVariableT *variable = page != nullptr ? VariableFind(page->variables, text) : nullptr;
    insert->module = GUI_INSERT_MODULE;
    insert->type = GUI_INSERT_PAGE_VARIABLES;
    if (variable == nullptr) {
        variable = VariableFind(source.globals, text);
        insert->type = GUI_INSERT_GLOBAL_VARIABLES;
    }
    if (variable == nullptr)
        return false;
    insert->field = variable->number;
    return true;
}

}  // namespace

bool MkrezReference(const rezSourceT &source, const rezPageT *page, const std::string &text,
                    const std::string &where, rezInsertT *insert)
{
    std::string name = text;
    if (name.size() >= 2 && name.front() == '{' && name.back() == '}')
        name = name.substr(1, name.size() - 2);
    if (name.empty())
        return MkrezFail(where, "an empty reference");
    std::vector<uint32_t> numbers;
    if (name.find(':') == std::string::npos && NumbersExpand(source, name, 0, &numbers)) {
        if (numbers.size() < 2 || numbers.size() > 3 || numbers[1] > 0xFF)
            return MkrezFail(where, "\"" + text + "\" is not module.type or module.type.field");
        insert->module = static_cast<uint16_t>(numbers[0]);
        insert->type = static_cast<uint8_t>(numbers[1]);
        insert->field = static_cast<uint16_t>(numbers.size() == 3 ? numbers[2] : 0);
        return true;
    }
    if (VariableInsert(source, page, name, insert))
        return true;
    return MkrezFail(where, "\"" + text + "\" names no variable and is no module.type.field");
}

void MkrezInsertPut(const rezInsertT &insert, std::vector<uint8_t> *bytes)
{
    bytes->push_back(static_cast<uint8_t>(insert.module >> 8));
    bytes->push_back(static_cast<uint8_t>(insert.module));
    bytes->push_back(static_cast<uint8_t>(insert.field >> 8));
    bytes->push_back(static_cast<uint8_t>(insert.field));
    bytes->push_back(insert.type);
}

void MkrezTemplateScan(const std::string &text, std::vector<std::string> *pieces, std::vector<std::string> *marks)
{
    pieces->assign(1, "");
    marks->clear();
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] != '{') {
            pieces->back() += text[i];
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == '{') {
            pieces->back() += '{';
            i++;
            continue;
        }
        // A mark is a brace, a name of [A-Za-z0-9_.:] and a brace; any
        // other brace (a style rule, a script) is text.
        size_t end = i + 1;
        while (end < text.size() && (isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_' ||
                                     text[end] == '.' || text[end] == ':'))
            end++;
        if (end == i + 1 || end == text.size() || text[end] != '}') {
            pieces->back() += '{';
            continue;
        }
        marks->push_back(text.substr(i + 1, end - i - 1));
        pieces->emplace_back();
        i = end;
    }
}

bool MkrezTemplateEncode(const std::vector<std::string> &pieces, const std::vector<uint8_t> &ids,
                         std::vector<uint8_t> *encoded)
{
    encoded->clear();
    for (size_t i = 0; i < pieces.size(); i++) {
        if (pieces[i].size() > 0xFFFF)
            return false;
        if (i > 0)
            encoded->push_back(ids[i - 1]);
        encoded->push_back(static_cast<uint8_t>(pieces[i].size() >> 8));
        encoded->push_back(static_cast<uint8_t>(pieces[i].size()));
        encoded->insert(encoded->end(), pieces[i].begin(), pieces[i].end());
    }
    return encoded->size() <= 0xFFFF;
}

const rezVariableT *MkrezVariableOf(const rezSourceT &source, const rezPageT *page, const rezInsertT &insert)
{
    const std::vector<rezVariableT> *variables = nullptr;
    if (insert.module == GUI_INSERT_MODULE && insert.type == GUI_INSERT_PAGE_VARIABLES && page != nullptr)
        variables = &page->variables;
    else if (insert.module == GUI_INSERT_MODULE && insert.type == GUI_INSERT_GLOBAL_VARIABLES)
        variables = &source.globals;
    for (const rezPageT &other : source.pages) {
        if (insert.module >= GUI_INSERT_PAGE_BASE &&
            other.number == (insert.module - GUI_INSERT_PAGE_BASE) * 256 + insert.type)
            variables = &other.variables;
    }
    if (variables == nullptr)
        return nullptr;
    for (const rezVariableT &variable : *variables) {
        if (variable.number == insert.field)
            return &variable;
    }
    return nullptr;
}
