// The control statements of a running script: IF compares two words and,
// when false, skips to its own ELSE or ENDIF; an ELSE reached while
// executing skips to its own ENDIF. Nested IF ... ENDIF blocks inside a
// skipped part are passed over whole.
#include "scrint.h"
#include "utlstr.h"

namespace {

constexpr char KEYWORD_IF[] = "IF";
constexpr char KEYWORD_ELSE[] = "ELSE";
constexpr char KEYWORD_ENDIF[] = "ENDIF";
constexpr char OPERATOR_EQ[] = "EQ";
constexpr char OPERATOR_NE[] = "NE";
constexpr size_t OPERATOR_LENGTH = 2;
constexpr char BLANK = ' ';

// IF, left operand, operator, right operand.
constexpr size_t IF_WORDS = 4;
constexpr size_t WORD_LEFT = 1;
constexpr size_t WORD_OPERATOR = 2;
constexpr size_t WORD_RIGHT = 3;

// The first `count` words of the line, split at runs of blanks.
std::vector<std::string> words_f(const std::string &line, size_t count)
{
    std::vector<std::string> words;
    size_t position = 0;
    while (words.size() < count) {
        position = line.find_first_not_of(BLANK, position);
        if (position == std::string::npos)
            break;
        const size_t end = line.find(BLANK, position);
        words.push_back(line.substr(position, end == std::string::npos ? std::string::npos : end - position));
        position = end;
    }
    return words;
}

// Operators are two letters, case ignored.
bool operatorIs_f(const std::string &word, const char *op)
{
    return word.size() == OPERATOR_LENGTH && utlStringCaseCompare(word.c_str(), op) == 0;
}

// What ends a skip: at nesting level 0 an ENDIF, and for a false IF also an ELSE.
enum class skipEndT { ELSE_OR_ENDIF, ENDIF };

// Skips lines up to the end the statement looks for; FALSE when the script
// ran out of lines first (the script is ended).
bool skip_f(scrScriptT *script, skipEndT wanted)
{
    uint32_t depth = 0;
    for (const std::string *line = scrLineNext(script); line != nullptr; line = scrLineNext(script)) {
        if (scrLineStartsWith(*line, KEYWORD_IF)) {
            ++depth;
        } else if (scrLineStartsWith(*line, KEYWORD_ENDIF)) {
            if (depth == 0)
                return true;
            --depth;
        } else if (scrLineStartsWith(*line, KEYWORD_ELSE) && depth == 0 && wanted == skipEndT::ELSE_OR_ENDIF) {
            return true;
        }
    }
    scrScriptAbandon(script);
    return false;
}

}  // namespace

bool scrIfRun(scrScriptT *script, const std::string &line)
{
    const std::vector<std::string> words = words_f(line, IF_WORDS);
    const bool complete = words.size() == IF_WORDS;
    const bool equal = complete && operatorIs_f(words[WORD_OPERATOR], OPERATOR_EQ);
    if (!equal && !(complete && operatorIs_f(words[WORD_OPERATOR], OPERATOR_NE))) {
        scrScriptAbandon(script);
        return false;
    }
    const bool same = utlStringCaseCompare(words[WORD_LEFT].c_str(), words[WORD_RIGHT].c_str()) == 0;
    if (same == equal)
        return true;
    return skip_f(script, skipEndT::ELSE_OR_ENDIF);
}

bool scrElseRun(scrScriptT *script)
{
    return skip_f(script, skipEndT::ENDIF);
}
