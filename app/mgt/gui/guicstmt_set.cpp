// SET: a variable assigned the value of an expression of literals and
// server inserts, either unsigned arithmetic or concatenation; every
// problem leaves the variable as it was and prints under the VARIABLE
// option only.
#include <string>

#include "guidebug.h"
#include "guirez.h"
#include "guistmtint.h"
#include "guitext.h"
#include "guivar.h"

namespace {

// The expression follows the six characters "%s := " of the text.
constexpr size_t EXPRESSION_START = 6;
constexpr char OPERATORS[] = "+-*/%&|.";
constexpr char CONCATENATE = '.';

enum modeT : uint32_t { MODE_NONE, MODE_ARITHMETIC, MODE_CONCATENATE };

struct wordsT {
    const char *position;
};

bool wordNext_f(wordsT *words, std::string *word)
{
    const char *p = words->position;
    while (*p == ' ')
        ++p;
    const char *start = p;
    while (*p != '\0' && *p != ' ')
        ++p;
    words->position = p;
    word->assign(start, p);
    return p != start;
}

// An operand's value: the word itself, or for "%s" the next insert's text
// or data message bytes and the name of the variable it came through
// (nullptr for a word or a field). false when no insert is left.
bool operandValue_f(const std::string &word, guiInsertSourceT *inserts, std::string *value, const char **name)
{
    *name = nullptr;
    if (word != "%s") {
        *value = word;
        return true;
    }
    guiInsertSpecT insert{};
    if (guiInsertNext(inserts, &insert) == 0)
        return false;
    guiInsertValueT resolved{};
    guiGetServerInsert(&resolved, &insert);
    *name = resolved.name;
    value->clear();
    if (resolved.kind == GUI_INSERT_TEXT) {
        *value = resolved.text;
        return true;
    }
    guiMessageBytesAppend(resolved.message, value);
    return true;
}

bool numberOf_f(const std::string &text, uint32_t *number)
{
    return text.find('\0') == std::string::npos && guiNumberGet(text.c_str(), number) != 0;
}

uint32_t apply_f(char op, uint32_t accumulator, uint32_t operand)
{
    switch (op) {
    case '+':
        return accumulator + operand;
    case '-':
        return accumulator - operand;
    case '*':
        return accumulator * operand;
    case '/':
        return operand != 0 ? accumulator / operand : accumulator;
    case '%':
        return operand != 0 ? accumulator % operand : accumulator;
    case '&':
        return accumulator & operand;
    default:
        return accumulator | operand;
    }
}

// The expression's value into *value: true, or false after printing why.
bool evaluate_f(const char *text, guiInsertSourceT *inserts, const guiVariableT *variable, uint32_t maximum,
                std::string *value)
{
    const char *expression = std::char_traits<char>::length(text) > EXPRESSION_START ? text + EXPRESSION_START : "";
    wordsT words{expression};
    std::string word;
    std::string operand;
    const char *source = nullptr;
    wordNext_f(&words, &word);
    if (!operandValue_f(word, inserts, &operand, &source)) {
        guiDebugPrint(GUI_DEBUG_VARIABLE, "\r\nIncorrect number of server inserts in SET statement");
        return false;
    }
    uint32_t accumulator = 0;
    uint32_t number = 0;
    if (numberOf_f(operand, &number))
        accumulator += number;
    if (operand.size() > maximum) {
        guiDebugPrint(GUI_DEBUG_VARIABLE, "\r\nSet string exceeds maximum length [%u] for variable [%s]", maximum,
                      variable->name);
        return false;
    }
    *value = operand;
    modeT mode = MODE_NONE;
    while (wordNext_f(&words, &word)) {
        if (word.size() != 1 || std::string(OPERATORS).find(word[0]) == std::string::npos) {
            guiDebugPrint(GUI_DEBUG_VARIABLE, "\r\nIncorrect operator [%s] in [%s]", word.c_str(), text);
            return false;
        }
        const char op = word[0];
        const modeT wanted = op == CONCATENATE ? MODE_CONCATENATE : MODE_ARITHMETIC;
        if (mode != MODE_NONE && mode != wanted) {
            guiDebugPrint(GUI_DEBUG_VARIABLE, "\r\nCannot mix arithmetic and concatenation operators [%s]", text);
            return false;
        }
        mode = wanted;
        wordNext_f(&words, &word);
        if (!operandValue_f(word, inserts, &operand, &source)) {
            guiDebugPrint(GUI_DEBUG_VARIABLE, "\r\nIncorrect number of server inserts in SET statement");
            return false;
        }
        if (mode == MODE_CONCATENATE) {
            *value += operand;
            if (value->size() > maximum) {
                guiDebugPrint(GUI_DEBUG_VARIABLE,
                              "\r\nConcatenating string would exceed maximum length [%u] for variable [%s]", maximum,
                              variable->name);
                return false;
            }
            continue;
        }
        if (!numberOf_f(operand, &number)) {
            // Masked when the variable set or the one the operand came
            // through marks a secret.
            guiDebugPrint(GUI_DEBUG_VARIABLE, "\r\nIncorrect operator for this type of data [%s] in [%s]",
                          guiDebugValue(variable->name, guiDebugValue(source, operand.c_str())), text);
            return false;
        }
        accumulator = apply_f(op, accumulator, number);
    }
    if (mode == MODE_ARITHMETIC) {
        *value = std::to_string(accumulator);
        if (value->size() > maximum) {
            guiDebugPrint(GUI_DEBUG_VARIABLE,
                          "\r\nArithmetic value [%u] would exceed maximum length [%u] for variable [%s]", accumulator,
                          maximum, variable->name);
            return false;
        }
    }
    return true;
}

}  // namespace

void guiCStmtSetEvaluate(const char *text, guiInsertSourceT *inserts)
{
    guiInsertSpecT target{};
    if (guiInsertNext(inserts, &target) == 0)
        return;
    guiVariableT *variable = guiVariableFind(&target);
    if (variable == nullptr || variable->type == GUI_VARIABLE_LIST)
        return;
    const char *expression = std::char_traits<char>::length(text) > EXPRESSION_START ? text + EXPRESSION_START : "";
    wordsT words{expression};
    std::string word;
    if (!wordNext_f(&words, &word)) {
        guiVariableValueSet(variable, "");
        guiDebugPrint(GUI_DEBUG_VARIABLE, "\r\nAssigning [NULLSTRING] to variable [%s]", variable->name);
        return;
    }
    std::string value;
    // A value with a NUL in it (from a data message) cannot be a variable's text.
    if (!evaluate_f(text, inserts, variable, guiVariableMaxLength(variable), &value) ||
        value.find('\0') != std::string::npos || guiVariableValueSet(variable, value.c_str()) == 0)
        return;
    guiDebugPrint(GUI_DEBUG_VARIABLE, "\r\nAssigned value [%s] to variable [%s]",
                  guiDebugValue(variable->name, value.c_str()), variable->name);
}

void guiCStmtHandleSet(guiPageRunT *run)
{
    char text[GUI_CONDITION_TEXT_MAX + 1];
    guiInsertSourceT inserts{};
    if (guiCodeTextWithInserts(run, text, &inserts) == 0)
        return;
    if (guiRunState(run) < GUI_LEVEL_FALSE)
        guiCStmtSetEvaluate(text, &inserts);
    if (guiInsertSourceClose(&inserts) == 0)
        guiRunDataError(run);
}
