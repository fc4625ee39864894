// The condition of an IF: comparisons of operands (literals, named
// constants, server inserts) joined by and/or, evaluated left to right
// without precedence.
#include <cstring>
#include <string>
#include <strings.h>

#include "guidebug.h"
#include "guistmtint.h"
#include "guitext.h"

namespace {

// Constants a page may name as an operand, matched without regard to case.
struct namedConstantT {
    const char *name;
    const char *text;
};
constexpr namedConstantT namedConstants_f[] = {
    {"S_BRIINT_ACTIVE", "7"}, {"U_BRIINT_ACTIVE", "4"}, {"LAPDINT_ACTIVE", "7"},
    {"NOTPRESENT", "1"},      {"NUMBERS", "8"},         {"PRINTCHARS", "128"},
    {"INVALIDCHAR", "2"},     {"INVALIDVAL", "3"},      {"IPMASK", "4"},
    {"TOOSHORT", "4"},        {"TOOLONG", "5"},         {"INVALIDIPADDRESS", "7"},
    {"S_BRIINT", "1"},        {"U_BRIINT", "2"},        {"S_INT", "1"},
    {"NULLSTRING", ""},       {"FALSE", "0"},           {"TRUE", "1"},
};

enum operatorT : uint32_t { OP_NONE, OP_NOT_EQUAL, OP_EQUAL, OP_LESS, OP_GREATER, OP_CHECKMASK, OP_CONTAINS };
constexpr const char *operatorNames_f[] = {"None", "!=", "=", "<", ">", "$CHECKMASK$", "contains"};

struct operatorWordT {
    const char *word;
    operatorT op;
};
constexpr operatorWordT operatorWords_f[] = {
    {"=", OP_EQUAL},          {"==", OP_EQUAL},   {"!=", OP_NOT_EQUAL},      {"<", OP_LESS},
    {">", OP_GREATER},        {"$CHECKMASK$", OP_CHECKMASK}, {"$CONTAINS$", OP_CONTAINS},
};

// A condition operand: a literal or an insert's text, or an insert's data
// message.
struct operandT {
    char literal[GUI_OPERAND_WORD_MAX + 1];
    const char *text;
    utlDtmsgT *message;
    const char *name;  // the variable an insert came through, or nullptr
};

// The words of a condition text, one at a time; a word longer than
// GUI_OPERAND_WORD_MAX is cut.
struct wordsT {
    const char *position;
};

uint32_t wordNext_f(wordsT *words, char *word)
{
    const char *p = words->position;
    while (*p == ' ')
        ++p;
    if (*p == '\0') {
        words->position = p;
        return 0;
    }
    uint32_t length = 0;
    for (; *p != '\0' && *p != ' '; ++p)
        if (length < GUI_OPERAND_WORD_MAX)
            word[length++] = *p;
    word[length] = '\0';
    words->position = p;
    return 1;
}

void operandRead_f(wordsT *words, guiInsertSourceT *inserts, operandT *operand)
{
    operand->message = nullptr;
    operand->name = nullptr;
    operand->text = operand->literal;
    if (wordNext_f(words, operand->literal) == 0)
        return;
    if (std::strcmp(operand->literal, "%s") == 0) {
        operand->literal[0] = '\0';
        guiInsertSpecT insert{};
        if (guiInsertNext(inserts, &insert) == 0)
            return;
        guiInsertValueT value{};
        guiGetServerInsert(&value, &insert);
        operand->name = value.name;
        if (value.kind == GUI_INSERT_MESSAGE)
            operand->message = value.message;
        else
            operand->text = value.text;
        return;
    }
    for (const namedConstantT &constant : namedConstants_f)
        if (strcasecmp(operand->literal, constant.name) == 0) {
            operand->text = constant.text;
            return;
        }
}

operatorT operatorRead_f(wordsT *words)
{
    char word[GUI_OPERAND_WORD_MAX + 1];
    if (wordNext_f(words, word) == 0)
        return OP_NONE;
    for (const operatorWordT &entry : operatorWords_f)
        if (strcasecmp(word, entry.word) == 0)
            return entry.op;
    return OP_NONE;
}

std::string bytesOf_f(const operandT &operand)
{
    if (operand.message == nullptr)
        return operand.text;
    std::string bytes;
    guiMessageBytesAppend(operand.message, &bytes);
    return bytes;
}

uint32_t compare_f(const operandT &a, operatorT op, const operandT &b)
{
    if (a.message != nullptr || b.message != nullptr) {
        const std::string first = bytesOf_f(a);
        const std::string second = bytesOf_f(b);
        switch (op) {
        case OP_EQUAL:
            return first == second ? 1 : 0;
        case OP_NOT_EQUAL:
            return first != second ? 1 : 0;
        case OP_CONTAINS:
            return first.find(second) != std::string::npos ? 1 : 0;
        default:
            return 0;
        }
    }
    switch (op) {
    case OP_EQUAL:
        return strcasecmp(a.text, b.text) == 0 ? 1 : 0;
    case OP_NOT_EQUAL:
        return strcasecmp(a.text, b.text) != 0 ? 1 : 0;
    case OP_LESS:
        return guiNumberCompare(a.text, b.text, GUI_NUMBER_LESS);
    case OP_GREATER:
        return guiNumberCompare(a.text, b.text, GUI_NUMBER_GREATER);
    case OP_CONTAINS:
        return std::strstr(a.text, b.text) != nullptr ? 1 : 0;
    case OP_CHECKMASK:
        return guiNetworkAddressCheck(a.text, b.text);
    default:
        return 0;
    }
}

// An operand as the IF trace shows it: at most 20 characters, a data
// message followed by "..." when it is longer; masked when it came through
// a variable whose name marks a secret.
constexpr uint32_t TRACE_OPERAND_MAX = 20;
std::string traceOf_f(const operandT &operand)
{
    std::string text = bytesOf_f(operand);
    const char *shown = guiDebugValue(operand.name, text.c_str());
    if (shown != text.c_str())
        return shown;
    if (text.size() > TRACE_OPERAND_MAX)
        text = text.substr(0, TRACE_OPERAND_MAX) + (operand.message != nullptr ? "..." : "");
    return text;
}

enum connectorT : uint32_t { JOIN_FINISH, JOIN_AND, JOIN_OR };
constexpr const char *connectorNames_f[] = {"finish", "AND", "OR"};

connectorT connectorRead_f(wordsT *words)
{
    char word[GUI_OPERAND_WORD_MAX + 1];
    if (wordNext_f(words, word) == 0)
        return JOIN_FINISH;
    if (strcasecmp(word, "and") == 0 || std::strcmp(word, "&&") == 0)
        return JOIN_AND;
    if (strcasecmp(word, "or") == 0 || std::strcmp(word, "||") == 0)
        return JOIN_OR;
    return JOIN_FINISH;
}

}  // namespace

uint32_t guiCStmtConditionEvaluate(const char *text, guiInsertSourceT *inserts)
{
    wordsT words{text};
    uint32_t result = 0;
    connectorT connector = JOIN_OR;
    for (;;) {
        operandT first{};
        operandT second{};
        operandRead_f(&words, inserts, &first);
        const operatorT op = operatorRead_f(&words);
        if (op == OP_NONE)
            return result;
        operandRead_f(&words, inserts, &second);
        const uint32_t holds = compare_f(first, op, second);
        result = connector == JOIN_AND ? (result & holds) : (result | holds);
        connector = connectorRead_f(&words);
        guiDebugPrint(GUI_DEBUG_IF, "\r\n[%s] [%s] [%s] - [%s] [%s]", traceOf_f(first).c_str(),
                      operatorNames_f[op], traceOf_f(second).c_str(), result != 0 ? "TRUE" : "FALSE",
                      connectorNames_f[connector]);
        if (connector == JOIN_FINISH)
            return result;
    }
}
